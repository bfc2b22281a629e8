// tessaril-plan run as a program of its own, as an operator scripts it: --requisition writes the
// requisition of the user's last calculation and prints its number, --print-requisition N --pdf
// writes its document, one copy per copy name each numbered from page 1, and marks it printed.
#include "requisition_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace reqfixture;

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env = {})
{
    QProcess p;
    if (!env.isEmpty()) p.setProcessEnvironment(env);
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish: ") + p.errorString();
        return r;
    }
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString describe(const Run &r)
{
    return QStringLiteral("status %1, out: %2, err: %3").arg(r.status).arg(r.out, r.err);
}

} // namespace

class TestRequisitionCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requisitionThenItsDocument();

private:
    // The program built beside the tests.
    Run plan(const QStringList &args)
    {
        return runProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/tessaril-plan"), args,
                          m_env);
    }

    std::unique_ptr<testsupport::Installation> m_inst;
    QProcessEnvironment m_env;
};

void TestRequisitionCommand::init()
{
    const QString password = QStringLiteral("SEGREDO");
    m_inst = testsupport::Installation::sqlite();
    m_inst->installer().ensureUser(m_inst->company(), {kUser, password, "COMPRADOR DE TESTE", false, "tessaril", ""});
    m_inst->installer().ensureHandOff({"PC-PLANO", kUser, 1, kYear, at(planfixture::kWorkingDate), password});
    m_inst->connectAll();
    writeBuyer();
    data::execute(commercial(),
                  "INSERT INTO STKPARGER (ANO, PRC_DECIMAIS, REQVIA1, REQVIA2) VALUES (:A, 2, 'ORIGINAL', 'DUPLICADO')",
                  {{"A", kYear}});
    m_inst->disconnectAll();
    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("TESSARIL_CONFIG"), m_inst->configPath());
    m_env.insert(QStringLiteral("TESSARIL_USER_PASSWORD"), password);
}

void TestRequisitionCommand::cleanup()
{
    m_inst.reset();
}

void TestRequisitionCommand::requisitionThenItsDocument()
{
    const Run written = plan({"--user", kUser, "--requisition"});
    QVERIFY2(written.status == 0, qPrintable(describe(written)));
    // TELA alone has a supplier: 20 x 1.3333 = 26.666.
    QCOMPARE(written.out, QStringLiteral("Requisição nº 1\nLinhas: 1\nValor: 26,67\n"));

    const QString pdf = m_inst->dir() + QStringLiteral("/requisição 1.pdf");
    const Run printed = plan({"--user", kUser, "--print-requisition", "1", "--pdf", pdf});
    QVERIFY2(printed.status == 0, qPrintable(describe(printed)));
    QCOMPARE(printed.out, QStringLiteral("Páginas: 2\n"));
    QVERIFY(QFile::exists(pdf));
    const Run info = runProgram(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.status == 0, qPrintable(describe(info)));
    QVERIFY2(
        info.out.contains(QRegularExpression(QStringLiteral("^Pages:\\s+2$"), QRegularExpression::MultilineOption)),
        qPrintable(info.out));
    // Each copy on a page of its own, named and numbered from 1, with the requisition's line in
    // the programs' number form: 20 at 1,33 less 10 %, 24,00 net.
    for (const auto &[page, copy, other] : {std::tuple{"1", "ORIGINAL", "DUPLICADO"}, {"2", "DUPLICADO", "ORIGINAL"}}) {
        const Run text = runProgram(QStringLiteral("pdftotext"), {"-f", page, "-l", page, "-layout", pdf, "-"});
        QVERIFY2(text.status == 0, qPrintable(describe(text)));
        for (const QString &shown : {QStringLiteral("Requisição Nº 1"), QStringLiteral("Pág 1"),
                                     QString::fromLatin1(copy), QStringLiteral("TELA"), QStringLiteral("20,000"),
                                     QStringLiteral("1,33"), QStringLiteral("10,00 %"), QStringLiteral("24,00")})
            QVERIFY2(text.out.contains(shown),
                     qPrintable(QStringLiteral("page %1: no %2\n%3").arg(page, shown, text.out)));
        QVERIFY2(!text.out.contains(QString::fromLatin1(other)), qPrintable(text.out));
    }

    // A requisition the user does not have, and an argument the program does not know.
    const Run missing = plan({"--user", kUser, "--print-requisition", "2", "--pdf", pdf});
    // (Qt may write a note of its own first, on a machine without a runtime folder.)
    QCOMPARE(missing.status, 1);
    QVERIFY2(missing.err.endsWith(QStringLiteral("Requisição nº 2 inexistente\n")), qPrintable(missing.err));
    const Run wrong = plan({"--user", kUser, "--print-requisition", "um", "--pdf", pdf});
    QCOMPARE(wrong.status, 2);
    QVERIFY2(wrong.err.contains(QStringLiteral("Argumento inválido: --print-requisition\n")), qPrintable(wrong.err));

    m_inst->connectAll();
    QCOMPARE(
        data::scalar(commercial(), "SELECT PRINTE FROM FRNREQMAS WHERE UTILIZADOR = :U AND REQNRO = 1", {{"U", kUser}})
            .toString(),
        QStringLiteral("S"));
    QCOMPARE(data::scalar(commercial(), "SELECT COUNT(*) FROM FRNENCIMPR").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestRequisitionCommand)
#include "test_requisition_command.moc"
