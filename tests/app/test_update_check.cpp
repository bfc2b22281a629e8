// The update check against a local HTTPS server with its own test authority: newer versions
// offered, versions compared by number, the setup program run only when its signature verifies,
// untrusted servers and every failure ending the check; and the main window's side: the
// information file by computer type, the user's upgrade licence, a user who is not there, and the
// offer answered in a real message box.
#include "app/main_window.h"
#include "app/update_check.h"
#include "data/sql.h"
#include "data/update_signature.h"
#include "session/rights.h"
#include "session/session.h"
#include "support/https_server.h"
#include "support/installation.h"
#include "ui/application.h"
#include "ui/prompter.h"

#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using testsupport::HttpsServer;
using testsupport::TlsFiles;
using Outcome = app::Updater::Outcome;
using Mode = app::Updater::Mode;

namespace {

const QString kInformationS = QStringLiteral("/Downloads/AppControls/UTessaril.txt");
const QString kInformationMP = QStringLiteral("/Downloads/AppControls/UTessaril_MP.txt");
const QString kSetupPath = QStringLiteral("/downloads/SetupTessaril.exe");
const QByteArray kSetup = "the setup program's bytes";

ui::RecordingPrompter *recorder = nullptr;

void installRecorder()
{
    auto prompter = std::make_unique<ui::RecordingPrompter>();
    recorder = prompter.get();
    ui::Prompter::install(std::move(prompter));
}

struct Ended {
    Outcome outcome;
    QString message;
};

// One check, run to its end.
std::optional<Ended> runCheck(app::Updater &updater, Mode mode)
{
    std::optional<Ended> ended;
    const auto c = QObject::connect(&updater, &app::Updater::finished, [&ended](Outcome o, const QString &m) {
        ended = Ended{o, m};
    });
    updater.check(mode);
    if (!QTest::qWaitFor([&ended] { return ended.has_value(); }, 30000)) qWarning("the check did not end");
    QObject::disconnect(c);
    return ended;
}

struct Run {
    QString program;
    QStringList arguments;
    QByteArray content; // the program's file when it was run
};

// What the whole test file shares: two authorities, a server of each, the publisher's keys and
// another key pair.
struct World {
    QTemporaryDir dir;
    std::optional<TlsFiles> trusted, other;
    HttpsServer server, otherServer;
    data::signature::KeyPair publisher, stranger;

    bool start()
    {
        trusted = testsupport::makeTestAuthority(dir.filePath("trusted"), "Autoridade de teste");
        other = testsupport::makeTestAuthority(dir.filePath("other"), "Outra autoridade");
        publisher = data::signature::generateKeyPair();
        stranger = data::signature::generateKeyPair();
        return trusted && other && server.start(*trusted) && otherServer.start(*other);
    }
    app::UpdateSettings settings() const
    {
        return {server.address(), trusted->caFile, QString::fromLatin1(data::signature::keyText(publisher.publicKey))};
    }
    // The server offers `version` through both information files, with the setup and `signature`.
    void publish(const QString &version, const std::optional<QByteArray> &signature,
                 const QString &setupName = QStringLiteral("SetupTessaril.exe"))
    {
        const QByteArray info =
            "# versão publicada\nversion=" + version.toUtf8() + "\nsetup=" + setupName.toUtf8() + "\n";
        server.answer(kInformationS, info);
        server.answer(kInformationMP, info);
        server.answer(kSetupPath, kSetup);
        if (signature)
            server.answer(kSetupPath + ".sig", *signature);
        else
            server.answer(kSetupPath + ".sig", "not found", 404);
    }
    QByteArray validSignature() const { return data::signature::sign(kSetup, publisher.secretKey); }
};

World *world = nullptr;

} // namespace

// ---------------------------------------------------------------------------------------------
class TestUpdater : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void versionsComparedByNumber_data();
    void versionsComparedByNumber();
    void setupRunsOnlyWhenSignatureVerifies_data();
    void setupRunsOnlyWhenSignatureVerifies();
    void setupNameStaysInDownloadFolder_data();
    void setupNameStaysInDownloadFolder();
    void untrustedServerRefused_data();
    void untrustedServerRefused();
    void failuresEndTheCheck_data();
    void failuresEndTheCheck();
    void acceptedOfferGoesOnInSight_data();
    void acceptedOfferGoesOnInSight();
    void offerWaitsForOpenWindow();
    void interactiveCheckShowsProgressAndCancels_data();
    void interactiveCheckShowsProgressAndCancels();

private:
    std::unique_ptr<app::Updater> m_updater;
    QList<Run> m_runs;
    std::unique_ptr<QTemporaryDir> m_downloads;
};

void TestUpdater::init()
{
    installRecorder();
    world->server.clearRequested();
    m_runs.clear();
    m_downloads = std::make_unique<QTemporaryDir>();
    m_updater = std::make_unique<app::Updater>();
    m_updater->setSettings(world->settings());
    m_updater->setInformationFile(kInformationS);
    m_updater->setCurrentVersion("01.004");
    m_updater->setDownloadFolder(m_downloads->filePath("actualizacoes"));
    m_updater->setRunner([this](const QString &program, const QStringList &arguments) {
        QFile f(program);
        m_runs << Run{program, arguments, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()};
        return true;
    });
    // As the main window does at the end of the upgrade.
    connect(m_updater.get(), &app::Updater::endUpgrade, m_updater.get(),
            [u = m_updater.get()] { u->setRestartParameters({"/VerySilent"}); });
}

void TestUpdater::cleanup()
{
    m_updater.reset();
}

void TestUpdater::versionsComparedByNumber_data()
{
    QTest::addColumn<QString>("published");
    QTest::addColumn<bool>("offered");
    QTest::newRow("next step") << "01.005" << true;
    QTest::newRow("01.010 after 01.004") << "01.010" << true;
    QTest::newRow("next major") << "02.000" << true;
    QTest::newRow("one-digit part read as a number") << "1.5" << true;
    QTest::newRow("equal") << "01.004" << false;
    QTest::newRow("older") << "01.003" << false;
    QTest::newRow("01.1 is step 1, older") << "01.1" << false;
    QTest::newRow("01.4 equals 01.004") << "01.4" << false;
}

// A newer version is offered (declined here: nothing is downloaded); an equal or older one is not.
void TestUpdater::versionsComparedByNumber()
{
    QFETCH(QString, published);
    QFETCH(bool, offered);
    world->publish(published, world->validSignature());
    recorder->answerConfirm(false);
    const auto ended = runCheck(*m_updater, Mode::Silent);
    QVERIFY(ended);
    QCOMPARE(ended->outcome, offered ? Outcome::Declined : Outcome::UpToDate);
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Confirm).size(), offered ? 1 : 0);
    if (offered) QVERIFY(recorder->asked().first().text.contains(published));
    QCOMPARE(world->server.requested(), QStringList{kInformationS});
    QVERIFY(m_runs.isEmpty());
}

void TestUpdater::setupRunsOnlyWhenSignatureVerifies_data()
{
    QTest::addColumn<QString>("signature"); // how the published signature is made
    QTest::addColumn<bool>("runs");
    QTest::newRow("publisher's signature") << "valid" << true;
    QTest::newRow("signature of other content") << "other content" << false;
    QTest::newRow("signed with another key") << "other key" << false;
    QTest::newRow("signature missing") << "missing" << false;
    QTest::newRow("not a signature") << "garbage" << false;
    QTest::newRow("empty signature") << "empty" << false;
}

void TestUpdater::setupRunsOnlyWhenSignatureVerifies()
{
    QFETCH(QString, signature);
    QFETCH(bool, runs);
    const QMap<QString, std::optional<QByteArray>> signatures{
        {"valid", world->validSignature()},
        {"other content", data::signature::sign(kSetup + "!", world->publisher.secretKey)},
        {"other key", data::signature::sign(kSetup, world->stranger.secretKey)},
        {"missing", std::nullopt},
        {"garbage", QByteArray(64, 'x')},
        {"empty", QByteArray()}};
    world->publish("01.005", signatures.value(signature));
    const auto ended = runCheck(*m_updater, Mode::Silent);
    QVERIFY(ended);
    const QString saved = m_downloads->filePath("actualizacoes/SetupTessaril.exe");
    if (runs) {
        QCOMPARE(ended->outcome, Outcome::Started);
        QCOMPARE(m_runs.size(), 1);
        QCOMPARE(m_runs[0].program, saved);
        QCOMPARE(m_runs[0].arguments, QStringList{"/VerySilent"});
        QCOMPARE(m_runs[0].content, kSetup);
    } else {
        QCOMPARE(ended->outcome, Outcome::Failed);
        QVERIFY(m_runs.isEmpty());
        QVERIFY2(!QFileInfo::exists(saved), "an unverified setup program was saved");
        QVERIFY2(ended->message.contains("não foi executado"), qPrintable(ended->message));
    }
    QCOMPARE(world->server.requested(), (QStringList{kInformationS, kSetupPath, kSetupPath + ".sig"}));
}

void TestUpdater::setupNameStaysInDownloadFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << "../SetupTessaril.exe";
    QTest::newRow("sub-folder") << "sub/SetupTessaril.exe";
    QTest::newRow("absolute") << "/tmp/SetupTessaril.exe";
    QTest::newRow("backslash") << "..\\SetupTessaril.exe";
    QTest::newRow("drive") << "C:SetupTessaril.exe";
    QTest::newRow("only dots") << "..";
}

// A setup name that would leave the download folder is refused before anything is offered.
void TestUpdater::setupNameStaysInDownloadFolder()
{
    QFETCH(QString, name);
    world->publish("01.005", world->validSignature(), name);
    const auto ended = runCheck(*m_updater, Mode::Silent);
    QVERIFY(ended);
    QCOMPARE(ended->outcome, Outcome::Failed);
    QVERIFY2(ended->message.contains(name), qPrintable(ended->message));
    QVERIFY(recorder->asked().isEmpty());
    QCOMPARE(world->server.requested(), QStringList{kInformationS});
    QVERIFY(m_runs.isEmpty());
}

void TestUpdater::untrustedServerRefused_data()
{
    QTest::addColumn<bool>("otherServer");   // the server's certificate is another authority's
    QTest::addColumn<bool>("withAuthority"); // the trusted test authority is configured
    QTest::newRow("certificate of another authority") << true << true;
    QTest::newRow("test authority not configured") << false << false;
}

void TestUpdater::untrustedServerRefused()
{
    QFETCH(bool, otherServer);
    QFETCH(bool, withAuthority);
    world->publish("01.005", world->validSignature());
    world->otherServer.answer(kInformationS, "version=01.005\nsetup=SetupTessaril.exe\n");
    world->otherServer.clearRequested();
    app::UpdateSettings s = world->settings();
    if (otherServer) s.server = world->otherServer.address();
    if (!withAuthority) s.caFile.clear();
    m_updater->setSettings(s);
    const auto ended = runCheck(*m_updater, Mode::Silent);
    QVERIFY(ended);
    QCOMPARE(ended->outcome, Outcome::Failed);
    QVERIFY2(ended->message.contains("certificado"), qPrintable(ended->message));
    QVERIFY(recorder->asked().isEmpty());
    // Refused at the handshake: no request reached either server.
    QVERIFY(world->server.requested().isEmpty());
    QVERIFY(world->otherServer.requested().isEmpty());
}

void TestUpdater::failuresEndTheCheck_data()
{
    QTest::addColumn<QString>("server"); // "closed", "silent" or the information file's status
    QTest::addColumn<QByteArray>("information");
    QTest::addColumn<bool>("interactive");
    QTest::addColumn<QString>("said"); // part of the message
    QTest::newRow("nobody listens") << "closed" << QByteArray() << false << "ligação";
    QTest::newRow("server silent beyond the time limit") << "silent" << QByteArray() << false << "não respondeu";
    QTest::newRow("server error") << "500" << QByteArray("oops") << false << "respondeu 500";
    QTest::newRow("no information file") << "404" << QByteArray("missing") << false << "respondeu 404";
    QTest::newRow("information without version")
        << "200" << QByteArray("setup=SetupTessaril.exe\n") << false << "falta a versão";
    QTest::newRow("version not a version")
        << "200" << QByteArray("version=01.00a\nsetup=S.exe\n") << false << "não é uma versão";
    QTest::newRow("server error, interactive") << "500" << QByteArray("oops") << true << "respondeu 500";
}

// Each failure ends the check with one message: logged in a silent check (nothing shown), shown
// once in an interactive one. Nothing is offered or run.
void TestUpdater::failuresEndTheCheck()
{
    QFETCH(QString, server);
    QFETCH(QByteArray, information);
    QFETCH(bool, interactive);
    QFETCH(QString, said);
    app::UpdateSettings s = world->settings();
    testsupport::SilentServer silent;
    if (server == "closed") {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        s.server = QStringLiteral("https://localhost:%1").arg(probe.serverPort());
    } else if (server == "silent") {
        QVERIFY(silent.start());
        s.server = silent.address();
        m_updater->setTimeLimit(300);
    } else {
        world->server.answer(kInformationS, information, server.toInt());
    }
    m_updater->setSettings(s);
    const auto ended = runCheck(*m_updater, interactive ? Mode::Interactive : Mode::Silent);
    QVERIFY(ended);
    QCOMPARE(ended->outcome, Outcome::Failed);
    QVERIFY2(ended->message.contains(said), qPrintable(ended->message));
    QCOMPARE(recorder->messages(), interactive ? QStringList{ended->message} : QStringList());
    QVERIFY(recorder->texts(ui::RecordingPrompter::Kind::Confirm).isEmpty());
    QVERIFY(m_runs.isEmpty());
    QVERIFY(!m_updater->busy());
}

namespace {

// The labels of the update progress each time it is shown.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { qApp->installEventFilter(this); }
    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *p = qobject_cast<QProgressDialog *>(watched)) shown << p->labelText();
        return false;
    }
};

} // namespace

void TestUpdater::acceptedOfferGoesOnInSight_data()
{
    QTest::addColumn<bool>("validSignature");
    QTest::newRow("signature verifies") << true;
    QTest::newRow("signature refused") << false;
}

// Once the user accepts the automatic check's offer, the download shows its progress (so the
// program is not used meanwhile and the download can be cancelled) and a failure is said.
void TestUpdater::acceptedOfferGoesOnInSight()
{
    QFETCH(bool, validSignature);
    world->publish("01.005",
                   validSignature ? world->validSignature() : data::signature::sign(kSetup, world->stranger.secretKey));
    ProgressWatch progress;
    const auto ended = runCheck(*m_updater, Mode::Silent);
    QVERIFY(ended);
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Confirm).size(), 1);
    QCOMPARE(progress.shown, QStringList{"A descarregar SetupTessaril.exe ..."});
    QCOMPARE(ended->outcome, validSignature ? Outcome::Started : Outcome::Failed);
    QCOMPARE(recorder->messages(), validSignature ? QStringList() : QStringList{ended->message});
    QCOMPARE(m_runs.size(), validSignature ? 1 : 0);
}

// The automatic check does not offer the upgrade, which ends the program, over a window the
// user has open: the offer waits until it closes.
void TestUpdater::offerWaitsForOpenWindow()
{
    world->publish("01.005", world->validSignature());
    recorder->answerConfirm(false);
    QDialog window;
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::optional<Ended> ended;
    connect(m_updater.get(), &app::Updater::finished, this, [&ended](Outcome o, const QString &m) {
        ended = Ended{o, m};
    });
    m_updater->check(Mode::Silent);
    QTRY_COMPARE(world->server.requested(), QStringList{kInformationS});
    QTest::qWait(600);
    QVERIFY(recorder->asked().isEmpty());
    QVERIFY(m_updater->busy());
    window.close();
    QTRY_VERIFY(ended);
    QCOMPARE(ended->outcome, Outcome::Declined);
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Confirm).size(), 1);
}

void TestUpdater::interactiveCheckShowsProgressAndCancels_data()
{
    QTest::addColumn<bool>("silentFirst"); // the button pressed while the automatic check runs
    QTest::newRow("interactive check") << false;
    QTest::newRow("button during the automatic check") << true;
}

void TestUpdater::interactiveCheckShowsProgressAndCancels()
{
    QFETCH(bool, silentFirst);
    testsupport::SilentServer silent;
    QVERIFY(silent.start());
    app::UpdateSettings s = world->settings();
    s.server = silent.address();
    m_updater->setSettings(s);
    m_updater->setTimeLimit(60000);
    std::optional<Ended> ended;
    connect(m_updater.get(), &app::Updater::finished, this, [&ended](Outcome o, const QString &m) {
        ended = Ended{o, m};
    });
    if (silentFirst) {
        m_updater->check(Mode::Silent);
        QTest::qWait(100);
        QVERIFY(!QApplication::activeModalWidget());
    }
    m_updater->check(Mode::Interactive);
    QProgressDialog *progress = nullptr;
    QTRY_VERIFY((progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget())) &&
                progress->isVisible());
    QPushButton *cancel = progress->findChild<QPushButton *>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QString("Cancelar"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(ended);
    QCOMPARE(ended->outcome, Outcome::Cancelled);
    QVERIFY(!progress->isVisible());
    QVERIFY(recorder->asked().isEmpty());
    QVERIFY(!m_updater->busy());
}

// ---------------------------------------------------------------------------------------------
// The main window's side, on a test installation whose tessaril.ini names the test server.
class TestUpdateAtSignIn : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void informationFileByComputerType_data();
    void informationFileByComputerType();
    void licenceGovernsButtonAndCheck_data();
    void licenceGovernsButtonAndCheck();
    void licenceUnreadableAtNextSignIn();
    void userNotFoundEndsProgram();
    void offerAnsweredInRealMessageBox();

private:
    // A fresh installation with `user` signed in to company 1 on computer PC-TESTE of `type`,
    // with the given upgrade licence (a null QString leaves the column NULL).
    void prepare(const QString &user, const QString &licence, const QString &type = "S");
    void signIn();

    std::unique_ptr<testsupport::Installation> m_inst;
    std::unique_ptr<TFACFMENU> m_window;
    QList<Run> m_runs;
};

void TestUpdateAtSignIn::cleanup()
{
    m_window.reset();
    m_inst.reset();
    ui::Prompter::install(std::make_unique<ui::RecordingPrompter>());
}

void TestUpdateAtSignIn::prepare(const QString &user, const QString &licence, const QString &type)
{
    installRecorder();
    world->server.clearRequested();
    m_runs.clear();
    session::current() = session::Session();
    session::rights().clear();
    m_inst = testsupport::Installation::sqlite();
    for (const auto &[path, content] : {std::pair{m_inst->config().computerNameFile(), QString("PC-TESTE\n")},
                                        std::pair{m_inst->config().computerTypeFile(), type + "\n"}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
    }
    setup::Installer &i = m_inst->installer();
    i.ensureUser(m_inst->company(), {user, "SEGREDO", user, false, "ana_db", "", {}});
    i.ensureHandOff({"PC-TESTE", user, 1, QString::number(QDate::currentDate().year()),
                     QDateTime(QDate::currentDate(), QTime(0, 0)), "SEGREDO"});
    i.ensureVersion(m_inst->company(), QDateTime::currentDateTime());
    data::execute(i.commercial(), "INSERT INTO PARGER (ANO, PATHFOTO, EXTFOTO) VALUES (:A, 'fotos', '.jpg')",
                  {{"A", QString::number(QDate::currentDate().year())}});
    data::execute(i.program(), "UPDATE UTILIZADORES SET UPGRADE_LICENSE = :L", {{"L", licence}});
    // The update settings, as an administrator writes them.
    data::Config config = data::Config::load(m_inst->configPath());
    const app::UpdateSettings s = world->settings();
    config.setUpdateServer(s.server);
    config.setUpdateCaFile(s.caFile);
    config.setUpdatePublicKey(s.publicKey);
    config.save(m_inst->configPath());
    m_window = std::make_unique<TFACFMENU>();
    m_window->AutoUpgraderPro1().setDownloadFolder(m_inst->dir() + "/actualizacoes");
    m_window->AutoUpgraderPro1().setRunner([this](const QString &program, const QStringList &arguments) {
        m_runs << Run{program, arguments, {}};
        return true;
    });
}

void TestUpdateAtSignIn::signIn()
{
    m_window->FormActivate();
    QVERIFY(!m_window->terminated());
}

void TestUpdateAtSignIn::informationFileByComputerType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("file");
    QTest::newRow("S") << "S" << kInformationS;
    QTest::newRow("M") << "M" << kInformationMP;
    QTest::newRow("other letter") << "X" << kInformationMP;
}

void TestUpdateAtSignIn::informationFileByComputerType()
{
    QFETCH(QString, type);
    QFETCH(QString, file);
    world->publish("01.004", world->validSignature());
    prepare("ANA", "S", type);
    signIn();
    QTRY_VERIFY_WITH_TIMEOUT(!world->server.requested().isEmpty(), 10000);
    QCOMPARE(world->server.requested(), QStringList{file});
    // Up to date, silently.
    QTRY_VERIFY(!m_window->AutoUpgraderPro1().busy());
    QVERIFY(recorder->asked().isEmpty());
}

void TestUpdateAtSignIn::licenceGovernsButtonAndCheck_data()
{
    QTest::addColumn<QString>("licence");
    QTest::addColumn<bool>("licensed");
    QTest::newRow("S") << "S" << true;
    QTest::newRow("N") << "N" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("NULL") << QString() << false;
}

// BotBusca and the check after sign-in only for a user licensed for upgrades; the button runs an
// interactive check, which says that the program is up to date.
void TestUpdateAtSignIn::licenceGovernsButtonAndCheck()
{
    QFETCH(QString, licence);
    QFETCH(bool, licensed);
    world->publish("01.004", world->validSignature());
    prepare("ANA", licence);
    signIn();
    auto *button = m_window->findChild<QToolButton *>("BotBusca");
    QCOMPARE(button->isHidden(), !licensed);
    QCOMPARE(button->text(), QString("Actualizar"));
    if (!licensed) {
        // Well past the automatic check's delay.
        QTest::qWait(2000);
        QVERIFY(world->server.requested().isEmpty());
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(world->server.requested() == QStringList{kInformationS}, 10000);
    QTRY_VERIFY(!m_window->AutoUpgraderPro1().busy());
    QVERIFY(recorder->asked().isEmpty());
    button->click();
    QTRY_COMPARE(recorder->messages(), QStringList{"O programa está actualizado: versão 01.004."});
    QCOMPARE(world->server.requested().size(), 2);
}

// The main window closed and shown again signs in anew; when the licences cannot be read then,
// the button of the earlier sign-in does not stay and no check runs.
void TestUpdateAtSignIn::licenceUnreadableAtNextSignIn()
{
    world->publish("01.004", world->validSignature());
    prepare("ANA", "S");
    signIn();
    auto *button = m_window->findChild<QToolButton *>("BotBusca");
    QVERIFY(!button->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(world->server.requested() == QStringList{kInformationS}, 10000);
    QTRY_VERIFY(!m_window->AutoUpgraderPro1().busy());
    m_window->close();
    world->server.clearRequested();
    // The first sign-in used the hand-off's password up: the launcher hands it over again.
    data::execute(m_inst->installer().general(), "UPDATE PARAMUTIL SET PASSWOR = 'SEGREDO'");
    data::execute(m_inst->installer().program(), "ALTER TABLE UTILIZADORES DROP COLUMN UPGRADE_LICENSE");
    recorder->clear();
    signIn();
    QCOMPARE(m_window->activationCount(), 1);
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Error).size(), 1);
    QVERIFY(button->isHidden());
    QTest::qWait(2000);
    QVERIFY(world->server.requested().isEmpty());
}

void TestUpdateAtSignIn::userNotFoundEndsProgram()
{
    const QString user = "ABCDEFGHIJKLMNO"; // the longest code: the message is cut
    prepare(user, "S");
    signIn();
    data::execute(m_inst->installer().program(), "DELETE FROM UTILIZADORES WHERE NRO = :U", {{"U", user}});
    recorder->clear();
    QVERIFY(!m_window->TesteActualizacoes());
    QVERIFY(m_window->terminated());
    QCOMPARE(recorder->beeps(), 1);
    QCOMPARE(recorder->messages(), QStringList{".Utilizador Inexistente (Teste Actualização) : ABCDEFGHIJKLMN"});
}

// The automatic check after sign-in offers the newer version in a real message box; Enter (Yes)
// downloads it, verifies it and runs it with "/VerySilent"; the program ends.
void TestUpdateAtSignIn::offerAnsweredInRealMessageBox()
{
    world->publish("01.005", world->validSignature());
    prepare("ANA", "S");
    ui::Prompter::install(std::make_unique<ui::QtPrompter>());
    // Presses Enter in the offer once it is up and active; the check runs inside its modal loop.
    QString offered;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || QApplication::activeWindow() != box) return;
        answer.stop();
        offered = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    answer.start(20);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTRY_COMPARE(m_window->activationCount(), 1);
    QVERIFY(!m_window->terminated());
    QTRY_VERIFY_WITH_TIMEOUT(!m_runs.isEmpty(), 15000);
    QVERIFY2(offered.contains("01.005"), qPrintable(offered));
    QCOMPARE(m_runs.size(), 1);
    QCOMPARE(m_runs[0].arguments, QStringList{"/VerySilent"});
    QCOMPARE(QFileInfo(m_runs[0].program).fileName(), QString("SetupTessaril.exe"));
    QTRY_VERIFY(!m_window->isVisible());
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    World w;
    if (!w.start()) qFatal("the test authorities or servers could not be set up");
    world = &w;
    TestUpdater updater;
    TestUpdateAtSignIn signIn;
    int status = QTest::qExec(&updater, argc, argv);
    status |= QTest::qExec(&signIn, argc, argv);
    return status;
}

#include "test_update_check.moc"
