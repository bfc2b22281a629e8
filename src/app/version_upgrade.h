// Bringing the company's program database to the program's version: the check run at sign-in
// and the steps the upgrade window runs.
#pragma once

#include "app/version_scripts.h"

#include <functional>

namespace app {

// Message when the recorded version matches no upgrade step.
QString unknownVersionMessage(const QString &version);

// Sign-in's version check: ensures the rights catalogue and the version tables, and returns the
// version recorded for the company ("" when it has no row).
QString checkVersion(TDTVERSAO &scripts, int empNro);

// Runs the steps after `recorded` up to the program's version, calling `showing` with each
// version being reached, and records the program's version with the working date at the end.
// Throws data::DatabaseError when a script fails or the recorded version is unknown; the
// recorded version then stays as it was.
void ActualizaVersao(TDTVERSAO &scripts, const QString &recorded, int empNro, const QDateTime &workingDate,
                     const std::function<void(const QString &)> &showing = {});

} // namespace app
