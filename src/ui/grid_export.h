// "Exportar" for any table view: its rows as shown, in its visible columns under a bold row of
// titles, written to an .xlsx workbook or CSV (ui/spreadsheet.h). A DbGrid takes its cells typed
// from its dataset; any other view's cells are read from the text it shows ("1.234,50" a number
// in two decimals, "14/03/2025" a date, anything else text).
//
// How a window uses it on a view that is not a DbGrid:
//   ui::addGridExport(GridOrigem); // Ctrl+E while it has the focus, and on its context menu
#pragma once

#include "ui/spreadsheet.h"

#include <QObject>
#include <functional>

class QAction;
class QModelIndex;
class QTableView;
class QWidget;

namespace ui {

// Asks for the file to export to; `selectedFilter` holds the filter chosen. Empty when the user
// gives none.
using SaveFileChooser =
    std::function<QString(QWidget *parent, const QString &caption, const QString &filters, QString *selectedFilter)>;
// A file dialog.
SaveFileChooser saveFileDialog();

// The view's rows as shown, the sheet named after its window; `cellOf(row, column)` gives a
// cell of the model (by default read from its display text).
Sheet sheetOfView(const QTableView *view, const std::function<SheetCell(int row, int column)> &cellOf = {});
// A cell read from the text the model shows at `index`.
SheetCell shownCell(const QModelIndex &index);
// Asks for a file and writes the sheet there, in the format of its extension or, without one,
// of the filter chosen. A failure is shown in a message.
void exportSheet(QWidget *parent, const Sheet &sheet, const SaveFileChooser &choose);

// The "Exportar" action (Ctrl+E while the view has the focus), added to the view's actions.
QAction *newExportAction(QTableView *view);

class GridExport : public QObject {
    Q_OBJECT
public:
    explicit GridExport(QTableView *view);
    QAction *action() const { return m_action; }
    Sheet sheet() const;
    void exportRows();
    SaveFileChooser chooseSaveFile = saveFileDialog(); // replaceable (tests)

private:
    QTableView *m_view;
    QAction *m_action;
};

// Gives a view that is not a DbGrid "Exportar", on its context menu too unless it has a menu of
// its own; the view owns what is returned.
GridExport *addGridExport(QTableView *view);
// The view's "Exportar", null when it has none.
GridExport *gridExportOf(const QTableView *view);

} // namespace ui
