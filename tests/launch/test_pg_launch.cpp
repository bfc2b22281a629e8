// A new user's way in on PostgreSQL: created and granted in UTILTESSARIL (the database login
// typed in its users window), signed in through the launcher, started in either program.
#include "launch_cases.h"
#include "ui/application.h"

// Runs the shared launch cases against PostgreSQL and adds one for what a server backend has
// extra: a database login stored per user in UTILPASSWORD. That case creates a user through the
// administrator's windows, plants a known password by SQL, edits the login name in the users
// window and reads the table again. Dialog answers are queued before the call that opens the
// dialogs, in the order they appear.
class TestPgLaunch : public QObject {
    Q_OBJECT
private slots:
    void grantedMenu_data() { launchtest::grantedMenu_data(); }
    void grantedMenu() { launchtest::grantedMenu("postgres"); }
    void refusedWritesNothing_data() { launchtest::refusedWritesNothing_data(); }
    void refusedWritesNothing() { launchtest::refusedWritesNothing("postgres"); }
    void passwordChangedInTessaril() { launchtest::passwordChangedInTessaril("postgres"); }
    void computersAndProgramsHaveTheirOwnRows() { launchtest::computersAndProgramsHaveTheirOwnRows("postgres"); }
    void loginTypedInUsersWindow();
};

// The users window shows the login of the user in front (its password masked) and keeps the
// stored password when only the user name is changed.
void TestPgLaunch::loginTypedInUsersWindow()
{
    LAUNCH_FIXTURE("postgres");
    f.createInUtilTessaril("ANA", "SEGREDO", {});
    QCOMPARE(data::scalar(f.general(), "SELECT BDUSERNAME FROM UTILPASSWORD WHERE UTIL = 'ANA' AND EMPRESA = 1")
                 .toString(),
             f.loginUser());
    // Plants a recognisable password directly in the table, so the test can tell it from whatever
    // the window displays and see whether saving alters it.
    data::execute(f.general(), "UPDATE UTILPASSWORD SET BDPASSWORD = 'Segredo-BD' WHERE UTIL = 'ANA'");
    useradmin::TZEPHTESSFMENUUTIL admin;
    f.recorder().answerDialog([](QDialog &d) {
        d.show();
        d.findChild<ui::DbGrid *>("DBGrid1")->dataset()->locate("EMPNRO", {1});
        testsupport::click(d, "BotSelect");
        return d.result();
    });
    // Second answer for FormActivate: after the company is chosen, a server backend also asks for
    // the database login.
    f.recorder().answerDialog([&](QDialog &d) {
        d.findChild<QLineEdit *>("Edit_UserName")->setText(f.loginUser());
        return int(QDialog::Accepted);
    });
    admin.FormActivate();
    QString shownUser, shownPassword;
    f.recorder().answerDialog([&](QDialog &users) {
        if (!testsupport::showActive(users)) return -1;
        auto *name = users.findChild<QLineEdit *>("Edit_BdUserName");
        auto *password = users.findChild<QLineEdit *>("Edit_BdPassword");
        // Leaving here keeps shownUser empty, so hidden fields make the comparison after the
        // dialog fail.
        if (!name->isVisible() || !password->isVisible()) return -1;
        shownUser = name->text();
        shownPassword = password->text();
        testsupport::clickEdit(users, "Edit_BdUserName");
        // The click may put the cursor anywhere in the text; End makes the typed "x" land after
        // the last character, as the check on the stored name expects.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        testsupport::type("x");
        // Moves the focus from the edited field to the grid before the window closes.
        testsupport::clickCell(users, "DBGrid1", 0);
        users.close();
        return 0;
    });
    admin.BotUtilClick();
    QCOMPARE(shownUser, f.loginUser());
    // Both halves matter: the real password must not be shown, yet the field must not look as if
    // none were stored.
    QVERIFY(shownPassword != "Segredo-BD" && !shownPassword.isEmpty());
    QCOMPARE(data::scalar(f.general(), "SELECT BDUSERNAME FROM UTILPASSWORD WHERE UTIL = 'ANA'").toString(),
             f.loginUser() + "x");
    QCOMPARE(data::scalar(f.general(), "SELECT BDPASSWORD FROM UTILPASSWORD WHERE UTIL = 'ANA'").toString(),
             QString("Segredo-BD"));
}

int main(int argc, char **argv)
{
    // Created before the test object because the cases open widgets.
    ui::Application app(argc, argv);
    TestPgLaunch test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pg_launch.moc"
