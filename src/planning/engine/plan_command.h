// tessaril-plan: a requirements calculation run from the command line, on the installation that
// TESSARIL_CONFIG names, for scheduled or scripted planning.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace planning {

// Runs the command; `arguments` excludes the program name. Returns the exit status: 0 when the
// calculation ran or --help printed the usage on `out`, 1 when a check or the database refused it
// (its message on `err`), 2 for arguments it does not understand (the message and the usage on
// `err`).
int runPlanCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);

} // namespace planning
