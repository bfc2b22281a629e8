#include "app/window_table.h"

#include <vector>

namespace app {

namespace {
const std::vector<WindowEntry> &entries()
{
    static const std::vector<WindowEntry> table = {
        // {"TAB001Click", [](QWidget *owner) { ... }},
    };
    return table;
}
} // namespace

const WindowEntry *findWindow(const QString &handler)
{
    for (const WindowEntry &e : entries())
        if (handler == QLatin1String(e.handler)) return &e;
    return nullptr;
}

QStringList registeredHandlers()
{
    QStringList out;
    for (const WindowEntry &e : entries()) out << QLatin1String(e.handler);
    return out;
}

} // namespace app
