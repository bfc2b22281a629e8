// A local HTTPS server for the update check's tests: a test certificate authority and server
// certificate made with the openssl command, and a server on 127.0.0.1 that answers GET requests
// from a table of paths and records the paths asked for.
#pragma once

#include <QMap>
#include <QSslServer>
#include <QStringList>
#include <QTcpServer>
#include <optional>

namespace testsupport {

struct TlsFiles {
    QString caFile;          // the authority's certificate (PEM)
    QString certificateFile; // the server's, for localhost and 127.0.0.1, signed by the authority
    QString keyFile;         // the server's private key
};

// A new authority named `name` and a server certificate it signs, in `folder`; nothing when the
// openssl command failed (its output is printed).
std::optional<TlsFiles> makeTestAuthority(const QString &folder, const QString &name);

class HttpsServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    // Listens on a free port of 127.0.0.1 with the certificate and key of `files`.
    bool start(const TlsFiles &files);
    // "https://localhost:PORT".
    QString address() const;
    void answer(const QString &path, const QByteArray &body, int status = 200) { m_answers[path] = {status, body}; }
    // Paths of the requests received, in order (decoded).
    QStringList requested() const { return m_requested; }
    void clearRequested() { m_requested.clear(); }

private:
    void serve(QSslSocket *socket);

    QSslServer m_server;
    QMap<QString, Answer> m_answers;
    QStringList m_requested;
};

// A server that takes connections and never answers: the update server that went silent.
class SilentServer : public QTcpServer {
public:
    bool start() { return listen(QHostAddress::LocalHost); }
    QString address() const { return QStringLiteral("https://localhost:%1").arg(serverPort()); }
};

} // namespace testsupport
