// tessaril-plan as separate programs on one SQLite installation: killed runs, users calculating at
// once and the same user twice at once (see plan_processes.h for the probes and their long form).
#include "plan_processes.h"

using namespace planprobe;

class TestPlanProcesses : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void killedRunsLeaveWholeTables();
    void usersAtOnceAllFinish();
    void sameUserTwiceGetsOneCalculation();

private:
    ProbeSize m_size = ProbeSize::fromEnvironment({});
    std::unique_ptr<Probe> m_probe;
};

void TestPlanProcesses::init()
{
    m_probe = std::make_unique<Probe>(testsupport::Installation::sqlite(), m_size);
}

void TestPlanProcesses::cleanup()
{
    m_probe.reset();
}

void TestPlanProcesses::killedRunsLeaveWholeTables()
{
    planprobe::killedRunsLeaveWholeTables(*m_probe, m_size, QStringLiteral("sqlite"));
}

void TestPlanProcesses::usersAtOnceAllFinish()
{
    planprobe::usersAtOnceAllFinish(*m_probe, m_size, QStringLiteral("sqlite"));
}

void TestPlanProcesses::sameUserTwiceGetsOneCalculation()
{
    planprobe::sameUserTwiceGetsOneCalculation(*m_probe, m_size, QStringLiteral("sqlite"));
}

QTEST_GUILESS_MAIN(TestPlanProcesses)
#include "test_plan_processes.moc"
