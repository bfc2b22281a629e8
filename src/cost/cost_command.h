// tessaril-cost: the prices of frames and pastes re-costed, and the costing of technical sheets,
// from the command line on the installation that TESSARIL_CONFIG names.
#pragma once

#include "data/command_line.h"

#include <QStringList>
#include <QTextStream>
#include <functional>

namespace cost {

// Gives the user's password when TESSARIL_USER_PASSWORD is not set; called only once the user is
// found.
using PasswordReader = std::function<QString()>;

// Every option the command accepts, with its help line.
QList<data::CommandOption> costOptions();

// Runs the command; `arguments` excludes the program name. Returns 0 when it ran or printed its
// help or version on `out`, 1 when the sign-in, the rights or the database refused it (the
// message on `err`), 2 for arguments it does not take (the message and the usage on `err`).
int runCostCommand(const QStringList &arguments, const PasswordReader &readPassword, QTextStream &out,
                   QTextStream &err);

} // namespace cost
