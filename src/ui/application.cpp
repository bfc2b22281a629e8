#include "ui/application.h"

#include "ui/focus_controller.h"
#include "ui/update_error_form.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    m_updateErrorForm = std::make_unique<TUpdateErrorForm>();
    TUpdateErrorForm::install(m_updateErrorForm.get());
}

Application::~Application()
{
    TUpdateErrorForm::install(nullptr);
    m_updateErrorForm.reset();
}

bool Application::notify(QObject *receiver, QEvent *event)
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
