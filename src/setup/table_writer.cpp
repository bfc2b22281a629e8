#include "setup/table_writer.h"

namespace setup {

TableWriter::TableWriter(const QSqlDatabase &db, data::schema::Database database, const QString &table,
                         const QStringList &columns, bool appendKeyless)
    : m_db(db), m_columns(columns)
{
    const data::schema::Table *decl = data::schema::find(database, table);
    if (!decl) throw data::DatabaseError(QStringLiteral("Tabela não declarada: %1").arg(table));

    bool usableKey = !decl->key.empty();
    for (const char *k : decl->key) {
        const data::schema::Column *c = data::schema::findColumn(*decl, QLatin1String(k));
        int pos = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(QLatin1String(k), Qt::CaseInsensitive) == 0) pos = i;
        if (!c || c->identity || pos < 0)
            usableKey = false;
        else
            m_keyIndexes << pos;
    }
    const bool empty =
        !data::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(decl->name))).toBool();
    // An empty table needs no look-up before each insert.
    m_checkKey = usableKey && !empty;
    m_acceptRows = usableKey || empty || appendKeyless;

    QStringList params;
    for (const QString &c : columns)
        params << u':' + c;
    m_insert =
        std::make_unique<data::Query>(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(QLatin1String(decl->name), columns.join(u','), params.join(u',')));
    if (m_checkKey) {
        QStringList where;
        for (int pos : m_keyIndexes)
            where << QStringLiteral("%1 = :%1").arg(columns[pos]);
        m_exists =
            std::make_unique<data::Query>(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                                  .arg(QLatin1String(decl->name), where.join(QStringLiteral(" AND "))));
    }
}

bool TableWriter::add(const QVariantList &values)
{
    Q_ASSERT(values.size() == m_columns.size());
    if (!m_acceptRows) return false;
    if (m_checkKey) {
        for (int pos : m_keyIndexes)
            m_exists->bind(m_columns[pos], values[pos]);
        m_exists->exec();
        if (m_exists->next() && m_exists->value(0).toInt() > 0) return false;
    }
    for (int i = 0; i < m_columns.size(); ++i)
        m_insert->bind(m_columns[i], values[i]);
    m_insert->exec();
    ++m_inserted;
    return true;
}

} // namespace setup
