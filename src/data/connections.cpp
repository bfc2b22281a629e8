#include "data/connections.h"

#include "data/database_messages.h"
#include "data/errors.h"
#include "data/sql.h"
#include "data/sqlite_text.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <memory>

namespace data {

namespace {

QHash<QString, std::shared_ptr<Dialect>> &dialects()
{
    static QHash<QString, std::shared_ptr<Dialect>> map;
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
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(name).hasMatch())
        failAlias(alias, QStringLiteral("O nome \"%1\" não é um identificador válido").arg(name));
    return name;
}

[[noreturn]] void failOpen(const QSqlDatabase &db)
{
    throw databaseFailure(db.connectionName(), DatabaseAction::Open, db.lastError());
}

void openSqlite(QSqlDatabase &db, const AliasConfig &a, const Config &config, const OpenOptions &options,
                Dialect &dialect)
{
    if (a.file.isEmpty()) failAlias(a, QStringLiteral("O ficheiro não está definido na configuração"));
    if (!options.create && !QFileInfo::exists(a.file)) failAlias(a, QStringLiteral("O ficheiro não existe"));
    db.setDatabaseName(a.file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) failOpen(db);
    registerSqliteTextComparison(db);
    Query(db).execDirect(QStringLiteral("PRAGMA journal_mode=WAL"));
    for (auto it = options.links.cbegin(); it != options.links.cend(); ++it) {
        const AliasConfig linked = config.requireAlias(it.value());
        if (linked.backend != Backend::SQLite)
            failAlias(a, QStringLiteral("A base de dados ligada %1 não é SQLite").arg(linked.name));
        if (!QFileInfo::exists(linked.file)) failAlias(linked, QStringLiteral("O ficheiro não existe"));
        const QString token = it.key().toUpper();
        // The attached name is one of our own fixed tokens, never outside text.
        Query attach(db);
        attach.prepare(QStringLiteral("ATTACH DATABASE :file AS %1").arg(token));
        attach.bind(QStringLiteral("file"), linked.file);
        attach.exec();
        dialect.setLink(token, token);
    }
}

void openPostgres(QSqlDatabase &db, const AliasConfig &a, const Config &config, const Login &login,
                  const OpenOptions &options, PostgresDialect &dialect)
{
    if (a.schema.isEmpty()) failAlias(a, QStringLiteral("O esquema não está definido na configuração"));
    checkedIdentifier(a, a.schema);
    db.setHostName(a.host);
    db.setPort(a.port);
    db.setDatabaseName(a.database);
    db.setUserName(login.user);
    db.setPassword(login.password);
    if (!db.open()) failOpen(db);
    const bool exists =
        scalar(db, QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = :s"),
               {{"s", a.schema.toLower()}})
            .toInt() > 0;
    if (!exists) {
        if (!options.create) failAlias(a, QStringLiteral("O esquema não existe"));
        Query(db).execDirect(QStringLiteral("CREATE SCHEMA %1").arg(a.schema.toLower()));
    }
    Query(db).execDirect(QStringLiteral("SET search_path TO %1, public").arg(a.schema.toLower()));
    Query(db).execDirect(QStringLiteral("SET client_min_messages TO warning"));
    dialect.setSchema(a.schema.toLower());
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
    db.setDatabaseName(a.odbc);
    db.setUserName(login.user);
    db.setPassword(login.password);
    if (!db.open()) failOpen(db);
    for (auto it = options.links.cbegin(); it != options.links.cend(); ++it) {
        const AliasConfig linked = config.requireAlias(it.value());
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

QSqlDatabase openConnection(const Config &config, const QString &connectionName, const QString &alias,
                            const Login &login, const OpenOptions &options)
{
    const AliasConfig a = config.requireAlias(alias);
    closeConnection(connectionName);
    std::shared_ptr<Dialect> dialect = Dialect::create(a.backend);
    dialects().insert(connectionName, dialect);
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(driverOf(a.backend)), connectionName);
    // Until it is open, a refused statement is a failure to open the database.
    rememberConnection(connectionName, a, true);
    try {
        switch (a.backend) {
        case Backend::SQLite:
            openSqlite(db, a, config, options, *dialect);
            break;
        case Backend::PostgreSQL:
            openPostgres(db, a, config, login, options, static_cast<PostgresDialect &>(*dialect));
            break;
        case Backend::SqlServer:
            openSqlServer(db, a, config, login, options, *dialect);
            break;
        }
    } catch (...) {
        db = QSqlDatabase();
        closeConnection(connectionName);
        throw;
    }
    rememberConnection(connectionName, a, false);
    return db;
}

void closeConnection(const QString &connectionName)
{
    if (QSqlDatabase::contains(connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
    dialects().remove(connectionName);
    forgetConnection(connectionName);
}

QSqlDatabase connection(const QString &connectionName)
{
    return QSqlDatabase::database(connectionName, false);
}

bool isConnected(const QString &connectionName)
{
    return QSqlDatabase::contains(connectionName) && connection(connectionName).isOpen();
}

const Dialect &dialectOf(const QSqlDatabase &db)
{
    const auto it = dialects().constFind(db.connectionName());
    if (it == dialects().constEnd())
        throw DatabaseError(QStringLiteral("Ligação %1 não aberta.").arg(db.connectionName()));
    return **it;
}

} // namespace data
