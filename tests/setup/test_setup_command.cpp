// tessaril-setup's arguments: every bad value is refused with a message naming the option before
// anything is written, a demo goes only into a new or empty folder, and the edges of the demo's
// calendar are accepted.
#include "data/config.h"
#include "data/connections.h"
#include "data/installation_mark.h"
#include "setup/commands.h"
#include "support/setup_runs.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Outcome = testsupport::SetupOutcome;

// The outcome keeps the exit status and the two output texts apart, which lets refusedArguments
// demand a message in `err` and nothing in `out`.
Outcome run(const QStringList &args)
{
    return testsupport::runSetup(args);
}

// Every file under a folder with a digest of its content.
QMap<QString, QByteArray> contentOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Folders and hidden entries are listed too, so a run that leaves just an empty folder or a
    // dot file still changes the result.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // Kept for folders and for files that cannot be opened. A SHA-256 digest is 32 bytes long,
        // so this 6-byte word cannot be mistaken for one.
        QByteArray digest = "folder";
        if (it.fileInfo().isFile() && f.open(QIODevice::ReadOnly))
            digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        // Relative names as keys of a sorted map make two snapshots comparable whatever order the
        // iterator visits the entries in.
        files.insert(QDir(folder).relativeFilePath(path), digest);
    }
    return files;
}

} // namespace

// QtTest calls init before each data row, so a row starts from a fresh folder and cannot see what
// an earlier one wrote.
class TestSetupCommand : public QObject {
    Q_OBJECT
private slots:
    void init();
    void refusedArguments_data();
    void refusedArguments();
    void calendarEdgesAreAccepted_data();
    void calendarEdgesAreAccepted();

private:
    // Assigning a new folder in init destroys the previous object, which deletes its folder from
    // disk; the last one goes with the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A folder holding the configuration of an installation not made yet, an installation in `full`
// and a plain file.
void TestSetupCommand::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    data::Config config;
    // The four database files are only named in the configuration; nothing here creates them.
    for (const char *alias : {"VIDAVAVUD", "TESS01", "FACT01", "CONT01"}) {
        data::AliasConfig a;
        a.name = QLatin1String(alias);
        a.file = m_dir->filePath(QLatin1String(alias) + QStringLiteral(".db"));
        config.setAlias(a);
    }
    config.save(m_dir->filePath("tessaril.ini"));
    // Must come before the file inside it is opened, because QFile does not create missing parent
    // folders.
    QDir(m_dir->path()).mkdir("full");
    QFile existing(m_dir->filePath("full/tessaril.ini"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("[alias.VIDAVAVUD]\nfile=geral.db\n");
    existing.close();
    QFile plain(m_dir->filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // The environment belongs to the process and outlasts the folder; setting it here gives each
    // row the same value.
    qputenv("TESSARIL_USER_PASSWORD", "SEGREDO");
}

// QtTest calls this before init has run for the rows, so the folder's path is not known yet. The
// rows carry a placeholder that refusedArguments replaces.
void TestSetupCommand::refusedArguments_data()
{
    QTest::addColumn<QStringList>("args"); // {dir}: the test's folder
    QTest::addColumn<QString>("message");
    // The target does not exist in the prepared folder, so the option added to it is what is left
    // to refuse.
    auto demo = [](const QStringList &more) { return QStringList{"demo", "{dir}/nova"} + more; };
    // Zero, a negative, a word, a number beyond a 32-bit int (its largest is 2147483647), an
    // ordinary whole number that is still too large, and a fraction.
    for (const char *scale : {"0", "-5", "abc", "99999999999", "601", "2.5"})
        QTest::addRow("demo --scale %s", scale) << demo({"--scale", scale}) << "--scale";
    // 0002-12-31 is the day before the first date calendarEdgesAreAccepted takes, and 9999-12-31
    // lies one year after the last. The other two are a thirteenth month and a date written day
    // first.
    for (const char *date : {"9999-12-31", "0002-12-31", "2024-13-01", "20-12-2024"})
        QTest::addRow("demo --date %s", date) << demo({"--date", date}) << "--date";
    QTest::newRow("demo --backend mssql") << demo({"--backend", "mssql"}) << "--backend";
    // The message has to name the option that is missing, not the one that was given.
    QTest::newRow("demo postgres without database") << demo({"--backend", "postgres"}) << "--pg-database";
    QTest::newRow("demo --computer too long") << demo({"--computer", QString(31, u'C')}) << "--computer";
    // The folder is a positional argument with no option name to look for, so these rows match a
    // piece of the message itself.
    QTest::newRow("demo without folder") << QStringList{"demo"} << "PASTA";
    QTest::newRow("demo into an empty name") << QStringList{"demo", ""} << "vazio";
    QTest::newRow("demo into an installation") << QStringList{"demo", "{dir}/full"} << "não está vazia";
    QTest::newRow("demo into a file") << QStringList{"demo", "{dir}/plain.txt"} << "não é uma pasta";

    // Complete but for the company's number and name, so a row adds only what it is about.
    const QStringList company{"create",
                              "--config",
                              "{dir}/tessaril.ini",
                              "--program-alias",
                              "TESS01",
                              "--commercial-alias",
                              "FACT01",
                              "--accounting-alias",
                              "CONT01"};
    auto create = [&](const QStringList &more) { return company + more; };
    // A valid number and name, for the rows whose bad value lies in the user's options.
    const QStringList named{"--company", "1", "--name", "EMPRESA"};
    // The empty string is an option given without content; leaving the option out altogether is
    // the row after these.
    for (const char *number : {"0", "-3", "abc", "10000", ""})
        QTest::addRow("create --company %s", number)
            << create({"--company", number, "--name", "EMPRESA"}) << "--company";
    QTest::newRow("create without company") << create({"--name", "EMPRESA"}) << "--company";
    // A single blank, so a name of nothing but spaces has to be refused like an empty one.
    QTest::newRow("create with empty name") << create({"--company", "1", "--name", " "}) << "--name";
    QTest::newRow("create with long name") << create({"--company", "1", "--name", QString(41, u'N')}) << "--name";
    QTest::newRow("create with empty user") << create(named + QStringList{"--user", ""}) << "--user";
    // The code is written into the launcher's hand-off too, whose column is the narrowest.
    QTest::newRow("create with long user") << create(named + QStringList{"--user", QString(11, u'U')}) << "--user";
    QTest::newRow("create with long user name")
        << create(named + QStringList{"--user", "ADMIN", "--user-name", QString(500, u'U')}) << "--user-name";
    QTest::newRow("create with long database login")
        << create(named + QStringList{"--user", "ADMIN", "--db-user", QString(26, u'd')}) << "--db-user";
    QTest::newRow("create with a user name but no user")
        << create(named + QStringList{"--user-name", "ANA"}) << "--user";
    // Written out in full because it needs another program alias than the shared list has; OUTRO
    // is not among the four that init saves.
    QTest::newRow("create on an unknown alias") << QStringList{"create",
                                                               "--config",
                                                               "{dir}/tessaril.ini",
                                                               "--company",
                                                               "1",
                                                               "--name",
                                                               "E",
                                                               "--program-alias",
                                                               "OUTRO",
                                                               "--commercial-alias",
                                                               "FACT01",
                                                               "--accounting-alias",
                                                               "CONT01"}
                                                << "--program-alias";

    QTest::newRow("ddl --database") << QStringList{"ddl", "--dialect", "sqlite", "--database", "geral"} << "--database";
    QTest::newRow("ddl --dialect") << QStringList{"ddl", "--dialect", "oracle"} << "--dialect";
    // The source folder has a configuration, so it is the target, which already holds a file, that
    // must be refused.
    QTest::newRow("backup into an installation") << QStringList{"backup", "{dir}", "--to", "{dir}/full"} << "--to";
    QTest::newRow("check of a folder without configuration") << QStringList{"check", "{dir}/full/nada"} << "não existe";
    QTest::newRow("unknown command") << QStringList{"upgrade"} << "upgrade";
}

void TestSetupCommand::refusedArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Replaces inside each argument: "{dir}/nova" becomes the temporary path followed by "/nova",
    // and arguments without the placeholder stay as they are.
    args.replaceInStrings("{dir}", m_dir->path());
    // Taken after init and right before the run, so a difference at the end can only come from the
    // command.
    const QMap<QString, QByteArray> before = contentOf(m_dir->path());
    const Outcome o = run(args);
    QCOMPARE(o.status, setup::kRefused);
    QVERIFY2(o.err.contains(message), qPrintable(o.err));
    QVERIFY(o.out.isEmpty());
    // Comparing whole maps catches files added, changed or removed, and a target folder created
    // before the refusal.
    QCOMPARE(contentOf(m_dir->path()), before);
}

void TestSetupCommand::calendarEdgesAreAccepted_data()
{
    QTest::addColumn<QString>("date");
    QTest::newRow("first") << "0003-01-01";
    QTest::newRow("last") << "9998-12-31";
}

// The first and last working dates whose calendar years exist make a finished demo.
void TestSetupCommand::calendarEdgesAreAccepted()
{
    QFETCH(QString, date);
    const QString dir = m_dir->filePath("demo");
    const Outcome o = run({"demo", dir, "--date", date, "--computer", "PC-TESTE"});
    QCOMPARE(o.status, setup::kDone);
    // Read from the demo's own folder, so the general database is found through the configuration
    // the command wrote.
    const data::Config config = data::Config::load(dir + "/tessaril.ini");
    // Declared outside the block and checked after the connection is closed: a failing QVERIFY
    // returns at once and would otherwise leave the connection open.
    bool complete = false;
    {
        // The block ends this handle before the connection is closed; Qt expects no QSqlDatabase
        // copy to remain in use when a connection is removed.
        const QSqlDatabase general = data::openConnection(config, "TEST_EDGE", "VIDAVAVUD", {});
        complete = data::isMarkedComplete(general, data::schema::Database::General);
    }
    data::closeConnection("TEST_EDGE");
    QVERIFY(complete);
}

// Runs on a QCoreApplication, without a display. The moc file included below is needed because the
// Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestSetupCommand)
#include "test_setup_command.moc"
