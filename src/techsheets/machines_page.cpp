#include "techsheets/machines_page.h"

namespace techsheets {

MachinesPage::MachinesPage(TTESSF025 &window, QWidget *parent) : SheetPage(window, parent) {}

void MachinesPage::openDatasets() {}
void MachinesPage::closeDatasets() {}
void MachinesPage::applyRights(const SheetRights &) {}
void MachinesPage::leavePage() {}
void MachinesPage::enterPage() {}

} // namespace techsheets
