// The default credential provider: gives the login only from a file its owner alone can read.
#include "data/credential_provider.h"
#include "data/errors.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestCredentials : public QObject {
    Q_OBJECT
private slots:
    void init();
    void ownerOnlyFileGivesLogin();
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
    {
        QSettings creds(m_config.credentialFile(), QSettings::IniFormat);
        creds.setValue("general/user", "geral_app");
        creds.setValue("general/password", "s3gr3d0");
    }
    QVERIFY(QFile::setPermissions(m_config.credentialFile(), perms));
}

void TestCredentials::ownerOnlyFileGivesLogin()
{
    writeCredentials(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const data::Login login = data::generalLogin(m_config);
    QCOMPARE(login.user, QString("geral_app"));
    QCOMPARE(login.password, QString("s3gr3d0"));
}

void TestCredentials::fileReadableByOthersIsRefused()
{
    writeCredentials(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::ReadOther);
    try {
        data::generalLogin(m_config);
        QFAIL("a credentials file others can read must be refused");
    } catch (const data::DatabaseError &e) {
        QVERIFY(!e.message().contains("s3gr3d0"));
    }
}

void TestCredentials::missingLibraryIsReported()
{
    m_config.setCredentialProvider(m_dir->filePath("nao-existe.so"));
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, data::generalLogin(m_config));
}

QTEST_GUILESS_MAIN(TestCredentials)
#include "test_credentials.moc"
