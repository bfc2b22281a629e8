// TESSARIL: technical and planning system of the printing works.
#include "app/main_window.h"
#include "app/screenshot_tour.h"
#include "app/sign_in.h"
#include "data/config.h"
#include "data/dataset_format.h"
#include "ui/application.h"
#include "ui/prompter.h"
#include "ui/ready_report.h"
#include "ui/translations.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// TTESSAPMENU: the splash window shown while the main window is created.
class TTESSAPMENU : public QWidget {
public:
    TTESSAPMENU() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("TTESSAPMENU"));
        setFixedSize(241, 158);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::black);
        setPalette(p);
        setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(QStringLiteral("Gestão de Tessaril"), this);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: yellow; font-size: 16pt; font-weight: bold;"));
        layout->addWidget(label);
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Numbers and dates as the works writes them (decimal comma), in windows and reports alike.
    QLocale::setDefault(data::locale());
    // The application (it creates the update-error dialog that lives for the whole run). The
    // general database is connected meanwhile, for the sign-in at the first activation: begun
    // before the first window, whose style and fonts take a while to load.
    ui::Application application(argc, argv, [] { app::connectGeneralAhead(data::Config::loadDefault()); });
    // Qt's standard dialogs (confirmations, file and print dialogs) in Portuguese as well.
    ui::installPortugueseTranslations();
    ui::Prompter::install(std::make_unique<ui::QtPrompter>());
    // The splash, painted at once.
    auto splash = std::make_unique<TTESSAPMENU>();
    splash->show();
    QApplication::processEvents();
    QApplication::setApplicationName(QStringLiteral("Tessaril, Gestão de Tessaril"));
    // The main window.
    TFACFMENU window;
    // The splash goes once the main window exists.
    splash.reset();
    window.holdFirstPaint();
    window.show();
    window.activateWindow();
    const QString shots = qEnvironmentVariable("TESSARIL_SCREENSHOT_DIR");
    if (!shots.isEmpty()) app::startScreenshotTour(window, shots);
    // Start-up measurement: once the user is signed in and the main window painted, say so and end.
    if (qEnvironmentVariableIsSet("TESSARIL_EXIT_WHEN_READY"))
        QObject::connect(&window, &TFACFMENU::ready, &application,
                         [&window] { ui::reportReadyWhenPainted(&window, [] { QApplication::quit(); }); });
    return application.exec();
}
