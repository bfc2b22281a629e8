// tessaril-cost: frame and paste prices re-costed, sheets costed (see cost/cost_command.h).
#include "cost/cost_command.h"
#include "data/command_line.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return cost::runCostCommand(
        app.arguments().mid(1), [&] { return data::readPasswordLine(err); }, out, err);
}
