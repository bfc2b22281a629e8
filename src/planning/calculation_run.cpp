#include "planning/calculation_run.h"

#include "data/connections.h"
#include "session/session.h"

#include <QAtomicInteger>
#include <QMetaObject>
#include <utility>

namespace planning {

namespace {

// Each run its own connection name, so that two windows' runs never share one.
QString nextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("%1.CALCULO.%2").arg(QLatin1String(data::kCommercial)).arg(++counter);
}

} // namespace

// Runs on the worker thread: steps are posted to the GUI thread, the stop is read from there.
class CalculationRun::Observer : public PlanObserver {
public:
    explicit Observer(CalculationRun &run) : m_run(run) {}
    void stepStarted(PlanStep, int index, int count) override
    {
        QMetaObject::invokeMethod(&m_run, [run = &m_run, index, count] { emit run->stepStarted(index, count); },
                                  Qt::QueuedConnection);
    }
    bool cancelRequested() override { return m_run.m_stop; }

private:
    CalculationRun &m_run;
};

CalculationRun::CalculationRun(PlanSession session, PlanLimits limits, QObject *parent)
    : QObject(parent), m_connectionName(nextConnectionName())
{
    // The same commercial database as the session's, reaching the program database as TESSARIL..
    const session::Session &s = session::current();
    const data::Login login = s.WDbLogin;
    data::ConnectionInProgress opening(data::Config::loadDefault(), m_connectionName, s.commercialAlias,
                                       [login] { return login; },
                                       {{{QLatin1String(data::kProgramToken), s.programAlias}}, false});
    opening.finish();
    m_db = data::connection(m_connectionName);

    m_thread.reset(QThread::create([this, session = std::move(session), limits = std::move(limits)] {
        // The worker holds the only handle on the connection, let go before the connection closes.
        QSqlDatabase db = std::exchange(m_db, QSqlDatabase());
        try {
            Observer observer(*this);
            RequirementsService service(session, db);
            m_result = service.calculate(limits, &observer);
        } catch (...) {
            m_failure = std::current_exception();
        }
    }));
    connect(m_thread.get(), &QThread::finished, this, [this] {
        closeConnection();
        emit finished();
    });
    m_thread->start();
}

CalculationRun::~CalculationRun()
{
    if (m_thread) {
        m_stop = true;
        m_thread->wait();
    }
    closeConnection();
}

void CalculationRun::closeConnection()
{
    if (!m_connectionName.isEmpty()) data::closeConnection(m_connectionName);
    m_connectionName.clear();
}

RunResult CalculationRun::result() const
{
    if (m_failure) std::rethrow_exception(m_failure);
    return m_result;
}

} // namespace planning
