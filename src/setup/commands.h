// The commands of tessaril-setup, from the argument list to the exit code.
#pragma once

#include "data/command_line.h"

#include <QStringList>
#include <QTextStream>

namespace setup {

// Exit codes of the commands.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;  // the command ran and failed, or found problems (check)
inline constexpr int kRefused = 2; // the arguments were refused; nothing was written

// Every option the commands accept, with its help line.
QList<data::CommandOption> setupOptions();

// Runs one command line (the arguments after the program's name), writing what it reports to
// `out` and its errors to `err`.
int runSetup(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace setup
