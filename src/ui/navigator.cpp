/*
 * Moves a dataset, a grid view or both through four buttons, and keeps the buttons' enabled state
 * in step with the position. A click only moves the target; the change signals of the dataset, or
 * of the view's model and selection model, then lead to updateButtons(). setDataset() and
 * setView() swap the target by dropping the old connections before making new ones.
 */
#include "ui/navigator.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace ui {

Navigator::Navigator(QWidget *parent) : QWidget(parent)
{
    // The layout has to be installed first, because addButton() appends each button to layout().
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_first = addButton("First", QStringLiteral("|<"), QStringLiteral("Primeiro Registo"));
    m_prior = addButton("Prior", QStringLiteral("<"), QStringLiteral("Registo Anterior"));
    m_next = addButton("Next", QStringLiteral(">"), QStringLiteral("Próximo Registo"));
    m_last = addButton("Last", QStringLiteral(">|"), QStringLiteral("Último Registo"));
    connect(m_first, &QToolButton::clicked, this, [this] {
        if (m_dataset) m_dataset->first();
        if (m_view) moveViewTo(0);
    });
    connect(m_prior, &QToolButton::clicked, this, [this] {
        if (m_dataset) m_dataset->prior();
        // With no current row viewRow() is -1, so this asks for row -2 and moveViewTo() ignores
        // it, while the next button asks for row 0.
        if (m_view) moveViewTo(viewRow() - 1);
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (m_dataset) m_dataset->next();
        if (m_view) moveViewTo(viewRow() + 1);
    });
    connect(m_last, &QToolButton::clicked, this, [this] {
        if (m_dataset) m_dataset->last();
        if (m_view) moveViewTo(viewRows() - 1);
    });
    setFocusPolicy(Qt::NoFocus);
    // Runs last because it uses all four button pointers.
    updateButtons();
}

QToolButton *Navigator::addButton(const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(b);
    return b;
}

QToolButton *Navigator::button(const QString &name) const
{
    return findChild<QToolButton *>(name);
}

void Navigator::setDataset(data::Dataset *dataset)
{
    // Without this a dataset no longer shown would go on refreshing the buttons, and setting the
    // same one again would connect it twice.
    if (m_dataset) disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        connect(m_dataset, &data::Dataset::currentRowChanged, this, &Navigator::updateButtons);
        connect(m_dataset, &data::Dataset::reset, this, &Navigator::updateButtons);
        connect(m_dataset, &data::Dataset::rowInserted, this, &Navigator::updateButtons);
        connect(m_dataset, &data::Dataset::rowRemoved, this, &Navigator::updateButtons);
    }
    updateButtons();
}

void Navigator::setView(QAbstractItemView *view)
{
    if (m_view && m_view->model()) {
        disconnect(m_view->model(), nullptr, this, nullptr);
        disconnect(m_view->selectionModel(), nullptr, this, nullptr);
    }
    m_view = view;
    // The signals are taken from the model the view has now, so the view needs its model before it
    // is passed here.
    if (m_view && m_view->model()) {
        QAbstractItemModel *model = m_view->model();
        connect(model, &QAbstractItemModel::modelReset, this, &Navigator::updateButtons);
        connect(model, &QAbstractItemModel::rowsInserted, this, &Navigator::updateButtons);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &Navigator::updateButtons);
        connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &Navigator::updateButtons);
    }
    updateButtons();
}

int Navigator::viewRows() const
{
    return m_view && m_view->model() ? m_view->model()->rowCount() : 0;
}

int Navigator::viewRow() const
{
    return m_view && m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1;
}

void Navigator::moveViewTo(int row)
{
    if (row < 0 || row >= viewRows()) return;
    // An invalid index has column -1, which becomes 0.
    const int column = std::max(m_view->currentIndex().column(), 0);
    // Changing the current index commits an open cell editor and closes it.
    m_view->setCurrentIndex(m_view->model()->index(row, column));
}

void Navigator::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) updateButtons();
}

void Navigator::updateButtons()
{
    bool rows = false, atFirst = true, atLast = true;
    // A dataset with rows decides alone; the view counts only when there is no dataset or it is
    // empty.
    if (m_dataset && m_dataset->rowCount() > 0) {
        rows = true;
        atFirst = m_dataset->atFirst();
        atLast = m_dataset->atLast();
    } else if (viewRows() > 0) {
        rows = true;
        // In a view of 5 rows, row 4 is the last since 4 >= 4. With no current row, -1 counts as
        // at the first, so only next and last can be used.
        atFirst = viewRow() <= 0;
        atLast = viewRow() >= viewRows() - 1;
    }
    m_first->setEnabled(rows && !atFirst);
    m_prior->setEnabled(rows && !atFirst);
    m_next->setEnabled(rows && !atLast);
    m_last->setEnabled(rows && !atLast);
}

} // namespace ui
