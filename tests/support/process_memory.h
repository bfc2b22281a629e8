// The memory of this process as the benchmarks measure it (Linux /proc).
#pragma once

#include <QtGlobal>

namespace testsupport {

// A value of /proc/self/status in bytes ("VmRSS:", "VmHWM:"); 0 when unreadable.
qint64 statusBytes(const char *key);
// Starts a peak measurement: returns memory to the system and resets the peak to what is resident
// now, which it returns; the peak of the work is then statusBytes("VmHWM:") minus it.
qint64 startPeak();

} // namespace testsupport
