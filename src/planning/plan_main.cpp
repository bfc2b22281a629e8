// tessaril-plan: the requirements calculation without a window (see planning/engine/plan_command.h).
#include "planning/engine/plan_command.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return planning::runPlanCommand(app.arguments().mid(1), out, err);
}
