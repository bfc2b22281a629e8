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

// The literal files in anotherProcessReadsTheLogin_data() spell out the same user and password, so
// a change here has to be made in those rows too.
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

// Runs in the child instead of the tests. Both outcomes return 0, so the exit code only shows that
// the child ran to its end; the printed text tells whether the login was given or refused.
int probe()
{
    try {
        const data::Login login = data::generalLogin(data::Config::loadDefault());
        // The parent compares this output byte for byte, so the labels, their order and the line
        // ends must match the text built in anotherProcessReadsTheLogin().
        std::printf("user=%s\npassword=%s\n", login.user.toUtf8().constData(), digest(login.password).constData());
    } catch (const data::DatabaseError &) {
        std::printf("refused\n");
    }
    return 0;
}

} // namespace

// Each test starts with an empty credentials path: init() stores where the file will be, and the
// test decides what is written there and with which permissions. Tests call data::generalLogin()
// in this process, except anotherProcessReadsTheLogin(), which starts this same executable again
// and reads what probe() prints.
class TestCredentials : public QObject {
    Q_OBJECT
private slots:
    void init();
    void ownerOnlyFileGivesLogin();
    void anotherProcessReadsTheLogin_data();
    void anotherProcessReadsTheLogin();
    void fileReadableByOthersIsRefused();
    void missingLibraryIsReported();
    void filesOthersMayChangeAreRefused_data();
    void filesOthersMayChangeAreRefused();

private:
    void writeCredentials(QFileDevice::Permissions perms);
    std::unique_ptr<QTemporaryDir> m_dir;
    data::Config m_config;
};

// Qt Test calls this before every test function and every data row. Replacing m_dir deletes the
// previous directory with its files, so no credentials file is left over from an earlier row.
void TestCredentials::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString ini = m_dir->filePath("tessaril.ini");
    // Starts from an empty configuration, or the provider path and alias set by an earlier test
    // would be saved again.
    m_config = data::Config();
    m_config.setCredentialProvider(TESSARIL_TEST_CREDENTIAL_PROVIDER);
    m_config.setCredentialFile(m_dir->filePath("credentials.ini"));
    m_config.save(ini);
    // Put in this process's environment so that the child, which gets a copy of it, is pointed at
    // the same configuration.
    qputenv("TESSARIL_CONFIG", ini.toUtf8());
}

// Writes the file the way the program does and checks that it starts out closed to others, so any
// wider access a test sees comes from perms alone.
void TestCredentials::writeCredentials(QFileDevice::Permissions perms)
{
    QVERIFY(data::writeCredentialFile(m_config.credentialFile(), {kUser, kPassword}));
    QVERIFY(!data::credentialFileOpenToOthers(m_config.credentialFile()));
    // setPermissions() replaces the whole set instead of adding to it, so perms must include the
    // owner's own bits.
    QVERIFY(QFile::setPermissions(m_config.credentialFile(), perms));
}

void TestCredentials::ownerOnlyFileGivesLogin()
{
    writeCredentials(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const data::Login login = data::generalLogin(m_config);
    QCOMPARE(login.user, QString(kUser));
    QCOMPARE(login.password, QString(kPassword));
}

// The two literal rows differ in the group header and in the order of the keys, and both must give
// the same login as the file the program writes.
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
        // The QFile ends with this block, which flushes and closes it before the child is started;
        // otherwise the child could find the text incomplete.
        QFile file(m_config.credentialFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the child's environment gets the variable. main() tests whether it is set, not its
    // value.
    env.insert(QLatin1String(kProbeVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitCode(), 0);
    const QByteArray out = child.readAllStandardOutput();
    // An exact match also fails if the child printed "refused" or anything besides the login.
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
        // The refusal may be shown to a user, so its message must not carry the password.
        QVERIFY(!e.message().contains(kPassword));
    }
}

// Nothing creates this file in the fresh directory, so the provider cannot be loaded, and that has
// to surface as a DatabaseError.
void TestCredentials::missingLibraryIsReported()
{
    m_config.setCredentialProvider(m_dir->filePath("nao-existe.so"));
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, data::generalLogin(m_config));
}

void TestCredentials::filesOthersMayChangeAreRefused_data()
{
    QTest::addColumn<QString>("file"); // "configuration" or "provider"
    QTest::addColumn<int>("others");   // permissions given to group and others
    QTest::newRow("configuration, owner only") << "configuration" << 0;
    QTest::newRow("configuration, others read")
        << "configuration" << int(QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QTest::newRow("configuration, group writes") << "configuration" << int(QFileDevice::WriteGroup);
    QTest::newRow("configuration, everyone writes") << "configuration" << int(QFileDevice::WriteOther);
    QTest::newRow("provider, others run it") << "provider" << int(QFileDevice::ReadOther | QFileDevice::ExeOther);
    QTest::newRow("provider, group writes") << "provider" << int(QFileDevice::WriteGroup);
    QTest::newRow("provider, everyone writes") << "provider" << int(QFileDevice::WriteOther);
}

// A configuration or a provider library that others may change could send the programs to
// another database or run someone else's code: refused, naming the file. Reading is no harm.
void TestCredentials::filesOthersMayChangeAreRefused()
{
    QFETCH(QString, file);
    QFETCH(int, others);
    writeCredentials(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString provider = m_dir->filePath("libtessaril-credentials.so");
    // Works on a copy so that the permissions can be changed without touching the built library
    // that the other tests load.
    QVERIFY(QFile::copy(TESSARIL_TEST_CREDENTIAL_PROVIDER, provider));
    m_config.setCredentialProvider(provider);
    data::AliasConfig general;
    general.name = "VIDAVAVUD";
    general.file = m_dir->filePath("geral.db");
    m_config.setAlias(general);
    const QString ini = m_dir->filePath("tessaril.ini");
    // Overwrites the file from init(), now with the copied provider and the alias. The permissions
    // are set after this, so they are the ones in force when the file is loaded.
    m_config.save(ini);
    const QString target = file == u"provider" ? provider : ini;
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QVERIFY(QFile::setPermissions(target, owner | QFileDevice::Permissions(others)));

    const data::Config config = data::Config::load(ini);
    // Only the write bits count: ReadGroup with ReadOther gives false, WriteGroup alone gives
    // true.
    const bool refused = others & (QFileDevice::WriteGroup | QFileDevice::WriteOther);
    try {
        const data::Login login = data::generalLogin(config);
        // QVERIFY2 returns from the test here when a row that must be refused got a login; an
        // unexpected refusal fails in the handler instead.
        QVERIFY2(!refused, "the login was given");
        QCOMPARE(login.user, QString(kUser));
    } catch (const data::DatabaseError &e) {
        QVERIFY2(refused, qPrintable(e.message()));
        QVERIFY2(e.message().contains(target), qPrintable(e.message()));
    }
    // The databases of an unsafe configuration are refused as well.
    if (file == u"configuration") {
        // The provider rows skip this, because there the configuration file itself stays closed to
        // others.
        bool aliasRefused = false;
        try {
            config.requireAlias("VIDAVAVUD");
        } catch (const data::DatabaseError &) {
            aliasRefused = true;
        }
        QCOMPARE(aliasRefused, refused);
    }
}

// The probe has to be chosen before any test runs: a child that ran the tests would start children
// of its own.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kProbeVariable)) return probe();
    TestCredentials test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_credentials.moc"
