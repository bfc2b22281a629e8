// Installation configuration (tessaril.ini): where each database alias lives, the identity
// files of this computer and the credential provider library.
#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace data {

enum class Backend { SQLite, PostgreSQL, SqlServer };

QString backendName(Backend backend);
std::optional<Backend> backendFromName(const QString &name);

// True when someone other than the file's owner (and root) may change the file: its group or
// everyone may write it.
bool writableByOthers(const QString &path);

// One alias of the configuration. Which fields count depends on the backend:
// SQLite uses `file`; PostgreSQL uses host, port, database and `schema` (one schema per alias);
// SQL Server uses the ODBC connection string and `database` (the alias's database name).
struct AliasConfig {
    QString name;
    Backend backend = Backend::SQLite;
    QString file;
    QString host;
    int port = 5432;
    QString database;
    QString schema;
    QString odbc;
};

class Config {
public:
    // $TESSARIL_CONFIG when set, otherwise tessaril.ini in the user's configuration folder.
    static QString defaultPath();
    // Reads a configuration file; a missing, empty or unreadable file gives an empty
    // configuration, which requireFile() refuses.
    static Config load(const QString &path);
    static Config loadDefault() { return load(defaultPath()); }
    // Throws DatabaseError naming the configuration file when others than its owner may change it:
    // such a file could point the programs at another database or credential provider.
    void requireSafe() const;
    // Throws DatabaseError naming the configuration file when it was missing, empty or could not
    // be read: nothing the programs need is known then.
    void requireFile() const;

    void save(const QString &path) const;

    std::optional<AliasConfig> alias(const QString &name) const;
    // The alias, or a DatabaseError that names it (and the backend value, when the alias names one
    // not known); also refused when the file is not safe (requireSafe) or was not read (requireFile).
    AliasConfig requireAlias(const QString &name) const;
    void setAlias(const AliasConfig &alias);
    QStringList aliasNames() const { return m_aliases.keys(); }

    QString computerNameFile() const { return m_computerNameFile; }
    QString computerTypeFile() const { return m_computerTypeFile; }
    QString credentialProvider() const { return m_credentialProvider; }
    QString credentialFile() const { return m_credentialFile; }
    QString makerAddress() const { return m_makerAddress; }
    // The program update check ([update]): the update server's base address (empty: no check),
    // an extra trusted CA certificate file (PEM) for a private server, and the publisher's Ed25519
    // public key (base64) that every setup program must be signed with.
    QString updateServer() const { return m_updateServer; }
    QString updateCaFile() const { return m_updateCaFile; }
    QString updatePublicKey() const { return m_updatePublicKey; }
    QString path() const { return m_path; }

    void setComputerNameFile(const QString &f) { m_computerNameFile = f; }
    void setComputerTypeFile(const QString &f) { m_computerTypeFile = f; }
    void setCredentialProvider(const QString &f) { m_credentialProvider = f; }
    void setCredentialFile(const QString &f) { m_credentialFile = f; }
    void setMakerAddress(const QString &a) { m_makerAddress = a; }
    void setUpdateServer(const QString &a) { m_updateServer = a; }
    void setUpdateCaFile(const QString &f) { m_updateCaFile = f; }
    void setUpdatePublicKey(const QString &k) { m_updatePublicKey = k; }

    static QString defaultComputerNameFile();
    static QString defaultComputerTypeFile();

private:
    QString m_path;
    bool m_writableByOthers = false;
    QString m_fileProblem;                    // why the file gave nothing; empty when it was read
    QMap<QString, AliasConfig> m_aliases;     // keyed by upper-case alias name
    QMap<QString, QString> m_unknownBackends; // alias -> its backend value, not one known
    QString m_computerNameFile = defaultComputerNameFile();
    QString m_computerTypeFile = defaultComputerTypeFile();
    QString m_credentialProvider;
    QString m_credentialFile;
    QString m_makerAddress = QStringLiteral("https://www.tessaril.pt");
    QString m_updateServer;
    QString m_updateCaFile;
    QString m_updatePublicKey;
};

} // namespace data
