// The program's named database connections and how they are opened on an alias.
#pragma once

#include "data/config.h"
#include "data/dialect.h"
#include "data/login.h"

#include <QMap>
#include <QSqlDatabase>

namespace data {

// The four connection names of the programs.
inline constexpr const char *kGeneral = "DBGERAL";
inline constexpr const char *kCommercial = "DBPRDXFACTUR";
inline constexpr const char *kAccounting = "DBPRDXCONTAB";
inline constexpr const char *kProgram = "DBPRDXTESS";

// Tokens by which statements reach another database.
inline constexpr const char *kProgramToken = "TESSARIL";
inline constexpr const char *kGeneralToken = "VIDAVAVUD";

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
// Closes and removes a connection; unknown names are ignored.
void closeConnection(const QString &connectionName);
QSqlDatabase connection(const QString &connectionName);
bool isConnected(const QString &connectionName);

// The dialect of an open connection.
const Dialect &dialectOf(const QSqlDatabase &db);

} // namespace data
