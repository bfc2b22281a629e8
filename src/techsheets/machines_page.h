// The page "Máquinas e Mat.Prima Associada" of the technical-sheet window: the machines a sheet
// row passes through, in sequence, each with up to three raw or subsidiary materials and their
// quantity and price. The grid browses the window's machine list; the edits beside it edit the
// data module's FICTECMAQUINAS row that the list's current row names. Leaving the grid takes that
// row into editing, coming back saves.
#pragma once

#include "data/dataset.h"
#include "techsheets/sheet_page.h"
#include "techsheets/sheet_state.h"

#include <QString>
#include <QVariant>
#include <array>

class QLabel;
class QLineEdit;
class QToolButton;

namespace ui {
class DbEdit;
class DbGrid;
class FocusMove;
class Navigator;
} // namespace ui

namespace techsheets {

// The price a material proposes: the cost the price type ("PUE", "PMC", "CUP") names when it is
// not 0, else the first that is not 0 of the average cost, the last entry price and the standard
// cost, else 0. Unlike the compositions' suggestion, a cost below 0 counts.
double materialPrice(const QString &priceType, double lastEntry, double averageCost, double standardCost);

// What the page keeps for the whole run.
struct MachinePageState {
    GridFlags flags;
    QVariant sequence; // the sequence of the row being created, or of the current row
    QString machine;   // its machine
    int slot = 1;      // the slot whose article code last had the focus
};

MachinePageState &machinePageState();

class MachinesPage : public SheetPage {
    Q_OBJECT
public:
    explicit MachinesPage(TTESSF025 &window, QWidget *parent = nullptr);

    void openDatasets() override;
    void closeDatasets() override;
    void applyRights(const SheetRights &rights) override;
    void leavePage() override;
    void enterPage() override;

    void BotInserirMaquinasClick();
    void BotCancelarMaquinasClick();
    void BotDeleteMaquinasClick();

    // The window's machine list (read-only, with the machine's group and designation) and the
    // material articles by code and by designation.
    data::Dataset FICTECMAQUINAS;
    data::Dataset MATPRIMASNUM;
    data::Dataset MATPRIMASALFA;

    struct Slot {
        ui::DbEdit *article, *designation, *unit, *quantity, *price;
    };

    ui::DbGrid *DBGrid3;
    ui::Navigator *DBNavigator2;
    QLineEdit *Edit_SeqNro, *Edit_Maquina;
    QLabel *Label_MaqDes, *LabelGrupoMaquina;
    ui::DbEdit *Edit_Dificuldade, *Edit_TempoAcerto, *Edit_Rendimento;
    std::array<Slot, 3> slotEdits;
    QToolButton *BotInserirMaquinas, *BotCancelarMaquinas, *BotDeleteMaquinas;
    ui::DbEdit *Edit_FicMaq;

private:
    MachinePageState &state() const { return machinePageState(); }
    bool cancelling() const { return state().flags.cancelFlag == 1; }
    static data::Dataset &machineRows();

    void buildControls();
    void buildLayout();
    void attachHandlers();
    // EnableMaquinasEvents / DisableMaquinasEvents: the field handlers; the grid's are attached
    // with them and detached only by a page change.
    void setFieldHandlers(bool attached);
    void setSlotEditsEnabled(bool enabled);
    void setValueEditsEnabled(bool enabled);

    void DBGrid3Enter();
    void DBGrid3Exit(ui::FocusMove &move);
    void Edit_FicMaqChange();
    void Edit_SeqNroExit(ui::FocusMove &move);
    void Edit_MaquinaExit(ui::FocusMove &move);
    void Edit_DificuldadeExit(ui::FocusMove &move);
    void Edit_TempoAcertoExit(ui::FocusMove &move);
    void Edit_RendimentoExit(ui::FocusMove &move);
    void Edit_ArtNroExit(int slot, ui::FocusMove &move);
    void requiredTextExit(QLineEdit *edit, ui::FocusMove &move);
    void Edit_QtdExit(int slot, ui::FocusMove &move);
    void Edit_PrecoExit(int slot, ui::FocusMove &move);
    void ProcMaquinaClick();
    void ProcMatPrimasClick(data::Dataset &list);
    void CleanMaquinasFields();

    // The sheet row the machines are listed under: sheet number and component.
    QVariantList sheetKey() const;
    bool ReadMaquinas(const QString &code);
    void showMachineGroup();
    // Empties slot n (0-based) in its edits and its row's columns; with the article code too.
    void emptySlot(int slot, bool withArticle);
    // A value of 1 or 2 ("Andamento/Acerto", "Tempo Acerto").
    void checkOneOrTwo(QLineEdit *edit, ui::FocusMove &move);
    // A number that is not 0; false (after a beep) when refused.
    bool nonZeroNumber(QLineEdit *edit, ui::FocusMove &move);
    void refuse(ui::FocusMove &move, const QString &message = {});
    // Saves the machine rows and reloads them and the list, both on the current sheet row,
    // sequence and machine; false when the save failed (the changes stay cached).
    bool saveAndReload();
    void reloadList();
    void focusGrid();
    // Cancels the new row while it has no sequence and machine.
    void dropNewRowWithoutKey();
    QString priceType() const;

    bool m_fieldHandlers = false;
    bool m_gridHandlers = false;
    bool m_syncAttached = false;
};

} // namespace techsheets
