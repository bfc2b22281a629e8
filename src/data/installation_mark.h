// Setup's completion mark: the row tessaril-setup writes into each database of an installation
// once it has finished it, so that the programs tell a half-made installation from a complete one.
#pragma once

#include "data/schema.h"

#include <QSqlDatabase>
#include <initializer_list>

namespace data {

// The table of the mark, declared in every database; its row is keyed by the database's role
// (schema::databaseName).
inline constexpr const char *kCompletionTable = "INSTALACAO";

// Whether setup has finished `db` in the role `role`: the mark table exists in it and holds the
// row of that role. Outside a transaction: on a database without the table, the failed read
// would spoil a PostgreSQL transaction.
bool isMarkedComplete(const QSqlDatabase &db, schema::Database role);

// A database of an installation as a program has opened it.
struct OpenedDatabase {
    QSqlDatabase connection;
    schema::Database role;
    QString alias;
};

// The message for a database setup has not finished: which one, and how to run setup again.
QString incompleteDatabaseMessage(schema::Database role, const QString &alias);

// Throws DatabaseError with that message for the first of `databases` without the mark.
void requireCompleteInstallation(std::initializer_list<OpenedDatabase> databases);

} // namespace data
