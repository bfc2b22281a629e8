// Start-up measurement: a process says on its standard output when its window is ready, as a line
// "ready <ns>" with the steady clock's nanoseconds (the same clock for every process on the
// machine), so that a benchmark measures start-up to that moment and not the process's teardown.
#pragma once

#include <QtGlobal>
#include <functional>

class QWidget;

namespace ui {

// The steady clock's reading, in nanoseconds.
qint64 steadyNanoseconds();
// Asks for one paint of the whole `window` and, once that paint is done, writes the ready line
// and calls `then`.
void reportReadyWhenPainted(QWidget *window, std::function<void()> then = {});

} // namespace ui
