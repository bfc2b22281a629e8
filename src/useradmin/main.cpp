// UTILTESSARIL: administration of a company's users and their access rights.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setObjectName(QStringLiteral("TZEPHTESSFMENUUTIL"));
    window.setWindowTitle(QStringLiteral("Utilizadores de Tessaril"));
    window.resize(800, 500);
    window.show();
    return app.exec();
}
