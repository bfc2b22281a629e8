/*
 * Runs the main window around one state, m_companyChosen. The first activation takes the
 * launcher's hand-off or, when there is none, opens the company dialog; either way the rights
 * catalogue is seeded over the program connection before the company counts as chosen. showCompany
 * then turns the users and access-levels commands on or off to match. A change of company drops
 * the old connection before the new one is opened. A missing general login, a refused hand-off and
 * the dialog's "&Terminar" all end in terminate.
 */
#include "useradmin/admin_window.h"
#include "ui/action_button.h"

#include "data/credential_provider.h"
#include "data/rights_catalogue.h"
#include "ui/look.h"
#include "ui/prompter.h"
#include "useradmin/access_levels.h"
#include "useradmin/admin_common.h"
#include "useradmin/company_dialog.h"
#include "useradmin/company_logins.h"
#include "useradmin/database_login.h"
#include "useradmin/hand_off_sign_in.h"
#include "useradmin/rights_seeding.h"
#include "useradmin/users_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace useradmin {

namespace {

// What the company panel says while no company is in force.
const QString kNoCompany = QStringLiteral("Nenhuma Empresa Seleccionada");

} // namespace

TZEPHTESSFMENUUTIL::TZEPHTESSFMENUUTIL(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), m_config(data::Config::loadDefault())
{
    setObjectName(QStringLiteral("TZEPHTESSFMENUUTIL"));
    setWindowTitle(QStringLiteral("Gestão de Tessaril"));
    ui::paintBackground(this, ui::kWindowColour);
    buildMenu();
    buildPanel();
    // The size is fixed before the move because rect() feeds the centring: on a free area of 1920
    // x 1040 at the origin, centre (959, 519) less (259, 149) puts the corner at (700, 370).
    setFixedSize(520, 300);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The program-wide values: no company yet; the general database's login for the run.
    m_application = data::kApplication;
    // A failure is only kept here, as the window is not on screen yet. m_generalLogin stays empty,
    // and FormActivate shows the message and ends the program.
    try {
        m_generalLogin = data::generalLogin(m_config);
    } catch (const data::DatabaseError &e) {
        m_loginFailure = e.message();
    }
    // Needs the widgets of buildMenu and buildPanel, so it comes after both.
    showCompany();
    // The company dialog is shown once the window has become active, outside its event.
    m_lifeCycle.onActivated([this] { FormActivate(); });
    m_lifeCycle.onClosing([this] { FormClose(); });
}

// Covers a window destroyed without having been closed, when FormClose has not run.
TZEPHTESSFMENUUTIL::~TZEPHTESSFMENUUTIL()
{
    disconnectProgramDatabase();
}

void TZEPHTESSFMENUUTIL::buildMenu()
{
    QMenuBar *bar = menuBar();
    QMenu *geral = bar->addMenu(QStringLiteral("&A - Geral"));
    geral->setObjectName(QStringLiteral("AGeral1"));
    QAction *change = geral->addAction(QStringLiteral("&A - Mudar de Empresa"));
    change->setObjectName(QStringLiteral("AMudarEmpresa1"));
    connect(change, &QAction::triggered, this, &TZEPHTESSFMENUUTIL::MudUtilEmpr);
    QAction *quit = geral->addAction(QStringLiteral("&B - Sair"));
    quit->setObjectName(QStringLiteral("BSair1"));
    // Leaving goes through close, so FormClose runs as it does for the close box.
    connect(quit, &QAction::triggered, this, &QWidget::close);
    // The two commands sit directly on the menu bar and are kept as members for showCompany to
    // switch. The "Geral" menu stays enabled, or there would be no way to choose a company when
    // none is in force.
    m_users = bar->addAction(QStringLiteral("&B - Utilizadores"));
    m_users->setObjectName(QStringLiteral("BUtilizadores1"));
    connect(m_users, &QAction::triggered, this, &TZEPHTESSFMENUUTIL::BotUtilClick);
    m_access = bar->addAction(QStringLiteral("&C - Acessos"));
    m_access->setObjectName(QStringLiteral("CAcessos1"));
    connect(m_access, &QAction::triggered, this, &TZEPHTESSFMENUUTIL::BotAcessosClick);
}

void TZEPHTESSFMENUUTIL::buildPanel()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    m_Panel_EmpNome = new QLabel(central);
    m_Panel_EmpNome->setObjectName(QStringLiteral("Panel_EmpNome"));
    m_Panel_EmpNome->setAlignment(Qt::AlignCenter);
    m_Panel_EmpNome->setFrameShape(QFrame::Panel);
    m_Panel_EmpNome->setFrameShadow(QFrame::Sunken);
    m_Panel_EmpNome->setMinimumHeight(40);
    QFont big = m_Panel_EmpNome->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    m_Panel_EmpNome->setFont(big);

    // The buttons get an empty caption because the labels beside them in the grid carry the text.
    auto row = [central](const char *name, QStyle::StandardPixmap icon, const QString &hint) {
        QToolButton *b = ui::actionButton(central, QLatin1String(name), QString(), hint, icon);
        b->setIconSize(QSize(32, 32));
        return b;
    };
    m_BotUtil = row("BotUtil", QStyle::SP_FileDialogDetailedView, QStringLiteral("Utilizadores"));
    m_BotAcessos = row("BotAcessos", QStyle::SP_FileDialogContentsView, QStringLiteral("Acessos"));
    connect(m_BotUtil, &QToolButton::clicked, this, &TZEPHTESSFMENUUTIL::BotUtilClick);
    connect(m_BotAcessos, &QToolButton::clicked, this, &TZEPHTESSFMENUUTIL::BotAcessosClick);

    auto *grid = new QGridLayout;
    grid->addWidget(m_BotUtil, 0, 0);
    m_usersLabel = new QLabel(QStringLiteral("Abertura de Utilizadores  .............."), central);
    m_accessLabel = new QLabel(QStringLiteral("Gestão de Acessos por Aplicação"), central);
    grid->addWidget(m_usersLabel, 0, 1);
    grid->addWidget(m_BotAcessos, 1, 0);
    grid->addWidget(m_accessLabel, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(m_Panel_EmpNome);
    layout->addSpacing(16);
    layout->addLayout(grid);
    layout->addStretch();
}

void TZEPHTESSFMENUUTIL::FormActivate()
{
    if (m_activated || m_terminated) return;
    // Set before any dialog opens, so a second call, even one arriving while a dialog is up, does
    // nothing.
    m_activated = true;
    if (!m_generalLogin) {
        // The program cannot work without the general database's login.
        ui::prompter().error(m_loginFailure);
        terminate();
        return;
    }
    // True from takeHandOff means the hand-off was dealt with, not that it succeeded; after a
    // refusal the company dialog must not open.
    if (!m_companyChosen && !takeHandOff()) MudUtilEmpr();
}

// Dereferences m_generalLogin, so the caller must have checked it. Only NoHandOff returns false. A
// refusal ends the program, and a seeding failure returns true with no company in force.
bool TZEPHTESSFMENUUTIL::takeHandOff()
{
    const HandOffOutcome outcome = signInFromHandOff(m_config, *m_generalLogin);
    switch (outcome.kind) {
    case HandOffOutcome::Kind::NoHandOff:
        return false;
    case HandOffOutcome::Kind::Refused:
        if (outcome.databaseError) {
            ui::prompter().error(outcome.message);
        } else {
            ui::prompter().beep();
            ui::prompter().message(outcome.message);
        }
        terminate();
        return true;
    case HandOffOutcome::Kind::SignedIn:
        break;
    }
    m_companyNumber = outcome.company.number;
    m_companyName = outcome.company.name;
    m_programAlias = outcome.company.programAlias;
    try {
        // Seeding uses the program connection straight away, without a connect step here, so it
        // relies on the sign-in having opened it. The company counts as chosen only once seeding
        // has succeeded.
        seedRightsCatalogue(data::connection(programConnection()));
        m_companyChosen = true;
    } catch (const data::DatabaseError &e) {
        disconnectProgramDatabase();
        ui::showDatabaseError(e);
    }
    showCompany();
    return true;
}

// Ends in one of three ways: the program terminates, the present company stays, or the chosen one
// replaces it. A replaced company is not restored if the new one fails. With company 3 in force
// and 7 chosen, a cancelled connection leaves number 0, empty name and alias, and the commands
// disabled.
void TZEPHTESSFMENUUTIL::MudUtilEmpr()
{
    if (!m_generalLogin || m_terminated) return;
    m_choiceCancelled = false;
    TZEPHTESSMDUTILEMPR dialog(m_config, *m_generalLogin, this);
    const int result = ui::prompter().showModal(dialog);
    m_choiceCancelled = dialog.choiceCancelled();
    if (m_choiceCancelled || result == TZEPHTESSMDUTILEMPR::Terminated) {
        terminate();
        return;
    }
    // Closing the dialog through its close box chooses nothing: the company in force, if any,
    // stays; without one the program stays without a company.
    if (result != TZEPHTESSMDUTILEMPR::Chosen) {
        showCompany();
        return;
    }
    const CompanyChoice choice = dialog.choice();
    // Cleared before the old connection goes, so the flag does not claim a company whose database
    // is closed. Only a successful connectCompany sets it again.
    m_companyChosen = false;
    disconnectProgramDatabase();
    m_companyNumber = choice.number;
    m_companyName = choice.name;
    m_programAlias = choice.programAlias;
    // Shows the new name while the connection is being made; showCompany replaces it with the
    // no-company text if that fails.
    m_Panel_EmpNome->setText(m_companyName);
    if (!connectCompany()) {
        m_companyNumber = 0;
        m_companyName.clear();
        m_programAlias.clear();
    }
    showCompany();
}

// Uses m_programAlias, which the caller must set first. False means no company is in force, and
// the caller then clears the number, name and alias.
bool TZEPHTESSFMENUUTIL::connectCompany()
{
    try {
        // Cancelling is the operator's own decision, so no message is shown.
        if (connectProgramDatabase(m_config, m_programAlias, this) == ConnectResult::Cancelled) return false;
        seedRightsCatalogue(data::connection(programConnection()));
    } catch (const data::DatabaseError &e) {
        // Reached when connecting or seeding throws; a connection opened before seeding failed
        // must not remain without a company.
        disconnectProgramDatabase();
        ui::showDatabaseError(e);
        return false;
    }
    m_companyChosen = true;
    return true;
}

// Derives the panel text and the enabled state from m_companyChosen alone, so it has to be called
// after each change of that flag while the window stays in use.
void TZEPHTESSFMENUUTIL::showCompany()
{
    m_Panel_EmpNome->setText(m_companyChosen ? m_companyName : kNoCompany);
    for (QWidget *w : std::initializer_list<QWidget *>{m_BotUtil, m_BotAcessos, m_usersLabel, m_accessLabel})
        w->setEnabled(m_companyChosen);
    m_users->setEnabled(m_companyChosen);
    m_access->setEnabled(m_companyChosen);
}

void TZEPHTESSFMENUUTIL::BotUtilClick()
{
    // Disabled buttons already block the operator; this guard covers direct calls to the public
    // method.
    if (!m_companyChosen) return;
    // The users' database logins for the company: typed by the administrator on a server.
    std::unique_ptr<CompanyLogins> logins;
    // After a failure the message is shown and the users window still opens, with a null pointer
    // for the logins.
    try {
        logins = std::make_unique<CompanyLogins>(m_config, *m_generalLogin, m_companyNumber,
                                                 needsLogin(m_config.requireAlias(m_programAlias)));
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // Declared after logins and therefore destroyed before it, so the raw pointer handed over
    // below stays valid for the window's whole life.
    TZEPHTESSFUTIL001 window;
    window.setCompanyLogins(logins.get());
    ui::prompter().showModal(window);
}

void TZEPHTESSFMENUUTIL::BotAcessosClick()
{
    if (!m_companyChosen) return;
    TZEPHTESSFUTIL003 window(m_companyNumber);
    ui::prompter().showModal(window);
}

void TZEPHTESSFMENUUTIL::terminate()
{
    // Set before close, so that FormActivate and MudUtilEmpr refuse to start anything from here
    // on.
    m_terminated = true;
    close();
    // Ends the running program; without an event loop (a window driven by a test) asking to quit
    // would make every later modal loop return at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

// Connection and flag go together: later calls to BotUtilClick or BotAcessosClick return at once
// instead of using a closed database.
void TZEPHTESSFMENUUTIL::FormClose()
{
    disconnectProgramDatabase();
    m_companyChosen = false;
}

} // namespace useradmin
