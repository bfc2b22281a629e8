// A Dataset shown in a QTableView: the columns a window's grid lists, with their titles,
// alignments and display formats, and check-box columns over "S"/"N" fields.
//
// How a window uses it:
//   auto *model = new data::DatasetModel(&dt.TIPOCUSTO, grid);
//   model->addColumn("CODIGO", "Código");
//   model->addColumn("DESIGNACAO", "Designação");
//   model->addColumn("PRECO", "Preço", data::DisplayFormat::currency());
//   model->addColumn("ACEDER", "Aceder", data::DisplayFormat::checkBox());
// A model without columns shows every field under its name. Rows follow the dataset (open,
// refresh, insert, delete, edits); a click on a check box puts the row into editing, stores
// "S" or "N" and posts it into the cache.
#pragma once

#include "data/dataset.h"
#include "data/dataset_format.h"

#include <QAbstractTableModel>

namespace data {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        DisplayFormat format;
        Qt::Alignment alignment; // none: numbers right, the rest left
    };

    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }
    void addColumn(const QString &field, const QString &title, const DisplayFormat &format = {},
                   Qt::Alignment alignment = {});
    const QList<Column> &columns() const { return m_columns; }
    // The dataset field shown in a column, or -1.
    int fieldOf(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void resolveFields();
    Column columnAt(int column) const;

    Dataset *m_dataset;
    QList<Column> m_columns;
    std::vector<int> m_fields; // dataset field of each shown column
};

} // namespace data
