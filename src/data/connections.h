// The program's named database connections and how they are opened on an alias.
#pragma once

#include "data/config.h"
#include "data/dialect.h"
#include "data/login.h"

#include <QMap>
#include <QSqlDatabase>
#include <functional>
#include <vector>

namespace data {

// The four connection names of the programs.
inline constexpr const char *kGeneral = "DBGERAL";
inline constexpr const char *kCommercial = "DBPRDXFACTUR";
inline constexpr const char *kAccounting = "DBPRDXCONTAB";
inline constexpr const char *kProgram = "DBPRDXTESS";

// Tokens by which statements reach another database.
inline constexpr const char *kProgramToken = "TESSARIL";
inline constexpr const char *kGeneralToken = "VIDAVAVUD";
// The session company's commercial database, reached from the program connection.
inline constexpr const char *kCommercialToken = "FACTURACAO";

struct OpenOptions {
    // Other databases the statements of this connection reach: token -> alias name.
    QMap<QString, QString> links;
    // Setup only: let SQLite create a missing file (and PostgreSQL a missing schema).
    bool create = false;
};

// Opens (or reopens) the connection `connectionName` on `alias`. Throws DatabaseError naming the
// alias when it is not configured, its file or schema is missing, or the server refuses.
QSqlDatabase openConnection(const Config &config, const QString &connectionName, const QString &alias,
                            const Login &login, const OpenOptions &options = {});
struct ConnectionRequest {
    QString connectionName;
    QString alias;
    Login login;
    OpenOptions options;
    // Runs on the thread that made the connection, as soon as it is open: reads that need not
    // wait for the other connections. Its failures are the request's.
    std::function<void(const QSqlDatabase &)> whenOpen;
};

// Opens several connections at once, each made on a thread of its own (making a connection is
// mostly waiting for the server), and returns once all are open. Throws the DatabaseError of the
// first request, in the given order, that failed; none of them then stays open.
void openConnections(const Config &config, const std::vector<ConnectionRequest> &requests);
// Closes and removes a connection; unknown names are ignored.
void closeConnection(const QString &connectionName);
QSqlDatabase connection(const QString &connectionName);
bool isConnected(const QString &connectionName);

// The dialect of an open connection.
const Dialect &dialectOf(const QSqlDatabase &db);

} // namespace data
