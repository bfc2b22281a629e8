// The program's named database connections and how they are opened on an alias.
#pragma once

#include "data/config.h"
#include "data/dialect.h"
#include "data/login.h"

#include <QMap>
#include <QSqlDatabase>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class QThread;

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

// A connection made on a worker thread while this one goes on: its name is registered at once,
// and nothing may use it until finish(), which waits for it and then throws the DatabaseError of
// what failed (the connection is then closed). Dropped unfinished, it waits and closes it.
class ConnectionInProgress {
public:
    // `login` and `whenOpen` run on the worker, `whenOpen` once the connection is open;
    // `onThisThread` makes the connection at once on this thread instead.
    ConnectionInProgress(const Config &config, const QString &connectionName, const QString &alias,
                         std::function<Login()> login, OpenOptions options = {},
                         std::function<void(const QSqlDatabase &)> whenOpen = {}, bool onThisThread = false);
    ~ConnectionInProgress();
    ConnectionInProgress(const ConnectionInProgress &) = delete;
    ConnectionInProgress &operator=(const ConnectionInProgress &) = delete;
    void finish();

    struct Opening;

private:
    QString m_name;
    std::unique_ptr<Opening> m_opening;
    std::future<void> m_work;
    std::exception_ptr m_failure;
    bool m_finished = false;
};

// Opens several connections at once, each server connection made on a thread of its own (making
// one is mostly waiting for the server; SQLite files are opened in turn), and returns once all
// are open. Throws the DatabaseError of the
// first request, in the given order, that failed; none of them then stays open.
void openConnections(const Config &config, const std::vector<ConnectionRequest> &requests);
// Closes and removes a connection; unknown names are ignored.
void closeConnection(const QString &connectionName);
QSqlDatabase connection(const QString &connectionName);
bool isConnected(const QString &connectionName);

// The dialect of an open connection.
const Dialect &dialectOf(const QSqlDatabase &db);

// A connection is used on the thread that registered it. One registered and opened on a worker
// is handed to the thread that goes on with it (from the worker, once the worker is done with it).
void handConnectionTo(const QString &connectionName, QThread *thread);

} // namespace data
