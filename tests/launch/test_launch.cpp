// A new user's way in on SQLite: created and granted in UTILTESSARIL, signed in through the
// launcher (its window and its command line), started in either program.
#include "launch/launch_window.h"
#include "launch_cases.h"
#include "support/real_messages.h"
#include "ui/application.h"

#include "setup/demo.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QProcess>

using launchtest::Fixture;

// Drives a sign-in from stored user to started program on SQLite: users are put in directly or
// through the administrator's windows, the launcher checks them, and the tests read back the
// PARAMUTIL row it leaves or activate the main window on it. The cases common to several backends
// forward to shared bodies in launchtest, while the rest are written out here. Each of those
// builds its own installation, so no database rows pass between them. The installed prompter, the
// current session, the rights and TESSARIL_CONFIG are process-wide, so a test that depends on them
// sets them first.
class TestLaunch : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds a data slot by the test's name plus "_data", so both forwarding slots have to
    // be declared here even though the rows and the body are shared.
    void grantedMenu_data() { launchtest::grantedMenu_data(); }
    void grantedMenu() { launchtest::grantedMenu("sqlite"); }
    void refusedWritesNothing_data() { launchtest::refusedWritesNothing_data(); }
    void refusedWritesNothing() { launchtest::refusedWritesNothing("sqlite"); }
    void passwordChangedInTessaril() { launchtest::passwordChangedInTessaril("sqlite"); }
    void computersAndProgramsHaveTheirOwnRows() { launchtest::computersAndProgramsHaveTheirOwnRows("sqlite"); }
    void embeddedDatabaseNeedsNoTypedLogin();
    void demoUsers_data();
    void demoUsers();
    void windowRefusesThenStarts();
    void commandLine_data();
    void commandLine();
};

// On an embedded database the users window shows no login fields; a user saved there gets the
// login row the sign-in needs, and deleting the user removes it.
void TestLaunch::embeddedDatabaseNeedsNoTypedLogin()
{
    LAUNCH_FIXTURE("sqlite");
    // The empty list revokes nothing. On SQLite the fixture's server() is false, so it neither
    // queues an answer for a login dialog nor types into Edit_BdUserName.
    f.createInUtilTessaril("ANA", "SEGREDO", {});
    QCOMPARE(data::scalar(f.general(), "SELECT COUNT(*) FROM UTILPASSWORD WHERE UTIL = 'ANA' AND EMPRESA = 1").toInt(),
             1);
    useradmin::TZEPHTESSFMENUUTIL admin;
    // The answer is queued before FormActivate, the call that opens the company dialog. One is
    // enough here; a server backend needs a second for the database login.
    f.recorder().answerDialog([](QDialog &d) {
        d.show();
        d.findChild<ui::DbGrid *>("DBGrid1")->dataset()->locate("EMPNRO", {1});
        testsupport::click(d, "BotSelect");
        return d.result();
    });
    admin.FormActivate();
    // Starts as true so that the check below fails if the handler never runs or gives up before
    // reading the fields.
    bool fieldsShown = true;
    f.recorder().answerDialog([&](QDialog &users) {
        if (!testsupport::showActive(users)) return -1;
        // Read while the window is still open, because isVisible() is false for the children of a
        // closed window whatever the backend.
        fieldsShown = users.findChild<QLineEdit *>("Edit_BdUserName")->isVisible() ||
                      users.findChild<QLineEdit *>("Edit_BdPassword")->isVisible();
        testsupport::click(users, "BotDelete");
        users.close();
        return 0;
    });
    f.recorder().answerConfirm(true); // "ELIMINAÇÃO !!! Confirma ?"
    admin.BotUtilClick();
    QVERIFY(!fieldsShown);
    // Counts without a company filter, unlike the check before the deletion, so a row left under
    // another company would also fail.
    QCOMPARE(data::scalar(f.general(), "SELECT COUNT(*) FROM UTILPASSWORD WHERE UTIL = 'ANA'").toInt(), 0);
}

void TestLaunch::demoUsers_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("granted"); // empty: every program
    QTest::newRow("DEMO") << "DEMO" << QStringList();
    QTest::newRow("VISITA") << "VISITA"
                            << QStringList{"Tipos de Custos", "Maquinas", "Fichas Tecnicas, Estampados",
                                           "Listagem de Ficha Tecnica"};
}

// Both users of the demo sign in through the launcher with their documented passwords; the
// visitor sees only its few programs.
void TestLaunch::demoUsers()
{
    QFETCH(QString, user);
    QFETCH(QStringList, granted);
    // There is no fixture in this test, so the recording prompter its constructor would install is
    // set up by hand.
    testsupport::installRecordingPrompter();
    QTemporaryDir dir;
    setup::DemoOptions o;
    o.dir = dir.path();
    o.computer = "PC-DEMO";
    QString path;
    try {
        path = setup::createDemo(o);
    } catch (const data::DatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
    // The tests' build of the credential provider.
    data::Config demo = data::Config::load(path);
    demo.setCredentialProvider(QStringLiteral(TESSARIL_TEST_CREDENTIAL_PROVIDER));
    // The launcher below loads its configuration again through loadDefault(), so the changed
    // provider has to be on disk, not just in this object.
    demo.save(path);
    const QByteArray before = qgetenv("TESSARIL_CONFIG");
    qputenv("TESSARIL_CONFIG", path.toUtf8());
    const QString password = user == "DEMO" ? setup::kDemoPassword : setup::kDemoVisitorPassword;
    {
        launch::Launcher launcher(data::Config::loadDefault());
        QCOMPARE(launcher.computer(), QString("PC-DEMO"));
        QCOMPARE(launcher.signIn({1, user, password, QString(), QDate::currentDate(), launch::Program::Tessaril}),
                 std::nullopt);
    }
    // Clears what an earlier row or test left behind, so that the user and rights seen below come
    // from the hand-off just written.
    session::current() = session::Session();
    session::rights().clear();
    {
        TFACFMENU window;
        window.FormActivate();
        QVERIFY(!window.terminated());
        // Entries that no right governs are open to everyone.
        QStringList governed;
        for (const data::RightsProgram &p : data::rightsPrograms())
            governed << p.program;
        for (const app::WindowEntry &e : app::functions()) {
            const QString program = QLatin1String(e.rightsProgram);
            // Compares in both directions: an entry wrongly enabled fails just as one wrongly
            // disabled does. For VISITA, a governed program outside the four listed must be
            // disabled; for DEMO the empty list makes the expectation true for every entry.
            QVERIFY2(window.findChild<QAction *>(e.menuItem)->isEnabled() ==
                         (granted.isEmpty() || granted.contains(program) || !governed.contains(program)),
                     e.menuItem);
        }
    }
    qputenv("TESSARIL_CONFIG", before);
}

// The launcher's window through a real message box: a wrong password is refused at once, with
// nothing written and nothing started; the right one writes the hand-off and starts the program.
void TestLaunch::windowRefusesThenStarts()
{
    LAUNCH_FIXTURE("sqlite");
    f.addUser("ANA", "SEGREDO");
    data::execute(f.general(), "INSERT INTO EMPRESAS (EMPNRO, NOME, BDESPECIF01, BDFACTURA, BDCONTAB) "
                               "VALUES (2, 'OUTRA EMPRESA', 'TESS01', 'FACT01', 'CONT01')");
    // Replaces the fixture's recording prompter, so the refusal below opens a real modal box that
    // has to be answered by a key press.
    testsupport::installRealPrompter();
    launch::Launcher launcher(f.inst().config());
    QList<launch::Program> started;
    // The callback takes the place of starting a process: it notes the program and returns an
    // empty optional, which reports no error.
    launch::TTESSLAUNCH window(launcher, launch::Program::UtilTessaril, nullptr, [&](launch::Program p) {
        started << p;
        return std::optional<QString>();
    });
    QVERIFY(testsupport::showActive(window));
    auto *company = window.findChild<QComboBox *>("Combo_Empresa");
    QCOMPARE(company->count(), 2);
    QCOMPARE(company->itemText(1), QString("2 - OUTRA EMPRESA"));
    QCOMPARE(window.findChild<QComboBox *>("Combo_Programa")->currentIndex(), 1);
    // Moves from the preselected UtilTessaril at index 1 to Tessaril at index 0, so the program
    // recorded later proves that the combo's choice is used, not the constructor's argument.
    window.findChild<QComboBox *>("Combo_Programa")->setCurrentIndex(0);
    auto *user = window.findChild<QLineEdit *>("Edit_Utilizador");
    auto *password = window.findChild<QLineEdit *>("Edit_Password");
    QTest::keyClicks(user, "ANA");
    QTest::keyClicks(password, "outra");
    // The field turns typed text into capitals, which is why "segredo" typed further down matches
    // the stored "SEGREDO".
    QCOMPARE(password->text(), QString("OUTRA"));
    // Has to be armed before Return is pressed: the key click does not come back until the modal
    // box has been closed.
    const auto box = testsupport::pressInNextModal(Qt::Key_Return);
    QTest::keyClick(password, Qt::Key_Return);
    QVERIFY(box->answered);
    QCOMPARE(box->text, QString("Palavra-passe Inválida"));
    QVERIFY(f.handOffTable().isEmpty());
    QVERIFY(started.isEmpty());
    QVERIFY(window.isVisible());
    // The message box took the activation, and focusWidget() can be checked only once this window
    // is active again.
    QVERIFY(testsupport::reactivate(window));
    QCOMPARE(QApplication::focusWidget(), password);
    QVERIFY(password->text().isEmpty());

    // Only the password is typed again; the user, company and program chosen before the refusal
    // are still in place.
    QTest::keyClicks(password, "segredo");
    testsupport::click(window, "BotEntrar");
    QCOMPARE(started, QList<launch::Program>{launch::Program::Tessaril});
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(f.handOff("PASSWOR").toString(), QString("SEGREDO"));
    QCOMPARE(f.handOff("EMPNRO").toInt(), 1);
    QCOMPARE(f.handOff("ANO").toString(), QString::number(QDate::currentDate().year()));
    QCOMPARE(f.handOff("DATA").toDateTime().date(), QDate::currentDate());
    // Puts the recording prompter back, so that later tests do not stop at a real message box.
    testsupport::installRecordingPrompter();
}

void TestLaunch::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("input");       // standard input
    QTest::addColumn<QString>("environment"); // TESSARIL_USER_PASSWORD, when not empty
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");    // part of what it prints
    QTest::addColumn<QString>("written"); // the hand-off's password afterwards; empty: no row
    const QStringList ana{"--company", "1", "--user", "ANA", "--program", "TESSARIL", "--no-start"};
    QTest::newRow("password on standard input") << ana << "SEGREDO\n" << "" << 0 << "" << "SEGREDO";
    QTest::newRow("password in the environment") << ana << "" << "SEGREDO" << 0 << "" << "SEGREDO";
    QTest::newRow("wrong password") << ana << "OUTRA\n" << "" << 1 << "Palavra-passe Inválida" << "";
    // The written column is empty because it is compared with TESSARIL's row, while this run
    // writes the other application's row, checked separately in the test. The lower-case program
    // name also has to be accepted.
    QTest::newRow("the other program")
        << QStringList{"--company", "1", "--user", "ANA", "--program", "utiltessaril", "--no-start", "--year", "2025",
                       "--date", "2026-01-31"}
        << "SEGREDO\n" << "" << 0 << "" << "";
    // Status 2 marks arguments that were refused, as opposed to 1 for a refused sign-in. These
    // rows can omit --no-start because the run ends before any program would start.
    QTest::newRow("unknown program") << QStringList{"--company", "1", "--user", "ANA", "--program", "OUTRO"}
                                     << "SEGREDO\n" << "" << 2 << "--program" << "";
    QTest::newRow("no company") << QStringList{"--user", "ANA", "--program", "TESSARIL"} << "SEGREDO\n" << "" << 2
                                << "--company" << "";
    QTest::newRow("bad date") << QStringList{"--company", "1", "--user", "ANA", "--program", "TESSARIL", "--date",
                                             "31/01/2026"}
                              << "SEGREDO\n" << "" << 2 << "--date" << "";
    QTest::newRow("help") << QStringList{"--help"} << "" << "" << 0 << "--no-start" << "";
}

// The headless launcher, as a script runs it: the password never on the command line.
void TestLaunch::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, input);
    QFETCH(QString, environment);
    QFETCH(int, status);
    QFETCH(QString, says);
    QFETCH(QString, written);
    LAUNCH_FIXTURE("sqlite");
    f.addUser("ANA", "SEGREDO");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removes a value inherited from the developer's shell, which could otherwise supply a
    // password in the rows meant to read it from standard input.
    env.remove("TESSARIL_USER_PASSWORD");
    if (!environment.isEmpty()) env.insert("TESSARIL_USER_PASSWORD", environment);
    p.setProcessEnvironment(env);
    p.start(TESSARIL_LAUNCH_PROGRAM, args);
    QVERIFY(p.waitForStarted());
    p.write(input.toUtf8());
    // Closing the channel gives the child an end of input, so a row with no input cannot leave it
    // waiting for a line.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(60000));
    const QString printed = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QCOMPARE(p.exitCode(), status);
    // An empty expectation matches any output, so the successful sign-in rows check just the
    // status and the hand-off.
    QVERIFY2(printed.contains(says), qPrintable(printed));
    QCOMPARE(f.handOff("PASSWOR").toString(), written);
    if (QTest::currentDataTag() == QLatin1String("the other program")) {
        QCOMPARE(f.handOff("PASSWOR", data::kUsersHandOff).toString(), QString("SEGREDO"));
        // Both values differ from the current-date defaults, which shows that --year and --date
        // reach the row independently: year 2025 beside a date in 2026.
        QCOMPARE(f.handOff("ANO", data::kUsersHandOff).toString(), QString("2025"));
        QCOMPARE(f.handOff("DATA", data::kUsersHandOff).toDateTime().date(), QDate(2026, 1, 31));
    }
}

int main(int argc, char **argv)
{
    // Widgets need a living application object, so it is created before the tests and, being
    // declared first, destroyed after them.
    ui::Application app(argc, argv);
    TestLaunch test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_launch.moc"
