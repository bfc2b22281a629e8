/*
 * Shows a dataset in a modal grid with a search box above it. Typed text goes through search() and
 * the navigation keys through the event filter, and both move the dataset's own current row, not a
 * selection kept here. Nothing is moved back on cancel, so the caller must look at the dialog's
 * result to know whether a row was chosen.
 */
#include "ui/lookup_list.h"

#include "ui/db_grid.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

LookupList::LookupList(data::Dataset &dataset, const LookupColumns &columns, QWidget *parent)
    : QDialog(parent), m_dataset(dataset)
{
    setWindowTitle(QStringLiteral("Localizar"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Search"));
    m_grid = new DbGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_model = new data::DatasetModel(&dataset, m_grid);
    for (const LookupColumn &c : columns)
        m_model->addColumn(c.field, c.title);
    m_grid->setModel(m_model);
    m_grid->resizeColumnsToContents();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_grid);
    layout->addWidget(buttons);
    resize(560, 420);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { search(text); });
    // Up and down keys in the search box move through the list.
    m_search->installEventFilter(this);
    m_search->setFocus();
}

bool LookupList::search(const QString &text)
{
    // An empty text would match the first row, since every string starts with it, and clearing the
    // box would then move the list.
    if (text.isEmpty() || m_model->columnCount() == 0) return false;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // The comparison uses the model's display text, so the user searches for what the column
        // shows.
        const QString shown = m_model->data(m_model->index(row, 0)).toString();
        if (shown.startsWith(text, Qt::CaseInsensitive)) {
            m_dataset.setCurrentRow(row);
            return true;
        }
    }
    return false;
}

bool LookupList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down) {
            m_dataset.next();
            // Returning true keeps the key from the line edit, which keeps the focus while the
            // list moves.
            return true;
        }
        if (key == Qt::Key_Up) {
            m_dataset.prior();
            return true;
        }
        if (key == Qt::Key_PageDown) {
            m_dataset.setCurrentRow(m_dataset.currentRow() + 10);
            return true;
        }
        if (key == Qt::Key_PageUp) {
            m_dataset.setCurrentRow(m_dataset.currentRow() - 10);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ui
