// The record-maintenance window on which every code table is kept: the rows in a read-only grid,
// the fields of the current row in edits beside it, a navigator and a column of flat action
// buttons shown by the user's rights. Leaving the grid puts the current row into editing;
// coming back to it saves (apply, reload, find the row again).
//
// A table's window is its description (window_description.h): the base builds the fields, their
// checks, the legends and the grid from it. The window class, its report form and its dialog:
//
//   class TTESSF001 : public DescribedWindow<TTESSF001> {
//       Q_OBJECT
//   public:
//       using DescribedWindow::DescribedWindow;
//       static const WindowDescription &description();
//   };
//   class TTESSFPR001 : public WindowListing<TTESSFPR001, TTESSF001> {};
//   class TTESSFSPR001 : public OrderDialog { ... OrderDialog(report, TTESSF001::description().orderDialog(), parent)
//   };
//
// Departures the description names: a text code, a code nobody types, other code messages or no
// proposed code (CodeRules); fields on one line, disabled, read-only or with a value for new rows;
// codes of other tables with their designation label and lookup, values no other row may have
// (the field rules); activation that saves or sets up once, no cancel flag, saving on close, no
// caption highlight (Departures); a print step that leaves the order alone or previews at once
// (PrintStep); rights of the base module. Anything else overrides the step, which is virtual.
//
// Every focus move goes through the window's ui::FocusController, so a field check refuses a
// move before the control the user was going to is entered.
#pragma once

#include "data/dataset.h"
#include "data/dataset_model.h"
#include "data/module_instance.h"
#include "masters/listing_form.h"
#include "masters/window_description.h"
#include "session/rights.h"
#include "ui/focus_controller.h"
#include "ui/grid_save_cycle.h"
#include "ui/prompter.h"
#include "ui/window_life_cycle.h"

#include <QHash>
#include <QKeySequence>
#include <QVariant>
#include <functional>
#include <memory>

class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace ui {
class DbEdit;
class DbGrid;
class Navigator;
class StatusBar;
} // namespace ui

namespace masters {

// Kept per window class for the whole run, so that a window reopened in the same run starts on
// the row last edited in it.
struct WindowState {
    int insertFlag = 0; // 1 from Inserir until the focus is back in the grid
    int cancelFlag = 0; // 1 after activation and Cancelar: field checks skipped, no save
    QVariant rememberedCode;
};

class MaintenanceWindow : public ui::Dialog {
    Q_OBJECT
public:
    // Builds the window that `description` describes over its dataset.
    MaintenanceWindow(const WindowDescription &description, WindowState &state, QWidget *parent = nullptr);
    ~MaintenanceWindow() override;

    data::Dataset &dataset() const { return m_dataset; }
    WindowState &windowState() const { return m_state; }
    const WindowDescription &windowDescription() const { return m_description; }
    const session::RightsFlags &rightsFlags() const { return m_rights; }
    ui::FocusController &focus() { return m_focus; }

    // --- The steps of the pattern, in the names the handlers carry ---
    virtual void FormActivate();
    virtual void ReadAcessosUtil();
    virtual void DisableAcessosBotoes();
    void EnableEvents();
    void DisableEvents();
    virtual void DbGrid1Enter();
    virtual void DbGrid1Exit(ui::FocusMove &move);
    virtual void BotInserirClick();
    virtual void BotCancelarClick();
    virtual void BotDeleteClick();
    virtual void BotPrintClick();
    void BitTerminarClick() { close(); }
    virtual void Edit_Codigo1Change();
    virtual void Edit_CodigoExit(ui::FocusMove &move);
    virtual void Edit_DesignacaoExit(ui::FocusMove &move);
    virtual void FormClose();

    // Controls every window has.
    QLineEdit *Edit_Codigo;
    ui::DbEdit *Edit_Codigo1;
    ui::DbEdit *Edit_Designacao;
    ui::DbGrid *DBGrid1;
    ui::Navigator *BotNavig;
    QToolButton *BotInserir, *BotCancelar, *BotDelete, *BotPrint, *BitTerminar;
    ui::StatusBar *StatusBar;
    // A described field's edit and legend panel by name ("Edit_Clas", "PanelLabel"); null when the
    // description has none.
    ui::DbEdit *edit(const QString &name) const { return m_edits.value(name); }
    QFrame *legend(const QString &name) const { return m_legends.value(name); }

    // --- Helpers for field checks, a SpecialCheck's too ---
    // Beep, the message in a box with OK (none when empty), the focus stays on the field.
    void refuse(ui::FocusMove &move, const QString &message = {});
    // A number field: empty gives "Valor Inválido", a value outside [low, high] `outOfRange`.
    bool checkRange(ui::FocusMove &move, const QString &field, double low, double high, const QString &outOfRange,
                    const QString &empty = QStringLiteral("Valor Inválido"));
    // Read<Table>: the row of `referenced` whose CODIGO is `code` becomes current; false when none.
    static bool readCode(data::Dataset &referenced, const QVariant &code);
    // The field of the current row; null when there is none.
    QVariant currentValue(const QString &field) const;
    // The label beside a coded field that shows the referenced designation; null when none.
    QLabel *designationLabel(const QWidget *field) const;
    // The line of a field's edit, to which a window may add a control (a button beside it).
    QHBoxLayout *lineOf(QWidget *field) const { return m_lines.value(field); }

protected:
    // A popup item of a coded field ("Procurar", Insert); it runs only while the handlers are
    // attached.
    void addLookup(QLineEdit *edit, const QString &text, const QKeySequence &key, std::function<void()> handler);
    // The label of a field (for windows that place extra labels beside it).
    QLabel *captionOf(QWidget *field) const { return m_fieldInfo.value(field).caption; }
    QGridLayout *fieldsLayout() const { return m_fieldsLayout; }
    void setHint(const QString &text);

    // --- Hooks of the steps ---
    // At activation and close: the table's dataset and those its coded fields refer to.
    virtual void openDatasets();
    virtual void closeDatasets();
    // The read-only copy the uniqueness checks look in, reloaded with the table.
    void reloadCheckCopy();
    // Creates the table's search/print dialog, shows it modally and frees it (the description's
    // print step).
    virtual void showPrintDialog();
    // A new row has its code: defaults of other fields.
    virtual void newRowDefaults() {}
    // Hides the legend panels that the action buttons hide.
    void hideLegends();
    // At activation and Cancelar: the focus to the grid, running the grid-entry step also
    // when the grid has the focus already.
    void enterGrid();
    // Cancels the row being edited or inserted, the grid showing the row that is current after.
    void cancelRow();
    // The code the record-change step shows for the current row.
    QString currentCodeText() const;

    void keyPressEvent(QKeyEvent *e) override;

private:
    struct FieldInfo {
        QLabel *label = nullptr;   // highlighted while the field has the focus
        QLabel *caption = nullptr; // its own caption
        QString hint;
        QWidget *legend = nullptr;
    };

    QToolButton *addButton(const QString &name, const QString &text, const QString &hint);
    // A bound edit with its caption label (named Label101, Label102, ... in field order), in tab
    // order after the fields before it.
    ui::DbEdit *addField(const FieldDescription &field);
    void addLegend(const LegendDescription &legend);
    void addGridColumn(const GridColumn &column);
    // The field's check on leaving it, skipped while the cancel flag is 1 (the designation's
    // decides about the flag itself); it refuses the move with refuse() or move.stay(), or
    // redirects it.
    void addCheck(QWidget *field, std::function<void(ui::FocusMove &)> check);
    // The check a rule describes.
    std::function<void(ui::FocusMove &)> ruleCheck(ui::DbEdit *edit, const FieldRule &rule, bool smallInteger);
    // The check skips are on: the cancel flag is 1 in a window that has one.
    bool cancelling() const;
    static bool fitsSmallInteger(const QVariant &value);
    // A coded field: its referenced dataset, designation label and lookup.
    void addReference(ui::DbEdit *edit, const MustExist &rule);
    void checkReference(ui::FocusMove &move, ui::DbEdit *edit, const MustExist &rule);
    void showDesignation(ui::DbEdit *edit);
    void clearDesignations();
    bool usedByAnotherRow(const QString &field) const;
    void fieldEnter(QWidget *field);
    void fieldLeave(QWidget *field);
    void setBrowseButtonsEnabled(bool enabled);
    void recordChanged();
    // The first show: tab order, room for the legends, grid widths, fixed size and centring.
    void layOutFirstShow();
    // The grid's columns fitted to their titles and rows; returns the width they need.
    int fitGridColumns();
    // Once, when the rows are first read: the window widens for columns wider than their titles.
    void fitGridToRows();
    QLabel *makeCaption(const QString &text, QWidget *buddy);
    QVariant codeValue(const QString &text, bool *ok) const;
    int duplicateRow(const QVariant &code) const;

    WindowDescription m_description;
    data::Dataset &m_dataset;
    WindowState &m_state;
    ui::GridSaveCycle m_save;
    struct Reference {
        ui::DbEdit *edit;
        QLabel *label;
        MustExist rule;
    };
    // The datasets that the fields' codes must exist in, reached when the window opens them.
    QList<std::function<data::Dataset &()>> m_referenced;
    QList<Reference> m_designations;
    std::unique_ptr<data::Dataset> m_checkCopy;
    QList<std::pair<QString, QString>> m_newRowValues;
    QHash<QWidget *, QHBoxLayout *> m_lines;
    QHBoxLayout *m_lastLine = nullptr;
    QLabel *m_lastLineCaption = nullptr;
    int m_activations = 0;
    bool m_gridFittedToRows = false;
    QHash<QString, ui::DbEdit *> m_edits;
    QHash<QString, QFrame *> m_legends;
    session::RightsFlags m_rights;
    ui::FocusController m_focus{this};
    QGridLayout *m_fieldsLayout;
    QVBoxLayout *m_legendsLayout;
    QList<QWidget *> m_tabOrder;
    QHash<QWidget *, FieldInfo> m_fieldInfo;
    QList<QFrame *> m_actionLegends;
    data::DatasetModel *m_gridModel = nullptr;
    bool m_eventsEnabled = false;
    int m_labelCount = 0;
};

// A window class built from Self::description(), with its state kept for the whole run.
template <class Self> class DescribedWindow : public MaintenanceWindow {
public:
    explicit DescribedWindow(QWidget *parent = nullptr) : MaintenanceWindow(Self::description(), state(), parent) {}
    static WindowState &state()
    {
        static WindowState s;
        return s;
    }
};

// The report form of the window class Window: the listing of its description over its dataset,
// reached through Self::instance() while the window's opener holds it.
template <class Self, class Window> class WindowListing : public ListingForm, public data::ModuleInstance<Self> {
public:
    WindowListing() : ListingForm(Window::description().dataset(), Window::description().listing) {}
};

// A print step: the dialog Dialog over the live report form Report, shown modally and freed.
template <class Dialog, class Report> void printDialog(QWidget *window)
{
    Report *report = Report::instance();
    if (!report) return;
    Dialog dialog(*report, window);
    ui::prompter().showModal(dialog);
}

// A print step without a dialog: the preview of the live report form Report at once.
template <class Report> void previewReport(QWidget *window)
{
    if (Report *report = Report::instance()) report->preview(window, false);
}

} // namespace masters
