/*
 * Reads this process's memory figures from Linux /proc and resets its recorded peak.
 */
#include "support/process_memory.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <malloc.h>

namespace testsupport {

qint64 statusBytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The kernel gives kilobytes: "VmRSS: 2048 kB" yields 2048 * 1024 = 2097152 bytes.
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

qint64 startPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 resets VmHWM to the current resident size.
    if (f.open(QIODevice::WriteOnly)) f.write("5");
    return statusBytes("VmRSS:");
}

} // namespace testsupport
