// TFACFMENU: the main window of TESSARIL. It identifies the computer, signs the user in to the
// company of the launcher's hand-off, offers every function as a menu entry and as a notebook
// button (shown by the user's rights), and keeps the working date.
#pragma once

#include "app/data_modules.h"
#include "app/update_check.h"
#include "data/dataset.h"
#include "ui/window_life_cycle.h"

#include <QMainWindow>
#include <QMap>
#include <memory>

class QAction;
class QCalendarWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
namespace ui {
class PaintHold;
}

class TFACFMENU : public QMainWindow {
    Q_OBJECT
public:
    explicit TFACFMENU(QWidget *parent = nullptr);
    ~TFACFMENU() override;

    // Number of activations that got past the identity files (0 until the first, and after close).
    int activationCount() const { return m_activations; }

    // Runs one function of the program by its handler name ("TAB001Click"); a function whose
    // window is not built yet says so.
    void runHandler(const QString &handler);

    // Until the end of the first activation the window is not painted, so that it is painted once,
    // signed in, instead of once as built and again signed in; a message shown meanwhile ends it.
    void holdFirstPaint();

    void FormActivate();
    void Edit_DataChange();
    // The update check after sign-in: the information file of this computer's type, the user's
    // upgrade licence (BotBusca and a silent check only for "S"). False when it ended the program.
    bool TesteActualizacoes();
    void BotBuscaClick();
    // The updater, for its seams (runner, download folder, time limit).
    app::Updater &AutoUpgraderPro1() { return *m_AutoUpgraderPro1; }

    // Whether a failure has ended the program (sign-in, identity files, parameters).
    bool terminated() const { return m_terminated; }
    app::DataModules &modules() { return m_modules; }

signals:
    // The first activation has signed in and read the commercial parameters.
    void ready();

private:
    struct NotebookRow {
        QLabel *label = nullptr;
        QFrame *shape = nullptr;
        QToolButton *button = nullptr;
    };

    void buildMenu();
    void buildNotebook();
    QWidget *buildPage(const QList<QStringList> &headings, const QList<QStringList> &rows);
    void buildPanels();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption);
    void connectFunctions();

    // The whole window, its frame included, from the top-left corner of the screen's free area:
    // the screen's width, its height less 30 pixels (room for a task bar).
    void placeOnScreen();
    bool readIdentityFiles();
    // Sign-in; false when it ended the program.
    bool MudEmpr();
    void CreateParamTmp();
    void AutoUpgraderPro1EndUpgrade();
    void upgradeFinished(app::Updater::Outcome outcome);
    bool readCommercialParameters();
    void FormClose();
    // Beep, message, and the program ends.
    void stopWith(const QString &message, bool databaseError = false);
    void ReadTabelas();
    void ReadFichasTecnicas();
    void ReadPlaneamento();
    // Enables the menu items and shows the notebook rows of the chapter's programs by the rights.
    void applyMenuRights(const QString &chapter);
    void Label7Click();

    QTabWidget *m_NB = nullptr;
    QLineEdit *m_Edit_EmpNom = nullptr;
    QLabel *m_Label_Computador = nullptr;
    QToolButton *m_BotPassord = nullptr;
    QToolButton *m_BotBusca = nullptr;
    QLabel *m_Label7 = nullptr;
    QFrame *m_PanelData = nullptr;
    QCalendarWidget *m_Edit_Data = nullptr;
    QMap<QString, QAction *> m_items;  // menu items by name
    QMap<QString, NotebookRow> m_rows; // notebook rows by function name ("ParGer")
    int m_activations = 0;
    bool m_terminated = false;
    bool m_sessionCreated = false;
    app::DataModules m_modules;
    // UTIL: every user's code and upgrade licence.
    data::Dataset m_UTIL{QLatin1String(data::kProgram)};
    app::Updater *m_AutoUpgraderPro1 = nullptr;
    // FormActivate at the first activation and every reactivation, FormClose on closing.
    ui::WindowLifeCycle m_lifeCycle{this};
    std::unique_ptr<ui::PaintHold> m_firstPaintHold;
};
