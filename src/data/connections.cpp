/*
 * Opens, tracks and closes the named Qt SQL connections, each paired with a dialect kept under the
 * same name. Opening has two steps: registerConnection() checks the alias and registers driver and
 * dialect, then establish() connects and tells the dialect its schema and links. openConnection()
 * does both on the calling thread, while ConnectionInProgress can leave the second to a worker and
 * reports its outcome in finish(). openConnections() runs several of these and keeps all or none.
 * closeConnection() undoes both steps and is the way out after a failure.
 */
#include "data/connections.h"

#include "data/database_messages.h"
#include "data/errors.h"
#include "data/sql.h"
#include "data/sqlite_text.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <future>
#include <memory>
#include <optional>

namespace data {

namespace {

// The dialect of each connection name. Connections are registered on one thread while those
// begun earlier run their statements on others, so the map is guarded.
class Dialects {
public:
    void insert(const QString &connectionName, std::shared_ptr<Dialect> dialect)
    {
        QMutexLocker lock(&m_mutex);
        m_map.insert(connectionName, std::move(dialect));
    }
    void remove(const QString &connectionName)
    {
        QMutexLocker lock(&m_mutex);
        m_map.remove(connectionName);
    }
    // The pointer is used after the lock is released. It stays valid while the map or an Opening
    // shares the dialect, so callers must not keep it past closeConnection() for that name.
    Dialect *find(const QString &connectionName)
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_map.constFind(connectionName);
        return it == m_map.constEnd() ? nullptr : it->get();
    }

private:
    // Guards the map only. The dialect's own schema and links are set without a lock, by the one
    // thread establishing that connection.
    QMutex m_mutex;
    QHash<QString, std::shared_ptr<Dialect>> m_map;
};

Dialects &dialects()
{
    static Dialects map;
    return map;
}

[[noreturn]] void failAlias(const AliasConfig &alias, const QString &why)
{
    throw openFailure(alias, why);
}

// Schema and database names from the configuration become part of statements; only plain
// identifiers are accepted.
QString checkedIdentifier(const AliasConfig &alias, const QString &name)
{
    // Accepts 1 to 63 characters, not starting with a digit: prd_fact2 passes, 2fact and prd-fact
    // are refused, and so is an empty name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        failAlias(alias, QStringLiteral("O nome \"%1\" não é um identificador válido").arg(name));
    return name;
}

[[noreturn]] void failOpen(const QSqlDatabase &db)
{
    // Reads the connection's last error, so it must be called before anything else is done with
    // the connection.
    throw databaseFailure(db.connectionName(), DatabaseAction::Open, db.lastError());
}

void openSqlite(QSqlDatabase &db, const AliasConfig &a, const Config &config, const OpenOptions &options,
                Dialect &dialect)
{
    if (a.file.isEmpty()) failAlias(a, QStringLiteral("O ficheiro não está definido na configuração"));
    // SQLite creates a missing file when it opens it, so a mistyped path would give an empty
    // database instead of an error.
    if (!options.create && !QFileInfo::exists(a.file)) failAlias(a, QStringLiteral("O ficheiro não existe"));
    db.setDatabaseName(a.file);
    // Waits up to 10 seconds for a lock held by another connection before failing. Connect options
    // take effect at open(), so they are set before it.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) failOpen(db);
    registerSqliteTextComparison(db);
    Query(db).execDirect(QStringLiteral("PRAGMA journal_mode=WAL"));
    for (auto it = options.links.cbegin(); it != options.links.cend(); ++it) {
        const AliasConfig linked = config.requireAlias(it.value());
        // ATTACH reaches SQLite files only, so a link to a server alias cannot work.
        if (linked.backend != Backend::SQLite)
            failAlias(a, QStringLiteral("A base de dados ligada %1 não é SQLite").arg(linked.name));
        // ATTACH would create a missing file as well. options.create covers the main file only;
        // linked ones must already exist.
        if (!QFileInfo::exists(linked.file)) failAlias(linked, QStringLiteral("O ficheiro não existe"));
        const QString token = it.key().toUpper();
        // The attached name is one of our own fixed tokens, never outside text.
        Query attach(db);
        // The path is bound as a value, so quotes or blanks in it do no harm to the statement.
        attach.prepare(QStringLiteral("ATTACH DATABASE :file AS %1").arg(token));
        attach.bind(QStringLiteral("file"), linked.file);
        attach.exec();
        // The database is attached under the token itself, so TESSARIL maps to TESSARIL; on the
        // servers a token maps to a schema or database name.
        dialect.setLink(token, token);
    }
}

void openPostgres(QSqlDatabase &db, const AliasConfig &a, const Config &config, const Login &login,
                  const OpenOptions &options, PostgresDialect &dialect)
{
    if (a.schema.isEmpty()) failAlias(a, QStringLiteral("O esquema não está definido na configuração"));
    // Must come before the connect options and CREATE SCHEMA, which both put the name into text.
    checkedIdentifier(a, a.schema);
    db.setHostName(a.host);
    db.setPort(a.port);
    db.setDatabaseName(a.database);
    db.setUserName(login.user);
    db.setPassword(login.password);
    // PostgreSQL folds unquoted names to lower case, so PRD_Fact is created as prd_fact; the
    // comparison with current_schema() needs that form.
    const QString schema = a.schema.toLower();
    // The session's settings travel with the connection request (the schema is a checked
    // identifier): no statement of their own. A schema missing from the search path is skipped, so
    // the current schema tells whether it exists.
    db.setConnectOptions(
        QStringLiteral("options='-c search_path=%1,public -c client_min_messages=warning'").arg(schema));
    if (!db.open()) failOpen(db);
    // With the schema missing, current_schema() gives the next one in the path, normally public,
    // and the names differ. Once created, it is found through the search path already set, with no
    // reconnection.
    if (scalar(db, QStringLiteral("SELECT current_schema()")).toString() != schema) {
        if (!options.create) failAlias(a, QStringLiteral("O esquema não existe"));
        Query(db).execDirect(QStringLiteral("CREATE SCHEMA %1").arg(schema));
    }
    dialect.setSchema(schema);
    for (auto it = options.links.cbegin(); it != options.links.cend(); ++it) {
        const AliasConfig linked = config.requireAlias(it.value());
        if (linked.backend != Backend::PostgreSQL || linked.database != a.database || linked.host != a.host ||
            linked.port != a.port)
            failAlias(a,
                      QStringLiteral("A base de dados ligada %1 não está na mesma base PostgreSQL").arg(linked.name));
        dialect.setLink(it.key(), linked.schema.toLower());
    }
}

void openSqlServer(QSqlDatabase &db, const AliasConfig &a, const Config &config, const Login &login,
                   const OpenOptions &options, Dialect &dialect)
{
    if (a.odbc.isEmpty()) failAlias(a, QStringLiteral("A ligação ODBC não está definida na configuração"));
    // The ODBC driver takes a whole connection string in place of a database name.
    db.setDatabaseName(a.odbc);
    db.setUserName(login.user);
    db.setPassword(login.password);
    if (!db.open()) failOpen(db);
    for (auto it = options.links.cbegin(); it != options.links.cend(); ++it) {
        const AliasConfig linked = config.requireAlias(it.value());
        // Links are database names here and become part of statements, hence the check; its error
        // names the linked alias, not the one being opened.
        dialect.setLink(it.key(), checkedIdentifier(linked, linked.database));
    }
}

const char *driverOf(Backend b)
{
    switch (b) {
    case Backend::SQLite:
        return "QSQLITE";
    case Backend::PostgreSQL:
        return "QPSQL";
    case Backend::SqlServer:
        return "QODBC";
    }
    return "";
}

} // namespace

// One connection being opened: registered under its name on this thread, established on any.
struct ConnectionInProgress::Opening {
    AliasConfig alias;
    // Shared with the map, so what establish() sets here is what dialectOf() returns later.
    std::shared_ptr<Dialect> dialect;
    // A live handle on the connection: it must be dropped before closeConnection(), as Qt expects
    // no handle in use when a connection is removed.
    QSqlDatabase db;
};

namespace {

using Opening = ConnectionInProgress::Opening;

Opening registerConnection(const Config &config, const QString &connectionName, const QString &alias)
{
    Opening o;
    // Comes before the close: if the alias is refused, openConnection() throws and an earlier
    // connection of that name stays as it was.
    o.alias = config.requireAlias(alias);
    closeConnection(connectionName);
    o.dialect = Dialect::create(o.alias.backend);
    dialects().insert(connectionName, o.dialect);
    o.db = QSqlDatabase::addDatabase(QLatin1String(driverOf(o.alias.backend)), connectionName);
    // Until it is open, a refused statement is a failure to open the database.
    rememberConnection(connectionName, o.alias, true);
    return o;
}

void establish(Opening &o, const Config &config, const Login &login, const OpenOptions &options)
{
    switch (o.alias.backend) {
    case Backend::SQLite:
        openSqlite(o.db, o.alias, config, options, *o.dialect);
        break;
    case Backend::PostgreSQL:
        // The cast relies on Dialect::create() giving a PostgresDialect for this backend.
        openPostgres(o.db, o.alias, config, login, options, static_cast<PostgresDialect &>(*o.dialect));
        break;
    case Backend::SqlServer:
        openSqlServer(o.db, o.alias, config, login, options, *o.dialect);
        break;
    }
}

} // namespace

QSqlDatabase openConnection(const Config &config, const QString &connectionName, const QString &alias,
                            const Login &login, const OpenOptions &options)
{
    Opening o = registerConnection(config, connectionName, alias);
    try {
        establish(o, config, login, options);
    } catch (...) {
        // Releases this handle and the driver with it before the name is removed. The caller then
        // sees the original exception, with nothing left registered.
        o.db = QSqlDatabase();
        closeConnection(connectionName);
        throw;
    }
    rememberConnection(connectionName, o.alias, false);
    return o.db;
}

ConnectionInProgress::ConnectionInProgress(const Config &config, const QString &connectionName, const QString &alias,
                                           std::function<Login()> login, OpenOptions options,
                                           std::function<void(const QSqlDatabase &)> whenOpen, bool onThisThread)
    : m_name(connectionName)
{
    // The name, the driver and the dialect are registered on this thread; only the connection
    // itself is made on the worker, and nothing else touches it until finish().
    try {
        m_opening = std::make_unique<Opening>(registerConnection(config, connectionName, alias));
    } catch (...) {
        // The constructor keeps the failure instead of throwing, so registration and connection
        // errors both come out of finish(). No work is started and m_opening stays null.
        m_failure = std::current_exception();
        return;
    }
    // The configuration is copied because the caller's may be gone before the worker ends. The
    // object itself is used through this, so it must stay at its address until the work is done;
    // the destructor waits for that.
    auto work = [this, config, login = std::move(login), options = std::move(options),
                 whenOpen = std::move(whenOpen)] {
        try {
            // The login is asked for here, on the worker, so a slow lookup does not hold up the
            // caller.
            establish(*m_opening, config, login(), options);
            if (whenOpen) whenOpen(m_opening->db);
        } catch (...) {
            // Needs no lock: the other thread reads it only after waiting for m_work.
            m_failure = std::current_exception();
        }
    };
    // On this thread m_work is never set, which is why finish() and the destructor test valid()
    // before waiting.
    if (onThisThread)
        work();
    else
        m_work = std::async(std::launch::async, std::move(work));
}

ConnectionInProgress::~ConnectionInProgress()
{
    // The worker uses m_opening and this object, so it must end before either goes away.
    if (m_work.valid()) m_work.wait();
    // After finish() the connection belongs to the program and outlives this object; only an
    // unfinished one is closed here.
    if (!m_finished) {
        m_opening.reset();
        closeConnection(m_name);
    }
}

void ConnectionInProgress::finish()
{
    if (m_work.valid()) m_work.wait();
    // Set before a failure is rethrown, so the destructor does not close the name again and hit a
    // connection opened under it since.
    m_finished = true;
    if (m_failure) {
        m_opening.reset();
        closeConnection(m_name);
        std::rethrow_exception(m_failure);
    }
    rememberConnection(m_name, m_opening->alias, false);
}

void openConnections(const Config &config, const std::vector<ConnectionRequest> &requests)
{
    // Server connections are made at once, each on a thread of its own; SQLite files are opened
    // here in turn, as the first opening of a file in WAL mode takes a lock the others would
    // wait for.
    std::vector<std::unique_ptr<ConnectionInProgress>> pending;
    for (const ConnectionRequest &r : requests) {
        // Uses alias(), which does not throw: an unknown alias becomes that request's own failure
        // in the constructor, and the other requests still run.
        const std::optional<AliasConfig> alias = config.alias(r.alias);
        // Held by pointer because a running worker refers to its object, which must not move when
        // the vector grows.
        pending.push_back(std::make_unique<ConnectionInProgress>(
            config, r.connectionName, r.alias, [login = r.login] { return login; }, r.options, r.whenOpen,
            alias && alias->backend == Backend::SQLite));
    }
    std::exception_ptr first;
    for (const auto &p : pending) {
        try {
            p->finish();
        } catch (...) {
            // Every request is finished even after a failure, and the order of the requests
            // decides: if the second and third fail, the second's error is thrown even when the
            // third failed sooner.
            if (!first) first = std::current_exception();
        }
    }
    if (!first) return;
    // Destroys the objects first, and with them their database handles, so the successful
    // connections can be removed below.
    pending.clear();
    for (const ConnectionRequest &r : requests)
        closeConnection(r.connectionName);
    std::rethrow_exception(first);
}

// Also serves as cleanup for a half-made connection, so each part must cope with the others being
// absent.
void closeConnection(const QString &connectionName)
{
    if (QSqlDatabase::contains(connectionName)) {
        {
            // The inner block ends this handle's life before removeDatabase(). Passing false keeps
            // database() from opening a closed connection just to close it.
            QSqlDatabase db = QSqlDatabase::database(connectionName, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
    // Outside the test above, so a dialect registered before its driver was added is removed too.
    dialects().remove(connectionName);
    forgetConnection(connectionName);
}

QSqlDatabase connection(const QString &connectionName)
{
    // Returns the connection as it stands, without trying to open it; an unknown name gives an
    // invalid QSqlDatabase.
    return QSqlDatabase::database(connectionName, false);
}

bool isConnected(const QString &connectionName)
{
    return QSqlDatabase::contains(connectionName) && connection(connectionName).isOpen();
}

const Dialect &dialectOf(const QSqlDatabase &db)
{
    // Found from registration on, so the dialect is already there while the connection is still
    // being opened. The reference holds until the name is closed or reopened.
    const Dialect *dialect = dialects().find(db.connectionName());
    if (!dialect) throw DatabaseError(QStringLiteral("Ligação %1 não aberta.").arg(db.connectionName()));
    return *dialect;
}

void handConnectionTo(const QString &connectionName, QThread *thread)
{
    if (!QSqlDatabase::contains(connectionName)) return;
    // Qt lets an object be moved only by the thread it belongs to, so the receiving thread cannot
    // fetch the connection itself.
    if (QSqlDriver *driver = connection(connectionName).driver()) driver->moveToThread(thread);
}

} // namespace data
