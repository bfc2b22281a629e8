#pragma once

#include "techsheets/sheet_page.h"

namespace techsheets {

class ColoursPage : public SheetPage {
    Q_OBJECT
public:
    explicit ColoursPage(TTESSF025 &window, QWidget *parent = nullptr);

    void openDatasets() override;
    void closeDatasets() override;
    void applyRights(const SheetRights &rights) override;
    void leavePage() override;
    void enterPage() override;
};

} // namespace techsheets
