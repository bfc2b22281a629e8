// TTESSF040 "Cálculo de Necessidades": the limits on the open customer orders, the pre-selection
// per customer and article that the user adjusts, and the calculation of the needs per material
// with the supplier orders open for them. The calculation runs off the GUI thread and can be
// stopped; the work tables belong to the user (UTIL).
#pragma once

#include "data/dataset.h"
#include "planning/engine/plan_limits.h"
#include "planning/engine/requirements.h"
#include "session/rights.h"
#include "ui/focus_controller.h"
#include "ui/prompter.h"
#include "ui/window_life_cycle.h"

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QToolButton;

namespace ui {
class DbGrid;
class StatusBar;
} // namespace ui

namespace planning {

class CalculationRun;
class NeedOriginPanel;
class RequisitionPage;
class SupplierOrderPage;

class TTESSF040 : public ui::Dialog {
    Q_OBJECT
public:
    explicit TTESSF040(QWidget *parent = nullptr);
    ~TTESSF040() override;

    // --- Selection panel, in tab order ---
    QLineEdit *Edit_EncNro1, *Edit_EncNro2, *Edit_DatEnt1, *Edit_DatEnt2, *Edit_CliNro1, *Edit_CliNro2,
        *Edit_NomeCli, *Edit_ArtDes, *Edit_ArtNro1, *Edit_ArtNro2;
    QToolButton *BotBegin, *BotRefresh, *BotStop, *BotOrigem;
    QTabWidget *TBEncome, *TbEncomendas;
    ui::DbGrid *dbgrid1, *DBGrid2, *DBGrid21;
    SupplierOrderPage *supplierOrders;
    RequisitionPage *requisitions; // "Requisições Internas", built each time it is entered
    NeedOriginPanel *needOrigin; // under "Consumos", opened by BotOrigem or a double click
    QLabel *ML1;
    QProgressBar *ProgressBar;
    ui::StatusBar *StatusBar;

    // --- Datasets ---
    data::Dataset ENCCLIMAS;  // open customer orders, for the order lookups
    data::Dataset ENCCLIDET;  // open order lines within the order and article limits
    data::Dataset ENCCLIDET2; // the order lines of the current pre-selection row (DBGrid2)
    data::Dataset LOGSELENC;  // the pre-selection, cached updates keyed on UTIL, CLINRO, ARTIGO
    data::Dataset LOGARTIGOS; // the needs per material and source

    // --- Handlers ---
    void FormActivate();
    void FormClose();
    void BotBeginClick();
    void BotRefreshClick();
    void BotStopClick();
    // Shows where the current need comes from, and follows the current need until closed.
    void BotOrigemClick();

    // --- What the tests and the pages read ---
    const PlanLimits &limits() const { return m_limits; }
    bool calculated() const { return m_calculated; }
    bool calculating() const;
    QString photographFolder() const { return m_photoFolder; }
    // The box shows the article's photograph, or nothing.
    void showPhotograph(const QString &article);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A calculation started by BotBegin or BotRefresh ended (completed, stopped or failed).
    void calculationEnded();

private:
    void buildSelectionPanel(QWidget *panel);
    void buildPages();
    void attachHandlers();
    void guardPageSwitches(QTabWidget *tabs);
    void addOrderLookups(QLineEdit *edit);
    void addArticleLookup(QLineEdit *edit);
    void orderLookup(const QString &order, const ui::LookupColumns &columns);
    void articleLookup();
    QLineEdit *sideEdit(QLineEdit *from, QLineEdit *to) const { return m_side == 1 ? from : to; }

    RequirementsService service() const;
    void setDefaultLimits();
    void resetArticleLimits();
    void reopenOrderLines();
    void clearPreSelection();
    void createLogSelEnc(ui::FocusMove &move);
    void showRowOrderLines();
    bool applyPreSelection();

    void Edit_EncNro1Enter();
    void Edit_EncNro1Exit(ui::FocusMove &move);
    void Edit_EncNro2Exit(ui::FocusMove &move);
    void Edit_DatEnt1Exit(ui::FocusMove &move);
    void Edit_DatEnt2Exit(ui::FocusMove &move);
    void Edit_CliNro1Exit(ui::FocusMove &move);
    void Edit_CliNro2Exit(ui::FocusMove &move);
    void Edit_ArtNro1Enter();
    void Edit_ArtNro2Enter();
    void Edit_ArtNro2Exit(ui::FocusMove &move);
    void DbGrid1Enter();
    void DbGrid1Exit(ui::FocusMove &move);

    void startCalculation();
    void calculationFinished();
    void openNeeds();
    void showNeedOrigin();
    void enterRequisitions();
    void printRequisition(int number);
    void setWorking(bool working);

    ui::FocusController m_focus{this};
    session::RightsFlags m_rights;
    PlanLimits m_limits;
    int m_side = 1;
    bool m_calculated = false;
    bool m_refreshAfterPrint = false; // set by a requisition's print; the next activation recalculates
    bool m_calculatingAfterPrint = false;
    bool m_switchingPage = false;
    int m_activations = 0;
    QString m_photoFolder;
    std::unique_ptr<CalculationRun> m_run;
};

} // namespace planning
