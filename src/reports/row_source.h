// The rows a report prints: a small read-only interface over whatever holds them (a query
// result, a cached dataset, rows built in code), so that the engine knows no data class.
#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

class QSqlQuery;

namespace data {
class Query;
}

namespace reports {

// A fault in a report's design found while laying it out (an unknown field, for instance).
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    // Value of `field` (any letter case) in row `row`; throws ReportError for an unknown field.
    virtual QVariant value(int row, const QString &field) const = 0;
};

// Rows held in memory, with upper-case field names looked up case-insensitively (PostgreSQL
// returns unquoted names in lower case). Text values are right-trimmed when read from SQL.
class TableRows : public RowSource {
public:
    TableRows() = default;
    explicit TableRows(const QStringList &fields, QList<QVariantList> rows = {});

    // Reads every remaining row of an executed query.
    static std::shared_ptr<TableRows> fromQuery(QSqlQuery &query);
    static std::shared_ptr<TableRows> fromQuery(data::Query &query);

    void append(QVariantList row);
    const QStringList &fields() const { return m_fields; }

    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString &field) const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
};

// Gives the child rows of one master row, for a sub-detail band.
using ChildRows = std::function<std::shared_ptr<const RowSource>(const RowSource &master, int row)>;

// Child rows read by a select statement whose parameters take values of the master row:
// {"WCODIGO", "CODIGO"} binds :WCODIGO to the master's CODIGO. The statement goes through the
// connection's dialect like every other statement of the program.
ChildRows childQuery(const QSqlDatabase &db, const QString &sql, QList<std::pair<QString, QString>> parameterFields);

} // namespace reports
