// Statements through a connection's dialect: prepared, bound and checked. Every value from
// outside reaches SQL as a bound parameter.
#pragma once

#include "data/errors.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace data {

class Dialect;

// What a statement reports when other users' writes keep the database locked.
inline const QString kDatabaseBusy = QStringLiteral("A base de dados está ocupada por outro utilizador; tente de novo");

// The database stayed locked by other connections: beyond the busy timeout on each of
// kBusyAttempts tries outside a transaction, beyond one inside a transaction (whose owner may run
// it again from its start).
class BusyError : public DatabaseError {
public:
    // `described`: the message naming the database and the action, ending with kDatabaseBusy
    // (databaseFailure in data/database_messages.h).
    explicit BusyError(const DatabaseError &described) : DatabaseError(described) {}
};

// Tries of a statement outside a transaction before it reports BusyError.
inline constexpr int kBusyAttempts = 3;

// Right-trims text values (fixed-width columns come back padded); other values pass unchanged.
QVariant trimmedValue(const QVariant &value);

class Query {
public:
    explicit Query(const QSqlDatabase &db);
    // Prepares the statement at once.
    Query(const QSqlDatabase &db, const QString &sql);

    // Rewrites the statement through the connection's dialect and prepares it; one without
    // placeholders is kept to run as it stands (its errors then come from exec()).
    void prepare(const QString &sql);
    Query &bind(const QString &name, const QVariant &value);
    // Executes the prepared statement; throws DatabaseError with the server's message, or
    // BusyError when the database stays locked.
    Query &exec();
    // Executes a statement without parameters (DDL, scripts), rewritten through the dialect.
    void execDirect(const QString &sql);

    bool next() { return m_query.next(); }
    QVariant value(int index) const { return trimmedValue(m_query.value(index)); }
    QVariant value(const QString &name) const { return trimmedValue(m_query.value(name)); }
    int rowsAffected() const { return m_query.numRowsAffected(); }
    QSqlQuery &raw() { return m_query; }
    const QString &sql() const { return m_sql; }

private:
    // Runs `attempt` again while the database is busy and a retry may help.
    template <typename Attempt> void run(Attempt attempt);
    [[noreturn]] void fail() const;

    QSqlDatabase m_db;
    QSqlQuery m_query;
    QString m_sql;
    bool m_direct = false;
};

// Runs one statement with named values; returns the rows affected.
int execute(const QSqlDatabase &db, const QString &sql,
            std::initializer_list<std::pair<const char *, QVariant>> values = {});
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant scalar(const QSqlDatabase &db, const QString &sql,
                std::initializer_list<std::pair<const char *, QVariant>> values = {});

// Commits at the end of the scope when commit() was called; otherwise rolls back, also when the
// scope is left by an exception. While it is open, a busy statement of its connection is not
// retried on its own: it throws BusyError at once.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace data
