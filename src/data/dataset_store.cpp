/*
 * Keeps a dataset's rows in memory by column, and converts values between drivers, QVariants and
 * that compact form. Each RowStore column has a list of null flags and one array for its type:
 * whole numbers, floating numbers, positions of texts or plain QVariants. Dates share the
 * whole-number array as milliseconds, and texts lie packed in the column's TextArena, which hands
 * out 32-bit positions for them. setColumns() must come first; after that every row adds, inserts
 * or removes one entry in every column, so a row number is the index into all arrays.
 */
#include "data/dataset_store.h"

#include "data/sql.h"

#include <bit>
#include <cstring>

namespace data {

namespace {

// Clears *ok on failure but never sets it, so the caller must start it as true. Types other than
// date-time, date and text are refused.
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
        // The forms are tried from the fullest to the barest; a text holding just a day becomes
        // the start of that day.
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
    // Takes the date and the time of day as they read, whatever zone d carries. 2024-03-01 01:30
    // is Julian day 2460371, so it gives 2460371 * 86400000 + 5400000.
    return d.date().toJulianDay() * kDayMs + d.time().msecsSinceStartOfDay();
}

QDateTime fromNaive(qint64 n)
{
    // The inverse of toNaive(): the quotient is the day, the remainder the time within it. The
    // result is in local time.
    return QDateTime(QDate::fromJulianDay(n / kDayMs), QTime::fromMSecsSinceStartOfDay(int(n % kDayMs)));
}

// SQLite's DATETIME texts as Qt binds them ("2024-03-01T00:00:00.000") or as written by hand
// ("2024-03-01 00:00:00", "2024-03-01"), PostgreSQL's timestamps ("2024-03-01 00:00:00.25").
inline char16_t unitOf(QChar c)
{
    // The two overloads let parseIso() read both QString text and raw bytes with one body.
    return c.unicode();
}

inline char16_t unitOf(char c)
{
    return char16_t(static_cast<unsigned char>(c));
}

// Accepts 10 characters (a day), 19 (with seconds) or 21 to 23 (with a fraction) and nothing else,
// not even spaces around them. *out is written only on success, so a caller may go on to another
// way of reading the text.
template <typename Text> bool parseIso(const Text &s, qint64 *out)
{
    const qsizetype n = s.size();
    auto digits = [&](qsizetype at, int count, int *value) {
        if (at + count > n) return false;
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = unitOf(s[at + i]);
            if (c < u'0' || c > u'9') return false;
            v = v * 10 + (c - u'0');
        }
        *value = v;
        return true;
    };
    auto at = [&](qsizetype i) { return unitOf(s[i]); };
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    // The length is tested first, which keeps the fixed positions 4 and 7 inside the text.
    if (n < 10 || !digits(0, 4, &y) || at(4) != u'-' || !digits(5, 2, &mo) || at(7) != u'-' || !digits(8, 2, &d))
        return false;
    if (n > 10) {
        // Position 10 exists because n is above 10; the later ones are looked at only once n is
        // known to be at least 19.
        if ((at(10) != u'T' && at(10) != u' ') || n < 19 || !digits(11, 2, &h) || at(13) != u':' ||
            !digits(14, 2, &mi) || at(16) != u':' || !digits(17, 2, &sec))
            return false;
        if (n > 19) {
            // One to three digits of fraction: milliseconds exactly, as the driver reads them.
            const int places = int(n - 20);
            // 20 characters come before the fraction's digits, so "2024-03-01 10:20:30.25" has 22
            // - 20 = 2 places and ms is read as 25.
            if (at(19) != u'.' || places < 1 || places > 3 || !digits(20, places, &ms)) return false;
            // Fills the fraction up to three places: 25 read from ".25" becomes 250 milliseconds,
            // and 5 from ".5" becomes 500.
            for (int p = places; p < 3; ++p)
                ms *= 10;
        }
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    // Digits in the right places can still name no real day or time, such as 2024-02-30 or
    // 25:00:00.
    if (!date.isValid() || !time.isValid()) return false;
    *out = date.toJulianDay() * kDayMs + time.msecsSinceStartOfDay();
    return true;
}

// Cuts spaces at the end only, by the same rule as appendUtf8(), so a text is stored alike
// whichever way it was read.
qsizetype trimmedLength(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ')
        --n;
    return n;
}

} // namespace

// The null still carries its type, so isNull() is true while typeId() tells what the column holds.
// Other has no type to give and yields an invalid QVariant.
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

// Brings a value to the one QVariant type used for its field type. Null, and blank text for
// numbers and dates, count as a proper null with ok true; a value that does not convert also gives
// null, but with ok false. Passing ok is therefore the only way to tell the two apart.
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
            // The text "12.0" fails as a whole number, reads as 12.0 and is taken as 12; "12.5"
            // differs from its whole part and is refused.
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

// Both sides are converted first, so the text "5" and the number 5 are the same in an Integer
// field. Null matches only null, and since ok is not asked for, a value the type cannot take
// counts as null.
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
        // Compared by local clock time, so one instant given in UTC and in local time is the same
        // value.
        return toNaive(x.toDateTime().toLocalTime()) == toNaive(y.toDateTime().toLocalTime());
    case FieldType::Other:
        break;
    }
    return x == y;
}

QVariant storedValue(const QVariant &driverValue, FieldType type)
{
    QVariant v = convertValue(driverValue, type);
    if (type != FieldType::Date || v.isNull()) return v;
    const QDateTime d = v.toDateTime();
    // Keeps the clock reading and drops the zone: 10:00 UTC becomes 10:00 local, not the local
    // time of that instant. appendValue() treats dates from the driver the same way.
    return QDateTime(d.date(), d.time());
}

bool parseIsoDateTime(QStringView text, qint64 *out)
{
    return parseIso(text, out);
}

bool parseIsoDateTime(QByteArrayView text, qint64 *out)
{
    return parseIso(text, out);
}

bool isValidUtf8(const char *bytes, qsizetype size)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    qsizetype i = 0;
    // Most texts are ASCII: eight bytes at a time.
    for (quint64 word; i + 8 <= size; i += 8) {
        // Copied rather than cast, because the text need not start on an 8-byte boundary.
        std::memcpy(&word, b + i, 8);
        // The mask picks the top bit of each of the eight bytes, which is zero in ASCII. On a hit,
        // i stays at the start of the group and the loop below goes through it byte by byte.
        if (word & 0x8080808080808080ull) break;
    }
    while (i < size) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int follow;
        char32_t cp, least;
        if ((c & 0xE0) == 0xC0) {
            // least is the smallest code point that needs this many bytes. The bytes C0 80 decode
            // to 0, below 0x80, and are refused later as overlong.
            follow = 1, cp = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            follow = 2, cp = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            follow = 3, cp = c & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // i + follow is the index of the sequence's last byte, so a sequence cut off by the end of
        // the text is refused before it is read.
        if (i + follow >= size) return false;
        for (int k = 1; k <= follow; ++k) {
            // Continuation bytes must look like 10xxxxxx and add six bits each: E2 82 AC goes from
            // 0x2 to 0x82 to 0x20AC, the euro sign.
            if ((b[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past the last code point.
        if (cp < least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += follow + 1;
    }
    return true;
}

// --- TextArena ---

QByteArray TextArena::encode(const QString &text)
{
    // A text is stored as its length followed by its UTF-8 bytes. Lengths below 255 take one byte;
    // longer ones take 0xFF and two bytes, low byte first, so 300 is written FF 2C 01 and the
    // entry is 303 bytes long. bytes() reads this back and addUtf8() writes the same layout.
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

// Gives size bytes in one piece at the end of the last block; size must not exceed kBlock. Growing
// the first block moves it, so pointers into it from before are no longer valid, while positions,
// being offsets, still are.
char *TextArena::room(quint32 size)
{
    if (m_blocks.empty() || m_used + size > m_capacity) {
        // Only a lone first block grows, so a small column does not pay for a full one. Once it
        // cannot hold the text within kBlock, another block is started and the space left in the
        // old one stays unused.
        if (m_blocks.size() == 1 && m_capacity < kBlock && m_used + size <= kBlock) {
            // The first block doubles while it is short of the full size.
            quint32 capacity = m_capacity;
            while (capacity < m_used + size)
                capacity *= 2;
            auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
            // Used bytes keep their offsets, which keeps the positions already handed out correct.
            std::memcpy(bigger.get(), m_blocks[0].get(), m_used);
            m_blocks[0] = std::move(bigger);
            m_capacity = capacity;
        } else {
            // Rounding up to a power of two (300 gives 512) lets later doubling arrive at the
            // block size exactly. Every block after the first has full size.
            m_capacity = m_blocks.empty() ? std::max(kFirstBlock, std::bit_ceil(size)) : kBlock;
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(m_capacity));
            m_used = 0;
        }
    }
    char *out = m_blocks.back().get() + m_used;
    m_used += size;
    return out;
}

quint32 TextArena::add(const QString &text)
{
    // Most texts are short ASCII: copied straight in, without building a QByteArray.
    const qsizetype n = text.size();
    const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
    // Length 255 and above needs the long header, so those texts take the encode() way even when
    // they are ASCII.
    bool ascii = n < 255;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = u[i] < 0x80;
    QByteArray encoded;
    const qsizetype size = ascii ? n + 1 : (encoded = encode(text)).size();
    // An entry that cannot fit into one block is kept as a QString of its own; the kLong bit marks
    // the position as an index into m_long.
    if (size > qsizetype(kBlock)) {
        m_long.push_back(text);
        return kLong | quint32(m_long.size() - 1);
    }
    // Must run before the position is worked out, since it may start a new block and it moves
    // m_used past the entry. That is why the size is taken off again below.
    char *out = room(quint32(size));
    const quint32 pos = (quint32(m_blocks.size() - 1) << kBlockBits) | (m_used - quint32(size));
    if (ascii) {
        out[0] = char(n);
        for (qsizetype i = 0; i < n; ++i)
            out[i + 1] = char(u[i]);
    } else {
        std::memcpy(out, encoded.constData(), size_t(size));
    }
    return pos;
}

// Like add(), for bytes that are already UTF-8 and are copied unchecked; the direct reading tests
// them with isValidUtf8() beforehand.
quint32 TextArena::addUtf8(const char *utf8, qsizetype n)
{
    const qsizetype header = n < 255 ? 1 : 3;
    if (n + header > qsizetype(kBlock)) {
        m_long.push_back(QString::fromUtf8(utf8, n));
        return kLong | quint32(m_long.size() - 1);
    }
    char *out = room(quint32(n + header));
    const quint32 pos = (quint32(m_blocks.size() - 1) << kBlockBits) | (m_used - quint32(n + header));
    if (header == 1) {
        out[0] = char(n);
    } else {
        out[0] = char(0xFF);
        out[1] = char(n & 0xFF);
        out[2] = char((n >> 8) & 0xFF);
    }
    std::memcpy(out + header, utf8, size_t(n));
    return pos;
}

// Only for positions inside a block, so kNone and kLong must be ruled out first. The view points
// into the block itself and lasts until the arena grows that block or is cleared. encoded receives
// the size with the header, which is the room replace() may write into.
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
        // A text that fits goes over the old one and keeps its position. The room shrinks with it:
        // after "Lisboa" (7 bytes with header) becomes "Faro" (5), a return to "Lisboa" no longer
        // fits and is added anew. Bytes left behind are freed only when the arena goes or is
        // cleared.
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
    if (pos == kNone) return QString();
    if (pos & kLong) return m_long[pos & ~kLong];
    const QByteArrayView b = bytes(pos);
    return QString::fromUtf8(b.data(), b.size());
}

bool TextArena::equals(quint32 pos, const QString &text) const
{
    // An entry without text equals the empty text; telling null from empty is left to the caller's
    // null flags.
    if (pos == kNone) return text.isEmpty();
    if (pos & kLong) return m_long[pos & ~kLong] == text;
    const QByteArrayView b = bytes(pos);
    // ASCII compares byte against character; anything else as decoded text.
    if (b.size() == text.size()) {
        const char16_t *u = reinterpret_cast<const char16_t *>(text.constData());
        qsizetype i = 0;
        for (; i < b.size(); ++i) {
            const auto c = static_cast<unsigned char>(b[i]);
            if (c >= 0x80) break;
            // All bytes before this one were ASCII, so byte i and character i stand for the same
            // place and a difference settles it without decoding.
            if (c != u[i]) return false;
        }
        if (i == b.size()) return true;
    }
    return QString::fromUtf8(b.data(), b.size()) == text;
}

void TextArena::clear()
{
    // Every position handed out before becomes invalid.
    m_blocks.clear();
    m_used = m_capacity = 0;
    m_long.clear();
}

// --- RowStore ---

void RowStore::setColumns(const std::vector<FieldType> &types)
{
    // Emptied before resizing, since resize() alone would keep the cells and texts of the columns
    // that remain.
    m_columns.clear();
    m_columns.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i)
        m_columns[i].type = types[i];
    m_rows = 0;
}

void RowStore::reserve(int rows)
{
    // Reserves only the array the column's type uses, besides the null flags; text bytes are not
    // counted in.
    for (Column &c : m_columns) {
        c.nulls.reserve(size_t(rows));
        switch (c.type) {
        case FieldType::Text:
            c.texts.reserve(size_t(rows));
            break;
        case FieldType::Integer:
        case FieldType::Date:
            c.ints.reserve(size_t(rows));
            break;
        case FieldType::Float:
            c.floats.reserve(size_t(rows));
            break;
        case FieldType::Other:
            c.others.reserve(size_t(rows));
            break;
        }
    }
}

void RowStore::clear()
{
    // The types are copied out first because setColumns() drops the columns they are read from.
    // What remains is an empty store with the same columns.
    std::vector<FieldType> types;
    for (const Column &c : m_columns)
        types.push_back(c.type);
    setColumns(types);
}

// A filler goes into the typed array as well, so that its length stays that of the null flags and
// the row number still finds the right cell.
void RowStore::appendNull(int column)
{
    Column &c = m_columns[size_t(column)];
    c.nulls.push_back(true);
    switch (c.type) {
    case FieldType::Text:
        c.texts.push_back(TextArena::kNone);
        break;
    case FieldType::Integer:
    case FieldType::Date:
        c.ints.push_back(0);
        break;
    case FieldType::Float:
        c.floats.push_back(0.0);
        break;
    case FieldType::Other:
        c.others.push_back(QVariant());
        break;
    }
}

// The type is not checked: the column has to be Integer or Date, the two kinds kept in ints.
void RowStore::appendInteger(int column, qint64 value)
{
    Column &c = m_columns[size_t(column)];
    c.nulls.push_back(false);
    c.ints.push_back(value);
}

void RowStore::appendDate(int column, qint64 wallClock)
{
    appendInteger(column, wallClock);
}

void RowStore::appendFloat(int column, double value)
{
    Column &c = m_columns[size_t(column)];
    c.nulls.push_back(false);
    c.floats.push_back(value);
}

void RowStore::appendUtf8(int column, const char *utf8, qsizetype size)
{
    Column &c = m_columns[size_t(column)];
    // A text of nothing but spaces ends up empty, not null.
    while (size > 0 && utf8[size - 1] == ' ')
        --size;
    c.nulls.push_back(false);
    c.texts.push_back(c.arena.addUtf8(utf8, size));
}

void RowStore::appendValue(int column, const QVariant &v)
{
    // Called for every cell a driver reads: the driver's usual types are taken straight from the
    // QVariant, without copies or conversions.
    Column &c = m_columns[size_t(column)];
    // Nulls of typed columns are done here. A null in an Other column goes on, so that its flag
    // and its QVariant are both stored below.
    const bool null = v.isNull();
    if (null && c.type != FieldType::Other) {
        appendNull(column);
        return;
    }
    const int id = v.typeId();
    c.nulls.push_back(null);
    switch (c.type) {
    case FieldType::Text: {
        if (id == QMetaType::QString) {
            // Reading the QString in place is allowed because id has just shown that the QVariant
            // holds one.
            const QString &s = *static_cast<const QString *>(v.constData());
            const qsizetype n = trimmedLength(s);
            // Only a text with spaces at its end needs a shortened copy.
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
        else
            n = convertValue(v, c.type).toLongLong();
        c.ints.push_back(n);
        break;
    }
    case FieldType::Float:
        c.floats.push_back(id == QMetaType::Double ? *static_cast<const double *>(v.constData()) : v.toDouble());
        break;
    case FieldType::Date: {
        // The wall-clock value the column holds, as the driver gives it: a date-time in UTC from
        // PostgreSQL's driver for a column without zone is not moved into the local zone.
        qint64 n = 0;
        // Text in the plain ISO forms skips QDateTime altogether; whatever parseIso() refuses gets
        // a second try through toDateTime().
        bool ok = id == QMetaType::QString && parseIso(*static_cast<const QString *>(v.constData()), &n);
        if (!ok) {
            ok = true;
            const QDateTime d = toDateTime(v, &ok);
            if (ok) n = toNaive(d);
        }
        // The flag was pushed as "not null" above, so a date that cannot be read is turned into
        // null here, and the 0 appended next is just a filler.
        if (!ok) c.nulls.back() = true;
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
    // Tested first, because the filler behind a null would otherwise read as 0 or as an empty
    // text.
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

// Expects a value already of the column's type, as convertValue() gives it; nothing is trimmed or
// checked on the way in.
void RowStore::setValue(int row, int column, const QVariant &v)
{
    Column &c = m_columns[size_t(column)];
    const size_t r = size_t(row);
    const bool null = v.isNull();
    c.nulls[r] = null;
    switch (c.type) {
    case FieldType::Text:
        // A null text writes an empty entry; the null flag set above is what makes value() return
        // null.
        c.texts[r] = c.arena.replace(c.texts[r], null ? QString() : v.toString());
        break;
    case FieldType::Integer:
        c.ints[r] = null ? 0 : v.toLongLong();
        break;
    case FieldType::Float:
        c.floats[r] = null ? 0.0 : v.toDouble();
        break;
    case FieldType::Date:
        // Here the instant counts and is moved to local time, unlike in appendValue(), which keeps
        // the driver's clock reading.
        c.ints[r] = null ? 0 : toNaive(v.toDateTime().toLocalTime());
        break;
    case FieldType::Other:
        c.others[r] = v;
        break;
    }
}

// at runs from 0 to the number of rows, which appends. The new row is null in every column and the
// rows from at on move down by one, so row numbers held elsewhere shift too.
void RowStore::insertRow(int at)
{
    const size_t a = size_t(at);
    for (Column &c : m_columns) {
        c.nulls.insert(c.nulls.begin() + at, true);
        switch (c.type) {
        case FieldType::Text:
            c.texts.insert(a, TextArena::kNone);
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
        // All columns lose the same entry. For texts only the position goes; the bytes stay in the
        // arena.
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
    // Two nulls are equal and a null differs from any value, so an empty text and a null text are
    // not the same. Past this line both sides have a value.
    if (c.nulls[r] || typed.isNull()) return c.nulls[r] && typed.isNull();
    switch (c.type) {
    case FieldType::Text:
        // Compares inside the arena, which spares building a QString for ASCII texts.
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
