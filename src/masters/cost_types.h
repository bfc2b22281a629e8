// TTESSF001 "Tabela de Tipos de Custo": the cost types (TIPOCUSTO) in the maintenance window,
// with its search/print dialog TTESSFSPR001 and its report form TTESSFPR001.
#pragma once

#include "masters/maintenance_window.h"
#include "masters/order_dialog.h"

namespace masters {

class TTESSF001 : public DescribedWindow<TTESSF001> {
    Q_OBJECT
public:
    using DescribedWindow::DescribedWindow;
    // Its fields Edit_Clas, Edit_Orcam, Edit_TU and Edit_Desperd, its legends PanelLabel
    // (classification) and Panel2 (budget heading).
    static const WindowDescription &description();
};

// The cost-types listing: "Tipos de Custo" in code or designation order. Created by the opener
// of TTESSF001 before the window and freed after it; the dialog prints through the live one.
class TTESSFPR001 : public WindowListing<TTESSFPR001, TTESSF001> {};

class TTESSFSPR001 : public OrderDialog {
    Q_OBJECT
public:
    explicit TTESSFSPR001(ListingForm &report, QWidget *parent = nullptr)
        : OrderDialog(report, TTESSF001::description().orderDialog(), parent)
    {
    }
};

} // namespace masters
