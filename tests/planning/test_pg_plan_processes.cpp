// tessaril-plan as separate programs on one PostgreSQL installation: users calculating at once,
// the same user twice at once, and killed runs (see plan_processes.h for the probes and their long
// form).
#include "plan_processes.h"

using namespace planprobe;

class TestPgPlanProcesses : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void usersAtOnceAllFinish();
    void sameUserTwiceGetsOneCalculation();
    void killedRunsLeaveWholeTables();

private:
    // A few kills: the long form of the kills runs on SQLite.
    ProbeSize m_size = ProbeSize::fromEnvironment({10, 4, 4, 5});
    std::unique_ptr<Probe> m_probe;
};

void TestPgPlanProcesses::init()
{
    const auto pg = testsupport::testPostgres();
    if (!pg) QSKIP("TESSARIL_TEST_PG is not set");
    m_probe = std::make_unique<Probe>(testsupport::Installation::postgres(*pg), m_size);
}

void TestPgPlanProcesses::cleanup()
{
    m_probe.reset();
}

void TestPgPlanProcesses::usersAtOnceAllFinish()
{
    planprobe::usersAtOnceAllFinish(*m_probe, m_size, QStringLiteral("postgres"));
}

void TestPgPlanProcesses::sameUserTwiceGetsOneCalculation()
{
    planprobe::sameUserTwiceGetsOneCalculation(*m_probe, m_size, QStringLiteral("postgres"));
}

void TestPgPlanProcesses::killedRunsLeaveWholeTables()
{
    planprobe::killedRunsLeaveWholeTables(*m_probe, m_size, QStringLiteral("postgres"));
}

QTEST_GUILESS_MAIN(TestPgPlanProcesses)
#include "test_pg_plan_processes.moc"
