// The focus controller of a window: it owns every focus move between the window's controls, so
// that an exit check can veto a move before it happens.
//
// A move (Tab, Backtab, Enter, a mouse press on another control, or a move the code asks for
// with moveFocus) first commits a bound edit, then runs the exit handler of the control that
// has the focus. The handler may
//   - let the move go on (do nothing): the target gets the focus and its enter handler runs;
//   - refuse it (move.stay(), or ask to move the focus to its own control): the focus stays,
//     the target's enter handler never runs, a mouse press is swallowed;
//   - redirect it (move.redirect(w), or moveFocus(w) from inside the handler): w gets the
//     focus and its enter handler runs.
// Enter handlers run when a control gains the focus (also on the window's first show), but not
// when the window becomes active again, after a popup, or when a modal message or lookup list
// opened over it closes; opening one runs no exit handler either. A move made while the window is
// inactive (a check that showed a message, then redirected) is entered when the window is active
// again, since its target is then not the control that was entered last.
//
// How a window uses it:
//   ui::FocusController focus{this};                         // one per window
//   focus.onExit(Edit_Codigo, [this](ui::FocusMove &m) { Edit_CodigoExit(m); });
//   focus.onEnter(DBGrid1, [this] { DbGrid1Enter(); });
//   focus.setHandlersEnabled(true);                           // EnableEvents / DisableEvents
//   focus.moveFocus(Edit_Designacao);                         // "move the focus to ..."
// The key and mouse routing needs the program's ui::Application (ui/application.h).
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace ui {

class FocusMove {
public:
    FocusMove(QWidget *from, QWidget *to, Qt::FocusReason reason) : m_from(from), m_to(to), m_reason(reason) {}
    QWidget *from() const { return m_from; }
    // Where the focus is going (after a redirect, the new target).
    QWidget *to() const { return m_to; }
    Qt::FocusReason reason() const { return m_reason; }
    void stay() { m_to = m_from; }
    void redirect(QWidget *target) { m_to = target; }
    bool refused() const { return m_to == m_from; }

private:
    QWidget *m_from;
    QWidget *m_to;
    Qt::FocusReason m_reason;
};

class FocusController : public QObject {
    Q_OBJECT
public:
    explicit FocusController(QWidget *window);
    ~FocusController() override;

    // The controller of the window a widget is in, or null.
    static FocusController *of(const QWidget *widget);

    QWidget *window() const { return m_window; }
    void onEnter(QWidget *control, std::function<void()> handler);
    void onExit(QWidget *control, std::function<void(FocusMove &)> handler);
    // Detached handlers are kept but not run (EnableEvents / DisableEvents).
    void setHandlersEnabled(bool enabled) { m_enabled = enabled; }
    bool handlersEnabled() const { return m_enabled; }
    // Whether Enter moves to the next control, as Tab does (the default).
    void setEnterMovesFocus(bool on) { m_enterMovesFocus = on; }

    // Moves the focus to `target` through the exit check; returns whether the focus moved.
    // Called from inside an exit handler, it redirects the move being checked.
    bool moveFocus(QWidget *target, Qt::FocusReason reason = Qt::OtherFocusReason);
    // The next (or previous) control in tab order that takes the focus.
    bool focusNext(bool forward = true);

    // Routing from ui::Application: true when the event was consumed.
    bool routeKeyPress(QWidget *receiver, QKeyEvent *event);
    bool routeMousePress(QWidget *receiver, QMouseEvent *event);
    // A control of the window received the focus.
    void focusEntered(QWidget *widget, Qt::FocusReason reason);

signals:
    void entered(QWidget *control);
    void exited(QWidget *control);

private:
    QWidget *currentControl() const;
    QWidget *nextInChain(QWidget *from, bool forward) const;

    QWidget *m_window;
    QHash<QWidget *, std::function<void()>> m_enter;
    QHash<QWidget *, std::function<void(FocusMove &)>> m_exit;
    bool m_enabled = true;
    bool m_enterMovesFocus = true;
    QPointer<QWidget> m_entered;     // the control whose entering ran last
    FocusMove *m_checking = nullptr; // the move whose exit check is running
};

} // namespace ui
