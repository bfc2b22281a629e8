#include "ui/window_life_cycle.h"

#include <QApplication>
#include <QEvent>
#include <utility>

namespace ui {

WindowLifeCycle::WindowLifeCycle(QWidget *window) : m_window(window)
{
    m_window->installEventFilter(this);
}

bool WindowLifeCycle::close()
{
    if (m_closed) return true;
    if (m_closeQuery && !m_closeQuery()) return false;
    ensureClosed();
    return true;
}

void WindowLifeCycle::ensureClosed()
{
    if (m_closed) return;
    // Before the step, so that a message it shows brings no activation step.
    m_closed = true;
    if (m_closing) m_closing();
}

bool WindowLifeCycle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window) return false;
    switch (event->type()) {
    case QEvent::Show:
        // A spontaneous show is the window coming back from minimised.
        if (event->spontaneous()) break;
        if (m_closed) {
            // Shown again after it closed: a new life.
            m_closed = m_wasShown = m_wasActivated = m_modalChildOpen = false;
        }
        if (!m_wasShown) {
            m_wasShown = true;
            if (m_shown) m_shown();
        }
        break;
    case QEvent::WindowDeactivate:
        // A modal child (message, lookup list, print dialog) coming up over the window: its
        // closing gives the window back the focus, which is no new activation.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != m_window) m_modalChildOpen = true;
        break;
    case QEvent::WindowActivate:
        scheduleActivation(std::exchange(m_modalChildOpen, false) ? Return::FromModalChild : Return::Activation);
        break;
    case QEvent::Close:
        // close() and the system menu; a dialog's accept, reject and done come through ui::Dialog.
        if (!close()) {
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void WindowLifeCycle::scheduleActivation(Return kind)
{
    if (m_closed) return;
    // After Qt has given the focus back to the window's control, which follows the event.
    QMetaObject::invokeMethod(
        this,
        [this, kind] {
            if (m_closed || !m_window->isVisible()) return;
            // A modal child that came up before the first activation does not stand for it.
            if (!m_wasActivated) {
                m_wasActivated = true;
                if (m_activated) m_activated();
            } else if (kind == Return::FromModalChild) {
                if (m_modalChildClosed) m_modalChildClosed();
            } else if (m_reactivated) {
                m_reactivated();
            }
        },
        Qt::QueuedConnection);
}

Dialog::Dialog(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void Dialog::done(int result)
{
    if (m_lifeCycle.close()) QDialog::done(result);
}

} // namespace ui
