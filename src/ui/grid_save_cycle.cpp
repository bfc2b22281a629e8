#include "ui/grid_save_cycle.h"

#include "data/dataset.h"
#include "ui/prompter.h"

namespace ui {

GridSaveCycle::GridSaveCycle(data::Dataset &dataset, QString keyField, QVariant &remembered)
    : m_dataset(dataset), m_keyField(std::move(keyField)), m_remembered(&remembered)
{
}

GridSaveCycle::GridSaveCycle(data::Dataset &dataset) : m_dataset(dataset), m_remembered(&m_none) {}

void GridSaveCycle::takeCurrentRow()
{
    if (!m_dataset.isOpen() || m_dataset.isEmpty()) return;
    m_dataset.edit();
    if (!m_keyField.isEmpty()) *m_remembered = m_dataset.value(m_keyField);
}

void GridSaveCycle::returnToGrid(bool save)
{
    if (save && m_dataset.isOpen()) applyAndReload();
    if (!m_keyField.isEmpty() && m_remembered->isValid() && m_dataset.isOpen())
        m_dataset.locate(m_keyField, {*m_remembered});
}

bool GridSaveCycle::applyAndReload()
{
    try {
        m_dataset.applyUpdates();
        m_dataset.refresh();
    } catch (const data::DatabaseError &e) {
        // A refused apply keeps the changes cached; a failed reload leaves the table closed.
        // Either way the user learns why, once.
        showDatabaseError(e);
        return false;
    }
    return true;
}

} // namespace ui
