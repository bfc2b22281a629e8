/*
 * Builds a tool button whose style follows from its icon and caption; the button belongs to its
 * parent, which deletes it.
 */
#include "ui/action_button.h"

namespace ui {

QToolButton *actionButton(QWidget *parent, const QString &name, const QString &text, const QString &hint,
                          QStyle::StandardPixmap icon)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // The default icon is -1, while 0 is a valid standard icon, so the test must include 0.
    if (icon >= 0) {
        b->setIcon(parent->style()->standardIcon(icon));
        b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    return b;
}

} // namespace ui
