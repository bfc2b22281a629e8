// The default credential provider: a small library that gives the general database's login to
// the programs through two entry points, without either program knowing where it is kept.
// It reads the credential file named by the installation's configuration ([credentials] file),
// which only its owner may read; a file that others can read is refused. The values are never
// logged or shown.
#include "data/credential_file.h"

#include <QByteArray>
#include <QSettings>
#include <QStandardPaths>

namespace {

struct Credentials {
    bool loaded = false;
    bool ok = false;
    QByteArray user;
    QByteArray password;
};

QString configPath()
{
    const QString env = qEnvironmentVariable("TESSARIL_CONFIG");
    if (!env.isEmpty()) return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tessaril/tessaril.ini");
}

// Read anew by entry point 1; entry point 2 gives the password read with it. The texts stay
// valid until the next call of entry point 1.
Credentials &credentials(bool reload)
{
    static Credentials c;
    if (c.loaded && !reload) return c;
    c = Credentials();
    c.loaded = true;
    const QString file = QSettings(configPath(), QSettings::IniFormat).value("credentials/file").toString();
    if (file.isEmpty() || data::credentialFileOpenToOthers(file)) return c;
    const std::optional<data::Login> login = data::readCredentialFile(file);
    if (!login) return c;
    c.user = login->user.toUtf8();
    c.password = login->password.toUtf8();
    c.ok = true;
    return c;
}

} // namespace

extern "C" {

// Entry point 1: the general database's user name, or null when no readable, owner-only file exists.
Q_DECL_EXPORT const char *tessaril_credential_1()
{
    const Credentials &c = credentials(true);
    return c.ok ? c.user.constData() : nullptr;
}

// Entry point 2: the general database's password, or null as above.
Q_DECL_EXPORT const char *tessaril_credential_2()
{
    const Credentials &c = credentials(false);
    return c.ok ? c.password.constData() : nullptr;
}
}
