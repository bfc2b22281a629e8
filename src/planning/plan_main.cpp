// tessaril-plan: the requirements calculation without a window (see planning/engine/plan_command.h).
#include "data/command_line.h"
#include "data/dataset_format.h"
#include "planning/engine/plan_command.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <algorithm>
#include <memory>

int main(int argc, char **argv)
{
    // Writing a document lays out text in the printer's fonts, which needs the GUI; a PDF needs no
    // display, so without a platform named it is drawn off screen.
    const bool paints =
        std::any_of(argv + 1, argv + argc, [](const char *a) { return qstrcmp(a, "--print-requisition") == 0; });
    if (paints && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        paints ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    // Numbers in the documents it writes as the programs show them ("1.234,50").
    QLocale::setDefault(data::locale());
    QTextStream out(stdout);
    QTextStream err(stderr);
    return planning::runPlanCommand(
        app->arguments().mid(1), [&] { return data::readPasswordLine(err); }, out, err);
}
