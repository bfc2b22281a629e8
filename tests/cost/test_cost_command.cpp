// tessaril-cost on a test installation, in this process and as a program of its own: the sign-in
// with the password the person gives, the rights it needs, the re-costing of the frames' and
// pastes' prices with its count and largest change, and the refusals that leave the prices alone.
#include "cost/cost_command.h"
#include "data/sql.h"
#include "support/installation.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using testsupport::Installation;

namespace {

const QString kUser = QStringLiteral("CUSTOS");
const QString kPassword = QStringLiteral("SEGREDO");

struct Outcome {
    int status;
    QString out;
    QString err;
};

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
const QString kSecondRun = QStringLiteral("Preços recalculados: 2\nPreços alterados: 0\nMaior alteração: nenhuma\n"
                                          "Linhas de composição com novo preço: 0\n");

} // namespace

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

private:
    QStringList prices()
    {
        m_inst->connectAll();
        QStringList all;
        for (const char *sql : {"SELECT PRECO FROM QUADROS", "SELECT PRECO FROM QUADROSDET",
                                "SELECT PRECO FROM PASTASMAS", "SELECT PRECO FROM PASTASDET"})
            all << data::scalar(data::connection(data::kProgram), sql).toString();
        m_inst->disconnectAll();
        return all;
    }
    std::unique_ptr<Installation> m_inst;
};

void TestCostCommand::init()
{
    m_inst = Installation::sqlite();
    setup::Installer &installer = m_inst->installer();
    installer.ensureUser(m_inst->company(), {kUser, kPassword, "ORÇAMENTISTA", false, "tessaril", ""});
    installer.ensureHandOff({"PC-CUSTOS", kUser, 1, "2026", QDateTime(QDate(2026, 6, 15), QTime(0, 0)), kPassword});
    const QSqlDatabase program = installer.program();
    data::execute(program, "INSERT INTO PARGER (CODIGO, TIPOPRECO) VALUES (1, 'PMC')");
    data::execute(installer.commercial(),
                  "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, PULENTRA, PMCUSTO, CUSTOPADRAO, UNCOMPRA) "
                  "VALUES ('MP1', 'Rede', '6', 0.5, 0.3, 0.2, 'M2'), ('MP3', 'Pigmento', '8', 0, 0, 4, 'KG')");
    data::execute(program, "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO, LARGURA, COMPRIM, CORES, PRECO) "
                           "VALUES (5, 'MP1', 'Quadro', 90, 120, 1, 0.25)");
    data::execute(program, "INSERT INTO QUADROSDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                           "VALUES (5, 'P', 'MP1', 'Rede', 2, 0.125, 'M2')");
    data::execute(program, "INSERT INTO PASTASMAS (CODIGO, ARTIGO, DESIGNACAO, TIPOMATPRM, PRECO) "
                           "VALUES (7, 'MP3', 'Pasta', 'P', 0)");
    data::execute(program, "INSERT INTO PASTASDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                           "VALUES (7, 'P', 'MP3', 'Pigmento', 100, 1, 'KG')");
    qputenv("TESSARIL_CONFIG", m_inst->configPath().toLocal8Bit());
}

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
    const Outcome second = runCost({"--user", kUser, "--recost"});
    QCOMPARE(second.out, kSecondRun);
    QCOMPARE(second.status, 0);
    QCOMPARE(prices(), (QStringList{"0.6", "0.3", "4", "4"}));
}

void TestCostCommand::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QStringList recost{"--user", kUser, "--recost"};
    const QString noInsert = "UPDATE APLICACAODET SET INSERIR = 'N' WHERE CAPITULO = 'Fichas Tecnicas' AND PROGRAMA = ";
    QTest::newRow("wrong password") << recost << "segredo" << "" << 1 << "Palavra-passe Inválida";
    QTest::newRow("no INSERIR on the pastes")
        << recost << kPassword << noInsert + "'Pastas, Colas, Floco'" << 1
        << "O utilizador CUSTOS não pode recalcular os preços: falta-lhe o direito de inserir em Pastas, Colas, Floco";
    QTest::newRow("no rights row for the frames")
        << recost << kPassword << "DELETE FROM APLICACAODET WHERE PROGRAMA = 'Quadros'" << 1
        << "O utilizador CUSTOS não pode recalcular os preços: falta-lhe o direito de inserir em Quadros";
    QTest::newRow("INSERIR not exactly S") << recost << kPassword << noInsert + "'Quadros'" << 1
                                           << "O utilizador CUSTOS não pode recalcular os preços: falta-lhe o "
                                              "direito de inserir em Quadros";
    QTest::newRow("no general parameters") << recost << kPassword << "DELETE FROM PARGER" << 1
                                           << "Parâmetros Gerais Inexistentes ...";
    QTest::newRow("no user") << QStringList{"--recost"} << kPassword << "" << 2 << "Falta --user";
    QTest::newRow("nothing to do") << QStringList{"--user", kUser} << kPassword << "" << 2 << "Falta --recost";
    QTest::newRow("unknown option") << recost + QStringList{"--now"} << kPassword << "" << 2
                                    << "Argumento inválido: --now";
    QTest::newRow("stray argument") << recost + QStringList{"5"} << kPassword << "" << 2 << "Argumento inválido: 5";
}

void TestCostCommand::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(QString, typed);
    QFETCH(QString, change);
    QFETCH(int, status);
    QFETCH(QString, message);
    if (!change.isEmpty()) data::execute(m_inst->installer().program(), change);
    const QStringList before = prices();
    const Outcome r = runCost(args, typed);
    QCOMPARE(r.status, status);
    QCOMPARE(r.err.section(u'\n', 0, 0), message);
    QCOMPARE(r.out, QString());
    QCOMPARE(prices(), before);
}

void TestCostCommand::helpAndVersion_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("first");
    QTest::newRow("--help") << QStringList{"--help"} << "Utilização: tessaril-cost --user UTILIZADOR --recost";
    QTest::newRow("-h with others") << QStringList{"--user", kUser, "-h"}
                                    << "Utilização: tessaril-cost --user UTILIZADOR --recost";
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
    if (!first.startsWith("Utilização")) return;
    // Each option on a line of its own, with what it does.
    for (const char *option : {"--user UTILIZADOR", "--recost", "-h, --help", "-v, --version"})
        QVERIFY2(r.out.split(u'\n').filter(QRegularExpression("^  " + QRegularExpression::escape(option) + " +\\S")).size() ==
                     1,
                 option);
}

void TestCostCommand::asProgram_data()
{
    QTest::addColumn<bool>("onInput");
    QTest::newRow("password on the standard input") << true;
    QTest::newRow("password in the environment") << false;
}

void TestCostCommand::asProgram()
{
    QFETCH(bool, onInput);
    auto run = [&] {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TESSARIL_CONFIG", m_inst->configPath());
        env.remove("TESSARIL_USER_PASSWORD");
        if (!onInput) env.insert("TESSARIL_USER_PASSWORD", kPassword);
        p.setProcessEnvironment(env);
        p.start(TESSARIL_COST_PROGRAM, {"--user", kUser, "--recost"});
        p.waitForStarted(-1);
        if (onInput) p.write((kPassword + "\n").toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(-1);
        return Outcome{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                       QString::fromUtf8(p.readAllStandardError())};
    };
    const Outcome first = run();
    QCOMPARE(first.err, QString());
    QCOMPARE(first.out, kFirstRun);
    QCOMPARE(first.status, 0);
    const Outcome second = run();
    QCOMPARE(second.out, kSecondRun);
    QCOMPARE(second.status, 0);
}

QTEST_GUILESS_MAIN(TestCostCommand)
#include "test_cost_command.moc"
