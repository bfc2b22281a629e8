#include "data/sqlite_text.h"

#include "data/dialect.h"
#include "data/errors.h"

#include <QSqlDriver>
#include <QStringView>
#include <optional>
#include <sqlite3.h>

namespace data {

namespace {

QStringView textOf(sqlite3_value *value)
{
    const void *text = sqlite3_value_text16(value);
    return QStringView(static_cast<const char16_t *>(text), sqlite3_value_bytes16(value) / 2);
}

// Code points folded one by one, so that positions stay those of the text and "_" still stands
// for one character.
QList<uint> folded(QStringView text)
{
    QList<uint> out = text.toUcs4();
    for (uint &c : out)
        c = QChar::toCaseFolded(char32_t(c));
    return out;
}

int compareFolded(void *, int leftBytes, const void *left, int rightBytes, const void *right)
{
    const QStringView a(static_cast<const char16_t *>(left), leftBytes / 2);
    const QStringView b(static_cast<const char16_t *>(right), rightBytes / 2);
    return a.compare(b, Qt::CaseInsensitive);
}

// LIKE's pattern: "%" any run of characters, "_" one character, `escape` (when given) makes the
// character after it literal. Pattern and text are folded already.
bool likeMatches(const QList<uint> &pattern, const QList<uint> &text, std::optional<uint> escape)
{
    qsizetype p = 0, t = 0;
    qsizetype afterPercent = -1, resumeAt = 0; // where to retry when the last "%" took too little
    while (t < text.size()) {
        if (p < pattern.size()) {
            const uint c = pattern[p];
            if (escape && c == *escape) {
                if (p + 1 < pattern.size() && pattern[p + 1] == text[t]) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (c == U'%') {
                afterPercent = ++p;
                resumeAt = t;
                continue;
            } else if (c == U'_' || c == text[t]) {
                ++p;
                ++t;
                continue;
            }
        }
        if (afterPercent < 0) return false;
        p = afterPercent;
        t = ++resumeAt;
    }
    while (p < pattern.size() && pattern[p] == U'%' && !(escape && *escape == U'%'))
        ++p;
    return p == pattern.size();
}

// like(pattern, text[, escape]), the function behind "text LIKE pattern [ESCAPE escape]".
void like(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return; // NULL, as the built-in LIKE
    std::optional<uint> escape;
    if (argc == 3) {
        const QList<uint> e = folded(textOf(argv[2]));
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.front();
    }
    sqlite3_result_int(context, likeMatches(folded(textOf(argv[0])), folded(textOf(argv[1])), escape) ? 1 : 0);
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

void registerSqliteTextComparison(const QSqlDatabase &db)
{
    sqlite3 *handle = handleOf(db);
    if (!handle) throw DatabaseError(QStringLiteral("A ligação %1 não é uma ligação SQLite.").arg(db.connectionName()));
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    const bool ok =
        sqlite3_create_collation_v2(handle, kSqliteCiCollation, SQLITE_UTF16, nullptr, compareFolded, nullptr) ==
            SQLITE_OK &&
        sqlite3_create_function_v2(handle, "like", 2, flags, nullptr, like, nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_create_function_v2(handle, "like", 3, flags, nullptr, like, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)));
}

} // namespace data
