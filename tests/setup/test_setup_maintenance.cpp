// tessaril-setup check, backup and restore on a SQLite installation: each database reported with
// what is wrong with it; a backup taken while a program writes holds what was committed; restore
// puts it back, and refuses while a program holds a session or when the backup is not whole.
#include "data/config.h"
#include "data/connections.h"
#include "data/sql.h"
#include "setup/commands.h"
#include "support/setup_runs.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using Outcome = testsupport::SetupOutcome;

Outcome run(const QStringList &args)
{
    return testsupport::runSetup(args);
}

const char *const kAliases[] = {"VIDAVAVUD", "TESS01", "FACT01", "CONT01"};

} // namespace

class TestSetupMaintenance : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void checkReportsEachDatabase_data();
    void checkReportsEachDatabase();
    void createAddsTheIdentityIndexAnInstallationLacks();
    void backupWhileAProgramWritesAndRestore();
    void restoreRefused_data();
    void restoreRefused();

private:
    QString ini() const { return m_dir->filePath("inst/tessaril.ini"); }
    QString backupFolder() const { return m_dir->filePath("copia"); }
    QString file(const char *alias) const { return m_config.alias(QLatin1String(alias))->file; }
    // A connection of its own to one database of the installation, as a running program has.
    QSqlDatabase program(const char *alias);
    int count(const char *alias, const QString &sql);

    std::unique_ptr<QTemporaryDir> m_dir;
    data::Config m_config;
    QStringList m_connections;
};

// A finished installation of company 1 with its user, made by the command, in inst/.
void TestSetupMaintenance::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkdir("inst");
    for (const char *alias : kAliases) {
        data::AliasConfig a;
        a.name = QLatin1String(alias);
        a.file = m_dir->filePath(QStringLiteral("inst/") + QLatin1String(alias).toString().toLower() + ".db");
        m_config.setAlias(a);
    }
    m_config.save(ini());
    m_config = data::Config::load(ini());
    qputenv("TESSARIL_USER_PASSWORD", "SEGREDO");
    const Outcome created = run({"create", "--config", ini(), "--company", "1", "--name", "EMPRESA", "--program-alias",
                                 "TESS01", "--commercial-alias", "FACT01", "--accounting-alias", "CONT01", "--user",
                                 "ANA", "--db-user", "ana_db", "--computer", "PC-TESTE"});
    QVERIFY2(created.status == setup::kDone, qPrintable(created.err));
}

void TestSetupMaintenance::cleanup()
{
    for (const QString &name : std::as_const(m_connections))
        data::closeConnection(name);
    m_connections.clear();
    m_dir.reset();
}

QSqlDatabase TestSetupMaintenance::program(const char *alias)
{
    const QString name = QStringLiteral("TEST_MAINT_") + QLatin1String(alias);
    if (!data::isConnected(name)) {
        data::openConnection(m_config, name, QLatin1String(alias), {});
        m_connections << name;
    }
    return data::connection(name);
}

int TestSetupMaintenance::count(const char *alias, const QString &sql)
{
    return data::scalar(program(alias), sql).toInt();
}

void TestSetupMaintenance::checkReportsEachDatabase_data()
{
    QTest::addColumn<QString>("alias");  // the database damaged; none when empty
    QTest::addColumn<QString>("damage"); // a statement, or "corrupt" for bytes overwritten in the file
    QTest::addColumn<QString>("problem");
    QTest::newRow("sound") << ""
                           << ""
                           << "";
    QTest::newRow("missing table") << "FACT01"
                                   << "DROP TABLE CALENDARIO"
                                   << "falta a tabela CALENDARIO";
    QTest::newRow("missing column") << "CONT01"
                                    << "ALTER TABLE CCUSTO DROP COLUMN DESIGN"
                                    << "falta a coluna CCUSTO.DESIGN";
    QTest::newRow("identity index missing") << "TESS01"
                                            << "DROP INDEX IX_PASTASDET_DETAIL"
                                            << "falta a numeração automática de PASTASDET.DETAIL ou o seu índice";
    QTest::newRow("unfinished") << "VIDAVAVUD"
                                << "DELETE FROM INSTALACAO"
                                << "não foi concluída";
    QTest::newRow("damaged file") << "TESS01"
                                  << "corrupt"
                                  << "";
}

void TestSetupMaintenance::checkReportsEachDatabase()
{
    QFETCH(QString, alias);
    QFETCH(QString, damage);
    QFETCH(QString, problem);
    const QByteArray a = alias.toLatin1();
    if (damage == u"corrupt") {
        // The pages after the first two: the file still opens, its tables no longer read back.
        QFile f(file(a.constData()));
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        QVERIFY(f.size() > 4 * pageSize);
        f.seek(2 * pageSize);
        f.write(QByteArray(2 * pageSize, '\x5a'));
    } else if (!damage.isEmpty()) {
        data::execute(program(a.constData()), damage);
        data::closeConnection(m_connections.takeLast());
    }
    const Outcome o = run({"check", m_dir->filePath("inst")});
    QCOMPARE(o.status, alias.isEmpty() ? setup::kDone : setup::kFailed);
    const QStringList lines = o.out.split(u'\n', Qt::SkipEmptyParts);
    for (const char *each : kAliases) {
        const QString line = lines.filter(QRegularExpression(QStringLiteral("^%1 \\(").arg(each))).value(0);
        QVERIFY2(!line.isEmpty(), qPrintable(o.out));
        QCOMPARE(line.endsWith(u"em ordem"), alias != QLatin1String(each));
    }
    QVERIFY2(o.out.contains(problem), qPrintable(o.out));
}

// An installation whose numbered tables have no index on the number (made before it existed) gets
// it from a second create, with its rows and the numbering they continue unchanged.
void TestSetupMaintenance::createAddsTheIdentityIndexAnInstallationLacks()
{
    for (const char *sql : {"DROP INDEX IX_QUADROSDET_DETAIL", "DROP INDEX IX_PASTASDET_DETAIL",
                            "INSERT INTO QUADROSDET (CODIGO, ARTIGO) VALUES (1, 'A')",
                            "INSERT INTO QUADROSDET (CODIGO, DETAIL, ARTIGO) VALUES (1, 40, 'B')"})
        data::execute(program("TESS01"), QLatin1String(sql));
    data::closeConnection(m_connections.takeLast());
    QCOMPARE(run({"check", m_dir->filePath("inst")}).status, setup::kFailed);

    const Outcome again = run({"create", "--config", ini(), "--company", "1", "--name", "EMPRESA", "--program-alias",
                               "TESS01", "--commercial-alias", "FACT01", "--accounting-alias", "CONT01"});
    QVERIFY2(again.status == setup::kDone, qPrintable(again.err));
    const Outcome checked = run({"check", m_dir->filePath("inst")});
    QVERIFY2(checked.status == setup::kDone, qPrintable(checked.out));
    data::execute(program("TESS01"), "INSERT INTO QUADROSDET (CODIGO, ARTIGO) VALUES (2, 'C')");
    QCOMPARE(count("TESS01", "SELECT COUNT(*) FROM QUADROSDET"), 3);
    QCOMPARE(count("TESS01", "SELECT DETAIL FROM QUADROSDET WHERE ARTIGO = 'C'"), 41);
}

// The copy holds what was committed when it was taken, also with a program writing at that moment;
// restoring it brings that back and removes what was written since.
void TestSetupMaintenance::backupWhileAProgramWritesAndRestore()
{
    QSqlDatabase tess = program("TESS01");
    QVERIFY(tess.transaction());
    data::execute(tess, "INSERT INTO TIPOCUSTO (CODIGO, DESIGNACAO, CLAS) VALUES (1, 'DURANTE', 1)");
    const Outcome backup = run({"backup", "--config", ini(), "--to", backupFolder()});
    QVERIFY(tess.commit());
    QCOMPARE(backup.status, setup::kDone);

    QStringList expected{"backup.ini"};
    for (const char *alias : kAliases)
        expected << QLatin1String(alias) + QStringLiteral(".db");
    expected.sort();
    QCOMPARE(QDir(backupFolder()).entryList(QDir::Files, QDir::Name), expected);
    for (const QString &f : expected)
        QVERIFY2(
            !(QFile::permissions(QDir(backupFolder()).filePath(f)) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)),
            qPrintable(f));

    data::execute(program("VIDAVAVUD"), "DELETE FROM EMPRESAS");
    const Outcome restored = run({"restore", m_dir->filePath("inst"), "--from", backupFolder()});
    QVERIFY2(restored.status == setup::kDone, qPrintable(restored.err));
    QCOMPARE(count("VIDAVAVUD", "SELECT COUNT(*) FROM EMPRESAS"), 1);
    QCOMPARE(count("TESS01", "SELECT COUNT(*) FROM TIPOCUSTO"), 0);
    QCOMPARE(count("TESS01", "SELECT COUNT(*) FROM UTILIZADORES WHERE NRO = 'ANA'"), 1);
    QCOMPARE(run({"check", m_dir->filePath("inst")}).status, setup::kDone);
}

void TestSetupMaintenance::restoreRefused_data()
{
    QTest::addColumn<QString>("change"); // what stands in the way
    QTest::addColumn<QString>("message");
    QTest::newRow("a session") << "session"
                               << "ANA";
    QTest::newRow("no description") << "manifest"
                                    << "backup.ini";
    QTest::newRow("a damaged copy") << "copy"
                                    << "TESS01";
}

// Refused with nothing put back: the row written after the backup stays.
void TestSetupMaintenance::restoreRefused()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    QCOMPARE(run({"backup", "--config", ini(), "--to", backupFolder()}).status, setup::kDone);
    data::execute(program("TESS01"), "INSERT INTO TIPOCUSTO (CODIGO, DESIGNACAO, CLAS) VALUES (1, 'DEPOIS', 1)");
    if (change == u"session") {
        // As sign-in leaves it while the program runs.
        data::execute(program("TESS01"), "INSERT INTO PARAMTMP (UTIL, APLICACAO, EMPNRO, EMPNOM) "
                                         "VALUES ('ANA', 'GESTAO DE TESSARIL', 1, 'EMPRESA')");
    } else if (change == u"manifest") {
        QVERIFY(QFile::remove(QDir(backupFolder()).filePath("backup.ini")));
    } else {
        QFile f(QDir(backupFolder()).filePath("TESS01.db"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.seek(2 * 4096);
        f.write(QByteArray(2 * 4096, '\x5a'));
    }
    const Outcome o = run({"restore", "--config", ini(), "--from", backupFolder()});
    QCOMPARE(o.status, setup::kFailed);
    QVERIFY2(o.err.contains(message), qPrintable(o.err));
    QCOMPARE(count("TESS01", "SELECT COUNT(*) FROM TIPOCUSTO"), 1);
}

QTEST_GUILESS_MAIN(TestSetupMaintenance)
#include "test_setup_maintenance.moc"
