/*
 * Turns a table view into a sheet of typed cells and writes it to a file the user picks.
 * sheetOfView walks the visible rows and columns and takes each cell from the caller's function
 * or, without one, from shownCell, which reads the displayed text. exportSheet then asks for the
 * path, settles the format and writes. GridExport ties these steps to an action on one view and
 * lives as that view's child, which is how addGridExport finds it again.
 */
#include "ui/grid_export.h"

#include "data/dataset_format.h"
#include "ui/prompter.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>

namespace ui {

namespace {

const QString kXlsxFilter = QStringLiteral("Folha de cálculo Excel (*.xlsx)");
// exportSheet compares the chosen filter with this exact text, so the dialog must be offered the
// same string.
const QString kCsvFilter = QStringLiteral("Folha de cálculo CSV (*.csv)");

// A number as the programs show it: thousands by ".", decimals after ",", maybe a unit after.
// A whole number that opens with 0 is a code ("007") and stays text.
SheetCell numberShown(const QString &shown)
{
    // The groups are sign, whole part, decimals and unit. Points must separate groups of three:
    // "1.234" and "1234" match, "12.34" does not.
    static const QRegularExpression form(
        QStringLiteral(R"(^(-?)(\d{1,3}(?:\.\d{3})+|0|[1-9]\d*)(?:,(\d+))?(?:\s?(€|%))?$)"));
    const QRegularExpressionMatch m = form.match(shown);
    if (!m.hasMatch()) return {};
    const QString whole = m.captured(2);
    const bool thousands = whole.contains(u'.');
    QString digits = whole;
    digits.remove(u'.');
    const QString decimals = m.captured(3);
    const double value = (m.captured(1) + digits + (decimals.isEmpty() ? QString() : u'.' + decimals)).toDouble();
    return SheetCell::number(value, int(decimals.size()), thousands, m.captured(4));
}

} // namespace

SaveFileChooser saveFileDialog()
{
    return [](QWidget *parent, const QString &caption, const QString &filters, QString *selected) {
        return QFileDialog::getSaveFileName(parent, caption, QDir::homePath(), filters, selected);
    };
}

SheetCell shownCell(const QModelIndex &index)
{
    const QString shown = index.data(Qt::DisplayRole).toString().trimmed();
    if (shown.isEmpty()) return {};
    if (const SheetCell number = numberShown(shown); number.kind == SheetCell::Kind::Number) return number;
    // The format must match the whole text, so "14/03/2025" fails the first form and matches the
    // second. An impossible date such as "31/02/2025" matches neither and stays text.
    for (const auto &[form, withTime] : {std::pair{u"dd/MM/yyyy HH:mm", true}, std::pair{u"dd/MM/yyyy", false}}) {
        const QDateTime when = QDateTime::fromString(shown, QString::fromUtf16(form));
        if (when.isValid()) return SheetCell::dateValue(when, withTime);
    }
    return SheetCell::text(shown);
}

Sheet sheetOfView(const QTableView *view, const std::function<SheetCell(int row, int column)> &cellOf)
{
    Sheet sheet;
    sheet.name = sheetName(view->window()->windowTitle());
    const QAbstractItemModel *model = view->model();
    if (!model) return sheet;
    QList<int> shown;
    for (int visual = 0; visual < view->horizontalHeader()->count(); ++visual) {
        // Walks the columns in the order on screen, so moved columns export as seen; what is
        // collected is the logical index, which the model and cellOf expect.
        const int column = view->horizontalHeader()->logicalIndex(visual);
        if (!view->isColumnHidden(column)) shown << column;
    }
    QList<SheetCell> titles;
    for (int column : shown)
        titles << SheetCell::text(model->headerData(column, Qt::Horizontal).toString(), true);
    sheet.rows << titles;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (view->isRowHidden(row)) continue;
        QList<SheetCell> cells;
        for (int column : shown)
            cells << (cellOf ? cellOf(row, column) : shownCell(model->index(row, column)));
        sheet.rows << cells;
    }
    return sheet;
}

void exportSheet(QWidget *parent, const Sheet &sheet, const SaveFileChooser &choose)
{
    if (!choose) return;
    // Preset so that a chooser that leaves the filter untouched gets a workbook.
    QString filter = kXlsxFilter;
    QString path = choose(parent, QStringLiteral("Exportar"), kXlsxFilter + QStringLiteral(";;") + kCsvFilter, &filter);
    if (path.isEmpty()) return;
    // A known extension wins over the filter. Any other is kept and added to: "lista.v2" with the
    // CSV filter becomes "lista.v2.csv".
    const QString suffix = QFileInfo(path).suffix().toLower();
    SheetFormat format = filter == kCsvFilter ? SheetFormat::Csv : SheetFormat::Xlsx;
    if (suffix == u"csv")
        format = SheetFormat::Csv;
    else if (suffix == u"xlsx")
        format = SheetFormat::Xlsx;
    else
        path += format == SheetFormat::Csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    try {
        writeSheet(sheet, path, format);
    } catch (const SheetError &e) {
        prompter().error(QString::fromStdString(e.what()));
    }
}

// The view owns the action, but nothing is connected here: the caller must connect triggered.
QAction *newExportAction(QTableView *view)
{
    auto *action = new QAction(QStringLiteral("&Exportar"), view);
    action->setObjectName(QStringLiteral("ActExportar"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // Only while the view has the focus: elsewhere a row may be in editing.
    action->setShortcutContext(Qt::WidgetShortcut);
    // The shortcut works only once the action is added to the view, as does the entry in an
    // actions context menu.
    view->addAction(action);
    return action;
}

GridExport::GridExport(QTableView *view) : QObject(view), m_view(view), m_action(newExportAction(view))
{
    // gridExportOf finds the object by this name, so the two must stay equal.
    setObjectName(QStringLiteral("GridExport"));
    // A view with a context menu of its own keeps it; the window adds the action there.
    if (view->contextMenuPolicy() == Qt::DefaultContextMenu) view->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(m_action, &QAction::triggered, this, [this] { exportRows(); });
}

Sheet GridExport::sheet() const
{
    return sheetOfView(m_view);
}

void GridExport::exportRows()
{
    exportSheet(m_view->window(), sheet(), chooseSaveFile);
}

GridExport *addGridExport(QTableView *view)
{
    // Calling this twice on a view returns the first object, so the action is not doubled.
    if (GridExport *existing = gridExportOf(view)) return existing;
    return new GridExport(view);
}

GridExport *gridExportOf(const QTableView *view)
{
    // Looks at direct children only, so the export of a view nested deeper is not taken for this
    // one's.
    return view->findChild<GridExport *>(QStringLiteral("GridExport"), Qt::FindDirectChildrenOnly);
}

} // namespace ui
