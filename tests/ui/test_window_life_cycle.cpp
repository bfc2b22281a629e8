// The window life cycle: the first show and the first activation once, a reactivation after
// another window but none after a real modal message box closed over the window, and one closing
// step whichever way the window closes, a close query able to keep it open.
#include "support/real_messages.h"
#include "ui/application.h"
#include "ui/prompter.h"
#include "ui/window_life_cycle.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QString focusedName()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("none");
}

// Logs every step of its life; the activation steps log where the focus is when they run.
struct TestDialog : ui::Dialog {
    QLineEdit *edit = new QLineEdit(this);
    QStringList log;
    bool mayClose = true;

    TestDialog()
    {
        edit->setObjectName("Edit_Codigo");
        (new QVBoxLayout(this))->addWidget(edit);
        resize(300, 200);
        ui::WindowLifeCycle &life = lifeCycle();
        life.onShown([this] { log << "shown"; });
        life.onActivated([this] { log << "activated in " + focusedName(); });
        life.onReactivated([this] { log << "reactivated"; });
        life.onModalChildClosed([this] { log << "modal child closed"; });
        life.onCloseQuery([this] { return mayClose; });
        life.onClosing([this] { log << "closing"; });
    }

    bool showActive()
    {
        show();
        if (!QTest::qWaitForWindowActive(this)) return false;
        QCoreApplication::processEvents();
        return true;
    }
};

// Another window of the program, taking the activation.
bool activateOtherWindow(QWidget &other)
{
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    return QTest::qWaitForWindowActive(&other);
}

} // namespace

class TestWindowLifeCycle : public QObject {
    Q_OBJECT
private slots:
    void firstShowAndActivationOnce();
    void reactivationAfterAnotherWindow();
    void modalChildClosingIsNoActivation();
    void everyWayOfClosingRunsOneClosingStep_data();
    void everyWayOfClosingRunsOneClosingStep();
    void closeQueryKeepsTheWindowOpen();
    void mainWindowClosesOnce();
    void shownAgainAfterClosingStartsAgain();
};

void TestWindowLifeCycle::firstShowAndActivationOnce()
{
    TestDialog w;
    w.show();
    // The show step runs with the show, before the window is active.
    QCOMPARE(w.log, QStringList{"shown"});
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The activation step runs once Qt has given the focus to the window's control.
    QTRY_COMPARE(w.log, QStringList({"shown", "activated in Edit_Codigo"}));
    QVERIFY(testsupport::reactivate(w));
    QCOMPARE(w.log, QStringList({"shown", "activated in Edit_Codigo"}));
}

void TestWindowLifeCycle::reactivationAfterAnotherWindow()
{
    TestDialog w;
    QVERIFY(w.showActive());
    w.log.clear();
    for (int round = 1; round <= 2; ++round) {
        QWidget other;
        QVERIFY(activateOtherWindow(other));
        QVERIFY(testsupport::reactivate(w));
        QCOMPARE(w.log.size(), round);
        QCOMPARE(w.log.last(), QString("reactivated"));
    }
}

// A real message box comes up over the window and is closed by a key press: the window's
// activation after it is the return from a modal child, not a reactivation.
void TestWindowLifeCycle::modalChildClosingIsNoActivation()
{
    TestDialog w;
    QVERIFY(w.showActive());
    w.log.clear();
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    ui::QtPrompter().message("Codigo Inválido ... <ENTER>");
    QVERIFY(answered->answered);
    QVERIFY(testsupport::reactivate(w));
    QCOMPARE(w.log, QStringList{"modal child closed"});
    // The next activation after another window is a reactivation again.
    QWidget other;
    QVERIFY(activateOtherWindow(other));
    QVERIFY(testsupport::reactivate(w));
    QCOMPARE(w.log, QStringList({"modal child closed", "reactivated"}));
}

void TestWindowLifeCycle::everyWayOfClosingRunsOneClosingStep_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"accept", "reject", "done", "close", "Escape"})
        QTest::newRow(how) << how;
}

void TestWindowLifeCycle::everyWayOfClosingRunsOneClosingStep()
{
    QFETCH(QString, how);
    TestDialog w;
    QVERIFY(w.showActive());
    w.log.clear();
    const auto closeOnce = [&] {
        if (how == u"accept") w.accept();
        if (how == u"reject") w.reject();
        if (how == u"done") w.done(2);
        if (how == u"close") w.close();
        if (how == u"Escape") QTest::keyClick(w.edit, Qt::Key_Escape);
    };
    closeOnce();
    QVERIFY(!w.isVisible());
    QVERIFY(w.lifeCycle().closed());
    QCOMPARE(w.log, QStringList{"closing"});
    // Closing again, and the window freed afterwards, run no second closing step.
    w.close();
    w.done(0);
    w.lifeCycle().ensureClosed();
    QCOMPARE(w.log, QStringList{"closing"});
}

void TestWindowLifeCycle::closeQueryKeepsTheWindowOpen()
{
    TestDialog w;
    QVERIFY(w.showActive());
    w.log.clear();
    w.mayClose = false;
    QVERIFY(!w.close());
    w.accept();
    QVERIFY(w.isVisible());
    QVERIFY(!w.lifeCycle().closed());
    QVERIFY(w.log.isEmpty());
    w.mayClose = true;
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(w.log, QStringList{"closing"});
}

// A main window has no done(): its close() and system menu reach the step by the close event.
void TestWindowLifeCycle::mainWindowClosesOnce()
{
    QMainWindow window;
    ui::WindowLifeCycle life(&window);
    int closings = 0;
    bool mayClose = false;
    life.onCloseQuery([&] { return mayClose; });
    life.onClosing([&] { ++closings; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    mayClose = true;
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    window.close();
    QCOMPARE(closings, 1);
}

// A dialog shown again after it closed (a second exec) lives its steps again.
void TestWindowLifeCycle::shownAgainAfterClosingStartsAgain()
{
    TestDialog w;
    QVERIFY(w.showActive());
    w.accept();
    QVERIFY(w.showActive());
    w.reject();
    QCOMPARE(w.log, QStringList({"shown", "activated in Edit_Codigo", "closing", "shown", "activated in Edit_Codigo",
                                 "closing"}));
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestWindowLifeCycle test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_life_cycle.moc"
