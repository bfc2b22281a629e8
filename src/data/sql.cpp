#include "data/sql.h"

#include "data/connections.h"
#include "data/dialect.h"

#include <QSqlError>

namespace data {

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

void Query::prepare(const QString &sql)
{
    m_sql = dialectOf(m_db).rewrite(sql);
    if (!m_query.prepare(m_sql)) fail(QStringLiteral("prepare"));
}

Query &Query::bind(const QString &name, const QVariant &value)
{
    m_query.bindValue(name.startsWith(u':') ? name : u':' + name, dialectOf(m_db).boundValue(value));
    return *this;
}

Query &Query::exec()
{
    if (!m_query.exec()) fail(QStringLiteral("exec"));
    return *this;
}

void Query::execDirect(const QString &sql)
{
    m_sql = dialectOf(m_db).rewrite(sql);
    if (!m_query.exec(m_sql)) fail(QStringLiteral("exec"));
}

void Query::fail(const QString &) const
{
    const QSqlError e = m_query.lastError();
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.text().trimmed();
    throw DatabaseError(text);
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
    if (!conn.transaction()) throw DatabaseError(conn.lastError().text());
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open) {
        QSqlDatabase conn = m_db;
        conn.rollback();
    }
}

void Transaction::commit()
{
    QSqlDatabase conn = m_db;
    if (!conn.commit()) throw DatabaseError(conn.lastError().text());
    m_open = false;
}

} // namespace data
