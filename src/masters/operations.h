// TTESSF002 "Tabela de Operações": the operations (OPERACOES) in the maintenance window, each
// with its cost type, the unit type copied from it and its seven-character reference, with the
// search/print dialog TTESSFSPR002 and the report form TTESSFPR002.
#pragma once

#include "masters/maintenance_window.h"
#include "masters/order_dialog.h"

namespace masters {

class TTESSF002 : public DescribedWindow<TTESSF002> {
    Q_OBJECT
public:
    using DescribedWindow::DescribedWindow;
    // Its fields Edit_TC (with LabelTipoCusto), Edit_Und, Edit_TU, Edit_Preco, Edit_TipoCusto.
    static const WindowDescription &description();
};

// The reference of an operation: "X", the cost type in two digits, the operation in four; an
// operation of five or more digits keeps its first four ("X050012", "X231000").
QString operationReference(qlonglong costType, qlonglong operation);

// "Operações" in code or designation order, each line with the designation of its cost type.
class TTESSFPR002 : public WindowListing<TTESSFPR002, TTESSF002> {};

class TTESSFSPR002 : public OrderDialog {
    Q_OBJECT
public:
    explicit TTESSFSPR002(ListingForm &report, QWidget *parent = nullptr)
        : OrderDialog(report, TTESSF002::description().orderDialog(), parent)
    {
    }
};

} // namespace masters
