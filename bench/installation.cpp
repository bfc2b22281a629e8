// Time to write the demo installation at two scales, on SQLite and on PostgreSQL, and the ratio
// of the larger to the smaller: writes that stay linear in table size give about the ratio of
// the scales (3 for 100 and 300).
//
//   bench_installation [--runs N] [--scales 100,300]
//
// PostgreSQL is reached through TESSARIL_TEST_PG ("host=... port=... user=... dbname=..."), as the
// tests do (scripts/pg-cluster start); each installation goes into a database of its own, dropped
// after the run. Each figure is the fastest of N runs.
#include "support/installation.h"
#include "support/scratch_database.h"
#include "data/connections.h"
#include "data/sql.h"
#include "setup/demo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <limits>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// Seconds to write one demo installation of `scale` into a new folder (and, on PostgreSQL, a new
// database).
double demoSeconds(data::Backend backend, int scale)
{
    QTemporaryDir dir;
    setup::DemoOptions o;
    o.dir = dir.filePath(QStringLiteral("demo"));
    o.scale = scale;
    o.backend = backend;
    o.workingDate = QDate(2024, 12, 20);
    o.computer = QStringLiteral("BENCH");
    std::unique_ptr<testsupport::ScratchDatabase> database;
    if (backend == data::Backend::PostgreSQL) {
        const testsupport::PgServer server = *testsupport::testPostgres();
        database =
            std::make_unique<testsupport::ScratchDatabase>(server, QStringLiteral("tessaril_bench_installation_"));
        o.pgHost = server.host;
        o.pgPort = server.port;
        o.pgDatabase = database->name();
        o.pgUser = server.user;
    }
    QElapsedTimer t;
    t.start();
    setup::createDemo(o);
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 3;
    QList<int> scales{100, 300};
    QStringList args = app.arguments().mid(1);
    while (!args.isEmpty()) {
        bool ok = args.size() >= 2;
        if (ok && args[0] == u"--runs") {
            runs = args[1].toInt(&ok);
            ok = ok && runs > 0;
        } else if (ok && args[0] == u"--scales") {
            scales.clear();
            for (const QString &s : args[1].split(u','))
                scales << s.toInt(&ok);
            ok = ok && scales.size() == 2;
        } else {
            ok = false;
        }
        if (!ok) {
            QTextStream(stderr) << "bench_installation [--runs N] [--scales 100,300]\n";
            return 2;
        }
        args = args.mid(2);
    }

    QList<std::pair<const char *, data::Backend>> backends{{"sqlite", data::Backend::SQLite}};
    if (testsupport::testPostgres())
        backends.append({"postgres", data::Backend::PostgreSQL});
    else
        out() << "bench installation postgres: skipped, TESSARIL_TEST_PG is not set\n";
    try {
        for (const auto &[name, backend] : backends) {
            double best[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
            // The scales take turns, so that a slower moment of the machine weighs on both.
            for (int run = 0; run < runs; ++run)
                for (int i = 0; i < 2; ++i)
                    best[i] = std::min(best[i], demoSeconds(backend, scales[i]));
            out() << "bench installation " << name << ": scale " << scales[0] << " " << QString::number(best[0], 'f', 2)
                  << " s, scale " << scales[1] << " " << QString::number(best[1], 'f', 2) << " s, ratio "
                  << QString::number(best[1] / best[0], 'f', 2) << " (scales " << scales[1] / double(scales[0])
                  << "x, fastest of " << runs << ")\n";
            out().flush();
        }
    } catch (const data::DatabaseError &e) {
        QTextStream(stderr) << "bench_installation: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
