#include "data/sql.h"

#include "data/connections.h"
#include "data/database_messages.h"
#include "data/dialect.h"

#include <QMutex>
#include <QSet>
#include <QSqlError>

namespace data {

namespace {

// Connections with an open Transaction. Statements of a transaction are not retried one by one:
// on SQLite a transaction that has read may need to start again to see the other writer's commit.
class OpenTransactions {
public:
    void add(const QString &connection)
    {
        QMutexLocker lock(&m_mutex);
        m_names.insert(connection);
    }
    void remove(const QString &connection)
    {
        QMutexLocker lock(&m_mutex);
        m_names.remove(connection);
    }
    bool contains(const QString &connection)
    {
        QMutexLocker lock(&m_mutex);
        return m_names.contains(connection);
    }

private:
    QMutex m_mutex;
    QSet<QString> m_names;
};

OpenTransactions &openTransactions()
{
    static OpenTransactions set;
    return set;
}

} // namespace

QVariant trimmedValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString) return value;
    const QString s = value.toString();
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return n == s.size() ? value : QVariant(s.left(n));
}

Query::Query(const QSqlDatabase &db) : m_db(db), m_query(db) {}

Query::Query(const QSqlDatabase &db, const QString &sql) : Query(db)
{
    prepare(sql);
}

namespace {

// Whether a statement has a placeholder (":NAME" or "?") outside its quoted texts and names.
// Counting a colon of any other kind as one only costs the statement a preparation.
bool hasPlaceholders(const QString &sql)
{
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u':' || c == u'?') {
            return true;
        }
    }
    return false;
}

} // namespace

void Query::prepare(const QString &sql)
{
    m_sql = dialectOf(m_db).rewrite(sql);
    // A statement without values runs as it stands: on a server, preparing it and releasing it
    // again would cost two more round trips.
    m_direct = !hasPlaceholders(m_sql);
    if (!m_direct) run([&] { return m_query.prepare(m_sql); });
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    m_query.bindValue(name.startsWith(u':') ? name : u':' + name, dialectOf(m_db).boundValue(value));
    return *this;
}

Query &Query::exec()
{
    if (m_direct)
        run([&] { return m_query.exec(m_sql); });
    else
        run([&] { return m_query.exec(); });
    return *this;
}

void Query::execDirect(const QString &sql)
{
    m_sql = dialectOf(m_db).rewrite(sql);
    run([&] { return m_query.exec(m_sql); });
}

template <typename Attempt> void Query::run(Attempt attempt)
{
    // Each try waits up to the connection's busy timeout for the lock.
    for (int tries = 1;; ++tries) {
        if (attempt()) return;
        if (!dialectOf(m_db).isBusy(m_query.lastError())) fail();
        if (tries >= kBusyAttempts || openTransactions().contains(m_db.connectionName()))
            throw BusyError(databaseFailure(m_db.connectionName(), actionOf(m_sql), m_query.lastError()));
    }
}

void Query::fail() const
{
    throw databaseFailure(m_db.connectionName(), actionOf(m_sql), m_query.lastError());
}

int execute(const QSqlDatabase &db, const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    Query q(db, sql);
    for (const auto &[name, value] : values)
        q.bind(QLatin1String(name), value);
    q.exec();
    return q.rowsAffected();
}

QVariant scalar(const QSqlDatabase &db, const QString &sql,
                std::initializer_list<std::pair<const char *, QVariant>> values)
{
    Query q(db, sql);
    for (const auto &[name, value] : values)
        q.bind(QLatin1String(name), value);
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

Transaction::Transaction(const QSqlDatabase &db) : m_db(db)
{
    QSqlDatabase conn = m_db;
    if (!conn.transaction()) throw databaseFailure(m_db.connectionName(), DatabaseAction::Write, conn.lastError());
    m_open = true;
    openTransactions().add(m_db.connectionName());
}

Transaction::~Transaction()
{
    if (m_open) {
        QSqlDatabase conn = m_db;
        conn.rollback();
        openTransactions().remove(m_db.connectionName());
    }
}

void Transaction::commit()
{
    QSqlDatabase conn = m_db;
    if (!conn.commit()) {
        const DatabaseError described = databaseFailure(m_db.connectionName(), DatabaseAction::Write, conn.lastError());
        if (dialectOf(m_db).isBusy(conn.lastError())) throw BusyError(described);
        throw described;
    }
    m_open = false;
    openTransactions().remove(m_db.connectionName());
}

} // namespace data
