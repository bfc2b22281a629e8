// Writes rows into a declared table without duplicating what is already there, so that every
// setup command can run twice. Rows go several to a statement, so that a server is not paid one
// round trip per row; they are all in the table when the writer's scope ends, which therefore
// lies within the transaction that holds them.
#pragma once

#include "data/schema.h"
#include "data/sql.h"

#include <QVariantList>
#include <map>
#include <memory>

namespace setup {

// Rows one INSERT statement takes at most (fewer when the backend's limit on bound values is
// reached first).
inline constexpr int kRowsPerInsert = 100;

class TableWriter {
public:
    // `columns` are the columns each added row gives, in order. `appendKeyless`: the caller vouches
    // that its rows are new (the detail rows of a header row it has just inserted), so a table
    // without a usable key takes them even when it already has rows. `rowsPerInsert`: the most
    // rows one statement inserts.
    TableWriter(const QSqlDatabase &db, data::schema::Database database, const QString &table,
                const QStringList &columns, bool appendKeyless = false, int rowsPerInsert = kRowsPerInsert);
    // Inserts the rows still pending, unless the scope is left by an exception (the caller's
    // transaction then drops what was written). Throws DatabaseError as flush() does.
    ~TableWriter() noexcept(false);
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    // Takes the row unless a row with the same key exists. Tables without a usable key (none
    // declared, or a database-assigned column in it) take rows only when they were empty before
    // (or when `appendKeyless` was given). Rows are inserted in the order taken, several to a
    // statement, so an error of the database may come with a later add() or flush(). Returns
    // whether the row was taken.
    bool add(const QVariantList &values);
    // Inserts the rows taken and not yet inserted. Throws DatabaseError.
    void flush();
    int inserted() const { return m_inserted; }

private:
    data::Query &insertOf(int rows);

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    QList<int> m_keyIndexes; // positions of the key columns within m_columns
    bool m_checkKey = false;
    bool m_acceptRows = true;
    int m_rowsPerInsert = 1;
    int m_uncaughtAtStart = 0;
    QStringList m_parameters; // :V<row>_<column>, row by row, for the longest statement
    QList<QVariantList> m_pending;
    std::map<int, std::unique_ptr<data::Query>> m_inserts; // by row count
    std::unique_ptr<data::Query> m_exists;
    int m_inserted = 0;
};

} // namespace setup
