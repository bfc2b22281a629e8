#include "ui/navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace ui {

Navigator::Navigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_first = addButton("First", QStringLiteral("|<"), QStringLiteral("Primeiro Registo"));
    m_prior = addButton("Prior", QStringLiteral("<"), QStringLiteral("Registo Anterior"));
    m_next = addButton("Next", QStringLiteral(">"), QStringLiteral("Próximo Registo"));
    m_last = addButton("Last", QStringLiteral(">|"), QStringLiteral("Último Registo"));
    connect(m_first, &QToolButton::clicked, this, [this] {
        if (m_dataset) m_dataset->first();
    });
    connect(m_prior, &QToolButton::clicked, this, [this] {
        if (m_dataset) m_dataset->prior();
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (m_dataset) m_dataset->next();
    });
    connect(m_last, &QToolButton::clicked, this, [this] {
        if (m_dataset) m_dataset->last();
    });
    setFocusPolicy(Qt::NoFocus);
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

void Navigator::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) updateButtons();
}

void Navigator::updateButtons()
{
    const bool rows = m_dataset && m_dataset->rowCount() > 0;
    m_first->setEnabled(rows && !m_dataset->atFirst());
    m_prior->setEnabled(rows && !m_dataset->atFirst());
    m_next->setEnabled(rows && !m_dataset->atLast());
    m_last->setEnabled(rows && !m_dataset->atLast());
}

} // namespace ui
