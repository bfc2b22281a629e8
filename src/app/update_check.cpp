/*
 * Looks for a newer program version on an https server and, once the user agrees, downloads its
 * setup, verifies the signature and runs it. check() calls prepare() and then starts a chain of
 * single requests: fetch() sends one, replyFinished() sorts the answer by m_stage, and each stage
 * leads to the next, from information file to setup to signature, with offer() asking the user in
 * between. A run ends in finish(), which resets the shared state and emits finished. m_mode
 * decides whether progress and results are shown.
 */
#include "app/update_check.h"

#include "app/update_information.h"
#include "data/update_signature.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressDialog>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslSocket>
#include <QStandardPaths>

namespace app {

namespace {

Q_LOGGING_CATEGORY(lcUpdate, "tessaril.update")

QString defaultDownloadFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/tessaril/actualizacoes");
}

bool runDetached(const QString &program, const QStringList &arguments)
{
    // Detached, so the setup outlives this program; true means only that it started, not that the
    // installation succeeded.
    return QProcess::startDetached(program, arguments);
}

} // namespace

UpdateSettings UpdateSettings::fromConfig(const data::Config &config)
{
    // Filled by position: the order must stay that of the fields in UpdateSettings.
    return {config.updateServer(), config.updateCaFile(), config.updatePublicKey()};
}

Updater::Updater(QObject *parent) : QObject(parent), m_runner(runDetached), m_downloadFolder(defaultDownloadFolder())
{
    setObjectName(QStringLiteral("AutoUpgraderPro1"));
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, [this] {
        // Set before abort(), which emits finished: replyFailure() then reports a timeout instead
        // of an aborted request.
        m_timedOut = true;
        if (m_reply) m_reply->abort();
    });
    m_offerWait.setInterval(250);
    connect(&m_offerWait, &QTimer::timeout, this, &Updater::offer);
}

Updater::~Updater()
{
    if (m_reply) {
        // Disconnected first, as abort() emits finished and would call replyFinished() on an
        // object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    // The dialog's parent is m_window, not the updater, so it is not deleted along with it.
    delete m_progress;
}

// Checks the settings and fills m_server, m_publicKey and m_ssl, which the later steps use without
// testing them again. Returns the problem as text for the user, or an empty string when the check
// can go on.
QString Updater::prepare()
{
    if (m_settings.server.isEmpty())
        return QStringLiteral("Não está configurado nenhum servidor de actualizações (server em [update] do "
                              "tessaril.ini).");
    m_server = QUrl(m_settings.server, QUrl::StrictMode);
    // A query is refused because address() replaces only the path, so it would stay on each
    // request.
    if (!m_server.isValid() || m_server.scheme() != u"https" || m_server.host().isEmpty() || m_server.hasQuery())
        return QStringLiteral("O endereço do servidor de actualizações \"%1\" não é um endereço https:// válido.")
            .arg(m_settings.server);
    const auto key = data::signature::publicKeyFromText(m_settings.publicKey.toLatin1());
    if (!key)
        return QStringLiteral("Falta a chave pública do editor das actualizações (public_key em [update] do "
                              "tessaril.ini), ou não é válida: sem ela nenhum programa de instalação é executado.");
    m_publicKey = *key;
    if (!QSslSocket::supportsSsl())
        return QStringLiteral("Este computador não tem suporte de ligações seguras (TLS): não é possível procurar "
                              "actualizações.");
    m_ssl = QSslConfiguration::defaultConfiguration();
    m_ssl->setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_settings.caFile.isEmpty()) {
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(m_settings.caFile, QSsl::Pem);
        if (certificates.isEmpty())
            return QStringLiteral("O certificado de confiança %1 (ca_file em [update] do tessaril.ini) não pode ser "
                                  "lido.")
                .arg(m_settings.caFile);
        // Added to the default authorities rather than replacing them.
        m_ssl->addCaCertificates(certificates);
    }
    // Comparing the version with itself tests only that it can be read as one;
    // informationArrived() counts on that when it dereferences its own comparison.
    if (!compareVersions(m_currentVersion, m_currentVersion))
        return QStringLiteral("A versão do programa \"%1\" não é uma versão.").arg(m_currentVersion);
    return {};
}

QUrl Updater::address(const QString &path) const
{
    QUrl url = m_server;
    QString base = url.path(QUrl::FullyDecoded);
    // A server path of "/a/" or "/a" gives the same base "/a". No slash is added afterwards, so
    // `path` must bring its own.
    while (base.endsWith(u'/'))
        base.chop(1);
    // Decoded mode takes a '%' in a file name as a plain character and encodes it, not as the
    // start of an escape.
    url.setPath(base + path, QUrl::DecodedMode);
    return url;
}

void Updater::check(Mode mode)
{
    if (m_running) {
        // The button pressed while the automatic check runs: the user now waits for that check.
        if (mode == Mode::Interactive && m_mode == Mode::Silent) {
            m_mode = Mode::Interactive;
            // No request is running while the offer waits; now that the mode is interactive,
            // offer() asks at once, even over a modal window.
            if (m_offerWait.isActive()) return offer();
            showProgress(m_progressLabel);
        }
        return;
    }
    m_running = true;
    m_mode = mode;
    m_cancelled = false;
    m_setup.clear();
    // A bad setting ends the run here, so finished can be emitted before check() returns.
    if (const QString problem = prepare(); !problem.isEmpty()) return finish(Outcome::Failed, problem);
    showProgress(QStringLiteral("A procurar actualizações ..."));
    fetch(Stage::Information, address(m_informationFile));
}

void Updater::cancel()
{
    if (!m_running) return;
    m_cancelled = true;
    // With a request running, abort() leads to replyFinished(), which sees m_cancelled and
    // finishes the run. While the offer waits there is no reply to do that, so the next line
    // finishes it directly.
    if (m_reply) m_reply->abort();
    if (m_offerWait.isActive()) finish(Outcome::Cancelled);
}

void Updater::fetch(Stage stage, const QUrl &url)
{
    m_stage = stage;
    m_timedOut = false;
    m_certificateErrors.clear();
    QNetworkRequest request(url);
    request.setSslConfiguration(*m_ssl);
    // Redirects are followed only to addresses as safe (https stays https).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_reply = m_network.get(request);
    // The errors are only collected, not ignored, so the connection still fails and replyFailure()
    // can say why.
    connect(m_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &errors) {
        for (const QSslError &e : errors)
            m_certificateErrors << e.errorString();
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // Each sign of progress restarts the limit: it bounds the silence between two arrivals,
        // not the length of the whole download.
        m_silence.start(m_timeLimit);
        if (m_progress && total > 0) {
            // Counted in KiB to keep large sizes within int. The extra 1 keeps the bar short of
            // its end: 10240 bytes give a maximum of 11 and a last value of 10.
            m_progress->setMaximum(int(total / 1024) + 1);
            m_progress->setValue(int(received / 1024));
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &Updater::replyFinished);
    m_silence.start(m_timeLimit);
}

QString Updater::replyFailure(QNetworkReply &reply)
{
    const QString what = reply.url().toDisplayString();
    // Tested first, because the abort that follows a timeout also leaves an error in the reply.
    if (m_timedOut)
        return QStringLiteral("O servidor de actualizações não respondeu em %1 s (%2).")
            .arg(QLocale().toString(m_timeLimit / 1000.0, 'g', 3), what);
    if (!m_certificateErrors.isEmpty() || reply.error() == QNetworkReply::SslHandshakeFailedError) {
        const QString why =
            m_certificateErrors.isEmpty() ? reply.errorString() : m_certificateErrors.join(QStringLiteral("; "));
        return QStringLiteral("O certificado do servidor de actualizações não é de confiança (%1): %2. Nada foi "
                              "descarregado.")
            .arg(m_server.host(), why);
    }
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means no HTTP answer came. An answer such as 404 also sets error(), but goes on to
    // the status test below.
    if (reply.error() != QNetworkReply::NoError && status == 0)
        return QStringLiteral("A ligação ao servidor de actualizações falhou (%1): %2.").arg(what, reply.errorString());
    if (status != 200) {
        const QString reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        if (m_stage == Stage::Signature && status == 404)
            return QStringLiteral("O servidor de actualizações não tem a assinatura de %1: o programa de instalação "
                                  "não foi executado.")
                .arg(m_setupName);
        return QStringLiteral("O servidor de actualizações respondeu %1 %2 ao pedido de %3.")
            .arg(status)
            .arg(reason, what);
    }
    return {};
}

void Updater::replyFinished()
{
    m_silence.stop();
    QNetworkReply *reply = m_reply;
    // Cleared before the stages run, as they may call fetch(), which stores the next reply here.
    m_reply = nullptr;
    if (!reply) return;
    reply->deleteLater();
    // Before replyFailure(), which would report the aborted request as a failure.
    if (m_cancelled) return finish(Outcome::Cancelled);
    if (const QString failure = replyFailure(*reply); !failure.isEmpty()) return finish(Outcome::Failed, failure);
    const QByteArray content = reply->readAll();
    switch (m_stage) {
    case Stage::Information:
        informationArrived(content);
        break;
    case Stage::Setup:
        m_setup = content;
        fetch(Stage::Signature, address(kSetupFolder + m_setupName + QStringLiteral(".sig")));
        break;
    case Stage::Signature:
        signatureArrived(content);
        break;
    }
}

void Updater::informationArrived(const QByteArray &content)
{
    const auto read = readInformationFile(content);
    if (const QString *problem = std::get_if<QString>(&read))
        return finish(Outcome::Failed, QStringLiteral("O ficheiro de informação de actualizações %1 não serve: %2.")
                                           .arg(m_informationFile, *problem));
    const UpdateInformation &info = std::get<UpdateInformation>(read);
    // Only a higher version is offered; an equal one compares as 0 and ends the run as up to date.
    if (*compareVersions(info.version, m_currentVersion) <= 0)
        return finish(Outcome::UpToDate,
                      QStringLiteral("O programa está actualizado: versão %1.").arg(m_currentVersion));
    m_version = info.version;
    m_setupName = info.setupName;
    offer();
}

void Updater::offer()
{
    // Not over a window the user is working in: the upgrade ends the program.
    if (m_mode == Mode::Silent && QApplication::activeModalWidget()) {
        m_offerWait.start();
        return;
    }
    // Stopped before the question, so that no tick can ask it again while it is open.
    m_offerWait.stop();
    hideProgress();
    if (!ui::prompter().confirm(QStringLiteral("Está disponível a versão %1 do programa (esta é a %2).\n"
                                               "Deseja actualizar agora?")
                                    .arg(m_version, m_currentVersion)))
        return finish(Outcome::Declined);
    // Accepted: the user waits for the download, which can be cancelled, and is told how it ends.
    m_mode = Mode::Interactive;
    showProgress(QStringLiteral("A descarregar %1 ...").arg(m_setupName));
    fetch(Stage::Setup, address(kSetupFolder + m_setupName));
}

void Updater::signatureArrived(const QByteArray &signature)
{
    // Checked on the bytes in memory, the same ones saveSetup() writes, so a setup that fails the
    // check never reaches the disk.
    if (!data::signature::verify(m_setup, signature, m_publicKey))
        return finish(Outcome::Failed,
                      QStringLiteral("A assinatura de %1 não confere com a chave do editor: o programa "
                                     "de instalação não foi executado.")
                          .arg(m_setupName));
    const QString program = saveSetup();
    // saveSetup() has already called finish() with the reason.
    if (program.isEmpty()) return;
    hideProgress();
    // Emitted before the setup is started, so it is also sent when the start then fails.
    emit endUpgrade();
    if (!m_runner(program, m_restartParameters))
        return finish(Outcome::Failed,
                      QStringLiteral("O programa de instalação %1 não pôde ser executado.").arg(program));
    finish(Outcome::Started);
}

QString Updater::saveSetup()
{
    const QDir folder(m_downloadFolder);
    if (!folder.mkpath(QStringLiteral("."))) {
        finish(Outcome::Failed, QStringLiteral("A pasta %1 não pode ser criada.").arg(m_downloadFolder));
        return {};
    }
    // Only this account may put a program there between the check of its signature and its run.
    QFile::setPermissions(m_downloadFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = folder.filePath(m_setupName);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it at `path` only on commit(), so a failed
    // write leaves no partial setup there.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_setup) != m_setup.size() || !file.commit()) {
        finish(
            Outcome::Failed,
            QStringLiteral("O programa de instalação não pode ser gravado em %1: %2.").arg(path, file.errorString()));
        return {};
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void Updater::finish(Outcome outcome, const QString &message)
{
    m_offerWait.stop();
    hideProgress();
    // Reset before the message and the signal, so a receiver of finished can call check() again.
    m_running = false;
    m_setup.clear();
    if (outcome == Outcome::Failed) qCWarning(lcUpdate).noquote() << message;
    // Declined, cancelled and started runs need no message: the user caused them. A silent run
    // shows none, but its failure is still logged.
    const bool say = outcome == Outcome::Failed || outcome == Outcome::UpToDate;
    if (say && m_mode == Mode::Interactive) ui::prompter().message(message);
    emit finished(outcome, message);
}

void Updater::showProgress(const QString &label)
{
    // Kept even in silent mode, so check() can show the current step if the user joins the run.
    m_progressLabel = label;
    if (m_mode != Mode::Interactive) return;
    if (!m_progress) {
        m_progress = new QProgressDialog(m_window);
        m_progress->setObjectName(QStringLiteral("ProgressoActualizacao"));
        m_progress->setWindowTitle(QStringLiteral("Actualização do programa"));
        m_progress->setCancelButtonText(QStringLiteral("Cancelar"));
        m_progress->setWindowModality(Qt::WindowModal);
        // Reaching the maximum must neither reset nor hide the dialog; hideProgress() does the
        // hiding, and the same dialog serves later steps and runs.
        m_progress->setAutoReset(false);
        m_progress->setAutoClose(false);
        m_progress->setMinimumDuration(0);
        connect(m_progress, &QProgressDialog::canceled, this, &Updater::cancel);
    }
    m_progress->setLabelText(label);
    m_progress->setRange(0, 0); // busy until the size is known
    m_progress->show();
}

void Updater::hideProgress()
{
    if (m_progress) m_progress->hide();
}

} // namespace app
