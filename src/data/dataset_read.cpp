/*
 * Copies the rows of an executed query into a RowStore by one of three routes: stepping SQLite's
 * statement, reading cells out of libpq's results, or asking the Qt driver for each value.
 * readRows() picks the route from the type of the driver's handle. The two direct routes first
 * settle for each column how its cells may be taken, then try each cell that way and fall back to
 * the driver's value for a cell that does not fit. Each column must receive exactly one cell
 * before finishRow(), or the store's arrays would no longer line up.
 */
#include "data/dataset_read.h"

#include "data/database_messages.h"
#include "data/dataset_store.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <charconv>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace data {

namespace {

// How the direct reading takes a column's cells; Driver: from the driver's value.
enum class Direct { Driver, Text, Integer, Float, Date };

// A driver's handle, known by the name its type was registered under (libpq's types by their
// struct names: "pg_result*", "pg_conn*").
template <typename Handle> Handle handleOf(const QVariant &handle, std::initializer_list<const char *> typeNames)
{
    // The handle is matched by its registered type name, since nothing else proves what the
    // QVariant holds. constData() points at the stored pointer, so it is read through one more
    // level. An invalid handle or a name not listed gives null, which callers take as "no direct
    // reading".
    if (!handle.isValid()) return nullptr;
    for (const char *name : typeNames)
        if (qstrcmp(handle.typeName(), name) == 0) return *static_cast<const Handle *>(handle.constData());
    return nullptr;
}

PGresult *postgresResult(const QVariant &handle)
{
    return handleOf<PGresult *>(handle, {"pg_result*", "PGresult*"});
}

struct Reading {
    QSqlQuery &query;
    RowStore &store;
    const QString &connectionName;

    [[noreturn]] void fail(const QSqlError &error) const
    {
        throw databaseFailure(connectionName, DatabaseAction::Read, error);
    }
};

void readThroughDriver(const Reading &r)
{
    while (r.query.next())
        r.store.appendRow([&r](int c) { return r.query.value(c); });
    // next() returns false both at the end of the rows and on a failure, so the error has to be
    // looked at after the loop.
    if (r.query.lastError().isValid()) r.fail(r.query.lastError());
}

// Succeeds only when the whole text is a number that fits: "42" gives 42, while "12.5" stops at
// the point and fails, as does a number beyond 64 bits.
bool parseInteger(const char *text, int size, qint64 *out)
{
    const auto [end, error] = std::from_chars(text, text + size, *out);
    return error == std::errc() && end == text + size;
}

// Reads with "." as the decimal point whatever the locale, which is how the server writes its
// numbers.
bool parseFloat(const char *text, int size, double *out)
{
    const auto [end, error] = std::from_chars(text, text + size, *out);
    return error == std::errc() && end == text + size;
}

// Text of a cell into the store; false when it is not taken directly.
bool appendText(RowStore &store, int column, Direct direct, const char *text, int size)
{
    // Each check comes before the append, so a false result leaves the store untouched and the
    // caller can still append the same cell through the driver without doubling it.
    switch (direct) {
    case Direct::Text:
        if (!isValidUtf8(text, size)) return false;
        store.appendUtf8(column, text, size);
        return true;
    case Direct::Integer: {
        qint64 n;
        if (!parseInteger(text, size, &n)) return false;
        store.appendInteger(column, n);
        return true;
    }
    case Direct::Float: {
        double d;
        if (!parseFloat(text, size, &d)) return false;
        store.appendFloat(column, d);
        return true;
    }
    case Direct::Date: {
        qint64 wallClock;
        // A time such as "10:00:00.123456" has more than three decimals, is refused here and goes
        // through the driver.
        if (!parseIsoDateTime(QByteArrayView(text, size), &wallClock)) return false;
        store.appendDate(column, wallClock);
        return true;
    }
    case Direct::Driver:
        break;
    }
    return false;
}

// --- SQLite ---

// The cells SQLite keeps in the column's own kind are taken directly, whatever its type.
Direct directOf(FieldType type)
{
    switch (type) {
    case FieldType::Text:
        return Direct::Text;
    case FieldType::Integer:
        return Direct::Integer;
    case FieldType::Float:
        return Direct::Float;
    case FieldType::Date:
        return Direct::Date;
    case FieldType::Other:
        break;
    }
    return Direct::Driver;
}

// The value SQLite's driver makes of a cell.
QVariant sqliteDriverValue(sqlite3_stmt *stmt, int i, QSql::NumericalPrecisionPolicy policy)
{
    // Text columns reach this for numbers and blobs, so the cell's own type decides, not the
    // column's. It is called for cells appendSqliteCell() has refused.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        // The query's precision policy can ask for whole numbers; a REAL of 2.7 is then cut to 2
        // by SQLite.
        if (policy == QSql::LowPrecisionInt32) return sqlite3_column_int(stmt, i);
        if (policy == QSql::LowPrecisionInt64) return qlonglong(sqlite3_column_int64(stmt, i));
        return sqlite3_column_double(stmt, i);
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(stmt, i)),
                       sqlite3_column_bytes16(stmt, i) / qsizetype(sizeof(QChar)));
    }
}

// SQLite types each cell, not the column, so neighbouring rows of one column may take different
// ways. A cell is appended here when its storage matches the column's kind; otherwise false is
// returned with nothing appended. An integer 5 in a Float column, for example, is refused, comes
// back from sqliteDriverValue() as a whole number and is made 5.0 by appendValue().
bool appendSqliteCell(RowStore &store, int c, Direct direct, sqlite3_stmt *stmt, bool floatsAsDouble)
{
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_NULL:
        if (direct == Direct::Driver) return false;
        store.appendNull(c);
        return true;
    case SQLITE_INTEGER:
        if (direct != Direct::Integer) return false;
        store.appendInteger(c, sqlite3_column_int64(stmt, c));
        return true;
    case SQLITE_FLOAT:
        if (direct != Direct::Float || !floatsAsDouble) return false;
        store.appendFloat(c, sqlite3_column_double(stmt, c));
        return true;
    case SQLITE_TEXT:
        if (direct != Direct::Text && direct != Direct::Date) return false;
        return appendText(store, c, direct, reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                          sqlite3_column_bytes(stmt, c));
    default:
        return false;
    }
}

// The driver has stepped to the first row while executing (sqlite3_data_count tells whether
// there is one); the rest are stepped here, and the query is finished afterwards, which resets
// the statement.
void readSqlite(const Reading &r, sqlite3_stmt *stmt)
{
    RowStore &store = r.store;
    const int columns = store.columnCount();
    // Settled once per column, as the column types do not change between rows.
    std::vector<Direct> direct;
    for (int c = 0; c < columns; ++c)
        direct.push_back(directOf(store.columnType(c)));
    const QSql::NumericalPrecisionPolicy policy = r.query.numericalPrecisionPolicy();
    const bool floatsAsDouble = policy != QSql::LowPrecisionInt32 && policy != QSql::LowPrecisionInt64;
    // No row is waiting, so the select was empty. Stepping on would run the finished statement
    // again.
    if (sqlite3_data_count(stmt) == 0) return;
    int step;
    // The waiting first row is read before any step; stepping first would lose it.
    do {
        for (int c = 0; c < columns; ++c)
            if (!appendSqliteCell(store, c, direct[size_t(c)], stmt, floatsAsDouble))
                store.appendValue(c, sqliteDriverValue(stmt, c, policy));
        store.finishRow();
    } while ((step = sqlite3_step(stmt)) == SQLITE_ROW);
    // The loop ends on anything but another row; only SQLITE_DONE is the normal end. The message
    // is fetched at once, before another call on the connection can replace it.
    if (step != SQLITE_DONE) {
        sqlite3 *db = sqlite3_db_handle(stmt);
        r.fail(QSqlError(QStringLiteral("Unable to fetch row"), QString::fromUtf8(sqlite3_errmsg(db)),
                         QSqlError::ConnectionError, QString::number(sqlite3_extended_errcode(db))));
    }
}

// --- PostgreSQL ---

// Type identifiers of the server's catalogue.
constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTimestamp = 1114,
              kNumeric = 1700;

// Decides whether the server's text for a column can be parsed here with the driver's result.
// numeric is taken as a double only under the policy that makes the driver do so too; under others
// the driver's value is used. Types not listed, among them timestamps with a time zone, go to the
// driver, and so does text when the client encoding is not UTF-8, since the store keeps bytes as
// they come.
Direct postgresDirect(FieldType type, Oid oid, int driverType, bool utf8, QSql::NumericalPrecisionPolicy policy)
{
    switch (type) {
    case FieldType::Text:
        // Every type the driver reads as text, taken as the server wrote it.
        return utf8 && driverType == QMetaType::QString ? Direct::Text : Direct::Driver;
    case FieldType::Integer:
        return oid == kInt2 || oid == kInt4 || oid == kInt8 ? Direct::Integer : Direct::Driver;
    case FieldType::Float:
        return oid == kFloat4 || oid == kFloat8 || (oid == kNumeric && policy == QSql::LowPrecisionDouble)
                   ? Direct::Float
                   : Direct::Driver;
    case FieldType::Date:
        return oid == kTimestamp || oid == kDate ? Direct::Date : Direct::Driver;
    case FieldType::Other:
        break;
    }
    return Direct::Driver;
}

// No driver or no libpq connection counts as not UTF-8, which sends text columns through the
// driver.
bool clientIsUtf8(const QSqlQuery &query)
{
    PGconn *conn = query.driver() ? handleOf<PGconn *>(query.driver()->handle(), {"pg_conn*", "PGconn*"}) : nullptr;
    return conn && qstrcmp(pg_encoding_to_char(PQclientEncoding(conn)), "UTF8") == 0;
}

// The driver fetches the rows (one result per row when forward-only); each row's cells are read
// from its current result.
void readPostgres(const Reading &r)
{
    QSqlQuery &query = r.query;
    RowStore &store = r.store;
    const int columns = store.columnCount();
    const QSqlRecord record = query.record();
    const bool utf8 = clientIsUtf8(query);
    std::vector<Direct> direct;
    while (query.next()) {
        // Asked for again on every row, because the driver may have moved on to a new result.
        PGresult *result = postgresResult(query.result()->handle());
        if (!result) {
            store.appendRow([&query](int c) { return query.value(c); });
            continue;
        }
        // Waits for the first row, since the column types are read from a result.
        if (direct.empty())
            for (int c = 0; c < columns; ++c)
                direct.push_back(postgresDirect(store.columnType(c), PQftype(result, c),
                                                record.field(c).metaType().id(), utf8,
                                                query.numericalPrecisionPolicy()));
        // A result of one row is read at 0, whatever the query's position: on the third row of a
        // forward-only query at() is 2, yet its result holds just that row. When one result holds
        // all rows, at() is the row in it.
        const int row = PQntuples(result) == 1 ? 0 : query.at();
        for (int c = 0; c < columns; ++c) {
            const Direct d = direct[size_t(c)];
            bool taken = false;
            if (d != Direct::Driver) {
                if (PQgetisnull(result, row, c)) {
                    store.appendNull(c);
                    taken = true;
                } else {
                    taken = appendText(store, c, d, PQgetvalue(result, row, c), PQgetlength(result, row, c));
                }
            }
            // Reached for Driver columns, nulls included, and for cells appendText() refused.
            if (!taken) store.appendValue(c, query.value(c));
        }
        store.finishRow();
    }
    if (query.lastError().isValid()) r.fail(query.lastError());
}

} // namespace

void readRows(QSqlQuery &query, RowStore &store, const QString &connectionName, RowReading reading)
{
    const Reading r{query, store, connectionName};
    // With RowReading::Driver the handle stays invalid, both type checks below fail and the last
    // branch is taken.
    const QVariant handle = reading == RowReading::Direct && query.result() ? query.result()->handle() : QVariant();
    if (sqlite3_stmt *stmt = handleOf<sqlite3_stmt *>(handle, {"sqlite3_stmt*"}))
        readSqlite(r, stmt);
    else if (postgresResult(handle))
        readPostgres(r);
    else
        readThroughDriver(r);
}

} // namespace data
