/*
 * Checks, copies and puts back the databases of an installation. The check and the backup start
 * from the list that installedDatabases reads out of the general database, while a restore starts
 * from the manifest a backup wrote and uses that list only to find more program databases to ask
 * for sessions. Queries run over one named connection that StepConnection opens and closes, so two
 * such steps must not overlap; whole databases are copied through SqliteFile. Failures travel as
 * data::DatabaseError, which checkInstallation turns into reported problems.
 */
#include "setup/maintenance.h"

#include "data/connections.h"
#include "data/installation_mark.h"
#include "data/sql.h"
#include "setup/installer.h"
#include "setup/sqlite_file.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace setup {

using data::schema::Database;

namespace {

// Shared by every StepConnection, whose destructor closes the connection by this name: a nested
// one would close the outer one's connection as well.
const QString kMaintenanceConnection = QStringLiteral("SETUP_MANUTENCAO");
// Sets the manifest groups that describe a database apart from the "backup" group, which
// readManifest skips.
const QString kAliasPrefix = QStringLiteral("alias.");

// The connection of one maintenance step, closed when the step ends.
class StepConnection {
public:
    StepConnection(const data::Config &config, const QString &alias, const data::Login &login)
        : m_db(data::openConnection(config, kMaintenanceConnection, alias, login))
    {
    }
    ~StepConnection()
    {
        // The member lets go of its handle before the connection is closed by name, because Qt
        // expects no QSqlDatabase to refer to a connection that is being removed.
        m_db = QSqlDatabase();
        data::closeConnection(kMaintenanceConnection);
    }
    const QSqlDatabase &db() const { return m_db; }

private:
    QSqlDatabase m_db;
};

// Gathers everything it finds instead of stopping at the first problem. If it throws, the findings
// so far are lost and checkInstallation reports the exception's message alone.
QStringList problemsOf(const QSqlDatabase &db, Database role)
{
    QStringList problems;
    const data::Dialect &dialect = data::dialectOf(db);
    if (dialect.backend() == data::Backend::SQLite) {
        // SQLite answers with the single row "ok" for a sound file and otherwise with one row per
        // problem, so each row other than "ok" is kept.
        data::Query check(db, QStringLiteral("PRAGMA integrity_check"));
        check.exec();
        while (check.next())
            if (const QString line = check.value(0).toString(); line != u"ok")
                problems << QStringLiteral("integridade: %1").arg(line);
    }
    for (const data::schema::Table *t : data::schema::tablesOf(role)) {
        const QString table = QLatin1String(t->name);
        if (!dialect.tableExists(db, table)) {
            problems << QStringLiteral("falta a tabela %1").arg(table);
            // A missing table counts as one problem, not as one more for each of its columns.
            continue;
        }
        for (const data::schema::Column &c : t->columns) {
            const QString column = QLatin1String(c.name);
            if (!dialect.columnExists(db, table, column))
                problems << QStringLiteral("falta a coluna %1.%2").arg(table, column);
            else if (c.identity && !dialect.hasIdentitySupport(db, table, column))
                problems << QStringLiteral("falta a numeração automática de %1.%2 ou o seu índice "
                                           "(tessaril-setup create acrescenta-os)")
                                .arg(table, column);
        }
    }
    // A database can have all its tables and columns and still lack rows, since setup sets this
    // mark only after everything else is written.
    if (!data::isMarkedComplete(db, role))
        problems << QStringLiteral("a instalação desta base de dados não foi concluída (tessaril-setup create)");
    return problems;
}

// Also serves as the guard that keeps server databases out of backup and restore: any backend but
// SQLite throws.
QString sqliteFileOf(const data::Config &config, const QString &alias)
{
    const data::AliasConfig a = config.requireAlias(alias);
    if (a.backend != data::Backend::SQLite)
        throw data::DatabaseError(QStringLiteral("A base de dados %1 não é SQLite: as cópias de segurança do servidor "
                                                 "fazem-se com as ferramentas dele (pg_dump).")
                                      .arg(a.name));
    return a.file;
}

// The users holding a session in a program database: its PARAMTMP rows, which sign-in writes and
// the program's close removes.
QStringList sessionsIn(const data::Config &config, const QString &alias)
{
    // A database whose file does not exist yet, as when restoring to a new place, has no sessions,
    // and no connection is tried for it.
    if (!QFileInfo::exists(sqliteFileOf(config, alias))) return {};
    // An empty login is enough here, since sqliteFileOf has already thrown for every backend that
    // is not SQLite.
    const StepConnection c(config, alias, {});
    if (!data::dialectOf(c.db()).tableExists(c.db(), QStringLiteral("PARAMTMP"))) return {};
    data::Query q(c.db(), QStringLiteral("SELECT UTIL, APLICACAO FROM PARAMTMP ORDER BY UTIL"));
    q.exec();
    QStringList sessions;
    while (q.next())
        sessions << QStringLiteral("%1 (%2)").arg(q.value(0).toString(), q.value(1).toString());
    return sessions;
}

struct BackupEntry {
    QString alias;
    Database role;
    QString file;
};

// The inverse of databaseName, which wrote the role into the manifest. The match is exact, so an
// empty or altered name gives nullopt and readManifest rejects the entry.
std::optional<Database> roleFromName(const QString &name)
{
    for (Database db : {Database::General, Database::Program, Database::Commercial, Database::Accounting})
        if (data::schema::databaseName(db) == name) return db;
    return std::nullopt;
}

QList<BackupEntry> readManifest(const QString &folder)
{
    const QString path = QDir(folder).filePath(kBackupManifest);
    // The manifest is the last thing a backup writes, so its absence means the backup did not
    // finish.
    if (!QFileInfo(path).isFile())
        throw data::DatabaseError(
            QStringLiteral("%1 não é uma cópia de segurança completa: falta %2.").arg(folder, kBackupManifest));
    QSettings manifest(path, QSettings::IniFormat);
    QList<BackupEntry> entries;
    for (const QString &group : manifest.childGroups()) {
        if (!group.startsWith(kAliasPrefix)) continue;
        const QString alias = group.mid(kAliasPrefix.size());
        const auto role = roleFromName(manifest.value(group + QStringLiteral("/role")).toString());
        const QString file = manifest.value(group + QStringLiteral("/file")).toString();
        // A backup writes bare names such as ALIAS.db. A name with a slash is not one of those
        // and, joined to the folder, could lead out of it.
        if (!role || file.isEmpty() || file.contains(u'/'))
            throw data::DatabaseError(QStringLiteral("%1: a descrição do alias %2 está incompleta.").arg(path, alias));
        entries << BackupEntry{alias, *role, QDir(folder).filePath(file)};
    }
    if (entries.isEmpty())
        throw data::DatabaseError(QStringLiteral("%1 não descreve nenhuma base de dados.").arg(path));
    // The general database goes back last: it names the companies whose databases are restored.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const BackupEntry &e) { return e.role != Database::General; });
    return entries;
}

} // namespace

QList<InstalledDatabase> installedDatabases(const data::Config &config, const data::Login &login)
{
    QList<InstalledDatabase> databases{{kGeneralAlias, Database::General}};
    const StepConnection general(config, kGeneralAlias, login);
    data::Query companies(general.db(),
                          QStringLiteral("SELECT BDESPECIF01, BDFACTURA, BDCONTAB FROM EMPRESAS ORDER BY EMPNRO"));
    companies.exec();
    // Starts with the general alias, so a company row that names it does not list that database a
    // second time.
    QSet<QString> seen{kGeneralAlias};
    while (companies.next()) {
        // The numbers are column positions in the SELECT above; the two must change together.
        const std::pair<int, Database> roles[] = {
            {0, Database::Program}, {1, Database::Commercial}, {2, Database::Accounting}};
        for (const auto &[column, role] : roles) {
            // Trimming and upper case make " loja1" and "LOJA1" the same alias. Companies with P1,
            // C1, A and P2, C2, A give six databases with the general one, as A is listed once,
            // with the role it was first met in.
            const QString alias = companies.value(column).toString().trimmed().toUpper();
            if (alias.isEmpty() || seen.contains(alias)) continue;
            seen << alias;
            databases << InstalledDatabase{alias, role};
        }
    }
    return databases;
}

QList<DatabaseCheck> checkInstallation(const data::Config &config, const data::Login &login)
{
    QList<InstalledDatabase> databases;
    try {
        databases = installedDatabases(config, login);
    } catch (const data::DatabaseError &e) {
        // Without the general database the companies are unknown, so the result is this one entry
        // carrying the error.
        return {{{kGeneralAlias, Database::General}, {e.message()}}};
    }
    QList<DatabaseCheck> checks;
    for (const InstalledDatabase &d : databases) {
        DatabaseCheck check{d, {}};
        try {
            // Opened inside the try, so one unreachable database does not stop the others from
            // being checked, and closed at the end of the round, which frees the shared name for
            // the next.
            const StepConnection c(config, d.alias, login);
            check.problems = problemsOf(c.db(), d.role);
        } catch (const data::DatabaseError &e) {
            check.problems << e.message();
        }
        checks << check;
    }
    return checks;
}

void backupInstallation(const data::Config &config, const QString &folder)
{
    const QList<InstalledDatabase> databases = installedDatabases(config, {});
    // Every file is looked up before the folder is touched, so a single alias on a server refuses
    // the whole backup with nothing created. The list keeps the order of `databases`, and so does
    // `sources` below.
    QStringList files;
    for (const InstalledDatabase &d : databases)
        files << sqliteFileOf(config, d.alias);

    // Hidden entries count too: a folder holding anything is refused, so an earlier manifest can
    // never end up describing new copies.
    const QFileInfo target(folder);
    if (target.exists() &&
        (!target.isDir() || !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
        throw data::DatabaseError(
            QStringLiteral("A cópia de segurança vai para uma pasta nova ou vazia: %1 não o é.").arg(folder));
    if (!QDir().mkpath(folder))
        throw data::DatabaseError(QStringLiteral("Não foi possível criar a pasta %1.").arg(folder));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // A read transaction on every database before the first copy: the copies show the
    // installation as it was at that moment, whatever the programs write meanwhile.
    std::vector<std::unique_ptr<SqliteFile>> sources;
    for (const QString &file : std::as_const(files)) {
        sources.push_back(std::make_unique<SqliteFile>(file, SqliteFile::Mode::Existing));
        // A plain BEGIN does not start reading in SQLite; the SELECT does, and from then on this
        // connection sees one fixed state until COMMIT.
        sources.back()->exec("BEGIN; SELECT COUNT(*) FROM sqlite_master;");
    }
    for (qsizetype i = 0; i < databases.size(); ++i) {
        SqliteFile copy(QDir(folder).filePath(databases[i].alias + QStringLiteral(".db")), SqliteFile::Mode::Create);
        copy.copyFrom(*sources[i]);
        // Throwing here leaves copies without a manifest, which readManifest refuses. The open
        // read transactions end when the sources are closed.
        if (const QStringList problems = copy.integrityProblems(); !problems.isEmpty())
            throw data::DatabaseError(
                QStringLiteral("A cópia de %1 não está íntegra: %2").arg(databases[i].alias, problems.join(u"; ")));
    }
    for (const auto &source : sources)
        source->exec("COMMIT");

    // Written last: a folder without it is not a backup.
    const QString manifestPath = QDir(folder).filePath(kBackupManifest);
    {
        QSettings manifest(manifestPath, QSettings::IniFormat);
        manifest.setValue(QStringLiteral("backup/created"), QDateTime::currentDateTime().toString(Qt::ISODate));
        manifest.setValue(QStringLiteral("backup/version"), kProgramVersion);
        for (const InstalledDatabase &d : databases) {
            // For an alias LOJA this writes file=LOJA.db in the group alias.LOJA, the form
            // readManifest takes apart again.
            manifest.setValue(kAliasPrefix + d.alias + QStringLiteral("/file"), d.alias + QStringLiteral(".db"));
            manifest.setValue(kAliasPrefix + d.alias + QStringLiteral("/role"), data::schema::databaseName(d.role));
        }
        // QSettings may put off writing and does not throw, so the write is forced here for the
        // status to tell whether it worked.
        manifest.sync();
        if (manifest.status() != QSettings::NoError)
            throw data::DatabaseError(QStringLiteral("Não foi possível escrever %1.").arg(manifestPath));
    }
    QFile::setPermissions(manifestPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void restoreInstallation(const data::Config &config, const QString &folder)
{
    const QList<BackupEntry> entries = readManifest(folder);
    // Every copy is checked before anything is put back.
    std::vector<std::unique_ptr<SqliteFile>> copies;
    for (const BackupEntry &e : entries) {
        // Called only for its exception: an alias that is not configured, or is not on SQLite, has
        // to stop the restore before the first file is written.
        sqliteFileOf(config, e.alias);
        // Mode::Existing makes a missing copy an error instead of an empty new database. The
        // copies stay open and are the sources of the final loop.
        copies.push_back(std::make_unique<SqliteFile>(e.file, SqliteFile::Mode::Existing));
        if (const QStringList problems = copies.back()->integrityProblems(); !problems.isEmpty())
            throw data::DatabaseError(
                QStringLiteral("A cópia de %1 não está íntegra: %2").arg(e.alias, problems.join(u"; ")));
    }

    // The program databases of the installation as it stands, and those of the backup.
    QSet<QString> programAliases;
    for (const BackupEntry &e : entries)
        if (e.role == Database::Program) programAliases << e.alias;
    try {
        for (const InstalledDatabase &d : installedDatabases(config, {}))
            if (d.role == Database::Program) programAliases << d.alias;
    } catch (const data::DatabaseError &) {
        // Without a readable general database no program can hold a session.
    }
    // Collected over all program databases before refusing, so that one message names every
    // session to close.
    QStringList sessions;
    for (const QString &alias : std::as_const(programAliases))
        for (const QString &s : sessionsIn(config, alias))
            sessions << QStringLiteral("%1 em %2").arg(s, alias);
    if (!sessions.isEmpty())
        throw data::DatabaseError(QStringLiteral("Há programas com sessão aberta: %1. Feche-os antes de repor a cópia "
                                                 "de segurança.")
                                      .arg(sessions.join(QStringLiteral(", "))));

    // The copies match the entries by index, and readManifest put the general database last. Each
    // copy is a transaction of its own: if one throws, those before it are already replaced and
    // the general database still has its former content.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        SqliteFile live(sqliteFileOf(config, entries[i].alias), SqliteFile::Mode::Create);
        live.copyFrom(*copies[i]);
    }
}

} // namespace setup
