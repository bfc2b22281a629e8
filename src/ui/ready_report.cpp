#include "ui/ready_report.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace ui {

namespace {

// Waits for the window's next paint; the window's children are painted in the same pass, so the
// line is written by the first event after it.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *window, std::function<void()> then) : QObject(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
        window->update();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                std::printf("ready %lld\n", static_cast<long long>(steadyNanoseconds()));
                std::fflush(stdout);
                if (m_then) m_then();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_then;
    bool m_painted = false;
};

} // namespace

qint64 steadyNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

void reportReadyWhenPainted(QWidget *window, std::function<void()> then)
{
    new PaintWatch(window, std::move(then));
}

} // namespace ui
