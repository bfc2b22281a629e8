// The life of a window, the same for every window of both programs. Its steps:
//   shown            the first show, before the window is active;
//   activated        the first activation: after the first show, once the window is active and Qt
//                    has given the focus back to its control;
//   reactivated      the window is active again after another window;
//   modalChildClosed the window is active again after a modal child it opened (message box,
//                    lookup list, print dialog, a window of the menu) closed: no new activation;
//   closing          every way of closing (accept, reject, done, close(), the system menu, Escape)
//                    comes through it, once. A close query that refuses keeps the window open and
//                    runs no closing step.
// Activation steps run after the event that brought them, once Qt has placed the focus, and no
// longer once the closing step has run.
//
// How a window uses it: a dialog derives from ui::Dialog, a main window owns a WindowLifeCycle.
//   class TTESSF001 : public ui::Dialog {
//     TTESSF001() {
//       lifeCycle().onActivated([this] { FormActivate(); });
//       lifeCycle().onReactivated([this] { FormActivate(); });
//       lifeCycle().onClosing([this] { FormClose(); });
//     }
//     ~TTESSF001() override { lifeCycle().ensureClosed(); } // freed without being closed
//   };
#pragma once

#include <QDialog>
#include <QObject>
#include <functional>

namespace ui {

class WindowLifeCycle : public QObject {
    Q_OBJECT
public:
    explicit WindowLifeCycle(QWidget *window);

    void onShown(std::function<void()> step) { m_shown = std::move(step); }
    void onActivated(std::function<void()> step) { m_activated = std::move(step); }
    void onReactivated(std::function<void()> step) { m_reactivated = std::move(step); }
    void onModalChildClosed(std::function<void()> step) { m_modalChildClosed = std::move(step); }
    // Asked before closing; false keeps the window open.
    void onCloseQuery(std::function<bool()> query) { m_closeQuery = std::move(query); }
    void onClosing(std::function<void()> step) { m_closing = std::move(step); }

    // The way every closing goes: the close query, then the closing step if it has not run.
    // True when the window may close.
    bool close();
    // The closing step, unasked, if it has not run: for a window freed without being closed.
    void ensureClosed();
    bool closed() const { return m_closed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Return { Activation, FromModalChild };
    void scheduleActivation(Return kind);

    QWidget *m_window;
    std::function<void()> m_shown, m_activated, m_reactivated, m_modalChildClosed, m_closing;
    std::function<bool()> m_closeQuery;
    bool m_wasShown = false;
    bool m_wasActivated = false;
    bool m_modalChildOpen = false;
    bool m_closed = false;
};

// A dialog whose accept, reject and done go through its life cycle's closing step.
class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    WindowLifeCycle &lifeCycle() { return m_lifeCycle; }
    void done(int result) override;

private:
    WindowLifeCycle m_lifeCycle{this};
};

} // namespace ui
