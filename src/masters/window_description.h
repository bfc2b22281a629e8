// A record-maintenance window described as data: its table and rights, its fields with a check
// each, its legends, grid and listing columns, its print step and the named departures from the
// common steps. MaintenanceWindow (maintenance_window.h) builds the window from it, and the
// maintenance cycle is tested once over every description.
//
//   const WindowDescription &TTESSF001::description() {
//       static const WindowDescription d{
//           .objectName = u"TTESSF001"_s, .caption = u"Tabela de Tipos de Custo"_s, .table = u"TIPOCUSTO"_s,
//           .dataset = []() -> data::Dataset & { return tess().TIPOCUSTO; }, .program = u"Tipos de Custos"_s,
//           .fields = {{.name = u"Edit_Clas"_s, .column = u"CLAS"_s, .caption = u"Classificação : "_s,
//                       .rule = InRange{1, 4, u"Digite de [1 a 4]"_s}}},
//           .grid = {{.field = u"CODIGO"_s, .title = u"Tipo Custo"_s, .centredTitle = true}}, ...};
//       return d;
//   }
#pragma once

#include "data/dataset.h"
#include "data/dataset_format.h"
#include "masters/listing_form.h"
#include "ui/prompter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <variant>

class QWidget;

namespace ui {
class FocusMove;
}

namespace masters {

class MaintenanceWindow;
struct OrderDialogOptions;

// --- The check of a field on leaving it ---
// Every check is skipped while the window's cancel flag is 1; a failure beeps, shows its message
// in a box with OK and keeps the focus on the field.

// A number from `low` to `high`.
struct InRange {
    double low;
    double high;
    QString message; // "Digite de [1 a 4]"
    QString emptyMessage = QStringLiteral("Valor Inválido");
};

// One of a set of letters; the empty value is refused too.
struct OneOf {
    QStringList letters;
    QString message; // "Digite [N]/[P]/[V]/[F]"
};

// A code that the referenced table holds (Read<Table>: an exact search on its CODIGO). The
// window opens the referenced dataset at activation and closes it on close.
struct MustExist {
    std::function<data::Dataset &()> referenced;
    QString message;        // "Tipo de Custo Inexistente"
    QString emptyMessage{}; // none: `message`
    bool zeroIsEmpty = false; // the code 0 is refused as the empty value is
    // Codes from `limit` up are refused with `limitMessage` before the search (0: no limit).
    qlonglong limit = 0;
    QString limitMessage{};
    // The label beside the field that shows the referenced designation ("LabelTipoCusto"): filled
    // by the check, the lookup and the record change, cleared by Inserir.
    QString label{};
    QString nameField = QStringLiteral("DESIGNACAO");
    // Fields copied from the referenced row into the row once the code is accepted ("TU").
    QStringList copied{};
    // The list "Localizar" that the Insert key opens ("Procurar"); none when it has no columns.
    // The chosen code goes into the field (when below the limit) and its designation beside it.
    ui::LookupColumns lookup{};
};

// A value that no other row has, looked for in a read-only copy of the table reloaded with it;
// the empty value is allowed for any number of rows.
struct Unique {
    QString message; // "Código da Tinturaria Já Existe... <Enter>"
};

// The rare check that is none of the above; it refuses the move with move.stay().
using SpecialCheck = std::function<void(MaintenanceWindow &, ui::FocusMove &)>;

using FieldRule = std::variant<std::monostate, InRange, OneOf, MustExist, Unique, SpecialCheck>;

// A bound edit Edit_<Field> with its caption label.
struct FieldDescription {
    QString name;        // "Edit_Clas"
    QString column;      // "CLAS"
    QString caption;     // "Classificação : "
    QString hint = {};   // status panel 0 while the field has the focus
    int width = 0;       // fixed width in pixels; 0: the edit's own
    QString suffix = {}; // a text after the edit: "(%)"
    bool upperCase = false;
    bool highlighted = true; // the caption is highlighted while the field has the focus
    // On the line of the field before, with its caption (if any) after that field's edit; it
    // highlights the line's first caption ("Produção (Min), I : " for I and II).
    bool sameLine = false;
    bool disabled = false; // shows the field; no one types into it (a value copied from elsewhere)
    bool readOnly = false; // read-only and skipped by the Tab key (a value computed)
    QString newRowValue = {}; // what a new row gets once its code is accepted ("Und")
    data::DisplayFormat format = {};
    FieldRule rule = {};
    // What a user may type for a row to pass the check. Taken from the rule when empty (the lowest
    // number of a range, the first letter of a set); a code that must exist or a special check
    // names one here.
    QString validText = {};

    QString validEntry() const;
};

// A hidden panel listing the values of a coded field, shown while the field has the focus.
struct LegendDescription {
    QString name;  // "PanelLabel"
    QString field; // the edit it belongs to: "Edit_Clas"
    QString title = {};
    QStringList lines = {};
    bool hiddenByActions = true; // Inserir, Cancelar, Eliminar and Imprimir hide it too
};

// A column of the window's grid.
struct GridColumn {
    QString field;
    QString title;
    Qt::Alignment alignment = {}; // none: numbers right, the rest left
    bool centredTitle = false;
    bool highlightedTitle = false;
    data::DisplayFormat format = {};
};

// How the window's code is proposed and checked when a row is inserted.
struct CodeRules {
    bool integer = true;  // false: a text code
    // false: Edit_Codigo is read-only and has no tab stop; Inserir proposes the code and runs its
    // check at once.
    bool typed = true;
    bool proposed = true; // Inserir proposes the highest code + 1
    bool rangeChecked = true;
    qlonglong minimum = 1, maximum = 999999;
    int textLength = 10; // a text code keeps its first characters
    QString invalidMessage = QStringLiteral("Codigo Inválido ... <ENTER>");
    QString duplicateMessage = QStringLiteral("REGISTO JÁ FOI ABERTO ... <ENTER>");
};

// The print step: the table's search/print dialog over its report form.
struct PrintStep {
    QString dialog = {};   // "TTESSFSPR001"; none when the window previews its report at once
    QString button = QStringLiteral("BotPrint");
    bool withOrder = true; // false: the dialog offers no order and the window leaves its rows as they are
    // Creates the dialog over the live report form and shows it modally (printDialog<Dialog, Report>),
    // or previews the report at once (previewReport<Report>).
    void (*show)(QWidget *window) = nullptr;
};

// Where a window departs from the common steps.
struct Departures {
    bool designationCheckedWhileCancelling = false;
    // Activation leaves both flags at 0, so the entry into the grid that follows saves.
    bool activationSaves = false;
    // The datasets open and the handlers attach on the first activation of each opening only;
    // later activations read the rights and nothing else.
    bool setUpOnFirstActivationOnly = false;
    // The remembered code follows the current row as it changes, not only the row taken into
    // editing.
    bool remembersCurrentRow = false;
    // No cancel flag: every entry into the grid saves and reloads, field checks always run.
    bool withoutCancelFlag = false;
    // Closing the window applies the pending changes before the dataset closes.
    bool savesOnClose = false;
    // Caption labels are highlighted while their field has the focus.
    bool highlightsCaptions = true;
    // Without Terminar the window is closed by its close box only.
    bool withTerminar = true;
    // The status bar shows the common footer text in its second panel; without it, one panel.
    bool footerPanel = true;
};

struct WindowDescription {
    QString objectName; // "TTESSF001"
    QString caption;    // "Tabela de Tipos de Custo"
    QString table;      // "TIPOCUSTO"
    // The table's dataset, in its data module.
    std::function<data::Dataset &()> dataset;
    // The window's place in the rights tables.
    QString program; // "Tipos de Custos"
    QString chapter = QStringLiteral("Tabelas Especificas");
    bool baseModule = false; // rights of "MODULO BASE" instead of "GESTAO TESSARIL"
    QString codeCaption = QStringLiteral("Código : ");
    QString designationName = QStringLiteral("Edit_Designacao");
    QString designationCaption = QStringLiteral("Designação : ");
    QString designationHint = {}; // status panel 0 while the field after the code has the focus
    int designationWidth = 300;
    // The field after the code, where a new code and the grid exit send the focus; a designation
    // that must not be empty unless the window names another column for it.
    QString designationColumn = QStringLiteral("DESIGNACAO");
    bool designationRequired = true;
    QString deleteQuestion = QStringLiteral("ELIMINAÇÃO !!! Confirma ?");
    CodeRules code = {};
    // The fields after the code and the designation, in tab order.
    QList<FieldDescription> fields = {};
    QList<LegendDescription> legends = {};
    QList<GridColumn> grid = {};
    bool gridSelectsCells = false; // the grid selects one cell rather than the whole row
    ListingLayout listing = {};
    PrintStep print = {};
    Departures departures = {};

    // The options of its search/print dialog (order_dialog.h): the dialog's name, the window's
    // caption and table, the order.
    OrderDialogOptions orderDialog() const;
};

// Whether the declared column of `table` is a small integer, which holds -32768 to 32767 only.
bool smallIntegerColumn(const QString &table, const QString &column);
// The platform's refusal of a number that does not fit a small-integer field.
QString smallIntegerRangeMessage(const QString &text, const QString &caption);

} // namespace masters
