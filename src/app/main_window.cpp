/*
 * Builds the main window and drives the program from sign-in to shutdown. The constructor fills
 * two maps, menu items and notebook rows, and ties both to the function table, so either control
 * ends in runHandler. The life cycle object calls FormActivate, which reads the identity files,
 * signs in and checks for updates the first time, and reads the commercial parameters. State
 * passes between the steps through session::current() and m_modules, so their order matters. A
 * failing step goes through stopWith, which closes the window; closing runs FormClose, which
 * undoes the sign-in.
 */
#include "app/main_window.h"

#include "app/company_date.h"
#include "app/identity.h"
#include "app/password_change.h"
#include "session/rights.h"
#include "session/session.h"
#include "app/sign_in.h"
#include "app/update_information.h"
#include "app/version_upgrade.h"
#include "app/version_window.h"
#include "app/window_table.h"
#include "data/errors.h"
#include "ui/action_button.h"
#include "ui/look.h"
#include "ui/paint_hold.h"
#include "ui/prompter.h"
#include "data/config.h"
#include "data/rights_catalogue.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Background of the calendar panel while the chosen date lies outside the current year; see
// Edit_DataChange.
const QColor kRed(255, 0, 0);
// Both marks are copied into the session by FormActivate, before any function can be opened.
const QString kFooterMark = QStringLiteral("Tessaril");
const QString kReportMark = QStringLiteral("Tessaril - Gestão de Tessaril");
// The automatic check waits this long after sign-in, once the main window is up.
constexpr int kAutomaticCheckDelay = 1000;

} // namespace

// The order of the build steps matters. The panels take centralWidget() as parent, so it is set
// before buildPanels, and connectFunctions looks controls up in m_items and m_rows, so the menu
// and the notebook must be filled by then. The database is not touched here; that waits for the
// first activation.
TFACFMENU::TFACFMENU(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TFACFMENU"));
    setWindowTitle(QStringLiteral(" Gestão de  Tessaril"));
    ui::paintBackground(this, ui::kWindowColour);
    buildMenu();
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    setCentralWidget(central);
    buildPanels();
    buildNotebook();
    connectFunctions();
    // The two panels are kept in no member, so they are found again by object name. A change of
    // either name in buildPanels has to be made here too.
    layout->addWidget(findChild<QWidget *>(QStringLiteral("Panel8")));
    layout->addWidget(m_NB, 1);
    layout->addWidget(findChild<QWidget *>(QStringLiteral("Panel1")));
    // Until sign-in has read the rights, no function is offered.
    for (QAction *a : std::as_const(m_items))
        a->setEnabled(false);
    m_NB->setEnabled(false);
    // The window a function opens is a modal child: closing it brings no new activation.
    m_lifeCycle.onActivated([this] { FormActivate(); });
    m_lifeCycle.onReactivated([this] { FormActivate(); });
    m_lifeCycle.onClosing([this] { FormClose(); });
    m_AutoUpgraderPro1 = new app::Updater(this);
    m_AutoUpgraderPro1->setWindow(this);
    connect(m_AutoUpgraderPro1, &app::Updater::endUpgrade, this, &TFACFMENU::AutoUpgraderPro1EndUpgrade);
    connect(m_AutoUpgraderPro1, &app::Updater::finished, this,
            [this](app::Updater::Outcome outcome) { upgradeFinished(outcome); });
    // Only the text of the query is set; TesteActualizacoes opens it once sign-in has succeeded.
    m_UTIL.setSql(QStringLiteral("SELECT NRO, UPGRADE_LICENSE FROM UTILIZADORES"));
}

// Defaulted here and not in the header, because destroying m_firstPaintHold needs the full
// definition of ui::PaintHold, which the header only declares.
TFACFMENU::~TFACFMENU() = default;

// The name serves as object name and as key in m_items, where connectFunctions and applyMenuRights
// look it up by the menuItem of the function table. It must be unique: a second insert under the
// same key would replace the first action in the map, and rights would no longer reach that one.
QAction *TFACFMENU::addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    m_items.insert(QLatin1String(name), a);
    return a;
}

// Each function of the table runs from its menu item and its notebook button alike.
void TFACFMENU::connectFunctions()
{
    // The handler name is copied into each lambda, so the connection does not depend on the loop
    // variable. A menu name missing from m_items gives a null action and is skipped; an entry
    // without a notebook row gets its menu connection alone.
    for (const app::WindowEntry &f : app::functions()) {
        const QString handler = QLatin1String(f.handler);
        if (QAction *item = m_items.value(QLatin1String(f.menuItem)))
            connect(item, &QAction::triggered, this, [this, handler] { runHandler(handler); });
        if (f.notebookRow) {
            const auto row = m_rows.constFind(QLatin1String(f.notebookRow));
            if (row != m_rows.constEnd())
                connect(row->button, &QToolButton::clicked, this, [this, handler] { runHandler(handler); });
        }
    }
}

// Most entries are only created and registered here and get their action later from
// connectFunctions. The names must match the function table exactly, since an item that is not
// matched there stays without an effect.
void TFACFMENU::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuTessaril"));

    QMenu *geral = bar->addMenu(QStringLiteral("&A - Geral"));
    geral->setObjectName(QStringLiteral("AGeral1"));
    QAction *empresa = addItem(geral, "AEmpresaeData1", QStringLiteral("&A - Empresa e Data"));
    // This entry is connected by hand because runHandler deals with its handler name itself,
    // without a table entry.
    connect(empresa, &QAction::triggered, this, [this] { runHandler(QStringLiteral("AEmpresaeData1Click")); });
    geral->addSeparator();
    QAction *sair = addItem(geral, "BSair1", QStringLiteral("&C - Sair"));
    // Leaving by the menu is the same as closing the window, so FormClose also runs on this way
    // out.
    connect(sair, &QAction::triggered, this, &QWidget::close);

    QMenu *tabelas = bar->addMenu(QStringLiteral("&B - Tabelas"));
    tabelas->setObjectName(QStringLiteral("CTabelasOramentao1"));
    addItem(tabelas, "TAB000", QStringLiteral("&A - Parâmetros Gerais"));
    tabelas->addSeparator()->setObjectName(QStringLiteral("N2"));
    addItem(tabelas, "TAB001", QStringLiteral("&B - Tipos de Custo"));
    addItem(tabelas, "TAB002", QStringLiteral("&C - Operacões"));
    addItem(tabelas, "TAB003", QStringLiteral("&D - Grupo de Máquinas"));
    addItem(tabelas, "TAB004", QStringLiteral("&E - Máquinas"));
    tabelas->addSeparator()->setObjectName(QStringLiteral("N3"));
    addItem(tabelas, "TAB005", QStringLiteral("&F - Componentes"));
    addItem(tabelas, "TAB006", QStringLiteral("&G - Tipos de Estampado"));

    QMenu *fichas = bar->addMenu(QStringLiteral("&B - Fichas Técnicas"));
    fichas->setObjectName(QStringLiteral("CFichasTcnicas1"));
    addItem(fichas, "Desenhos1", QStringLiteral("            -- Desenhos --"));
    addItem(fichas, "FICTEC001", QStringLiteral("&A - Preparação Desenho"));
    addItem(fichas, "FICTEC002", QStringLiteral("&B - Quadros"));
    addItem(fichas, "FICTEC003", QStringLiteral("&C - Cunhos"));
    fichas->addSeparator();
    addItem(fichas, "Receitas1", QStringLiteral("            -- Receitas --"));
    addItem(fichas, "FICTEC004", QStringLiteral("&D - Tintas"));
    addItem(fichas, "FICTEC005", QStringLiteral("&E - Pastas, Colas, Floco"));
    fichas->addSeparator();
    addItem(fichas, "Produtos1", QStringLiteral("            -- Produtos --"));
    addItem(fichas, "FICTEC006", QStringLiteral("&F - F.Técnicas, Estampados"));
    addItem(fichas, "FICTEC007", QStringLiteral("&G - Listagem de Ficha Técnica"));

    QMenu *plano = bar->addMenu(QStringLiteral("&C - Planeamento"));
    plano->setObjectName(QStringLiteral("DLogistica1"));
    addItem(plano, "PLAN003", QStringLiteral("&A - Consulta de Ord.Fabrico"));
    plano->addSeparator();
    addItem(plano, "PLAN000", QStringLiteral("&B - Cálculo de Necessidades"));
    addItem(plano, "PLAN006", QStringLiteral("&C - Ordens de Produção"));
    addItem(plano, "PLAN001", QStringLiteral("&D - Preparação Produção"));
    plano->addSeparator();
    addItem(plano, "PLAN002", QStringLiteral("&E - Monitorização da Produção"));
    addItem(plano, "PLAN005", QStringLiteral("&F - Consulta Posição da Produção"));
    plano->addSeparator();
    addItem(plano, "PLAN004", QStringLiteral("&G - Entrada em Stock"));
}

// One notebook page: heading labels {name, caption, first function} and rows {function, caption}
// (a row may name its label and button otherwise: {function, caption, label, button}).
QWidget *TFACFMENU::buildPage(const QList<QStringList> &headings, const QList<QStringList> &rows)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    int line = 0;
    int heading = 0;
    for (const QStringList &row : rows) {
        // A heading precedes the rows whose first function it names.
        while (heading < headings.size() && headings[heading].value(2) == row[0]) {
            auto *h = new QLabel(headings[heading][1], page);
            h->setObjectName(headings[heading][0]);
            QFont f = h->font();
            f.setBold(true);
            h->setFont(f);
            grid->addWidget(h, line++, 0, 1, 2);
            ++heading;
        }
        NotebookRow r;
        r.shape = new QFrame(page);
        r.shape->setObjectName(QStringLiteral("Shape_") + row[0]);
        r.shape->setFrameShape(QFrame::Box);
        auto *inner = new QHBoxLayout(r.shape);
        r.label = new QLabel(row[1], r.shape);
        // Names default to the function name with a prefix. Plano002 gets Label_Plano002 and
        // BotPlano002, while Plano001 supplies its own label name, Label_Orc001.
        r.label->setObjectName(row.value(2, QStringLiteral("Label_") + row[0]));
        r.button = ui::actionButton(r.shape, row.value(3, QStringLiteral("Bot") + row[0]), QStringLiteral("…"), row[1]);
        inner->addWidget(r.label, 1);
        inner->addWidget(r.button);
        grid->addWidget(r.shape, line++, 0);
        // The key is the function name, which connectFunctions and applyMenuRights compare with
        // notebookRow of the function table.
        m_rows.insert(row[0], r);
    }
    grid->setColumnStretch(1, 1);
    // After the loop, line is one past the last row used. Giving that empty row all the stretch
    // keeps the entries together at the top of the page.
    grid->setRowStretch(line, 1);
    return page;
}

// The first field of each row is the key in m_rows and must be unique across the three pages,
// because they share that map.
void TFACFMENU::buildNotebook()
{
    m_NB = new QTabWidget(this);
    m_NB->setObjectName(QStringLiteral("NB"));
    m_NB->addTab(buildPage({{"Label12", "Parâmetros Gerais", "ParGer"}, {"Label1", "Tabelas", "TipoCusto"}},
                           {{"ParGer", "Parâmetros Gerais"},
                            {"TipoCusto", "Tipos de Custo"},
                            {"Operacoes", "Operações"},
                            {"GrupoMaq", "Grupos de Máquinas"},
                            {"Maquinas", "Máquinas"},
                            {"Componentes", "Componentes"},
                            {"TipoEstamp", "Tipos de Estampado"}}),
                 QStringLiteral("Tabelas"));
    m_NB->addTab(buildPage({{"Label13", "Preparação do Desenho", "FicTec001"},
                            {"Label2", "Receituário", "FicTec002"},
                            {"Label14", "Fichas Técnicas de Produtos", "FicTec006"}},
                           {{"FicTec001", "Preparação do Desenho"},
                            {"FicTec002", "Quadros ........................"},
                            {"FicTec003", "Cunhos .........................."},
                            {"FicTec004", "Tintas ............................."},
                            {"FicTec005", "Pastas, Colas, Floco ......"},
                            {"FicTec006", "F.Técnicas, Estampados ."}}),
                 QStringLiteral("Fichas Técnicas"));
    m_NB->addTab(buildPage({{"Label3", "Orçamentação", "Plano001"}},
                           {{"Plano001", "Consulta Ord.Fabrico  ......", "Label_Orc001", "BotPlano001"},
                            {"Plano002", "Cálculo Necessidades ....."}}),
                 QStringLiteral("Planeamento"));
}

// Creates the top panel with company, computer, password button, update button and calendar, and
// the bottom one with the web link. The values shown come later: the computer name from
// readIdentityFiles, the user and company from MudEmpr.
void TFACFMENU::buildPanels()
{
    auto *panel8 = new QFrame(centralWidget());
    panel8->setObjectName(QStringLiteral("Panel8"));
    auto *top = new QHBoxLayout(panel8);
    m_Edit_EmpNom = new QLineEdit(panel8);
    m_Edit_EmpNom->setObjectName(QStringLiteral("Edit_EmpNom"));
    m_Edit_EmpNom->setReadOnly(true);
    m_Edit_EmpNom->setFrame(false);
    // Read-only and without focus, the field works as a label: the company name cannot be edited
    // and the tab key passes it by.
    m_Edit_EmpNom->setFocusPolicy(Qt::NoFocus);
    QFont big = m_Edit_EmpNom->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    m_Edit_EmpNom->setFont(big);
    m_Label_Computador = new QLabel(panel8);
    m_Label_Computador->setObjectName(QStringLiteral("Label_Computador"));
    m_Label_Computador->setAlignment(Qt::AlignCenter);
    // The caption is empty until MudEmpr puts the signed-in user's code on the button.
    m_BotPassord =
        ui::actionButton(panel8, QStringLiteral("BotPassord"), QString(), QStringLiteral("Alterar Palavra Passe"));
    connect(m_BotPassord, &QToolButton::clicked, this, [this] { runHandler(QStringLiteral("BotPassordClick")); });
    m_BotBusca = ui::actionButton(panel8, QStringLiteral("BotBusca"), QStringLiteral("Actualizar"),
                                  QStringLiteral("Procurar actualizações"));
    // Stays hidden until TesteActualizacoes has found an upgrade licence for the user.
    m_BotBusca->setVisible(false);
    connect(m_BotBusca, &QToolButton::clicked, this, &TFACFMENU::BotBuscaClick);
    top->addWidget(m_Edit_EmpNom, 2);
    top->addWidget(m_Label_Computador, 1);
    top->addWidget(m_BotPassord);
    top->addWidget(m_BotBusca);

    m_PanelData = new QFrame(panel8);
    m_PanelData->setObjectName(QStringLiteral("PanelData"));
    ui::paintBackground(m_PanelData, ui::kWindowColour);
    auto *dateLayout = new QVBoxLayout(m_PanelData);
    m_Edit_Data = new QCalendarWidget(m_PanelData);
    m_Edit_Data->setObjectName(QStringLiteral("Edit_Data"));
    m_Edit_Data->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    m_Edit_Data->setGridVisible(true);
    dateLayout->addWidget(m_Edit_Data);
    top->addWidget(m_PanelData);
    // The clicked signal comes from the user's mouse, so setting the date from code does not run
    // Edit_DataChange and leaves the session date alone.
    connect(m_Edit_Data, &QCalendarWidget::clicked, this, [this] { Edit_DataChange(); });

    auto *panel1 = new QFrame(centralWidget());
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto *bottom = new QHBoxLayout(panel1);
    auto *label4 = new QLabel(QStringLiteral("Consulte a nossa página : "), panel1);
    label4->setObjectName(QStringLiteral("Label4"));
    m_Label7 = new QLabel(panel1);
    m_Label7->setObjectName(QStringLiteral("Label7"));
    const QString address = data::Config::loadDefault().makerAddress();
    // Both %1 markers are replaced by the one arg call. Escaping keeps characters such as & or a
    // quote from breaking the markup; the property set below holds the address unescaped, which is
    // the form Label7Click needs.
    m_Label7->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()));
    m_Label7->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_Label7->setProperty("address", address);
    connect(m_Label7, &QLabel::linkActivated, this, [this] { Label7Click(); });
    bottom->addWidget(label4);
    bottom->addWidget(m_Label7);
    bottom->addStretch();
}

// Takes the address from the label's property and not from the link that was clicked.
// fromUserInput also accepts an address typed without a scheme, so the configuration may leave it
// out.
void TFACFMENU::Label7Click()
{
    // The desktop's URL handler opens the maker's page.
    QDesktopServices::openUrl(QUrl::fromUserInput(m_Label7->property("address").toString()));
}

// Common entry point for the menu, the notebook and the password button. Two names are handled
// here and the rest must be in the window table; an unknown name is ignored. Rights are not
// checked at this point: they act by disabling or hiding the controls that lead here.
void TFACFMENU::runHandler(const QString &handler)
{
    const app::WindowEntry *entry = app::findWindow(handler);
    const bool own = handler == u"AEmpresaeData1Click" || handler == u"BotPassordClick";
    if (!entry && !own) return;
    // FormActivate turns the notebook back to page 0, so the page is remembered and restored
    // below. The user then returns to the page the function was started from.
    const int page = m_NB->currentIndex();
    if (handler == u"AEmpresaeData1Click") {
        // Before sign-in, or after FormClose, there is no empresas module, and the dialog is given
        // a null dataset.
        TGERF002 dialog(m_modules.empresas ? &m_modules.empresas->PARAMTMP : nullptr, this);
        ui::prompter().showModal(dialog);
    } else if (handler == u"BotPassordClick") {
        app::changePassword(this);
    } else {
        // The entry cannot be null here: a name without one has passed the test above only if it
        // is one of the two handled in the branches before.
        app::openFunction(*entry, this);
    }
    m_NB->setCurrentIndex(page);
}

// Works from the full screen height less 30, then cuts that to the free area. On a 1920 x 1080
// screen with 1040 free lines, 1050 is cut to 1040; with 1056 free lines, 1050 remains.
void TFACFMENU::placeOnScreen()
{
    // A window without a screen of its own falls back to the primary one; with neither, the
    // geometry is left unchanged.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect available = s->availableGeometry();
    const QSize size(s->geometry().width(), s->geometry().height() - 30);
    const QRect frame = QRect(available.topLeft(), size) & available;
    // The title bar and borders that the window manager adds (none before the first show).
    const QRect inner = geometry(), outer = frameGeometry();
    const QMargins edges(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    // A window's position is its frame's; its size is the inner area's.
    move(frame.topLeft());
    // resize sets the inner area, so the borders are taken off first. A 1920 x 1040 frame with
    // edges of 8 left, 31 top, 8 right and 8 bottom leaves 1904 x 1001.
    resize(frame.size().shrunkBy(edges));
}

// Has to be called before the first activation, since the guard in FormActivate is what releases
// the hold early.
void TFACFMENU::holdFirstPaint()
{
    // A window that is never activated (a window manager may refuse it) is painted all the same.
    m_firstPaintHold = std::make_unique<ui::PaintHold>(this, std::chrono::seconds(1));
}

// Runs on the first activation and again on each later one. Sign-in and the update check belong to
// the first alone; the identity files and the commercial parameters are read each time. Every
// failing step has already called stopWith, so a plain return is enough here.
void TFACFMENU::FormActivate()
{
    // Painted once the activation is done, whichever way it ends.
    const auto paintWhenDone = qScopeGuard([this] { m_firstPaintHold.reset(); });
    placeOnScreen();
    session::Session &s = session::current();
    s.footerMark = kFooterMark;
    s.reportMark = kReportMark;
    m_NB->setCurrentIndex(0);
    // The application name must be in the session before MudEmpr, which uses it as part of the key
    // of the PARAMTMP row and in the rights lookup.
    s.WAplicacao = QStringLiteral("GESTAO TESSARIL");
    s.WModulo = QStringLiteral("MODULO BASE");
    if (!readIdentityFiles()) return;
    // Counted after the identity files, so an activation that fails on them does not use up the
    // first one. The old value is tested: 0 means sign-in is still to be done, and FormClose sets
    // it back to 0.
    const bool first = m_activations++ == 0;
    if (first) {
        if (!MudEmpr()) return;
        if (!TesteActualizacoes()) return;
    }
    // The read stands first in the condition so that it happens on every activation; ready is
    // emitted only on the first.
    if (readCommercialParameters() && first) emit ready();
}

// Ends the program after a failure. A database error is shown without a beep, and with an empty
// message nothing is shown, for errors the user has already seen. Because closing runs FormClose,
// which releases the data modules, callers must return at once and not use m_modules afterwards.
void TFACFMENU::stopWith(const QString &message, bool databaseError)
{
    if (databaseError) {
        if (!message.isEmpty()) ui::prompter().error(message);
    } else {
        ui::prompter().beep();
        ui::prompter().message(message);
    }
    // Set before close, so anything that runs during or after closing already sees the program as
    // ended; readCommercialParameters tests it.
    m_terminated = true;
    close();
    // Ends the running program; without an event loop (a window driven by a test) asking to quit
    // would make every later modal loop return at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(1);
}

// Signs in and brings the window to its working state. Each step relies on the one before: general
// database, company and modules, version, rights, session row, and last the texts shown. On
// failure it calls stopWith once and returns false, which keeps FormActivate from going further.
bool TFACFMENU::MudEmpr()
{
    const data::Config config = data::Config::loadDefault();
    session::Session &s = session::current();
    // The general database, with the credential provider's login.
    try {
        app::connectGeneral(config);
    } catch (const data::DatabaseError &e) {
        stopWith(e.message(), true);
        return false;
    }
    // The hand-off, the company, its databases, the data modules and the user's password. While
    // the password is checked, the rights and the commercial parameters are read for the steps
    // after it; a read that fails here is done again at its own step, which reports the failure.
    bool rightsRead = false;
    // Handed to signIn, which must have created the modules before calling it. Errors are
    // swallowed on purpose: rightsRead stays false and FACPARGER stays closed, and those two
    // states make the later steps read again.
    const auto readAhead = [this, &rightsRead] {
        try {
            session::rights().load(m_modules.database->DbTess());
            rightsRead = true;
        } catch (const data::DatabaseError &) {
        }
        try {
            if (!m_modules.tabelas->FACPARGER.isOpen()) m_modules.tabelas->FACPARGER.open();
        } catch (const data::DatabaseError &) {
        }
    };
    if (const auto failure = app::signIn(config, m_modules, readAhead)) {
        stopWith(failure->message, failure->databaseError);
        return false;
    }
    // The program database at the program's version.
    try {
        // Only the first six characters of the database's version are kept, while kProgramVersion
        // is compared whole. The two can therefore be equal only if the program's version has six
        // characters at most.
        s.WBdVersao = app::checkVersion(*m_modules.versao, s.WEmpNro).left(6);
        s.WVersao = app::kProgramVersion;
        if (s.WBdVersao != s.WVersao) {
            rightsRead = false; // read again, after the upgrade
            TGERFVERSAO upgrade(*m_modules.versao, this);
            upgrade.exec();
            // The result of exec is not looked at: a failure text is what tells that the upgrade
            // did not succeed.
            if (upgrade.failure()) {
                stopWith(*upgrade.failure(), true);
                return false;
            }
        }
    } catch (const data::DatabaseError &e) {
        stopWith(e.message(), true);
        return false;
    }
    // The menu by the user's rights, read once for the run.
    if (!rightsRead) {
        // Reached in two cases: the early read failed, or an upgrade ran and made its result out
        // of date.
        m_modules.empresas->APLICACAODET.refresh();
        session::rights().load(m_modules.database->DbTess());
    }
    // Everything is enabled first and the three chapters then take away what the user may not
    // open. Entries that belong to no rights program, such as the one for leaving, thus stay
    // usable.
    for (QAction *a : std::as_const(m_items))
        a->setEnabled(true);
    m_NB->setEnabled(true);
    ReadTabelas();
    ReadFichasTecnicas();
    ReadPlaneamento();
    // The session row.
    try {
        CreateParamTmp();
    } catch (const data::ReportedError &) {
        stopWith({}, true); // the update-error dialog has shown why
        return false;
    } catch (const data::DatabaseError &e) {
        stopWith(e.message(), true);
        return false;
    }
    // From here on FormClose deletes the session row; a sign-in that failed earlier leaves the
    // table alone.
    m_sessionCreated = true;
    // The user and the company shown in the main window.
    m_BotPassord->setText(s.WUtil);
    // CreateParamTmp leaves the dataset on the user's row, found or newly added. The name is read
    // from there and not from the session, so a row kept from an earlier run shows its own
    // company.
    m_Edit_EmpNom->setText(m_modules.empresas->PARAMTMP.value(QStringLiteral("EMPNOM")).toString());
    return true;
}

// Makes sure there is one row for this user and application, the same pair FormClose uses to
// delete it. Errors are not caught here; MudEmpr turns them into the end of the program.
void TFACFMENU::CreateParamTmp()
{
    const session::Session &s = session::current();
    data::Dataset &rows = m_modules.empresas->PARAMTMP;
    // A row left by an earlier run stays as it is, with its company name and date.
    if (rows.locate(QStringLiteral("UTIL;APLICACAO"), {s.WUtil, s.WAplicacao})) return;
    rows.append();
    rows.setValue(QStringLiteral("UTIL"), s.WUtil);
    rows.setValue(QStringLiteral("APLICACAO"), s.WAplicacao);
    rows.setValue(QStringLiteral("EMPNRO"), s.WEmpNro);
    rows.setValue(QStringLiteral("EMPNOM"), s.WEmpNom);
    rows.setValue(QStringLiteral("DATA"), s.WData);
    rows.applyUpdates();
}

// Needs the computer type from readIdentityFiles and the version that MudEmpr put in the session.
// Only a user missing from the table ends the program; an unreadable table just means no updates
// are offered.
bool TFACFMENU::TesteActualizacoes()
{
    const session::Session &s = session::current();
    app::Updater &updater = *m_AutoUpgraderPro1;
    updater.setSettings(app::UpdateSettings::fromConfig(data::Config::loadDefault()));
    updater.setInformationFile(app::informationFilePath(s.WCompTipo));
    updater.setCurrentVersion(s.WVersao);
    const QString util = s.WUtil.left(15);
    // Until this user's licence is read, no button (it may be left from an earlier sign-in).
    m_BotBusca->setVisible(false);
    try {
        // The dataset stays open between calls and is refreshed when already open, so a licence
        // changed meanwhile is seen. FormClose closes it.
        if (m_UTIL.isOpen())
            m_UTIL.refresh();
        else
            m_UTIL.open();
    } catch (const data::DatabaseError &e) {
        // The program goes on, without offering updates.
        ui::showDatabaseError(e);
        return true;
    }
    if (!m_UTIL.locate(QStringLiteral("NRO"), {util})) {
        stopWith(QStringLiteral(".Utilizador Inexistente (Teste Actualização) : %1").arg(util).left(61));
        return false;
    }
    // Only users licensed for upgrades ("S"; an empty value is no licence) are offered them.
    const bool licensed = m_UTIL.value(QStringLiteral("UPGRADE_LICENSE")).toString() == u"S";
    m_BotBusca->setVisible(licensed);
    // The updater is the timer's context object, so the check is dropped if the updater is
    // destroyed within the delay. The capture refers to the updater itself and not to a local
    // copy, so it stays valid after this method returns.
    if (licensed && updater.configured())
        QTimer::singleShot(kAutomaticCheckDelay, &updater, [&updater] { updater.check(app::Updater::Mode::Silent); });
    return true;
}

void TFACFMENU::BotBuscaClick()
{
    m_AutoUpgraderPro1->check(app::Updater::Mode::Interactive);
}

void TFACFMENU::AutoUpgraderPro1EndUpgrade()
{
    m_AutoUpgraderPro1->setRestartParameters({QStringLiteral("/VerySilent")});
}

void TFACFMENU::upgradeFinished(app::Updater::Outcome outcome)
{
    // Any other outcome leaves the program running as before.
    if (outcome != app::Updater::Outcome::Started) return;
    // The setup program replaces this one: the program ends.
    close();
    // Exit code 0 marks a normal end, unlike the 1 of stopWith; without a running event loop there
    // is nothing to leave.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

// Loads the photo settings for the working year. It is run again at each activation, so a year
// chosen in the calendar takes effect here the next time.
bool TFACFMENU::readCommercialParameters()
{
    // After a failure or after FormClose the modules may be gone, so this test must come before
    // the dataset is touched.
    if (m_terminated || !m_modules.tabelas) return false;
    session::Session &s = session::current();
    data::Dataset &parger = m_modules.tabelas->FACPARGER;
    try {
        // Usually already open from the read-ahead in MudEmpr; a failure there left it closed, and
        // the second try here reports the error.
        if (!parger.isOpen()) parger.open();
    } catch (const data::DatabaseError &e) {
        stopWith(e.message(), true);
        return false;
    }
    // The key is the year as text: a working date in 2024 looks for ANO = "2024", and a year
    // without a row ends the program.
    if (!parger.locate(QStringLiteral("ANO"), {s.WAno})) {
        stopWith(QStringLiteral("Erro na Leitura Parâmetros Gerais, Gestão Comercial ..."));
        return false;
    }
    s.WExtFoto = parger.value(QStringLiteral("EXTFOTO")).toString();
    s.WPathFoto = parger.value(QStringLiteral("PATHFOTO")).toString();
    return true;
}

// Reads the computer's name and then its type into the session. The name is needed on screen, the
// type by TesteActualizacoes to choose the information file. The first failure ends the program,
// so the type is not read when the name is missing.
bool TFACFMENU::readIdentityFiles()
{
    const data::Config config = data::Config::loadDefault();
    // Without the configuration file the identity files' places are not known either.
    try {
        config.requireFile();
    } catch (const data::DatabaseError &e) {
        stopWith(e.message(), true);
        return false;
    }
    session::Session &s = session::current();
    const app::IdentityValue name = app::readIdentityFile(config.computerNameFile(), 30);
    if (name.status != app::IdentityValue::Status::Ok) {
        // An empty line gets a text of its own and other failures bring theirs. Only a file error
        // takes the database-error path of stopWith; the rest are shown with a beep.
        stopWith(name.status == app::IdentityValue::Status::EmptyLine
                     ? QStringLiteral("Parâmetros de Pc_Name não definidos ...")
                     : name.error,
                 name.status == app::IdentityValue::Status::FileError);
        return false;
    }
    s.WCompName = name.value;
    m_Label_Computador->setText(s.WCompName);
    const app::IdentityValue type = app::readIdentityFile(config.computerTypeFile(), 1);
    if (type.status != app::IdentityValue::Status::Ok) {
        stopWith(type.status == app::IdentityValue::Status::EmptyLine
                     ? QStringLiteral("Parâmetros de Tipo de Computador inválidos ...")
                     : type.error,
                 type.status == app::IdentityValue::Status::FileError);
        return false;
    }
    s.WCompTipo = type.value;
    return true;
}

// Makes the clicked day the working date, at midnight, and its year the working year. With today
// in 2025, a click on 15 March 2024 stores "2024" and turns the panel red; a day in 2025 gives the
// normal colour back.
void TFACFMENU::Edit_DataChange()
{
    session::Session &s = session::current();
    const QDate d = m_Edit_Data->selectedDate();
    s.WData = QDateTime(d, QTime(0, 0));
    s.WAno = QString::number(d.year());
    ui::paintBackground(m_PanelData, d.year() == QDate::currentDate().year() ? ui::kWindowColour : kRed);
}

// Walks the rights catalogue and changes only the controls of this chapter's programs. A program
// without a window in the table is passed over. A refused function stays in the menu, greyed, but
// its notebook row disappears.
void TFACFMENU::applyMenuRights(const QString &chapter)
{
    const session::Session &s = session::current();
    for (const data::RightsProgram &p : data::rightsPrograms()) {
        if (p.chapter != chapter) continue;
        const app::WindowEntry *f = app::findByRightsProgram(p.program);
        if (!f) continue;
        const bool allowed = session::rights().mayOpen(s.WAplicacao, p.chapter, p.program, s.WUtil);
        if (QAction *a = m_items.value(QLatin1String(f->menuItem))) a->setEnabled(allowed);
        // Both a function without a notebook row and a row name that is not in the map end as
        // constEnd, so one test below covers the two cases.
        const auto row = f->notebookRow ? m_rows.constFind(QLatin1String(f->notebookRow)) : m_rows.constEnd();
        if (row != m_rows.constEnd()) {
            row->label->setVisible(allowed);
            row->shape->setVisible(allowed);
            row->button->setVisible(allowed);
        }
    }
}

void TFACFMENU::ReadTabelas()
{
    // Chapters are taken by position, 0 here and 1 and 2 in the next two methods, so the catalogue
    // must hold at least three and keep their order.
    applyMenuRights(data::rightsChapters().at(0));
}
void TFACFMENU::ReadFichasTecnicas()
{
    applyMenuRights(data::rightsChapters().at(1));
}
void TFACFMENU::ReadPlaneamento()
{
    applyMenuRights(data::rightsChapters().at(2));
}

// Undoes the sign-in when the window closes, whether by the user, after a failure or for an
// upgrade. It can run after a sign-in that stopped halfway, so each part tests for what it needs.
void TFACFMENU::FormClose()
{
    // With the count at 0, a later activation of the same window signs in again from the start.
    m_activations = 0;
    if (m_sessionCreated && m_modules.empresas) {
        const session::Session &s = session::current();
        data::Dataset &rows = m_modules.empresas->PARAMTMP;
        // Only this user's row of this application.
        try {
            if (rows.locate(QStringLiteral("UTIL;APLICACAO"), {s.WUtil, s.WAplicacao})) {
                rows.remove();
                rows.applyUpdates();
            }
        } catch (const data::DatabaseError &e) {
            // The program ends all the same.
            ui::showDatabaseError(e);
        }
        rows.close();
        if (m_modules.tabelas) m_modules.tabelas->FACPARGER.close();
        // Cleared so that a second close does not look for the row again.
        m_sessionCreated = false;
    }
    // The clean-up goes in the reverse order of MudEmpr: datasets first, then the modules that
    // hold them, and last the general connection, which was opened first.
    m_UTIL.close();
    m_modules.release();
    session::current().dataModules = false;
    app::disconnectGeneral();
}
