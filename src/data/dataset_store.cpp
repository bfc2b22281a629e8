#include "data/dataset_store.h"

#include "data/sql.h"

#include <cstring>

namespace data {

namespace {

QDateTime toDateTime(const QVariant &v, bool *ok)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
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
    default:
        *ok = false;
        return {};
    }
}

constexpr qint64 kDayMs = 86400000;

// A local date and time as milliseconds from the start of the Julian day count, which is how a
// date column keeps its values: no time-zone arithmetic while rows are read.
qint64 toNaive(const QDateTime &d)
{
    return d.date().toJulianDay() * kDayMs + d.time().msecsSinceStartOfDay();
}

QDateTime fromNaive(qint64 n)
{
    return QDateTime(QDate::fromJulianDay(n / kDayMs), QTime::fromMSecsSinceStartOfDay(int(n % kDayMs)));
}

// "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss[.zzz]" or with a blank for the T, as SQLite keeps them.
bool parseIsoNaive(const QString &s, qint64 *out)
{
    const qsizetype n = s.size();
    auto digits = [&](qsizetype at, int count, int *value) {
        if (at + count > n) return false;
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = s[at + i].unicode();
            if (c < u'0' || c > u'9') return false;
            v = v * 10 + (c - u'0');
        }
        *value = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    if (n < 10 || !digits(0, 4, &y) || s[4] != u'-' || !digits(5, 2, &mo) || s[7] != u'-' || !digits(8, 2, &d))
        return false;
    if (n > 10) {
        if ((s[10] != u'T' && s[10] != u' ') || n < 19 || !digits(11, 2, &h) || s[13] != u':' || !digits(14, 2, &mi) ||
            s[16] != u':' || !digits(17, 2, &sec))
            return false;
        if (n > 19) {
            if (s[19] != u'.' || n != 23 || !digits(20, 3, &ms)) return false;
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid()) return false;
    *out = date.toJulianDay() * kDayMs + time.msecsSinceStartOfDay();
    return true;
}

qsizetype trimmedLength(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return n;
}

} // namespace

QVariant nullValue(FieldType type)
{
    switch (type) {
    case FieldType::Text:
        return QVariant(QMetaType::fromType<QString>());
    case FieldType::Integer:
        return QVariant(QMetaType::fromType<qlonglong>());
    case FieldType::Float:
        return QVariant(QMetaType::fromType<double>());
    case FieldType::Date:
        return QVariant(QMetaType::fromType<QDateTime>());
    case FieldType::Other:
        break;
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
    case FieldType::Text:
        return value.toString();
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
    case FieldType::Other:
        break;
    }
    return value;
}

bool sameValue(const QVariant &a, const QVariant &b, FieldType type)
{
    const QVariant x = convertValue(a, type), y = convertValue(b, type);
    if (x.isNull() || y.isNull()) return x.isNull() && y.isNull();
    switch (type) {
    case FieldType::Text:
        return trimmedValue(x) == trimmedValue(y);
    case FieldType::Integer:
        return x.toLongLong() == y.toLongLong();
    case FieldType::Float:
        return x.toDouble() == y.toDouble();
    case FieldType::Date:
        return toNaive(x.toDateTime().toLocalTime()) == toNaive(y.toDateTime().toLocalTime());
    case FieldType::Other:
        break;
    }
    return x == y;
}

// --- TextArena ---

QByteArray TextArena::encode(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    const qsizetype n = utf8.size();
    if (n < 255) {
        out.reserve(n + 1);
        out.append(char(n));
    } else {
        out.reserve(n + 3);
        out.append(char(0xFF)).append(char(n & 0xFF)).append(char((n >> 8) & 0xFF));
    }
    out.append(utf8);
    return out;
}

quint32 TextArena::add(const QString &text)
{
    // Most texts are short ASCII: copied straight in, without building a QByteArray.
    const qsizetype n = text.size();
    const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
    bool ascii = n < 255;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = u[i] < 0x80;
    QByteArray encoded;
    const qsizetype size = ascii ? n + 1 : (encoded = encode(text)).size();
    if (size > qsizetype(kBlock)) {
        m_long.push_back(text);
        return kLong | quint32(m_long.size() - 1);
    }
    if (m_used + quint32(size) > kBlock) {
        m_blocks.push_back(std::make_unique<char[]>(kBlock));
        m_used = 0;
    }
    char *out = m_blocks.back().get() + m_used;
    if (ascii) {
        out[0] = char(n);
        for (qsizetype i = 0; i < n; ++i)
            out[i + 1] = char(u[i]);
    } else {
        std::memcpy(out, encoded.constData(), size_t(size));
    }
    const quint32 pos = (quint32(m_blocks.size() - 1) << kBlockBits) | m_used;
    m_used += quint32(size);
    return pos;
}

QByteArrayView TextArena::bytes(quint32 pos, qsizetype *encoded) const
{
    const char *p = m_blocks[pos >> kBlockBits].get() + (pos & (kBlock - 1));
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    if (b[0] < 255) {
        if (encoded) *encoded = b[0] + 1;
        return QByteArrayView(p + 1, b[0]);
    }
    const qsizetype n = b[1] | (qsizetype(b[2]) << 8);
    if (encoded) *encoded = n + 3;
    return QByteArrayView(p + 3, n);
}

quint32 TextArena::replace(quint32 pos, const QString &text)
{
    if (!(pos & kLong) && !m_blocks.empty()) {
        qsizetype room = 0;
        bytes(pos, &room);
        const QByteArray encoded = encode(text);
        if (encoded.size() <= room) {
            std::memcpy(m_blocks[pos >> kBlockBits].get() + (pos & (kBlock - 1)), encoded.constData(),
                        size_t(encoded.size()));
            return pos;
        }
    }
    return add(text);
}

QString TextArena::text(quint32 pos) const
{
    if (pos & kLong) return m_long[pos & ~kLong];
    const QByteArrayView b = bytes(pos);
    return QString::fromUtf8(b.data(), b.size());
}

bool TextArena::equals(quint32 pos, const QString &text) const
{
    if (pos & kLong) return m_long[pos & ~kLong] == text;
    const QByteArrayView b = bytes(pos);
    // ASCII compares byte against character; anything else as decoded text.
    if (b.size() == text.size()) {
        const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
        qsizetype i = 0;
        for (; i < b.size(); ++i) {
            const auto c = static_cast<unsigned char>(b[i]);
            if (c >= 0x80) break;
            if (c != u[i]) return false;
        }
        if (i == b.size()) return true;
    }
    return QString::fromUtf8(b.data(), b.size()) == text;
}

void TextArena::clear()
{
    m_blocks.clear();
    m_used = kBlock;
    m_long.clear();
}

// --- RowStore ---

void RowStore::setColumns(const std::vector<FieldType> &types)
{
    m_columns.clear();
    m_columns.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i)
        m_columns[i].type = types[i];
    m_rows = 0;
}

void RowStore::reserve(int rows)
{
    for (Column &c : m_columns)
        c.nulls.reserve(size_t(rows));
}

void RowStore::clear()
{
    std::vector<FieldType> types;
    for (const Column &c : m_columns)
        types.push_back(c.type);
    setColumns(types);
}

void RowStore::push(Column &c, const QVariant &v)
{
    // Called for every cell read: the driver's usual types are taken straight from the
    // QVariant, without copies or conversions.
    const bool null = v.isNull();
    const int id = v.typeId();
    c.nulls.push_back(null);
    switch (c.type) {
    case FieldType::Text: {
        if (null) {
            c.texts.push_back(c.arena.add(QString()));
        } else if (id == QMetaType::QString) {
            const QString &s = *static_cast<const QString *>(v.constData());
            const qsizetype n = trimmedLength(s);
            c.texts.push_back(c.arena.add(n == s.size() ? s : s.left(n)));
        } else {
            c.texts.push_back(c.arena.add(trimmedValue(v.toString()).toString()));
        }
        break;
    }
    case FieldType::Integer: {
        qint64 n = 0;
        if (id == QMetaType::LongLong)
            n = *static_cast<const qlonglong *>(v.constData());
        else if (id == QMetaType::Int)
            n = *static_cast<const int *>(v.constData());
        else if (!null)
            n = convertValue(v, c.type).toLongLong();
        c.ints.push_back(n);
        break;
    }
    case FieldType::Float:
        c.floats.push_back(id == QMetaType::Double ? *static_cast<const double *>(v.constData())
                                                   : (null ? 0.0 : v.toDouble()));
        break;
    case FieldType::Date: {
        qint64 n = 0;
        if (!null) {
            bool ok = id == QMetaType::QString && parseIsoNaive(*static_cast<const QString *>(v.constData()), &n);
            if (!ok) {
                ok = true;
                const QDateTime d = toDateTime(v, &ok);
                if (ok) n = toNaive(d.toLocalTime());
            }
            if (!ok) c.nulls.back() = true;
        }
        c.ints.push_back(n);
        break;
    }
    case FieldType::Other:
        c.others.push_back(v);
        break;
    }
}

bool RowStore::isNull(int row, int column) const
{
    return m_columns[size_t(column)].nulls[size_t(row)];
}

QVariant RowStore::value(int row, int column) const
{
    const Column &c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    if (c.nulls[r]) return nullValue(c.type);
    switch (c.type) {
    case FieldType::Text:
        return c.arena.text(c.texts[r]);
    case FieldType::Integer:
        return qlonglong(c.ints[r]);
    case FieldType::Float:
        return c.floats[r];
    case FieldType::Date:
        return fromNaive(c.ints[r]);
    case FieldType::Other:
        return c.others[r];
    }
    return {};
}

void RowStore::setValue(int row, int column, const QVariant &v)
{
    Column &c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    const bool null = v.isNull();
    c.nulls[r] = null;
    switch (c.type) {
    case FieldType::Text:
        c.texts[r] = c.arena.replace(c.texts[r], null ? QString() : v.toString());
        break;
    case FieldType::Integer:
        c.ints[r] = null ? 0 : v.toLongLong();
        break;
    case FieldType::Float:
        c.floats[r] = null ? 0.0 : v.toDouble();
        break;
    case FieldType::Date:
        c.ints[r] = null ? 0 : toNaive(v.toDateTime().toLocalTime());
        break;
    case FieldType::Other:
        c.others[r] = v;
        break;
    }
}

void RowStore::insertRow(int at)
{
    const size_t a = size_t(at);
    for (Column &c : m_columns) {
        c.nulls.insert(c.nulls.begin() + at, true);
        switch (c.type) {
        case FieldType::Text:
            c.texts.insert(a, c.arena.add(QString()));
            break;
        case FieldType::Integer:
        case FieldType::Date:
            c.ints.insert(a, 0);
            break;
        case FieldType::Float:
            c.floats.insert(a, 0.0);
            break;
        case FieldType::Other:
            c.others.insert(a, QVariant());
            break;
        }
    }
    ++m_rows;
}

void RowStore::removeRow(int at)
{
    const size_t a = size_t(at);
    for (Column &c : m_columns) {
        c.nulls.erase(c.nulls.begin() + at);
        switch (c.type) {
        case FieldType::Text:
            c.texts.erase(a);
            break;
        case FieldType::Integer:
        case FieldType::Date:
            c.ints.erase(a);
            break;
        case FieldType::Float:
            c.floats.erase(a);
            break;
        case FieldType::Other:
            c.others.erase(a);
            break;
        }
    }
    --m_rows;
}

bool RowStore::equals(int row, int column, const QVariant &typed) const
{
    const Column &c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    if (c.nulls[r] || typed.isNull()) return c.nulls[r] && typed.isNull();
    switch (c.type) {
    case FieldType::Text:
        return c.arena.equals(c.texts[r], typed.toString());
    case FieldType::Integer:
        return c.ints[r] == typed.toLongLong();
    case FieldType::Float:
        return c.floats[r] == typed.toDouble();
    case FieldType::Date:
        return c.ints[r] == toNaive(typed.toDateTime().toLocalTime());
    case FieldType::Other:
        return c.others[r] == typed;
    }
    return false;
}

} // namespace data
