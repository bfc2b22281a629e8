// Time from process start to the main window shown and signed in, beside a bare Qt Widgets
// process that shows one empty main window and exits, both measured in this run.
//   bench_startup [--runs N] DEMO_DIR...     (each DIR made by tessaril-setup demo DIR [--scale N])
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

namespace {

// The reference: an empty main window, shown, then the process ends.
int bare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}

double medianSeconds(const QString &program, const QStringList &args, const QProcessEnvironment &env, int runs)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        p.waitForFinished(120000);
        times << t.nsecsElapsed() / 1e9;
        if (p.exitCode() != 0) QTextStream(stderr) << program << " exited with " << p.exitCode() << "\n";
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--bare") return bare(argc, argv);
    QCoreApplication app(argc, argv);
    QStringList dirs = app.arguments().mid(1);
    int runs = 7;
    if (dirs.size() >= 2 && dirs[0] == u"--runs") {
        runs = dirs[1].toInt();
        dirs = dirs.mid(2);
    }
    const QString program = QFileInfo(app.applicationDirPath() + "/../src/TESSARIL").absoluteFilePath();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const double reference = medianSeconds(app.applicationFilePath(), {"--bare"}, env, runs);
    QTextStream out(stdout);
    for (const QString &dir : dirs) {
        QProcessEnvironment e = env;
        e.insert("TESSARIL_CONFIG", QDir(dir).absoluteFilePath("tessaril.ini"));
        e.insert("TESSARIL_EXIT_WHEN_READY", "1");
        const double ours = medianSeconds(program, {}, e, runs);
        out << "bench startup " << QFileInfo(dir).fileName() << ": ours " << QString::number(ours, 'f', 3)
            << " s, reference " << QString::number(reference, 'f', 3) << " s, ratio "
            << QString::number(ours / reference, 'f', 2) << "\n";
    }
    return 0;
}
