#include "planning/engine/requirements.h"

#include "data/connections.h"
#include "data/sql.h"
#include "planning/engine/requirements_sql.h"

#include <QDateTime>
#include <utility>

namespace planning {

namespace {

struct Cancelled {};

// Tries of a run locked out by other users' runs on SQLite, where every run writes the one program
// file: each waits up to the connection's busy timeout, so the last of a dozen users calculating
// at once still gets its turn.
constexpr int kRunAttempts = 30;

// The number of the user's last committed run, the user's row of LOGCALCULO created the first
// time. Read outside the run's transaction, so a run still open elsewhere is not counted.
int lastRunNumber(const QSqlDatabase &db, const QString &user)
{
    const auto read = [&] { return data::scalar(db, sql::selectRunNumber(), {{"WUtil", user}}); };
    if (const QVariant n = read(); n.isValid()) return n.toInt();
    try {
        data::execute(db, sql::insertRunNumber(), {{"WUtil", user}});
    } catch (const data::BusyError &) {
        throw;
    } catch (const data::DatabaseError &) {
        // Another run of the user created the row at the same moment (a duplicate key).
        if (!read().isValid()) throw;
    }
    return read().toInt();
}

} // namespace

// One run: one transaction, steps counted for the observer, a stop between steps.
//
// The transaction is taken on the commercial connection, which sends every statement. Its writes
// go only to the program database (the work tables and LOGCALCULO): on SQLite that is the attached
// program file, and a transaction is atomic per file, so the run's writes commit or roll back
// together while the commercial file is only read (a consistent snapshot of it). The program
// connection could not run these statements: it does not reach the commercial tables.
//
// The dialect's settings for large transactions come first (on PostgreSQL: sorts in memory,
// joins by hash). Its first statement then takes the user's row of LOGCALCULO, which it holds
// until it ends: on PostgreSQL (and SQL Server) as a row lock, on SQLite as the program file's
// write lock, which every run takes and holds to its end, so runs of all users there go one at a
// time. A run that waited finds the row's number moved on when a run of the same user committed
// meanwhile. A killed run's transaction is rolled back and its lock released, so nothing stays
// claimed.
class RequirementsService::Run {
public:
    // Runs `body` as one run, started again from its beginning while the database is busy.
    template <typename Body>
    static RunResult perform(const QSqlDatabase &db, const QString &user, PlanObserver *observer, int steps, Body body)
    {
        const int last = lastRunNumber(db, user);
        for (int attempt = 1;; ++attempt) {
            try {
                Run run(db, user, last, observer, steps);
                body(run);
                run.commit();
                return RunResult::Completed;
            } catch (const Cancelled &) {
                return RunResult::Cancelled;
            } catch (const data::BusyError &) {
                if (attempt >= kRunAttempts) throw;
            }
        }
    }

    void step(PlanStep step)
    {
        stopIfAsked();
        if (m_observer) m_observer->stepStarted(step, ++m_index, m_steps);
    }

private:
    Run(const QSqlDatabase &db, const QString &user, int lastRun, PlanObserver *observer, int steps)
        : m_tx(db), m_observer(observer), m_steps(steps)
    {
        for (const QString &setting : data::dialectOf(db).largeTransactionSettings())
            data::Query(db).execDirect(setting);
        data::execute(db, sql::claimRun(), {{"WUtil", user}, {"WAgora", QDateTime::currentDateTime()}});
        if (data::scalar(db, sql::selectRunNumber(), {{"WUtil", user}}).toInt() != lastRun + 1)
            throw CalculationInProgress();
    }

    void commit()
    {
        stopIfAsked();
        m_tx.commit();
    }

    void stopIfAsked()
    {
        if (m_observer && m_observer->cancelRequested()) throw Cancelled{};
    }

    data::Transaction m_tx;
    PlanObserver *m_observer;
    int m_steps;
    int m_index = 0;
};

namespace {

QDateTime dayStart(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

// A null text would be bound as NULL; the lower article limit is often empty, and empty sorts first.
QString boundText(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

RequirementsService::RequirementsService(PlanSession session, QSqlDatabase commercial)
    : m_db(std::move(commercial)), m_session(std::move(session))
{
}

ParameterCheck RequirementsService::checkParameters() const
{
    ParameterCheck check;
    data::Query commercial(m_db, QStringLiteral("SELECT PATHFOTO FROM PARGER WHERE ANO = :WAno"));
    commercial.bind(QStringLiteral("WAno"), m_session.year).exec();
    if (!commercial.next()) {
        check.failure = kNoCommercialParameters;
        return check;
    }
    check.photoFolder = commercial.value(0).toString();

    data::Query general(m_db, QStringLiteral("SELECT DEPARTAMENTO FROM TESSARIL..PARGER WHERE CODIGO = 1"));
    general.exec();
    if (!general.next())
        check.failure = kNoGeneralParameters;
    else if (general.value(0).toString().trimmed().isEmpty())
        check.failure = kNoPurchasingDepartment;
    return check;
}

void RequirementsService::writePreSelection(const PlanLimits &limits)
{
    data::execute(m_db, sql::deletePreSelection(), {{"WUtil", m_session.user}});
    data::Query insert(m_db, sql::insertPreSelection());
    bindOrderLineLimits(insert, limits);
    insert.exec();
}

void RequirementsService::bindOrderLineLimits(data::Query &q, const PlanLimits &limits) const
{
    q.bind(QStringLiteral("WUtil"), m_session.user)
        .bind(QStringLiteral("WEncNro1"), limits.ordersFrom)
        .bind(QStringLiteral("WEncNro2"), limits.ordersTo)
        .bind(QStringLiteral("WArtNro1"), boundText(limits.articlesFrom))
        .bind(QStringLiteral("WArtNro2"), boundText(limits.articlesTo))
        .bind(QStringLiteral("WCliNro1"), limits.customersFrom)
        .bind(QStringLiteral("WCliNro2"), limits.customersTo)
        .bind(QStringLiteral("WDatEnt1"), dayStart(limits.deliveryFrom))
        // Delivery dates may carry a time: the upper limit takes its whole day.
        .bind(QStringLiteral("WDatEnt2"), dayStart(limits.deliveryTo.addDays(1)))
        .bind(QStringLiteral("WArtDes"), likePattern(limits.articleName))
        .bind(QStringLiteral("WNomeCli"), likePattern(limits.customerName));
}

void RequirementsService::clearWorkTables()
{
    for (const QString &statement :
         {sql::deletePreSelection(), sql::deleteNeeds(), sql::deleteOriginLines(),
          sql::deleteOriginPaths(), sql::deleteSupplierOrderDetail()})
        data::execute(m_db, statement, {{"WUtil", m_session.user}});
}

void RequirementsService::writeNeeds(Run &run, const PlanLimits &limits)
{
    const QString &user = m_session.user;
    auto forUser = [&](const QString &statement) { data::execute(m_db, statement, {{"WUtil", user}}); };

    run.step(PlanStep::RemoveUntickedRows);
    forUser(sql::removeUntickedZeroRows());

    run.step(PlanStep::Explosion);
    forUser(sql::deleteNeeds());
    forUser(sql::deleteOriginLines());
    forUser(sql::deleteOriginPaths());
    data::Query lines(m_db, sql::insertOriginLines());
    bindOrderLineLimits(lines, limits);
    lines.exec();
    data::Query withoutLines(m_db, sql::insertOriginRowsWithoutLines());
    withoutLines.bind(QStringLiteral("WUtil"), user)
        .bind(QStringLiteral("WCliNro1"), limits.customersFrom)
        .bind(QStringLiteral("WCliNro2"), limits.customersTo)
        .bind(QStringLiteral("WArtNro1"), boundText(limits.articlesFrom))
        .bind(QStringLiteral("WArtNro2"), boundText(limits.articlesTo))
        .exec();
    forUser(sql::insertOriginPaths());
    forUser(sql::explodeNeeds());
    forUser(sql::requestNegativeSupply());

    run.step(PlanStep::SupplierOrderDetail);
    forUser(sql::deleteSupplierOrderDetail());
    forUser(sql::insertSupplierOrderDetail());
}

int RequirementsService::buildPreSelection(const PlanLimits &limits, PlanObserver *observer)
{
    // One step, so nothing to stop between; the observer only hears of it.
    if (observer) observer->stepStarted(PlanStep::PreSelection, 1, 1);
    int rows = 0;
    Run::perform(m_db, m_session.user, nullptr, 0, [&](Run &) {
        writePreSelection(limits);
        rows = preSelectionCount();
    });
    return rows;
}

void RequirementsService::clearPreSelection()
{
    Run::perform(m_db, m_session.user, nullptr, 0, [&](Run &) { clearWorkTables(); });
}

RunResult RequirementsService::calculate(const PlanLimits &limits, PlanObserver *observer)
{
    return Run::perform(m_db, m_session.user, observer, kCalculationSteps, [&](Run &run) { writeNeeds(run, limits); });
}

PlanOutcome RequirementsService::selectAndCalculate(const PlanLimits &limits, PlanObserver *observer)
{
    PlanOutcome outcome;
    outcome.result = Run::perform(m_db, m_session.user, observer, kCalculationSteps + 1, [&](Run &run) {
        outcome = {};
        run.step(PlanStep::PreSelection);
        // No earlier needs stay behind, also when nothing is within the limits.
        clearWorkTables();
        writePreSelection(limits);
        outcome.selected = preSelectionCount();
        if (outcome.selected == 0) return;
        writeNeeds(run, limits);
        // Read before the commit: what this run leaves, whatever a later run writes.
        outcome.preSelectionRows = preSelectionCount();
        outcome.needs = needs();
    });
    if (outcome.result == RunResult::Cancelled) return PlanOutcome{RunResult::Cancelled, 0, 0, {}};
    return outcome;
}

int RequirementsService::preSelectionCount() const
{
    return data::scalar(m_db, sql::countPreSelection(), {{"WUtil", m_session.user}}).toInt();
}

QList<NeedRow> RequirementsService::needs() const
{
    data::Query q(m_db, sql::selectNeeds());
    q.bind(QStringLiteral("WUtil"), m_session.user).exec();
    QList<NeedRow> rows;
    while (q.next()) {
        NeedRow r;
        r.article = q.value(0).toString();
        r.designation = q.value(1).toString();
        r.unit = q.value(2).toString();
        r.level = q.value(3).toString();
        r.consumption = q.value(4).toDouble();
        r.stock = q.value(5).toDouble();
        r.supplierOrders = q.value(6).toDouble();
        r.requisitions = q.value(7).toDouble();
        r.toRequest = q.value(8).toDouble();
        rows << r;
    }
    return rows;
}

} // namespace planning
