// The default credential provider: gives the login only from a file its owner alone can read,
// also to a program started after the file was written (another process, nothing cached).
#include "data/credential_file.h"
#include "data/credential_provider.h"
#include "data/errors.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char *kUser = "geral_app";
const char *kPassword = "s3gr3d0";
// Set in the environment of a child started by the tests: the child asks the provider for the
// login, as a program does at start, and prints what it got.
const char *kProbeVariable = "TESSARIL_CREDENTIALS_PROBE";

// The password never appears in output, only its digest.
QByteArray digest(const QString &password)
{
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex();
}

int probe()
{
    try {
        const data::Login login = data::generalLogin(data::Config::loadDefault());
        std::printf("user=%s\npassword=%s\n", login.user.toUtf8().constData(), digest(login.password).constData());
    } catch (const data::DatabaseError &) {
        std::printf("refused\n");
    }
    return 0;
}

} // namespace

class TestCredentials : public QObject {
    Q_OBJECT
private slots:
    void init();
    void ownerOnlyFileGivesLogin();
    void anotherProcessReadsTheLogin_data();
    void anotherProcessReadsTheLogin();
    void fileReadableByOthersIsRefused();
    void missingLibraryIsReported();

private:
    void writeCredentials(QFileDevice::Permissions perms);
    std::unique_ptr<QTemporaryDir> m_dir;
    data::Config m_config;
};

void TestCredentials::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString ini = m_dir->filePath("tessaril.ini");
    m_config = data::Config();
    m_config.setCredentialProvider(TESSARIL_TEST_CREDENTIAL_PROVIDER);
    m_config.setCredentialFile(m_dir->filePath("credentials.ini"));
    m_config.save(ini);
    qputenv("TESSARIL_CONFIG", ini.toUtf8());
}

void TestCredentials::writeCredentials(QFileDevice::Permissions perms)
{
    QVERIFY(data::writeCredentialFile(m_config.credentialFile(), {kUser, kPassword}));
    QVERIFY(!data::credentialFileOpenToOthers(m_config.credentialFile()));
    QVERIFY(QFile::setPermissions(m_config.credentialFile(), perms));
}

void TestCredentials::ownerOnlyFileGivesLogin()
{
    writeCredentials(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const data::Login login = data::generalLogin(m_config);
    QCOMPARE(login.user, QString(kUser));
    QCOMPARE(login.password, QString(kPassword));
}

void TestCredentials::anotherProcessReadsTheLogin_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: written by the program
    QTest::newRow("written by setup") << QByteArray();
    QTest::newRow("written by earlier versions") << QByteArray("[%General]\npassword=s3gr3d0\nuser=geral_app\n");
    QTest::newRow("written by hand") << QByteArray("[general]\nuser=geral_app\npassword=s3gr3d0\n");
}

void TestCredentials::anotherProcessReadsTheLogin()
{
    QFETCH(QByteArray, content);
    if (content.isEmpty()) {
        writeCredentials(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } else {
        QFile file(m_config.credentialFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kProbeVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitCode(), 0);
    const QByteArray out = child.readAllStandardOutput();
    QCOMPARE(out, QByteArray("user=") + kUser + "\npassword=" + digest(kPassword) + "\n");
}

void TestCredentials::fileReadableByOthersIsRefused()
{
    writeCredentials(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::ReadOther);
    try {
        data::generalLogin(m_config);
        QFAIL("a credentials file others can read must be refused");
    } catch (const data::DatabaseError &e) {
        QVERIFY(!e.message().contains(kPassword));
    }
}

void TestCredentials::missingLibraryIsReported()
{
    m_config.setCredentialProvider(m_dir->filePath("nao-existe.so"));
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, data::generalLogin(m_config));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kProbeVariable)) return probe();
    TestCredentials test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_credentials.moc"
