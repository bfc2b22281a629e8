// Writes to a SQLite file that another connection keeps locked: tried again while the lock may
// still go, then refused with the programs' Portuguese message instead of the engine's text;
// inside a transaction refused after one wait, for the transaction's owner to start it again.
#include "data/connections.h"
#include "data/sql.h"
#include "support/installation.h"

#include <QSemaphore>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

using testsupport::Installation;

namespace {

const QString kHolder = QStringLiteral("BUSY_HOLDER");
const QString kWriter = QStringLiteral("BUSY_WRITER");
const QString kInsert = QStringLiteral("INSERT INTO LOGCALCULO (UTIL, NROCALCULO) VALUES (:U, 0)");

// Another program's connection: takes the file's write lock, says so, keeps it for `holdMs` and
// commits.
class LockingProgram : public QThread {
public:
    LockingProgram(QString file, int holdMs) : m_file(std::move(file)), m_holdMs(holdMs) {}
    QSemaphore locked;

protected:
    void run() override
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("BUSY_THREAD"));
            db.setDatabaseName(m_file);
            db.open();
            QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
            QSqlQuery(db).exec(QStringLiteral("INSERT INTO LOGCALCULO (UTIL, NROCALCULO) VALUES ('OUTRO', 0)"));
            locked.release();
            msleep(m_holdMs);
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("BUSY_THREAD"));
    }

private:
    QString m_file;
    int m_holdMs;
};

} // namespace

class TestBusyDatabase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lockKeptBeyondEveryTry_data();
    void lockKeptBeyondEveryTry();
    void lockReleasedWhileTryingLetsTheWriteThrough();

private:
    // The writer waits this long for the lock on each try.
    void setBusyTimeout(int ms)
    {
        data::Query(writer()).execDirect(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
    }
    QSqlDatabase writer() { return data::connection(kWriter); }
    int rows(const QString &user)
    {
        return data::scalar(writer(), QStringLiteral("SELECT COUNT(*) FROM LOGCALCULO WHERE UTIL = :U"), {{"U", user}})
            .toInt();
    }
    std::unique_ptr<Installation> m_inst;
};

void TestBusyDatabase::init()
{
    m_inst = Installation::sqlite();
    for (const QString &name : {kHolder, kWriter})
        data::openConnection(m_inst->config(), name, m_inst->company().programAlias, m_inst->login());
}

void TestBusyDatabase::cleanup()
{
    data::closeConnection(kHolder);
    data::closeConnection(kWriter);
    m_inst.reset();
}

void TestBusyDatabase::lockKeptBeyondEveryTry_data()
{
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("a statement on its own") << false;
    QTest::newRow("a statement of a transaction") << true;
}

void TestBusyDatabase::lockKeptBeyondEveryTry()
{
    QFETCH(bool, inTransaction);
    setBusyTimeout(50);
    data::Query(data::connection(kHolder)).execDirect(QStringLiteral("BEGIN IMMEDIATE"));
    std::optional<data::Transaction> tx;
    if (inTransaction) tx.emplace(writer());
    try {
        data::execute(writer(), kInsert, {{"U", "PLANEADOR"}});
        QFAIL("the write went through a locked file");
    } catch (const data::BusyError &e) {
        // After the line naming the database and the action.
        QCOMPARE(e.message().section(u'\n', -1),
                 QStringLiteral("A base de dados está ocupada por outro utilizador; tente de novo"));
    } catch (const data::DatabaseError &e) {
        QFAIL(qPrintable(QStringLiteral("not reported as busy: ") + e.message()));
    }
    tx.reset();
    data::Query(data::connection(kHolder)).execDirect(QStringLiteral("ROLLBACK"));
    // Once the lock is gone the same write goes through.
    data::execute(writer(), kInsert, {{"U", "PLANEADOR"}});
    QCOMPARE(rows("PLANEADOR"), 1);
}

void TestBusyDatabase::lockReleasedWhileTryingLetsTheWriteThrough()
{
    // The other program keeps the lock past the first try's wait but not past all of them.
    setBusyTimeout(400);
    LockingProgram other(m_inst->config().requireAlias(m_inst->company().programAlias).file, 600);
    other.start();
    other.locked.acquire();
    data::execute(writer(), kInsert, {{"U", "PLANEADOR"}});
    other.wait();
    QCOMPARE(rows("PLANEADOR"), 1);
    QCOMPARE(rows("OUTRO"), 1);
}

QTEST_GUILESS_MAIN(TestBusyDatabase)
#include "test_busy_database.moc"
