/*
 * Holds report rows in memory and supplies them by row number and field name. fromQuery() copies a
 * result set into a TableRows, and childQuery() wraps that in a function that layout can call for
 * a master row. Field names are stored in upper case and looked up the same way, so their case
 * doesn't matter.
 */
#include "reports/row_source.h"

#include "data/sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace reports {

TableRows::TableRows(const QStringList &fields, QList<QVariantList> rows) : m_rows(std::move(rows))
{
    for (const QString &f : fields) {
        m_index.insert(f.toUpper(), int(m_fields.size()));
        m_fields << f.toUpper();
    }
}

std::shared_ptr<TableRows> TableRows::fromQuery(QSqlQuery &query)
{
    const QSqlRecord record = query.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);
    auto rows = std::make_shared<TableRows>(fields);
    // Reading goes on from the query's current position, so the query must be executed and not yet
    // advanced, or its first rows are missed.
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row << data::trimmedValue(query.value(i));
        rows->append(std::move(row));
    }
    return rows;
}

std::shared_ptr<TableRows> TableRows::fromQuery(data::Query &query)
{
    return fromQuery(query.raw());
}

void TableRows::append(QVariantList row)
{
    // Short rows are filled with invalid values and long ones cut, so the column numbers in
    // m_index fit the row.
    row.resize(m_fields.size());
    m_rows.append(std::move(row));
}

QVariant TableRows::value(int row, const QString &field) const
{
    const auto it = m_index.constFind(field.toUpper());
    // Checked before the row number, so a misspelt field is reported even when the row is out of
    // range.
    if (it == m_index.cend()) throw ReportError(QStringLiteral("Campo inexistente no relatório: %1").arg(field));
    if (row < 0 || row >= m_rows.size()) return {};
    return m_rows[row][*it];
}

ChildRows childQuery(const QSqlDatabase &db, const QString &sql, QList<std::pair<QString, QString>> parameterFields)
{
    // The function keeps its own copies of the arguments and can outlive this call. It runs the
    // query anew each time, and the rows returned no longer depend on it.
    return [db, sql, parameterFields](const RowSource &master, int row) -> std::shared_ptr<const RowSource> {
        data::Query query(db, sql);
        for (const auto &[parameter, field] : parameterFields)
            query.bind(parameter, master.value(row, field));
        query.exec();
        return TableRows::fromQuery(query);
    };
}

} // namespace reports
