// The few vendor-specific points of the SQL the program sends. Statements are written in the
// production server's form (cross-database prefixes such as TESSARIL..TABLE, the
// case-insensitive collation clause); a Dialect turns them into its backend's form. Nothing else
// in the code knows which backend it runs on.
#pragma once

#include "data/config.h"

#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <memory>

namespace data {

// The collation the statements name for case-insensitive text comparisons.
inline constexpr const char *kCaseInsensitiveCollation = "SQL_Latin1_General_CP1_CI_AS";
// PostgreSQL collation created by setup in every installation database.
inline constexpr const char *kPostgresCiCollation = "tessaril_ci";
// SQLite collation registered on every connection (sqlite_text.h).
inline constexpr const char *kSqliteCiCollation = "tessaril_ci";
// Statements compare a date column with a bound date as DATE_VALUE(column) >= DATE_VALUE(:DATE):
// SQLite keeps dates as text in more than one ISO form ("2024-03-01", "2024-03-01 00:00:00",
// "2024-03-01T00:00:00.000"), which compare as dates only through its date functions; the
// other backends compare their date columns as they are.
inline constexpr const char *kDateValueToken = "DATE_VALUE";

enum class DatePart { Year, Month, Day };
enum class ColumnType { Text, Integer, SmallInt, Float, Date };

class Dialect {
public:
    virtual ~Dialect() = default;

    virtual Backend backend() const = 0;

    // Names other databases reachable from this connection: the token used in statements
    // ("TESSARIL", "VIDAVAVUD") and what that database is on this backend (an attached
    // database, a schema or a database name).
    void setLink(const QString &token, const QString &target) { m_links.insert(token.toUpper(), target); }
    QMap<QString, QString> links() const { return m_links; }

    // Rewrites a statement to this backend's form. Text inside quotes is left alone.
    QString rewrite(const QString &sql) const;

    // Column type of a declared column.
    virtual QString columnType(ColumnType type, int width) const = 0;
    // Column definition of an identity (database-assigned) column, type included.
    virtual QString identityColumn(ColumnType type) const = 0;
    // Extra statements an identity column needs on this backend (SQLite assigns it by trigger).
    // They may run again on a database that has them: an existing table gets what it lacks.
    virtual QStringList identitySupport(const QString &table, const QString &column) const;
    // Whether the database holds the identity support of a table's column.
    virtual bool hasIdentitySupport(const QSqlDatabase &db, const QString &table, const QString &column) const
    {
        Q_UNUSED(db)
        Q_UNUSED(table)
        Q_UNUSED(column)
        return true;
    }
    // The most values one statement may bind.
    virtual int maxBoundParameters() const = 0;
    // SQL expression extracting a date part of an expression as a whole number.
    virtual QString datePart(DatePart part, const QString &expr) const = 0;
    // A value as this backend's driver is to be given it. Dates and times are bound as written:
    // wall-clock values, without time-zone conversion.
    virtual QVariant boundValue(const QVariant &value) const { return value; }
    // Whether a statement failed only because other connections kept the lock it waited for
    // beyond the busy timeout, so that running it again later may succeed.
    virtual bool isBusy(const QSqlError &error) const
    {
        Q_UNUSED(error)
        return false;
    }
    // Statements that begin a transaction whose statements join, sort and group many rows of
    // tables it writes itself, in effect for that transaction only. None by default.
    virtual QStringList largeTransactionSettings() const { return {}; }

    // Table and column existence, through the driver.
    bool tableExists(const QSqlDatabase &db, const QString &table) const;
    bool columnExists(const QSqlDatabase &db, const QString &table, const QString &column) const;
    // Name under which the driver knows a table of this connection.
    virtual QString driverTableName(const QString &table) const { return table; }
    // A table of this connection's own database, named so that a statement never finds a table
    // of the same name in a database the connection reaches as well (SQLite looks in the
    // attached ones when its own has none).
    virtual QString ownTable(const QString &table) const { return table; }

    static std::unique_ptr<Dialect> create(Backend backend);

protected:
    // How a cross-database reference "TOKEN..NAME" is written, given the link's target.
    virtual QString crossDatabase(const QString &target, const QString &name) const = 0;
    virtual QString collationClause() const = 0;
    virtual QString likeOperator() const { return QStringLiteral("LIKE"); }
    // The function DATE_VALUE(...) becomes; none keeps the parenthesised expression as it is.
    virtual QString dateValueFunction() const { return {}; }

private:
    QMap<QString, QString> m_links;
};

class SqliteDialect : public Dialect {
public:
    Backend backend() const override { return Backend::SQLite; }
    QString columnType(ColumnType type, int width) const override;
    QString identityColumn(ColumnType type) const override;
    QStringList identitySupport(const QString &table, const QString &column) const override;
    bool hasIdentitySupport(const QSqlDatabase &db, const QString &table, const QString &column) const override;
    // The limit of every SQLite build (later ones allow more).
    int maxBoundParameters() const override { return 999; }
    QString datePart(DatePart part, const QString &expr) const override;
    bool isBusy(const QSqlError &error) const override;
    QString ownTable(const QString &table) const override { return QStringLiteral("main.") + table; }

protected:
    QString crossDatabase(const QString &target, const QString &name) const override;
    QString collationClause() const override;
    // The day number with its fraction, from every ISO form.
    QString dateValueFunction() const override { return QStringLiteral("julianday"); }
};

class PostgresDialect : public Dialect {
public:
    Backend backend() const override { return Backend::PostgreSQL; }
    QString columnType(ColumnType type, int width) const override;
    QString identityColumn(ColumnType type) const override;
    // The protocol counts a statement's parameters in 16 bits.
    int maxBoundParameters() const override { return 65535; }
    QString datePart(DatePart part, const QString &expr) const override;
    QVariant boundValue(const QVariant &value) const override;
    // Room in memory for the sorts and hashes, which spill to disk within the default few
    // megabytes; and joins by hash: the planner has no statistics yet of rows written earlier in
    // the transaction, takes a few where there are thousands, and would probe one table once per
    // row of the other.
    QStringList largeTransactionSettings() const override
    {
        return {QStringLiteral("SET LOCAL work_mem = '64MB'"), QStringLiteral("SET LOCAL enable_nestloop = off")};
    }
    QString driverTableName(const QString &table) const override;
    QString ownTable(const QString &table) const override
    {
        return m_schema.isEmpty() ? table : m_schema + u'.' + table;
    }
    void setSchema(const QString &schema) { m_schema = schema; }
    QString schema() const { return m_schema; }

protected:
    QString crossDatabase(const QString &target, const QString &name) const override;
    QString collationClause() const override;
    // Text comparisons in the production server are case-insensitive, LIKE included.
    QString likeOperator() const override { return QStringLiteral("ILIKE"); }

private:
    QString m_schema;
};

class SqlServerDialect : public Dialect {
public:
    Backend backend() const override { return Backend::SqlServer; }
    QString columnType(ColumnType type, int width) const override;
    QString identityColumn(ColumnType type) const override;
    // Below the server's 2100, which counts what the driver itself adds to a call.
    int maxBoundParameters() const override { return 2000; }
    QString datePart(DatePart part, const QString &expr) const override;

protected:
    QString crossDatabase(const QString &target, const QString &name) const override;
    QString collationClause() const override;
};

} // namespace data
