// Exports a window's grid through its own "Exportar" action, to an .xlsx workbook in `dir`, and
// reads it back: a grid without the action, or a workbook whose rows are not the grid's titles
// and rows, is reported in the returned text (empty when all is well).
#pragma once

#include "support/workbook_reader.h"
#include "ui/db_grid.h"
#include "ui/grid_export.h"

#include <QAction>
#include <QDir>
#include <QTableView>

namespace testsupport {

inline QString exportedGridFault(QTableView *grid, const QDir &dir)
{
    const QString path = dir.filePath(grid->objectName() + QStringLiteral(".xlsx"));
    auto answer = [path](QWidget *, const QString &, const QString &, QString *) { return path; };
    QAction *action = nullptr;
    if (auto *dbGrid = qobject_cast<ui::DbGrid *>(grid)) {
        dbGrid->chooseSaveFile = answer;
        action = dbGrid->exportAction();
    } else if (ui::GridExport *exporter = ui::gridExportOf(grid)) {
        exporter->chooseSaveFile = answer;
        action = exporter->action();
    }
    if (!action) return grid->objectName() + QStringLiteral(": no Exportar");
    if (action->shortcut() != QKeySequence(Qt::CTRL | Qt::Key_E) || !grid->actions().contains(action))
        return grid->objectName() + QStringLiteral(": Exportar without Ctrl+E");
    action->trigger();
    const Workbook book = readWorkbook(path);
    if (!book.error.isEmpty()) return grid->objectName() + QStringLiteral(": ") + book.error;
    const int rows = grid->model()->rowCount();
    if (book.rows.size() != rows + 1)
        return QStringLiteral("%1: %2 rows read back, %3 shown")
            .arg(grid->objectName())
            .arg(book.rows.size() - 1)
            .arg(rows);
    if (!book.rows[0].value(0).startsWith(QStringLiteral("*text|")))
        return grid->objectName() + QStringLiteral(": titles ") + book.rows[0].join(u',');
    return {};
}

} // namespace testsupport
