#include "ui/focus_controller.h"

#include "ui/db_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QWidget>

namespace ui {

namespace {

const char *kControllerProperty = "tessaril_focus_controller";

bool takesTabFocus(const QWidget *w, const QWidget *window)
{
    return w->window() == window && w != window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           w->isEnabled() && w->isVisibleTo(window) && !w->focusProxy();
}

QWidget *resolveProxy(QWidget *w)
{
    while (w && w->focusProxy())
        w = w->focusProxy();
    return w;
}

// The control a mouse press on `w` gives the focus to, as Qt would choose it; null when the
// press moves no focus.
QWidget *clickFocusTarget(QWidget *w)
{
    while (w) {
        QWidget *proxy = resolveProxy(w);
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus &&
            (proxy->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
            return proxy;
        if (w->isWindow() || proxy->hasFocus()) return nullptr;
        w = w->parentWidget();
    }
    return nullptr;
}

} // namespace

FocusController::FocusController(QWidget *window) : QObject(window), m_window(window)
{
    window->setProperty(kControllerProperty, QVariant::fromValue(static_cast<QObject *>(this)));
}

FocusController::~FocusController()
{
    if (m_window) m_window->setProperty(kControllerProperty, QVariant());
}

FocusController *FocusController::of(const QWidget *widget)
{
    if (!widget) return nullptr;
    const QWidget *window = widget->window();
    return qobject_cast<FocusController *>(window->property(kControllerProperty).value<QObject *>());
}

void FocusController::onEnter(QWidget *control, std::function<void()> handler)
{
    m_enter.insert(control, std::move(handler));
}

void FocusController::onExit(QWidget *control, std::function<void(FocusMove &)> handler)
{
    m_exit.insert(control, std::move(handler));
}

QWidget *FocusController::currentControl() const
{
    QWidget *f = QApplication::focusWidget();
    if (f && f->window() == m_window) return f;
    return m_window->focusWidget();
}

bool FocusController::moveFocus(QWidget *target, Qt::FocusReason reason)
{
    if (!target) return false;
    target = resolveProxy(target);
    if (m_checking) {
        // "Move the focus to X" inside an exit check decides where the checked move goes.
        m_checking->redirect(target);
        return false;
    }
    QWidget *from = currentControl();
    if (target == from) return true;
    if (from) {
        if (auto *edit = qobject_cast<DbEdit *>(from); edit && !edit->commit()) return false;
        FocusMove move(from, target, reason);
        if (m_enabled) {
            if (const auto handler = m_exit.value(from)) {
                m_checking = &move;
                try {
                    handler(move);
                } catch (...) {
                    m_checking = nullptr;
                    throw;
                }
                m_checking = nullptr;
            }
        }
        if (move.refused() || !move.to()) return false;
        target = resolveProxy(move.to());
        emit exited(from);
    }
    target->setFocus(reason);
    return true;
}

QWidget *FocusController::nextInChain(QWidget *from, bool forward) const
{
    QWidget *start = from ? from : m_window;
    QWidget *w = start;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start) return nullptr;
        if (takesTabFocus(w, m_window)) return w;
    }
}

bool FocusController::focusNext(bool forward)
{
    QWidget *next = nextInChain(currentControl(), forward);
    return next && moveFocus(next, forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool FocusController::routeKeyPress(QWidget *receiver, QKeyEvent *event)
{
    if (receiver->window() != m_window) return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
        if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false;
        focusNext(!(mods & Qt::ShiftModifier));
        return true;
    case Qt::Key_Backtab:
        focusNext(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_enterMovesFocus || mods != Qt::NoModifier) return false;
        focusNext(true);
        return true;
    default:
        return false;
    }
}

bool FocusController::routeMousePress(QWidget *receiver, QMouseEvent *)
{
    if (receiver->window() != m_window) return false;
    QWidget *target = clickFocusTarget(receiver);
    QWidget *from = currentControl();
    if (!target || target == from) return false;
    const bool moved = moveFocus(target, Qt::MouseFocusReason);
    // A refused press does not reach the control clicked, nor a redirected one, which would take
    // the focus from where the check sent it. A tab that the check let the focus leave for still
    // turns its page: the page change decides where the focus goes next.
    if (moved && qobject_cast<QTabBar *>(target)) return false;
    return !moved || resolveProxy(QApplication::focusWidget()) != target;
}

void FocusController::focusEntered(QWidget *widget, Qt::FocusReason reason)
{
    if (widget->window() != m_window) return;
    if (reason == Qt::PopupFocusReason) return;
    // The window becoming active again (after a modal child closed, or another window) gives the
    // focus back to the control entered last: no new entering. A move made while the window was
    // inactive (a check that showed a message and then sent the focus elsewhere) reaches its
    // target only now, as the activation's focus, and that is the target's entering.
    if (reason == Qt::ActiveWindowFocusReason && widget == m_entered) return;
    m_entered = widget;
    if (!m_enabled) return;
    if (const auto handler = m_enter.value(widget)) handler();
    emit entered(widget);
}

} // namespace ui
