// A read-only grid over a Dataset: titles, whole-row selection that stays visible, no editing
// in place (check-box columns excepted). The grid's selected row and the dataset's current row
// follow each other.
//
// How a window uses it:
//   DBGrid1 = new ui::DbGrid(this); DBGrid1->setObjectName("DBGrid1");
//   auto *m = new data::DatasetModel(&dt.TIPOCUSTO, DBGrid1); m->addColumn(...); DBGrid1->setModel(m);
//   focus.onEnter(DBGrid1, [this] { DbGrid1Enter(); });
//   focus.onExit(DBGrid1, [this](ui::FocusMove &m) { DbGrid1Exit(m); });
// Its enter and exit steps are the focus controller's handlers (ui/focus_controller.h), which
// also emits entered()/exited() for the grid.
#pragma once

#include "data/dataset_model.h"

#include <QTableView>

namespace ui {

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);

    // Shows the model's dataset; the model stays owned by the caller (or parented to the grid).
    void setModel(data::DatasetModel *model);
    data::DatasetModel *datasetModel() const { return m_model; }
    data::Dataset *dataset() const { return m_model ? m_model->dataset() : nullptr; }

private:
    void showCurrentRow();
    void onCurrentChanged(const QModelIndex &current);

    data::DatasetModel *m_model = nullptr;
    bool m_syncing = false;
};

} // namespace ui
