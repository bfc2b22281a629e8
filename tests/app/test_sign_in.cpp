// Sign-in from the launcher's hand-off: every failure of the chain gives its exact message.
#include "session/session.h"
#include "app/sign_in.h"
#include "data/installation_mark.h"
#include "data/password.h"
#include "data/sql.h"
#include "support/installation.h"

#include <QtTest>

using testsupport::Installation;

namespace {

// Runs the sign-in against a fresh SQLite installation for each data row, comparing its outcome,
// the session and the open connections with what is expected. A test first stores a user and a
// hand-off, then damages or changes the databases, and last connects the general database and
// signs in. Some tests begin the connections ahead, as the program does at its start, and make
// their change between that and the sign-in. The session and the named connections are shared by
// the whole process, so they are reset around each test. This computer name ties the hand-off to
// the session.
const QString kComputer = QStringLiteral("PC-TESTE");

} // namespace

class TestSignIn : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void failures_data();
    void failures();
    void firstFailureInSignInOrder_data();
    void firstFailureInSignInOrder();
    void signsInAndCutsUserCode();
    void generalConnectionMadeAhead_data();
    void generalConnectionMadeAhead();
    void passwordCheckedAhead_data();
    void passwordCheckedAhead();
    void companyConnectedAhead_data();
    void companyConnectedAhead();
    void passwordRules_data();
    void passwordRules();

private:
    // A hand-off for ANA on company 1 with password SEGREDO, the user ANA stored with `stored`.
    void prepare(const QString &stored = data::hashPassword("SEGREDO"));
    // Holds the failure, or nothing when the sign-in succeeded; the tests therefore read `!run()`
    // as success.
    std::optional<app::SignInFailure> run();

    std::unique_ptr<Installation> m_inst;
    // Filled by a successful sign-in and kept here so that cleanup() can release it even when a
    // check ends the test early.
    app::DataModules m_modules;
};

// Qt Test calls this before each data row, so no row sees the session or the databases of the one
// before. The computer name is set again because the new session replaces the old one whole.
void TestSignIn::init()
{
    m_inst = Installation::sqlite();
    session::current() = session::Session();
    session::current().WCompName = kComputer;
}

void TestSignIn::cleanup()
{
    // The modules go first, while the installation whose databases they use still exists.
    m_modules.release();
    m_inst.reset();
}

void TestSignIn::prepare(const QString &stored)
{
    setup::Installer &i = m_inst->installer();
    // The password "X" is a placeholder that the next statement overwrites; "ana_db" is the
    // database login for the company.
    i.ensureUser(m_inst->company(), {"ANA", "X", "ANA", false, "ana_db", "", {}});
    // Written straight into the column so that `stored` arrives exactly as given, whether a hash
    // or clear text.
    data::execute(i.program(), "UPDATE UTILIZADORES SET PASSWOR = :P WHERE NRO = 'ANA'", {{"P", stored}});
    i.ensureHandOff({kComputer, "ANA", 1, "2026", QDateTime(QDate(2026, 5, 4), QTime(0, 0)), "SEGREDO"});
}

// The general connection must be open before signIn, which reads the hand-off and the company
// through it. An error in connecting is thrown from here and not returned as a failure.
std::optional<app::SignInFailure> TestSignIn::run()
{
    app::connectGeneral(m_inst->config());
    return app::signIn(m_inst->config(), m_modules);
}

void TestSignIn::failures_data()
{
    QTest::addColumn<QString>("change"); // statement on the general database that breaks the chain
    QTest::addColumn<QString>("message");
    // With no hand-off row the company number stays 0, and the sign-in stops at the company step
    // with that number in the message.
    QTest::newRow("no hand-off") << "DELETE FROM PARAMUTIL"
                                 << "Empresa Inexistente : 0";
    QTest::newRow("unknown company") << "UPDATE PARAMUTIL SET EMPNRO = 7"
                                     << "Empresa Inexistente : 7";
    // An empty name and a NULL one both have to count as a missing database; the rows below use
    // one or the other.
    QTest::newRow("no program database") << "UPDATE EMPRESAS SET BDESPECIF01 = ''"
                                         << "Base de Dados Específica Inexistente ...";
    QTest::newRow("no commercial database") << "UPDATE EMPRESAS SET BDFACTURA = NULL"
                                            << "Base de Dados Facturação Inexistente ...";
    QTest::newRow("no accounting database") << "UPDATE EMPRESAS SET BDCONTAB = ''"
                                            << "Base de Dados Contabilidade Inexistente ...";
    QTest::newRow("no database login") << "DELETE FROM UTILPASSWORD"
                                       << "Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema";
    QTest::newRow("empty database login") << "UPDATE UTILPASSWORD SET BDUSERNAME = ''"
                                          << "Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema";
    // RUI has no row in UTILIZADORES. failures() gives him a database login, because that step
    // comes before the user's and would otherwise report its own message.
    QTest::newRow("unknown user") << "UPDATE PARAMUTIL SET UTIL = 'RUI'"
                                  << "Utilizador Inexistente : RUI";
    QTest::newRow("wrong password") << "UPDATE PARAMUTIL SET PASSWOR = 'OUTRA'"
                                    << "Palavra-passe Inválida";
}

void TestSignIn::failures()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    prepare();
    data::execute(m_inst->installer().general(), change);
    // Picks out the unknown-user row by its expected message. The login has to be there before
    // run(), or the chain would stop at "Problemas com o acesso à empresa".
    if (message.startsWith("Utilizador"))
        data::execute(m_inst->installer().general(),
                      "INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME) VALUES ('RUI', 1, 'rui_db')");
    const auto failure = run();
    QVERIFY(failure);
    QCOMPARE(failure->message, message);
    // These are refusals by the sign-in's own rules, so they must not be marked as errors from the
    // database.
    QVERIFY(!failure->databaseError);
    // A refused sign-in must leave no row in PARAMTMP.
    QCOMPARE(data::scalar(m_inst->installer().program(), "SELECT COUNT(*) FROM PARAMTMP").toInt(), 0);
}

// The company's databases are connected at once and their marks and the user's row read as soon as
// each is open, while the password is checked: with several faults, the one reported is still the
// first in the order of the sign-in's steps.
void TestSignIn::firstFailureInSignInOrder_data()
{
    QTest::addColumn<QStringList>("general");  // statements on the general database
    QTest::addColumn<QStringList>("program");  // statements on the program database
    QTest::addColumn<QString>("removedAlias"); // alias whose database file is removed
    QTest::addColumn<QString>("names");        // what the message is about
    QTest::addColumn<bool>("connected");       // the company's connections stay open
    // Built by the same function the program uses, so the expected text follows any change of
    // wording. Deleting the rows of INSTALACAO is what makes a database count as unfinished.
    const QString unfinished = data::incompleteDatabaseMessage(data::schema::Database::Program, "TESS01");
    // Neither alias exists, and the commercial one must be named. Since a connection could not be
    // made, all three are expected closed.
    QTest::newRow("commercial alias before program alias")
        << QStringList{"UPDATE EMPRESAS SET BDFACTURA = 'NOFACT', BDESPECIF01 = 'NOTESS'"} << QStringList{}
        << QString() << "NOFACT" << false;
    // Two faults at once: the commercial file is gone and RUI is no user of the program. RUI gets
    // a login so that the missing login does not come first.
    QTest::newRow("commercial file before unknown user")
        << QStringList{"UPDATE PARAMUTIL SET UTIL = 'RUI'",
                       "INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME) VALUES ('RUI', 1, 'rui_db')"}
        << QStringList{} << "FACT01"
        << "FACT01" << false;
    QTest::newRow("accounting file before unfinished program database")
        << QStringList{} << QStringList{"DELETE FROM INSTALACAO"} << "CONT01"
        << "CONT01" << false;
    // From here on the connections themselves succeed and the fault lies in what is read through
    // them, so they are expected to stay open after the failure.
    QTest::newRow("unfinished program database before wrong password")
        << QStringList{"UPDATE PARAMUTIL SET PASSWOR = 'OUTRA'"} << QStringList{"DELETE FROM INSTALACAO"}
        << QString() << unfinished << true;
    QTest::newRow("unfinished program database before unknown user")
        << QStringList{} << QStringList{"DELETE FROM INSTALACAO", "DELETE FROM UTILIZADORES"} << QString()
        << unfinished << true;
    QTest::newRow("unknown user before wrong password")
        << QStringList{"UPDATE PARAMUTIL SET PASSWOR = 'OUTRA'"} << QStringList{"DELETE FROM UTILIZADORES"}
        << QString() << "Utilizador Inexistente : ANA" << true;
}

void TestSignIn::firstFailureInSignInOrder()
{
    QFETCH(QStringList, general);
    QFETCH(QStringList, program);
    QFETCH(QString, removedAlias);
    QFETCH(QString, names);
    QFETCH(bool, connected);
    prepare();
    setup::Installer &i = m_inst->installer();
    for (const QString &statement : general)
        data::execute(i.general(), statement);
    for (const QString &statement : program)
        data::execute(i.program(), statement);
    // Done after the statements, just before the sign-in. Only FACT01 and CONT01 are removed in
    // the rows, so the program database can still be queried at the end.
    if (!removedAlias.isEmpty()) QVERIFY(QFile::remove(m_inst->config().requireAlias(removedAlias).file));
    const auto failure = run();
    QVERIFY(failure);
    QVERIFY2(failure->message.contains(names), qPrintable(failure->message));
    // The three connections must share one state: a failure to connect one of them may not leave
    // the others open.
    for (const char *name : {data::kCommercial, data::kAccounting, data::kProgram})
        QCOMPARE(data::isConnected(QLatin1String(name)), connected);
    QCOMPARE(data::scalar(i.program(), "SELECT COUNT(*) FROM PARAMTMP").toInt(), 0);
}

void TestSignIn::signsInAndCutsUserCode()
{
    // One character more than the program's user code holds: the sign-in has to drop the final
    // "P".
    const QString longCode = "ABCDEFGHIJKLMNOP"; // 16 characters
    setup::Installer &i = m_inst->installer();
    // The user exists only under the 15-character code, so the sign-in succeeds only if the code
    // is cut before the login and the user are looked up.
    i.ensureUser(m_inst->company(), {longCode.left(15), "SEGREDO", "", false, "db", "", {}});
    // The launcher's column is wider than the program's user code.
    data::execute(i.general(),
                  "INSERT INTO PARAMUTIL (COMP_NAME, APLICACAO, UTIL, EMPNRO, ANO, DATA, PASSWOR) "
                  "VALUES (:C, 'GESTAO DE TESSARIL', :U, 1, '20261', :D, 'SEGREDO')",
                  {{"C", kComputer}, {"U", longCode}, {"D", QDateTime(QDate(2026, 5, 4), QTime(0, 0))}});
    QVERIFY(!run());
    const session::Session &s = session::current();
    QCOMPARE(s.WUtil, longCode.left(15));
    // The hand-off holds '20261'; the session keeps its first four characters.
    QCOMPARE(s.WAno, QString("2026"));
    QCOMPARE(s.WData.date(), QDate(2026, 5, 4));
    QCOMPARE(s.WEmpNom, QString("EMPRESA DE TESTE"));
    // The login belongs to the user for this company, as given to ensureUser above, and differs
    // from the user code.
    QCOMPARE(s.WDbLogin.user, QString("db"));
    QVERIFY(s.dataModules);
    QVERIFY(data::isConnected(data::kCommercial) && data::isConnected(data::kAccounting) &&
            data::isConnected(data::kProgram));
}

// The program begins the general connection at its start; the sign-in takes it over, and a failure
// of it is reported by the sign-in's first step exactly as without it.
void TestSignIn::generalConnectionMadeAhead_data()
{
    // Empty for no fault, a statement for the general database, or the word "credentials", which
    // makes the test remove the credential file.
    QTest::addColumn<QString>("fault");
    QTest::newRow("none") << QString();
    QTest::newRow("unfinished general database") << "DELETE FROM INSTALACAO";
    QTest::newRow("no credential file") << "credentials";
}

void TestSignIn::generalConnectionMadeAhead()
{
    QFETCH(QString, fault);
    prepare();
    if (fault == u"credentials")
        QVERIFY(QFile::remove(m_inst->config().credentialFile()));
    else if (!fault.isEmpty())
        data::execute(m_inst->installer().general(), fault);
    // Makes the general connection with or without the start ahead and returns the error text with
    // the connection's state. connectGeneralAhead stands outside the try on purpose: a fault met
    // there has to wait for connectGeneral, and a throw would escape and fail the test.
    const auto outcome = [this](bool ahead) {
        if (ahead) app::connectGeneralAhead(m_inst->config());
        QString message;
        try {
            app::connectGeneral(m_inst->config());
        } catch (const data::DatabaseError &e) {
            message = e.message();
        }
        const bool connected = data::isConnected(data::kGeneral);
        // Closes the connection after either outcome, so that the second call starts from the same
        // state as the first.
        app::disconnectGeneral();
        return std::pair{message, connected};
    };
    const auto plain = outcome(false);
    QCOMPARE(outcome(true), plain);
    // Equal outcomes alone would also pass if neither call noticed the fault; this demands a
    // message exactly when there is one.
    QCOMPARE(plain.first.isEmpty(), fault.isEmpty());
    if (fault.isEmpty()) {
        // A whole sign-in over a connection begun ahead: run() calls connectGeneral itself, which
        // takes it over.
        app::connectGeneralAhead(m_inst->config());
        QVERIFY(!run());
        QVERIFY(session::current().dataModules);
    }
}

// The password check begun with the general connection decides only when the sign-in reads the
// same password and stored value; one changed meanwhile is checked anew.
void TestSignIn::passwordCheckedAhead_data()
{
    QTest::addColumn<QString>("before"); // the hand-off's password when the check ahead begins
    // Written as "database:password", or empty for no change.
    QTest::addColumn<QString>("change"); // on the general or program database, after it began
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right password") << "SEGREDO" << QString() << true;
    QTest::newRow("wrong password") << "OUTRA" << QString() << false;
    QTest::newRow("hand-off corrected meanwhile") << "OUTRA" << "general:SEGREDO" << true;
    QTest::newRow("hand-off spoilt meanwhile") << "SEGREDO" << "general:OUTRA" << false;
    // The check ahead finds SEGREDO right, but by the sign-in the stored hash is that of OUTRA, so
    // the early result must be thrown away.
    QTest::newRow("stored value changed meanwhile") << "SEGREDO" << "program:OUTRA" << false;
    // The reverse case: OUTRA is wrong when the check begins and right once the stored hash
    // changes, so an early refusal must not stick either.
    QTest::newRow("stored value changed to match") << "OUTRA" << "program:OUTRA" << true;
}

void TestSignIn::passwordCheckedAhead()
{
    QFETCH(QString, before);
    QFETCH(QString, change);
    QFETCH(bool, accepted);
    prepare();
    // The hand-off is stored for PC-TESTE, so the computer's name file has to name the same
    // computer before the work ahead begins.
    QFile name(m_inst->config().computerNameFile());
    QVERIFY(name.open(QIODevice::WriteOnly));
    name.write(kComputer.toUtf8() + "\n");
    // Closing writes the buffered name to disk, where connectGeneralAhead can find it.
    name.close();
    data::execute(m_inst->installer().general(), "UPDATE PARAMUTIL SET PASSWOR = :P", {{"P", before}});
    app::connectGeneralAhead(m_inst->config());
    app::connectGeneral(m_inst->config());
    // Without this the rows could pass through an ordinary check at sign-in and prove nothing
    // about the one made ahead.
    QVERIFY(app::passwordCheckBegunAhead());
    // Takes everything after the first colon: "general:SEGREDO" gives "SEGREDO". An empty change
    // gives an empty value and matches neither branch below.
    const QString value = change.section(u':', 1);
    // The hand-off carries the password in clear text, while the user's row gets a hash, so the
    // two branches write different forms of the same value.
    if (change.startsWith(u"general"))
        data::execute(m_inst->installer().general(), "UPDATE PARAMUTIL SET PASSWOR = :P", {{"P", value}});
    else if (change.startsWith(u"program"))
        data::execute(m_inst->installer().program(), "UPDATE UTILIZADORES SET PASSWOR = :P WHERE NRO = 'ANA'",
                      {{"P", data::hashPassword(value)}});
    // Called directly instead of through run(), because the general connection has already been
    // taken over above.
    const auto failure = app::signIn(m_inst->config(), m_modules);
    QCOMPARE(!failure, accepted);
    if (failure) QCOMPARE(failure->message, QString("Palavra-passe Inválida"));
    m_modules.release();
    app::disconnectGeneral();
}

// The company's databases connected with the general connection at the program's start are
// taken over only when the sign-in reads the same databases: a company changed meanwhile is
// connected anew, and its failure reported as without the connections made ahead.
void TestSignIn::companyConnectedAhead_data()
{
    // Runs between the connections being made and the sign-in reading the company, so the sign-in
    // finds other names than those already connected.
    QTest::addColumn<QString>("change"); // on the general database, once the connections are made
    QTest::addColumn<QString>("failure");
    QTest::newRow("unchanged") << QString() << QString();
    // NOFACT is no alias of this installation. Reusing the open FACT01 connection would hide that,
    // so the sign-in must fail and name NOFACT.
    QTest::newRow("commercial database changed") << "UPDATE EMPRESAS SET BDFACTURA = 'NOFACT'"
                                                 << "NOFACT";
    QTest::newRow("accounting database changed") << "UPDATE EMPRESAS SET BDCONTAB = 'NOCONT'"
                                                 << "NOCONT";
}

void TestSignIn::companyConnectedAhead()
{
    QFETCH(QString, change);
    QFETCH(QString, failure);
    prepare();
    QFile name(m_inst->config().computerNameFile());
    QVERIFY(name.open(QIODevice::WriteOnly));
    name.write(kComputer.toUtf8() + "\n");
    name.close();
    app::connectGeneralAhead(m_inst->config());
    app::connectGeneral(m_inst->config());
    // Shows that the company's databases are open before any sign-in; otherwise the rows would
    // only test ordinary connecting.
    QVERIFY(data::isConnected(data::kCommercial) && data::isConnected(data::kProgram));
    if (!change.isEmpty()) data::execute(m_inst->installer().general(), change);
    const auto outcome = app::signIn(m_inst->config(), m_modules);
    QCOMPARE(bool(outcome), !failure.isEmpty());
    if (outcome) {
        QVERIFY2(outcome->message.contains(failure), qPrintable(outcome->message));
        // A failure to connect anew must also close the connections made ahead, including the
        // program's, whose name did not change.
        QVERIFY(!data::isConnected(data::kCommercial) && !data::isConnected(data::kProgram));
    } else {
        // Being connected is not enough: the file behind the connection must be the one the
        // company's alias FACT01 names.
        QCOMPARE(data::connection(data::kCommercial).databaseName(),
                 m_inst->config().requireAlias(QStringLiteral("FACT01")).file);
        QVERIFY(session::current().dataModules);
    }
    m_modules.release();
    app::disconnectGeneral();
    // The company's connections must not outlive the test, or the next row could find one open
    // that it did not make.
    QVERIFY(!data::isConnected(data::kCommercial));
}

void TestSignIn::passwordRules_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("handed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("hashed") << data::hashPassword("SEGREDO") << "SEGREDO" << true;
    // Case matters for hashed passwords and, as the last row shows, for clear text too.
    QTest::newRow("hashed, other case") << data::hashPassword("SEGREDO") << "segredo" << false;
    QTest::newRow("clear text of earlier data") << "SEGREDO"
                                                << "SEGREDO" << true;
    QTest::newRow("clear text, other case") << "SEGREDO"
                                            << "Segredo" << false;
}

void TestSignIn::passwordRules()
{
    QFETCH(QString, stored);
    QFETCH(QString, handed);
    QFETCH(bool, accepted);
    // The stored form goes in through prepare(), whose hand-off always carries SEGREDO; the next
    // statement replaces that with the password under test.
    prepare(stored);
    data::execute(m_inst->installer().general(), "UPDATE PARAMUTIL SET PASSWOR = :P", {{"P", handed}});
    const auto failure = run();
    // Acceptance alone is compared here; the message for a wrong password is checked in
    // failures().
    QCOMPARE(!failure, accepted);
}

// Runs the slots under a QCoreApplication, so no display is needed. The include below brings in
// the meta-object code that Q_OBJECT requires for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSignIn)
#include "test_sign_in.moc"
