// The record-maintenance window on which every code table is kept: the rows in a read-only grid,
// the fields of the current row in edits beside it, a navigator and a column of flat action
// buttons shown by the user's rights. Leaving the grid puts the current row into editing;
// coming back to it saves (apply, reload, find the row again).
//
// A table's window derives from it, builds its fields and grid columns in its constructor and
// states where it departs from the common steps by its WindowConfig or by overriding a step:
//
//   class TTESSF001 : public masters::MaintenanceWindow {
//     TTESSF001(QWidget *parent) : MaintenanceWindow(dt.TIPOCUSTO, state(), windowConfig(), parent) {
//       Edit_Clas = addField("Edit_Clas", "CLAS", "Classificação : ");
//       addCheck(Edit_Clas, [this](ui::FocusMove &m) { checkRange(m, "CLAS", 1, 4, "Digite de [1 a 4]"); });
//       addGridColumn({"CODIGO", "Tipo Custo", {}, true});
//     }
//     void showPrintDialog() override { TTESSFSPR001 d(report, this); ui::prompter().showModal(d); }
//     static WindowState &state() { static WindowState s; return s; } // one per class, whole run
//   };
//
// Departures: a text code, other code messages or no proposed code (CodeRules); the designation
// checked also while cancelling; a print step that leaves the order alone (WindowConfig); rights
// of the base module. Anything else (activation that saves, a grid exit that does not edit a row
// with code 0, Imprimir previewing at once) overrides the step, which is virtual.
//
// Every focus move goes through the window's ui::FocusController, so a field check refuses a
// move before the control the user was going to is entered.
#pragma once

#include "session/rights.h"
#include "data/dataset.h"
#include "data/dataset_model.h"
#include "ui/focus_controller.h"
#include "ui/prompter.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QKeySequence>
#include <QVariant>
#include <functional>

class QFrame;
class QGridLayout;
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

// How the window's code is proposed and checked when a row is inserted.
struct CodeRules {
    bool integer = true;  // false: a text code (machines)
    bool proposed = true; // Inserir proposes the highest code + 1
    bool rangeChecked = true;
    qlonglong minimum = 1, maximum = 999999;
    int textLength = 10; // a text code keeps its first characters
    QString invalidMessage = QStringLiteral("Codigo Inválido ... <ENTER>");
    QString duplicateMessage = QStringLiteral("REGISTO JÁ FOI ABERTO ... <ENTER>");
};

struct WindowConfig {
    QString objectName; // "TTESSF001"
    QString caption;    // "Tabela de Tipos de Custo"
    QString table;      // "TIPOCUSTO": the print step restores its code order
    QString chapter = QStringLiteral("Tabelas Especificas");
    QString program;         // "Tipos de Custos"
    bool baseModule = false; // rights of "MODULO BASE" instead of "GESTAO TESSARIL"
    CodeRules code;
    bool designationCheckedWhileCancelling = false;
    bool printRestoresOrder = true; // false where the dialog does not reorder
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

class MaintenanceWindow : public QDialog {
    Q_OBJECT
public:
    static inline const QColor kHighlight{255, 255, 128};
    static inline const QColor kPanel{175, 202, 228};

    MaintenanceWindow(data::Dataset &dataset, WindowState &state, WindowConfig config, QWidget *parent = nullptr);
    ~MaintenanceWindow() override;

    data::Dataset &dataset() const { return m_dataset; }
    WindowState &windowState() const { return m_state; }
    const WindowConfig &config() const { return m_config; }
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

protected:
    // --- Building, from the derived constructor ---
    // A bound edit with its caption label (named Label101, Label102, ... in field order), in tab
    // order after the fields before it. `hint` goes to status panel 0 while it has the focus.
    ui::DbEdit *addField(const QString &name, const QString &field, const QString &caption, const QString &hint = {},
                         const QString &suffix = {});
    // A hidden panel listing a coded field's values, shown while the field has the focus.
    // `byActions`: Inserir, Cancelar, Eliminar and Imprimir hide it too.
    QFrame *addLegend(const QString &name, QWidget *field, const QString &title, const QStringList &lines,
                      bool byActions = true);
    void addGridColumn(const GridColumn &column);
    // The field's check on leaving it, skipped while the cancel flag is 1; it refuses the move
    // with refuse() (or move.stay()), or redirects it.
    void addCheck(QWidget *field, std::function<void(ui::FocusMove &)> check);
    // A popup item of a coded field ("Procurar", Insert); it runs only while the handlers are
    // attached.
    void addLookup(QLineEdit *edit, const QString &text, const QKeySequence &key, std::function<void()> handler);
    // The label of a field (for windows that place extra labels beside it).
    QLabel *captionOf(QWidget *field) const { return m_fieldInfo.value(field).label; }
    QGridLayout *fieldsLayout() const { return m_fieldsLayout; }

    // --- Helpers for field checks ---
    // Beep, the message in a box with OK (none when empty), the focus stays on the field.
    void refuse(ui::FocusMove &move, const QString &message = {});
    // A number field: empty gives "Valor Inválido", a value outside [low, high] `outOfRange`.
    bool checkRange(ui::FocusMove &move, const QString &field, double low, double high, const QString &outOfRange);
    // Read<Table>: the row of `referenced` whose CODIGO is `code` becomes current; false when none.
    static bool readCode(data::Dataset &referenced, const QVariant &code);
    void setHint(const QString &text);

    // --- Hooks of the steps ---
    // At activation and close: the table's dataset and those its coded fields refer to.
    virtual void openDatasets();
    virtual void closeDatasets();
    // Creates the table's search/print dialog, shows it modally and frees it.
    virtual void showPrintDialog() = 0;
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

    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int result) override;

private:
    struct FieldInfo {
        QLabel *label = nullptr;
        QString hint;
        QWidget *legend = nullptr;
    };

    QToolButton *addButton(const QString &name, const QString &text, const QString &hint);
    void fieldEnter(QWidget *field);
    void fieldLeave(QWidget *field);
    void setBrowseButtonsEnabled(bool enabled);
    void recordChanged();
    QLabel *makeCaption(const QString &text, QWidget *buddy);
    QVariant codeValue(const QString &text, bool *ok) const;
    int duplicateRow(const QVariant &code) const;

    data::Dataset &m_dataset;
    WindowState &m_state;
    WindowConfig m_config;
    session::RightsFlags m_rights;
    ui::FocusController m_focus{this};
    QGridLayout *m_fieldsLayout;
    QVBoxLayout *m_legendsLayout;
    QList<QWidget *> m_tabOrder;
    QHash<QWidget *, FieldInfo> m_fieldInfo;
    QList<QFrame *> m_actionLegends;
    data::DatasetModel *m_gridModel = nullptr;
    bool m_eventsEnabled = false;
    bool m_modalChildOpen = false;
    bool m_closing = false;
    bool m_shownOnce = false;
    int m_labelCount = 0;
};

} // namespace masters
