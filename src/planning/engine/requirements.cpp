#include "planning/engine/requirements.h"

#include "data/sql.h"
#include "planning/engine/requirements_sql.h"

#include <QDateTime>
#include <utility>

namespace planning {

namespace {

struct Cancelled {};

// One run: one transaction, steps counted for the observer, a stop between steps.
//
// The transaction is taken on the commercial connection, which sends every statement. Its writes
// go only to the work tables, which live in the program database: on SQLite they are the
// attached program file, and a transaction is atomic per file, so the run's writes to that file
// commit or roll back together while the commercial file is only read (a consistent snapshot of
// it). Every run (pre-selection or calculation) starts with a write to the program file, so a second user's run waits
// for the first one's commit (busy timeout) instead of failing on a stale snapshot. On PostgreSQL the databases are
// schemas of one database and on SQL Server databases of one server, so the same transaction covers them as well. The
// program connection could not run these statements: it does not reach the commercial tables.
class Run {
public:
    Run(const QSqlDatabase &db, PlanObserver *observer, int steps) : m_tx(db), m_observer(observer), m_steps(steps) {}

    void step(PlanStep step)
    {
        stopIfAsked();
        if (m_observer) m_observer->stepStarted(step, ++m_index, m_steps);
    }
    void commit()
    {
        stopIfAsked();
        m_tx.commit();
    }

private:
    void stopIfAsked()
    {
        if (m_observer && m_observer->cancelRequested()) throw Cancelled{};
    }

    data::Transaction m_tx;
    PlanObserver *m_observer;
    int m_steps;
    int m_index = 0;
};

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

int RequirementsService::buildPreSelection(const PlanLimits &limits, PlanObserver *observer)
{
    // One step, so nothing to stop between; the observer only hears of it.
    if (observer) observer->stepStarted(PlanStep::PreSelection, 1, 1);
    data::Transaction tx(m_db);
    data::execute(m_db, sql::deletePreSelection(), {{"WUtil", m_session.user}});
    data::Query insert(m_db, sql::insertPreSelection());
    insert.bind(QStringLiteral("WUtil"), m_session.user)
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
        .bind(QStringLiteral("WNomeCli"), likePattern(limits.customerName))
        .exec();
    tx.commit();
    return preSelectionCount();
}

void RequirementsService::clearPreSelection()
{
    data::Transaction tx(m_db);
    data::execute(m_db, sql::deletePreSelection(), {{"WUtil", m_session.user}});
    data::execute(m_db, sql::deleteNeeds(), {{"WUtil", m_session.user}});
    data::execute(m_db, sql::deleteSupplierOrderDetail(), {{"WUtil", m_session.user}});
    tx.commit();
}

RunResult RequirementsService::calculate(const PlanLimits &limits, PlanObserver *observer)
{
    const QString &user = m_session.user;
    auto forUser = [&](const QString &statement) { data::execute(m_db, statement, {{"WUtil", user}}); };
    try {
        Run run(m_db, observer, kCalculationSteps);

        run.step(PlanStep::RemoveUntickedRows);
        forUser(sql::removeUntickedZeroRows());

        run.step(PlanStep::Explosion);
        forUser(sql::deleteNeeds());
        data::Query explode(m_db, sql::explodeNeeds());
        explode.bind(QStringLiteral("WUtil"), user)
            .bind(QStringLiteral("WCliNro1"), limits.customersFrom)
            .bind(QStringLiteral("WCliNro2"), limits.customersTo)
            .bind(QStringLiteral("WArtNro1"), boundText(limits.articlesFrom))
            .bind(QStringLiteral("WArtNro2"), boundText(limits.articlesTo))
            .exec();

        run.step(PlanStep::SupplierOrders);
        forUser(sql::openSupplierOrders());

        run.step(PlanStep::Requisitions);
        forUser(sql::pendingRequisitions());

        run.step(PlanStep::Normalisation);
        forUser(sql::normalise());
        forUser(sql::requestNegativeSupply());

        run.step(PlanStep::SupplierOrderDetail);
        forUser(sql::deleteSupplierOrderDetail());
        forUser(sql::insertSupplierOrderDetail());

        run.commit();
    } catch (const Cancelled &) {
        return RunResult::Cancelled;
    }
    return RunResult::Completed;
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
