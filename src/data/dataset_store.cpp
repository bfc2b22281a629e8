#include "data/dataset_store.h"

#include <QAnyStringView>

#include <cstring>

namespace data {

namespace {

QDateTime toDateTime(const QVariant &v, bool *ok)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return v.toDate().startOfDay();
    case QMetaType::QString: {
        // SQLite keeps DATETIME columns as ISO text ("2024-03-01T00:00:00.000" as Qt binds it,
        // or "2024-03-01 00:00:00" as written by hand).
        const QString s = v.toString().trimmed();
        QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!d.isValid()) d = QDateTime::fromString(s, Qt::ISODate);
        if (!d.isValid()) {
            const QDate day = QDate::fromString(s, Qt::ISODate);
            if (day.isValid()) d = day.startOfDay();
        }
        if (!d.isValid()) *ok = false;
        return d;
    }
    default: *ok = false; return {};
    }
}

qsizetype trimmedLength(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return n;
}

} // namespace

QVariant nullValue(FieldType type)
{
    switch (type) {
    case FieldType::Text: return QVariant(QMetaType::fromType<QString>());
    case FieldType::Integer: return QVariant(QMetaType::fromType<qlonglong>());
    case FieldType::Float: return QVariant(QMetaType::fromType<double>());
    case FieldType::Date: return QVariant(QMetaType::fromType<QDateTime>());
    case FieldType::Other: break;
    }
    return {};
}

QVariant convertValue(const QVariant &value, FieldType type, bool *ok)
{
    bool dummy = true;
    bool &good = ok ? *ok : dummy;
    good = true;
    if (value.isNull()) return nullValue(type);
    switch (type) {
    case FieldType::Text: return value.toString();
    case FieldType::Integer: {
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()) return nullValue(type);
        const qlonglong n = value.toLongLong(&good);
        if (!good) {
            // A whole number held as a floating value (PostgreSQL numeric, SQLite REAL).
            const double d = value.toDouble(&good);
            if (good && d == double(qlonglong(d))) return qlonglong(d);
            good = false;
            return nullValue(type);
        }
        return n;
    }
    case FieldType::Float: {
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()) return nullValue(type);
        const double d = value.toDouble(&good);
        return good ? QVariant(d) : nullValue(type);
    }
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()) return nullValue(type);
        const QDateTime d = toDateTime(value, &good);
        return good ? QVariant(d) : nullValue(type);
    }
    case FieldType::Other: break;
    }
    return value;
}

void RowStore::setColumns(const std::vector<FieldType> &types)
{
    m_columns.clear();
    m_columns.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i) m_columns[i].type = types[i];
    m_rows = 0;
}

void RowStore::reserve(int rows)
{
    for (Column &c : m_columns) {
        c.nulls.reserve(rows);
        switch (c.type) {
        case FieldType::Text: c.texts.reserve(rows); break;
        case FieldType::Integer: c.ints.reserve(rows); break;
        case FieldType::Float: c.floats.reserve(rows); break;
        case FieldType::Date: c.dates.reserve(rows); break;
        case FieldType::Other: c.others.reserve(rows); break;
        }
    }
}

void RowStore::clear()
{
    std::vector<FieldType> types;
    for (const Column &c : m_columns) types.push_back(c.type);
    setColumns(types);
}

void RowStore::writeText(Column &c, Span &span, const QString &text)
{
    const qsizetype n = text.size();
    // Most texts are ASCII: copy them byte by byte without building a QByteArray.
    const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i) ascii = u[i] < 0x80;
    QByteArray utf8;
    const char *bytes = nullptr;
    qsizetype length = n;
    if (!ascii) {
        utf8 = text.toUtf8();
        bytes = utf8.constData();
        length = utf8.size();
    }
    // A value no longer than the one it replaces is written in place.
    quint32 offset = span.offset;
    if (quint32(length) > span.length || span.length == 0) {
        offset = quint32(c.arena.size());
        c.arena.resize(c.arena.size() + size_t(length));
    }
    char *out = c.arena.data() + offset;
    if (ascii) {
        for (qsizetype i = 0; i < n; ++i) out[i] = char(u[i]);
    } else {
        std::memcpy(out, bytes, size_t(length));
    }
    span.offset = offset;
    span.length = quint32(length);
}

void RowStore::push(Column &c, const QVariant &v)
{
    const bool null = v.isNull();
    c.nulls.push_back(null);
    switch (c.type) {
    case FieldType::Text: {
        Span span;
        if (!null) {
            const QString s = v.toString();
            const qsizetype n = trimmedLength(s);
            writeText(c, span, n == s.size() ? s : s.left(n));
        }
        c.texts.push_back(span);
        break;
    }
    case FieldType::Integer: c.ints.push_back(null ? 0 : convertValue(v, c.type).toLongLong()); break;
    case FieldType::Float: c.floats.push_back(null ? 0.0 : v.toDouble()); break;
    case FieldType::Date: {
        bool ok = true;
        c.dates.push_back(null ? QDateTime() : toDateTime(v, &ok));
        if (!ok) c.nulls.back() = true;
        break;
    }
    case FieldType::Other: c.others.push_back(v); break;
    }
}

bool RowStore::isNull(int row, int column) const { return m_columns[column].nulls[row]; }

QVariant RowStore::value(int row, int column) const
{
    const Column &c = m_columns[column];
    if (c.nulls[row]) return nullValue(c.type);
    switch (c.type) {
    case FieldType::Text: {
        const Span s = c.texts[row];
        return QString::fromUtf8(c.arena.data() + s.offset, s.length);
    }
    case FieldType::Integer: return qlonglong(c.ints[row]);
    case FieldType::Float: return c.floats[row];
    case FieldType::Date: return c.dates[row];
    case FieldType::Other: return c.others[row];
    }
    return {};
}

void RowStore::setValue(int row, int column, const QVariant &v)
{
    Column &c = m_columns[column];
    const bool null = v.isNull();
    c.nulls[row] = null;
    switch (c.type) {
    case FieldType::Text:
        if (null) c.texts[row].length = 0;
        else writeText(c, c.texts[row], v.toString());
        break;
    case FieldType::Integer: c.ints[row] = null ? 0 : v.toLongLong(); break;
    case FieldType::Float: c.floats[row] = null ? 0.0 : v.toDouble(); break;
    case FieldType::Date: c.dates[row] = null ? QDateTime() : v.toDateTime(); break;
    case FieldType::Other: c.others[row] = v; break;
    }
}

void RowStore::insertRow(int at)
{
    for (Column &c : m_columns) {
        c.nulls.insert(c.nulls.begin() + at, true);
        switch (c.type) {
        case FieldType::Text: c.texts.insert(c.texts.begin() + at, Span()); break;
        case FieldType::Integer: c.ints.insert(c.ints.begin() + at, 0); break;
        case FieldType::Float: c.floats.insert(c.floats.begin() + at, 0.0); break;
        case FieldType::Date: c.dates.insert(c.dates.begin() + at, QDateTime()); break;
        case FieldType::Other: c.others.insert(c.others.begin() + at, QVariant()); break;
        }
    }
    ++m_rows;
}

void RowStore::removeRow(int at)
{
    for (Column &c : m_columns) {
        c.nulls.erase(c.nulls.begin() + at);
        switch (c.type) {
        case FieldType::Text: c.texts.erase(c.texts.begin() + at); break;
        case FieldType::Integer: c.ints.erase(c.ints.begin() + at); break;
        case FieldType::Float: c.floats.erase(c.floats.begin() + at); break;
        case FieldType::Date: c.dates.erase(c.dates.begin() + at); break;
        case FieldType::Other: c.others.erase(c.others.begin() + at); break;
        }
    }
    --m_rows;
}

bool RowStore::equals(int row, int column, const QVariant &typed) const
{
    const Column &c = m_columns[column];
    if (c.nulls[row] || typed.isNull()) return c.nulls[row] && typed.isNull();
    switch (c.type) {
    case FieldType::Text: {
        const Span s = c.texts[row];
        return QAnyStringView::equal(QUtf8StringView(c.arena.data() + s.offset, s.length), typed.toString());
    }
    case FieldType::Integer: return c.ints[row] == typed.toLongLong();
    case FieldType::Float: return c.floats[row] == typed.toDouble();
    case FieldType::Date: return c.dates[row] == typed.toDateTime();
    case FieldType::Other: return c.others[row] == typed;
    }
    return false;
}

} // namespace data
