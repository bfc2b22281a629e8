// tessaril-plan: the requirements calculation without a window (see planning/engine/plan_command.h).
#include "planning/engine/plan_command.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <memory>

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
    // Writing a document lays out text in the printer's fonts, which needs the GUI; a PDF needs no
    // display, so without a platform named it is drawn off screen.
    const bool paints =
        std::any_of(argv + 1, argv + argc, [](const char *a) { return qstrcmp(a, "--print-requisition") == 0; });
    if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        paints ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return planning::runPlanCommand(
        app->arguments().mid(1), [&] { return readPasswordLine(err); }, out, err);
}
