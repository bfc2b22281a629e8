#include "ui/application.h"

#include "data/dataset.h"
#include "ui/focus_controller.h"
#include "ui/prompter.h"
#include "ui/update_error_form.h"

#include <QFocusEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {

Application::Application(int &argc, char **argv, const std::function<void()> &beforeWindows)
    : QApplication(argc, argv)
{
    // Asking for the formats loads every image format plugin, which the first icon read from a
    // file would otherwise do on this thread.
    m_imagePlugins = std::async(std::launch::async, [] { QImageReader::supportedImageFormats(); });
    if (beforeWindows) beforeWindows();
    m_updateErrorForm = std::make_unique<TUpdateErrorForm>();
    TUpdateErrorForm::install(m_updateErrorForm.get());
}

Application::~Application()
{
    m_imagePlugins.wait();
    TUpdateErrorForm::install(nullptr);
    m_updateErrorForm.reset();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return dispatch(receiver, event);
    } catch (const data::DatabaseError &e) {
        showEscaped([&e] { showDatabaseError(e); });
    } catch (const data::ConversionError &e) {
        showEscaped([&e] { prompter().error(e.message()); });
    } catch (const std::exception &e) {
        showEscaped([&e] { prompter().error(QString::fromLocal8Bit(e.what())); });
    } catch (...) {
        showEscaped([] { prompter().error(QStringLiteral("Erro inesperado no programa.")); });
    }
    return false;
}

void Application::showEscaped(const std::function<void()> &show)
{
    // An error escaping again while its message is up (a paint that keeps failing) would stack
    // message boxes: it is only logged.
    if (m_showingEscaped) {
        qWarning("An error escaped an event handler while the previous one was being shown.");
        return;
    }
    m_showingEscaped = true;
    try {
        show();
    } catch (...) {
        qWarning("The error escaping an event handler could not be shown.");
    }
    m_showingEscaped = false;
}

bool Application::dispatch(QObject *receiver, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *widget = qobject_cast<QWidget *>(receiver);
        // Only the active modal level: a window behind a modal dialog gets no moves.
        FocusController *controller = widget ? FocusController::of(widget) : nullptr;
        if (!controller || !widget->isActiveWindow()) break;
        if (event->type() == QEvent::KeyPress) {
            if (controller->routeKeyPress(widget, static_cast<QKeyEvent *>(event))) return true;
        } else if (controller->routeMousePress(widget, static_cast<QMouseEvent *>(event))) {
            return true;
        }
        break;
    }
    case QEvent::FocusIn: {
        const bool result = QApplication::notify(receiver, event);
        auto *widget = qobject_cast<QWidget *>(receiver);
        if (FocusController *controller = widget ? FocusController::of(widget) : nullptr)
            controller->focusEntered(widget, static_cast<QFocusEvent *>(event)->reason());
        return result;
    }
    default:
        break;
    }
    return QApplication::notify(receiver, event);
}

} // namespace ui
