// Window tests through the program's real message boxes: the next modal box is answered by a key
// press once it is up and active, as a user would, and the window behind it is given back its
// activation afterwards, as a window manager does (the offscreen platform does not do it itself).
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace testsupport {

// What the next modal box showed, once answered.
struct AnsweredModal {
    bool answered = false;
    QString text; // a message box's text, else the dialog's caption
};

// Presses `key` in the next modal dialog that comes up; the returned record is filled when it was
// answered. Call it before the step that opens the dialog.
inline std::shared_ptr<AnsweredModal> pressInNextModal(Qt::Key key = Qt::Key_Return)
{
    auto result = std::make_shared<AnsweredModal>();
    // Each pass is held by the timer that runs it; the attempt itself only looks itself up.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [result, self = std::weak_ptr(attempt), key](int passesLeft) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            // Not up yet: look again on the next pass of the event loop.
            if (auto next = self.lock(); next && passesLeft > 0)
                QTimer::singleShot(0, qApp, [next, passesLeft] { (*next)(passesLeft - 1); });
            return;
        }
        // Active for the widgets too: the window behind has had its deactivation.
        QPointer<QWidget> box = modal;
        if (!QTest::qWaitFor([box] { return box && QApplication::activeWindow() == box; })) return;
        auto *message = qobject_cast<QMessageBox *>(modal);
        result->text = message ? message->text() : modal->windowTitle();
        result->answered = true;
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target && target->window() == modal ? target : modal, key);
    };
    QTimer::singleShot(0, qApp, [attempt] { (*attempt)(1000); });
    return result;
}

// The window becomes active again after a modal box over it closed.
inline bool reactivate(QWidget &window)
{
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) return false;
    QCoreApplication::processEvents();
    return true;
}

} // namespace testsupport
