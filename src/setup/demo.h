// The demo installation: configuration, identity files, credentials and a small works' data.
#pragma once

#include "data/config.h"

#include <QDate>
#include <QString>
#include <optional>

namespace setup {

struct DemoOptions {
    QString dir;
    int scale = 1;
    data::Backend backend = data::Backend::SQLite;
    // PostgreSQL only: the server and the login; each database becomes a schema.
    QString pgHost;
    int pgPort = 5432;
    QString pgDatabase;
    QString pgUser;
    QString pgPassword;
    // Working date of the hand-off row; the demo's orders and calendar are placed around it.
    QDate workingDate = QDate::currentDate();
    // Computer name written to the identity file and the hand-off row.
    QString computer;
};

inline const QString kDemoUser = QStringLiteral("DEMO");
inline const QString kDemoPassword = QStringLiteral("DEMO");
inline constexpr int kDemoCompany = 1;
// The demo's second user: an ordinary user who may look at a few tables and the technical sheets
// and print them, and change nothing.
inline const QString kDemoVisitor = QStringLiteral("VISITA");
inline const QString kDemoVisitorPassword = QStringLiteral("VISITA");

// Creates what is missing of the demo installation under options.dir and marks its databases
// complete last; returns the path of its configuration file. Throws data::DatabaseError. The
// command gives it only a new or empty folder (demoFolderProblem).
QString createDemo(const DemoOptions &options);

// Why `dir` cannot take a new demo installation (an empty name, something that is not a folder,
// a folder that holds anything), or nothing when it can.
std::optional<QString> demoFolderProblem(const QString &dir);

// The name this computer is known by in the hand-off row (host name, at most 30 characters).
QString thisComputerName();

} // namespace setup
