/*
 * Turns a window's updates off and back on once, whichever comes first of release(), the timer,
 * another window's show event or destruction; m_held makes the later ones do nothing.
 */
#include "ui/paint_hold.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace ui {

PaintHold::PaintHold(QWidget *window, std::chrono::milliseconds longest) : m_window(window)
{
    // A window whose updates are already off is left alone, so release() never turns on what
    // someone else turned off.
    if (!m_window || !m_window->updatesEnabled()) return;
    m_window->setUpdatesEnabled(false);
    m_held = true;
    qApp->installEventFilter(this);
    QTimer::singleShot(longest, this, &PaintHold::release);
}

PaintHold::~PaintHold()
{
    release();
}

void PaintHold::release()
{
    if (!m_held) return;
    m_held = false;
    qApp->removeEventFilter(this);
    // Enabling updates asks for a paint of the whole window.
    if (m_window) m_window->setUpdatesEnabled(true);
}

bool PaintHold::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched != m_window && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow())
        release();
    return false;
}

} // namespace ui
