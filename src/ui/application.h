// The program's QApplication: routes Tab, Backtab and Enter key presses, and mouse presses
// that would give the focus to another control, to the focus controller of their window before
// Qt moves the focus (ui/focus_controller.h); tells the controller when a control has gained
// the focus. It also creates the update-error dialog, which lives for the whole run, and loads
// the image format plugins on a worker thread meanwhile (the first standard icon of a window
// would otherwise wait for all of them).
// An error that escapes an event handler ends here: it is shown (a ReportedError is not shown
// again) and the program goes on with the next event.
// Both programs (and the window tests) construct a ui::Application in place of QApplication.
// Building the first window loads the style and the fonts, which takes a while: work that needs
// only the application object (a database connection begun on a worker thread) may start before
// it, in `beforeWindows`.
#pragma once

#include <QApplication>
#include <functional>
#include <future>
#include <memory>

namespace ui {

class TUpdateErrorForm;

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv, const std::function<void()> &beforeWindows = {});
    ~Application() override;

    bool notify(QObject *receiver, QEvent *event) override;

private:
    bool dispatch(QObject *receiver, QEvent *event);
    void showEscaped(const std::function<void()> &show);

    std::future<void> m_imagePlugins;
    std::unique_ptr<TUpdateErrorForm> m_updateErrorForm;
    bool m_showingEscaped = false;
};

} // namespace ui
