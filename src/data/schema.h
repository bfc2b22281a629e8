// Declared tables of the four databases and the DDL generated from them for each backend.
#pragma once

#include "data/dialect.h"

#include <QSqlDatabase>
#include <QStringList>
#include <vector>

namespace data::schema {

enum class Database { General, Commercial, Accounting, Program };

QString databaseName(Database db); // "general", "commercial", ...

struct Column {
    const char *name;
    ColumnType type;
    int width = 0;         // texts: characters; 0 = no fixed width
    bool identity = false; // assigned by the database on insert
};

struct Table {
    Database database;
    const char *name;
    std::vector<Column> columns;
    std::vector<const char *> key;                  // logical key, in order
    bool primaryKey = true;                         // whether the key is declared unique
    std::vector<std::vector<const char *>> indexes; // further non-unique indexes
};

const std::vector<Table> &tables();
std::vector<const Table *> tablesOf(Database db);
const Table *find(Database db, const QString &name);
const Column *findColumn(const Table &table, const QString &column);

// The cached-update statements of a table keyed on its declared key: modify sets every column
// (database-assigned ones excepted) to :COLUMN for the row whose key equals :OLD_KEY; insert
// gives every such column; delete finds the row by :OLD_KEY.
struct UpdateStatements {
    QString modify;
    QString insert;
    QString remove;
};
UpdateStatements updateStatements(const Table &table);

// CREATE TABLE (and its indexes and identity support) in the dialect's form.
QStringList createStatements(const Table &table, const Dialect &dialect);
// The whole script of one database, for an administrator.
QString ddlScript(Database db, const Dialect &dialect);
// Creates the tables of a database that are missing (existing tables keep their columns and rows)
// and the identity support an existing table lacks (the index that keeps its inserts linear came
// after the first installations); returns the names of the tables created. Throws DatabaseError.
QStringList createMissing(const QSqlDatabase &conn, const Dialect &dialect, Database db);

} // namespace data::schema
