/*
 * Turns a driver's refusal into a DatabaseError with a headline, a reason and the driver's text as
 * detail. A table shared by the whole process maps connection names to alias, location, backend
 * and an opening flag; rememberConnection and forgetConnection keep it up to date under its mutex.
 * databaseFailure copies an entry out, sorts the error by the rules of that backend and composes
 * the message. openFailure builds the same headline straight from the alias, without the table.
 */
#include "data/database_messages.h"

#include "data/sql.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>

namespace data {

namespace {

// The location is stored as already worded for the user, so a failing statement needs no
// AliasConfig at hand.
struct OpenDatabase {
    QString alias;
    QString location;
    Backend backend = Backend::SQLite;
    bool opening = false;
};

// Connections are opened and used from more than one thread (the planning service).
struct OpenDatabases {
    QMutex mutex;
    QHash<QString, OpenDatabase> byConnection;
};

OpenDatabases &openDatabases()
{
    // Built on first use; C++ makes that initialisation safe when two threads arrive together, and
    // the mutex guards the table from then on.
    static OpenDatabases databases;
    return databases;
}

enum class Cause { Damaged, MissingTable, MissingColumn, Busy, Other };

// What went wrong, from the driver's error code and, where the code does not tell (SQLite's
// generic error, failures while a file is opened), its text.
Cause causeOf(Backend backend, const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText();
    switch (backend) {
    case Backend::SQLite: {
        // Primary result codes; extended codes keep them in their low byte.
        constexpr int kBusy = 5, kLocked = 6, kCorrupt = 11, kNotADatabase = 26;
        // Example: the extended code 261 gives 261 & 0xff = 5, busy. A code that is empty or not a
        // number gives 0, which matches none of the constants, so the text decides.
        const int primary = code.toInt() & 0xff;
        if (primary == kCorrupt || primary == kNotADatabase || text.contains(u"file is not a database") ||
            text.contains(u"malformed"))
            return Cause::Damaged;
        if (primary == kBusy || primary == kLocked || text.contains(u"database is locked")) return Cause::Busy;
        if (text.contains(u"no such table")) return Cause::MissingTable;
        if (text.contains(u"no such column")) return Cause::MissingColumn;
        break;
    }
    case Backend::PostgreSQL:
        // SQLSTATE: undefined table or schema, undefined column, lock not available, deadlock.
        if (code == u"42P01" || code == u"3F000") return Cause::MissingTable;
        if (code == u"42703") return Cause::MissingColumn;
        if (code == u"55P03" || code == u"40P01") return Cause::Busy;
        break;
    case Backend::SqlServer:
        // SQLSTATE or the server's error number: invalid object, invalid column, lock timeout,
        // deadlock.
        if (code == u"42S02" || code == u"208") return Cause::MissingTable;
        if (code == u"42S22" || code == u"207") return Cause::MissingColumn;
        if (code == u"1222" || code == u"1205") return Cause::Busy;
        break;
    }
    return Cause::Other;
}

// An empty location leaves the alias alone, without brackets. Write shares the final return, so a
// value outside the enum still yields a sentence.
QString headline(DatabaseAction action, const QString &alias, const QString &location)
{
    const QString database = location.isEmpty() ? alias : QStringLiteral("%1 (%2)").arg(alias, location);
    switch (action) {
    case DatabaseAction::Open:
        return QStringLiteral("Não foi possível abrir a base de dados %1.").arg(database);
    case DatabaseAction::Read:
        return QStringLiteral("Não foi possível ler a base de dados %1.").arg(database);
    case DatabaseAction::Write:
        break;
    }
    return QStringLiteral("Não foi possível gravar na base de dados %1.").arg(database);
}

QString driverText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    // The fallback, text(), may join the driver's wording to the database's, so it serves only
    // when the database gave none.
    return text.isEmpty() ? error.text().trimmed() : text;
}

} // namespace

DatabaseAction actionOf(const QString &sql)
{
    // Outer blanks and case do not matter: "  select A from T" gives SELECT, a read. An empty
    // statement counts as a write.
    const QString verb = sql.trimmed().section(u' ', 0, 0).toUpper();
    return verb == u"SELECT" || verb == u"WITH" ? DatabaseAction::Read : DatabaseAction::Write;
}

QString databaseLocation(const AliasConfig &alias)
{
    // Never the ODBC connection text of SQL Server, which may hold a password.
    const auto named = [](const char *what, const QString &name) {
        // No name gives an empty text, which headline() takes as no location to show.
        return name.isEmpty() ? QString() : QLatin1String(what) + u' ' + name;
    };
    switch (alias.backend) {
    case Backend::SQLite:
        return named("ficheiro", alias.file);
    case Backend::PostgreSQL:
        return named("esquema", alias.schema.toLower());
    case Backend::SqlServer:
        return named("base", alias.database);
    }
    return {};
}

void rememberConnection(const QString &connectionName, const AliasConfig &alias, bool opening)
{
    OpenDatabases &open = openDatabases();
    QMutexLocker lock(&open.mutex);
    // Inserting under a known name replaces its entry, so a second call with opening false ends
    // the phase in which failures are told as failures to open.
    open.byConnection.insert(connectionName, {alias.name, databaseLocation(alias), alias.backend, opening});
}

void forgetConnection(const QString &connectionName)
{
    OpenDatabases &open = openDatabases();
    QMutexLocker lock(&open.mutex);
    // An unknown name is ignored. Failures on the connection are afterwards told under the
    // connection's own name.
    open.byConnection.remove(connectionName);
}

DatabaseError databaseFailure(const QString &connectionName, DatabaseAction action, const QSqlError &error)
{
    // Copied out under the lock, so the mutex is free again while the error is examined and the
    // text is built.
    OpenDatabase database;
    {
        OpenDatabases &open = openDatabases();
        QMutexLocker lock(&open.mutex);
        // A connection that was not remembered stands in for its own alias, has no location and is
        // judged by the SQLite rules.
        database = open.byConnection.value(connectionName, {connectionName, {}, Backend::SQLite, false});
    }
    if (database.opening) action = DatabaseAction::Open;
    const QString detail = driverText(error);
    QString reason;
    switch (causeOf(database.backend, error)) {
    case Cause::Damaged:
        reason = QStringLiteral("O ficheiro está danificado ou não é uma base de dados");
        break;
    case Cause::MissingTable:
        reason = QStringLiteral("Falta uma tabela: a instalação não está actualizada");
        break;
    case Cause::MissingColumn:
        reason = QStringLiteral("Falta uma coluna: a instalação não está actualizada");
        break;
    case Cause::Busy:
        reason = kDatabaseBusy;
        break;
    case Cause::Other:
        reason = detail;
        break;
    }
    // The message is two lines, headline then reason. For Cause::Other the reason and the detail
    // are the same driver text.
    return DatabaseError(headline(action, database.alias, database.location) + u'\n' + reason, detail);
}

DatabaseError openFailure(const AliasConfig &alias, const QString &reason)
{
    // No detail is passed, since no driver has reported anything yet.
    return DatabaseError(headline(DatabaseAction::Open, alias.name, databaseLocation(alias)) + u'\n' + reason);
}

} // namespace data
