#include "setup/sqlite_file.h"

#include "data/errors.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace setup {

namespace {

// Waits for the programs' writes as their own connections do.
constexpr int kBusyTimeoutMs = 10000;

} // namespace

SqliteFile::SqliteFile(const QString &path, Mode mode) : m_path(path)
{
    if (mode == Mode::Existing && !QFileInfo(path).isFile())
        throw data::DatabaseError(QStringLiteral("O ficheiro %1 não existe.").arg(path));
    if (mode == Mode::Create && !QFileInfo::exists(path)) {
        // SQLite would create the file readable by everyone.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw data::DatabaseError(QStringLiteral("Não foi possível criar %1.").arg(path));
    }
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(QStringLiteral("não abre"));
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
}

SqliteFile::~SqliteFile()
{
    sqlite3_close(m_db);
}

void SqliteFile::fail(const QString &what) const
{
    const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    throw data::DatabaseError(QStringLiteral("%1: %2 (%3)").arg(m_path, what, reason));
}

void SqliteFile::exec(const char *sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(QString::fromUtf8(sql));
}

QStringList SqliteFile::integrityProblems()
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK)
        fail(QStringLiteral("verificação de integridade"));
    QStringList problems;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        problems << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) fail(QStringLiteral("verificação de integridade"));
    if (problems == QStringList{QStringLiteral("ok")}) problems.clear();
    return problems;
}

void SqliteFile::copyFrom(SqliteFile &source)
{
    sqlite3_backup *backup = sqlite3_backup_init(m_db, "main", source.m_db, "main");
    if (!backup) fail(QStringLiteral("cópia de %1").arg(source.path()));
    // All pages in one step: the copy is one snapshot of the source, however busy it is. Locks
    // held by the programs are waited for as long as the busy timeout allows.
    const int rc = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) fail(QStringLiteral("cópia de %1").arg(source.path()));
}

} // namespace setup
