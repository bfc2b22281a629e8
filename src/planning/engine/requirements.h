// The requirements calculation without widgets: pre-selection of the open customer orders and
// the calculation of the needs per material. The window and tessaril-plan both run it.
#pragma once

#include "data/errors.h"
#include "data/sql.h"
#include "planning/engine/plan_limits.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace planning {

// The session values the calculation reads (WUtil, WAno, WData).
struct PlanSession {
    QString user;
    QString year;
    QDate workingDate;
};

// The explosion sets the needs against the stock, the supplier orders and the requisitions as it
// writes them, in one statement.
enum class PlanStep {
    PreSelection,
    RemoveUntickedRows,
    Explosion,
    SupplierOrderDetail,
};
inline constexpr int kCalculationSteps = 3;

// Told of each step before it runs (the window shows kCalculationRunning and a busy indicator);
// asked before each step of the calculation and before its commit whether to stop. A stopped
// run leaves the user's work tables as they were before it.
class PlanObserver {
public:
    virtual ~PlanObserver() = default;
    // `index` counts from 1 to `count` within the run.
    virtual void stepStarted(PlanStep step, int index, int count)
    {
        Q_UNUSED(step)
        Q_UNUSED(index)
        Q_UNUSED(count)
    }
    virtual bool cancelRequested() { return false; }
};

enum class RunResult { Completed, Cancelled };

inline const QString kCalculationInProgress = QStringLiteral("Já está em curso um cálculo deste utilizador");

// Another run of the same user (another window, another computer) held the user's work tables
// while this one waited for them and committed first; this run changed nothing.
class CalculationInProgress : public data::DatabaseError {
public:
    CalculationInProgress() : data::DatabaseError(kCalculationInProgress) {}
};

// What the window checks before it lets the user calculate.
struct ParameterCheck {
    QString failure;     // the message to show; empty when the parameters are there
    QString photoFolder; // PATHFOTO of the commercial parameters of the year
    bool ok() const { return failure.isEmpty(); }
};

// One row of LOGARTIGOS.
struct NeedRow {
    QString article;
    QString designation;
    QString unit;
    QString level; // FICTEC: "QUADROS", "PASTAS" or "MAQUINAS"
    double consumption = 0;
    double stock = 0;
    double supplierOrders = 0;
    double requisitions = 0;
    double toRequest = 0;
};

// What a run from the limits to the needs leaves: the rows it pre-selected (0: nothing within the
// limits, the window's kNoOrdersWithinLimits; the work tables are then empty), the pre-selection
// rows left after the calculation and the needs, as the run committed them.
struct PlanOutcome {
    RunResult result = RunResult::Completed;
    int selected = 0;
    int preSelectionRows = 0;
    QList<NeedRow> needs;
};

// Every run writes the user's work tables in one transaction, which first takes the user's row
// of LOGCALCULO: a second run of the same user waits for the first, and when the first committed
// meanwhile the second throws CalculationInProgress. A run that stays locked out by other users'
// runs beyond its tries throws data::BusyError. Other users' runs never meet.
class RequirementsService {
public:
    // `commercial` is the commercial connection, opened with the link TESSARIL -> program database.
    explicit RequirementsService(PlanSession session, QSqlDatabase commercial);

    ParameterCheck checkParameters() const;

    // Rebuilds the user's pre-selection (LOGSELENC) from the open order lines within the limits,
    // in one transaction; returns its number of rows (0: nothing within the limits, the window's
    // kNoOrdersWithinLimits). The observer hears of its one step.
    int buildPreSelection(const PlanLimits &limits, PlanObserver *observer = nullptr);
    // Empties the user's pre-selection, needs and supplier-order detail, as the window does when a
    // limit is re-entered.
    void clearPreSelection();

    // The pre-selection within the limits and its calculation as one run, without the user's
    // changes in between (tessaril-plan): the work tables hold the earlier run's rows or this
    // run's, never a mixture. The observer hears of PlanStep::PreSelection and then of the
    // calculation's steps, kCalculationSteps + 1 in all.
    PlanOutcome selectAndCalculate(const PlanLimits &limits, PlanObserver *observer = nullptr);

    // Explodes the ticked pre-selection rows within the customer and article limits into the
    // user's needs (LOGARTIGOS) and their supplier-order detail (LOGFRNENC), in one transaction:
    // stopped or failed (DatabaseError), it leaves the work tables as they were. The pre-selection
    // is read as it stands, with the changes the user made to it.
    RunResult calculate(const PlanLimits &limits, PlanObserver *observer = nullptr);

    int preSelectionCount() const;
    // The user's needs by material, each material's rows in level order.
    QList<NeedRow> needs() const;

private:
    class Run;
    void writePreSelection(const PlanLimits &limits);
    // The user and every limit of the open order lines, as the pre-selection reads them.
    void bindOrderLineLimits(data::Query &q, const PlanLimits &limits) const;
    void writeNeeds(Run &run, const PlanLimits &limits);
    void clearWorkTables();

    QSqlDatabase m_db;
    PlanSession m_session;
};

} // namespace planning
