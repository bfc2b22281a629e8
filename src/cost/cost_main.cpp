// tessaril-cost: frame and paste prices re-costed, sheets costed (see cost/cost_command.h).
#include "cost/cost_command.h"
#include "planning/engine/headless_session.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return cost::runCostCommand(
        app.arguments().mid(1), [&] { return planning::readPasswordLine(err); }, out, err);
}
