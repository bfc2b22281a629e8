// The functions of the main program, one row each: the handler that runs it, the menu item and
// the notebook row that offer it, the rights program that governs both, and the opener of its
// window. The main window builds its menu connections, notebook buttons and menu rights from
// it; a function whose window is not built yet has no opener and tells the user so.
#pragma once

#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace app {

struct WindowEntry {
    const char *handler;       // "TAB001Click"
    const char *menuItem;      // "TAB001"
    const char *notebookRow;   // "TipoCusto" (Label_TipoCusto, Shape_TipoCusto, BotTipoCusto); null: none
    const char *rightsProgram; // "Tipos de Custos", as the rights catalogue names it
    // Creates the window's report form (where it has one), then the window; shows the window
    // modally and frees it, then the report form. Empty while the window is not built.
    std::function<void(QWidget *owner)> open = {};
};

// Every function, in menu order.
const std::vector<WindowEntry> &functions();
// The row of a handler, or null when no function has it.
const WindowEntry *findWindow(const QString &handler);
// The function that a rights program governs, or null.
const WindowEntry *findByRightsProgram(const QString &program);
// The handlers of the functions whose window is built, in table order.
QStringList registeredHandlers();

// Runs the function: opens its window, or tells the user that it is not available yet.
void openFunction(const WindowEntry &entry, QWidget *owner);

inline const QString kNotAvailable = QStringLiteral("Função ainda não disponível");

} // namespace app
