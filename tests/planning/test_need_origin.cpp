// The origin of the needs on SQLite: each material's contributions add up to its consumption, the
// paths of a material through frames, pastes and machine slots, the user's edits between the
// pre-selection and the calculation, a stopped or failed run leaving the origin as it was, and the
// origin printed by tessaril-plan.
#include "need_origin_cases.h"
#include "planning/engine/plan_command.h"
#include "support/installation.h"

#include <QtTest>

using namespace planfixture;
using planning::PlanLimits;
using planning::RequirementsService;
using testsupport::Installation;

namespace {

// Anchored to the works' day instead of today, so the expected needs don't shift with the date of
// the test run. The pre-selection and the calculation are both given these limits.
PlanLimits defaults()
{
    return PlanLimits::defaults(kWorkingDate);
}

// Joins the rows of both origin tables into one list, so a single comparison notices a change in
// either.
QStringList originRows()
{
    return workRows("LOGORIGEM") + workRows("LOGORIGEMENC");
}

// Stops the run when asked for the `stopAt`-th time.
class Stopper : public planning::PlanObserver {
public:
    explicit Stopper(int stopAt) : m_stopAt(stopAt) {}
    // True for one call only, the one numbered `stopAt` counting from 1; later calls would answer
    // false again. If the run asks fewer times than that, it is never stopped and the caller's
    // check for Cancelled fails.
    bool cancelRequested() override { return ++m_asked == m_stopAt; }

private:
    int m_stopAt;
    int m_asked = 0;
};

// Shared by the user, the hand-off and the environment variable in planCommandPrintsTheOrigin(),
// which have to agree for the command to sign in.
const QString kPassword = QStringLiteral("SEGREDO");

} // namespace

// The first two tests take their rows and checks from need_origin_cases.h; the others are written
// out below.
class TestNeedOrigin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void contributionsAddUpToConsumption_data() { contributionCases(); }
    void contributionsAddUpToConsumption() { checkContributionsAddUp(); }
    void pathsOfOneMaterial_data() { materialCases(); }
    void pathsOfOneMaterial() { checkMaterial(); }
    void editsBeforeTheCalculation_data();
    void editsBeforeTheCalculation();
    void interruptedRunLeavesTheOrigin_data();
    void interruptedRunLeavesTheOrigin();
    void planCommandPrintsTheOrigin_data();
    void planCommandPrintsTheOrigin();

private:
    std::unique_ptr<Installation> m_inst;
};

void TestNeedOrigin::init()
{
    // Qt Test runs init() before each data row too, so a row may delete order lines or drop a
    // table without disturbing the next one.
    m_inst = Installation::sqlite();
    m_inst->connectAll();
}

void TestNeedOrigin::cleanup()
{
    // cleanup() also runs after a failed check, so the variables set for the plan command don't
    // reach later tests.
    qunsetenv("TESSARIL_CONFIG");
    qunsetenv(planning::kPasswordVariable);
    m_inst.reset();
}

void TestNeedOrigin::editsBeforeTheCalculation_data()
{
    // `program` and `commercial` each hold a statement for that database, run between the
    // pre-selection and the calculation; an empty one is skipped.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("commercial");
    QTest::addColumn<double>("consumption");
    QTest::addColumn<QStringList>("contributions");
    // The order's own quantity is still printed as 120, while the contribution follows the edited
    // row: 1 x 60 = 60.
    QTest::newRow("the pre-selection's quantity edited")
        << "UPDATE LOGSELENC SET QUANTIDADE = 60 WHERE ARTIGO = 'EST-200'" << QString() << 60.0
        << QStringList{"MAQUINAS 1002/1 cli 2 2026-03-16 120.000000 > EST-200 200/1 maquina M1/1/1: 1.000000 x "
                       "60.000000 = 60.000000"};
    // The row still counts: its whole quantity on a row without an order line.
    QTest::newRow("its order line gone meanwhile")
        << QString() << "DELETE FROM ENCCLIDET WHERE ENCNRO = 1002" << 120.0
        << QStringList{"MAQUINAS 0/0 cli 2  0.000000 > EST-200 200/1 maquina M1/1/1: 1.000000 x 120.000000 = "
                       "120.000000"};
}

void TestNeedOrigin::editsBeforeTheCalculation()
{
    QFETCH(QString, program);
    QFETCH(QString, commercial);
    QFETCH(double, consumption);
    QFETCH(QStringList, contributions);
    writeWorks();
    RequirementsService s(session(), planfixture::commercial());
    // The edits have to come after this call and before calculate(), which works from the stored
    // pre-selection. Building it again afterwards would defeat the test.
    s.buildPreSelection(defaults());
    if (!program.isEmpty()) data::execute(planfixture::program(), program);
    if (!commercial.isEmpty()) data::execute(planfixture::commercial(), commercial);
    s.calculate(defaults());
    // FIO may appear in more than one need row, so its consumption is summed before it is
    // compared.
    double fio = 0;
    for (const planning::NeedRow &r : s.needs())
        if (r.article == u"FIO") fio += r.consumption;
    QCOMPARE(fio, consumption);
    QCOMPARE(contributionTexts(planning::needOrigin(planfixture::commercial(), kUser, "FIO")), contributions);
}

void TestNeedOrigin::interruptedRunLeavesTheOrigin_data()
{
    QTest::addColumn<int>("stopAt"); // 0: the run fails after the explosion
    // Every row expects a cancelled run, so the calculation must ask at least kCalculationSteps +
    // 1 times, once more than it has steps.
    for (int k = 1; k <= planning::kCalculationSteps + 1; ++k)
        QTest::addRow("stopped when asked for the %d. time", k) << k;
    QTest::newRow("failed") << 0;
}

void TestNeedOrigin::interruptedRunLeavesTheOrigin()
{
    QFETCH(int, stopAt);
    writeWorks();
    RequirementsService s(session(), commercial());
    s.buildPreSelection(defaults());
    s.calculate(defaults());
    const QStringList before = originRows();
    // With no rows to begin with, the comparison after the interrupted run would pass without
    // proving anything.
    QVERIFY(!before.isEmpty());
    // Makes the next run's result differ from the stored one. Without this change, a run that had
    // wrongly replaced the origin would write the same rows and go unnoticed.
    untickEst400(); // the next run leaves LINHA out

    if (stopAt == 0) {
        // Dropped through the installer's own connection. The table is not restored, which is why
        // this case returns before the final calculation.
        data::Query(m_inst->installer().commercial()).execDirect("DROP TABLE FRNENCMAS");
        QVERIFY_THROWS_EXCEPTION(data::DatabaseError, s.calculate(defaults()));
    } else {
        Stopper stopper(stopAt);
        QCOMPARE(s.calculate(defaults(), &stopper), planning::RunResult::Cancelled);
    }
    QCOMPARE(originRows(), before);
    if (stopAt == 0) return;
    // The same service calculates again after being cancelled, now without an observer. The origin
    // must change this time and LINHA must be gone from it, which shows that the earlier equality
    // came from the interruption.
    s.calculate(defaults());
    QVERIFY(originRows() != before);
    QVERIFY(planning::needOrigin(commercial(), kUser, "LINHA").isEmpty());
}

void TestNeedOrigin::planCommandPrintsTheOrigin_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("out"); // lines the output holds
    // Compared with the whole error output when the status is 0, but only with its beginning when
    // the status is 2.
    QTest::addColumn<QString>("err");
    const QString user = kUser;
    QTest::newRow("text") << QStringList{"--user", user, "--origin"} << 0
                          << QStringList{"FIO FIO POLIESTER (KG): consumo 120,000",
                                         "  MAQUINAS: encomenda 1002/1 cliente 2 entrega 16/03/2026 qtd 120,000 > "
                                         "EST-200 ficha 200/1 máquina M1 linha 1 posição 1: 1,000 x 120,000 = 120,000",
                                         "LINHA LINHA ALGODAO (KG): consumo 10,000", "Linhas de origem: 28"}
                          << QString();
    // The expected lines end in \r because the CSV rows end in CRLF and the test splits at \n. The
    // row count goes to the error output here, not among the CSV rows as it does for text. LIGANTE
    // shows a part smaller than the order: of 40 ordered, 36 count, and 0.040 x 36 = 1.440.
    QTest::newRow("csv") << QStringList{"--user", user, "--origin", "--csv"} << 0
                         << QStringList{"Artigo;Nível;Encomenda;Linha;Cliente;Entrega;Qtd.Enc.;Artigo Serv.;Ficha;"
                                        "Componente;Quadro;Cor;Pasta;Máquina;Linha Máq.;Posição;Qtd./Unid.;Parte;"
                                        "Contribuição\r",
                                        "FIO;MAQUINAS;1002;1;2;16/03/2026;120,000;EST-200;200;1;;;;M1;1;1;1,000;120,"
                                        "000;120,000\r",
                                        "LIGANTE;PASTAS;1001;2;1;16/03/2026;40,000;EST-100;100;2;;5;10;;;;0,040;36,"
                                        "000;1,440\r"}
                         << "Linhas de origem: 28\n";
    // The empty list means that nothing is checked in the standard output; the status and the
    // message carry the case.
    QTest::newRow("with limits") << QStringList{"--user", user, "--origin", "--orders", "1", "2"} << 2
                                 << QStringList{}
                                 << "--origin mostra o último cálculo e não aceita limites\n";
}

void TestNeedOrigin::planCommandPrintsTheOrigin()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QStringList, out);
    QFETCH(QString, err);
    setup::Installer &installer = m_inst->installer();
    installer.ensureUser(m_inst->company(), {kUser, kPassword, "PLANEADOR DE TESTE", false, "tessaril", ""});
    installer.ensureHandOff({"PC-PLANO", kUser, 1, kYear, at(kWorkingDate), kPassword});
    writeWorks();
    // The works are written through the test's connections, so these close only afterwards. The
    // command then finds the installation by itself, from the configuration path and password in
    // the environment.
    m_inst->disconnectAll();
    qputenv("TESSARIL_CONFIG", m_inst->configPath().toLocal8Bit());
    qputenv(planning::kPasswordVariable, kPassword.toUtf8());
    auto run = [](const QStringList &arguments, QString &o, QString &e) {
        QTextStream os(&o), es(&e);
        return planning::runPlanCommand(arguments, nullptr, os, es);
    };
    QString calcOut, calcErr;
    // A run without --origin calculates and stores the needs. It has to come first, since --origin
    // prints the last calculation and does not make one.
    QCOMPARE(run({"--user", kUser}, calcOut, calcErr), 0);

    QString o, e;
    QCOMPARE(run(args, o, e), status);
    const QStringList lines = o.split(u'\n');
    // Looks for whole lines wherever they stand, so neither their order nor additional lines
    // matter. On failure the message carries the full output.
    for (const QString &line : out)
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral("\n--- in ---\n") + o));
    if (status == 2)
        QVERIFY(e.startsWith(err));
    else
        QCOMPARE(e, err);
}

// Q_OBJECT is used in a .cpp file, so the moc output has to be included here, after the class it
// describes.
QTEST_MAIN(TestNeedOrigin)
#include "test_need_origin.moc"
