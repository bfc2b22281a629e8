// TTESSF001 "Tabela de Tipos de Custo": the cost types (TIPOCUSTO) in the maintenance window,
// with its search/print dialog TTESSFSPR001 and its report form TTESSFPR001.
#pragma once

#include "data/module_instance.h"
#include "masters/listing_form.h"
#include "masters/maintenance_window.h"
#include "masters/order_dialog.h"

class QFrame;

namespace masters {

// The cost-types listing: "Tipos de Custo" in code or designation order. Created by the opener
// of TTESSF001 before the window and freed after it; the dialog prints through the live one.
class TTESSFPR001 : public ListingForm, public data::ModuleInstance<TTESSFPR001> {
public:
    TTESSFPR001();
};

class TTESSFSPR001 : public OrderDialog {
    Q_OBJECT
public:
    explicit TTESSFSPR001(ListingForm &report, QWidget *parent = nullptr);
};

class TTESSF001 : public MaintenanceWindow {
    Q_OBJECT
public:
    explicit TTESSF001(QWidget *parent = nullptr);

    static WindowConfig windowConfig();
    // The window's state for the whole run.
    static WindowState &state();

    void Edit_ClasExit(ui::FocusMove &move);
    void Edit_OrcamExit(ui::FocusMove &move);
    void Edit_TUExit(ui::FocusMove &move);

    ui::DbEdit *Edit_Clas, *Edit_Orcam, *Edit_TU, *Edit_Desperd;
    QFrame *PanelLabel, *Panel2;

protected:
    void showPrintDialog() override;
};

} // namespace masters
