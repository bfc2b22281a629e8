// The save cycle of a record window whose rows are browsed in a grid over a cached-update
// dataset and edited beside it: leaving the grid takes the current row into editing and
// remembers its key; coming back to the grid applies the cached changes, reloads the rows and
// makes the remembered row current again. A failure is shown once (a change refused by the
// update-error dialog has been shown there) and leaves the changes cached.
//
// How a window uses it:
//   ui::GridSaveCycle m_save{dataset, "CODIGO", state.rememberedKey};
//   DbGrid1Exit:    m_save.takeCurrentRow();
//   DbGrid1Enter:   m_save.returnToGrid(cancelFlag == 0);
//   BotDeleteClick: dataset.remove(); m_save.applyAndReload();
// A window that finds no row again after the reload leaves out the key: the first row is current.
#pragma once

#include <QString>
#include <QVariant>

namespace data {
class Dataset;
}

namespace ui {

class GridSaveCycle {
public:
    // `remembered` may outlive the window, so that a window reopened starts on the row last
    // edited in it.
    GridSaveCycle(data::Dataset &dataset, QString keyField, QVariant &remembered);
    // Remembers no row: after a reload the first row is current.
    explicit GridSaveCycle(data::Dataset &dataset);
    GridSaveCycle(const GridSaveCycle &) = delete;
    GridSaveCycle &operator=(const GridSaveCycle &) = delete;

    // Grid exit: the current row into editing, its key remembered. An empty or closed table has
    // no row to take.
    void takeCurrentRow();
    // Grid entry: saves when asked, then the remembered row becomes current; when no row has its
    // key the current row stays (the first after a reload).
    void returnToGrid(bool save);
    // Applies the cached changes, then reloads; false when either failed.
    bool applyAndReload();

    void remember(const QVariant &key) { *m_remembered = key; }
    const QVariant &remembered() const { return *m_remembered; }

private:
    data::Dataset &m_dataset;
    QString m_keyField;
    QVariant m_none; // what a cycle without a key remembers: nothing
    QVariant *m_remembered;
};

} // namespace ui
