// tessaril-plan on a test installation: sign-in of the named user with the password the person
// gives and the requirements window's rights, the working values of the user's hand-off row, the
// limits of the command line, the totals and the CSV rows, the checks that stop it with a message,
// and runs that leave the work tables whole.
#include "plan_fixture.h"
#include "planning/engine/plan_command.h"
#include "support/installation.h"

#include <QtTest>

using namespace planfixture;
using testsupport::Installation;

namespace {

// Signs in both the user that init() creates and the hand-off row, and is what plan() types unless
// a test says otherwise. The check is exact in letter case, as passwordSources() shows.
const QString kPassword = QStringLiteral("SEGREDO");

// What one run leaves behind. The two texts stay apart because the totals go to `out` in a plain
// run but to `err` with --csv, where `out` holds the rows.
struct Outcome {
    int status;
    QString out;
    QString err;
};

// Runs the command with `typed` as what the person types when asked for the password.
Outcome plan(const QStringList &args, const QString &typed = kPassword)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    // The password goes in as a callback, not as a value, so the command decides whether and when
    // to ask for it.
    const int status = planning::runPlanCommand(
        args, [&] { return typed; }, o, e);
    // A QTextStream on a QString appends to it directly, so both texts are complete here without a
    // flush.
    return {status, out, err};
}

// The totals to request, one per purchase unit ("34,500 KG").
QString summary(int preSelection, int needs, const QStringList &totals)
{
    // Two count lines always come first. An empty `totals` adds nothing after them, so summary(0,
    // 0, {}) is exactly two lines.
    QString text =
        QStringLiteral("Linhas da pré-selecção: %1\nLinhas de necessidades: %2\n").arg(preSelection).arg(needs);
    for (const QString &t : totals)
        text += QStringLiteral("Total a requisitar: %1\n").arg(t);
    return text;
}

// The works of the working date: LIGANTE 8.3 + LINHA 10 + TINTA-AZ 16.2 kg, COLA 3.7 l, FILME
// 1.6 + 1.8 and PAPEL 35.9 m, TELA 50 m2.
const QStringList kWorksTotals{"34,500 KG", "3,700 L", "39,300 M", "50,000 M2"};

} // namespace

// Qt Test calls init() and cleanup() around each data row, not just around each test function, so
// a row may spoil its installation without touching the next one.
class TestPlanCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // Qt Test pairs a slot with the `_data` slot of the same name, so renaming one without the
    // other leaves the test without its rows.
    void runs_data();
    void runs();
    void refusals_data();
    void refusals();
    void csvRows();
    void help_data();
    void help();
    void nothingWithinTheLimitsClearsEarlierResults();
    void failedRunLeavesTheWorkTables();
    void handOffOfThisComputer();
    void passwordSources_data();
    void passwordSources();
    void passwordAskedOnceTheUserIsFound();

private:
    void prepare(const QString &change);
    // Made by init() and dropped by cleanup(). Every test reaches the databases and the
    // configuration through it.
    std::unique_ptr<Installation> m_inst;
};

// Builds an SQLite installation with one user, one hand-off row for PC-PLANO and the works of the
// fixture. The connections are open just while writeWorks() fills the tables and are closed before
// a test runs the command in this same process.
void TestPlanCommand::init()
{
    m_inst = Installation::sqlite();
    setup::Installer &installer = m_inst->installer();
    installer.ensureUser(m_inst->company(), {kUser, kPassword, "PLANEADOR DE TESTE", false, "tessaril", ""});
    installer.ensureHandOff({"PC-PLANO", kUser, 1, kYear, at(kWorkingDate), kPassword});
    m_inst->connectAll();
    writeWorks();
    m_inst->disconnectAll();
    // The command is given no path on its command line; this variable leads it to the test
    // installation.
    qputenv("TESSARIL_CONFIG", m_inst->configPath().toLocal8Bit());
}

// Both variables belong to the whole process. A password left set by one row of passwordSources()
// would win over the typed one in the rows that follow.
void TestPlanCommand::cleanup()
{
    qunsetenv("TESSARIL_CONFIG");
    qunsetenv(planning::kPasswordVariable);
    m_inst.reset();
}

// "general:", "program:" or "commercial:" followed by statements separated by ";";
// "credentials:shared" opens the credential file to other users.
void TestPlanCommand::prepare(const QString &change)
{
    if (change.isEmpty()) return;
    const QString where = change.section(u':', 0, 0);
    // Takes everything after the first colon, so the statements may contain colons themselves.
    const QString what = change.section(u':', 1);
    setup::Installer &i = m_inst->installer();
    if (where == u"credentials") {
        // Keeps the owner's read and write and adds read for the group and for others, which the
        // command must refuse.
        QFile::setPermissions(m_inst->config().credentialFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                     QFileDevice::ReadGroup | QFileDevice::ReadOther);
        return;
    }
    // Any prefix other than "general" and "program" ends up on the commercial database, a misspelt
    // one included.
    const QSqlDatabase db = where == u"general" ? i.general() : where == u"program" ? i.program() : i.commercial();
    // The split knows nothing of SQL quoting, so a statement must not hold a semicolon inside a
    // literal.
    for (const QString &statement : what.split(u';'))
        data::execute(db, statement);
}

void TestPlanCommand::runs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    // EST-300 (stock above the order) leaves the pre-selection; EST-400 adds LINHA 10.
    QTest::newRow("defaults: the working date") << QStringList{"--user", "planeador"} << summary(3, 10, kWorksTotals);
    // Equal limits select that one value, so both ends are inclusive. FIO needs 120, and the 150
    // on order and 50 requisitioned cover it; its unit still gets a total line, of 0,000.
    QTest::newRow("customer and designation")
        << QStringList{"--user", kUser, "--customers", "2", "2", "--article-name", "%RISCAS%"}
        << summary(1, 1, {"0,000 KG"});
    // Order 1003 and article EST-400 together leave one line, whose only need is LINHA 10.
    QTest::newRow("orders and articles") << QStringList{"--user", kUser,        "--orders", "1003",
                                                        "1003",   "--articles", "EST-400",  "EST-400"}
                                         << summary(1, 1, {"10,000 KG"});
    // Against the defaults this loses one pre-selected line and one need, the FIO of customer 2.
    // FIO had nothing left to request, so the totals stay the same.
    QTest::newRow("customer name") << QStringList{"--user", kUser, "--customer-name", "%alfa%"}
                                   << summary(2, 9, kWorksTotals);
    // Only order 1004 (5 against a stock of 10): pre-selected at 0, removed by the calculation.
    QTest::newRow("delivery dates in both forms")
        << QStringList{"--user", kUser, "--delivery", "17/03/2026", "2026-03-17"} << summary(0, 0, {});
}

void TestPlanCommand::runs()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    const Outcome r = plan(args);
    // Compared before the output, so that when a run is refused the test report shows the
    // command's own message.
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, out);
    QCOMPARE(r.status, 0);
}

void TestPlanCommand::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    // In the form prepare() takes; empty leaves the installation as init() made it.
    QTest::addColumn<QString>("change");
    // 1 when the command line is well formed but the run is refused, 2 when the command line
    // itself cannot be used.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QStringList user{"--user", kUser};
    QTest::newRow("nothing within the limits")
        << user + QStringList{"--orders", "9000", "9999"} << "" << 1 << planning::kNoOrdersWithinLimits;
    // Both values can be read, so this is a refusal with status 1 and not a bad argument with
    // status 2.
    QTest::newRow("inverted orders") << user + QStringList{"--orders", "5", "1"} << "" << 1
                                     << planning::kInvalidOrderLimits;
    QTest::newRow("inverted dates") << user + QStringList{"--delivery", "2026-03-17", "2026-03-16"} << "" << 1
                                    << planning::kInvalidDateLimits;
    QTest::newRow("inverted customers") << user + QStringList{"--customers", "9", "2"} << "" << 1
                                        << planning::kInvalidCustomerLimits;
    QTest::newRow("inverted articles") << user + QStringList{"--articles", "EST-300", "EST-100"} << "" << 1
                                       << planning::kInvalidArticleLimits;
    QTest::newRow("no commercial parameters")
        << user << "commercial:DELETE FROM PARGER" << 1 << planning::kNoCommercialParameters;
    QTest::newRow("no general parameters")
        << user << "program:DELETE FROM PARGER" << 1 << planning::kNoGeneralParameters;
    QTest::newRow("no purchasing department")
        << user << "program:UPDATE PARGER SET DEPARTAMENTO = ''" << 1 << planning::kNoPurchasingDepartment;
    QTest::newRow("no hand-off row") << QStringList{"--user", "NINGUEM"} << "" << 1
                                     << "Não existe passagem de parâmetros para o utilizador NINGUEM";
    // The code echoed is cut to the width of a user code.
    QTest::newRow("no hand-off row, code too long")
        << QStringList{"--user", "UTILIZADOR_COM_NOME_LONGO"} << "" << 1
        << "Não existe passagem de parâmetros para o utilizador UTILIZADOR_COM_";
    // A hand-off and a database login, but no such user in the company's program database.
    QTest::newRow("unknown user")
        << QStringList{"--user", "NINGUEM"}
        << "general:INSERT INTO PARAMUTIL (COMP_NAME, UTIL, EMPNRO, APLICACAO, ANO, PASSWOR) VALUES ('PC-X', "
           "'NINGUEM', 1, 'GESTAO DE TESSARIL', '2026', 'SEGREDO');"
           "INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME) VALUES ('NINGUEM', 1, 'tessaril')"
        << 1 << "Utilizador Inexistente : NINGUEM";
    const QString noRights = QStringLiteral("O utilizador PLANEADOR não tem acesso ao Cálculo de Necessidades");
    // Narrows a statement to the planning window's rights row, so the other rows keep their flags
    // and the refusal can come from this row alone.
    const QString planningRow =
        QStringLiteral(" WHERE CAPITULO = 'Planeamento' AND PROGRAMA = 'Calculo de Necessidades'");
    QTest::newRow("no rights row for the planning window")
        << user << "program:DELETE FROM APLICACAODET" + planningRow << 1 << noRights;
    QTest::newRow("planning window not to be opened")
        << user << "program:UPDATE APLICACAODET SET ACEDER = 'N'" + planningRow << 1 << noRights;
    // The flag is compared exactly: a small "s" gives no access, although the user code itself may
    // be typed in small letters.
    QTest::newRow("planning flag not exactly S")
        << user << "program:UPDATE APLICACAODET SET ACEDER = 's'" + planningRow << 1 << noRights;
    QTest::newRow("every flag N") << user << "program:UPDATE APLICACAODET SET ACEDER = 'N', INSERIR = 'N'" << 1
                                  << noRights;
    QTest::newRow("no database login") << user << "general:DELETE FROM UTILPASSWORD" << 1
                                       << "Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema";
    // The number in the message is the one read from the changed hand-off row.
    QTest::newRow("unknown company") << user << "general:UPDATE PARAMUTIL SET EMPNRO = 7" << 1
                                     << "Empresa Inexistente : 7";
    QTest::newRow("credential file open to others")
        << user << "credentials:shared" << 1
        << "O ficheiro de credenciais %1 não pode ser acessível a outros utilizadores";
    QTest::newRow("no user") << QStringList{"--csv"} << "" << 2 << "Falta --user";
    // There is no month 13, so the date fails while the arguments are read, before the order of
    // the two limits matters.
    QTest::newRow("bad date") << user + QStringList{"--delivery", "2026-13-01", "2026-03-16"} << "" << 2
                              << "Argumento inválido: --delivery";
    // A pair of limits needs both its values.
    QTest::newRow("missing value") << user + QStringList{"--orders", "1"} << "" << 2 << "Argumento inválido: --orders";
}

void TestPlanCommand::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, change);
    QFETCH(int, status);
    QFETCH(QString, message);
    prepare(change);
    const Outcome r = plan(args);
    QCOMPARE(r.status, status);
    // Just the first line of the error text is compared. The credential file's path differs with
    // each installation, so that row carries %1 and the path is filled in here.
    QCOMPARE(r.err.section(u'\n', 0, 0),
             message.contains("%1") ? message.arg(m_inst->config().credentialFile()) : message);
    QCOMPARE(r.out, QString());
}

// With --csv the summary moves to the error stream, so the output can be saved as a file holding
// nothing but rows.
void TestPlanCommand::csvRows()
{
    const Outcome r = plan({"--user", kUser, "--csv"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, summary(3, 10, kWorksTotals));
    // The columns of the window's grid, with the separator and decimal form of the spreadsheet export.
    QCOMPARE(r.out.split(QStringLiteral("\r\n")),
             QStringList({"Artigo;Designação;Und;Consumo;Existência;Encom.Forn.;Requisitado;A Processar;Nível",
                          "COLA;COLA SPRAY;L;2,700;-1,000;0,000;0,000;3,700;MAQUINAS",
                          "FILME;FILME PROTECTOR;M;3,600;0,000;0,000;2,000;1,600;MAQUINAS",
                          "FILME;FILME PROTECTOR;M;1,800;0,000;0,000;2,000;1,800;MAQUINAS",
                          "FIO;FIO POLIESTER;KG;120,000;0,000;150,000;50,000;0,000;MAQUINAS",
                          "LIGANTE;LIGANTE ACRILICO;KG;67,500;50,000;20,000;0,000;0,000;QUADROS",
                          "LIGANTE;LIGANTE ACRILICO;KG;10,800;50,000;20,000;0,000;8,300;PASTAS",
                          "LINHA;LINHA ALGODAO;KG;10,000;0,000;0,000;0,000;10,000;MAQUINAS",
                          "PAPEL;PAPEL SILICONADO;M;45,900;10,000;0,000;0,000;35,900;MAQUINAS",
                          "TELA;TELA POLIESTER;M2;135,000;50,000;30,000;5,000;50,000;QUADROS",
                          "TINTA-AZ;PIGMENTO AZUL;KG;16,200;0,000;0,000;0,000;16,200;PASTAS", ""}));
}

void TestPlanCommand::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("--help") << QStringList{"--help"};
    QTest::newRow("-h") << QStringList{"-h"};
    // Help wins over a request that would otherwise run and print rows.
    QTest::newRow("with other arguments") << QStringList{"--user", kUser, "--csv", "--help"};
}

void TestPlanCommand::help()
{
    QFETCH(QStringList, args);
    const Outcome r = plan(args);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    // No calculation ran. With --csv its summary would be in `err`, which the check above requires
    // to be empty.
    QVERIFY(!r.out.contains("Linhas da pré-selecção"));
    // A line for each option.
    const QStringList lines = r.out.split(u'\n');
    // The space after a name stops it from matching a longer option; --help goes without, so its
    // line may end there.
    for (const char *option : {"--user ", "--orders ", "--delivery ", "--customers ", "--articles ", "--customer-name ",
                               "--article-name ", "--csv ", "--help"}) {
        const QString o = QLatin1String(option);
        // The pattern wants the option at the start of an indented line, so a mention elsewhere
        // does not count. Exactly one match also catches an option listed twice.
        QVERIFY2(lines.filter(QRegularExpression("^ +" + QRegularExpression::escape(o))).size() == 1, option);
    }
}

void TestPlanCommand::nothingWithinTheLimitsClearsEarlierResults()
{
    auto rowsOf = [&](const char *table) {
        // A table name cannot be a bound value, so it is put into the text; the user is bound.
        return data::scalar(m_inst->installer().program(),
                            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UTIL = :U").arg(QLatin1String(table)),
                            {{"U", kUser}})
            .toInt();
    };
    QCOMPARE(plan({"--user", kUser}).status, 0);
    // Without rows from a first run, the zero counts at the end would prove nothing.
    QVERIFY(rowsOf("LOGARTIGOS") > 0);
    QVERIFY(rowsOf("LOGFRNENC") > 0);
    const Outcome r = plan({"--user", kUser, "--orders", "9000", "9999"});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.err, planning::kNoOrdersWithinLimits + u'\n');
    // The refused run still empties the user's tables, the earlier needs and supplier lines as
    // well as the pre-selection, so old results cannot pass for an answer to the new limits.
    for (const char *table : {"LOGSELENC", "LOGARTIGOS", "LOGFRNENC"})
        QVERIFY2(rowsOf(table) == 0, table);
}

void TestPlanCommand::failedRunLeavesTheWorkTables()
{
    // Customer 2 alone gives other rows than the full run below, so anything the failed run left
    // behind would show in the comparison.
    QCOMPARE(plan({"--user", kUser, "--customers", "2", "2"}).status, 0);
    const QSqlDatabase program = m_inst->installer().program();
    const QStringList before = allWorkRows(kUser, program);
    QVERIFY(!before.isEmpty());
    // Another pre-selection, whose calculation fails at the supplier-order detail, after the
    // explosion.
    data::execute(m_inst->installer().commercial(), "DROP TABLE FRNENCMAS");
    const Outcome r = plan({"--user", kUser});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QString());
    QVERIFY(!r.err.isEmpty());
    // The failed run had already built its own pre-selection, so equality here means that step was
    // undone too, not just the calculation.
    QCOMPARE(allWorkRows(kUser, program), before);
}

void TestPlanCommand::handOffOfThisComputer()
{
    // Another computer's hand-off of the same user, a day later, sorts first; this computer's wins.
    m_inst->installer().ensureHandOff({"PC-ANTES", kUser, 1, kYear, at(kWorkingDate.addDays(1)), kPassword});
    // No computer name is set yet, so the row that sorts first is taken. On its later working date
    // there is nothing to calculate, and the empty summary tells which row was used.
    QCOMPARE(plan({"--user", kUser}).out, summary(0, 0, {}));
    QFile f(m_inst->config().computerNameFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Small letters and a line end on purpose: the name must still match PC-PLANO.
    f.write("pc-plano\n");
    // Closing writes out the buffered name before the command reads the file.
    f.close();
    QCOMPARE(plan({"--user", kUser}).out, summary(3, 10, kWorksTotals));
}

void TestPlanCommand::passwordSources_data()
{
    QTest::addColumn<QVariant>("environment"); // null: not set
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    QTest::newRow("typed") << QVariant() << kPassword << 0;
    // The hand-off row holds the right password; the person's own is what counts.
    QTest::newRow("wrong one typed") << QVariant() << "OUTRA" << 1;
    QTest::newRow("nothing typed") << QVariant() << "" << 1;
    // The typed password is wrong here, so success shows that the variable alone was used.
    QTest::newRow("in the environment, not asked for") << QVariant(kPassword) << "OUTRA" << 0;
    QTest::newRow("the environment wins") << QVariant("OUTRA") << kPassword << 1;
    // A variable that is set but empty still counts as the password given; the command does not
    // fall back to asking. QVariant("") is not null, so the test does set it.
    QTest::newRow("set empty in the environment") << QVariant("") << kPassword << 1;
    QTest::newRow("another letter case") << QVariant() << "segredo" << 1;
}

void TestPlanCommand::passwordSources()
{
    QFETCH(QVariant, environment);
    QFETCH(QString, typed);
    QFETCH(int, status);
    if (!environment.isNull()) qputenv(planning::kPasswordVariable, environment.toString().toUtf8());
    const Outcome r = plan({"--user", kUser}, typed);
    QCOMPARE(r.status, status);
    // Every failing row expects the same message, whether the password was wrong, empty or in
    // another letter case.
    QCOMPARE(r.err, status == 0 ? QString() : QStringLiteral("Palavra-passe Inválida\n"));
}

// Counts the calls of the password callback, which plan() does not expose, so the command is run
// directly here.
void TestPlanCommand::passwordAskedOnceTheUserIsFound()
{
    int asked = 0;
    auto run = [&](const QString &user) {
        QString out, err;
        QTextStream o(&out), e(&err);
        // The comma operator counts the call and then returns the password.
        return planning::runPlanCommand(
            {"--user", user}, [&] { return ++asked, kPassword; }, o, e);
    };
    // Refused before the user is known, the command never waits for a password on its input.
    QCOMPARE(run("NINGUEM"), 1);
    QCOMPARE(asked, 0);
    QCOMPARE(run(kUser), 0);
    // One question serves the whole run, however many steps need the sign-in.
    QCOMPARE(asked, 1);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestPlanCommand)
#include "test_plan_command.moc"
