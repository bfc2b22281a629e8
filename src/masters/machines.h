// TTESSF003 "Tabela de Máquinas" and TTESSF004 "Grupo de Máquinas": the machines (MAQUINAS,
// a text code) with their group and the cost centre of the working year, and the machine groups
// (GRUPOMAQUINAS) with their machine type; the search/print dialogs TTESSFSPR003 and
// TTESSFSPR004 and the report forms TTESSFPR003 (one block per machine) and TTESSFPR004.
#pragma once

#include "masters/maintenance_window.h"
#include "masters/order_dialog.h"

namespace masters {

class TTESSF003 : public DescribedWindow<TTESSF003> {
    Q_OBJECT
public:
    explicit TTESSF003(QWidget *parent = nullptr);
    ~TTESSF003() override;
    // Its fields Edit_GrupoMaquinas (Label_GrupoMaquinas), Edit_CCusto (Label_CCusto), the
    // production, set-up and cost fields.
    static const WindowDescription &description();

    // The cost centres of the working year, from the accounting: "Select ANO,CODIGO,DESIGN From
    // CCUSTO Where ANO = :WAno", opened with the window.
    data::Dataset CCUSTO;
    QToolButton *BotGrupoMaquinas;

    // Opens the groups window; the machines window then reads the groups again.
    void BotGrupoMaquinasClick();
    void DisableAcessosBotoes() override;

protected:
    void openDatasets() override;
};

class TTESSF004 : public DescribedWindow<TTESSF004> {
    Q_OBJECT
public:
    using DescribedWindow::DescribedWindow;
    // Its field Edit_TipoMaq with the legend of machine types.
    static const WindowDescription &description();
};

// The name of a machine type as the groups' legend gives it; empty outside 1 to 5.
QString machineTypeName(const QVariant &type);

// "Tabela de Máquinas": one block per machine, with its group's designation.
class TTESSFPR003 : public WindowListing<TTESSFPR003, TTESSF003> {
protected:
    void addBands(reports::Report &report) const override;
};

class TTESSFSPR003 : public OrderDialog {
    Q_OBJECT
public:
    explicit TTESSFSPR003(ListingForm &report, QWidget *parent = nullptr)
        : OrderDialog(report, TTESSF003::description().orderDialog(), parent)
    {
    }
};

// "Tabela de Grupo de Máquinas" in code order, with the names of the machine types.
class TTESSFPR004 : public WindowListing<TTESSFPR004, TTESSF004> {};

class TTESSFSPR004 : public OrderDialog {
    Q_OBJECT
public:
    explicit TTESSFSPR004(ListingForm &report, QWidget *parent = nullptr)
        : OrderDialog(report, TTESSF004::description().orderDialog(), parent)
    {
    }
};

} // namespace masters
