/*
 * Walks the main window through its handlers and writes a PNG of each modal window the timer
 * finds. The handlers run in a plain loop, while a repeating timer, firing inside a modal window's
 * own event loop, saves and closes that window.
 */
#include "app/screenshot_tour.h"

#include "app/main_window.h"
#include "app/window_table.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>

namespace app {

namespace {

void save(QWidget *w, const QString &folder)
{
    // Windows with the same object name, or with none, share one file name, so a later picture
    // replaces an earlier one.
    const QString name = w->objectName().isEmpty() ? QStringLiteral("window") : w->objectName();
    w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

void startScreenshotTour(TFACFMENU &window, const QString &folder)
{
    QDir().mkpath(folder);
    QStringList handlers = {QStringLiteral("AEmpresaeData1Click"), QStringLiteral("BotPassordClick")};
    handlers << registeredHandlers();
    // While a handler's window is open, a timer takes its picture and closes it; the next handler
    // runs once the previous window has closed.
    auto *closer = new QTimer(&window);
    closer->setInterval(700);
    QObject::connect(closer, &QTimer::timeout, &window, [folder] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        save(modal, folder);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    QTimer::singleShot(1500, &window, [&window, folder, handlers, closer] {
        // A window already terminated ends the tour here, with no picture and no quit().
        if (window.terminated()) return;
        save(&window, folder);
        closer->start();
        for (const QString &h : handlers)
            window.runHandler(h);
        closer->stop();
        QApplication::quit();
    });
}

} // namespace app
