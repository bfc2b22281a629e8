// TESSARIL: technical and planning system of the printing works.
#include "app/main_window.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaril, Gestão de Tessaril"));
    TFACFMENU window;
    window.show();
    // A headless demo run saves what the program shows and ends.
    const QString shots = qEnvironmentVariable("TESSARIL_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QTimer::singleShot(1500, &window, [&window, shots] {
            QDir().mkpath(shots);
            window.grab().save(shots + QStringLiteral("/TFACFMENU.png"));
            QApplication::quit();
        });
    }
    return app.exec();
}
