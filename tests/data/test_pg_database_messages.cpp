// What the user is told when a database or the configuration fails, on SQLite and on PostgreSQL:
// each failure gives its Portuguese message naming the database (alias and file or schema) and
// the action, with the driver's own text kept as the detail.
#include "data/credential_provider.h"
#include "data/dataset.h"
#include "data/sql.h"
#include "planning/engine/headless_session.h"
#include "support/installation.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <functional>

namespace {

// Name of the second connection that holds the lock in the "locked" rows; cleanup closes it by
// this name.
const char *kOther = "OUTRO_UTILIZADOR";

QSqlDatabase program()
{
    return data::connection(data::kProgram);
}

// The error `action` raises; the test fails when it raises none.
std::optional<data::DatabaseError> errorOf(const std::function<void()> &action)
{
    // Only DatabaseError becomes a result; an exception of another type passes through and fails
    // the test.
    try {
        action();
    } catch (const data::DatabaseError &e) {
        return e;
    }
    return std::nullopt;
}

// Replaces whatever the file held; the file is closed when f goes out of scope. A failing QVERIFY
// returns from this function only, so the caller goes on although the failure is recorded.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

} // namespace

// Provokes one failure per data row and compares the whole message, not just a part of it. The
// database tests build an installation, spoil one thing in it, run a single action through errorOf
// and compare the DatabaseError with the text expected for that backend. The configuration tests
// do the same with a file in a temporary directory and need no installation. The installation is a
// member so that cleanup can take things down in the right order, also when a test stops early.
class TestDatabaseMessages : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void databaseFailures_data();
    void databaseFailures();
    void configurationFailures_data();
    void configurationFailures();

private:
    std::unique_ptr<testsupport::Installation> m_inst;
};

// Qt Test calls this after every data row, including failed and skipped ones. The second
// connection may still hold an open transaction on the installation's database, so it is closed
// before the installation goes. For most rows that connection was never opened.
void TestDatabaseMessages::cleanup()
{
    data::closeConnection(QLatin1String(kOther));
    m_inst.reset();
}

void TestDatabaseMessages::databaseFailures_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message"); // %1: the program database, "TESS01 (ficheiro ...)"
    QTest::addColumn<QString>("detail");  // a part of the driver's text; empty: no detail
    // The three openings tell whether opening, reading or writing failed; databaseFailures also
    // uses the opening one to decide what its action is.
    const QString read = QStringLiteral("Não foi possível ler a base de dados %1.\n");
    const QString write = QStringLiteral("Não foi possível gravar na base de dados %1.\n");
    const QString open = QStringLiteral("Não foi possível abrir a base de dados %1.\n");
    // SQLite looks at a file's content only when it first reads it, yet the damage has to be
    // reported as a failure to open.
    QTest::newRow("sqlite damaged file") << "sqlite"
                                         << "damaged file"
                                         << open + "O ficheiro está danificado ou não é uma base de dados"
                                         << "file is not a database";
    QTest::newRow("sqlite missing file") << "sqlite"
                                         << "missing file" << open + "O ficheiro não existe"
                                         << "";
    QTest::newRow("sqlite locked") << "sqlite"
                                   << "locked" << write + data::kDatabaseBusy << "database is locked";
    QTest::newRow("postgres missing schema") << "postgres"
                                             << "missing schema" << open + "O esquema não existe"
                                             << "";
    QTest::newRow("postgres locked") << "postgres"
                                     << "locked" << write + data::kDatabaseBusy << "lock";
    for (const char *backend : {"sqlite", "postgres"}) {
        // The detail is searched without regard to case, because PostgreSQL folds unquoted names
        // to lower case while SQLite repeats them as written.
        QTest::addRow("%s missing table", backend)
            << backend << "missing table" << read + "Falta uma tabela: a instalação não está actualizada"
            << "tipocusto";
        QTest::addRow("%s missing column", backend)
            << backend << "missing column" << read + "Falta uma coluna: a instalação não está actualizada"
            << "desperd";
        // Anything else keeps the driver's text, in the message too.
        QTest::addRow("%s duplicate key", backend) << backend << "duplicate key" << write + "%2"
                                                   << "tipocusto";
    }
}

// The expected message is completed from the same alias that was used to open, so the file or
// schema it names is the spoiled one.
void TestDatabaseMessages::databaseFailures()
{
    QFETCH(QString, backend);
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    m_inst = testsupport::Installation::forBackend(backend);
    if (!m_inst) QSKIP("TESSARIL_TEST_PG is not set");
    data::Config config = m_inst->config();
    data::AliasConfig alias = *config.alias("TESS01");
    if (failure == u"damaged file") {
        // The file must have content: SQLite takes an empty file for a new, empty database, and
        // only bytes without its header make it refuse.
        alias.file = QDir(m_inst->dir()).filePath("danificado.db");
        writeFile(alias.file, QByteArray(4096, 'x'));
    }
    if (failure == u"missing file") alias.file = QDir(m_inst->dir()).filePath("nao_ha.db");
    if (failure == u"missing schema") alias.schema += QStringLiteral("_nao_ha");
    config.setAlias(alias);
    // Worked out after the alias was changed. The schema is expected in lower case, however the
    // alias writes it.
    const QString database = backend == u"sqlite" ? QStringLiteral("TESS01 (ficheiro %1)").arg(alias.file)
                                                  : QStringLiteral("TESS01 (esquema %1)").arg(alias.schema.toLower());
    const auto openProgram = [&] {
        data::openConnection(config, QLatin1String(data::kProgram), "TESS01", m_inst->login());
    };
    // Declared here and not in the branches, because the actions capture it by reference and run
    // after those branches have ended.
    data::Dataset costTypes(QLatin1String(data::kProgram));
    std::function<void()> action = openProgram;
    // For these rows opening is itself the action, so nothing is prepared and the connection must
    // not exist at the end.
    const bool opening = message.startsWith(u"Não foi possível abrir");
    if (!opening) {
        openProgram();
        if (failure == u"missing table") {
            data::Query(program()).execDirect("DROP TABLE TIPOCUSTO");
            costTypes.setSql("SELECT * FROM TIPOCUSTO");
            action = [&] { costTypes.open(); };
        } else if (failure == u"missing column") {
            // The column is named in the select because "*" would simply return one column fewer
            // and raise nothing.
            data::Query(program()).execDirect("ALTER TABLE TIPOCUSTO DROP COLUMN DESPERD");
            costTypes.setSql("SELECT CODIGO, DESPERD FROM TIPOCUSTO");
            action = [&] { costTypes.open(); };
        } else if (failure == u"duplicate key") {
            data::execute(program(), "INSERT INTO TIPOCUSTO (CODIGO, DESIGNACAO) VALUES (1, 'A')");
            action = [] { data::execute(program(), "INSERT INTO TIPOCUSTO (CODIGO, DESIGNACAO) VALUES (1, 'B')"); };
        } else if (failure == u"locked") {
            // The row has to exist before the other user's update: on PostgreSQL an update that
            // finds no row locks none, and the action would not be held up.
            data::execute(program(), "INSERT INTO TIPOCUSTO (CODIGO, DESIGNACAO) VALUES (1, 'A')");
            // Another user holds the row (on SQLite the database) in a transaction; this
            // connection waits for no lock.
            QSqlDatabase other = data::openConnection(config, QLatin1String(kOther), "TESS01", m_inst->login());
            // Never committed here, so the lock lasts until cleanup. The handle ends with this
            // block, but the connection stays open under its name.
            QVERIFY(other.transaction());
            data::execute(other, "UPDATE TIPOCUSTO SET DESIGNACAO = 'B' WHERE CODIGO = 1");
            // The values differ because 0 makes SQLite give up at once, while on PostgreSQL a
            // lock_timeout of 0 means waiting without limit.
            data::Query(program()).execDirect(backend == u"sqlite" ? "PRAGMA busy_timeout = 0"
                                                                   : "SET lock_timeout = '10ms'");
            action = [] { data::execute(program(), "UPDATE TIPOCUSTO SET DESIGNACAO = 'C' WHERE CODIGO = 1"); };
        }
    }
    const auto error = errorOf(action);
    QVERIFY2(error, "the action must fail");
    // Messages that keep the driver's text have it in place of %2.
    QCOMPARE(error->message(), message.arg(database).replace(QStringLiteral("%2"), error->detail()));
    if (detail.isEmpty())
        QCOMPARE(error->detail(), QString());
    else
        QVERIFY2(error->detail().contains(detail, Qt::CaseInsensitive), qPrintable(error->detail()));
    // A statement that fails on an open connection must leave it open; only a failed opening
    // leaves none.
    QCOMPARE(data::isConnected(QLatin1String(data::kProgram)), !opening);
}

void TestDatabaseMessages::configurationFailures_data()
{
    QTest::addColumn<QByteArray>("content"); // of tessaril.ini; "missing" and "folder" make none
    QTest::addColumn<QString>("message");    // %1: the configuration file's path
    QTest::newRow("missing") << QByteArray("missing") << "O ficheiro de configuração %1 não existe.";
    // A file of zero bytes exists and can be read, so it must be told apart from the missing one.
    QTest::newRow("empty") << QByteArray() << "O ficheiro de configuração %1 está vazio.";
    QTest::newRow("unreadable") << QByteArray("folder") << "O ficheiro de configuração %1 não pode ser lido.";
    QTest::newRow("unknown backend") << QByteArray("[alias.VIDAVAVUD]\nbackend=oracle\nfile=geral.db\n")
                                     << "O alias de base de dados \"VIDAVAVUD\" da configuração (%1) tem "
                                        "backend=oracle, que não é conhecido; os aceites são sqlite, postgres e mssql.";
}

// The programs' first steps with the configuration: the general database's login and connection.
void TestDatabaseMessages::configurationFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath("tessaril.ini");
    // A folder of that name exists but cannot be read as a file. This works for every user,
    // whereas taking away the read permission would not stop an administrator.
    if (content == "folder")
        QVERIFY(QDir(dir.path()).mkdir("tessaril.ini"));
    else if (content != "missing")
        writeFile(path, content);
    // Loading stands outside errorOf, so it must return even for a bad file; the failure comes out
    // when the configuration is first used.
    const data::Config config = data::Config::load(path);
    const auto connecting = errorOf([&] { data::openConnection(config, data::kGeneral, "VIDAVAVUD", {}); });
    QVERIFY(connecting);
    QCOMPARE(connecting->message(), message.arg(path));
    // Leaves out the unknown backend, the one row whose content is a real section: its file can be
    // read, and only the connection is checked. In the other rows the login steps must give the
    // same message as the connection.
    if (!content.startsWith('[')) {
        // The general database's login of TESSARIL and UTILTESSARIL, and of tessaril-plan.
        const auto login = errorOf([&] { data::generalLogin(config); });
        QVERIFY(login);
        QCOMPARE(login->message(), message.arg(path));
        const auto fileLogin = errorOf([&] { planning::credentialFileLogin(config); });
        QVERIFY(fileLogin);
        QCOMPARE(fileLogin->message(), message.arg(path));
    }
}

QTEST_GUILESS_MAIN(TestDatabaseMessages)
#include "test_pg_database_messages.moc"
