// A window held from painting paints again once released, however the hold ends, and never stays
// held behind another window shown over it.
#include "ui/paint_hold.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Counts the window's paints.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only paint events sent to the window the filter is installed on count; those of its
        // child widgets do not pass here.
        if (event->type() == QEvent::Paint) ++paints;
        // False lets the event go on to the window, so counting does not itself stop a paint.
        return false;
    }
};

} // namespace

class TestPaintHold : public QObject {
    Q_OBJECT
private slots:
    void heldWindowIsNotPainted();
    void holdEnds_data();
    void holdEnds();
    void holdOnDisabledWindowLeavesItAsItWas();
};

void TestPaintHold::heldWindowIsNotPainted()
{
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("conteúdo"), &window));
    PaintCounter counter;
    window.installEventFilter(&counter);
    // The hold is taken before show(), so the very first paint falls within it. One minute is far
    // beyond the 50 ms wait below, so the time limit cannot end it early.
    ui::PaintHold hold(&window, std::chrono::minutes(1));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    QCOMPARE(counter.paints, 0);
    hold.release();
    // Releasing need not paint at once, so the event loop runs until a paint arrives or the check
    // times out.
    QTRY_VERIFY(counter.paints > 0);
    QVERIFY(window.updatesEnabled());
}

void TestPaintHold::holdEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("released");
    QTest::newRow("release") << "release" << true;
    QTest::newRow("destroyed") << "destroyed" << true;
    QTest::newRow("a dialog shown over it") << "dialog" << true;
    QTest::newRow("its time is up") << "time" << true;
    QTest::newRow("a child widget shown") << "child" << false;
}

void TestPaintHold::holdEnds()
{
    QFETCH(QString, how);
    QFETCH(bool, released);
    QMainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Only the "time" row gets a short limit, 20 ms against 60000, so in the other rows nothing
    // but the tested cause can end the hold.
    auto hold = std::make_unique<ui::PaintHold>(&window, std::chrono::milliseconds(how == u"time" ? 20 : 60000));
    QVERIFY(!window.updatesEnabled());
    // Declared after the window that is its parent, so it is destroyed first and the window does
    // not delete it a second time.
    QDialog dialog(&window);
    if (how == u"release") hold->release();
    if (how == u"destroyed") hold.reset();
    if (how == u"dialog") dialog.show();
    if (how == u"child") (new QLabel(QStringLiteral("x"), &window))->show();
    if (how == u"time") QTest::qWait(100);
    QCOMPARE(window.updatesEnabled(), released);
    // In the "destroyed" row the pointer is null by now, so only the window's state can be
    // checked.
    if (hold) QCOMPARE(hold->held(), !released);
}

void TestPaintHold::holdOnDisabledWindowLeavesItAsItWas()
{
    // A window whose updates someone else turned off stays so when the hold ends.
    QMainWindow window;
    window.setUpdatesEnabled(false);
    { ui::PaintHold hold(&window, std::chrono::minutes(1)); }
    QVERIFY(!window.updatesEnabled());
}

QTEST_MAIN(TestPaintHold)
#include "test_paint_hold.moc"
