// A headless run of the demo: saves a picture of the signed-in main window and of every window
// it can open, then ends the program.
#pragma once

#include <QString>

class TFACFMENU;

namespace app {

void startScreenshotTour(TFACFMENU &window, const QString &folder);

} // namespace app
