// tessaril-setup: creates installations, the demo installation and prints the server DDL; checks,
// backs up and restores installations.
#include "setup/commands.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return setup::runSetup(app.arguments().mid(1), out, err);
}
