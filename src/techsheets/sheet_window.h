// TTESSF025, "Fichas Técnicas de Estampados": the technical sheet of every printed product. One
// header row per sheet and component, edited on the page "Classificação" and the quality page;
// under it the machine sequence with its raw materials and the colours with their pastes, each on
// a page of its own (SheetPage). Three grids, each browsed, left to edit and entered again to save.
#pragma once

#include "techsheets/sheet_state.h"
#include "ui/focus_controller.h"
#include "ui/window_life_cycle.h"

class QPushButton;
class QTabWidget;

namespace data {
class Dataset;
}

namespace ui {
class StatusBar;
}

namespace techsheets {

class MachinesPage;
class ColoursPage;

class TTESSF025 : public ui::Dialog {
    Q_OBJECT
public:
    explicit TTESSF025(QWidget *parent = nullptr);
    ~TTESSF025() override;

    // --- What the pages use ---
    ui::FocusController &focus() { return m_focus; }
    SheetWindowState &state() const { return sheetWindowState(); }
    const SheetRights &rights() const { return m_rights; }
    // The header dataset (the data module's FICTECMAS), whose current row the pages edit under.
    data::Dataset &header() const;
    // Field checks of the header and the quality page are skipped while it is 1.
    bool headerCancelling() const { return state().header.cancelFlag == 1; }
    // The page-change step (NBClick) for the page now shown.
    void NBClick();
    // The sub-page step of "Máquinas e Seq. de Côres" (NBCoresClick).
    void NBCoresClick();

    QTabWidget *NB;
    QTabWidget *NBCores;
    MachinesPage *machinesPage;
    ColoursPage *coloursPage;
    QPushButton *BotCanc;
    ui::StatusBar *StatusBar;

private:
    ui::FocusController m_focus{this};
    SheetRights m_rights;
};

} // namespace techsheets
