#include "techsheets/colours_page.h"

namespace techsheets {

ColoursPage::ColoursPage(TTESSF025 &window, QWidget *parent) : SheetPage(window, parent) {}

void ColoursPage::openDatasets() {}
void ColoursPage::closeDatasets() {}
void ColoursPage::applyRights(const SheetRights &) {}
void ColoursPage::leavePage() {}
void ColoursPage::enterPage() {}

} // namespace techsheets
