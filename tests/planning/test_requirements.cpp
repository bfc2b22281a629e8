// The requirements calculation on SQLite: pre-selection within the limits, the explosion through
// the five sources, netting per material, the supplier-order detail, the parameter checks, and a
// run that is stopped or fails leaving the work tables as they were.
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

// The user named here owns the rows a run reads and writes: the work tables hold every user's rows
// side by side, told apart by UTIL.
RequirementsService service(const QString &user = kUser)
{
    return RequirementsService(session(user), commercial());
}

// Tied to the fixture's working date and not to today, so the expected quantities hold on whatever
// day the tests run.
PlanLimits defaults()
{
    return PlanLimits::defaults(kWorkingDate);
}

// Stops the run when asked for the `stopAt`-th time (1 = before the first step); records the steps.
class StoppingObserver : public planning::PlanObserver {
public:
    // A `stopAt` of 0 never stops, because the first question already counts as 1. `count` is the
    // total the run has to announce: selectAndCalculate passes one more than the calculation's own
    // steps, for the pre-selection.
    explicit StoppingObserver(int stopAt, int count = planning::kCalculationSteps) : m_stopAt(stopAt), m_count(count) {}
    void stepStarted(PlanStep step, int index, int count) override
    {
        // Appended before the comparison, so the list's size is the 1-based index expected for
        // this step.
        steps << step;
        QCOMPARE(index, int(steps.size()));
        QCOMPARE(count, m_count);
    }
    // True for a single question and false again afterwards, so a run that overlooked that answer
    // would go on to the end and fail the test.
    bool cancelRequested() override { return ++m_asked == m_stopAt; }
    QList<PlanStep> steps;

private:
    int m_stopAt;
    int m_count;
    int m_asked = 0;
};

// The steps in the order they must be reported. The tests compare prefixes of this list, so a step
// added to the calculation has to be added here at its place.
const QList<PlanStep> kCalculation = {PlanStep::RemoveUntickedRows, PlanStep::Explosion,
                                      PlanStep::SupplierOrderDetail};

} // namespace

class TestRequirements : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void preSelectionWithinLimits_data();
    void preSelectionWithinLimits();
    void needsOfEverySource();
    void supplierOrderDetail();
    void supplyIsNettedOncePerMaterial_data();
    void supplyIsNettedOncePerMaterial();
    void negativeSupplyIsRequestedOnce_data();
    void negativeSupplyIsRequestedOnce();
    void codesInTwoLetterCasesAddUp();
    void recalculationRebuildsTheNeeds();
    void stoppedRunLeavesWorkTables_data();
    void stoppedRunLeavesWorkTables();
    void failedRunLeavesWorkTables();
    void selectAndCalculateIsOneRun_data();
    void selectAndCalculateIsOneRun();
    void selectAndCalculateWithNothingWithinTheLimits();
    void parameterChecks_data();
    void parameterChecks();
    void otherUsersRowsAreUntouched();

private:
    std::unique_ptr<Installation> m_inst;
};

// Qt Test calls this before each test and before each data row, so a table dropped or changed by
// one case never reaches the next.
void TestRequirements::init()
{
    m_inst = Installation::sqlite();
    m_inst->connectAll();
}

void TestRequirements::cleanup()
{
    m_inst.reset();
}

// A row reads customer/article=quantity/tick. EST-100 has 60 + 40 ordered for the working date and
// 10 in stock, which gives 90/S; EST-300 has 30 ordered against a stock of 500, which gives 0/N, a
// row that is kept but not ticked.
void TestRequirements::preSelectionWithinLimits_data()
{
    QTest::addColumn<PlanLimits>("limits");
    QTest::addColumn<QStringList>("rows");
    const QStringList all = {"1/EST-100=90/S", "1/EST-400=10/S", "2/EST-200=120/S", "2/EST-300=0/N"};
    PlanLimits l = defaults();
    QTest::newRow("defaults: the working date's deliveries") << l << all;
    l.deliveryTo = kWorkingDate.addDays(1);
    // 60 + 40 + 5 ordered, the stock of 10 counted once.
    QTest::newRow("two delivery days") << l
                                       << QStringList{"1/EST-100=95/S", "1/EST-400=10/S", "2/EST-200=120/S",
                                                      "2/EST-300=0/N"};
    l = defaults();
    // Here 5 are ordered against a stock of 10. The quantity stops at 0 and does not become -5,
    // and the row still counts as selected.
    l.deliveryFrom = l.deliveryTo = kWorkingDate.addDays(1);
    QTest::newRow("next day only: stock above the order") << l << QStringList{"1/EST-100=0/N"};
    l = defaults();
    l.ordersFrom = l.ordersTo = 1002;
    QTest::newRow("one order") << l << QStringList{"2/EST-200=120/S", "2/EST-300=0/N"};
    l = defaults();
    // Only the lower limit moves; the upper one keeps its default, which lets every customer from
    // 2 on through.
    l.customersFrom = 2;
    QTest::newRow("customers from 2") << l << QStringList{"2/EST-200=120/S", "2/EST-300=0/N"};
    l = defaults();
    l.articlesFrom = "EST-200";
    l.articlesTo = "EST-300";
    QTest::newRow("article range") << l << QStringList{"2/EST-200=120/S", "2/EST-300=0/N"};
    l = defaults();
    // The name is stored as BETA, so the small letters of the pattern must still find it.
    l.customerName = "%beta%";
    QTest::newRow("customer name, any case") << l << QStringList{"2/EST-200=120/S", "2/EST-300=0/N"};
    l = defaults();
    l.articleName = "%FLORES";
    QTest::newRow("designation pattern") << l << QStringList{"1/EST-100=90/S"};
    l = defaults();
    // An empty text means no condition, not "designation equal to nothing".
    l.articleName = "";
    QTest::newRow("empty pattern matches all") << l << all;
    l = defaults();
    // The apostrophe has to reach the database as part of the value: the expected result is an
    // empty pre-selection, not an SQL error.
    l.customerName = "O'NEILL%";
    QTest::newRow("nothing within the limits") << l << QStringList{};
}

void TestRequirements::preSelectionWithinLimits()
{
    QFETCH(PlanLimits, limits);
    QFETCH(QStringList, rows);
    writeWorks();
    auto s = service();
    // The returned count must agree with the rows in the table, rows with quantity 0 included.
    QCOMPARE(s.buildPreSelection(limits), int(rows.size()));
    QCOMPARE(preSelection(), rows);
    // The customer's short name, the designation, the open quantity and the stock, counted once.
    if (rows.contains("1/EST-100=90/S")) {
        data::Query q(program(),
                      "SELECT CLISIGLA, DESIGN, QTDENC, EXIQTD FROM LOGSELENC WHERE UTIL = :U AND ARTIGO = 'EST-100'");
        q.bind("U", kUser).exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString("ALFA"));
        QCOMPARE(q.value(1).toString(), QString("ESTAMPADO FLORES"));
        QCOMPARE(q.value(2).toDouble(), 90.0);
        QCOMPARE(q.value(3).toDouble(), 10.0);
    }
}

void TestRequirements::needsOfEverySource()
{
    writeWorks();
    auto s = service();
    // Four rows, EST-300 with its quantity 0 among them; the calculation removes that one below.
    QCOMPARE(s.buildPreSelection(defaults()), 4);
    untickEst400();
    QCOMPARE(s.calculate(defaults()), planning::RunResult::Completed);

    // These texts assume EST-400 unticked. Left ticked it would add a need for LINHA, as
    // selectAndCalculateIsOneRun shows.
    QCOMPARE(needTexts(s.needs()), expectedNeedTexts());
    // The zero row with stock above the order is gone; the unticked row with a quantity stays.
    QCOMPARE(preSelection(), QStringList({"1/EST-100=90/S", "1/EST-400=10/N", "2/EST-200=120/S"}));
    // Designation, purchase unit and size come from the article.
    data::Query q(
        program(),
        "SELECT DESIGN, UNIDADE, COMPRIM, LARGURA, ALTURA FROM LOGARTIGOS WHERE UTIL = :U AND ARTIGO = 'TELA'");
    q.bind("U", kUser).exec();
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("TELA POLIESTER"));
    QCOMPARE(q.value(1).toString(), QString("M2"));
    QCOMPARE(q.value(2).toDouble(), 1.5);
    QCOMPARE(q.value(3).toDouble(), 0.8);
    QCOMPARE(q.value(4).toDouble(), 0.0);
}

void TestRequirements::supplierOrderDetail()
{
    writeWorks();
    auto s = service();
    s.buildPreSelection(defaults());
    // Must come between the two calls: the calculation explodes the ticks as it finds them in
    // LOGSELENC.
    untickEst400();
    s.calculate(defaults());
    // Open lines of the needed materials, one per line and need row of its material (LIGANTE has two).
    data::Query q(program(), "SELECT CODIGOMP, ENCNRO, ENCDETAIL, FRNNRO, FRNNOME, QTDENC, QTDCAR, NRDIAS, ENCCLINRO"
                             " FROM LOGFRNENC WHERE UTIL = :U ORDER BY CODIGOMP, ENCNRO, ENCDETAIL");
    q.bind("U", kUser).exec();
    QStringList rows;
    while (q.next()) {
        QStringList f;
        // Nine is the number of columns in the SELECT above; a column added there needs this bound
        // and the expected texts changed with it.
        for (int i = 0; i < 9; ++i)
            f << q.value(i).toString();
        rows << f.join(u'|');
    }
    QCOMPARE(rows,
             QStringList({"FIO|502|1|31|FORNECEDOR DOIS|100|100|0|1001", "FIO|502|2|31|FORNECEDOR DOIS|50|50|0|1001",
                          "LIGANTE|501|2|30|FORNECEDOR UM|20|20|0|1001", "LIGANTE|501|2|30|FORNECEDOR UM|20|20|0|1001",
                          "LIGANTE|501|4|30|FORNECEDOR UM|10|0|0|1001", "LIGANTE|501|4|30|FORNECEDOR UM|10|0|0|1001",
                          "TELA|501|1|30|FORNECEDOR UM|40|30|0|1001"}));
    // The dates are left out of the row texts, so they are checked by count: 2 rows of FIO, 4 of
    // LIGANTE and 1 of TELA make 7, and none may lack a date.
    QCOMPARE(
        data::scalar(program(),
                     "SELECT COUNT(*) FROM LOGFRNENC WHERE UTIL = :U AND DATEMI IS NOT NULL AND DATAENTRG IS NOT NULL",
                     {{"U", kUser}})
            .toInt(),
        7);
}

void TestRequirements::supplyIsNettedOncePerMaterial_data()
{
    supplyNettingCases();
}

void TestRequirements::supplyIsNettedOncePerMaterial()
{
    checkSupplyNetting();
}

void TestRequirements::negativeSupplyIsRequestedOnce_data()
{
    negativeSupplyCases();
}

void TestRequirements::negativeSupplyIsRequestedOnce()
{
    checkNegativeSupply();
}

// Two spellings of one material code must end in a single need row. Grouping by the exact text
// would give two rows, each netted against part of the supply.
void TestRequirements::codesInTwoLetterCasesAddUp()
{
    writeCodesInTwoLetterCases();
    auto s = service();
    s.buildPreSelection(defaults());
    s.calculate(defaults());
    QCOMPARE(needTexts(s.needs()), QStringList{codesInTwoLetterCasesNeed()});
    // The supplier-order detail lists both lines.
    QCOMPARE(workRows("LOGFRNENC").size(), 2);
}

void TestRequirements::recalculationRebuildsTheNeeds()
{
    writeWorks();
    auto s = service();
    s.buildPreSelection(defaults());
    untickEst400();
    s.calculate(defaults());
    const QStringList first = allWorkRows();
    // Calculated again without a new pre-selection: the earlier needs and supplier lines are
    // replaced. If they were added to, the rows would double and the comparison fail.
    s.calculate(defaults());
    QCOMPARE(allWorkRows(), first);

    // A quantity changed by the user between pre-selection and calculation is what gets exploded.
    data::execute(program(), "UPDATE LOGSELENC SET QUANTIDADE = 45 WHERE UTIL = :U AND ARTIGO = 'EST-100'",
                  {{"U", kUser}});
    s.calculate(defaults());
    QCOMPARE(
        data::scalar(program(), "SELECT QUANTIDADE FROM LOGARTIGOS WHERE UTIL = :U AND ARTIGO = 'TELA'", {{"U", kUser}})
            .toDouble(),
        67.5);
    // The calculation's customer limits leave out rows outside them.
    PlanLimits onlyCustomer2 = defaults();
    // What is left is EST-200 with 120, which needs 120 of FIO. No stock, 150 on supplier orders
    // and 50 on requisitions cover it, so 0 is to be requested.
    onlyCustomer2.customersFrom = 2;
    s.calculate(onlyCustomer2);
    QCOMPARE(needTexts(s.needs()), QStringList({needText("FIO", "MAQUINAS", 120, 0, 150, 50, 0)}));
}

// One case more than there are steps: the run asks before each step and once again after the last,
// when everything is written but can still be given up.
void TestRequirements::stoppedRunLeavesWorkTables_data()
{
    QTest::addColumn<int>("stopAt");
    for (int k = 1; k <= planning::kCalculationSteps + 1; ++k)
        QTest::addRow("stopped when asked for the %d. time", k) << k;
}

void TestRequirements::stoppedRunLeavesWorkTables()
{
    QFETCH(int, stopAt);
    writeWorks();
    auto s = service();
    // Work tables holding an earlier calculation, and a new pre-selection with a change.
    s.buildPreSelection(defaults());
    s.calculate(defaults());
    s.buildPreSelection(defaults());
    untickEst400();
    // Taken after the untick, so the comparison also proves that a stopped run keeps the user's
    // change to the pre-selection.
    const QStringList before = allWorkRows();

    StoppingObserver observer(stopAt);
    QCOMPARE(s.calculate(defaults(), &observer), planning::RunResult::Cancelled);
    QCOMPARE(allWorkRows(), before);
    const QList<PlanStep> &all = kCalculation;
    // Stopped at question k, k - 1 steps have started: none for 1, all three for 4.
    QCOMPARE(observer.steps, all.mid(0, stopAt - 1));

    // Not stopped, the same run changes them.
    StoppingObserver never(0);
    // The counter-check: without it the comparison above would also pass if the calculation
    // changed nothing at all.
    QCOMPARE(s.calculate(defaults(), &never), planning::RunResult::Completed);
    QCOMPARE(never.steps, all);
    QVERIFY(allWorkRows() != before);
}

// A failure differs from a stop in how it is reported: the exception reaches the caller, while a
// stop is returned as Cancelled. Both must leave the tables as they were.
void TestRequirements::failedRunLeavesWorkTables()
{
    writeWorks();
    auto s = service();
    s.buildPreSelection(defaults());
    s.calculate(defaults());
    s.buildPreSelection(defaults());
    const QStringList before = allWorkRows();
    // The supplier-order detail fails after the explosion has written.
    data::Query(m_inst->installer().commercial()).execDirect("DROP TABLE FRNENCMAS");
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, s.calculate(defaults()));
    QCOMPARE(allWorkRows(), before);
}

// The pre-selection is a step of its own here, so there are four steps and five questions.
void TestRequirements::selectAndCalculateIsOneRun_data()
{
    QTest::addColumn<int>("stopAt");
    for (int k = 1; k <= planning::kCalculationSteps + 2; ++k)
        QTest::addRow("stopped when asked for the %d. time", k) << k;
}

void TestRequirements::selectAndCalculateIsOneRun()
{
    QFETCH(int, stopAt);
    writeWorks();
    auto s = service();
    // Work tables of an earlier calculation of customer 2 only.
    PlanLimits customer2 = defaults();
    // Limits unlike those of the run under test, so the rows it would write differ from the
    // earlier ones and a partial write shows in the comparison.
    customer2.customersFrom = 2;
    s.buildPreSelection(customer2);
    s.calculate(customer2);
    const QStringList before = allWorkRows();

    // Stopped anywhere, also after the pre-selection, the earlier tables stay as they were.
    const QList<PlanStep> all = QList<PlanStep>{PlanStep::PreSelection} + kCalculation;
    StoppingObserver observer(stopAt, int(all.size()));
    QCOMPARE(s.selectAndCalculate(defaults(), &observer).result, planning::RunResult::Cancelled);
    QCOMPARE(allWorkRows(), before);
    QCOMPARE(observer.steps, all.mid(0, stopAt - 1));

    StoppingObserver never(0, int(all.size()));
    const planning::PlanOutcome outcome = s.selectAndCalculate(defaults(), &never);
    QCOMPARE(outcome.result, planning::RunResult::Completed);
    QCOMPARE(never.steps, all);
    // EST-300 (0, unticked) leaves the four rows pre-selected; EST-400 stays ticked and adds LINHA.
    QCOMPARE(outcome.selected, 4);
    // `selected` counts the rows as pre-selected, `preSelectionRows` those left after the
    // calculation removed the unticked row with quantity 0: 4 and 3.
    QCOMPARE(outcome.preSelectionRows, 3);
    QCOMPARE(needTexts(outcome.needs), needTexts(s.needs()));
    QVERIFY(needTexts(outcome.needs).contains(needText("LINHA", "MAQUINAS", 10, 0, 0, 0, 10)));
}

void TestRequirements::selectAndCalculateWithNothingWithinTheLimits()
{
    writeWorks();
    auto s = service();
    QCOMPARE(s.selectAndCalculate(defaults()).selected, 4);
    // Makes sure there is something to clear before the empty run.
    QVERIFY(!workRows("LOGFRNENC").isEmpty());
    PlanLimits none = defaults();
    none.ordersFrom = none.ordersTo = 9999;
    const planning::PlanOutcome outcome = s.selectAndCalculate(none);
    QCOMPARE(outcome.selected, 0);
    QVERIFY(outcome.needs.isEmpty());
    // A run that finds no orders still completes its work on the tables: the earlier
    // pre-selection, needs and supplier lines go, so no old needs stand beside the new limits.
    QCOMPARE(allWorkRows(), QStringList());
}

// `programParameters` is a statement run on the program database after the parameters are written;
// an empty text leaves them complete. `failure` is the expected message, empty when the check
// passes.
void TestRequirements::parameterChecks_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("programParameters");
    QTest::addColumn<QString>("failure");
    QTest::newRow("all there") << kYear << ""
                               << "";
    QTest::newRow("no commercial parameters for the year") << "2025"
                                                           << "" << planning::kNoCommercialParameters;
    QTest::newRow("no general parameters") << kYear << "DELETE FROM PARGER" << planning::kNoGeneralParameters;
    QTest::newRow("no purchasing department")
        << kYear << "UPDATE PARGER SET DEPARTAMENTO = NULL" << planning::kNoPurchasingDepartment;
    // Blanks count as no department, just as NULL does.
    QTest::newRow("blank purchasing department")
        << kYear << "UPDATE PARGER SET DEPARTAMENTO = '  '" << planning::kNoPurchasingDepartment;
}

void TestRequirements::parameterChecks()
{
    QFETCH(QString, year);
    QFETCH(QString, programParameters);
    QFETCH(QString, failure);
    Writer().parameters();
    if (!programParameters.isEmpty()) data::execute(program(), programParameters);
    // Built directly and not through service(), because the year has to vary while the user and
    // the working date stay the same.
    const planning::ParameterCheck check =
        RequirementsService({kUser, year, kWorkingDate}, commercial()).checkParameters();
    QCOMPARE(check.failure, failure);
    if (check.ok()) QCOMPARE(check.photoFolder, QString("F:\\FOTOS"));
}

void TestRequirements::otherUsersRowsAreUntouched()
{
    writeWorks();
    auto other = service("OUTRO");
    other.buildPreSelection(defaults());
    other.calculate(defaults());
    // Taken before the second user does anything, so it covers his pre-selection, calculation and
    // clearing alike.
    const QStringList others = allWorkRows("OUTRO");
    QVERIFY(!workRows("LOGFRNENC", "OUTRO").isEmpty());

    auto s = service();
    s.buildPreSelection(defaults());
    untickEst400();
    s.calculate(defaults());
    QCOMPARE(needTexts(s.needs()), expectedNeedTexts());
    // Clearing the pre-selection takes the needs and the supplier lines with it, for this user
    // alone.
    s.clearPreSelection();
    QVERIFY(workRows("LOGSELENC").isEmpty());
    QVERIFY(workRows("LOGARTIGOS").isEmpty());
    QVERIFY(workRows("LOGFRNENC").isEmpty());
    QCOMPARE(allWorkRows("OUTRO"), others);
}

QTEST_GUILESS_MAIN(TestRequirements)
#include "test_requirements.moc"
