/*
 * Creates a randomly named PostgreSQL database on construction and drops it on destruction unless
 * it was kept, running each statement over a short-lived administrative connection.
 */
#include "support/scratch_database.h"

#include "data/connections.h"
#include "data/sql.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

namespace testsupport {

ScratchDatabase::ScratchDatabase(const PgServer &server, const QString &prefix) : m_server(server)
{
    m_name = prefix + QString::number(QRandomGenerator::global()->generate() % 1000000u);
    admin(QStringLiteral("CREATE DATABASE %1").arg(m_name));
}

ScratchDatabase::~ScratchDatabase()
{
    if (m_kept) {
        QTextStream(stdout) << QCoreApplication::applicationName() << ": database " << m_name << " kept\n";
        return;
    }
    // A DatabaseError is printed and not passed on, since an exception leaving a destructor would
    // end the program.
    try {
        admin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
    } catch (const data::DatabaseError &e) {
        QTextStream(stderr) << QCoreApplication::applicationName() << ": " << e.message() << "\n";
    }
}

void ScratchDatabase::admin(const QString &statement)
{
    data::Config config;
    data::AliasConfig a;
    a.name = QStringLiteral("ADMIN");
    a.backend = data::Backend::PostgreSQL;
    a.host = m_server.host;
    a.port = m_server.port;
    // Connects to the cluster's configured database, as PostgreSQL refuses to drop the one a
    // session is connected to.
    a.database = m_server.database;
    a.schema = QStringLiteral("public");
    config.setAlias(a);
    const QString connection = QStringLiteral("BENCH_ADMIN");
    {
        const QSqlDatabase db = data::openConnection(config, connection, a.name, {m_server.user, QString()});
        data::Query(db).execDirect(statement);
    }
    // The block above has ended, so no handle or query still holds the connection.
    data::closeConnection(connection);
}

} // namespace testsupport
