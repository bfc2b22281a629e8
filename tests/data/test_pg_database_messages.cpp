// What the user is told when the configuration fails: each failure gives its Portuguese message
// naming the file.
#include "data/credential_provider.h"
#include "data/errors.h"
#include "support/installation.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <functional>

namespace {

const char *kOther = "OUTRO_UTILIZADOR";

// The error `action` raises; the test fails when it raises none.
std::optional<data::DatabaseError> errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const data::DatabaseError &e) {
        return e;
    }
    return std::nullopt;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

} // namespace

class TestDatabaseMessages : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void configurationFailures_data();
    void configurationFailures();

private:
    std::unique_ptr<testsupport::Installation> m_inst;
};

void TestDatabaseMessages::cleanup()
{
    data::closeConnection(QLatin1String(kOther));
    m_inst.reset();
}

void TestDatabaseMessages::configurationFailures_data()
{
    QTest::addColumn<QByteArray>("content"); // of tessaril.ini; "missing" and "folder" make none
    QTest::addColumn<QString>("message");    // %1: the configuration file's path
    QTest::newRow("missing") << QByteArray("missing") << "O ficheiro de configuração %1 não existe.";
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
    if (content == "folder")
        QVERIFY(QDir(dir.path()).mkdir("tessaril.ini"));
    else if (content != "missing")
        writeFile(path, content);
    const data::Config config = data::Config::load(path);
    const auto connecting = errorOf([&] { data::openConnection(config, data::kGeneral, "VIDAVAVUD", {}); });
    QVERIFY(connecting);
    QCOMPARE(connecting->message(), message.arg(path));
    if (!content.startsWith('[')) {
        const auto login = errorOf([&] { data::generalLogin(config); });
        QVERIFY(login);
        QCOMPARE(login->message(), message.arg(path));
    }
}

QTEST_GUILESS_MAIN(TestDatabaseMessages)
#include "test_pg_database_messages.moc"
