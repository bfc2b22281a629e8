#include "planning/requisition_page.h"

#include "data/connections.h"
#include "data/dataset.h"
#include "session/session.h"
#include "ui/action_button.h"
#include "ui/focus_controller.h"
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

const QString kDateFormat = u"dd/MM/yyyy"_s;

void showOutcome(const CellOutcome &outcome)
{
    if (outcome.message.isEmpty()) return;
    if (outcome.beep) ui::prompter().beep();
    ui::prompter().message(outcome.message);
}

double numberOf(const QVariant &value, bool *ok)
{
    QString text = value.toString().trimmed();
    text.replace(u',', u'.');
    return text.toDouble(ok);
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
        const QPersistentModelIndex cell = index;
        focus->onExit(editor, [grid, cell](ui::FocusMove &move) {
            move.redirect(grid);
            QTimer::singleShot(0, grid, [grid, cell] {
                if (!cell.isValid() || grid->currentIndex() != cell) return;
                const int next = cell.column() + 1;
                if (next < grid->model()->columnCount()) grid->setCurrentIndex(cell.sibling(cell.row(), next));
            });
        });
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
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const AssignmentRow &r = m_rows.at(index.row());
    switch (index.column()) {
    case Article: return r.article;
    case Designation: return r.designation;
    // Edited as text: the editor is a line edit for every cell.
    case Quantity: return role == Qt::EditRole ? QString::number(r.quantity) : QString::number(r.quantity, 'f', 3);
    case Supplier: return QString::number(r.supplier);
    case SupplierName: return r.supplierName;
    case Price: return role == Qt::EditRole ? QString::number(r.price) : QString::number(r.price, 'f', 4);
    case Delivery: return r.delivery.date().toString(kDateFormat);
    case Process: return r.process;
    }
    return {};
}

QVariant AssignmentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles{u"Artigo"_s,          u"Designação"_s, u"Quantidade"_s, u"Forn.Nº"_s,
                                    u"Nome Fornecedor"_s, u"Preço €"_s,    u"Entrega"_s,    u"S/N"_s};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return titles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags AssignmentModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Article and designation are fixed; the supplier's name follows its number.
    if (index.column() != Article && index.column() != Designation && index.column() != SupplierName)
        f |= Qt::ItemIsEditable;
    return f;
}

bool AssignmentModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole) return false;
    AssignmentRow row = m_rows.at(index.row());
    bool ok = true;
    CellOutcome outcome;
    switch (index.column()) {
    case Quantity:
        row.quantity = numberOf(value, &ok);
        if (ok) outcome = quantityLeft(row);
        break;
    case Supplier:
        row.supplier = value.toString().trimmed().isEmpty() ? 0 : value.toString().trimmed().toInt(&ok);
        if (ok) outcome = supplierLeft(row, m_findSupplier);
        break;
    case Price:
        row.price = numberOf(value, &ok);
        if (ok) {
            outcome = priceLeft(row);
            // A refused price leaves the row as it was.
            if (!outcome.message.isEmpty()) row = m_rows.at(index.row());
        }
        break;
    case Delivery: {
        const QDate day = QDate::fromString(value.toString().trimmed(), kDateFormat);
        ok = day.isValid();
        if (ok) row.delivery = QDateTime(day, row.delivery.time());
        break;
    }
    case Process: {
        const QString flag = value.toString().trimmed().toUpper();
        ok = flag == u"S"_s || flag == u"N"_s;
        if (ok) row.process = flag;
        break;
    }
    default: return false;
    }
    if (!ok) {
        ui::prompter().beep();
        return false;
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
    DbGridEnc->setItemDelegate(new CellDelegate(DbGridEnc));
    // F2 is the popup list's key here, not the editor's.
    DbGridEnc->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    DbGridEnc->setSelectionMode(QAbstractItemView::SingleSelection);
    DbGridEnc->horizontalHeader()->setStretchLastSection(true);
    connect(DbGridEnc->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        const int row = currentRow();
        if (row >= 0) emit articleChanged(m_model->rows().at(row).article);
    });

    // The popup menu of the supplier, price and delivery-date cells.
    auto *menu = new QMenu(this);
    auto add = [this, menu](const QString &text, Qt::Key key, auto run) {
        auto *action = menu->addAction(text);
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        DbGridEnc->addAction(action);
        connect(action, &QAction::triggered, this, run);
    };
    add(u"Fornecedores do Artigo"_s, Qt::Key_F1, [this] { chooseArticleSupplier(); });
    add(u"Outros Fornecedores (Num)"_s, Qt::Key_F2, [this] { chooseSupplier(false); });
    add(u"Outros Fornecedores ( Alfa )"_s, Qt::Key_F3, [this] { chooseSupplier(true); });
    DbGridEnc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DbGridEnc, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint &at) {
        const int column = DbGridEnc->indexAt(at).column();
        if (column == AssignmentModel::Supplier || column == AssignmentModel::Price ||
            column == AssignmentModel::Delivery)
            menu->exec(DbGridEnc->viewport()->mapToGlobal(at));
    });

    BotProcessar = ui::actionButton(this, u"BotProcessar"_s, u"&Processar"_s, u"Processar"_s, QStyle::SP_DialogApplyButton);
    connect(BotProcessar, &QToolButton::clicked, this, &RequisitionPage::BotProcessarClick);
    LabelRequisicao = new QLabel(this);
    LabelRequisicao->setObjectName(u"LabelRequisicao"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BotProcessar);
    buttons->addWidget(LabelRequisicao);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(DbGridEnc, 1);
}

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
    if (m_model->rowCount() > 0) DbGridEnc->setCurrentIndex(m_model->index(0, AssignmentModel::Quantity));
    DbGridEnc->setFocus();
}

void RequisitionPage::clear()
{
    m_model->setRows({});
    LabelRequisicao->clear();
}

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

void RequisitionPage::BotProcessarClick()
{
    ProcessOutcome outcome;
    try {
        RequisitionService s = service();
        s.saveAssignment(m_model->rows());
        outcome = s.process();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        return;
    }
    if (!outcome.check.ok()) {
        ui::prompter().message(outcome.check.message);
        DbGridEnc->setCurrentIndex(m_model->index(outcome.check.row, AssignmentModel::Quantity));
        DbGridEnc->setFocus();
        return;
    }
    if (outcome.number == 0) {
        ui::prompter().beep();
        ui::prompter().message(kNothingToRequest);
        return;
    }
    m_lastNumber = outcome.number;
    LabelRequisicao->setText(u"Requisição nº : %1"_s.arg(outcome.number));
    if (ui::prompter().confirm(kAskPrint)) emit printRequested(outcome.number);
    DbGridEnc->setFocus();
}

} // namespace planning
