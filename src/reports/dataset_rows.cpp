/*
 * Adapts a dataset to the report's row source, and builds child rows by running one dataset again
 * for each master row.
 */
#include "reports/dataset_rows.h"

#include "data/dataset.h"

namespace reports {

int DatasetRows::rowCount() const
{
    return m_dataset.isOpen() ? m_dataset.rowCount() : 0;
}

QVariant DatasetRows::value(int row, const QString &field) const
{
    // Looked up before the row is checked, so an unknown field throws even for a row out of range.
    const int index = m_dataset.fieldIndex(field);
    if (index < 0) throw ReportError(QStringLiteral("Campo inexistente no relatório: %1").arg(field));
    if (row < 0 || row >= rowCount()) return {};
    return m_dataset.value(row, index);
}

ChildRows childDataset(data::Dataset &dataset, QList<std::pair<QString, QString>> parameterFields)
{
    return [&dataset, parameterFields](const RowSource &master, int row) -> std::shared_ptr<const RowSource> {
        // Every result reads this same dataset, so the next master row replaces the rows of the
        // last.
        dataset.close();
        for (const auto &[parameter, field] : parameterFields)
            dataset.setParam(parameter, master.value(row, field));
        dataset.open();
        return std::make_shared<DatasetRows>(dataset);
    };
}

} // namespace reports
