/*
 * Turns the table declarations from tables() into SQL text and, in createMissing, runs it on a
 * connection. createStatements builds the statements for one table, with the dialect supplying
 * column types and identity handling; ddlScript joins them into a script, while createMissing
 * executes them one at a time. updateStatements works from the same declarations but needs no
 * dialect. Lookups return pointers into the declared tables, which the caller does not own.
 */
#include "data/schema.h"

#include "data/errors.h"
#include "data/sql.h"

namespace data::schema {

// isMarkedComplete looks up the completion row by this text, so changing one would make marks
// already stored under it unfindable.
QString databaseName(Database db)
{
    switch (db) {
    case Database::General:
        return QStringLiteral("general");
    case Database::Commercial:
        return QStringLiteral("commercial");
    case Database::Accounting:
        return QStringLiteral("accounting");
    case Database::Program:
        return QStringLiteral("program");
    }
    return {};
}

std::vector<const Table *> tablesOf(Database db)
{
    std::vector<const Table *> out;
    for (const Table &t : tables())
        if (t.database == db) out.push_back(&t);
    return out;
}

// Names match without regard to case; null means that this database declares no such table.
const Table *find(Database db, const QString &name)
{
    for (const Table &t : tables())
        if (t.database == db && name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const Column *findColumn(const Table &table, const QString &column)
{
    for (const Column &c : table.columns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

namespace {
QString joinNames(const std::vector<const char *> &names)
{
    QStringList l;
    for (const char *n : names)
        l << QLatin1String(n);
    return l.join(QStringLiteral(", "));
}

// Unlike find, this compares case-sensitively, so a key must be spelled exactly as its column or
// the column misses its NOT NULL.
bool inKey(const Table &t, const char *column)
{
    for (const char *k : t.key)
        if (qstrcmp(k, column) == 0) return true;
    return false;
}
} // namespace

UpdateStatements updateStatements(const Table &table)
{
    QStringList sets, columns, values, where;
    for (const Column &c : table.columns) {
        // The database assigns this value, so it is neither set nor inserted; it may still serve
        // as a key in the WHERE below.
        if (c.identity) continue;
        const QString n = QLatin1String(c.name);
        sets << QStringLiteral("%1 = :%1").arg(n);
        columns << n;
        values << u':' + n;
    }
    // The OLD_ prefix keeps the row's former key apart from its new value, so a key column can
    // itself be changed. With key A and columns A and B: UPDATE T SET A = :A, B = :B WHERE A =
    // :OLD_A.
    for (const char *k : table.key)
        where << QStringLiteral("%1 = :OLD_%1").arg(QLatin1String(k));
    const QString name = QLatin1String(table.name);
    const QString keyCondition = where.join(QStringLiteral(" AND "));
    return {QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(name, sets.join(QStringLiteral(", ")), keyCondition),
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(name, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
            QStringLiteral("DELETE FROM %1 WHERE %2").arg(name, keyCondition)};
}

QStringList createStatements(const Table &table, const Dialect &dialect)
{
    QStringList defs;
    QStringList extra;
    for (const Column &c : table.columns) {
        QString def = QLatin1String(c.name) + u' ';
        if (c.identity) {
            def += dialect.identityColumn(c.type);
            extra += dialect.identitySupport(QLatin1String(table.name), QLatin1String(c.name));
        } else {
            def += dialect.columnType(c.type, c.width);
            // An identity column gets its whole definition from the dialect, so only ordinary key
            // columns receive NOT NULL here.
            if (table.primaryKey && inKey(table, c.name)) def += QStringLiteral(" NOT NULL");
        }
        defs << def;
    }
    // Without primaryKey the database does not enforce the key, though updateStatements still
    // finds rows by it.
    if (table.primaryKey && !table.key.empty())
        defs
            << QStringLiteral("CONSTRAINT PK_%1 PRIMARY KEY (%2)").arg(QLatin1String(table.name), joinNames(table.key));

    QStringList out;
    out << QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
               .arg(QLatin1String(table.name), defs.join(QStringLiteral(",\n  ")));
    // Indexes are numbered from 1 by position: the second one of table T becomes IX_T_2.
    // Reordering the declaration therefore changes the names in newly created databases.
    int n = 0;
    for (const auto &index : table.indexes)
        out << QStringLiteral("CREATE INDEX IX_%1_%2 ON %1 (%3)")
                   .arg(QLatin1String(table.name))
                   .arg(++n)
                   .arg(joinNames(index));
    // Identity support goes last because it needs the table to exist.
    out << extra;
    return out;
}

QString ddlScript(Database db, const Dialect &dialect)
{
    // GO is a batch separator understood by SQL Server's client tools, not by the server, so it
    // appears only in the script and never in the statements createMissing runs.
    const bool batches = dialect.backend() == Backend::SqlServer;
    QString script;
    for (const Table *t : tablesOf(db)) {
        for (const QString &stmt : createStatements(*t, dialect)) {
            script += stmt;
            script += batches ? QStringLiteral("\nGO\n\n") : QStringLiteral(";\n\n");
        }
    }
    return script;
}

namespace {
void addMissingIdentitySupport(const QSqlDatabase &conn, const Dialect &dialect, const Table &table)
{
    const QString name = QLatin1String(table.name);
    for (const Column &c : table.columns) {
        // Checking first makes a repeated run harmless: support already in place is not created
        // twice.
        if (!c.identity || dialect.hasIdentitySupport(conn, name, QLatin1String(c.name))) continue;
        for (const QString &stmt : dialect.identitySupport(name, QLatin1String(c.name)))
            Query(conn).execDirect(stmt);
    }
}
} // namespace

QStringList createMissing(const QSqlDatabase &conn, const Dialect &dialect, Database db)
{
    QStringList created;
    for (const Table *t : tablesOf(db)) {
        if (dialect.tableExists(conn, QLatin1String(t->name))) {
            // Only identity support is added to an existing table. Columns and indexes are not
            // compared with the declaration, so one declared later reaches new tables only.
            addMissingIdentitySupport(conn, dialect, *t);
            continue;
        }
        for (const QString &stmt : createStatements(*t, dialect)) {
            Query q(conn);
            q.execDirect(stmt);
        }
        // Reached only when every statement for the table succeeded, since a failing one throws
        // and ends the whole run.
        created << QLatin1String(t->name);
    }
    return created;
}

} // namespace data::schema
