#pragma once

#include "techsheets/sheet_page.h"

namespace techsheets {

class MachinesPage : public SheetPage {
    Q_OBJECT
public:
    explicit MachinesPage(TTESSF025 &window, QWidget *parent = nullptr);

    void openDatasets() override;
    void closeDatasets() override;
    void applyRights(const SheetRights &rights) override;
    void leavePage() override;
    void enterPage() override;
};

} // namespace techsheets
