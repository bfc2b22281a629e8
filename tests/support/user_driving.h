// The moves a user makes in a window, for the window tests: finding controls by name, typing,
// Tab, clicks on buttons, edits and grid cells (all through the window's focus controller, as a
// real key press or click goes), and the prompter that answers for the user.
#pragma once

#include "ui/db_grid.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace testsupport {

// A fresh recording prompter (again, after a step that went through the real one).
inline ui::RecordingPrompter *installRecordingPrompter()
{
    auto prompter = std::make_unique<ui::RecordingPrompter>();
    ui::RecordingPrompter *recorder = prompter.get();
    ui::Prompter::install(std::move(prompter));
    return recorder;
}

// The program's own prompter, for a step that must go through a real modal message box
// (support/real_messages.h answers it).
inline void installRealPrompter()
{
    ui::Prompter::install(std::make_unique<ui::QtPrompter>());
}

// Shows a window and waits until it is active, so that its activation steps have run.
inline bool showActive(QWidget &window)
{
    window.show();
    if (!QTest::qWaitForWindowActive(&window)) return false;
    QCoreApplication::processEvents();
    return true;
}

template <typename T> T *child(const QWidget &window, const char *name)
{
    T *w = window.findChild<T *>(QLatin1String(name));
    if (!w) qWarning("no control %s", name);
    return w;
}

inline void press(QToolButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void click(const QWidget &window, const char *button)
{
    press(child<QToolButton>(window, button));
}

// A click on a grid's cell.
inline void clickCell(ui::DbGrid *grid, int row, int column = 0)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
}

inline void clickCell(const QWidget &window, const char *grid, int row, int column = 0)
{
    clickCell(child<ui::DbGrid>(window, grid), row, column);
}

// The row of a grid's dataset whose `field` holds `value`.
inline int rowOf(const QWidget &window, const char *grid, const char *field, const QVariant &value)
{
    return child<ui::DbGrid>(window, grid)->dataset()->findRow(QLatin1String(field), {value});
}

inline void clickEdit(const QWidget &window, const char *edit)
{
    QTest::mouseClick(child<QLineEdit>(window, edit), Qt::LeftButton);
}

// The name of the control that has the focus.
inline QString focused()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

inline void tab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// Types into the control that has the focus.
inline void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Replaces an edit's text as a user would: selects it all and types over it, or deletes it.
inline void type(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

} // namespace testsupport
