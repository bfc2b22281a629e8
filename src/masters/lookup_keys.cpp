/*
 * Gives a line edit a popup menu whose items also run by key while the edit has the focus. of()
 * keeps the object in a dynamic property of the edit, so a second call for the same edit finds the
 * first menu. The event filter and the menu's actions both end in trigger(), which asks the
 * enabled check before it runs a handler.
 */
#include "masters/lookup_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace masters {

namespace {
const char *kProperty = "tessaril_lookup_keys";
}

LookupKeys::LookupKeys(QLineEdit *edit) : QObject(edit), m_edit(edit), m_menu(new QMenu(edit))
{
    edit->setProperty(kProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->exec(m_edit->mapToGlobal(at)); });
    edit->installEventFilter(this);
}

LookupKeys &LookupKeys::of(QLineEdit *edit)
{
    // The cast gives null while the property is unset, so only the first call for an edit reaches
    // the constructor, which sets it.
    if (auto *existing = qobject_cast<LookupKeys *>(edit->property(kProperty).value<QObject *>())) return *existing;
    return *new LookupKeys(edit);
}

void LookupKeys::add(const QString &text, const QKeySequence &key, std::function<void()> handler)
{
    QAction *action = m_menu->addAction(text);
    // The key is shown in the menu; the edit's event filter runs it.
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, [this, key] { trigger(key); });
    m_items.append({key, std::move(handler)});
}

bool LookupKeys::trigger(const QKeySequence &key)
{
    if (m_enabled && !m_enabled()) return false;
    for (const Item &item : m_items) {
        if (item.key == key) {
            item.handler();
            return true;
        }
    }
    return false;
}

bool LookupKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    bool known = false;
    for (const Item &item : m_items)
        known = known || item.key == pressed;
    if (!known) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Keep the key from the edit's own shortcuts (Ctrl+Insert copies in a line edit).
        event->accept();
        return true;
    }
    // The key is consumed even when trigger() runs nothing because the items are detached.
    trigger(pressed);
    return true;
}

} // namespace masters
