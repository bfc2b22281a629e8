// The popup menu of a coded field: items such as "Procurar" (Insert) or "Procura Numérica"
// (Insert) and "Procura Alfabética" (Ctrl+Insert), opened by the right button or run by their key
// while the edit has the focus. The keys are taken before the edit sees them, so Ctrl+Insert does
// not copy text there.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <functional>

class QLineEdit;
class QMenu;

namespace masters {

class LookupKeys : public QObject {
    Q_OBJECT
public:
    // The menu of `edit`, made on first use and owned by the edit.
    static LookupKeys &of(QLineEdit *edit);

    // Adds an item; `handler` runs when the item is chosen or its key pressed in the edit.
    void add(const QString &text, const QKeySequence &key, std::function<void()> handler);
    // Whether the items run (a window's handlers are detached while it is built or closed).
    void setEnabledCheck(std::function<bool()> enabled) { m_enabled = std::move(enabled); }
    QMenu *menu() const { return m_menu; }
    // Runs the item of `key`; false when there is none or the items are detached.
    bool trigger(const QKeySequence &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit LookupKeys(QLineEdit *edit);

    struct Item {
        QKeySequence key;
        std::function<void()> handler;
    };
    QLineEdit *m_edit;
    QMenu *m_menu;
    QList<Item> m_items;
    std::function<bool()> m_enabled;
};

} // namespace masters
