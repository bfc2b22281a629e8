// tessaril-plan: the requirements calculation without a window (see planning/engine/plan_command.h).
#include "planning/engine/plan_command.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// One line of the standard input. At a terminal the person is asked for it and it is not echoed.
QString readPasswordLine(QTextStream &err)
{
#ifdef Q_OS_UNIX
    termios saved{};
    const bool hidden = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden) {
        err << "Palavra-passe: ";
        err.flush();
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
#endif
    QTextStream in(stdin);
    const QString line = in.readLine();
#ifdef Q_OS_UNIX
    if (hidden) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err << '\n';
        err.flush();
    }
#endif
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return planning::runPlanCommand(
        app.arguments().mid(1), [&] { return readPasswordLine(err); }, out, err);
}
