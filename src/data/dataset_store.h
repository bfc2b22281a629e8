// The rows of a Dataset, held column by column in typed arrays. A window's dataset may hold a
// whole table (the bench loads 100,000 rows), so values are not kept as one QVariant per cell:
// numbers and dates sit in plain arrays, texts as UTF-8 in one buffer per column, and a QVariant
// is made only when a value is read.
#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <QDateTime>
#include <QVariant>
#include <algorithm>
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
// A value as the driver read it from the database, converted to the field's type: a date keeps
// the wall-clock value the column holds, in whatever time zone the driver gave it (PostgreSQL's
// driver gives a date-time without zone as UTC).
QVariant storedValue(const QVariant &driverValue, FieldType type);

// An array in chunks of 4,096 elements: growing never copies what is already stored beyond one
// chunk (no doubling peaks while 100,000 rows are read). The first chunk starts at the size
// reserved, or small, and grows up to the full size, so that a short column holds little; no
// chunk is filled with zeros before its elements are written.
template <typename T> class Chunked {
public:
    size_t size() const { return m_size; }
    T &operator[](size_t i) { return m_chunks[i >> kShift][i & kMask]; }
    const T &operator[](size_t i) const { return m_chunks[i >> kShift][i & kMask]; }
    // The number of elements expected: the first chunk is made for them.
    void reserve(size_t n) { m_wanted = n; }
    void push_back(T value)
    {
        if (m_size == m_capacity) grow();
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
        m_size = m_capacity = m_wanted = 0;
    }

private:
    static constexpr size_t kShift = 12, kChunk = size_t(1) << kShift, kMask = kChunk - 1, kFirst = 16;

    void grow()
    {
        if (m_chunks.size() == 1 && m_capacity < kChunk) {
            // The first chunk doubles while it is short of the full size.
            const size_t capacity = std::min(kChunk, std::max(m_capacity * 2, m_wanted));
            auto bigger = std::make_unique_for_overwrite<T[]>(capacity);
            std::move(m_chunks[0].get(), m_chunks[0].get() + m_size, bigger.get());
            m_chunks[0] = std::move(bigger);
            m_capacity = capacity;
            return;
        }
        const size_t capacity = m_chunks.empty() ? std::min(kChunk, std::max(kFirst, m_wanted)) : kChunk;
        m_chunks.push_back(std::make_unique_for_overwrite<T[]>(capacity));
        m_capacity = (m_chunks.size() - 1) * kChunk + capacity;
    }

    std::vector<std::unique_ptr<T[]>> m_chunks;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_wanted = 0;
};

// Texts of one column as UTF-8, each behind a one- or three-byte length, in 64 KiB blocks (the
// first starts small and grows); a cell holds the text's position. Longer texts are kept aside
// as they are.
class TextArena {
public:
    // The position of no text: a null cell's, which reads as an empty text.
    static constexpr quint32 kNone = 0xFFFFFFFFu;

    quint32 add(const QString &text);
    // `utf8` must be valid UTF-8 (isValidUtf8).
    quint32 addUtf8(const char *utf8, qsizetype size);
    // Writes over the text at `pos` when the new one fits there, else adds it; returns its place.
    quint32 replace(quint32 pos, const QString &text);
    QString text(quint32 pos) const;
    bool equals(quint32 pos, const QString &text) const;
    void clear();

private:
    static constexpr quint32 kBlockBits = 16, kBlock = 1u << kBlockBits, kLong = 0x80000000u, kFirstBlock = 256;
    QByteArrayView bytes(quint32 pos, qsizetype *encoded = nullptr) const;
    static QByteArray encode(const QString &text);
    // Room for `size` more bytes in the last block; returns where they go.
    char *room(quint32 size);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    quint32 m_used = 0;     // bytes used in the last block
    quint32 m_capacity = 0; // size of the last block
    std::vector<QString> m_long;
};

// Whether bytes are well-formed UTF-8, which converts to the same characters whoever decodes it.
bool isValidUtf8(const char *bytes, qsizetype size);
// "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss[.z]" (one to three digits of fraction) or with a blank for
// the T, as SQLite and PostgreSQL write a date-time without a zone: its wall-clock value as a
// date column keeps it. False for any other text.
bool parseIsoDateTime(QStringView text, qint64 *out);
bool parseIsoDateTime(QByteArrayView text, qint64 *out);

class RowStore {
public:
    void setColumns(const std::vector<FieldType> &types);
    int columnCount() const { return int(m_columns.size()); }
    FieldType columnType(int column) const { return m_columns[size_t(column)].type; }
    int rowCount() const { return m_rows; }
    void reserve(int rows);
    void clear();

    // Reads and writes one cell. Values written must already have the column's type
    // (convertValue); text is written right-trimmed by the caller.
    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant &value);
    bool isNull(int row, int column) const;

    // Appending a row read from the server: one append per column, in column order, then
    // finishRow(). appendValue takes the driver's value of any type and converts it as the
    // column's type asks (texts right-trimmed); the others take a value already of the column's
    // kind, as read from a driver's result handle.
    void appendValue(int column, const QVariant &value);
    void appendNull(int column);
    void appendInteger(int column, qint64 value);
    void appendFloat(int column, double value);
    // A text column's value as valid UTF-8, right-trimmed here.
    void appendUtf8(int column, const char *utf8, qsizetype size);
    // A date column's value, as parseIsoDateTime gives it.
    void appendDate(int column, qint64 wallClock);
    void finishRow() { ++m_rows; }
    // Appends a row, `value(i)` giving the driver's value of column i.
    template <typename Reader> void appendRow(Reader &&value)
    {
        for (int c = 0; c < columnCount(); ++c)
            appendValue(c, value(c));
        finishRow();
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

    std::vector<Column> m_columns;
    int m_rows = 0;
};

} // namespace data
