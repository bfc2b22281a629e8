// tessaril-setup keygen and sign-update: the publisher's key pair (the secret key owner-only) and
// the detached signature that the update check verifies.
#include "data/update_signature.h"
#include "support/setup_runs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using testsupport::runSetup;

namespace {

// A file that cannot be opened gives an empty array, the same as a file with nothing in it.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns only from this helper: the test is marked failed, but the calling test function
// goes on to its next line. The file is closed on return, so the setup run that follows finds the
// whole content.
void write(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

int modeOf(const QString &path)
{
    // Masking drops the file type, so a regular file's 0100600 becomes 0600. A failed stat gives
    // -1, which equals no mode and so fails the comparison.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

class TestUpdateKeys : public QObject {
    Q_OBJECT
private slots:
    void signatureRoundTrip();
    void existingKeyNeverReplaced();
    void refusals_data();
    void refusals();
    void helpListsTheCommands();
};

// keygen's public key verifies what sign-update signed with its secret key, and nothing else.
void TestUpdateKeys::signatureRoundTrip()
{
    QTemporaryDir dir;
    const QString key = dir.filePath("editor.key"), setup = dir.filePath("SetupTessaril.exe");
    const auto made = runSetup({"keygen", "--key", key});
    QCOMPARE(made.status, 0);
    QCOMPARE(modeOf(key), 0600);
    const auto publicKey = data::signature::publicKeyFromText(read(key + ".pub"));
    QVERIFY(publicKey);
    QVERIFY2(made.out.contains("public_key=" + QString::fromLatin1(read(key + ".pub").trimmed())),
             qPrintable(made.out));

    write(setup, "the setup program");
    const auto signedRun = runSetup({"sign-update", "--key", key, setup});
    QCOMPARE(signedRun.status, 0);
    const QByteArray signature = read(setup + ".sig");
    QVERIFY(data::signature::verify("the setup program", signature, *publicKey));
    QVERIFY(!data::signature::verify("the setup program, changed", signature, *publicKey));
    // Text and signature still belong together here, so only the foreign public key can make the
    // check come out false.
    QVERIFY(!data::signature::verify("the setup program", signature, data::signature::generateKeyPair().publicKey));
}

void TestUpdateKeys::existingKeyNeverReplaced()
{
    QTemporaryDir dir;
    const QString key = dir.filePath("editor.key");
    QCOMPARE(runSetup({"keygen", "--key", key}).status, 0);
    // Read between the two runs, so the comparisons below show whether the second keygen changed
    // either file.
    const QByteArray secret = read(key), pub = read(key + ".pub");
    const auto again = runSetup({"keygen", "--key", key});
    QCOMPARE(again.status, 1);
    QVERIFY2(again.err.contains(key), qPrintable(again.err));
    QCOMPARE(read(key), secret);
    QCOMPARE(read(key + ".pub"), pub);
    QCOMPARE(modeOf(key), 0600);
}

void TestUpdateKeys::refusals_data()
{
    QTest::addColumn<QStringList>("args"); // "DIR" stands for the test folder
    QTest::addColumn<int>("status");
    // Status 2 goes with command lines that lack an argument, status 1 with complete ones that
    // fail on the files they name.
    QTest::newRow("keygen without --key") << QStringList{"keygen"} << 2;
    QTest::newRow("sign-update without program") << QStringList{"sign-update", "--key", "DIR/k"} << 2;
    // DIR/setup.exe exists and serves as both key and program, so what is wrong is its content as
    // a key.
    QTest::newRow("sign-update with a file that is no key")
        << QStringList{"sign-update", "--key", "DIR/setup.exe", "DIR/setup.exe"} << 1;
    QTest::newRow("sign-update of a missing program")
        << QStringList{"sign-update", "--key", "DIR/k", "DIR/nothing.exe"} << 1;
}

void TestUpdateKeys::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QTemporaryDir dir;
    // Each data row gets a new folder, so the key has to be made again. With it in place, DIR/k is
    // a real key and the missing program row lacks nothing but the program.
    QCOMPARE(runSetup({"keygen", "--key", dir.filePath("k")}).status, 0);
    write(dir.filePath("setup.exe"), "a setup program");
    args.replaceInStrings("DIR", dir.path());
    const auto run = runSetup(args);
    QCOMPARE(run.status, status);
    QVERIFY(!run.err.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("setup.exe.sig")));
    QVERIFY(!QFile::exists(dir.filePath("nothing.exe.sig")));
}

void TestUpdateKeys::helpListsTheCommands()
{
    const auto help = runSetup({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains("tessaril-setup keygen --key FICHEIRO"));
    QVERIFY(help.out.contains("tessaril-setup sign-update --key FICHEIRO PROGRAMA"));
}

QTEST_GUILESS_MAIN(TestUpdateKeys)
#include "test_update_keys.moc"
