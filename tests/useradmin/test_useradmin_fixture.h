// Shared by the user-administration tests: a fresh installation with the recording prompter,
// the program connection of UTILTESSARIL, and the moves an operator makes in its windows.
#pragma once

#include "data/connections.h"
#include "data/sql.h"
#include "support/installation.h"
#include "ui/db_grid.h"
#include "ui/prompter.h"
#include "useradmin/admin_common.h"

#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

namespace uatest {

inline ui::RecordingPrompter *installRecorder()
{
    auto prompter = std::make_unique<ui::RecordingPrompter>();
    ui::RecordingPrompter *recorder = prompter.get();
    ui::Prompter::install(std::move(prompter));
    return recorder;
}

// The program database of company 1 under UTILTESSARIL's connection, as the company choice opens it.
inline void openProgramDatabase(testsupport::Installation &inst)
{
    data::openConnection(inst.config(), useradmin::programConnection(), inst.company().programAlias, inst.login());
}

inline QSqlDatabase adminDb()
{
    return data::connection(useradmin::programConnection());
}

inline int count(const QSqlDatabase &db, const QString &sql,
                 std::initializer_list<std::pair<const char *, QVariant>> values = {})
{
    return data::scalar(db, sql, values).toInt();
}

inline QString text(const QSqlDatabase &db, const QString &sql,
                    std::initializer_list<std::pair<const char *, QVariant>> values = {})
{
    return data::scalar(db, sql, values).toString();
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

inline void click(const QWidget &window, const char *button)
{
    QTest::mouseClick(child<QToolButton>(window, button), Qt::LeftButton);
}

// A click on a grid's cell, through the focus controller like a real one.
inline void clickCell(const QWidget &window, const char *grid, int row, int column = 0)
{
    auto *g = child<ui::DbGrid>(window, grid);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, column)).center());
}

// The row of a grid's dataset whose `field` holds `value`.
inline int rowOf(const QWidget &window, const char *grid, const char *field, const QVariant &value)
{
    return child<ui::DbGrid>(window, grid)->dataset()->findRow(QLatin1String(field), {value});
}

// A click into an edit, through the focus controller like a real one.
inline void clickEdit(const QWidget &window, const char *edit)
{
    QTest::mouseClick(child<QLineEdit>(window, edit), Qt::LeftButton);
}

inline QString focused()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

inline void tab()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

inline void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

} // namespace uatest
