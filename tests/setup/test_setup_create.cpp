// tessaril-setup create: one transaction per database, so that a failure leaves no company without
// its user and a second run finishes the installation; the program user's database login is the
// one given for it, never setup's own; new SQLite files are readable by their owner only; the
// completion mark is written last.
#include "data/config.h"
#include "data/connections.h"
#include "data/installation_mark.h"
#include "data/sql.h"
#include "setup/commands.h"
#include "setup/installer.h"

#include <QTemporaryDir>
#include <QtTest>

using data::schema::Database;

namespace {

// Shared by init, cleanup and db(), so an entry added here is configured, connected and closed
// alike. The alias also serves as the file's base name and as the text of a failed check.
const std::pair<Database, const char *> kAliases[] = {{Database::General, "VIDAVAVUD"},
                                                      {Database::Program, "TESS01"},
                                                      {Database::Commercial, "FACT01"},
                                                      {Database::Accounting, "CONT01"}};

// Returns the exit status and, if asked, the normal output followed by the error output as one
// text. A QTextStream on a QString writes straight into it, so no flush is needed before reading.
int run(const QStringList &args, QString *out = nullptr)
{
    QString o, e;
    QTextStream os(&o), es(&e);
    const int status = setup::runSetup(args, os, es);
    if (out) *out = o + e;
    return status;
}

} // namespace

// Lets QtTest hold a Database in a data column; addColumn and QFETCH need the type known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(Database)

class TestSetupCreate : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void failureLeavesNoCompanyWithoutItsUser_data();
    void failureLeavesNoCompanyWithoutItsUser();
    void userLoginIsTheOneGivenForIt_data();
    void userLoginIsTheOneGivenForIt();
    void newDatabaseFilesAreTheOwnersOnly();

private:
    QStringList createArgs(const QStringList &more = {}) const;
    QSqlDatabase db(Database role);
    int count(Database role, const QString &sql);
    // Goes through db(), so asking for the mark opens the connection if the test has none yet.
    bool marked(Database role) { return data::isMarkedComplete(db(role), role); }

    std::unique_ptr<QTemporaryDir> m_dir;
    data::Config m_config;
};

void TestSetupCreate::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    for (const auto &[role, alias] : kAliases) {
        data::AliasConfig a;
        a.name = QLatin1String(alias);
        a.file = m_dir->filePath(QLatin1String(alias) + QStringLiteral(".db"));
        m_config.setAlias(a);
    }
    m_config.save(m_dir->filePath("tessaril.ini"));
    // Loaded back so that the tests open the databases by the same saved settings the command
    // reads.
    m_config = data::Config::load(m_dir->filePath("tessaril.ini"));
    qputenv("TESSARIL_USER_PASSWORD", "SEGREDO");
    // Differs from the password given for the user's login, so a mix-up of the two would show in
    // the stored row.
    qputenv("TESSARIL_DB_PASSWORD", "dono-segredo");
    // An earlier row may have set it, and the environment outlasts the row. Left in place,
    // "login-segredo" from the first login row would reach the second, which expects an empty
    // password.
    qunsetenv("TESSARIL_USER_DB_PASSWORD");
}

// QtTest calls this after a failed row too. Connections are closed before their folder is deleted;
// one left open would be taken by db() in the next row as its own, although it points at a file of
// the previous folder.
void TestSetupCreate::cleanup()
{
    for (const auto &[role, alias] : kAliases)
        data::closeConnection(QStringLiteral("TEST_CREATE_") + QLatin1String(alias));
    m_dir.reset();
}

// The user is given as "admin", while the tests look it up as ADMIN. Further options go at the
// end.
QStringList TestSetupCreate::createArgs(const QStringList &more) const
{
    return QStringList{"create",
                       "--config",
                       m_dir->filePath("tessaril.ini"),
                       "--company",
                       "1",
                       "--name",
                       "EMPRESA",
                       "--program-alias",
                       "TESS01",
                       "--commercial-alias",
                       "FACT01",
                       "--accounting-alias",
                       "CONT01",
                       "--user",
                       "admin",
                       "--user-name",
                       "ADMINISTRADOR",
                       "--computer",
                       "PC-TESTE",
                       "--db-owner",
                       "dono"} +
           more;
}

// Opens the role's connection at first use and hands out the same one until cleanup closes it. A
// role absent from kAliases gives an invalid QSqlDatabase.
QSqlDatabase TestSetupCreate::db(Database role)
{
    for (const auto &[r, alias] : kAliases) {
        if (r != role) continue;
        const QString name = QStringLiteral("TEST_CREATE_") + QLatin1String(alias);
        if (!data::isConnected(name)) data::openConnection(m_config, name, QLatin1String(alias), {});
        return data::connection(name);
    }
    return {};
}

int TestSetupCreate::count(Database role, const QString &sql)
{
    return data::scalar(db(role), sql).toInt();
}

// Two rows break the program database, yet the test counts companies in the general one: it passes
// only if the company is not committed there before the program database's part has succeeded. The
// third breaks a later write within the general database itself.
void TestSetupCreate::failureLeavesNoCompanyWithoutItsUser_data()
{
    QTest::addColumn<Database>("role");
    QTest::addColumn<QString>("table");
    QTest::newRow("program database: the user's rights") << Database::Program << "APLICACAODET";
    QTest::newRow("program database: the version") << Database::Program << "ACTUAL_VERSAO";
    QTest::newRow("general database: the hand-off") << Database::General << "PARAMUTIL";
}

// A database that refuses one of the writes: the run fails, and no company row stands without its
// user, rights and login; nothing is marked finished. Once the database accepts the writes, the
// same command finishes the installation, and a third run adds nothing.
void TestSetupCreate::failureLeavesNoCompanyWithoutItsUser()
{
    QFETCH(Database, role);
    QFETCH(QString, table);
    {
        // The tables must exist before a trigger can be put on one. The block ends this installer
        // before the command is run.
        setup::Installer installer(m_config, {});
        installer.createDatabases({1, "EMPRESA", "TESS01", "FACT01", "CONT01"});
    }
    // The trigger is stored in the database file, so it also acts on the command's own connection.
    // In SQLite, ABORT undoes only the failing statement and leaves the transaction open; rows
    // written earlier in it vanish only if the command rolls back.
    data::execute(db(role), QStringLiteral("CREATE TRIGGER REFUSE BEFORE INSERT ON %1 "
                                           "BEGIN SELECT RAISE(ABORT, 'recusado'); END")
                                .arg(table));
    // The arguments are valid, so the status is the one for failed work, not the one for refused
    // arguments.
    QCOMPARE(run(createArgs({"--db-user", "tess_admin"})), setup::kFailed);
    QCOMPARE(count(Database::General, "SELECT COUNT(*) FROM EMPRESAS"), 0);
    QCOMPARE(count(Database::General, "SELECT COUNT(*) FROM UTILPASSWORD"), 0);
    for (const auto &[r, alias] : kAliases)
        QVERIFY2(!marked(r), alias);

    // Nothing else is repaired: the next run has to continue from what the failed one left behind.
    data::execute(db(role), "DROP TRIGGER REFUSE");
    QCOMPARE(run(createArgs({"--db-user", "tess_admin"})), setup::kDone);
    QCOMPARE(run(createArgs({"--db-user", "tess_admin"})), setup::kDone);
    QCOMPARE(count(Database::General, "SELECT COUNT(*) FROM EMPRESAS"), 1);
    QCOMPARE(count(Database::General, "SELECT COUNT(*) FROM UTILPASSWORD WHERE UTIL = 'ADMIN'"), 1);
    QCOMPARE(count(Database::General, "SELECT COUNT(*) FROM PARAMUTIL WHERE UTIL = 'ADMIN'"), 1);
    QCOMPARE(count(Database::Program, "SELECT COUNT(*) FROM UTILIZADORES WHERE NRO = 'ADMIN'"), 1);
    QVERIFY(count(Database::Program, "SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = 'ADMIN'") > 0);
    QCOMPARE(count(Database::Program, "SELECT COUNT(*) FROM ACTUAL_VERSAO"), 1);
    for (const auto &[r, alias] : kAliases) {
        QVERIFY2(marked(r), alias);
        // Three runs have gone by, the last two successful, and the mark must still be a single
        // row in each database.
        QCOMPARE(count(r, "SELECT COUNT(*) FROM INSTALACAO"), 1);
    }
}

void TestSetupCreate::userLoginIsTheOneGivenForIt_data()
{
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<QByteArray>("password"); // TESSARIL_USER_DB_PASSWORD
    QTest::addColumn<QStringList>("login");   // BDUSERNAME, BDPASSWORD; none when empty
    QTest::newRow("given, with its password") << QStringList{"--db-user", "tess_admin"} << QByteArray("login-segredo")
                                              << QStringList{"tess_admin", "login-segredo"};
    // An empty password column means the variable stays unset; the login is still stored, with an
    // empty password.
    QTest::newRow("given, without a password")
        << QStringList{"--db-user", "tess_admin"} << QByteArray() << QStringList{"tess_admin", ""};
    // A password without --db-user must not create a login, so no row is expected.
    QTest::newRow("not given") << QStringList() << QByteArray("login-segredo") << QStringList();
}

// Setup works as the owner (--db-owner, TESSARIL_DB_PASSWORD); neither reaches UTILPASSWORD.
void TestSetupCreate::userLoginIsTheOneGivenForIt()
{
    QFETCH(QStringList, more);
    QFETCH(QByteArray, password);
    QFETCH(QStringList, login);
    if (!password.isEmpty()) qputenv("TESSARIL_USER_DB_PASSWORD", password);
    QString out;
    QCOMPARE(run(createArgs(more), &out), setup::kDone);
    data::Query q(db(Database::General), "SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD WHERE UTIL = 'ADMIN'");
    q.exec();
    // Stays empty when there is no row, which keeps "no login" apart from a login with an empty
    // password, stored as {"tess_admin", ""}.
    QStringList stored;
    if (q.next()) stored << q.value(0).toString() << q.value(1).toString();
    QCOMPARE(stored, login);
    // The notice must appear exactly when no login is expected. `out` joins both outputs, so it
    // does not matter which of them carries it.
    QCOMPARE(out.contains("não tem login de base de dados"), login.isEmpty());
}

void TestSetupCreate::newDatabaseFilesAreTheOwnersOnly()
{
    QCOMPARE(run(createArgs()), setup::kDone);
    // One bit from this set is enough to fail: mode 0600 passes, 0640 fails on ReadGroup.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const auto &[role, alias] : kAliases) {
        const QFileDevice::Permissions p = QFile::permissions(m_config.alias(QLatin1String(alias))->file);
        QVERIFY2(!(p & others), alias);
        // testFlags asks for both bits, so a file its owner can read but not write fails as well.
        QVERIFY2(p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner), alias);
    }
}

QTEST_GUILESS_MAIN(TestSetupCreate)
#include "test_setup_create.moc"
