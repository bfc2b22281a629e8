// A requirements calculation run off the GUI thread, on a database connection of its own, so that
// the window stays alive while it works: it tells each step as it starts and can be stopped,
// which leaves the user's work tables as they were.
#pragma once

#include "planning/engine/requirements.h"

#include <QObject>
#include <QSqlDatabase>
#include <QThread>
#include <atomic>
#include <exception>
#include <memory>

namespace data {
class ConnectionInProgress;
}

namespace planning {

class CalculationRun : public QObject {
    Q_OBJECT
public:
    // Opens the connection (on a worker thread, waiting only for it to be made) and starts the
    // calculation on a thread of its own. Throws data::DatabaseError when the connection fails.
    CalculationRun(PlanSession session, PlanLimits limits, QObject *parent = nullptr);
    // Stops a run still going and waits for it.
    ~CalculationRun() override;

    // Asks the run to stop before its next step or its commit.
    void stop() { m_stop = true; }
    bool running() const { return m_thread && m_thread->isRunning(); }
    // Once finished: the run's result, or its failure (data::DatabaseError) thrown.
    RunResult result() const;

signals:
    // `index` of `count`, on the GUI thread.
    void stepStarted(int index, int count);
    void finished();

private:
    class Observer;
    void closeConnection();

    QString m_connectionName;
    QSqlDatabase m_db; // handed to the worker
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    RunResult m_result = RunResult::Completed;
    std::exception_ptr m_failure;
};

} // namespace planning
