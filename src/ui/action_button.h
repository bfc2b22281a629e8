// The flat action buttons of every window. They never take the focus, so pressing one leaves
// the focus (and the field checks) where they are.
#pragma once

#include <QStyle>
#include <QToolButton>

namespace ui {

// A flat button named `name` with its caption and hint; with an icon of the style when given
// (caption beside it), otherwise text only.
QToolButton *actionButton(QWidget *parent, const QString &name, const QString &text, const QString &hint,
                          QStyle::StandardPixmap icon = QStyle::StandardPixmap(-1));

} // namespace ui
