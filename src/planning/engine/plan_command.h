// tessaril-plan: a requirements calculation run from the command line, on the installation that
// TESSARIL_CONFIG names, for scheduled or scripted planning.
#pragma once

#include "data/command_line.h"

#include <QStringList>
#include <QTextStream>
#include <functional>

namespace planning {

// The environment variable that gives the user's password to the command.
inline constexpr const char *kPasswordVariable = "TESSARIL_USER_PASSWORD";

// Gives the user's password when kPasswordVariable is not set (the program reads a line of its
// standard input); called only when the command signs in.
using PasswordReader = std::function<QString()>;

// Every option the command accepts, with its help line.
QList<data::CommandOption> planOptions();

// Runs the command; `arguments` excludes the program name. Returns the exit status: 0 when the
// calculation ran or --help or --version printed on `out`, 1 when the sign-in, a check or the
// database refused it (its message on `err`), 2 for arguments it does not understand (the message
// and the usage on `err`).
int runPlanCommand(const QStringList &arguments, const PasswordReader &readPassword, QTextStream &out,
                   QTextStream &err);

} // namespace planning
