/*
 * Lets the user edit one assignment row per material in a grid and turns the rows into an internal
 * requisition. Entering the page builds the assignment through a RequisitionService and copies it
 * into the model; from then on cell edits and the popup lists change that copy through replaceRow.
 * Processing saves the model's rows and then runs the service on them, so clearing or refilling
 * the model drops edits not yet processed. Cell rules and the F1 list hand back a CellOutcome,
 * whose message appears once the row is updated.
 */
#include "planning/requisition_page.h"

#include "data/connections.h"
#include "data/dataset.h"
#include "data/dataset_format.h"
#include "planning/pre_selection_grid.h"
#include "session/session.h"
#include "ui/action_button.h"
#include "ui/focus_controller.h"
#include "ui/grid_export.h"
#include "ui/navigator.h"
#include "ui/prompter.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace planning {

using namespace Qt::StringLiterals;

namespace {

void showOutcome(const CellOutcome &outcome)
{
    if (outcome.message.isEmpty()) return;
    if (outcome.beep) ui::prompter().beep();
    ui::prompter().message(outcome.message);
}

// The typed text of a cell read as the program reads numbers and dates; text it cannot take is
// refused with the message naming the column and the text.
QVariant typed(const QVariant &value, data::FieldType type, const QString &column)
{
    const QString text = value.toString().trimmed();
    // A null result and a ConversionError end the same way: an error message and a null QVariant,
    // which setData takes as a refusal.
    try {
        const QVariant v = data::parseText(text, type);
        if (!v.isNull()) return v;
    } catch (const data::ConversionError &) {
    }
    ui::prompter().error(data::conversionMessage(text, type, column));
    return {};
}

// An invalid index reports column -1, which matches none of these, so a key without a current cell
// or a click off the cells does nothing.
bool popupCell(int column)
{
    return column == AssignmentModel::Supplier || column == AssignmentModel::Price ||
           column == AssignmentModel::Delivery;
}

// The grid's cell editor: Tab or Enter end the typing back in the grid, on the row's next cell,
// rather than moving on to the page's other controls.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto *grid = qobject_cast<QAbstractItemView *>(this->parent());
        ui::FocusController *focus = ui::FocusController::of(parent);
        if (!editor || !grid || !focus) return editor;
        // The model can be reset before the queued step below runs. A persistent index then turns
        // invalid, where a plain QModelIndex would still point at a row that is gone.
        const QPersistentModelIndex cell = index;
        focus->onExit(editor, [grid, cell](ui::FocusMove &move) {
            move.redirect(grid);
            // The step waits for the event loop, and is dropped if something else has moved the
            // current cell by then. From Price (5) it goes to Delivery (6); from Process (7) the
            // next column is 8, equal to columnCount, so the cell stays.
            QTimer::singleShot(0, grid, [grid, cell] {
                if (!cell.isValid() || grid->currentIndex() != cell) return;
                const int next = cell.column() + 1;
                if (next < grid->model()->columnCount()) grid->setCurrentIndex(cell.sibling(cell.row(), next));
            });
        });
        // Clears the handler when the editor goes, so the controller keeps none for an address
        // that a later editor could reuse. With focus as context, the connection ends if the
        // controller goes first.
        connect(editor, &QObject::destroyed, focus, [focus, editor] { focus->onExit(editor, {}); });
        return editor;
    }
};

} // namespace

AssignmentModel::AssignmentModel(std::function<std::optional<QString>(int)> findSupplier, QObject *parent)
    : QAbstractTableModel(parent), m_findSupplier(std::move(findSupplier))
{
}

void AssignmentModel::setRows(QList<AssignmentRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Reports the whole row as changed, because a rule or popup list works on the full AssignmentRow
// and may alter cells beside the edited one. A row out of range is ignored.
void AssignmentModel::replaceRow(int row, const AssignmentRow &value)
{
    if (row < 0 || row >= m_rows.size()) return;
    m_rows[row] = value;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

int AssignmentModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int AssignmentModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant AssignmentModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) {
        const int c = index.column();
        if (c == Quantity || c == Supplier || c == Price) return int(Qt::AlignRight | Qt::AlignVCenter);
        if (c == Process) return int(Qt::AlignCenter);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const AssignmentRow &r = m_rows.at(index.row());
    const bool edit = role == Qt::EditRole;
    // Edited as text: the editor is a line edit for every cell.
    switch (index.column()) {
    case Article: return r.article;
    case Designation: return r.designation;
    case Quantity:
        return edit ? data::editText(r.quantity, data::FieldType::Float) : data::formatNumber(r.quantity, u"0.000"_s);
    case Supplier: return QString::number(r.supplier);
    case SupplierName: return r.supplierName;
    case Price:
        return edit ? data::editText(r.price, data::FieldType::Float) : data::formatNumber(r.price, u"0.0000"_s);
    case Delivery: return data::formatDate(QDateTime(r.delivery.date(), QTime(0, 0)));
    case Process: return r.process;
    }
    return {};
}

QVariant AssignmentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The order follows the Column enum. setData also takes the title from here to name the column
    // when a typed text is refused.
    static const QStringList titles{u"Artigo"_s,          u"Designação"_s, u"Quantidade"_s, u"Forn.Nº"_s,
                                    u"Nome Fornecedor"_s, u"Preço €"_s,    u"Entrega"_s,    u"S/N"_s};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return titles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags AssignmentModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Article and designation are fixed.
    if (index.column() != Article && index.column() != Designation) f |= Qt::ItemIsEditable;
    return f;
}

// Works on a copy of the row: the typed value goes in, the cell's rule adjusts the copy, and
// replaceRow stores it at the end. A case that returns false leaves the stored row untouched; a
// refused price still returns true.
bool AssignmentModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole) return false;
    AssignmentRow row = m_rows.at(index.row());
    const QString title = headerData(index.column(), Qt::Horizontal).toString();
    CellOutcome outcome;
    switch (index.column()) {
    case Quantity: {
        const QVariant v = typed(value, data::FieldType::Float, title);
        if (v.isNull()) return false;
        row.quantity = v.toDouble();
        outcome = quantityLeft(row);
        break;
    }
    case Supplier: {
        // An emptied cell is no supplier.
        const QVariant v =
            value.toString().trimmed().isEmpty() ? QVariant(0) : typed(value, data::FieldType::Integer, title);
        if (v.isNull()) return false;
        row.supplier = v.toInt();
        outcome = supplierLeft(row, m_findSupplier);
        break;
    }
    case SupplierName:
        row.supplierName = value.toString().trimmed();
        break;
    case Price: {
        const QVariant v = typed(value, data::FieldType::Float, title);
        if (v.isNull()) return false;
        row.price = v.toDouble();
        outcome = priceLeft(row);
        // A refused price leaves the row as it was.
        if (!outcome.message.isEmpty()) row = m_rows.at(index.row());
        break;
    }
    case Delivery: {
        const QVariant v = typed(value, data::FieldType::Date, title);
        if (v.isNull()) return false;
        // Takes the new date and the old time: a row at 10.03 08:30 edited to 12.03 becomes 12.03
        // 08:30.
        row.delivery = QDateTime(v.toDateTime().date(), row.delivery.time());
        break;
    }
    case Process: {
        // Case and outer blanks do not matter: " s " is stored as S. Anything but S or N beeps and
        // is refused, an emptied cell included.
        const QString flag = value.toString().trimmed().toUpper();
        if (flag != u"S"_s && flag != u"N"_s) {
            ui::prompter().beep();
            return false;
        }
        row.process = flag;
        break;
    }
    default: return false;
    }
    replaceRow(index.row(), row);
    showOutcome(outcome);
    return true;
}

RequisitionPage::RequisitionPage(QWidget *parent)
    : QWidget(parent),
      m_model(new AssignmentModel([this](int code) { return service().supplierName(code); }, this))
{
    DbGridEnc = new QTableView(this);
    DbGridEnc->setObjectName(u"DbGridEnc"_s);
    DbGridEnc->setModel(m_model);
    // The grid has to be the delegate's parent, as createEditor finds the view through it.
    DbGridEnc->setItemDelegate(new CellDelegate(DbGridEnc));
    // F2 is the popup list's key here, not the editor's.
    DbGridEnc->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    DbGridEnc->setSelectionMode(QAbstractItemView::SingleSelection);
    // One line per material, as the window's other grids show their rows.
    DbGridEnc->verticalHeader()->hide();
    DbGridEnc->verticalHeader()->setDefaultSectionSize(DbGridEnc->fontMetrics().height() + 6);
    DbGridEnc->setWordWrap(false);
    fitColumnsToRows(DbGridEnc);
    // Has to follow setModel, which gives the view a new selection model. Moving between cells of
    // one row emits nothing.
    connect(DbGridEnc->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const int row = currentRow();
        if (row >= 0) emit articleChanged(m_model->rows().at(row).article);
    });

    // The popup menu of the supplier, price and delivery-date cells.
    auto *menu = new QMenu(this);
    // Each action sits in the menu and on the grid itself. The shortcut context counts from the
    // widget holding the action, so the keys work while the grid or its cell editor has the focus.
    auto add = [this, menu](const QString &text, Qt::Key key, auto run) {
        auto *action = menu->addAction(text);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        DbGridEnc->addAction(action);
        // The menu belongs to the supplier, price and delivery-date cells, and so do its keys.
        connect(action, &QAction::triggered, this, [this, run] {
            if (popupCell(DbGridEnc->currentIndex().column())) run();
        });
    };
    add(u"Fornecedores do Artigo"_s, Qt::Key_F1, [this] { chooseArticleSupplier(); });
    add(u"Outros Fornecedores (Num)"_s, Qt::Key_F2, [this] { chooseSupplier(false); });
    add(u"Outros Fornecedores ( Alfa )"_s, Qt::Key_F3, [this] { chooseSupplier(true); });
    menu->addAction(ui::addGridExport(DbGridEnc)->action());
    DbGridEnc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DbGridEnc, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint &at) {
        const QModelIndex cell = DbGridEnc->indexAt(at);
        if (!popupCell(cell.column())) return;
        // The clicked cell must be current before the menu opens: the actions test the current
        // column and the lists change the current row.
        DbGridEnc->setCurrentIndex(cell);
        menu->exec(DbGridEnc->viewport()->mapToGlobal(at));
    });

    DBNavigator1 = new ui::Navigator(this);
    DBNavigator1->setObjectName(u"DBNavigator1"_s);
    DBNavigator1->setView(DbGridEnc);
    BotProcessar = ui::actionButton(this, u"BotProcessar"_s, u"&Processar"_s, u"Processar"_s, QStyle::SP_DialogApplyButton);
    connect(BotProcessar, &QToolButton::clicked, this, &RequisitionPage::BotProcessarClick);
    LabelRequisicao = new QLabel(this);
    LabelRequisicao->setObjectName(u"LabelRequisicao"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addWidget(BotProcessar);
    buttons->addWidget(LabelRequisicao);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(DbGridEnc, 1);
}

// Made anew for each use, so it follows the session's WUtil, WAno and WData as they are at that
// moment; only the date part of WData is passed on.
RequisitionService RequisitionPage::service() const
{
    const session::Session &s = session::current();
    return RequisitionService({s.WUtil, s.WAno, s.WData.date()}, data::connection(QLatin1String(data::kCommercial)));
}

int RequisitionPage::currentRow() const
{
    const QModelIndex current = DbGridEnc->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void RequisitionPage::enter()
{
    try {
        RequisitionService s = service();
        const QString failure = s.buildAssignment();
        // A non-empty text is the reason no assignment was built. The grid is emptied then, so no
        // earlier rows remain to be processed; a DatabaseError instead leaves the rows as they
        // were.
        if (!failure.isEmpty()) {
            clear();
            ui::prompter().message(failure);
            return;
        }
        m_model->setRows(s.assignment());
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        return;
    }
    if (ui::FocusController *focus = ui::FocusController::of(DbGridEnc))
        focus->onExit(DbGridEnc, [this](ui::FocusMove &move) { stepThroughCells(move); });
    if (m_model->rowCount() > 0) DbGridEnc->setCurrentIndex(m_model->index(0, AssignmentModel::Quantity));
    DbGridEnc->setFocus();
}

void RequisitionPage::stepThroughCells(ui::FocusMove &move)
{
    // Enter and Tab move to the grid's next cell, Backtab to the one before; a click leaves it.
    const bool forward = move.reason() == Qt::TabFocusReason;
    if (!forward && move.reason() != Qt::BacktabFocusReason) return;
    // Held before the target is known, so at the first and last cell of the grid the focus stays
    // in it too.
    move.stay();
    const QModelIndex cell = DbGridEnc->currentIndex();
    if (!cell.isValid()) return;
    const int last = AssignmentModel::ColumnCount - 1;
    // Wraps between rows: forward from Process (7) in row 0 gives column 8, which becomes column 0
    // of row 1; back from Article in row 1 gives -1, which becomes column 7 of row 0. A row
    // outside the model leaves the current cell alone.
    int row = cell.row(), column = cell.column() + (forward ? 1 : -1);
    if (column > last) {
        column = 0;
        ++row;
    } else if (column < 0) {
        column = last;
        --row;
    }
    if (row >= 0 && row < m_model->rowCount()) DbGridEnc->setCurrentIndex(m_model->index(row, column));
}

// Leaves m_lastNumber as it is, so lastRequisition() still answers after the label is emptied.
void RequisitionPage::clear()
{
    m_model->setRows({});
    LabelRequisicao->clear();
}

// Reads the suppliers twice: the lookup query offers number and name to choose from, and
// articleSuppliers gives the record that takeArticleSupplier needs, matched by number. A chosen
// number missing from that list changes nothing.
void RequisitionPage::chooseArticleSupplier()
{
    const int row = currentRow();
    if (row < 0) return;
    AssignmentRow value = m_model->rows().at(row);
    data::Dataset list(QLatin1String(data::kCommercial));
    list.setSql(u"SELECT CODFORN, NOME FROM STKARTGFORN WHERE CODARTG = :A ORDER BY CODFORN"_s);
    list.setParam(u"A"_s, value.article);
    try {
        list.open();
        if (!ui::prompter().lookup(list, {{u"CODFORN"_s, u"Fornecedor Nº"_s}, {u"NOME"_s, u"Nome"_s}}) ||
            list.currentRow() < 0)
            return;
        const int chosen = list.value(u"CODFORN"_s).toInt();
        for (const ArticleSupplier &candidate : service().articleSuppliers(value.article)) {
            if (candidate.supplier != chosen) continue;
            const CellOutcome outcome = takeArticleSupplier(value, candidate);
            m_model->replaceRow(row, value);
            showOutcome(outcome);
            break;
        }
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    DbGridEnc->setFocus();
}

void RequisitionPage::chooseSupplier(bool byName)
{
    const int row = currentRow();
    if (row < 0) return;
    data::Dataset list(QLatin1String(data::kCommercial));
    // The sort follows the column shown first. Both column names are literals, so no typed text
    // enters the statement.
    list.setSql(u"SELECT CODIGO, NOME FROM FORNECEDORES ORDER BY "_s + (byName ? u"NOME"_s : u"CODIGO"_s));
    const ui::LookupColumns columns = byName
        ? ui::LookupColumns{{u"NOME"_s, u"Nome"_s}, {u"CODIGO"_s, u"Fornecedor"_s}}
        : ui::LookupColumns{{u"CODIGO"_s, u"Fornecedor"_s}, {u"NOME"_s, u"Nome"_s}};
    try {
        list.open();
        if (ui::prompter().lookup(list, columns) && list.currentRow() >= 0) {
            AssignmentRow value = m_model->rows().at(row);
            takeSupplier(value, {list.value(u"CODIGO"_s).toInt(), list.value(u"NOME"_s).toString()});
            m_model->replaceRow(row, value);
        }
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    DbGridEnc->setFocus();
}

// Without a database error it ends in one of three ways: a failed check, number 0 when there was
// nothing to request, or the number of the requisition written. An error keeps the grid's rows for
// another try.
void RequisitionPage::BotProcessarClick()
{
    ProcessOutcome outcome;
    try {
        RequisitionService s = service();
        // process() is handed no rows, so the edits must be saved first for it to see them.
        s.saveAssignment(m_model->rows());
        outcome = s.process();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        return;
    }
    if (!outcome.check.ok()) {
        ui::prompter().message(outcome.check.message);
        // The row the check stopped at, where the grid shows it.
        const QList<AssignmentRow> &rows = m_model->rows();
        // Matched by the article the check reports; with no match the current cell stays.
        const auto at = std::find_if(rows.cbegin(), rows.cend(),
                                     [&](const AssignmentRow &r) { return r.article == outcome.check.article; });
        if (at != rows.cend())
            DbGridEnc->setCurrentIndex(m_model->index(int(at - rows.cbegin()), AssignmentModel::Quantity));
        DbGridEnc->setFocus();
        return;
    }
    if (outcome.number == 0) {
        ui::prompter().beep();
        ui::prompter().message(kNothingToRequest);
        return;
    }
    // Set before the question, so lastRequisition() is right for whoever handles printRequested
    // and also when the user declines to print.
    m_lastNumber = outcome.number;
    LabelRequisicao->setText(u"Requisição nº : %1"_s.arg(outcome.number));
    if (ui::prompter().confirm(kAskPrint)) emit printRequested(outcome.number);
    DbGridEnc->setFocus();
}

} // namespace planning
