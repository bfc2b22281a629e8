// The pre-selection grid of the requirements window: its quantity "A Processar" is typed in the
// grid and its "S/N" is a check box. The cell editor is always left back into its grid, so that
// leaving the grid (which saves the rows) goes through the grid's own exit step.
#pragma once

#include "data/dataset_model.h"

#include <QStyledItemDelegate>

class QTableView;

namespace planning {

// The grid's columns as wide as their titles and values each time its rows are read anew.
void fitColumnsToRows(QTableView *grid);

class PreSelectionModel : public data::DatasetModel {
    Q_OBJECT
public:
    // `editable` is the dataset field typed in the grid.
    PreSelectionModel(data::Dataset *dataset, QString editable, QObject *parent = nullptr);
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool isEditable(const QModelIndex &index) const;
    QString m_editable;
};

// A plain line editor over a number, read and shown as the program reads and shows numbers.
class QuantityDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

} // namespace planning
