/*
 * Writes rows into one declared table with multi-row INSERT statements, leaving out those whose
 * key is already there. The constructor decides from the declaration and the table's row count
 * whether keys are looked up and whether rows are taken at all. After that add() queues rows,
 * flush() sends them, and the destructor sends the rest.
 */
#include "setup/table_writer.h"

#include "data/connections.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace setup {

TableWriter::TableWriter(const QSqlDatabase &db, data::schema::Database database, const QString &table,
                         const QStringList &columns, bool appendKeyless, int rowsPerInsert)
    : m_db(db), m_columns(columns), m_uncaughtAtStart(std::uncaught_exceptions())
{
    const data::schema::Table *decl = data::schema::find(database, table);
    if (!decl) throw data::DatabaseError(QStringLiteral("Tabela não declarada: %1").arg(table));
    m_table = QLatin1String(decl->name);

    bool usableKey = !decl->key.empty();
    for (const char *k : decl->key) {
        const data::schema::Column *c = data::schema::findColumn(*decl, QLatin1String(k));
        int pos = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(QLatin1String(k), Qt::CaseInsensitive) == 0) pos = i;
        // One key column that is undeclared, assigned by the database or absent from the given
        // columns makes the whole key useless for look-ups.
        if (!c || c->identity || pos < 0)
            usableKey = false;
        else
            m_keyIndexes << pos;
    }
    const bool empty = !data::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(m_table)).toBool();
    // An empty table needs no look-up before each insert.
    m_checkKey = usableKey && !empty;
    m_acceptRows = usableKey || empty || appendKeyless;
    // Each value takes one bound parameter: with a limit of 999 and 12 columns, 83 rows fit. The
    // clamp below keeps at least one row even when the division gives 0.
    const int boundLimit = data::dialectOf(db).maxBoundParameters() / int(std::max<qsizetype>(1, columns.size()));
    m_rowsPerInsert = std::clamp(std::min(rowsPerInsert, boundLimit), 1, kRowsPerInsert);
    for (int r = 0; r < m_rowsPerInsert; ++r)
        for (int c = 0; c < columns.size(); ++c)
            m_parameters << QStringLiteral(":V%1_%2").arg(r).arg(c);

    if (m_checkKey) {
        QStringList where;
        for (int pos : m_keyIndexes)
            where << QStringLiteral("%1 = :%1").arg(columns[pos]);
        m_exists = std::make_unique<data::Query>(
            db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(m_table, where.join(QStringLiteral(" AND "))));
    }
}

TableWriter::~TableWriter() noexcept(false)
{
    // Compared with the count at construction, not with zero, so a writer created while another
    // exception unwinds still flushes. flush() can throw, hence noexcept(false).
    if (std::uncaught_exceptions() == m_uncaughtAtStart) flush();
}

bool TableWriter::add(const QVariantList &values)
{
    Q_ASSERT(values.size() == m_columns.size());
    if (!m_acceptRows) return false;
    // With look-ups on, each statement therefore carries a single row; batches form only when no
    // key is checked.
    if (m_checkKey) {
        // The look-up sees the rows taken before it only once they are in the table.
        flush();
        for (int pos : m_keyIndexes)
            m_exists->bind(m_columns[pos], values[pos]);
        m_exists->exec();
        if (m_exists->next() && m_exists->value(0).toInt() > 0) return false;
    }
    m_pending << values;
    // Counts rows taken, which may still be waiting for their INSERT.
    ++m_inserted;
    if (m_pending.size() >= m_rowsPerInsert) flush();
    return true;
}

void TableWriter::flush()
{
    // Pending rows leave the queue before the statement runs, so a failed statement is reported
    // once and not again when the writer's scope ends.
    const QList<QVariantList> rows = std::exchange(m_pending, {});
    for (qsizetype first = 0; first < rows.size(); first += m_rowsPerInsert) {
        const int count = int(std::min<qsizetype>(m_rowsPerInsert, rows.size() - first));
        data::Query &insert = insertOf(count);
        for (int r = 0; r < count; ++r)
            for (int c = 0; c < m_columns.size(); ++c)
                insert.bind(m_parameters[r * m_columns.size() + c], rows[first + r][c]);
        insert.exec();
    }
}

// INSERT INTO T (A,B) VALUES (:V0_0,:V0_1),(:V1_0,:V1_1),... for `rows` rows, prepared once.
data::Query &TableWriter::insertOf(int rows)
{
    // Kept per row count: 250 rows at 100 a statement need two prepared statements, for 100 and
    // for 50 rows.
    std::unique_ptr<data::Query> &insert = m_inserts[rows];
    if (!insert) {
        const qsizetype width = m_columns.size();
        QStringList tuples;
        for (int r = 0; r < rows; ++r)
            tuples << u'(' + m_parameters.mid(r * width, width).join(u',') + u')';
        insert = std::make_unique<data::Query>(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                                         .arg(m_table, m_columns.join(u','), tuples.join(u',')));
    }
    return *insert;
}

} // namespace setup
