// AutoUpgraderPro1: the program's update check. It reads the update server's information file
// over HTTPS with the server's certificate validated, offers a newer version, downloads its setup
// program and the detached signature, and runs the setup only when the publisher's Ed25519
// signature verifies. Everything on the network is asynchronous: a check never blocks the window.
#pragma once

#include "data/config.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkReply;
class QProgressDialog;
class QWidget;

namespace app {

// The [update] settings of tessaril.ini.
struct UpdateSettings {
    QString server;    // base address, https only; empty: no check
    QString caFile;    // extra trusted CA certificate (PEM), for a private server
    QString publicKey; // the publisher's Ed25519 public key, base64
    static UpdateSettings fromConfig(const data::Config &config);
};

class Updater : public QObject {
    Q_OBJECT
public:
    enum class Mode { Silent, Interactive };
    enum class Outcome { UpToDate, Declined, Started, Failed, Cancelled };
    Q_ENUM(Outcome)
    // Starts the verified setup program with the restart parameters; false when it could not.
    using Runner = std::function<bool(const QString &program, const QStringList &arguments)>;

    explicit Updater(QObject *parent = nullptr);
    ~Updater() override;

    void setSettings(const UpdateSettings &settings) { m_settings = settings; }
    bool configured() const { return !m_settings.server.isEmpty(); }
    // The information file's path on the server ("/Downloads/AppControls/UTessaril.txt").
    void setInformationFile(const QString &path) { m_informationFile = path; }
    void setCurrentVersion(const QString &version) { m_currentVersion = version; }
    void setRestartParameters(const QStringList &parameters) { m_restartParameters = parameters; }
    QStringList restartParameters() const { return m_restartParameters; }
    void setRunner(Runner runner) { m_runner = std::move(runner); }
    // Where setup programs are saved before they run (created owner-only).
    void setDownloadFolder(const QString &folder) { m_downloadFolder = folder; }
    // How long the server may stay silent before the check gives up.
    void setTimeLimit(int milliseconds) { m_timeLimit = milliseconds; }
    // The window over which the offer, the messages and the progress are shown.
    void setWindow(QWidget *window) { m_window = window; }

    // Starts a check and returns at once. A silent check shows only the offer of a newer version,
    // made once no modal window is open, and logs its failures; an interactive one shows its
    // progress (with a cancel button) and says how it ended. An offer accepted goes on as an
    // interactive check. Asked for an interactive check while a silent one runs, the running check
    // becomes interactive; any other request while one runs is ignored.
    void check(Mode mode);
    bool busy() const { return m_running; }
    // Stops the running check; it ends as Cancelled.
    void cancel();

signals:
    // The setup program is verified and saved and is about to run with the restart parameters.
    void endUpgrade();
    void finished(app::Updater::Outcome outcome, const QString &message);

private:
    enum class Stage { Information, Setup, Signature };

    // The settings in use; "" when they are sound, otherwise why not.
    QString prepare();
    QUrl address(const QString &path) const;
    void fetch(Stage stage, const QUrl &url);
    void replyFinished();
    // Why a finished reply failed, or "" when it brought its content.
    QString replyFailure(QNetworkReply &reply);
    void informationArrived(const QByteArray &content);
    // Offers the newer version and, when accepted, downloads its setup program.
    void offer();
    void signatureArrived(const QByteArray &signature);
    // Saves the setup program; its path, or "" after finishing with the failure.
    QString saveSetup();
    void finish(Outcome outcome, const QString &message = {});
    void showProgress(const QString &label);
    void hideProgress();

    UpdateSettings m_settings;
    QString m_informationFile;
    QString m_currentVersion;
    QStringList m_restartParameters;
    Runner m_runner;
    QString m_downloadFolder;
    int m_timeLimit = 15000;
    QPointer<QWidget> m_window;

    QNetworkAccessManager m_network;
    // Made when a check starts: even an empty TLS configuration loads the TLS backend and the
    // system's certificates, which every start-up would otherwise pay.
    std::optional<QSslConfiguration> m_ssl;
    QUrl m_server;
    QByteArray m_publicKey;
    QPointer<QNetworkReply> m_reply;
    QTimer m_silence;   // the server's time limit, restarted by every piece of data
    QTimer m_offerWait; // a silent check's offer waiting for the open modal window to close
    QPointer<QProgressDialog> m_progress;
    QString m_progressLabel;
    Mode m_mode = Mode::Silent;
    Stage m_stage = Stage::Information;
    bool m_running = false;
    bool m_cancelled = false;
    bool m_timedOut = false;
    QStringList m_certificateErrors;
    QString m_version;   // offered
    QString m_setupName; // the offered version's setup program
    QByteArray m_setup;
};

} // namespace app
