/*
 * Holds the table that ties handler names and rights programs to the functions that open the
 * windows. A caller finds an entry by either key and passes it to openFunction, which opens the
 * window or says it is not available. The openers show their windows modally, so a call returns
 * only after the window has closed, and they do nothing while data::TDTTESS has no instance. The
 * general parameters window goes back through the same lookup to open its neighbours.
 */
#include "app/window_table.h"

#include "data/tess_module.h"
#include "masters/colour_combinations.h"
#include "masters/components.h"
#include "masters/cost_types.h"
#include "masters/general_parameters.h"
#include "masters/machines.h"
#include "masters/operations.h"
#include "masters/print_types.h"
#include "planning/requirements_window.h"
#include "planning/requisition_document.h"
#include "techdata/designs.h"
#include "techdata/dies_inks.h"
#include "techdata/frames_pastes.h"
#include "techsheets/sheet_listing.h"
#include "techsheets/sheet_window.h"
#include "techsheets/valuation_report.h"
#include "ui/prompter.h"

#include <memory>

namespace app {

namespace {

// Opens a master-table window: its report form first, then the window shown modally; the window
// is freed before the report form. Nothing opens before sign-in has created TDTTESS.
template <class Window, class Report> std::function<void(QWidget *)> opener()
{
    // The lambda captures nothing and builds a new report form and window at each call, so no
    // state of an earlier opening is carried over.
    return [](QWidget *owner) {
        if (!data::TDTTESS::instance()) return;
        auto report = std::make_unique<Report>();
        auto window = std::make_unique<Window>(owner);
        ui::prompter().showModal(*window);
        // Locals are freed in reverse order of creation, so leaving the block would give the same
        // order, also when showModal throws. To change the order, the declarations must change as
        // well as these calls.
        window.reset();
        report.reset();
    };
}

// Opens a window that has no report form of its own, shown modally and freed when it closes.
template <class Window> std::function<void(QWidget *)> opener()
{
    return [](QWidget *owner) {
        if (!data::TDTTESS::instance()) return;
        Window window(owner);
        ui::prompter().showModal(window);
    };
}

// The general parameters window, which opens other windows of this table by their rights program.
void openGeneralParameters(QWidget *owner)
{
    if (!data::TDTTESS::instance()) return;
    masters::TTESSF000 window(
        [](const QString &program, QWidget *from) {
            // The lookup happens when the window calls back, after the table has been built, so
            // the table and this function can refer to each other. A program without an entry is
            // ignored with no message. The calling window is passed on as the owner of the one it
            // opens.
            if (const WindowEntry *entry = findByRightsProgram(program)) openFunction(*entry, from);
        },
        owner);
    ui::prompter().showModal(window);
}

} // namespace

const std::vector<WindowEntry> &functions()
{
    // Built at the first call and constant until the program ends, so the entry pointers returned
    // by the lookups stay valid. Class numbers cannot be derived from the program codes: the
    // "TAB003" row opens TTESSF004 and the "TAB004" row TTESSF003.
    static const std::vector<WindowEntry> table = {
        {"TAB000Click", "TAB000", "ParGer", "Parametros Gerais", openGeneralParameters},
        {"TAB001Click", "TAB001", "TipoCusto", "Tipos de Custos", opener<masters::TTESSF001, masters::TTESSFPR001>()},
        {"TAB002Click", "TAB002", "Operacoes", "Operacoes", opener<masters::TTESSF002, masters::TTESSFPR002>()},
        {"TAB003Click", "TAB003", "GrupoMaq", "Grupo de Maquinas", opener<masters::TTESSF004, masters::TTESSFPR004>()},
        {"TAB004Click", "TAB004", "Maquinas", "Maquinas", opener<masters::TTESSF003, masters::TTESSFPR003>()},
        {"TAB005Click", "TAB005", "Componentes", "Componentes", opener<masters::TTESSF005, masters::TTESSFPR005>()},
        {"TAB006Click", "TAB006", "TipoEstamp", "Tipos de Estampado",
         opener<masters::TTESSF006, masters::TTESSFPR006>()},
        {"FICTEC001Click", "FICTEC001", "FicTec001", "Preparacao do Desenho",
         opener<techdata::TTESSF020, techdata::TTESSFPR020>()},
        {"FICTEC002Click", "FICTEC002", "FicTec002", "Quadros", opener<techdata::TTESSF021, techdata::TTESSFPR021>()},
        {"FICTEC003Click", "FICTEC003", "FicTec003", "Cunhos", opener<techdata::TTESSF022, techdata::TTESSFPR022>()},
        {"FICTEC004Click", "FICTEC004", "FicTec004", "Tintas", opener<techdata::TTESSF023, techdata::TTESSFPR023>()},
        {"FICTEC005Click", "FICTEC005", "FicTec005", "Pastas, Colas, Floco",
         opener<techdata::TTESSF024, techdata::TTESSFPR024>()},
        {"FICTEC006Click", "FICTEC006", "FicTec006", "Fichas Tecnicas, Estampados", opener<techsheets::TTESSF025, techsheets::TTESSFPR025>()},
        {"FICTEC007Click", "FICTEC007", nullptr, "Listagem de Ficha Tecnica",
         opener<techsheets::TTESSF026, techsheets::TTESSFPR026>()},
        {"PLAN000Click", "PLAN000", "Plano002", "Calculo de Necessidades", opener<planning::TTESSF040, planning::TTESSFPR040REQ>()},
        // The base colours, opened from the technical-sheet window: no menu item, no notebook row.
        {"TFACF022A", nullptr, nullptr, "Combinacoes de Cores", opener<masters::TFACF022A, masters::TFACFPR022A>()},
    };
    return table;
}

// The match is exact and case-sensitive. The pointer belongs to the table and must not be deleted;
// an unknown handler gives null, which callers have to test before openFunction.
const WindowEntry *findWindow(const QString &handler)
{
    for (const WindowEntry &e : functions())
        if (handler == QLatin1String(e.handler)) return &e;
    return nullptr;
}

const WindowEntry *findByRightsProgram(const QString &program)
{
    for (const WindowEntry &e : functions())
        if (program == QLatin1String(e.rightsProgram)) return &e;
    return nullptr;
}

// Keeps the table's order and leaves out entries without an open function, the same ones for which
// openFunction only shows a message.
QStringList registeredHandlers()
{
    QStringList out;
    for (const WindowEntry &e : functions())
        if (e.open) out << QLatin1String(e.handler);
    return out;
}

void openFunction(const WindowEntry &entry, QWidget *owner)
{
    // Tested first because calling an empty std::function throws std::bad_function_call; the user
    // gets a message instead.
    if (entry.open)
        entry.open(owner);
    else
        ui::prompter().message(kNotAvailable);
}

} // namespace app
