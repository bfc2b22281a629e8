#include "ui/db_grid.h"

#include <QHeaderView>

namespace ui {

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
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DbGrid::onCurrentChanged);
    connect(model->dataset(), &data::Dataset::currentRowChanged, this, &DbGrid::showCurrentRow);
    connect(model, &QAbstractItemModel::modelReset, this, &DbGrid::showCurrentRow);
    showCurrentRow();
}

void DbGrid::showCurrentRow()
{
    if (!m_model || m_syncing) return;
    const int row = m_model->dataset()->currentRow();
    m_syncing = true;
    if (row < 0) {
        selectionModel()->clear();
    } else {
        const QModelIndex current = currentIndex();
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
    if (!m_model || m_syncing || !current.isValid()) return;
    m_syncing = true;
    m_model->dataset()->setCurrentRow(current.row());
    m_syncing = false;
    // Posting may have kept the dataset elsewhere; show where it is.
    if (m_model->dataset()->currentRow() != current.row()) showCurrentRow();
}

} // namespace ui
