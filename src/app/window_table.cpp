#include "app/window_table.h"

#include "data/tess_module.h"
#include "masters/cost_types.h"
#include "ui/prompter.h"

#include <memory>
#include <vector>

namespace app {

namespace {
const std::vector<WindowEntry> &entries()
{
    static const std::vector<WindowEntry> table = {
        // {"TAB001Click", [](QWidget *owner) { ... }},
        {"TAB001Click",
         [](QWidget *owner) {
             if (!data::TDTTESS::instance()) return;
             auto report = std::make_unique<masters::TTESSFPR001>();
             auto window = std::make_unique<masters::TTESSF001>(owner);
             ui::prompter().showModal(*window);
             window.reset();
             report.reset();
         }},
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
    for (const WindowEntry &e : entries())
        out << QLatin1String(e.handler);
    return out;
}

} // namespace app
