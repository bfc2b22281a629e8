// TTESSF005 "Componentes": the components (COMPONENTES), a code and a designation, in the maintenance window,
// with the search/print dialog TTESSFSPR005 (no choice of order) and the report form TTESSFPR005.
#pragma once

#include "masters/maintenance_window.h"
#include "masters/order_dialog.h"

namespace masters {

class TTESSF005 : public DescribedWindow<TTESSF005> {
    Q_OBJECT
public:
    using DescribedWindow::DescribedWindow;
    static const WindowDescription &description();
};

// "Componentes" in code order.
class TTESSFPR005 : public WindowListing<TTESSFPR005, TTESSF005> {};

class TTESSFSPR005 : public OrderDialog {
    Q_OBJECT
public:
    explicit TTESSFSPR005(ListingForm &report, QWidget *parent = nullptr)
        : OrderDialog(report, TTESSF005::description().orderDialog(), parent)
    {
    }
};

} // namespace masters
