// Sign-in on PostgreSQL: the company's three connections are made at once, each with its schema
// and session settings given in the connection request, and the marks and the user's row are
// read as each opens; a failure is still the first in the order of the sign-in's steps.
#include "session/session.h"
#include "app/sign_in.h"
#include "data/installation_mark.h"
#include "data/password.h"
#include "data/sql.h"
#include "support/installation.h"

#include <QtTest>

using testsupport::Installation;

namespace {

const QString kComputer = QStringLiteral("PC-TESTE");

} // namespace

class TestPgSignIn : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void signsIn_data();
    void signsIn();
    void firstFailureInSignInOrder_data();
    void firstFailureInSignInOrder();

private:
    std::optional<app::SignInFailure> run();

    std::unique_ptr<Installation> m_inst;
    app::DataModules m_modules;
};

void TestPgSignIn::init()
{
    m_inst = Installation::forBackend(QStringLiteral("postgres"));
    if (!m_inst) QSKIP("TESSARIL_TEST_PG is not set");
    session::current() = session::Session();
    session::current().WCompName = kComputer;
    setup::Installer &i = m_inst->installer();
    // ANA's database login is the test cluster's own.
    i.ensureUser(m_inst->company(), {"ANA", "SEGREDO", "ANA", false, m_inst->login().user, "", {}});
    i.ensureHandOff({kComputer, "ANA", 1, "2026", QDateTime(QDate(2026, 5, 4), QTime(0, 0)), "SEGREDO"});
}

void TestPgSignIn::cleanup()
{
    m_modules.release();
    app::disconnectGeneral();
    m_inst.reset();
}

std::optional<app::SignInFailure> TestPgSignIn::run()
{
    app::connectGeneral(m_inst->config());
    return app::signIn(m_inst->config(), m_modules);
}

void TestPgSignIn::signsIn_data()
{
    QTest::addColumn<bool>("ahead"); // the company connected with the general connection at the start
    QTest::newRow("at the sign-in") << false;
    QTest::newRow("ahead, taken over") << true;
}

void TestPgSignIn::signsIn()
{
    QFETCH(bool, ahead);
    if (ahead) {
        QFile name(m_inst->config().computerNameFile());
        QVERIFY(name.open(QIODevice::WriteOnly));
        name.write(kComputer.toUtf8() + "\n");
        name.close();
        app::connectGeneralAhead(m_inst->config());
    }
    app::connectGeneral(m_inst->config());
    QCOMPARE(app::passwordCheckBegunAhead(), ahead);
    // The server process of the program connection made ahead goes on serving the session.
    const QVariant aheadProcess =
        ahead ? data::scalar(data::connection(data::kProgram), "SELECT pg_backend_pid()") : QVariant();
    QVERIFY(!app::signIn(m_inst->config(), m_modules));
    if (ahead) QCOMPARE(data::scalar(m_modules.database->DbTess(), "SELECT pg_backend_pid()"), aheadProcess);
    QCOMPARE(session::current().WUtil, QString("ANA"));
    QVERIFY(session::current().dataModules);
    // Each connection works in its own schema and reaches the others by their tokens.
    const auto schemaOf = [this](const char *alias) { return m_inst->config().requireAlias(alias).schema.toLower(); };
    QCOMPARE(data::scalar(m_modules.database->DbTess(), "SELECT current_schema()").toString(), schemaOf("TESS01"));
    QCOMPARE(data::scalar(m_modules.database->DbFacturacao(), "SELECT current_schema()").toString(),
             schemaOf("FACT01"));
    QCOMPARE(data::scalar(m_modules.database->DbContab(), "SELECT current_schema()").toString(), schemaOf("CONT01"));
    QCOMPARE(data::scalar(m_modules.database->DbFacturacao(), "SELECT COUNT(*) FROM TESSARIL..UTILIZADORES").toInt(),
             1);
    QCOMPARE(data::scalar(m_modules.database->DbTess(), "SHOW client_min_messages").toString(), QString("warning"));
}

void TestPgSignIn::firstFailureInSignInOrder_data()
{
    QTest::addColumn<QString>("general");    // statement on the general database
    QTest::addColumn<QString>("dropAlias"); // alias whose schema is removed from the server
    QTest::addColumn<QString>("names");      // what the message is about
    QTest::newRow("missing accounting schema before wrong password")
        << "UPDATE PARAMUTIL SET PASSWOR = 'OUTRA'"
        << "CONT01"
        << "CONT01";
    QTest::newRow("missing program schema before missing commercial alias")
        << "UPDATE EMPRESAS SET BDFACTURA = 'NOFACT'"
        << "TESS01"
        << "NOFACT";
    QTest::newRow("wrong password") << "UPDATE PARAMUTIL SET PASSWOR = 'OUTRA'" << QString() << "Palavra-passe Inválida";
}

void TestPgSignIn::firstFailureInSignInOrder()
{
    QFETCH(QString, general);
    QFETCH(QString, dropAlias);
    QFETCH(QString, names);
    setup::Installer &i = m_inst->installer();
    data::execute(i.general(), general);
    // The schema is one of the fixture's own names.
    if (!dropAlias.isEmpty())
        data::Query(i.general())
            .execDirect(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_inst->config().requireAlias(dropAlias).schema));
    const auto failure = run();
    QVERIFY(failure);
    QVERIFY2(failure->message.contains(names), qPrintable(failure->message));
}

QTEST_GUILESS_MAIN(TestPgSignIn)
#include "test_pg_sign_in.moc"
