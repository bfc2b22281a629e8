/*
 * Turns a Dataset into a Qt table model that holds no cell values of its own. The dataset's
 * signals drive it: each "about to" signal opens a Qt begin/end bracket and its partner closes it,
 * so views hear of a change before and after it happens. m_fields maps shown columns to dataset
 * fields and is rebuilt when the dataset resets or a column is added; reads go through it. A
 * check-box click travels the other way, through setData() into the dataset.
 */
#include "data/dataset_model.h"

namespace data {

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), m_dataset(dataset)
{
    connect(dataset, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(dataset, &Dataset::reset, this, [this] {
        resolveFields();
        endResetModel();
    });
    connect(dataset, &Dataset::aboutToInsertRow, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(dataset, &Dataset::rowInserted, this, [this] { endInsertRows(); });
    connect(dataset, &Dataset::aboutToRemoveRow, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataset, &Dataset::rowRemoved, this, [this] { endRemoveRows(); });
    // Only the row is taken from the signal, so the whole row is repainted. With no columns the
    // last index would be index(row, -1), which is invalid, hence the test.
    connect(dataset, &Dataset::valueChanged, this, [this](int row) {
        if (columnCount() > 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    resolveFields();
}

void DatasetModel::addColumn(const QString &field, const QString &title, const DisplayFormat &format,
                             Qt::Alignment alignment)
{
    beginResetModel();
    m_columns.append({field.toUpper(), title, format, alignment});
    resolveFields();
    endResetModel();
}

// Entry i of m_fields is the dataset field of shown column i. A listed field the dataset lacks
// still takes its place, as a negative number, so its column stays empty and the columns after it
// do not shift.
void DatasetModel::resolveFields()
{
    m_fields.clear();
    if (m_columns.isEmpty()) {
        for (int f = 0; f < m_dataset->fieldCount(); ++f)
            m_fields.push_back(f);
    } else {
        for (const Column &c : m_columns)
            m_fields.push_back(m_dataset->fieldIndex(c.field));
    }
}

DatasetModel::Column DatasetModel::columnAt(int column) const
{
    if (!m_columns.isEmpty()) return m_columns[column];
    const QString name = m_dataset->fields()[size_t(m_fields[size_t(column)])].name;
    return {name, name, {}, {}};
}

int DatasetModel::fieldOf(int column) const
{
    return column >= 0 && column < int(m_fields.size()) ? m_fields[size_t(column)] : -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_dataset->rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    const int field = fieldOf(index.column());
    if (!index.isValid() || field < 0) return {};
    // With no listed columns m_columns is empty and must not be indexed; this shared default
    // stands in, with plain format and no alignment.
    static const Column plain;
    const Column &c = m_columns.isEmpty() ? plain : m_columns[index.column()];
    const bool checkBox = c.format.kind == DisplayFormat::Kind::CheckBox;
    const FieldType type = m_dataset->fields()[size_t(field)].type;
    switch (role) {
    case Qt::DisplayRole:
        // No text here, or the stored letter would be drawn beside the box.
        if (checkBox) return {};
        return displayText(m_dataset->value(index.row(), field), type, c.format);
    case Qt::EditRole:
        return m_dataset->value(index.row(), field);
    case Qt::CheckStateRole:
        if (!checkBox) return {};
        // Anything but "S", null included, shows as unchecked.
        return m_dataset->value(index.row(), field).toString() == u"S" ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        if (c.alignment) return int(c.alignment);
        const bool number = type == FieldType::Integer || type == FieldType::Float;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
    return columnAt(section).title;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_columns.isEmpty() && m_columns[index.column()].format.kind == DisplayFormat::Kind::CheckBox)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int field = fieldOf(index.column());
    if (role != Qt::CheckStateRole || field < 0 || !(flags(index) & Qt::ItemIsUserCheckable)) return false;
    // setValue() takes a field but no row, so the clicked row must be made current and put into
    // editing first. Only Qt::Checked (2) stores "S"; 0 and 1 store "N".
    m_dataset->setCurrentRow(index.row());
    m_dataset->edit();
    const bool checked = value.toInt() == Qt::Checked;
    m_dataset->setValue(field, checked ? QStringLiteral("S") : QStringLiteral("N"));
    m_dataset->post();
    return true;
}

} // namespace data
