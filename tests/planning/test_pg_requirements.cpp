// The requirements calculation on PostgreSQL: the same works, needs and netting as on SQLite, and
// two users calculating at the same time, each on their own connection, neither seeing nor waiting
// for the other's rows.
#include "netting_cases.h"
#include "plan_fixture.h"
#include "planning/engine/requirements.h"
#include "support/installation.h"

#include <QtTest>

using namespace planfixture;
using planning::PlanLimits;
using planning::PlanStep;
using planning::RequirementsService;
using testsupport::Installation;

namespace {

const QString kSecondCommercial = QStringLiteral("DBPRDXFACTUR_B");
const QString kOtherUser = QStringLiteral("OUTRO");

PlanLimits defaults()
{
    return PlanLimits::defaults(kWorkingDate);
}

// Runs `action` when user A's run is about to start step `at`.
class Interleaver : public planning::PlanObserver {
public:
    Interleaver(PlanStep at, std::function<void()> action) : m_at(at), m_action(std::move(action)) {}
    void stepStarted(PlanStep step, int, int) override
    {
        if (step == m_at) m_action();
    }

private:
    PlanStep m_at;
    std::function<void()> m_action;
};

} // namespace

class TestPgRequirements : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void needsOfEverySource();
    void codesInTwoLetterCasesAddUp();
    void supplyIsNettedOncePerMaterial_data() { supplyNettingCases(); }
    void supplyIsNettedOncePerMaterial() { checkSupplyNetting(); }
    void negativeSupplyIsRequestedOnce_data() { negativeSupplyCases(); }
    void negativeSupplyIsRequestedOnce() { checkNegativeSupply(); }
    void twoUsersAtTheSameTime_data();
    void twoUsersAtTheSameTime();

private:
    std::unique_ptr<Installation> m_inst;
};

void TestPgRequirements::init()
{
    const auto pg = testsupport::testPostgres();
    if (!pg) QSKIP("TESSARIL_TEST_PG is not set");
    m_inst = Installation::postgres(*pg);
    m_inst->connectAll();
}

void TestPgRequirements::cleanup()
{
    data::closeConnection(kSecondCommercial);
    m_inst.reset();
}

void TestPgRequirements::needsOfEverySource()
{
    writeWorks();
    RequirementsService s(session(), commercial());
    QCOMPARE(s.checkParameters().failure, QString());
    QCOMPARE(s.buildPreSelection(defaults()), 4);
    untickEst400();
    QCOMPARE(s.calculate(defaults()), planning::RunResult::Completed);
    QCOMPARE(needTexts(s.needs()), expectedNeedTexts());
    QCOMPARE(preSelection(), QStringList({"1/EST-100=90/S", "1/EST-400=10/N", "2/EST-200=120/S"}));
    QCOMPARE(workRows("LOGFRNENC").size(), 7);
}

void TestPgRequirements::codesInTwoLetterCasesAddUp()
{
    writeCodesInTwoLetterCases();
    RequirementsService s(session(), commercial());
    s.buildPreSelection(defaults());
    s.calculate(defaults());
    QCOMPARE(needTexts(s.needs()), QStringList{codesInTwoLetterCasesNeed()});
    QCOMPARE(workRows("LOGFRNENC").size(), 2);
}

void TestPgRequirements::twoUsersAtTheSameTime_data()
{
    QTest::addColumn<PlanStep>("at");
    QTest::newRow("during the removal of unticked rows") << PlanStep::RemoveUntickedRows;
    QTest::newRow("during the explosion") << PlanStep::Explosion;
    QTest::newRow("during the supplier-order detail") << PlanStep::SupplierOrderDetail;
}

void TestPgRequirements::twoUsersAtTheSameTime()
{
    QFETCH(PlanStep, at);
    writeWorks();
    // The other user works on a connection of their own; a wait for A's locks would fail, not hang.
    const data::Config &config = m_inst->config();
    const QSqlDatabase second =
        data::openConnection(config, kSecondCommercial, m_inst->company().commercialAlias, m_inst->login(),
                             {{{QLatin1String(data::kProgramToken), m_inst->company().programAlias}}, false});
    data::Query(second).execDirect("SET lock_timeout = '5s'");

    RequirementsService a(session(), commercial());
    RequirementsService b(session(kOtherUser), second);
    a.buildPreSelection(defaults());
    untickEst400();
    // B has an earlier calculation of everything; A's earlier one is of customer 2 only.
    b.buildPreSelection(defaults());
    b.calculate(defaults());
    PlanLimits customer2 = defaults();
    customer2.customersFrom = 2;
    a.calculate(customer2);
    const QStringList aBefore = allWorkRows(kUser);

    PlanLimits customer1 = defaults();
    customer1.customersTo = 1;
    Interleaver interleave(at, [&] {
        // B calculates customer 1 from start to end while A's run is open.
        QCOMPARE(b.buildPreSelection(customer1), 2);
        QCOMPARE(b.calculate(customer1), planning::RunResult::Completed);
        // B sees A's rows as they were before A's run.
        QCOMPARE(allWorkRows(kUser), aBefore);
    });
    QCOMPARE(a.calculate(defaults(), &interleave), planning::RunResult::Completed);

    QCOMPARE(needTexts(a.needs()), expectedNeedTexts());
    // B's customer 1: EST-100 at 90 and EST-400 at 10 (LINHA), without FIO of customer 2.
    QStringList bExpected = expectedNeedTexts().filter(QRegularExpression("^(?!FIO )"));
    bExpected << needText("LINHA", "MAQUINAS", 10, 0, 0, 0, 10);
    std::stable_sort(bExpected.begin(), bExpected.end(),
                     [](const QString &x, const QString &y) { return x.section(u' ', 0, 0) < y.section(u' ', 0, 0); });
    QCOMPARE(needTexts(b.needs()), bExpected);
    QCOMPARE(preSelection(kOtherUser), QStringList({"1/EST-100=90/S", "1/EST-400=10/S"}));
}

QTEST_GUILESS_MAIN(TestPgRequirements)
#include "test_pg_requirements.moc"
