// The windows the main window opens: one row per function, keyed by its handler name. Each
// later window only adds its row in window_table.cpp.
#pragma once

#include <QStringList>
#include <functional>

class QWidget;

namespace app {

struct WindowEntry {
    const char *handler; // "TAB001Click"
    // Creates the window's report form (where it has one), then the window; shows the window
    // modally and frees it, then the report form.
    std::function<void(QWidget *owner)> open;
};

// The registered entry of a handler, or null when its window does not exist yet.
const WindowEntry *findWindow(const QString &handler);
// Every registered handler, in table order.
QStringList registeredHandlers();

} // namespace app
