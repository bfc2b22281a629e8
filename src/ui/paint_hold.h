// Holds back the painting of a window that is about to be filled, so that it is painted once, with
// its content, rather than once as built and again once filled. Another window shown meanwhile (a
// message, a dialog) ends the hold at once, so that nothing is shown over an unpainted window; and
// it never lasts longer than the time given, should the filling never come.
#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>

class QWidget;

namespace ui {

class PaintHold : public QObject {
public:
    PaintHold(QWidget *window, std::chrono::milliseconds longest);
    // Ends the hold.
    ~PaintHold() override;
    // Lets the window paint again; it is painted with what it shows now.
    void release();
    bool held() const { return m_held; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    bool m_held = false;
};

} // namespace ui
