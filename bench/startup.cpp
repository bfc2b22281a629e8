// Time from process start to the main window shown and signed in, beside a reference process
// measured in the same run: a bare Qt Widgets window with a menu bar and a label, plus one
// Argon2id verification of a hash made with the program's own parameters (the part of start-up
// that is deliberately slow).
//
// Start-up ends when the process is ready: the reference with its window shown and painted and
// its password verified, ours with the signed-in main window painted. Each process says so itself
// (ui/ready_report.h); the time is counted from the moment the bench launched it. The time to the
// process's end (its teardown included) is printed beside it.
//
//   bench_startup [--runs N] [--scales 1,300] [DEMO_DIR...]
//
// Each DEMO_DIR is an installation made by `tessaril-setup demo DIR [--scale N] [--backend ...]`.
// Without one, demo installations of each scale are written here into temporary folders: on
// SQLite, and on PostgreSQL when TESSARIL_TEST_PG names a cluster (scripts/pg-cluster), each in a
// database of its own that is dropped at the end. Each figure is the fastest of N runs, the
// reference and the program taking turns.
#include "support/installation.h"
#include "support/scratch_database.h"
#include "data/connections.h"
#include "data/password.h"
#include "data/sql.h"
#include "setup/demo.h"
#include "ui/ready_report.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <memory>

namespace {

const char *kHashVariable = "BENCH_STARTUP_HASH";

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// The reference: a main window with a menu bar and a label, shown, one password verification,
// then the process ends.
int reference(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&A - Geral"))->addAction(QStringLiteral("&C - Sair"));
    window.setCentralWidget(new QLabel(QStringLiteral("Gestão de Tessaril"), &window));
    window.show();
    if (!data::verifyPassword(setup::kDemoPassword, qEnvironmentVariable(kHashVariable))) return 3;
    ui::reportReadyWhenPainted(&window, [] { QApplication::quit(); });
    return app.exec();
}

// One process's start-up: to its ready line and to its end, in seconds from its launch.
struct Timing {
    double ready = 1e9;
    double exit = 1e9;

    void keepFastest(const Timing &t)
    {
        ready = std::min(ready, t.ready);
        exit = std::min(exit, t.exit);
    }
};

Timing timingOf(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 launched = ui::steadyNanoseconds();
    p.start(program, args);
    p.waitForFinished(120000);
    Timing t;
    t.exit = (ui::steadyNanoseconds() - launched) / 1e9;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("ready ")) t.ready = (line.mid(6).toLongLong() - launched) / 1e9;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        QTextStream(stderr) << program << " ended with " << p.exitCode() << "\n";
    else if (t.ready > 1e8)
        QTextStream(stderr) << program << " wrote no ready line\n";
    return t;
}

QString ratioLine(const char *what, double ours, double ref)
{
    return QStringLiteral("%1: ours %2 s, reference %3 s, ratio %4")
        .arg(QLatin1String(what), QString::number(ours, 'f', 3), QString::number(ref, 'f', 3),
             QString::number(ours / ref, 'f', 2));
}

// A demo installation written by the bench.
struct Demo {
    QString label;
    QTemporaryDir dir;
    std::unique_ptr<testsupport::ScratchDatabase> pg;
    QString configPath;
};

std::unique_ptr<Demo> writeDemo(data::Backend backend, int scale)
{
    auto demo = std::make_unique<Demo>();
    demo->label = QStringLiteral("%1-scale-%2").arg(data::backendName(backend)).arg(scale);
    setup::DemoOptions o;
    o.dir = demo->dir.path();
    o.scale = scale;
    o.backend = backend;
    if (backend == data::Backend::PostgreSQL) {
        const testsupport::PgServer server = *testsupport::testPostgres();
        demo->pg =
            std::make_unique<testsupport::ScratchDatabase>(server, QStringLiteral("tessaril_bench_startup_"));
        o.pgHost = server.host;
        o.pgPort = server.port;
        o.pgDatabase = demo->pg->name();
        o.pgUser = server.user;
    }
    QElapsedTimer t;
    t.start();
    demo->configPath = setup::createDemo(o);
    out() << "bench startup " << demo->label << ": installation written in "
          << QString::number(t.elapsed() / 1000.0, 'f', 1) << " s\n";
    out().flush();
    return demo;
}

// Writes the demo user's hand-off for the next start, as the launcher does for a person.
bool handOff(const QString &launcher, QProcessEnvironment env)
{
    QProcess p;
    env.insert(QStringLiteral("TESSARIL_USER_PASSWORD"), setup::kDemoPassword);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(launcher, {QStringLiteral("--company"), QString::number(setup::kDemoCompany), QStringLiteral("--user"),
                       setup::kDemoUser, QStringLiteral("--program"), QStringLiteral("TESSARIL"),
                       QStringLiteral("--no-start")});
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    QTextStream(stderr) << launcher << " did not write the hand-off\n";
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--reference") return reference(argc, argv);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 7;
    QList<int> scales{1, 300};
    while (args.size() >= 2 && args[0].startsWith(u"--")) {
        if (args[0] == u"--runs") {
            runs = std::max(1, args[1].toInt());
        } else if (args[0] == u"--scales") {
            scales.clear();
            for (const QString &s : args[1].split(u','))
                scales << s.toInt();
        } else {
            QTextStream(stderr) << "bench_startup [--runs N] [--scales 1,300] [DEMO_DIR...]\n";
            return 2;
        }
        args = args.mid(2);
    }

    std::vector<std::unique_ptr<Demo>> demos;
    QList<std::pair<QString, QString>> installations; // label, configuration file
    try {
        if (args.isEmpty()) {
            QList<data::Backend> backends{data::Backend::SQLite};
            if (testsupport::testPostgres()) backends << data::Backend::PostgreSQL;
            else out() << "bench startup postgres: skipped, TESSARIL_TEST_PG is not set\n";
            for (data::Backend b : backends)
                for (int scale : scales) {
                    demos.push_back(writeDemo(b, scale));
                    installations.append({demos.back()->label, demos.back()->configPath});
                }
        }
    } catch (const data::DatabaseError &e) {
        QTextStream(stderr) << "bench_startup: " << e.message() << "\n";
        return 1;
    }
    for (const QString &dir : std::as_const(args))
        installations.append({QFileInfo(dir).fileName(), QDir(dir).absoluteFilePath(QStringLiteral("tessaril.ini"))});

    const QString program = QFileInfo(app.applicationDirPath() + "/../src/TESSARIL").absoluteFilePath();
    const QString launcher = QFileInfo(app.applicationDirPath() + "/../src/tessaril-launch").absoluteFilePath();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Qt's runtime folder, so that the processes measured print no warning for the lack of one.
    QTemporaryDir runtime;
    if (!env.contains("XDG_RUNTIME_DIR")) env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert(QLatin1String(kHashVariable), data::hashPassword(setup::kDemoPassword));
    for (const auto &[label, configPath] : std::as_const(installations)) {
        QProcessEnvironment e = env;
        e.insert("TESSARIL_CONFIG", configPath);
        e.insert("TESSARIL_EXIT_WHEN_READY", "1");
        Timing ours, ref;
        for (int i = 0; i < runs; ++i) {
            ref.keepFastest(timingOf(app.applicationFilePath(), {QStringLiteral("--reference")}, env));
            // A hand-off serves one start: each run signs in through the launcher first.
            if (!handOff(launcher, e)) return 1;
            ours.keepFastest(timingOf(program, {}, e));
        }
        out() << "bench startup " << label << ": " << ratioLine("ready", ours.ready, ref.ready) << "; "
              << ratioLine("to exit", ours.exit, ref.exit) << "\n";
        out().flush();
    }
    return 0;
}
