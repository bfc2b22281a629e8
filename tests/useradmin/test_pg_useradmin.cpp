// UTILTESSARIL on PostgreSQL: the login asked for the server's program database, the catalogue
// seeded once, and the users and access-levels windows saving through the server.
#include "data/password.h"
#include "test_useradmin_fixture.h"
#include "ui/application.h"
#include "useradmin/access_levels.h"
#include "useradmin/admin_window.h"
#include "useradmin/users_window.h"

#include <QDialog>
#include <QLineEdit>

using testsupport::Installation;

namespace {

// Runs the administration windows against a PostgreSQL server and skips the tests when none is
// configured. Dialogs are answered by callbacks queued on the shared recorder, so a test queues
// the company and then the login before the call that opens them. One test varies the login's
// answer and looks at the connection and the seeded catalogue. The other signs in, creates a user
// in one window, changes a right in the next and reads both back from the server.
ui::RecordingPrompter *recorder = nullptr;

void answerCompanyOne()
{
    // The callback stands in for the dialog's own event loop: it shows the dialog, moves the
    // grid's dataset to company 1, presses the button and hands back the result that the press has
    // set.
    recorder->answerDialog([](QDialog &d) {
        d.show();
        d.findChild<ui::DbGrid *>("DBGrid1")->dataset()->locate("EMPNRO", {1});
        uatest::click(d, "BotSelect");
        return d.result();
    });
}

// The login dialog answered with a user name, or cancelled.
void answerLogin(const std::optional<QString> &user)
{
    // The name is captured by value because the callback runs after this function has returned. No
    // name means cancelled; otherwise the name is filled in and the dialog counts as accepted
    // without a button press.
    recorder->answerDialog([user](QDialog &d) {
        if (!user) return int(QDialog::Rejected);
        d.findChild<QLineEdit *>("Edit_UserName")->setText(*user);
        return int(QDialog::Accepted);
    });
}

} // namespace

class TestPgUseradmin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loginIsAskedForTheServer_data();
    void loginIsAskedForTheServer();
    void windowsSaveThroughTheServer();

private:
    std::unique_ptr<Installation> m_inst;
};

void TestPgUseradmin::init()
{
    const auto server = testsupport::testPostgres();
    // QSKIP leaves init() here, so no installation is created without a server.
    if (!server) QSKIP("TESSARIL_TEST_PG is not set");
    recorder = uatest::installRecorder();
    m_inst = Installation::postgres(*server);
}

void TestPgUseradmin::cleanup()
{
    data::closeConnection(useradmin::programConnection());
    m_inst.reset();
}

void TestPgUseradmin::loginIsAskedForTheServer_data()
{
    QTest::addColumn<int>("answer"); // 0 cancelled, 1 the cluster's user, 2 an unknown user
    QTest::addColumn<bool>("chosen");
    QTest::newRow("cancelled") << 0 << false;
    QTest::newRow("valid login") << 1 << true;
    QTest::newRow("refused login") << 2 << false;
}

void TestPgUseradmin::loginIsAskedForTheServer()
{
    QFETCH(int, answer);
    QFETCH(bool, chosen);
    useradmin::TZEPHTESSFMENUUTIL window;
    // The same window asks twice, first on activation and then through MudUtilEmpr(), to show that
    // the second round ends like the first.
    for (int run = 0; run < 2; ++run) {
        answerCompanyOne();
        answerLogin(answer == 0 ? std::nullopt
                                : std::optional<QString>(answer == 1 ? m_inst->login().user : "ninguem"));
        run == 0 ? window.FormActivate() : window.MudUtilEmpr();
        QCOMPARE(window.companyChosen(), chosen);
        QCOMPARE(data::isConnected(useradmin::programConnection()), chosen);
        // The recorder keeps its texts over both rounds, so a refused login counts 1 and then 2. A
        // cancelled one reports no error.
        QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Error).size(), answer == 2 ? run + 1 : 0);
    }
    // The list is the same for each of the three answers: even after a valid login, the second
    // round asks for it again.
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Dialog),
             QStringList({"Seleccione a Empresa", "Ligação à Base de Dados", "Seleccione a Empresa",
                          "Ligação à Base de Dados"}));
    // Chosen twice: one row per chapter and per program.
    QSqlDatabase program = m_inst->installer().program();
    // Read through the installer's own connection, since the program's is not open when the login
    // was cancelled or refused. The catalogue must then still be empty.
    QCOMPARE(uatest::count(program, "SELECT COUNT(*) FROM APLICACAOCAP"), chosen ? 3 : 0);
    QCOMPARE(uatest::count(program, "SELECT COUNT(*) FROM APLICACAOMST"), chosen ? 15 : 0);
}

void TestPgUseradmin::windowsSaveThroughTheServer()
{
    useradmin::TZEPHTESSFMENUUTIL admin;
    answerCompanyOne();
    answerLogin(m_inst->login().user);
    admin.FormActivate();
    QVERIFY(admin.companyChosen());
    // Taken after the company is chosen, because the connection is opened by that step.
    QSqlDatabase db = uatest::adminDb();

    useradmin::TZEPHTESSFUTIL001 users;
    QVERIFY(uatest::showActive(users));
    uatest::click(users, "BotInserir");
    uatest::type("ANA");
    uatest::tab();
    uatest::type("Ana");
    uatest::clickEdit(users, "Edit_Password");
    uatest::type("SEGREDO");
    uatest::clickEdit(users, "Edit_SupUtil");
    uatest::type("N");
    uatest::clickCell(users, "DBGrid1", 0);
    users.close();
    // The stored password is checked with verifyPassword() instead of being compared with the text
    // typed.
    QVERIFY(data::verifyPassword("SEGREDO", uatest::text(db, "SELECT PASSWOR FROM UTILIZADORES WHERE NRO = 'ANA'")));
    QCOMPARE(uatest::text(db, "SELECT UPGRADE_LICENSE FROM UTILIZADORES WHERE NRO = 'ANA'"), QString("N"));

    useradmin::TZEPHTESSFUTIL003 access(admin.companyNumber());
    QVERIFY(uatest::showActive(access));
    QCOMPARE(access.currentUser(), QString("ANA"));
    QCOMPARE(uatest::count(db, "SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = 'ANA' AND EMPNRO = 1"), 15);
    // There is no condition on the user here: 15 again means that all the rows counted for ANA
    // carry these defaults.
    QCOMPARE(uatest::count(db, "SELECT COUNT(*) FROM APLICACAODET WHERE ELIMINAR = 'N' AND SCANNER = 'N' "
                               "AND ACEDER = 'S' AND INSERIR = 'S' AND IMPRIMIR = 'S'"),
             15);
    const QString program = access.chapterRights().value(0, "PROGRAMA").toString();
    uatest::clickCell(access, "DBGridWorkDet", 0, 3); // "Eliminar"
    // Leaving the rights grid sends the change to the server before it is read back.
    uatest::clickCell(access, "DBGrid1", 0);
    QCOMPARE(
        uatest::text(db, "SELECT ELIMINAR FROM APLICACAODET WHERE UTIL = 'ANA' AND PROGRAMA = :P", {{"P", program}}),
        QString("S"));
    access.close();
    QVERIFY(recorder->texts(ui::RecordingPrompter::Kind::Error).isEmpty());
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestPgUseradmin test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pg_useradmin.moc"
