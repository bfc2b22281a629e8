// The requirements calculation on SQLite: pre-selection within the limits, the explosion through
// the five sources, netting per material, the supplier-order detail, the parameter checks, and a
// run that is stopped or fails leaving the work tables as they were.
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

RequirementsService service(const QString &user = kUser)
{
    return RequirementsService(session(user), commercial());
}

PlanLimits defaults()
{
    return PlanLimits::defaults(kWorkingDate);
}

// Stops the run when asked for the `stopAt`-th time (1 = before the first step); records the steps.
class StoppingObserver : public planning::PlanObserver {
public:
    explicit StoppingObserver(int stopAt, int count = planning::kCalculationSteps) : m_stopAt(stopAt), m_count(count) {}
    void stepStarted(PlanStep step, int index, int count) override
    {
        steps << step;
        QCOMPARE(index, int(steps.size()));
        QCOMPARE(count, m_count);
    }
    bool cancelRequested() override { return ++m_asked == m_stopAt; }
    QList<PlanStep> steps;

private:
    int m_stopAt;
    int m_count;
    int m_asked = 0;
};

const QList<PlanStep> kCalculation = {PlanStep::RemoveUntickedRows, PlanStep::Explosion,
                                      PlanStep::SupplierOrders,     PlanStep::Requisitions,
                                      PlanStep::Normalisation,      PlanStep::SupplierOrderDetail};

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

void TestRequirements::init()
{
    m_inst = Installation::sqlite();
    m_inst->connectAll();
}

void TestRequirements::cleanup()
{
    m_inst.reset();
}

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
    l.deliveryFrom = l.deliveryTo = kWorkingDate.addDays(1);
    QTest::newRow("next day only: stock above the order") << l << QStringList{"1/EST-100=0/N"};
    l = defaults();
    l.ordersFrom = l.ordersTo = 1002;
    QTest::newRow("one order") << l << QStringList{"2/EST-200=120/S", "2/EST-300=0/N"};
    l = defaults();
    l.customersFrom = 2;
    QTest::newRow("customers from 2") << l << QStringList{"2/EST-200=120/S", "2/EST-300=0/N"};
    l = defaults();
    l.articlesFrom = "EST-200";
    l.articlesTo = "EST-300";
    QTest::newRow("article range") << l << QStringList{"2/EST-200=120/S", "2/EST-300=0/N"};
    l = defaults();
    l.customerName = "%beta%";
    QTest::newRow("customer name, any case") << l << QStringList{"2/EST-200=120/S", "2/EST-300=0/N"};
    l = defaults();
    l.articleName = "%FLORES";
    QTest::newRow("designation pattern") << l << QStringList{"1/EST-100=90/S"};
    l = defaults();
    l.articleName = "";
    QTest::newRow("empty pattern matches all") << l << all;
    l = defaults();
    l.customerName = "O'NEILL%";
    QTest::newRow("nothing within the limits") << l << QStringList{};
}

void TestRequirements::preSelectionWithinLimits()
{
    QFETCH(PlanLimits, limits);
    QFETCH(QStringList, rows);
    writeWorks();
    auto s = service();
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
    QCOMPARE(s.buildPreSelection(defaults()), 4);
    untickEst400();
    QCOMPARE(s.calculate(defaults()), planning::RunResult::Completed);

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
    untickEst400();
    s.calculate(defaults());
    // Open lines of the needed materials, one per line and need row of its material (LIGANTE has two).
    data::Query q(program(), "SELECT CODIGOMP, ENCNRO, ENCDETAIL, FRNNRO, FRNNOME, QTDENC, QTDCAR, NRDIAS, ENCCLINRO"
                             " FROM LOGFRNENC WHERE UTIL = :U ORDER BY CODIGOMP, ENCNRO, ENCDETAIL");
    q.bind("U", kUser).exec();
    QStringList rows;
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 9; ++i)
            f << q.value(i).toString();
        rows << f.join(u'|');
    }
    QCOMPARE(rows,
             QStringList({"FIO|502|1|31|FORNECEDOR DOIS|100|100|0|1001", "FIO|502|2|31|FORNECEDOR DOIS|50|50|0|1001",
                          "LIGANTE|501|2|30|FORNECEDOR UM|20|20|0|1001", "LIGANTE|501|2|30|FORNECEDOR UM|20|20|0|1001",
                          "LIGANTE|501|4|30|FORNECEDOR UM|10|0|0|1001", "LIGANTE|501|4|30|FORNECEDOR UM|10|0|0|1001",
                          "TELA|501|1|30|FORNECEDOR UM|40|30|0|1001"}));
    QCOMPARE(
        data::scalar(program(),
                     "SELECT COUNT(*) FROM LOGFRNENC WHERE UTIL = :U AND DATEMI IS NOT NULL AND DATAENTRG IS NOT NULL",
                     {{"U", kUser}})
            .toInt(),
        7);
}

void TestRequirements::supplyIsNettedOncePerMaterial_data()
{
    // One material MAT reached by a frame (10), a paste (20) and machine slots 1 (30) and 2 (40).
    QTest::addColumn<double>("stock");
    QTest::addColumn<QList<double>>("toRequest");
    QTest::newRow("no supply") << 0.0 << QList<double>{10, 20, 30, 40};
    QTest::newRow("supply within the first row") << 4.0 << QList<double>{6, 20, 30, 40};
    QTest::newRow("supply into the second row") << 25.0 << QList<double>{0, 5, 30, 40};
    QTest::newRow("supply up to the last row") << 60.0 << QList<double>{0, 0, 0, 40};
    QTest::newRow("supply equal to the total") << 100.0 << QList<double>{0, 0, 0, 0};
    QTest::newRow("supply above the total") << 150.0 << QList<double>{0, 0, 0, 0};
    QTest::newRow("negative stock") << -5.0 << QList<double>{15, 20, 30, 40};
}

void TestRequirements::supplyIsNettedOncePerMaterial()
{
    QFETCH(double, stock);
    QFETCH(QList<double>, toRequest);
    Writer w;
    w.parameters();
    w.customer(1, "CLIENTE", "CLI");
    w.article("SERV", "SERVICO", "3", "UN", 0);
    w.article("MAT", "MATERIAL", "9", "KG", stock);
    w.orderLine(1, 1, 1, "SERV", 2, 2, kWorkingDate);
    w.sheet(1, 1, "SERV", 1, 1);
    w.frameLine(1, "P", "MAT", 5);
    w.pasteLine(2, "P", "MAT", 100);
    w.colour(1, 1, 1, 1, 10, 2);
    w.machine(1, 1, 1, "MAT", 15, "MAT", 20);

    auto s = service();
    s.buildPreSelection(defaults());
    s.calculate(defaults());
    const QList<planning::NeedRow> rows = s.needs();
    QStringList levels;
    QList<double> got;
    double total = 0;
    for (const auto &r : rows) {
        levels << r.level;
        got << r.toRequest;
        total += r.toRequest;
    }
    QCOMPARE(levels, QStringList({"QUADROS", "PASTAS", "MAQUINAS", "MAQUINAS"}));
    QCOMPARE(got, toRequest);
    QVERIFY(near(total, std::max(0.0, 100.0 - stock)));
}

void TestRequirements::negativeSupplyIsRequestedOnce_data()
{
    // One material MAT, reached from one ordered unit of SERV through the sources given (frame
    // line quantities, a null one left empty; a paste line's quantity; machine slots), against its
    // stock and open supplier orders. A supply below zero is requested once, on the material's
    // first consuming row, or its first row when none consumes.
    QTest::addColumn<QVariantList>("frame");
    QTest::addColumn<QList<double>>("paste");
    QTest::addColumn<QList<double>>("machine");
    QTest::addColumn<double>("stock");
    QTest::addColumn<double>("supplierOrders");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<QList<double>>("toRequest");
    const QList<double> none;
    const QStringList frameOnly{"QUADROS"};
    QTest::newRow("zero frame line") << QVariantList{0.0} << none << none << -5.0 << 0.0 << frameOnly
                                     << QList<double>{5};
    QTest::newRow("empty frame line") << QVariantList{QVariant()} << none << none << -5.0 << 0.0 << frameOnly
                                      << QList<double>{5};
    QTest::newRow("supplier orders above the deficit")
        << QVariantList{0.0} << none << none << -5.0 << 8.0 << frameOnly << QList<double>{0};
    QTest::newRow("supplier orders below the deficit")
        << QVariantList{0.0} << none << none << -5.0 << 2.0 << frameOnly << QList<double>{3};
    QTest::newRow("zero frame line, positive stock")
        << QVariantList{0.0} << none << none << 3.0 << 0.0 << frameOnly << QList<double>{0};
    QTest::newRow("zero frame line before a consuming paste")
        << QVariantList{0.0} << QList<double>{10} << none << -5.0 << 0.0 << QStringList{"QUADROS", "PASTAS"}
        << QList<double>{0, 15};
    QTest::newRow("positive stock: the paste's need less the stock")
        << QVariantList{0.0} << QList<double>{10} << none << 3.0 << 0.0 << QStringList{"QUADROS", "PASTAS"}
        << QList<double>{0, 7};
    QTest::newRow("nothing consumed through two sources")
        << QVariantList{0.0} << QList<double>{0} << none << -5.0 << 0.0 << QStringList{"QUADROS", "PASTAS"}
        << QList<double>{5, 0};
    QTest::newRow("zero machine slot before a consuming one")
        << QVariantList{} << none << QList<double>{0, 7} << -5.0 << 0.0 << QStringList{"MAQUINAS", "MAQUINAS"}
        << QList<double>{0, 12};
    // The two rows cannot be told apart: they share it.
    QTest::newRow("two zero machine slots") << QVariantList{} << none << QList<double>{0, 0} << -5.0 << 0.0
                                            << QStringList{"MAQUINAS", "MAQUINAS"} << QList<double>{2.5, 2.5};
}

void TestRequirements::negativeSupplyIsRequestedOnce()
{
    QFETCH(QVariantList, frame);
    QFETCH(QList<double>, paste);
    QFETCH(QList<double>, machine);
    QFETCH(double, stock);
    QFETCH(double, supplierOrders);
    QFETCH(QStringList, levels);
    QFETCH(QList<double>, toRequest);
    Writer w;
    w.parameters();
    w.customer(1, "CLIENTE", "CLI");
    w.article("SERV", "SERVICO", "3", "UN", 0);
    w.article("MAT", "MATERIAL", "9", "KG", stock);
    w.orderLine(1, 1, 1, "SERV", 1, 1, kWorkingDate);
    w.sheet(1, 1, "SERV", 1, 1);
    for (const QVariant &qtd : frame)
        w.frameLine(1, "P", "MAT", qtd);
    if (!paste.isEmpty()) {
        w.pasteLine(2, "P", "MAT", paste[0]);
        w.colour(1, 1, 1, 1, 100, 2);
    }
    if (!machine.isEmpty()) w.machine(1, 1, 1, "MAT", machine[0], machine.size() > 1 ? "MAT" : "", machine.value(1));
    if (supplierOrders != 0) {
        w.supplierOrder(1, 30, "FORNECEDOR");
        w.supplierLine(1, 1, "MAT", supplierOrders, supplierOrders);
    }

    auto s = service();
    s.buildPreSelection(defaults());
    s.calculate(defaults());
    QStringList gotLevels;
    QList<double> got;
    for (const auto &r : s.needs()) {
        gotLevels << r.level;
        got << r.toRequest;
    }
    QCOMPARE(gotLevels, levels);
    QCOMPARE(got, toRequest);
}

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
    onlyCustomer2.customersFrom = 2;
    s.calculate(onlyCustomer2);
    QCOMPARE(needTexts(s.needs()), QStringList({needText("FIO", "MAQUINAS", 120, 0, 150, 50, 0)}));
}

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
    const QStringList before = allWorkRows();

    StoppingObserver observer(stopAt);
    QCOMPARE(s.calculate(defaults(), &observer), planning::RunResult::Cancelled);
    QCOMPARE(allWorkRows(), before);
    const QList<PlanStep> &all = kCalculation;
    QCOMPARE(observer.steps, all.mid(0, stopAt - 1));

    // Not stopped, the same run changes them.
    StoppingObserver never(0);
    QCOMPARE(s.calculate(defaults(), &never), planning::RunResult::Completed);
    QCOMPARE(never.steps, all);
    QVERIFY(allWorkRows() != before);
}

void TestRequirements::failedRunLeavesWorkTables()
{
    writeWorks();
    auto s = service();
    s.buildPreSelection(defaults());
    s.calculate(defaults());
    s.buildPreSelection(defaults());
    const QStringList before = allWorkRows();
    // The requisitions step fails after the explosion has written.
    data::Query(m_inst->installer().commercial()).execDirect("DROP TABLE FRNREQDET");
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, s.calculate(defaults()));
    QCOMPARE(allWorkRows(), before);
}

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
    QCOMPARE(outcome.preSelectionRows, 3);
    QCOMPARE(needTexts(outcome.needs), needTexts(s.needs()));
    QVERIFY(needTexts(outcome.needs).contains(needText("LINHA", "MAQUINAS", 10, 0, 0, 0, 10)));
}

void TestRequirements::selectAndCalculateWithNothingWithinTheLimits()
{
    writeWorks();
    auto s = service();
    QCOMPARE(s.selectAndCalculate(defaults()).selected, 4);
    QVERIFY(!workRows("LOGFRNENC").isEmpty());
    PlanLimits none = defaults();
    none.ordersFrom = none.ordersTo = 9999;
    const planning::PlanOutcome outcome = s.selectAndCalculate(none);
    QCOMPARE(outcome.selected, 0);
    QVERIFY(outcome.needs.isEmpty());
    QCOMPARE(allWorkRows(), QStringList());
}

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
    const QStringList others = allWorkRows("OUTRO");
    QVERIFY(!workRows("LOGFRNENC", "OUTRO").isEmpty());

    auto s = service();
    s.buildPreSelection(defaults());
    untickEst400();
    s.calculate(defaults());
    QCOMPARE(needTexts(s.needs()), expectedNeedTexts());
    s.clearPreSelection();
    QVERIFY(workRows("LOGSELENC").isEmpty());
    QVERIFY(workRows("LOGARTIGOS").isEmpty());
    QVERIFY(workRows("LOGFRNENC").isEmpty());
    QCOMPARE(allWorkRows("OUTRO"), others);
}

QTEST_GUILESS_MAIN(TestRequirements)
#include "test_requirements.moc"
