/*
 * Fills a widget's background with one colour; without auto-fill the palette's Window colour would
 * not be painted.
 */
#include "useradmin/admin_common.h"

#include <QWidget>

namespace useradmin {

void paintBackground(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

} // namespace useradmin
