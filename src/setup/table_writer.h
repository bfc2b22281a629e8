// Writes rows into a declared table without duplicating what is already there, so that every
// setup command can run twice.
#pragma once

#include "data/schema.h"
#include "data/sql.h"

#include <QVariantList>
#include <memory>

namespace setup {

class TableWriter {
public:
    // `columns` are the columns each added row gives, in order. `appendKeyless`: the caller vouches
    // that its rows are new (the detail rows of a header row it has just inserted), so a table
    // without a usable key takes them even when it already has rows.
    TableWriter(const QSqlDatabase &db, data::schema::Database database, const QString &table,
                const QStringList &columns, bool appendKeyless = false);

    // Inserts the row unless a row with the same key exists. Tables without a usable key (none
    // declared, or a database-assigned column in it) take rows only when they were empty before
    // (or when `appendKeyless` was given). Returns whether the row was inserted.
    bool add(const QVariantList &values);
    int inserted() const { return m_inserted; }

private:
    QSqlDatabase m_db;
    QStringList m_columns;
    QList<int> m_keyIndexes; // positions of the key columns within m_columns
    bool m_checkKey = false;
    bool m_acceptRows = true;
    std::unique_ptr<data::Query> m_insert;
    std::unique_ptr<data::Query> m_exists;
    int m_inserted = 0;
};

} // namespace setup
