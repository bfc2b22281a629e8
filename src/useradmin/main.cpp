// UTILTESSARIL: administration of a company's users and their access rights.
#include "ui/application.h"
#include "ui/prompter.h"
#include "ui/translations.h"
#include "useradmin/admin_window.h"

int main(int argc, char **argv)
{
    // The application creates the update-error dialog, which lives for the whole run.
    ui::Application application(argc, argv);
    // Qt's standard dialogs (confirmations, file dialogs) in Portuguese, like the windows.
    ui::installPortugueseTranslations();
    ui::Prompter::install(std::make_unique<ui::QtPrompter>());
    QApplication::setApplicationName(QStringLiteral("Gestão de Tessaril, Utilizadores"));
    useradmin::TZEPHTESSFMENUUTIL window;
    window.show();
    window.activateWindow();
    return application.exec();
}
