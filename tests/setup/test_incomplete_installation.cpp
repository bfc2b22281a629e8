// A database that setup has not finished (no completion mark, or an installation made before the
// mark existed) is refused by TESSARIL's sign-in, by UTILTESSARIL's company link and by
// tessaril-plan, each with the one message naming that database.
#include "app/data_modules.h"
#include "app/sign_in.h"
#include "data/installation_mark.h"
#include "data/password.h"
#include "data/sql.h"
#include "session/session.h"
#include "support/installation.h"
#include "ui/prompter.h"
#include "useradmin/company_dialog.h"
#include "useradmin/database_login.h"

#include <QProcess>
#include <QtTest>

using data::schema::Database;
using testsupport::Installation;

namespace {

// init() writes this name into the hand-off and into the session, so the sign-in runs as if
// started on that computer. Keep the two the same.
const QString kComputer = QStringLiteral("PC-TESTE");
// One password for three places: the user's account, the hand-off and the environment of the
// planner process.
const QString kPassword = QStringLiteral("SEGREDO");

} // namespace

Q_DECLARE_METATYPE(Database)

class TestIncompleteInstallation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void programsRefuse_data();
    void programsRefuse();

private:
    QSqlDatabase database(Database role);

    std::unique_ptr<Installation> m_inst;
    // Not owned: the installed prompter belongs to ui::Prompter. The pointer is kept to read back
    // the messages it recorded.
    ui::RecordingPrompter *m_prompter = nullptr;
};

void TestIncompleteInstallation::initTestCase()
{
    auto prompter = std::make_unique<ui::RecordingPrompter>();
    // Taken before the move, which leaves the unique_ptr empty.
    m_prompter = prompter.get();
    ui::Prompter::install(std::move(prompter));
}

void TestIncompleteInstallation::init()
{
    // QtTest calls init() before each data row, and each row damages a database, so every row
    // starts from a newly made installation.
    m_inst = Installation::sqlite();
    setup::Installer &i = m_inst->installer();
    i.ensureUser(m_inst->company(), {"ANA", kPassword, "ANA", true, "ana_db", "", {}});
    i.ensureHandOff({kComputer, "ANA", 1, "2026", QDateTime(QDate(2026, 5, 4), QTime(0, 0)), kPassword});
    // The session is global and survives from row to row, so it is replaced before the computer
    // name is set.
    session::current() = session::Session();
    session::current().WCompName = kComputer;
    // The test compares the complete list of error texts, so messages of an earlier row must not
    // remain.
    m_prompter->clear();
}

void TestIncompleteInstallation::cleanup()
{
    m_inst.reset();
}

QSqlDatabase TestIncompleteInstallation::database(Database role)
{
    setup::Installer &i = m_inst->installer();
    switch (role) {
    case Database::General:
        return i.general();
    case Database::Program:
        return i.program();
    case Database::Commercial:
        return i.commercial();
    case Database::Accounting:
        return i.accounting();
    }
    // Reached only for a value outside the enumeration; the result is then an invalid connection.
    // With no default branch, compilers can warn when a new role is not handled.
    return {};
}

void TestIncompleteInstallation::programsRefuse_data()
{
    QTest::addColumn<Database>("role");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("unfinish"); // what leaves the database unfinished
    const std::pair<Database, const char *> databases[] = {{Database::General, "VIDAVAVUD"},
                                                           {Database::Program, "TESS01"},
                                                           {Database::Commercial, "FACT01"},
                                                           {Database::Accounting, "CONT01"}};
    // Gives eight rows, two for each database: the mark table present but empty, and the mark
    // table absent.
    for (const auto &[role, alias] : databases) {
        const QString name = data::schema::databaseName(role);
        QTest::addRow("%s: setup stopped before the mark", qPrintable(name))
            << role << QString(alias) << "DELETE FROM INSTALACAO";
        QTest::addRow("%s: made before the mark existed", qPrintable(name))
            << role << QString(alias) << "DROP TABLE INSTALACAO";
    }
}

void TestIncompleteInstallation::programsRefuse()
{
    QFETCH(Database, role);
    QFETCH(QString, alias);
    QFETCH(QString, unfinish);
    // The damage is done through the installer's own connection, before any of the programs
    // connects.
    data::execute(database(role), unfinish);
    // Built from the same role and alias as the row, so a refusal that names a different database
    // fails the comparison.
    const QString message = data::incompleteDatabaseMessage(role, alias);

    // TESSARIL: the general database when it is connected, the company's once they are.
    {
        app::DataModules modules;
        std::optional<app::SignInFailure> failure;
        // A refusal can arrive as an exception or as a returned failure. Both end up in `failure`,
        // so one comparison covers the four databases.
        try {
            app::connectGeneral(m_inst->config());
            failure = app::signIn(m_inst->config(), modules);
        } catch (const data::DatabaseError &e) {
            failure = app::SignInFailure{e.message(), true};
        }
        QVERIFY(failure);
        QCOMPARE(failure->message, message);
        // The modules let go of their connections before the installation disconnects everything,
        // and the programs that follow connect for themselves.
        modules.release();
        m_inst->disconnectAll();
    }

    // UTILTESSARIL reads the general database in its company dialog and links the program one.
    if (role == Database::General) {
        useradmin::TZEPHTESSMDUTILEMPR dialog(m_inst->config(), m_inst->login());
        dialog.show();
        QCOMPARE(m_prompter->texts(ui::RecordingPrompter::Kind::Error), QStringList{message});
        dialog.close();
    } else if (role == Database::Program) {
        try {
            useradmin::connectProgramDatabase(m_inst->config(), alias, nullptr);
            QFAIL("the program database was linked");
        } catch (const data::DatabaseError &e) {
            QCOMPARE(e.message(), message);
        }
        // Runs after the refused link too, so no program connection is carried into the next row.
        useradmin::disconnectProgramDatabase();
    }

    // tessaril-plan, as an operator runs it.
    QProcess plan;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TESSARIL_CONFIG", m_inst->configPath());
    env.insert("TESSARIL_USER_PASSWORD", kPassword);
    plan.setProcessEnvironment(env);
    plan.start(QCoreApplication::applicationDirPath() + "/../src/tessaril-plan", {"--user", "ANA"});
    // False if the program could not be started or is still running after Qt's default 30 seconds,
    // so the exit code is read only from a finished process.
    QVERIFY(plan.waitForFinished());
    QCOMPARE(plan.exitCode(), 1);
    // The message must be the whole error output; trimmed() removes only the surrounding white
    // space, such as the final line break.
    QCOMPARE(QString::fromUtf8(plan.readAllStandardError()).trimmed(), message);
}

// The company dialog is a widget and needs a QApplication, which the guiless main would not
// create.
QTEST_MAIN(TestIncompleteInstallation)
#include "test_incomplete_installation.moc"
