// What the technical-sheet window keeps for the whole run, so that a window reopened in the same
// run starts on the sheet last worked on, and what its pages read of one another.
#pragma once

#include "session/rights.h"

#include <QVariant>

namespace techsheets {

// The insert and cancel flags of one of the window's grids.
struct GridFlags {
    int insertFlag = 0; // 1 from Inserir until the focus is back in the grid
    int cancelFlag = 0; // 1 after Cancelar and page changes: checks skipped, no save at grid entry
};

struct SheetWindowState {
    GridFlags header;
    // The key of the header row taken into editing or being created; the header grid is
    // repositioned on it after every reload, and the pages edit the rows under it.
    QVariant sheet, component;
    QVariant customer; // the customer of the design last shown
    QVariant design, frame;
};

SheetWindowState &sheetWindowState();

// The rights the window reads at every activation: its own, and whether each table button may
// open the window of its table (the main menu's rule for that window's rights row).
struct SheetRights {
    session::RightsFlags window;
    bool colourTable = false;    // BotCores
    bool designTable = false;    // BotDesenhos
    bool pasteTable = false;     // BotPastas
    bool componentTable = false; // BotComponentes
    bool frameTable = false;     // BotQuadros
};

} // namespace techsheets
