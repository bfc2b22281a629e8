// TTESSF006 "Tipos de Estampado": the print types (TIPOESTAMP), a code and a designation, in the maintenance window,
// with the search/print dialog TTESSFSPR006 (no choice of order) and the report form TTESSFPR006.
#pragma once

#include "masters/maintenance_window.h"
#include "masters/order_dialog.h"

namespace masters {

class TTESSF006 : public DescribedWindow<TTESSF006> {
    Q_OBJECT
public:
    using DescribedWindow::DescribedWindow;
    static const WindowDescription &description();
};

// "Tipos de Estampado" in code order.
class TTESSFPR006 : public WindowListing<TTESSFPR006, TTESSF006> {};

class TTESSFSPR006 : public OrderDialog {
    Q_OBJECT
public:
    explicit TTESSFSPR006(ListingForm &report, QWidget *parent = nullptr)
        : OrderDialog(report, TTESSF006::description().orderDialog(), parent)
    {
    }
};

} // namespace masters
