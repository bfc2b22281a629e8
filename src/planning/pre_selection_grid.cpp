/*
 * Lets one field of a dataset be typed in a grid and carries the typed text back into the dataset.
 * The delegate opens a line editor, fills it with the number as text, and on commit parses the
 * text and hands the value to the model. The model accepts it for the field named at construction,
 * moves the dataset to that row and posts the value there; other edits go to the base model.
 * Posting changes the dataset's row, and sending it to the database is left to the owner of the
 * dataset.
 */
#include "planning/pre_selection_grid.h"

#include "data/dataset_format.h"
#include "ui/focus_controller.h"
#include "ui/prompter.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTableView>

namespace planning {

void fitColumnsToRows(QTableView *grid)
{
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, [grid] { grid->resizeColumnsToContents(); });
}

PreSelectionModel::PreSelectionModel(data::Dataset *dataset, QString editable, QObject *parent)
    : data::DatasetModel(dataset, parent), m_editable(std::move(editable))
{
}

// A column without a dataset field gives a negative index, which has to be ruled out before it is
// used to look into the field list.
bool PreSelectionModel::isEditable(const QModelIndex &index) const
{
    const int field = fieldOf(index.column());
    return field >= 0 && dataset()->fields()[size_t(field)].name == m_editable;
}

Qt::ItemFlags PreSelectionModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = data::DatasetModel::flags(index);
    if (index.isValid() && isEditable(index)) f |= Qt::ItemIsEditable;
    return f;
}

bool PreSelectionModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !isEditable(index)) return data::DatasetModel::setData(index, value, role);
    data::Dataset &ds = *dataset();
    // The dataset writes to its current row, so the row of the edited cell must become current
    // first. If the move did not arrive there, the value is refused rather than written into
    // another row.
    ds.setCurrentRow(index.row());
    if (ds.currentRow() != index.row()) return false;
    // A row already being edited or inserted stays in that state; edit() is called from Browse
    // alone.
    if (ds.state() == data::Dataset::State::Browse) ds.edit();
    ds.setValue(fieldOf(index.column()), value);
    ds.post();
    return true;
}

QWidget *QuantityDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *grid = qobject_cast<QAbstractItemView *>(this->parent());
    if (ui::FocusController *focus = ui::FocusController::of(parent); focus && grid) {
        // Tab, Enter or a click elsewhere end the typing in the grid; the next move leaves it.
        focus->onExit(editor, [grid](ui::FocusMove &move) { move.redirect(grid); });
        // The exit step is taken back when the editor goes, so that the focus controller keeps no
        // step for a destroyed widget.
        connect(editor, &QObject::destroyed, focus, [focus, editor] { focus->onExit(editor, {}); });
    }
    return editor;
}

void QuantityDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QLineEdit *>(editor)->setText(data::editText(index.data(Qt::EditRole), data::FieldType::Float));
}

void QuantityDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // Text that does not parse is reported and the model is left untouched, so the cell keeps its
    // former quantity.
    const QString text = static_cast<QLineEdit *>(editor)->text().trimmed();
    QVariant value;
    try {
        value = data::parseText(text, data::FieldType::Float);
    } catch (const data::ConversionError &e) {
        ui::prompter().beep();
        ui::prompter().message(e.message());
        return;
    }
    // Nothing typed is nothing to process.
    model->setData(index, value.isNull() ? QVariant(0.0) : value, Qt::EditRole);
}

} // namespace planning
