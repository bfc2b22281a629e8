// Runs tessaril-setup's command line in the test process and keeps what it printed.
#pragma once

#include "setup/commands.h"

#include <QStringList>
#include <QTextStream>

namespace testsupport {

struct SetupOutcome {
    int status;
    QString out;
    QString err;
};

inline SetupOutcome runSetup(const QStringList &args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int status = setup::runSetup(args, o, e);
    return {status, out, err};
}

} // namespace testsupport
