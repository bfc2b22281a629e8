// A SQLite database file opened directly, without a program connection: for copying whole
// databases with SQLite's online backup and checking the copies.
#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace setup {

class SqliteFile {
public:
    enum class Mode {
        Existing, // the file must exist
        Create    // a missing file is created, readable by its owner only
    };
    // Throws data::DatabaseError naming the file when it cannot be opened.
    SqliteFile(const QString &path, Mode mode);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    const QString &path() const { return m_path; }
    // Runs statements without results; throws data::DatabaseError with SQLite's message.
    void exec(const char *sql);
    // What SQLite's integrity check finds wrong; empty when the database is sound.
    QStringList integrityProblems();
    // Replaces this database's content with that of `source` through SQLite's online backup: a
    // consistent copy of `source` as one read transaction sees it, written in one transaction.
    void copyFrom(SqliteFile &source);

private:
    [[noreturn]] void fail(const QString &what) const;

    QString m_path;
    sqlite3 *m_db = nullptr;
};

} // namespace setup
