/*
 * Turns statements written in the production server's form into the form of the backend in use,
 * and supplies the pieces of DDL and value binding that differ between backends. Dialect::rewrite
 * walks a statement once and asks the concrete dialect, through its virtual methods, for the
 * replacement of each token it recognises. The links it looks up are state held by the Dialect, so
 * they have to be set before a statement that uses them is rewritten. The table and column checks
 * go through the Qt driver instead, under the name driverTableName gives.
 */
#include "data/dialect.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace data {

namespace {

// Digits count too, so a number is read as a word and copied unchanged, and letters are not
// limited to ASCII.
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Reads an identifier starting at i; returns its length (0 when none).
qsizetype identLength(const QString &s, qsizetype i)
{
    qsizetype j = i;
    while (j < s.size() && isIdentChar(s[j]))
        ++j;
    return j - i;
}

// Skips whitespace from i; returns the new position.
qsizetype skipSpace(const QString &s, qsizetype i)
{
    while (i < s.size() && s[i].isSpace())
        ++i;
    return i;
}

} // namespace

// One pass from left to right, where each branch copies or replaces a piece and moves i past it.
// Quotes, comments and parameters are tested before words, so that LIKE inside a literal or a
// parameter called :LIKE is never taken for the operator.
QString Dialect::rewrite(const QString &sql) const
{
    const QString collation = QString::fromLatin1(kCaseInsensitiveCollation);
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        // Quoted text and quoted identifiers pass unchanged.
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = (c == u'[') ? QChar(u']') : c;
            qsizetype j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == close) {
                    // A doubled quote stands for one quote inside the text: in 'it''s' the scan
                    // steps over both and ends at the last quote. Stopping at the first of the
                    // pair would leave the scan out of step with where the literal really ends.
                    if (close != u']' && j + 1 < sql.size() && sql[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote j is at the end of the statement; mid() then clips to what is
            // left and the loop ends.
            out += QStringView(sql).mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // Comments pass unchanged.
        if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            // The line break is not part of the copied piece; the next turn of the loop copies it
            // as an ordinary character, so the comment still ends where it did.
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0) j = sql.size();
            out += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        // A parameter name (":NAME") is never a keyword or a database token.
        if (c == u':' && i + 1 < sql.size() && isIdentChar(sql[i + 1])) {
            const qsizetype n = identLength(sql, i + 1);
            out += QStringView(sql).mid(i, n + 1);
            i += n + 1;
            continue;
        }
        // A name after a dot is a column or table, not a keyword. In T.LIKE the L is copied
        // because a dot precedes it, and the letters after it because each follows an identifier
        // character, so the name passes through one character at a time.
        if (!isIdentChar(c) || (i > 0 && (isIdentChar(sql[i - 1]) || sql[i - 1] == u'.'))) {
            out += c;
            ++i;
            continue;
        }
        const qsizetype n = identLength(sql, i);
        const QString word = sql.mid(i, n);
        // Only comparisons use the upper-case form; a word that is not replaced is written as it
        // was spelled.
        const QString upper = word.toUpper();
        // TOKEN..NAME
        if (i + n + 1 < sql.size() && sql[i + n] == u'.' && sql[i + n + 1] == u'.' && m_links.contains(upper)) {
            const qsizetype nameStart = i + n + 2;
            // The length is 0 when the name is in brackets or quotes: only the prefix is written
            // here, and the quoted name follows through the branch for quoted text.
            const qsizetype nameLen = identLength(sql, nameStart);
            out += crossDatabase(m_links.value(upper), sql.mid(nameStart, nameLen));
            i = nameStart + nameLen;
            continue;
        }
        // COLLATE SQL_Latin1_General_CP1_CI_AS
        if (upper == u"COLLATE") {
            const qsizetype k = skipSpace(sql, i + n);
            const qsizetype m = identLength(sql, k);
            // A different collation fails this test and is copied unchanged, keyword included.
            if (m > 0 && sql.mid(k, m).compare(collation, Qt::CaseInsensitive) == 0) {
                out += collationClause();
                i = k + m;
                continue;
            }
        }
        // Only the token is replaced and the parenthesis stays for the loop, so what is inside is
        // rewritten as well. DATE_VALUE(D) becomes julianday(D) on SQLite and (D) where
        // dateValueFunction() is empty.
        if (upper == QLatin1String(kDateValueToken) && skipSpace(sql, i + n) < sql.size() &&
            sql[skipSpace(sql, i + n)] == u'(') {
            out += dateValueFunction();
            i += n;
            continue;
        }
        if (upper == u"LIKE") {
            out += likeOperator();
            i += n;
            continue;
        }
        out += word;
        i += n;
    }
    return out;
}

// Empty for a backend where the definition from identityColumn is enough by itself.
QStringList Dialect::identitySupport(const QString &, const QString &) const
{
    return {};
}

bool Dialect::tableExists(const QSqlDatabase &db, const QString &table) const
{
    const QString wanted = driverTableName(table);
    const QStringList tables = db.tables(QSql::Tables);
    for (const QString &t : tables)
        if (t.compare(wanted, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool Dialect::columnExists(const QSqlDatabase &db, const QString &table, const QString &column) const
{
    // The lower-case name is tried first, then the name as driverTableName spells it. A table the
    // driver finds under neither gives an empty record, and so false.
    const QSqlRecord rec = db.record(driverTableName(table).toLower());
    const QSqlRecord rec2 = rec.isEmpty() ? db.record(driverTableName(table)) : rec;
    for (int i = 0; i < rec2.count(); ++i)
        if (rec2.fieldName(i).compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The caller owns the result, which starts without links and, for PostgreSQL, without a schema;
// both are to be set before use. A value the switch does not name gives nullptr.
std::unique_ptr<Dialect> Dialect::create(Backend backend)
{
    switch (backend) {
    case Backend::SQLite:
        return std::make_unique<SqliteDialect>();
    case Backend::PostgreSQL:
        return std::make_unique<PostgresDialect>();
    case Backend::SqlServer:
        return std::make_unique<SqlServerDialect>();
    }
    return nullptr;
}

// --- SQLite ---------------------------------------------------------------------------------

QString SqliteDialect::columnType(ColumnType type, int width) const
{
    // Declared type names the Qt driver maps to numeric field types.
    switch (type) {
    case ColumnType::Text:
        // SQLite does not enforce the width; it remains only as part of the declared type.
        return width > 0 ? QStringLiteral("VARCHAR(%1)").arg(width) : QStringLiteral("TEXT");
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::SmallInt:
        return QStringLiteral("INT");
    case ColumnType::Float:
        return QStringLiteral("FLOAT");
    case ColumnType::Date:
        return QStringLiteral("DATETIME");
    }
    return {};
}

// The column must accept nulls: the trigger from identitySupport assigns a number only after the
// row has been inserted with a null here. Without those extra statements the null would stay.
QString SqliteDialect::identityColumn(ColumnType type) const
{
    // A composite key cannot use SQLite's rowid alias; a trigger assigns the value instead.
    return columnType(type, 0);
}

namespace {
// This name and the trigger's are used both to create the objects and to look for them, so a
// change to either makes hasIdentitySupport miss those already in a database.
QString identityIndexName(const QString &table, const QString &column)
{
    return QStringLiteral("IX_%1_%2").arg(table, column);
}
QString identityTriggerName(const QString &table, const QString &column)
{
    return QStringLiteral("%1_%2_IDENTITY").arg(table, column);
}
} // namespace

// An insert that gives its own value keeps it, since the trigger fires only on null. With 41 as
// the largest value the new row gets 42; in an empty table MAX sees only the new row's null,
// COALESCE makes it 0 and the row gets 1. Deleting the row with the largest number frees that
// number for the next insert.
QStringList SqliteDialect::identitySupport(const QString &table, const QString &column) const
{
    // The next value is the largest so far plus one, over the whole table; the index lets the
    // trigger read the largest at once instead of scanning every row, so inserts stay linear.
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                .arg(identityIndexName(table, column), table, column),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 "
                           "WHEN NEW.%3 IS NULL BEGIN "
                           "UPDATE %2 SET %3 = (SELECT COALESCE(MAX(%3), 0) + 1 FROM %2) WHERE rowid = NEW.rowid; "
                           "END")
                .arg(identityTriggerName(table, column), table, column)};
}

bool SqliteDialect::hasIdentitySupport(const QSqlDatabase &db, const QString &table, const QString &column) const
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE (type = 'index' AND name = ? COLLATE NOCASE) "
                             "OR (type = 'trigger' AND name = ? COLLATE NOCASE)"));
    q.addBindValue(identityIndexName(table, column));
    q.addBindValue(identityTriggerName(table, column));
    // Both objects must be there: with only the index the count is 1 and the answer false, and
    // running identitySupport again adds the trigger. A query that fails also reads as false.
    return q.exec() && q.next() && q.value(0).toInt() == 2;
}

QString SqliteDialect::datePart(DatePart part, const QString &expr) const
{
    const char *fmt = part == DatePart::Year ? "%Y" : part == DatePart::Month ? "%m" : "%d";
    // strftime returns text with leading zeros; the cast turns "03" into 3, so that the part
    // compares as a number.
    return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(QLatin1String(fmt), expr);
}

bool SqliteDialect::isBusy(const QSqlError &error) const
{
    // SQLITE_BUSY, also in its extended forms (the low byte is the primary code).
    constexpr int kSqliteBusy = 5;
    // An extended code such as 517 (0x205) leaves 5 after the mask. An empty or non-numeric code
    // converts to 0 and is not busy.
    return (error.nativeErrorCode().toInt() & 0xff) == kSqliteBusy;
}

QString SqliteDialect::collationClause() const
{
    return QStringLiteral("COLLATE %1").arg(QLatin1String(kSqliteCiCollation));
}

QString SqliteDialect::crossDatabase(const QString &target, const QString &name) const
{
    return target + u'.' + name;
}

// --- PostgreSQL -----------------------------------------------------------------------------

QString PostgresDialect::columnType(ColumnType type, int width) const
{
    switch (type) {
    case ColumnType::Text:
        return width > 0 ? QStringLiteral("VARCHAR(%1)").arg(width) : QStringLiteral("TEXT");
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    case ColumnType::SmallInt:
        return QStringLiteral("SMALLINT");
    case ColumnType::Float:
        return QStringLiteral("DOUBLE PRECISION");
    case ColumnType::Date:
        // A timestamp without time zone, which boundValue relies on when it sends wall-clock text.
        return QStringLiteral("TIMESTAMP");
    }
    return {};
}

QString PostgresDialect::identityColumn(ColumnType type) const
{
    // BY DEFAULT lets an insert supply its own value, which ALWAYS would refuse. Such a value does
    // not advance the sequence behind the column.
    return columnType(type, 0) + QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
}

QString PostgresDialect::datePart(DatePart part, const QString &expr) const
{
    const char *p = part == DatePart::Year ? "YEAR" : part == DatePart::Month ? "MONTH" : "DAY";
    // EXTRACT does not return an integer type, hence the cast.
    return QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS INTEGER)").arg(QLatin1String(p), expr);
}

QVariant PostgresDialect::boundValue(const QVariant &value) const
{
    // The driver sends a date-time as a UTC instant, which the server turns into its session's
    // time zone for a column without one: a value bound in another zone would move. The columns
    // hold wall-clock times, so the value goes as text, as written; the server reads it as the
    // column's type.
    if (value.typeId() != QMetaType::QDateTime || value.isNull()) return value;
    const QDateTime d = value.toDateTime();
    if (!d.isValid()) return value;
    // date() and time() are read in the value's own zone and the zone is then dropped, so 08:05
    // goes as 08:05:00.000 whatever zone it carries. Milliseconds are kept.
    return QString(d.date().toString(Qt::ISODate) + u' ' + d.time().toString(QStringLiteral("HH:mm:ss.zzz")));
}

QString PostgresDialect::driverTableName(const QString &table) const
{
    // The driver lists tables outside the public schema as "schema.table", in lower case.
    if (m_schema.isEmpty() || m_schema == u"public") return table.toLower();
    return (m_schema + u'.' + table).toLower();
}

QString PostgresDialect::crossDatabase(const QString &target, const QString &name) const
{
    // The target is a schema here, since a PostgreSQL statement cannot refer to a table in another
    // database.
    return target + u'.' + name;
}

QString PostgresDialect::collationClause() const
{
    return QStringLiteral("COLLATE %1").arg(QLatin1String(kPostgresCiCollation));
}

// --- SQL Server -----------------------------------------------------------------------------

QString SqlServerDialect::columnType(ColumnType type, int width) const
{
    switch (type) {
    case ColumnType::Text:
        // The length has to be spelled out even when there is no limit: a plain VARCHAR in a
        // column definition means one character.
        return width > 0 ? QStringLiteral("VARCHAR(%1)").arg(width) : QStringLiteral("VARCHAR(MAX)");
    case ColumnType::Integer:
        return QStringLiteral("INT");
    case ColumnType::SmallInt:
        return QStringLiteral("SMALLINT");
    case ColumnType::Float:
        return QStringLiteral("FLOAT");
    case ColumnType::Date:
        // DATETIME keeps time in steps of 1/300 second, so milliseconds may come back rounded:
        // .005 is stored as .007.
        return QStringLiteral("DATETIME");
    }
    return {};
}

QString SqlServerDialect::identityColumn(ColumnType type) const
{
    // Numbers start at 1 and go up by 1. Unlike the other two backends, an insert with its own
    // value is refused unless IDENTITY_INSERT is on for the table.
    return columnType(type, 0) + QStringLiteral(" IDENTITY(1,1)");
}

QString SqlServerDialect::datePart(DatePart part, const QString &expr) const
{
    const char *p = part == DatePart::Year ? "year" : part == DatePart::Month ? "month" : "day";
    return QStringLiteral("DATEPART(%1, %2)").arg(QLatin1String(p), expr);
}

QString SqlServerDialect::crossDatabase(const QString &target, const QString &name) const
{
    // The empty place between the dots is the schema, which the server fills with the user's
    // default one.
    return target + QStringLiteral("..") + name;
}

QString SqlServerDialect::collationClause() const
{
    return QStringLiteral("COLLATE %1").arg(QLatin1String(kCaseInsensitiveCollation));
}

} // namespace data
