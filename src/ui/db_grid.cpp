/*
 * Keeps a table view and a dataset on the same row, and reads the rows as typed cells for export
 * and as folded text for searching. A row picked in the view reaches the dataset through
 * onCurrentChanged; a dataset move or a model reset comes back through showCurrentRow. Both raise
 * m_syncing, so that neither answers the change the other is making. Export passes the cells from
 * cellAt through sheetOfView to exportSheet, while the search moves only the dataset's row and
 * lets the grid follow by the same signal.
 */
#include "ui/db_grid.h"

#include "ui/grid_export.h"
#include "ui/prompter.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>

namespace ui {

namespace {

// The places a number was shown with: the digits after the decimal comma.
int shownDecimals(const QString &shown)
{
    const qsizetype point = shown.indexOf(data::locale().decimalPoint());
    if (point < 0) return 0;
    int digits = 0;
    // Stops at the first character that is not a digit, so a unit after the number is not counted:
    // "12,5 %" gives 1.
    for (qsizetype i = point + 1; i < shown.size() && shown[i].isDigit(); ++i)
        ++digits;
    return digits;
}

// The cell keeps the full value and takes only its look from the text: 2.345 shown as "2,35" stays
// 2.345 with two decimals. A value shown as nothing gives an empty cell.
SheetCell numberAsShown(double value, const QString &shown, bool thousands)
{
    if (shown.isEmpty()) return {};
    return SheetCell::number(value, shownDecimals(shown), thousands);
}

// A number picture separates thousands when its integer part has a ",".
bool separatesThousands(const QString &pattern)
{
    // Only the part before the first "." counts: "#,##0.00" gives "#,##0" and true, "0.00" gives
    // "0" and false.
    return pattern.section(u'.', 0, 0).contains(u',');
}

} // namespace

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // The selected row stays as visible when the grid does not have the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

void DbGrid::setModel(data::DatasetModel *model)
{
    if (m_model) disconnect(m_model->dataset(), nullptr, this, nullptr);
    m_model = model;
    QTableView::setModel(model);
    if (!model) return;
    // QTableView::setModel creates a new selection model, so this connection has to be made after
    // it, and again for each model.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DbGrid::onCurrentChanged);
    connect(model->dataset(), &data::Dataset::currentRowChanged, this, &DbGrid::showCurrentRow);
    connect(model, &QAbstractItemModel::modelReset, this, &DbGrid::showCurrentRow);
    showCurrentRow();
}

void DbGrid::showCurrentRow()
{
    if (!m_model || m_syncing) return;
    const int row = m_model->dataset()->currentRow();
    // Changing the selection below emits currentRowChanged; the flag keeps onCurrentChanged from
    // writing that row back to the dataset.
    m_syncing = true;
    if (row < 0) {
        selectionModel()->clear();
    } else {
        const QModelIndex current = currentIndex();
        // Keeps the column the user was in, so following the dataset changes the row alone; column
        // 0 serves when nothing was current.
        const QModelIndex target = m_model->index(row, current.isValid() ? current.column() : 0);
        // A grid that selects cells keeps one cell selected, not the row.
        const auto whole =
            selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate;
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | whole);
        scrollTo(target);
    }
    m_syncing = false;
}

void DbGrid::onCurrentChanged(const QModelIndex &current)
{
    // An invalid index means that the view lost its current row, for instance on a clear; the
    // dataset's row is then left alone.
    if (!m_model || m_syncing || !current.isValid()) return;
    m_syncing = true;
    m_model->dataset()->setCurrentRow(current.row());
    // Must be lowered before the check below, since showCurrentRow returns at once while it is
    // set.
    m_syncing = false;
    // Posting may have kept the dataset elsewhere; show where it is.
    if (m_model->dataset()->currentRow() != current.row()) showCurrentRow();
}

} // namespace ui

namespace ui {

void DbGrid::addExport()
{
    if (m_exportAction) return;
    // Set here, so a replacement chooser has to be assigned after this call; a second call returns
    // earlier and keeps it.
    chooseSaveFile = saveFileDialog();
    m_exportAction = newExportAction(this);
    connect(m_exportAction, &QAction::triggered, this, [this] { exportRows(); });
}

void DbGrid::addExportAndFind(const QStringList &searchFields)
{
    // Replaced on every call, even when the action already exists, so a later call can change the
    // fields searched.
    m_searchFields = searchFields;
    addExport();
    if (m_findAction) return;
    askText = [](QWidget *parent, const QString &caption, const QString &label, QString &text) {
        bool ok = false;
        const QString typed = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, text, &ok);
        // A cancelled dialog leaves the caller's text as it was.
        if (ok) text = typed;
        return ok;
    };
    m_findAction = new QAction(QStringLiteral("&Localizar"), this);
    m_findAction->setObjectName(QStringLiteral("ActLocalizar"));
    m_findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_findAction->setShortcutContext(Qt::WidgetShortcut);
    addAction(m_findAction);
    connect(m_findAction, &QAction::triggered, this, [this] { findNext(); });
}

void DbGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // A click that the window's field check kept from reaching the grid opens no menu either.
    // A grid that never takes the focus offers its menu all the same.
    if (!m_exportAction || (!hasFocus() && focusPolicy() != Qt::NoFocus)) {
        QTableView::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("MenuGrelha"));
    // The menu only borrows the actions; they belong to the grid and outlive this local menu.
    menu.addAction(m_exportAction);
    if (m_findAction) menu.addAction(m_findAction);
    menu.exec(event->globalPos());
}

// The column's format decides the cell first; a plain one falls through to the field's type. A
// column without a field and a null value both give an empty cell.
SheetCell DbGrid::cellAt(int row, int column) const
{
    const int field = m_model->fieldOf(column);
    if (field < 0) return {};
    const data::Dataset *ds = m_model->dataset();
    const QVariant value = ds->value(row, field);
    if (value.isNull()) return {};
    const data::FieldType type = ds->fields()[size_t(field)].type;
    const QList<data::DatasetModel::Column> &columns = m_model->columns();
    const data::DisplayFormat format = columns.isEmpty() ? data::DisplayFormat{} : columns[column].format;
    switch (format.kind) {
    case data::DisplayFormat::Kind::CheckBox:
        return SheetCell::text(value.toString());
    case data::DisplayFormat::Kind::Currency:
        return SheetCell::number(value.toDouble(), 2, true, QStringLiteral("€"));
    case data::DisplayFormat::Kind::Date:
        return SheetCell::dateValue(value.toDateTime());
    case data::DisplayFormat::Kind::Number:
        return numberAsShown(value.toDouble(), data::displayText(value, type, format),
                             separatesThousands(format.pattern));
    case data::DisplayFormat::Kind::Plain:
        break;
    }
    switch (type) {
    case data::FieldType::Integer:
        return SheetCell::number(double(value.toLongLong()), 0);
    case data::FieldType::Float:
        return numberAsShown(value.toDouble(), data::displayText(value, type), false);
    case data::FieldType::Date: {
        const QDateTime when = value.toDateTime();
        // The time is kept only when it is not midnight: 14/03/2025 09:30 shows it, 14/03/2025
        // 00:00 is a bare date.
        return SheetCell::dateValue(when, when.time() != QTime(0, 0));
    }
    default:
        return SheetCell::text(data::displayText(value, type));
    }
}

Sheet DbGrid::sheet() const
{
    // cellAt needs the dataset model; without it the cells are read from the text shown.
    if (!m_model) return sheetOfView(this);
    return sheetOfView(this, [this](int row, int column) { return cellAt(row, column); });
}

void DbGrid::exportRows()
{
    if (!m_exportAction) return;
    exportSheet(window(), sheet(), chooseSaveFile);
}

// Decomposition splits "É" into "E" and a combining accent, the loop drops the accent, and folding
// gives "e". A letter that has no decomposition, such as "ø", keeps its form.
QString DbGrid::searchFolded(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) kept += c;
    return kept.toCaseFolded();
}

int DbGrid::rowContaining(const QString &text) const
{
    const data::Dataset *ds = dataset();
    const QString wanted = searchFolded(text);
    // Every text contains the empty one, so a search that folds to nothing would otherwise match
    // the very next row.
    if (!ds || wanted.isEmpty()) return -1;
    QList<int> fields;
    for (const QString &name : m_searchFields)
        if (const int f = ds->fieldIndex(name.toUpper()); f >= 0) fields << f;
    const int count = ds->rowCount();
    for (int step = 1; step <= count; ++step) {
        // With 5 rows and row 3 current the order is 4, 0, 1, 2, 3: the current row comes last.
        // With no current row (-1) it starts at 0. An empty dataset never enters the loop, so the
        // remainder is never taken by zero.
        const int row = (std::max(ds->currentRow(), -1) + step) % count;
        for (int f : fields) {
            const QString value = data::editText(ds->value(row, f), ds->fields()[size_t(f)].type);
            if (searchFolded(value).contains(wanted)) return row;
        }
    }
    return -1;
}

void DbGrid::findNext()
{
    if (!m_findAction || !askText) return;
    // Offers the last text again; confirming it steps to the next match, because rowContaining
    // starts after the current row.
    QString text = m_lastSearch;
    if (!askText(window(), QStringLiteral("Localizar"), QStringLiteral("Texto a localizar : "), text)) return;
    m_lastSearch = text;
    if (text.trimmed().isEmpty()) return;
    const int row = rowContaining(text);
    if (row < 0) {
        prompter().beep();
        prompter().message(QStringLiteral("Texto não encontrado : %1").arg(text));
        return;
    }
    dataset()->setCurrentRow(row);
}

} // namespace ui
