#include "data/credential_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace data {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The group the login is kept in. QSettings keeps a group called "general" as its own default
// section: written as [%General], it reads back under "General/" only, and a section written by
// hand as [general] reads back with no group at all. Earlier files are found under those keys.
const char *const kGroup = "login/";
const char *const kEarlierGroups[] = {"General/", ""};

} // namespace

bool credentialFileOpenToOthers(const QString &path)
{
    return QFile::permissions(path) &
           (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther);
}

std::optional<Login> readCredentialFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) return std::nullopt;
    const QSettings ini(path, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) return std::nullopt;
    auto loginIn = [&](const QString &group) -> std::optional<Login> {
        // An empty user is a login too: SQLite installations need none.
        if (!ini.contains(group + QStringLiteral("user"))) return std::nullopt;
        return Login{ini.value(group + QStringLiteral("user")).toString(),
                     ini.value(group + QStringLiteral("password")).toString()};
    };
    if (auto login = loginIn(QLatin1String(kGroup))) return login;
    for (const char *group : kEarlierGroups)
        if (auto login = loginIn(QLatin1String(group))) return login;
    return std::nullopt;
}

bool writeCredentialFile(const QString &path, const Login &login)
{
    // The file is the owner's before the password is in it: a new file is created owner-only, an
    // existing one is narrowed before it is emptied. QSettings keeps the permissions it finds.
    {
        QFile file(path);
        if (file.exists() && !file.setPermissions(kOwnerOnly)) return false;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, kOwnerOnly)) return false;
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.setValue(QLatin1String(kGroup) + QStringLiteral("user"), login.user);
    ini.setValue(QLatin1String(kGroup) + QStringLiteral("password"), login.password);
    ini.sync();
    return ini.status() == QSettings::NoError && QFile::setPermissions(path, kOwnerOnly);
}

} // namespace data
