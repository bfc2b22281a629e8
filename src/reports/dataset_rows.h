// Reports over the program's cached-update datasets.
#pragma once

#include "reports/row_source.h"

namespace data {
class Dataset;
}

namespace reports {

// The rows of an open dataset as they stand in its cache, read in place: the dataset must
// outlive the report's layout and keep its rows while it runs.
class DatasetRows : public RowSource {
public:
    explicit DatasetRows(const data::Dataset &dataset) : m_dataset(dataset) {}
    int rowCount() const override;
    QVariant value(int row, const QString &field) const override;

private:
    const data::Dataset &m_dataset;
};

// Child rows read by a dataset of the report's own: for each master row its parameters take the
// master's values ({"WCODIGO", "CODIGO"}) and it is read anew. Reading again drops the
// dataset's cached changes, so never pass it a dataset that a window edits.
ChildRows childDataset(data::Dataset &dataset, QList<std::pair<QString, QString>> parameterFields);

} // namespace reports
