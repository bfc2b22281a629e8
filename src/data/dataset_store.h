// The rows of a Dataset, held column by column in typed arrays. A window's dataset may hold a
// whole table (the bench loads 100,000 rows), so values are not kept as one QVariant per cell:
// numbers and dates sit in plain arrays, texts as UTF-8 in one buffer per column, and a QVariant
// is made only when a value is read.
#pragma once

#include <QDateTime>
#include <QVariant>
#include <string>
#include <vector>

namespace data {

// How a field's values are kept and converted. Integer covers every whole-number column, Date
// every date-time column (always surfaced as QDateTime).
enum class FieldType { Text, Integer, Float, Date, Other };

// Converts a value to a field's type: texts of numbers become numbers, ISO texts (SQLite's
// DATETIME) and QDate become QDateTime. A null or empty-for-non-text value gives a null
// QVariant of the type. Sets *ok to false when the value cannot be converted.
QVariant convertValue(const QVariant &value, FieldType type, bool *ok = nullptr);
// A null value of the field's type, as bound for a NULL column.
QVariant nullValue(FieldType type);

class RowStore {
public:
    void setColumns(const std::vector<FieldType> &types);
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_rows; }
    void reserve(int rows);
    void clear();

    // Reads and writes one cell. Values written must already have the column's type
    // (convertValue); text is written right-trimmed by the caller.
    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant &value);
    bool isNull(int row, int column) const;

    // Appends a row read from the server, `value(i)` giving column i (already typed).
    template <typename Reader> void appendRow(Reader &&value)
    {
        for (int c = 0; c < columnCount(); ++c) push(m_columns[c], value(c));
        ++m_rows;
    }
    void insertRow(int at); // a row of nulls
    void removeRow(int at);

    // Exact equality of a cell with a value already converted to the column's type.
    bool equals(int row, int column, const QVariant &typed) const;

private:
    struct Span {
        quint32 offset = 0;
        quint32 length = 0;
    };
    struct Column {
        FieldType type = FieldType::Other;
        std::vector<bool> nulls;
        std::vector<qint64> ints;
        std::vector<double> floats;
        std::vector<QDateTime> dates;
        std::vector<Span> texts;
        std::string arena;
        std::vector<QVariant> others;
    };

    static void push(Column &c, const QVariant &v);
    static void writeText(Column &c, Span &span, const QString &text);

    std::vector<Column> m_columns;
    int m_rows = 0;
};

} // namespace data
