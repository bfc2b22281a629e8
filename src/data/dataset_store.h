// The rows of a Dataset, held column by column in typed arrays. A window's dataset may hold a
// whole table (the bench loads 100,000 rows), so values are not kept as one QVariant per cell:
// numbers and dates sit in plain arrays, texts as UTF-8 in one buffer per column, and a QVariant
// is made only when a value is read.
#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QVariant>
#include <memory>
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
// Whether two values are the same for a field of this type, as the dataset compares what it
// holds: texts right-trimmed, numbers by value, dates by their wall-clock value; null equals
// only null.
bool sameValue(const QVariant &a, const QVariant &b, FieldType type);

// An array in fixed-size chunks: growing never copies what is already stored (no doubling
// peaks while 100,000 rows are read), and an element's address never changes.
template <typename T> class Chunked {
public:
    size_t size() const { return m_size; }
    T &operator[](size_t i) { return m_chunks[i >> kShift][i & kMask]; }
    const T &operator[](size_t i) const { return m_chunks[i >> kShift][i & kMask]; }
    void push_back(T value)
    {
        if ((m_size >> kShift) == m_chunks.size()) m_chunks.push_back(std::make_unique<T[]>(kChunk));
        (*this)[m_size++] = std::move(value);
    }
    void insert(size_t at, T value)
    {
        push_back(T());
        for (size_t i = m_size - 1; i > at; --i)
            (*this)[i] = std::move((*this)[i - 1]);
        (*this)[at] = std::move(value);
    }
    void erase(size_t at)
    {
        for (size_t i = at; i + 1 < m_size; ++i)
            (*this)[i] = std::move((*this)[i + 1]);
        (*this)[--m_size] = T();
    }
    void clear()
    {
        m_chunks.clear();
        m_size = 0;
    }

private:
    static constexpr size_t kShift = 12, kChunk = size_t(1) << kShift, kMask = kChunk - 1;
    std::vector<std::unique_ptr<T[]>> m_chunks;
    size_t m_size = 0;
};

// Texts of one column as UTF-8, each behind a one- or three-byte length, in 64 KiB blocks; a
// cell holds the text's position. Longer texts are kept aside as they are.
class TextArena {
public:
    quint32 add(const QString &text);
    // Writes over the text at `pos` when the new one fits there, else adds it; returns its place.
    quint32 replace(quint32 pos, const QString &text);
    QString text(quint32 pos) const;
    bool equals(quint32 pos, const QString &text) const;
    void clear();

private:
    static constexpr quint32 kBlockBits = 16, kBlock = 1u << kBlockBits, kLong = 0x80000000u;
    QByteArrayView bytes(quint32 pos, qsizetype *encoded = nullptr) const;
    static QByteArray encode(const QString &text);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    quint32 m_used = kBlock; // bytes used in the last block
    std::vector<QString> m_long;
};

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
        for (int c = 0; c < columnCount(); ++c)
            push(m_columns[c], value(c));
        ++m_rows;
    }
    void insertRow(int at); // a row of nulls
    void removeRow(int at);

    // Exact equality of a cell with a value already converted to the column's type.
    bool equals(int row, int column, const QVariant &typed) const;

private:
    struct Column {
        FieldType type = FieldType::Other;
        std::vector<bool> nulls;
        Chunked<qint64> ints; // integers, and dates as local milliseconds from the Julian epoch
        Chunked<double> floats;
        Chunked<quint32> texts;
        TextArena arena;
        Chunked<QVariant> others;
    };

    static void push(Column &c, const QVariant &v);

    std::vector<Column> m_columns;
    int m_rows = 0;
};

} // namespace data
