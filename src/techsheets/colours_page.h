// The page "Sequência de Côres/Pastas" of the technical-sheet window: the background colours of
// the current sheet row, each at its place in the recipe's colour sequence, with the paste that
// prints it, its quantity and the press settings. Browsed in DBGrid2, left to edit (the key of an
// existing row stays as it is), entered again to save; a new row takes its colour and sequence
// place first, and one already on the sheet row is refused before anything is sent.
#pragma once

#include "data/dataset.h"
#include "techsheets/sheet_page.h"
#include "techsheets/sheet_state.h"

#include <QVariant>

class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace ui {
class DbEdit;
class DbGrid;
class FocusMove;
class Navigator;
} // namespace ui

namespace techsheets {

// Kept for the whole run, like the window's own state.
struct ColourPageState {
    GridFlags flags;
    // The colour and sequence place typed for a new row, or of the row taken into editing: the
    // grid finds that row again after a save.
    QVariant colour, sequence;
    QVariant paste; // the paste last looked up, for its label
};

ColourPageState &colourPageState();

class ColoursPage : public SheetPage {
    Q_OBJECT
public:
    explicit ColoursPage(TTESSF025 &window, QWidget *parent = nullptr);
    ~ColoursPage() override;

    void openDatasets() override;
    void closeDatasets() override;
    void applyRights(const SheetRights &rights) override;
    void leavePage() override;
    void enterPage() override;

    // --- Steps of the page ---
    void EnableCoresEvents();
    void DisableCoresEvents();
    void DBGrid2Enter();
    void DBGrid2Exit(ui::FocusMove &move);
    void Edit_CorFundo1Change();
    void BotInserirCoresClick();
    void BotCancelarCoresClick();
    void BotDeleteCoresClick();
    void BotCoresClick();
    void BotPastasClick();
    void ProcCorBaseClick();
    void ProcPastaClick();
    void CleanCoresFields();
    void Edit_CorExit(ui::FocusMove &move);
    void Edit_SeqCorExit(ui::FocusMove &move);
    void Edit_PastaExit(ui::FocusMove &move);
    // Exact searches; the row found becomes current in its list.
    bool ReadCoresBase(const QVariant &code);
    bool ReadPastas(const QVariant &code);

    // "SELECT * FROM CORESBASE ORDER BY DESIGNACAO" of the company's commercial database.
    data::Dataset CORESBASE;

    QLineEdit *Edit_Cor;
    QLabel *Label_Cor;
    QToolButton *BotCores;
    QSpinBox *Edit_SeqCor;
    ui::DbEdit *Edit_Pasta;
    QLabel *Label_Pasta;
    QToolButton *BotPastas;
    ui::DbEdit *DBEdit24, *Edit_Pressao, *Edit_Recladas, *Edit_Observ;
    ui::DbGrid *DBGrid2;
    ui::Navigator *DBNavigator1;
    QToolButton *BotInserirCores, *BotCancelarCores, *BotDeleteCores;
    // Bound to CORFUNDO and SEQCOR, never shown: the current colour row changed when either does.
    ui::DbEdit *Edit_CorFundo1, *Edit_SeqCor1;

private:
    data::Dataset &rows() const;
    ColourPageState &state() const { return colourPageState(); }
    bool cancelling() const { return state().flags.cancelFlag == 1; }
    void setRowEditsEnabled(bool enabled);
    void setKeyEditsEnabled(bool enabled);
    void showColour(const QVariant &code);
    void showPaste(const QVariant &code);
    void refuse(ui::FocusMove &move, const QString &message = {});
    // Applies the cached changes and reads the rows again; false when either failed (shown).
    bool saveAndReload();
    // Cancels the new row while it has no colour and place.
    void dropNewRowWithoutKey();
    // Opens a dataset, the failure shown.
    static void reopen(data::Dataset &dataset);

    bool m_attached = false;       // the page's handlers (EnableCoresEvents)
    bool m_followsRows = false;    // the hidden key edits' change handler
};

} // namespace techsheets
