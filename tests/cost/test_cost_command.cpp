// tessaril-cost on a test installation, in this process and as a program of its own: the sign-in
// with the password the person gives, the rights it needs, the re-costing of the frames' and
// pastes' prices with its count and largest change, the costing of a sheet following it, and the
// refusals that leave the prices alone.
#include "cost/cost_command.h"
#include "data/sql.h"
#include "support/installation.h"
#include "techsheets/sheet_costing.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using testsupport::Installation;

namespace {

// Stored in capitals. recostTwice also signs in as "custos", so the command has to accept the user
// name in either case.
const QString kUser = QStringLiteral("CUSTOS");
// The password is matched with its case: the "wrong password" row types the same letters in lower
// case and is refused.
const QString kPassword = QStringLiteral("SEGREDO");

// What one run leaves behind: the exit status and the two output texts, kept apart so that a test
// can require one of them to be empty.
struct Outcome {
    int status;
    QString out;
    QString err;
};

// Runs the command in this process. The lambda stands in for the password prompt and hands back
// typed, which it holds by reference, so it is good only during the call. The streams append
// straight to the two strings, so these are complete once the command returns, with no flush here.
Outcome runCost(const QStringList &args, const QString &typed = kPassword)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int status = cost::runCostCommand(
        args, [&] { return typed; }, o, e);
    return {status, out, err};
}

// The frame's net at a stale 0.125 while its average cost is 0.3; the paste's pigment at 1 while it
// costs 4.
const QString kFirstRun = QStringLiteral("Preços recalculados: 2\nPreços alterados: 2\n"
                                         "Maior alteração: pasta 7, de 0,00 para 4,00\n"
                                         "Linhas de composição com novo preço: 2\n");
// What a run prints when the stored prices are already right: both are still recalculated, but
// none counts as altered and there is no largest change to name. Getting this after kFirstRun
// shows that the first run saved its prices.
const QString kSecondRun = QStringLiteral("Preços recalculados: 2\nPreços alterados: 0\nMaior alteração: nenhuma\n"
                                          "Linhas de composição com novo preço: 0\n");

} // namespace

// QtTest calls init before and cleanup after each test function, and for the data-driven ones
// around each row, so every case starts from a fresh installation with the stale prices. No test
// may count on what another one changed.
class TestCostCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recostTwice();
    void refusals_data();
    void refusals();
    void helpAndVersion_data();
    void helpAndVersion();
    void asProgram_data();
    void asProgram();
    void sheetFollowsTheRecosting();
    void sheetAsText();
    void everySheet();

private:
    // Reads the stored prices in a fixed order: frame, frame line, paste, paste line. The
    // connections are open only for these reads, so the command under test runs before or after
    // them and not alongside.
    QStringList prices()
    {
        m_inst->connectAll();
        QStringList all;
        // No WHERE is needed because init puts exactly one row in each of the four tables. A
        // second row in any of them would leave it unclear which price is read.
        for (const char *sql : {"SELECT PRECO FROM QUADROS", "SELECT PRECO FROM QUADROSDET",
                                "SELECT PRECO FROM PASTASMAS", "SELECT PRECO FROM PASTASDET"})
            all << data::scalar(data::connection(data::kProgram), sql).toString();
        m_inst->disconnectAll();
        return all;
    }
    // Owned by the fixture: made in init, released in cleanup, so it is valid in every test
    // function and its data.
    std::unique_ptr<Installation> m_inst;
};

// Builds a small installation whose stored prices disagree with the articles' costs, so that a
// re-costing has something to change. The expected texts and figures of all the tests rest on the
// numbers inserted here; changing one means working them out again.
void TestCostCommand::init()
{
    m_inst = Installation::sqlite();
    setup::Installer &installer = m_inst->installer();
    installer.ensureUser(m_inst->company(), {kUser, kPassword, "ORÇAMENTISTA", false, "tessaril", ""});
    installer.ensureHandOff({"PC-CUSTOS", kUser, 1, "2026", QDateTime(QDate(2026, 6, 15), QTime(0, 0)), kPassword});
    const QSqlDatabase program = installer.program();
    // PMC makes the re-costing take PMCUSTO for MP1. The row itself is required: without it the
    // command stops with "Parâmetros Gerais Inexistentes ...".
    data::execute(program, "INSERT INTO PARGER (CODIGO, TIPOPRECO) VALUES (1, 'PMC')");
    // MP1 has three different costs, so the price shows which was taken: 0.3 is PMCUSTO, where 0.5
    // or 0.2 would mean another column. MP3 has 0 in PULENTRA and PMCUSTO, and its expected price
    // of 4 can only come from CUSTOPADRAO.
    data::execute(installer.commercial(),
                  "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, PULENTRA, PMCUSTO, CUSTOPADRAO, UNCOMPRA) "
                  "VALUES ('MP1', 'Rede', '6', 0.5, 0.3, 0.2, 'M2'), ('MP3', 'Pigmento', '8', 0, 0, 4, 'KG')");
    // The stored 0.25 agrees with the stale line below, 2 x 0.125. Re-costed it becomes 2 x 0.3 =
    // 0.6, a change of 0.35, smaller than the paste's.
    data::execute(program, "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO, LARGURA, COMPRIM, CORES, PRECO) "
                           "VALUES (5, 'MP1', 'Quadro', 90, 120, 1, 0.25)");
    data::execute(program, "INSERT INTO QUADROSDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                           "VALUES (5, 'P', 'MP1', 'Rede', 2, 0.125, 'M2')");
    // The price of 0 makes the costing of sheet 300 warn that paste 7 has no price, until a
    // re-costing gives it one. Going from 0 to 4 is also the largest change that kFirstRun
    // reports.
    data::execute(program, "INSERT INTO PASTASMAS (CODIGO, ARTIGO, DESIGNACAO, TIPOMATPRM, PRECO) "
                           "VALUES (7, 'MP3', 'Pasta', 'P', 0)");
    // QTD is a percentage here, not a count as in the frame's line: 100 at a price of 4 gives a
    // paste price of 4, not 400.
    data::execute(program, "INSERT INTO PASTASDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                           "VALUES (7, 'P', 'MP3', 'Pigmento', 100, 1, 'KG')");
    // Sheet 300: two frames 5 and 0.05 kg of paste 7 a unit; sheet 301: one frame 5.
    data::execute(program, "INSERT INTO FICTECMAS (CODIGO, COMPONENTE, REFERENCIA, ARTIGO_SERV, DESENHO, NROQUADROS, "
                           "QUADRO) VALUES (300, 1, 'REF', 'SRV01', 1, 2, 5), (301, 2, 'REF', 'SRV02', 1, 1, 5)");
    data::execute(program, "INSERT INTO FICTECFUNDO (CODIGO, COMPONENTE, CORFUNDO, SEQCOR, QUANTID, CODPASTA) "
                           "VALUES (300, 1, 1, 1, 0.05, 7)");
    // The command finds its installation through this variable, both in this process and in the
    // program that asProgram starts.
    qputenv("TESSARIL_CONFIG", m_inst->configPath().toLocal8Bit());
}

// Environment variables belong to the whole process and would outlive the installation they point
// to, so they are cleared before it is released.
void TestCostCommand::cleanup()
{
    qunsetenv("TESSARIL_CONFIG");
    qunsetenv("TESSARIL_USER_PASSWORD");
    m_inst.reset();
}

void TestCostCommand::recostTwice()
{
    const Outcome first = runCost({"--user", "custos", "--recost"});
    QCOMPARE(first.err, QString());
    QCOMPARE(first.out, kFirstRun);
    QCOMPARE(first.status, 0);
    // 2 x 0.3 for the frame, 100 % x 4 for the paste.
    QCOMPARE(prices(), (QStringList{"0.6", "0.3", "4", "4"}));
    // Same data, now already re-costed: the prices must stay as they are and the report must count
    // no change.
    const Outcome second = runCost({"--user", kUser, "--recost"});
    QCOMPARE(second.out, kSecondRun);
    QCOMPARE(second.status, 0);
    QCOMPARE(prices(), (QStringList{"0.6", "0.3", "4", "4"}));
}

// Each row gives the arguments, the password typed, an SQL statement to run first (empty for
// none), the exit status and the first line of the error text. Status 2 is for arguments that are
// wrong in themselves; status 1 is for a well-formed request that the sign-in, the rights or the
// data turn down.
void TestCostCommand::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QStringList recost{"--user", kUser, "--recost"};
    // An unfinished statement: each row that uses it adds the quoted name of the PROGRAMA whose
    // INSERIR is taken away.
    const QString noInsert = "UPDATE APLICACAODET SET INSERIR = 'N' WHERE CAPITULO = 'Fichas Tecnicas' AND PROGRAMA = ";
    QTest::newRow("wrong password") << recost << "segredo"
                                    << "" << 1 << "Palavra-passe Inválida";
    // The right on the frames is still there, yet their prices must not move either: lacking one
    // of the two rights stops the whole re-costing, not just the pastes' half.
    QTest::newRow("no INSERIR on the pastes")
        << recost << kPassword << noInsert + "'Pastas, Colas, Floco'" << 1
        << "O utilizador CUSTOS não pode recalcular os preços: falta-lhe o direito de inserir em Pastas, Colas, Floco";
    // A missing row counts as a missing right, with the same message as an INSERIR of N.
    QTest::newRow("no rights row for the frames")
        << recost << kPassword << "DELETE FROM APLICACAODET WHERE PROGRAMA = 'Quadros'" << 1
        << "O utilizador CUSTOS não pode recalcular os preços: falta-lhe o direito de inserir em Quadros";
    QTest::newRow("INSERIR not exactly S") << recost << kPassword << noInsert + "'Quadros'" << 1
                                           << "O utilizador CUSTOS não pode recalcular os preços: falta-lhe o "
                                              "direito de inserir em Quadros";
    QTest::newRow("no general parameters")
        << recost << kPassword << "DELETE FROM PARGER" << 1 << "Parâmetros Gerais Inexistentes ...";
    QTest::newRow("no user") << QStringList{"--recost"} << kPassword << "" << 2 << "Falta --user";
    QTest::newRow("nothing to do") << QStringList{"--user", kUser} << kPassword << "" << 2
                                   << "Falta --recost, --sheet ou --all";
    const QStringList sheet{"--user", kUser, "--sheet", "300"};
    QTest::newRow("no such sheet") << QStringList{"--user", kUser, "--sheet", "999"} << kPassword << "" << 1
                                   << "Ficha Técnica inexistente: 999";
    QTest::newRow("no such component") << sheet + QStringList{"--component", "4"} << kPassword << "" << 1
                                       << "A ficha técnica 300 não tem o componente 4";
    QTest::newRow("sheet window not to be opened")
        << sheet << kPassword << "UPDATE APLICACAODET SET ACEDER = 'N' WHERE PROGRAMA = 'Fichas Tecnicas, Estampados'"
        << 1 << "O utilizador CUSTOS não tem acesso às Fichas Técnicas de Estampados";
    // The expected message is asked of the costing code itself, with only the batch set to 0, so
    // the test holds that the command passes that message on and does not fix its wording.
    techsheets::CostingInput noBatch;
    noBatch.batchQuantity = 0;
    QTest::newRow("batch of 0") << sheet + QStringList{"--batch", "0"} << kPassword << "" << 2
                                << techsheets::costingInputProblem(noBatch);
    // The number must be valid as a whole: 3a is refused, not read as sheet 3.
    QTest::newRow("sheet not a number") << QStringList{"--user", kUser, "--sheet", "3a"} << kPassword << "" << 2
                                        << "Argumento inválido: --sheet 3a";
    QTest::newRow("margin not a number") << sheet + QStringList{"--margin", "dez"} << kPassword << "" << 2
                                         << "Argumento inválido: --margin dez";
    QTest::newRow("component without a sheet") << QStringList{"--user", kUser, "--all", "--component", "1"} << kPassword
                                               << "" << 2 << "--component é dado com --sheet";
    QTest::newRow("re-costing with values") << recost + QStringList{"--csv"} << kPassword << "" << 2
                                            << "--recost não aceita --component, --batch, --commercial, --margin "
                                               "nem --csv";
    QTest::newRow("two actions") << recost + QStringList{"--all"} << kPassword << "" << 2
                                 << "--recost, --sheet e --all são dados em separado";
    // Here and in the next row the arguments before the last one would do a full re-costing, so
    // the unchanged prices show that arguments are checked before any work is done.
    QTest::newRow("unknown option") << recost + QStringList{"--now"} << kPassword << "" << 2
                                    << "Argumento inválido: --now";
    QTest::newRow("stray argument") << recost + QStringList{"5"} << kPassword << "" << 2 << "Argumento inválido: 5";
}

// A refusal must give its status and message, print nothing on the normal output and leave all
// four prices alone.
void TestCostCommand::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, typed);
    QFETCH(QString, change);
    QFETCH(int, status);
    QFETCH(QString, message);
    // The change goes in before the prices are read, so that the comparison at the end sees only
    // what the command did.
    if (!change.isEmpty()) data::execute(m_inst->installer().program(), change);
    const QStringList before = prices();
    const Outcome r = runCost(args, typed);
    QCOMPARE(r.status, status);
    // Only the first line is compared, so the command may add further lines after the message.
    QCOMPARE(r.err.section(u'\n', 0, 0), message);
    QCOMPARE(r.out, QString());
    QCOMPARE(prices(), before);
}

void TestCostCommand::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("first");
    QTest::newRow("--help") << QStringList{"--help"} << "Utilização: tessaril-cost --user UTILIZADOR --recost";
    // Help is given even though these arguments name no action, which without -h would be refused
    // with status 2.
    QTest::newRow("-h with others") << QStringList{"--user", kUser, "-h"}
                                    << "Utilização: tessaril-cost --user UTILIZADOR --recost";
    // The two literals are joined by the compiler, so TESSARIL_TEST_VERSION has to be defined as a
    // quoted string.
    QTest::newRow("--version") << QStringList{"--version"} << "tessaril-cost " TESSARIL_TEST_VERSION;
}

void TestCostCommand::helpAndVersion()
{
    QFETCH(QStringList, args);
    QFETCH(QString, first);
    const Outcome r = runCost(args);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out.section(u'\n', 0, 0), first);
    // The version row ends here; the checks below are for the help text only.
    if (!first.startsWith("Utilização")) return;
    // Each option on a line of its own, with what it does.
    for (const char *option : {"--user UTILIZADOR", "--recost", "--sheet N", "--component C", "--all", "--batch Q",
                               "--commercial P", "--margin M", "--csv", "--help, -h", "--version, -v"})
        QVERIFY2(r.out.split(u'\n')
                         .filter(QRegularExpression("^  " + QRegularExpression::escape(option) + " +\\S"))
                         .size() == 1,
                 option);
    // The batch shares both the frames and the set-ups, as the sheet's costing page says.
    const QString batch =
        QRegularExpression("\n  --batch Q (.*?)\n  --", QRegularExpression::DotMatchesEverythingOption)
            .match(r.out)
            .captured(1);
    // The text was captured from --batch Q up to the next option's line, across line breaks, since
    // the description may wrap. If the option were not found the capture would be empty and this
    // check would fail.
    QVERIFY2(batch.contains("quadros") && batch.contains("acerto"), qPrintable(batch));
}

void TestCostCommand::asProgram_data()
{
    QTest::addColumn<bool>("onInput");
    QTest::newRow("password on the standard input") << true;
    QTest::newRow("password in the environment") << false;
}

// Runs the built program in its own process, so the results of one run reach the next only through
// the installation's files.
void TestCostCommand::asProgram()
{
    QFETCH(bool, onInput);
    auto run = [&](const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TESSARIL_CONFIG", m_inst->configPath());
        // Removed first in both cases, so that a password set in the tester's own environment
        // cannot hide a failure to read the standard input.
        env.remove("TESSARIL_USER_PASSWORD");
        if (!onInput) env.insert("TESSARIL_USER_PASSWORD", kPassword);
        p.setProcessEnvironment(env);
        p.start(TESSARIL_COST_PROGRAM, QStringList{"--user", kUser} + args);
        p.waitForStarted(-1);
        if (onInput) p.write((kPassword + "\n").toUtf8());
        // Ends the program's input once the password is written. With the password in the
        // environment the input is empty and closed, so a program that read it anyway would meet
        // its end instead of waiting for ever.
        p.closeWriteChannel();
        p.waitForFinished(-1);
        return Outcome{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                       QString::fromUtf8(p.readAllStandardError())};
    };
    const Outcome first = run({"--recost"});
    QCOMPARE(first.err, QString());
    QCOMPARE(first.out, kFirstRun);
    QCOMPARE(first.status, 0);
    const Outcome second = run({"--recost"});
    QCOMPARE(second.out, kSecondRun);
    QCOMPARE(second.status, 0);
    // 2 frames at 0.60 shared by a batch of 1000, and 0.05 kg at 4.00.
    const Outcome sheet = run({"--sheet", "300", "--csv"});
    QCOMPARE(sheet.err, QString());
    QCOMPARE(sheet.status, 0);
    // The empty second field picks the row of the whole sheet; the component's own row starts with
    // 300;1; and is left out. No commercial or margin is given, so the price is the material
    // alone: 0.0012 + 0.2.
    QCOMPARE(sheet.out.split("\r\n").filter("300;;Preço por Unidade"),
             QStringList{"300;;Preço por Unidade;;;;;0,2012"});
    QCOMPARE(run({"--sheet", "999"}).status, 1);
}

// The sheet's costing reads the frame's and the paste's prices: re-costed, its figures follow.
void TestCostCommand::sheetFollowsTheRecosting()
{
    const QStringList args{"--user",       kUser, "--sheet",  "300", "--batch", "1",
                           "--commercial", "5",   "--margin", "10",  "--csv"};
    const Outcome before = runCost(args);
    QCOMPARE(before.status, 0);
    // At the stale prices: 2 frames at 0.25 are 0.50 and the unpriced paste adds 0; commercial 5 %
    // is 0.025; margin 10 % of 0.525 is 0.0525; together 0.5775.
    QVERIFY(before.out.contains("300;;Preço por Unidade;;;;;0,5775\r\n"));
    QCOMPARE(runCost({"--user", kUser, "--recost"}).status, 0);
    const Outcome after = runCost(args);
    QCOMPARE(after.err, QString());
    QCOMPARE(after.status, 0);
    // 2 frames at 0.60 for a batch of 1 and 0.05 kg at 4.00 = 1.40; commercial 5 % 0.07; margin 10 % of
    // 1.47.
    QCOMPARE(after.out.split("\r\n"),
             (QStringList{"Ficha;Componente;Tipo;Código;Designação;Quantidade;Preço;Valor",
                          "300;1;Quadro;5;Quadro;2,0000;0,6000;1,2000", "300;1;Pasta;7;Pasta;0,0500;4,0000;0,2000",
                          "300;1;Matéria Prima;SRV01;;;;1,4000", "300;1;Matérias Subsidiárias;SRV01;;;;0,0000",
                          "300;1;Mão de Obra;SRV01;;;;0,0000", "300;1;Comercial;SRV01;;;;0,0700",
                          "300;1;Estrutura;SRV01;;;;0,0000", "300;1;Margem;SRV01;;;;0,1470",
                          "300;1;Preço por Unidade;SRV01;;;;1,6170", "300;;Matéria Prima;;;;;1,4000",
                          "300;;Matérias Subsidiárias;;;;;0,0000", "300;;Mão de Obra;;;;;0,0000",
                          "300;;Comercial;;;;;0,0700", "300;;Estrutura;;;;;0,0000", "300;;Margem;;;;;0,1470",
                          "300;;Preço por Unidade;;;;;1,6170", ""}));
}

void TestCostCommand::sheetAsText()
{
    // A batch of 2 shares the two frames out as 1.00 a unit at 0.25, hence 0.25. The paste still
    // counts 0, which brings the warning at the end of the text.
    const Outcome r = runCost({"--user", kUser, "--sheet", "300", "--component", "1", "--batch", "2"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.status, 0);
    // Compared as lists of lines, so that a failure points to the first line that differs.
    QCOMPARE(r.out.split('\n'),
             QString("Ficha técnica 300 (lote 2, comercial 0 %, margem 0 %)\n"
                     "Componente 1, SRV01:\n"
                     "  Matéria Prima: 0,25\n  Matérias Subsidiárias: 0,00\n  Mão de Obra: 0,00\n"
                     "  Comercial: 0,00\n  Estrutura: 0,00\n  Margem: 0,00\n  Preço por Unidade: 0,25\n"
                     "Ficha inteira:\n"
                     "  Matéria Prima: 0,25\n  Matérias Subsidiárias: 0,00\n  Mão de Obra: 0,00\n"
                     "  Comercial: 0,00\n  Estrutura: 0,00\n  Margem: 0,00\n  Preço por Unidade: 0,25\n"
                     "Decomposição:\n"
                     "  1 Quadro 5 Quadro: 1,00 x 0,25 = 0,25\n"
                     "  1 Pasta 7 Pasta: 0,05 x 0,00 = 0,00\n"
                     "Avisos:\n"
                     "  Componente 1: a pasta 7 não tem preço; conta 0\n")
                 .split('\n'));
}

// The batch and the margin the costing page starts from, from the configuration.
void TestCostCommand::everySheet()
{
    // The section is added to this test's own configuration before the command runs. The leading
    // line break keeps the header on a line of its own even if the file does not end with one, and
    // close writes the text out to disk.
    QFile ini(m_inst->configPath());
    QVERIFY(ini.open(QIODevice::Append | QIODevice::Text));
    ini.write("\n[costing]\nbatch_quantity=1\nmargin_percent=100\n");
    ini.close();
    const Outcome r = runCost({"--user", kUser, "--all", "--csv"});
    QCOMPARE(r.status, 0);
    // With --csv the warning goes to the error output, with the sheet's number in front, and the
    // table stays pure data. It is no failure: the status is still 0. Sheet 301 uses no paste and
    // gives no warning.
    QCOMPARE(r.err, QString("Ficha 300: Componente 1: a pasta 7 não tem preço; conta 0\n"));
    // With a batch of 1 and a margin of 100 %, sheet 300 is 2 x 0.25 = 0.50 doubled to 1.00, and
    // sheet 301 is 0.25 doubled to 0.50. Each sheet has one component, so its total row repeats
    // the component's figures. The last empty string comes from the line end after the final row.
    QCOMPARE(r.out.split("\r\n"),
             (QStringList{"Ficha;Componente;Artigo Serv.;Matéria Prima;Matérias Subsidiárias;Mão de Obra;Comercial;"
                          "Estrutura;Margem;Preço por Unidade",
                          "300;1;SRV01;0,5000;0,0000;0,0000;0,0000;0,0000;0,5000;1,0000",
                          "300;;;0,5000;0,0000;0,0000;0,0000;0,0000;0,5000;1,0000",
                          "301;2;SRV02;0,2500;0,0000;0,0000;0,0000;0,0000;0,2500;0,5000",
                          "301;;;0,2500;0,0000;0,0000;0,0000;0,0000;0,2500;0,5000", ""}));
}

// The guiless main gives a QCoreApplication, so the tests need no display. The moc file is
// included below because the Q_OBJECT class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestCostCommand)
#include "test_cost_command.moc"
