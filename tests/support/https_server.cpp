/*
 * Provides HTTPS on the loopback interface from throwaway certificates. The openssl command writes
 * an authority and a server certificate into a folder; starting the server loads the latter with
 * its key and listens. Each connection then gets one reply, looked up by path in the answer table,
 * and is closed. The work hangs on Qt signals, so requests are answered only while the event loop
 * of the server's thread runs.
 */
#include "support/https_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QUrl>

namespace testsupport {

namespace {

bool openssl(const QString &folder, const QStringList &arguments)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    // The openssl command reports errors on stderr; merging the channels puts them in the readAll
    // of the warning below.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    // A program that cannot be started also makes waitForFinished return false, as does one still
    // running after 60 seconds.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("openssl %s failed: %s", qPrintable(arguments.join(u' ')), p.readAll().constData());
        return false;
    }
    return true;
}

const char *reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    default:
        return "Internal Server Error";
    }
}

} // namespace

std::optional<TlsFiles> makeTestAuthority(const QString &folder, const QString &name)
{
    QDir().mkpath(folder);
    // The keys are written without a passphrase, so start can load them unaided. They are elliptic
    // curve keys, which the QSsl::Ec there must match.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile extensions(QDir(folder).filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)) return std::nullopt;
    extensions.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                     "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
    // Closing flushes the buffered text, which the last openssl command reads from disk.
    extensions.close();
    // The order matters: the last command signs server.csr with ca.key, both made by the earlier
    // ones. The first failure stops the chain.
    const bool made =
        openssl(folder, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                            QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=" + name,
                                        "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                        "keyUsage=critical,keyCertSign,cRLSign"}) &&
        openssl(folder, QStringList{QStringLiteral("req")} + ec +
                            QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"}) &&
        openssl(folder, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                         "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});
    if (!made) return std::nullopt;
    const QDir d(folder);
    return TlsFiles{d.filePath("ca.pem"), d.filePath("server.pem"), d.filePath("server.key")};
}

bool HttpsServer::start(const TlsFiles &files)
{
    QFile keyFile(files.keyFile);
    if (!keyFile.open(QIODevice::ReadOnly)) return false;
    const QSslKey key(&keyFile, QSsl::Ec);
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(files.certificateFile);
    if (key.isNull() || chain.isEmpty()) return false;
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificateChain(chain);
    ssl.setPrivateKey(key);
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone); // clients bring no certificate
    m_server.setSslConfiguration(ssl);
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (m_server.hasPendingConnections())
            serve(qobject_cast<QSslSocket *>(m_server.nextPendingConnection()));
    });
    // With no port given the system picks a free one, so address is useful only after this
    // succeeds.
    return m_server.listen(QHostAddress::LocalHost);
}

QString HttpsServer::address() const
{
    return QStringLiteral("https://localhost:%1").arg(m_server.serverPort());
}

void HttpsServer::serve(QSslSocket *socket)
{
    if (!socket) return;
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // A request may arrive in pieces. The buffer is shared with the lambda and so outlives this
    // call, collecting data until the blank line that ends the headers.
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::readyRead, this, [this, socket, request] {
        request->append(socket->readAll());
        if (!request->contains("\r\n\r\n")) return;
        // From "GET /a%20b HTTP/1.1" the second word is taken and decoded to "/a b". A query
        // string stays part of the path, so a table entry must include it.
        const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
        const QString path = QUrl::fromPercentEncoding(line.value(1));
        m_requested << path;
        const Answer a = m_answers.value(path, Answer{404, "not found"});
        socket->write("HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reasonOf(a.status) +
                      "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                      QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body);
        // The socket closes only after the pending reply is written; its disconnected signal then
        // deletes it.
        socket->disconnectFromHost();
    });
}

} // namespace testsupport
