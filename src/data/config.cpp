/*
 * Turns the installation's INI file into a Config and writes it back. load() does not throw for a
 * bad file: it records what is wrong with the file, its permissions and unknown backend names, and
 * requireAlias() later turns these into DatabaseError. Alias names are trimmed or cut out and
 * upper-cased on the way in and on lookup, so callers may use any case. save() writes the same
 * sections and keys that load() reads, so the two must change together.
 */
#include "data/config.h"

#include "data/errors.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace data {

namespace {
// Sections are named by this prefix plus the alias: [alias.dbgeral] describes the alias DBGERAL.
const QString aliasPrefix = QStringLiteral("alias.");

// Why a configuration file gives nothing, or "" when it was read.
QString fileProblem(const QString &path, const QSettings &ini)
{
    const QFileInfo info(path);
    // Tested first because QSettings reports no error for a file that does not exist; it would
    // otherwise look merely empty.
    if (!info.exists()) return QStringLiteral("O ficheiro de configuração %1 não existe.").arg(path);
    if (!info.isFile() || !info.isReadable() || ini.status() != QSettings::NoError)
        return QStringLiteral("O ficheiro de configuração %1 não pode ser lido.").arg(path);
    // A file that holds only comments or section headings has no keys and counts as empty too.
    if (ini.allKeys().isEmpty()) return QStringLiteral("O ficheiro de configuração %1 está vazio.").arg(path);
    return {};
}

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tessaril");
}
} // namespace

// These are the spellings save() writes, so each must stay among those backendFromName() accepts.
QString backendName(Backend backend)
{
    switch (backend) {
    case Backend::SQLite:
        return QStringLiteral("sqlite");
    case Backend::PostgreSQL:
        return QStringLiteral("postgres");
    case Backend::SqlServer:
        return QStringLiteral("mssql");
    }
    return {};
}

// Ignores case and surrounding blanks, so " PostgreSQL " gives PostgreSQL; an unlisted name gives
// nullopt, never a default.
std::optional<Backend> backendFromName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == u"sqlite") return Backend::SQLite;
    if (n == u"postgres" || n == u"postgresql") return Backend::PostgreSQL;
    if (n == u"mssql" || n == u"sqlserver") return Backend::SqlServer;
    return std::nullopt;
}

bool writableByOthers(const QString &path)
{
    // The result is true when either bit is set: mode 0664 gives true, 0644 gives false.
    return QFile::permissions(path) & (QFileDevice::WriteGroup | QFileDevice::WriteOther);
}

QString Config::defaultPath()
{
    const QString env = qEnvironmentVariable("TESSARIL_CONFIG");
    // An empty variable counts as unset.
    if (!env.isEmpty()) return env;
    return configFolder() + QStringLiteral("/tessaril.ini");
}

QString Config::defaultComputerNameFile()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\BrisvelSoft\\programas\\Computador\\Computador.txt");
#else
    return configFolder() + QStringLiteral("/Computador/Computador.txt");
#endif
}

QString Config::defaultComputerTypeFile()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\BrisvelSoft\\Programas\\Computador\\TipoComputador.txt");
#else
    return configFolder() + QStringLiteral("/Computador/TipoComputador.txt");
#endif
}

Config Config::load(const QString &path)
{
    Config config;
    config.m_path = path;
    config.m_writableByOthers = QFileInfo::exists(path) && writableByOthers(path);
    QSettings ini(path, QSettings::IniFormat);
    config.m_fileProblem = fileProblem(path, ini);
    for (const QString &group : ini.childGroups()) {
        // Skipping must come before beginGroup(): each group begun needs its endGroup(), or later
        // keys would be read under the wrong section.
        if (!group.startsWith(aliasPrefix, Qt::CaseInsensitive)) continue;
        ini.beginGroup(group);
        AliasConfig a;
        // The prefix has 6 characters, so "Alias.dbTess" becomes DBTESS.
        a.name = group.mid(aliasPrefix.size()).toUpper();
        // A section with no backend key is SQLite. An unknown value is kept as written, for
        // requireAlias() to quote, and the alias stays out of m_aliases.
        const QString backendValue = ini.value("backend", "sqlite").toString();
        const auto backend = backendFromName(backendValue);
        if (!backend) config.m_unknownBackends.insert(a.name, backendValue);
        if (backend) {
            a.backend = *backend;
            a.file = ini.value("file").toString();
            // A relative file is taken from the configuration file's folder, not the working
            // directory: file=db/geral.db in /srv/tess/tessaril.ini becomes /srv/tess/db/geral.db.
            if (!a.file.isEmpty() && QDir::isRelativePath(a.file))
                a.file = QFileInfo(path).absoluteDir().filePath(a.file);
            a.host = ini.value("host").toString();
            a.port = ini.value("port", 5432).toInt();
            a.database = ini.value("database").toString();
            a.schema = ini.value("schema").toString();
            a.odbc = ini.value("odbc").toString();
            config.m_aliases.insert(a.name, a);
        }
        ini.endGroup();
    }
    ini.beginGroup("paths");
    // The member's present value is the fallback, so a missing key keeps the platform's default
    // path.
    config.m_computerNameFile = ini.value("computer_name", config.m_computerNameFile).toString();
    config.m_computerTypeFile = ini.value("computer_type", config.m_computerTypeFile).toString();
    ini.endGroup();
    ini.beginGroup("credentials");
    config.m_credentialProvider = ini.value("provider").toString();
    config.m_credentialFile = ini.value("file").toString();
    ini.endGroup();
    config.m_makerAddress = ini.value("maker/address", config.m_makerAddress).toString();
    ini.beginGroup("update");
    config.m_updateServer = ini.value("server").toString().trimmed();
    config.m_updateCaFile = ini.value("ca_file").toString().trimmed();
    // Empty means no extra certificate. Without the first test an unset value would be joined to
    // the folder and no longer count as unset.
    if (!config.m_updateCaFile.isEmpty() && QDir::isRelativePath(config.m_updateCaFile))
        config.m_updateCaFile = QFileInfo(path).absoluteDir().filePath(config.m_updateCaFile);
    config.m_updatePublicKey = ini.value("public_key").toString().trimmed();
    ini.endGroup();
    return config;
}

void Config::save(const QString &path) const
{
    QSettings ini(path, QSettings::IniFormat);
    // Starts from nothing, so keys left over from an earlier configuration in the same file do not
    // survive.
    ini.clear();
    for (const AliasConfig &a : m_aliases) {
        ini.beginGroup(aliasPrefix + a.name);
        ini.setValue("backend", backendName(a.backend));
        // Writes only the fields the backend uses; a SQL Server alias keeps odbc and database, and
        // its file or port is dropped.
        switch (a.backend) {
        case Backend::SQLite:
            ini.setValue("file", a.file);
            break;
        case Backend::PostgreSQL:
            ini.setValue("host", a.host);
            ini.setValue("port", a.port);
            ini.setValue("database", a.database);
            ini.setValue("schema", a.schema);
            break;
        case Backend::SqlServer:
            ini.setValue("odbc", a.odbc);
            ini.setValue("database", a.database);
            break;
        }
        ini.endGroup();
    }
    ini.setValue("paths/computer_name", m_computerNameFile);
    ini.setValue("paths/computer_type", m_computerTypeFile);
    // Optional values are left out when empty, since load() reads a missing key as empty anyway.
    if (!m_credentialProvider.isEmpty()) ini.setValue("credentials/provider", m_credentialProvider);
    if (!m_credentialFile.isEmpty()) ini.setValue("credentials/file", m_credentialFile);
    ini.setValue("maker/address", m_makerAddress);
    if (!m_updateServer.isEmpty()) ini.setValue("update/server", m_updateServer);
    if (!m_updateCaFile.isEmpty()) ini.setValue("update/ca_file", m_updateCaFile);
    if (!m_updatePublicKey.isEmpty()) ini.setValue("update/public_key", m_updatePublicKey);
    // Puts the file on disk now; the permissions below can only be changed on a file that is
    // already written.
    ini.sync();
    // Readable by every user of the installation, writable by its owner only.
    QFile::setPermissions(path, QFile::permissions(path) & ~(QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

void Config::requireFile() const
{
    // Only load() sets this text, so a configuration built in memory with setAlias() passes.
    if (!m_fileProblem.isEmpty()) throw DatabaseError(m_fileProblem);
}

void Config::requireSafe() const
{
    // The flag was taken when the file was loaded; after the permissions are corrected the file
    // must be loaded again.
    if (m_writableByOthers)
        throw DatabaseError(QStringLiteral("O ficheiro de configuração %1 pode ser alterado por outros utilizadores "
                                           "além do seu dono; retire-lhes a permissão de escrita (chmod go-w).")
                                .arg(m_path));
}

std::optional<AliasConfig> Config::alias(const QString &name) const
{
    const auto it = m_aliases.constFind(name.trimmed().toUpper());
    if (it == m_aliases.constEnd()) return std::nullopt;
    return *it;
}

AliasConfig Config::requireAlias(const QString &name) const
{
    // The file is checked before the alias, so a missing file is reported as such and not as an
    // undefined alias.
    requireFile();
    requireSafe();
    const auto a = alias(name);
    const auto unknown = m_unknownBackends.constFind(name.trimmed().toUpper());
    // An alias found in m_aliases wins, so one given later through setAlias() replaces a section
    // whose backend was unknown.
    if (!a && unknown != m_unknownBackends.constEnd())
        throw DatabaseError(QStringLiteral("O alias de base de dados \"%1\" da configuração (%2) tem backend=%3, que "
                                           "não é conhecido; os aceites são sqlite, postgres e mssql.")
                                .arg(unknown.key(), m_path, *unknown));
    if (!a)
        throw DatabaseError(QStringLiteral("O alias de base de dados \"%1\" não está definido na configuração (%2).")
                                .arg(name.trimmed(), m_path));
    return *a;
}

void Config::setAlias(const AliasConfig &alias)
{
    AliasConfig a = alias;
    // Same form as the keys load() makes, so " dbgeral " replaces DBGERAL. A relative file is kept
    // as given; only load() resolves it.
    a.name = a.name.trimmed().toUpper();
    m_aliases.insert(a.name, a);
}

} // namespace data
