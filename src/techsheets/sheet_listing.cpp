// TTESSF026 (the technical-sheet listing window).
#include "techsheets/sheet_listing.h"

#include "data/company_modules.h"
#include "data/dataset_format.h"
#include "data/dataset_model.h"
#include "masters/lookup_keys.h"
#include "session/session.h"
#include "ui/action_button.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/navigator.h"
#include "ui/prompter.h"
#include "ui/status_bar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace techsheets {

using namespace Qt::StringLiterals;

namespace {

// Both joins are inner, so a sheet whose customer or service article has no row is missing from
// the lookups. The text ends in a space because openLookup appends the ORDER BY clause straight to
// it. The COLLATE clause fixes the collation of the article comparison, whose two tables lie in
// different databases.
const QString kLookup =
    u"SELECT FIC.CODIGO, FIC.REFERENCIA, ART.DESIGNACAO, FIC.CLIENTE, CLI.SIGLA, FIC.ARTIGO_SERV"
    " FROM TESSARIL..FICTECMAS FIC"
    " INNER JOIN CLIENTES CLI ON CLI.CODIGO = FIC.CLIENTE"
    " INNER JOIN ARTIGOSCLS ART ON ART.CODIGO = FIC.ARTIGO_SERV COLLATE SQL_Latin1_General_CP1_CI_AS "_s;
// writeLimits formats with this pattern and datesExit parses with it, so it has to agree with the
// input mask 00/00/0000 set in buildLimits.
const QString kDateForm = u"dd/MM/yyyy"_s;

// No validator is attached: an edit takes whatever is typed, and its exit check converts the text
// or refuses it.
QLineEdit *limitEdit(QWidget *parent, const QString &name, int width, bool number)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(width);
    if (number) e->setAlignment(Qt::AlignRight);
    return e;
}

QToolButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    QToolButton *b = ui::actionButton(parent, QLatin1String(name), text, hint);
    b->setMinimumWidth(90);
    return b;
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &text)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

} // namespace

// m_report is a reference taken once here, so the report form must exist before the window is
// built and must outlive it. Nothing is opened in the constructor; the statements set below run
// from FormActivate on.
TTESSF026::TTESSF026(QWidget *parent)
    : ui::Dialog(parent), CLIENTES(QLatin1String(data::kCommercial)), FICTECMAS(QLatin1String(data::kCommercial)),
      FICTEC(QLatin1String(data::kCommercial)), m_report(TTESSFPR026::live())
{
    setObjectName(u"TTESSF026"_s);
    setWindowTitle(kCaption);
    // The exit checks stay off until FormActivate has written a full set of limits. Otherwise a
    // focus change during construction could check edits that are still empty.
    m_focus.setHandlersEnabled(false);
    CLIENTES.setObjectName(u"CLIENTES"_s);
    CLIENTES.setSql(u"Select Codigo, Nome From Clientes Order by Nome"_s);
    FICTECMAS.setObjectName(u"FICTECMAS"_s);
    // This order matches RadCliente, checked below. OpenFictecMas replaces the statement at each
    // listing.
    FICTECMAS.setSql(sheetListingSql(SheetOrder::Customer));
    FICTEC.setObjectName(u"FICTEC"_s);
    FICTEC.setSql(kLookup + u"ORDER BY FIC.CODIGO"_s);

    // The limit edits must exist before buildLookups attaches its keys to them and before the tab
    // chain below is built.
    QWidget *limits = buildLimits();
    buildLookups();

    auto *orders = new QGroupBox(u"Tipo de Ordenação : "_s, this);
    auto *orderLayout = new QHBoxLayout(orders);
    RadData = radio(orders, "RadData", u"Data"_s);
    RadArtigo = radio(orders, "RadArtigo", u"Serviço"_s);
    RadCliente = radio(orders, "RadCliente", u"Cliente"_s);
    RadCliente->setChecked(true);
    for (QRadioButton *r : {RadData, RadArtigo, RadCliente}) {
        orderLayout->addWidget(r);
        // clicked follows the user's action and not setChecked, so writeLimits can set the buttons
        // without running the query. Clicking the button already checked lists again.
        connect(r, &QRadioButton::clicked, this, [this] { OpenFictecMas(); });
    }
    ChkPrinterSetup = new QCheckBox(u"Seleccionar Impressora"_s, this);
    ChkPrinterSetup->setObjectName(u"ChkPrinterSetup"_s);
    ChkPrinterSetup->setToolTip(u"Seleccionar a Impressora"_s);
    ChkPrinterSetup->setChecked(true);
    BotNavig = new ui::Navigator(this);
    BotNavig->setObjectName(u"BotNavig"_s);
    // Navigator and grid work on the same dataset, so moving in one moves the row of the other.
    BotNavig->setDataset(&FICTECMAS);
    auto *choices = new QHBoxLayout;
    choices->addWidget(orders);
    choices->addWidget(ChkPrinterSetup);
    choices->addStretch(1);
    choices->addWidget(BotNavig);

    auto *listed = new QGroupBox(u"Fichas Técnicas Seleccionadas"_s, this);
    auto *listedLayout = new QVBoxLayout(listed);
    DBGrid1 = new ui::DbGrid(listed);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->addExport();
    auto *model = new data::DatasetModel(&FICTECMAS, DBGrid1);
    model->addColumn(u"CODIGO"_s, u"Fic.Téc. Nº"_s);
    model->addColumn(u"SIGLA"_s, u"Cliente "_s);
    model->addColumn(u"REFERENCIA"_s, u"Referência"_s);
    model->addColumn(u"DESIGNACAO"_s, u"Serviço"_s);
    model->addColumn(u"DATAABERTURA"_s, u"Data Abert."_s, data::DisplayFormat::date());
    model->addColumn(u"DESENHO"_s, u"Desenho"_s);
    // QUADRO in the listing is the alias of the frame's designation, not the frame number held by
    // the sheet table.
    model->addColumn(u"QUADRO"_s, u"Quadro"_s);
    DBGrid1->setModel(model);
    DBGrid1->setMinimumSize(700, 220);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    listedLayout->addWidget(DBGrid1);

    BitPreview = button(this, "BitPreview", u"&Preview"_s, u"Impressão c/ Preview"_s);
    BitPrint = button(this, "BitPrint", u"&Imprimir"_s, u"Imprimir"_s);
    BitTerminar = button(this, "BitTerminar", u"&Terminar"_s, u"Terminar"_s);
    connect(BitPreview, &QToolButton::clicked, this, [this] { BitPreviewClick(); });
    connect(BitPrint, &QToolButton::clicked, this, [this] { BitPrintClick(); });
    connect(BitTerminar, &QToolButton::clicked, this, [this] { BitTerminarClick(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitPreview);
    buttons->addWidget(BitPrint);
    buttons->addStretch(1);
    buttons->addWidget(BitTerminar);

    StatusBar = new ui::StatusBar(this);
    StatusBar->setObjectName(u"StatusBar"_s);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 0);
    layout->addWidget(limits);
    layout->addLayout(choices);
    layout->addWidget(listed, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);

    // The tab order differs from the order of creation: the name patterns follow the dates, and
    // the printer check box comes before the three order buttons. A new input belongs in this list
    // at its place.
    QWidget *const chain[] = {Edit_CliNro1,    Edit_CliNro2, Edit_FicTec1, Edit_FicTec2, Edit_ArtNro1,
                              Edit_ArtNro2,    Edit_Data1,   Edit_Data2,   Edit_NomeCli, Edit_Design,
                              ChkPrinterSetup, RadData,      RadArtigo,    RadCliente,   DBGrid1};
    // Neighbours are linked in pairs, so the loop stops one short of the end: 15 widgets give 14
    // links.
    for (size_t i = 0; i + 1 < std::size(chain); ++i)
        setTabOrder(chain[i], chain[i + 1]);

    lifeCycle().onActivated([this] { FormActivate(); });
    // Coming back to the window runs the whole activation again, which replaces the limits typed
    // before with the defaults.
    lifeCycle().onReactivated([this] { FormActivate(); });
    lifeCycle().onClosing([this] { FormClose(); });
}

TTESSF026::~TTESSF026()
{
    // This belongs in the destructor body, where the datasets and m_focus that FormClose uses
    // still exist; the members are destroyed right after it.
    lifeCycle().ensureClosed();
}

// Creates the limit edits, lays them out and registers the exit checks. The two name patterns get
// no exit check: OpenFictecMas and PrintRout read them from their edits when they need them.
QWidget *TTESSF026::buildLimits()
{
    auto *box = new QGroupBox(this);
    auto *grid = new QGridLayout(box);
    Edit_CliNro1 = limitEdit(box, u"Edit_CliNro1"_s, 100, true);
    Edit_CliNro2 = limitEdit(box, u"Edit_CliNro2"_s, 100, true);
    Edit_FicTec1 = limitEdit(box, u"Edit_FicTec1"_s, 100, true);
    Edit_FicTec2 = limitEdit(box, u"Edit_FicTec2"_s, 100, true);
    Edit_ArtNro1 = limitEdit(box, u"Edit_ArtNro1"_s, 150, false);
    Edit_ArtNro2 = limitEdit(box, u"Edit_ArtNro2"_s, 150, false);
    Edit_Data1 = limitEdit(box, u"Edit_Data1"_s, 100, false);
    Edit_Data2 = limitEdit(box, u"Edit_Data2"_s, 100, false);
    // A 0 in the mask allows a digit without requiring one, so an incomplete date can be left in
    // the edit. datesExit is what refuses it.
    for (QLineEdit *date : {Edit_Data1, Edit_Data2})
        date->setInputMask(u"00/00/0000;_"_s);
    Edit_NomeCli = limitEdit(box, u"Edit_NomeCli"_s, 320, false);
    Edit_Design = limitEdit(box, u"Edit_Design"_s, 320, false);
    for (QLineEdit *article : {Edit_ArtNro1, Edit_ArtNro2})
        article->setMaxLength(16);

    const std::tuple<QString, QLineEdit *, QLineEdit *> pairs[] = {
        {u"Lim. Clientes  : "_s, Edit_CliNro1, Edit_CliNro2},
        {u"Lim.Fichas Tec. : "_s, Edit_FicTec1, Edit_FicTec2},
        {u"Lim. Serviços : "_s, Edit_ArtNro1, Edit_ArtNro2},
        {u"Limite Datas : "_s, Edit_Data1, Edit_Data2}};
    // The counter runs on through both loops: the four from/to pairs take rows 0 to 3 and the two
    // name patterns rows 4 and 5, spanning both edit columns.
    int row = 0;
    for (const auto &[caption, from, to] : pairs) {
        auto *label = new QLabel(caption, box);
        label->setBuddy(from);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(from, row, 1);
        grid->addWidget(to, row, 2);
        ++row;
    }
    for (const auto &[caption, edit] :
         {std::pair{u"Nome Cliente : "_s, Edit_NomeCli}, std::pair{u"Desig.  Serviço : "_s, Edit_Design}}) {
        auto *label = new QLabel(caption, box);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1, 1, 2);
        ++row;
    }
    // Column 3 holds nothing and takes the spare width, which keeps the edits next to their
    // captions.
    grid->setColumnStretch(3, 1);

    m_focus.onExit(Edit_CliNro1, [this](ui::FocusMove &m) { Edit_CliNro1Exit(m); });
    m_focus.onExit(Edit_CliNro2, [this](ui::FocusMove &m) { Edit_CliNro2Exit(m); });
    m_focus.onExit(Edit_FicTec1, [this](ui::FocusMove &m) { Edit_FicTec1Exit(m); });
    m_focus.onExit(Edit_FicTec2, [this](ui::FocusMove &m) { Edit_FicTec2Exit(m); });
    m_focus.onExit(Edit_ArtNro1, [this](ui::FocusMove &m) { Edit_ArtNro1Exit(m); });
    m_focus.onExit(Edit_ArtNro2, [this](ui::FocusMove &m) { Edit_ArtNro2Exit(m); });
    m_focus.onExit(Edit_Data1, [this](ui::FocusMove &m) { Edit_Data1Exit(m); });
    m_focus.onExit(Edit_Data2, [this](ui::FocusMove &m) { Edit_Data2Exit(m); });
    return box;
}

// Gives each numeric or article limit its lookup entries with their keys. The handlers only fill
// the edit, or for customers the limit too; they do not run the listing.
void TTESSF026::buildLookups()
{
    auto keys = [this](QLineEdit *e) -> masters::LookupKeys & {
        masters::LookupKeys &k = masters::LookupKeys::of(e);
        // The lookup keys obey the same switch as the exit checks, so neither works while
        // FormActivate is preparing the window or after FormClose.
        k.setEnabledCheck([this] { return m_focus.handlersEnabled(); });
        return k;
    };
    // The alphabetical lookup is on Shift+Insert for customers but on Ctrl+Insert for articles,
    // while plain Insert is the numeric one for both.
    const QKeySequence insert(Qt::Key_Insert), shiftInsert(Qt::SHIFT | Qt::Key_Insert),
        ctrlInsert(Qt::CTRL | Qt::Key_Insert);
    keys(Edit_CliNro1).add(u"Procura Simples"_s, insert, [this] { ProcurarClienteClick(); });
    keys(Edit_CliNro1).add(u"Procura Alfabética"_s, shiftInsert, [this] { ProcuraAlfaClick(); });
    keys(Edit_CliNro2).add(u"Procura Simples"_s, insert, [this] { MenuItem1Click(); });
    keys(Edit_CliNro2).add(u"Procura Alfabética"_s, shiftInsert, [this] { MenuItem2Click(); });
    keys(Edit_FicTec1).add(u"&Procurar"_s, insert, [this] { ProcurarFictec1Click(); });
    keys(Edit_FicTec2).add(u"&Procurar"_s, insert, [this] { ProcurarFictec2Click(); });
    keys(Edit_ArtNro1).add(u"&Busca Numécica"_s, insert, [this] { BuscaNumcica1Click(); });
    keys(Edit_ArtNro1).add(u"Busca &Alfabética"_s, ctrlInsert, [this] { BuscaAlfabtica1Click(); });
    keys(Edit_ArtNro2).add(u"&Busca Numérica"_s, insert, [this] { MenuItem3Click(); });
    keys(Edit_ArtNro2).add(u"Busca &Alfabética"_s, ctrlInsert, [this] { MenuItem4Click(); });
}

// --- Activation and closing ---

void TTESSF026::ReadAcessosUtil()
{
    m_rights = session::readWindowRights(u"Fichas Tecnicas"_s, u"Listagem de Ficha Tecnica"_s);
}

void TTESSF026::DisableAcessosBotoes()
{
    // One right governs both buttons, since a preview shows the same report as the print. Hidden
    // buttons leave the listing itself usable.
    const bool print = session::granted(m_rights.IMPRIMIR);
    BitPrint->setVisible(print);
    BitPreview->setVisible(print);
}

// Opens a dataset that other windows may also use and remembers it only if it was closed before.
// One found open is left out of m_openedShared, so FormClose does not close it under its other
// users.
void TTESSF026::openShared(data::Dataset &dataset)
{
    if (dataset.isOpen()) return;
    dataset.open();
    // Recorded after open(), so a dataset whose opening throws is not in the list to be closed.
    m_openedShared << &dataset;
}

// Prepares the window in a fixed order: checks off, rights, datasets, the parameter row of the
// session's year, default limits, checks on, first listing. A database error or a missing
// parameter row closes the window before any limit is written.
void TTESSF026::FormActivate()
{
    // Needed again on reactivation, when the checks are still on from the last time: messages
    // shown below move the focus and would run them against old limits.
    m_focus.setHandlersEnabled(false);
    ReadAcessosUtil();
    DisableAcessosBotoes();
    const session::Session &s = session::current();
    StatusBar->setPanelText(1, s.footerMark);
    data::Dataset *parameters = nullptr;
    try {
        // Without the shared files module the window still opens; the customer lookups by number
        // then do nothing, as they test the same pointer.
        if (data::TDTFILES *files = data::TDTFILES::instance()) openShared(files->CLIENTES);
        // On reactivation the list is already open and is kept as it was read the first time.
        if (!CLIENTES.isOpen()) CLIENTES.open();
        OpenFictecCod();
        parameters = &data::TDTTABELAS::live().FACPARGER;
        openShared(*parameters);
    } catch (const data::DatabaseError &e) {
        // Without its lists the window cannot select: it closes once the user has seen why.
        ui::showDatabaseError(e);
        close();
        return;
    }
    // parameters is set by now, because the catch block above returns on each path that could have
    // left it null.
    if (!parameters->locate(u"ANO"_s, {s.WAno})) {
        ui::prompter().beep();
        ui::prompter().message(u"PARÂMETROS GERAIS <MÓDULO BASE> INEX.!"_s);
        close();
        return;
    }
    // Only the dates depend on the session: both become its date, so the first listing covers a
    // single day.
    m_limits = SheetLimits::defaults(s.WData.date());
    writeLimits();
    // Switched on only once the edits show a complete, consistent set of limits.
    m_focus.setHandlersEnabled(true);
    // The date check lists the sheets of the limits.
    ui::FocusMove move(Edit_Data2, Edit_CliNro1, Qt::OtherFocusReason);
    // The result of this made-up move is not looked at; the focus goes to the first customer limit
    // whether or not the dates pass.
    datesExit(Edit_Data2, move);
    Edit_CliNro1->setFocus(Qt::OtherFocusReason);
}

// Shows m_limits in the edits and buttons. Setting them from code starts neither an exit check nor
// a listing, so the caller has to run the listing itself.
void TTESSF026::writeLimits()
{
    const SheetLimits &l = m_limits;
    Edit_CliNro1->setText(QString::number(l.customerFrom));
    Edit_CliNro2->setText(QString::number(l.customerTo));
    Edit_FicTec1->setText(QString::number(l.sheetFrom));
    Edit_FicTec2->setText(QString::number(l.sheetTo));
    Edit_ArtNro1->setText(l.articleFrom);
    Edit_ArtNro2->setText(l.articleTo);
    Edit_Data1->setText(l.dateFrom.toString(kDateForm));
    Edit_Data2->setText(l.dateTo.toString(kDateForm));
    Edit_NomeCli->setText(l.customerName);
    Edit_Design->setText(l.serviceDesignation);
    // The buttons exclude one another, and Qt ignores unchecking the one currently checked.
    // Passing false is therefore harmless, and the call that passes true clears the other two.
    RadCliente->setChecked(l.order == SheetOrder::Customer);
    RadData->setChecked(l.order == SheetOrder::Date);
    RadArtigo->setChecked(l.order == SheetOrder::Service);
}

void TTESSF026::BitTerminarClick()
{
    close();
}

// Undoes the activation: checks off first, so that losing the focus while closing runs none, then
// the report, the window's own datasets and the shared ones it opened.
void TTESSF026::FormClose()
{
    m_focus.setHandlersEnabled(false);
    m_report.close();
    for (data::Dataset *ds : {&CLIENTES, &FICTECMAS, &FICTEC})
        ds->close();
    // The shared datasets stay as the window found them.
    for (data::Dataset *ds : m_openedShared)
        ds->close();
    // Emptied so that the next activation records afresh what it opens.
    m_openedShared.clear();
}

// --- Limit checks ---

bool TTESSF026::readNumber(QLineEdit *edit, qlonglong &value, ui::FocusMove &move)
{
    bool ok = false;
    // A failed conversion leaves 0 in value, so callers store it only when the result is true. The
    // text is read by the data layer's locale, with outer spaces dropped.
    value = data::locale().toLongLong(edit->text().trimmed(), &ok);
    if (ok) return true;
    ui::prompter().error(data::conversionMessage(edit->text(), data::FieldType::Integer, ui::fieldCaption(edit)));
    move.stay();
    return false;
}

// An empty edit counts as 0 but keeps the focus, without a message. A number is stored without
// comparing it to the upper limit; that comparison waits until the upper edit is left.
void TTESSF026::Edit_CliNro1Exit(ui::FocusMove &move)
{
    if (Edit_CliNro1->text().trimmed().isEmpty()) {
        m_limits.customerFrom = 0;
        move.stay();
        return;
    }
    qlonglong value = 0;
    if (readNumber(Edit_CliNro1, value, move)) m_limits.customerFrom = value;
}

// Completes the customer range and lists at once when it is valid. From 500 to 20 shows the
// message and sends the focus back to the lower edit without listing; from 20 to 20 passes and
// selects one customer.
void TTESSF026::Edit_CliNro2Exit(ui::FocusMove &move)
{
    if (Edit_CliNro2->text().trimmed().isEmpty()) {
        move.stay();
        return;
    }
    qlonglong value = 0;
    if (!readNumber(Edit_CliNro2, value, move)) return;
    m_limits.customerTo = value;
    if (value < m_limits.customerFrom) {
        ui::prompter().beep();
        ui::prompter().message(u"Limite de Clientes Inválido ..."_s);
        move.redirect(Edit_CliNro1);
        return;
    }
    OpenFictecMas();
}

// Unlike the lower customer limit, an empty edit here means 0 and lets the focus go on.
void TTESSF026::Edit_FicTec1Exit(ui::FocusMove &move)
{
    qlonglong value = 0;
    if (Edit_FicTec1->text().trimmed().isEmpty())
        m_limits.sheetFrom = 0;
    else if (readNumber(Edit_FicTec1, value, move))
        m_limits.sheetFrom = value;
}

// Checks the sheet range but does not list: the new limits take effect with the next listing, for
// instance when a date is left or an order button is clicked.
void TTESSF026::Edit_FicTec2Exit(ui::FocusMove &move)
{
    if (Edit_FicTec2->text().trimmed().isEmpty()) {
        ui::prompter().beep();
        // The text stays in the status bar until PrintRout clears the panel.
        StatusBar->setPanelText(0, u"Limite inválido !!!"_s);
        move.stay();
        return;
    }
    qlonglong value = 0;
    if (!readNumber(Edit_FicTec2, value, move)) return;
    m_limits.sheetTo = value;
    if (value < m_limits.sheetFrom) {
        ui::prompter().beep();
        ui::prompter().message(u"Selecção inválida !!!"_s);
        move.redirect(Edit_FicTec1);
    }
}

void TTESSF026::Edit_ArtNro1Exit(ui::FocusMove &)
{
    // Stored as typed, spaces and all. An empty text is accepted as the lowest bound, while the
    // upper article limit may not be empty.
    m_limits.articleFrom = Edit_ArtNro1->text();
}

void TTESSF026::Edit_ArtNro2Exit(ui::FocusMove &move)
{
    const QString text = Edit_ArtNro2->text();
    m_limits.articleTo = text;
    // Articles are compared as text, character by character, not as numbers: from 9 to 10 is
    // refused because the character 1 sorts before 9, whereas from 09 to 10 passes.
    if (text.isEmpty() || text < m_limits.articleFrom) {
        ui::prompter().beep();
        ui::prompter().message(u"Limite inválido ..."_s);
        move.redirect(Edit_ArtNro1);
    }
}

void TTESSF026::Edit_Data1Exit(ui::FocusMove &move)
{
    datesExit(Edit_Data1, move);
}

void TTESSF026::Edit_Data2Exit(ui::FocusMove &move)
{
    datesExit(Edit_Data2, move);
}

// Leaving either date checks both, since the listing needs the pair. m_limits changes only after
// both have converted, so a half-typed date leaves the earlier dates in force.
void TTESSF026::datesExit(QLineEdit *left, ui::FocusMove &move)
{
    QDate dates[2];
    QLineEdit *const edits[2] = {Edit_Data1, Edit_Data2};
    // The date left is read first, so that its own conversion error is the one shown.
    for (QLineEdit *edit : {left, left == Edit_Data1 ? Edit_Data2 : Edit_Data1}) {
        const QDate d = QDate::fromString(edit->text(), kDateForm);
        if (!d.isValid()) {
            // displayText shows the blanks of the mask, so the message quotes the date as the user
            // sees it, where text() would drop them.
            ui::prompter().error(
                data::conversionMessage(edit->displayText(), data::FieldType::Date, ui::fieldCaption(edit)));
            // The focus goes to the edit that failed, which may be the other one and not the one
            // just left.
            move.redirect(edit);
            return;
        }
        // The slot depends on the edit and not on the reading order: leaving Edit_Data2 reads it
        // first but still stores it in dates[1], the upper date.
        dates[edit == edits[0] ? 0 : 1] = d;
    }
    m_limits.dateFrom = dates[0];
    m_limits.dateTo = dates[1];
    // Equal dates pass and select a single day.
    if (dates[1] < dates[0]) {
        ui::prompter().beep();
        ui::prompter().message(u"LIMITE DE DATAS INVÁLIDO"_s);
        move.redirect(Edit_Data1);
        return;
    }
    OpenFictecMas();
}

// --- Listing and lookups ---

SheetOrder TTESSF026::order() const
{
    if (RadData->isChecked()) return SheetOrder::Date;
    if (RadArtigo->isChecked()) return SheetOrder::Service;
    // Also the answer when no button is checked, matching the order sheetListingSql falls back to.
    return SheetOrder::Customer;
}

// The text goes unchanged into a LIKE comparison, so the user supplies the wildcards: A% finds
// names that start with A, while A alone finds only the name A.
QString TTESSF026::pattern(QLineEdit *edit)
{
    if (edit->text().isEmpty()) edit->setText(u"%"_s);
    return edit->text();
}

// Takes the numbers, articles and dates from m_limits, where the exit checks put them, and the
// patterns and order from the widgets, which have no such check. Closing, setting the statement,
// binding and opening must stay in this order, as the parameters belong to the statement just set.
void TTESSF026::OpenFictecMas()
{
    m_limits.customerName = pattern(Edit_NomeCli);
    m_limits.serviceDesignation = pattern(Edit_Design);
    m_limits.order = order();
    try {
        FICTECMAS.close();
        FICTECMAS.setSql(sheetListingSql(m_limits.order));
        bindSheetLimits(FICTECMAS, m_limits);
        FICTECMAS.open();
    } catch (const data::DatabaseError &e) {
        // The error is handled here, so callers such as the exit checks and order buttons need no
        // handler of their own.
        ui::showDatabaseError(e);
    }
    fitGrid();
}

void TTESSF026::fitGrid()
{
    // Designations and frames as wide as the rows listed, the window widened within the screen.
    DBGrid1->resizeColumnsToContents();
    // Wanted is the frame on both sides, the scroll bar and the sum of the column widths.
    int wanted = 2 * DBGrid1->frameWidth() + DBGrid1->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < DBGrid1->model()->columnCount(); ++c)
        wanted += DBGrid1->columnWidth(c);
    int missing = wanted - DBGrid1->viewport()->width();
    // The growth is capped by the screen: with 220 pixels missing, a 760 pixel window becomes 980
    // wide, but only 900 on a screen with 900 available.
    if (const QScreen *screen = this->screen())
        missing = std::min(missing, screen->availableGeometry().width() - width());
    // The window only grows; a later listing with narrower rows leaves its width alone.
    if (missing > 0) resize(width() + missing, height());
}

// All sheet and article lookups share FICTEC, so each call replaces the rows and order of the one
// before. A database error passes to the caller; FormActivate, chooseSheet and chooseArticle each
// catch it.
void TTESSF026::openLookup(const QString &orderBy)
{
    FICTEC.close();
    FICTEC.setSql(kLookup + orderBy);
    FICTEC.open();
}

void TTESSF026::OpenFictecCod()
{
    openLookup(u"ORDER BY FIC.CODIGO"_s);
}

void TTESSF026::OpenServNum()
{
    openLookup(u"ORDER BY FIC.ARTIGO_SERV"_s);
}

void TTESSF026::OpenServAlfa()
{
    openLookup(u"ORDER BY ART.DESIGNACAO"_s);
}

// Serves both customer limits and both lists. byName puts the name column first, to suit the list
// sorted by name.
void TTESSF026::chooseCustomer(QLineEdit *edit, data::Dataset &list, bool from, bool byName)
{
    const ui::LookupColumns columns = byName ? ui::LookupColumns{{u"NOME"_s, u"NOME"_s}, {u"CODIGO"_s, u"CODIGO"_s}}
                                             : ui::LookupColumns{{u"CODIGO"_s, u"CÓDIGO"_s}, {u"NOME"_s, u"NOME"_s}};
    // A closed list or a cancelled lookup leaves both the edit and the limit untouched.
    if (!list.isOpen() || !ui::prompter().lookup(list, columns)) return;
    const qlonglong code = list.value(u"CODIGO"_s).toLongLong();
    // The limit is stored here as well as shown, while the sheet and article lookups fill only the
    // edit and leave storing to its exit check.
    edit->setText(QString::number(code));
    (from ? m_limits.customerFrom : m_limits.customerTo) = code;
}

void TTESSF026::chooseSheet(QLineEdit *edit)
{
    try {
        // Reopened each time because an article lookup may have left FICTEC in another order.
        OpenFictecCod();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        return;
    }
    const ui::LookupColumns columns{{u"CODIGO"_s, u"Fic.Tecnica Nº"_s},
                                    {u"SIGLA"_s, u"Cliente"_s},
                                    {u"REFERENCIA"_s, u"Referência"_s},
                                    {u"DESIGNACAO"_s, u"Serviço"_s}};
    if (ui::prompter().lookup(FICTEC, columns)) edit->setText(QString::number(FICTEC.value(u"CODIGO"_s).toLongLong()));
}

// reopen picks the sort order. The rows are sheets and not articles, so an article appears once
// for each sheet that uses it; whichever row is chosen, only its article is taken.
void TTESSF026::chooseArticle(QLineEdit *edit, void (TTESSF026::*reopen)())
{
    try {
        (this->*reopen)();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
        return;
    }
    ui::LookupColumns columns;
    for (const QString &f : {u"CODIGO"_s, u"REFERENCIA"_s, u"DESIGNACAO"_s, u"CLIENTE"_s, u"SIGLA"_s, u"ARTIGO_SERV"_s})
        columns << ui::LookupColumn{f, f};
    if (ui::prompter().lookup(FICTEC, columns)) edit->setText(FICTEC.value(u"ARTIGO_SERV"_s).toString());
}

void TTESSF026::ProcurarClienteClick()
{
    // The lookup by number runs on the shared customer dataset, the one by name on the window's
    // own CLIENTES.
    if (data::TDTFILES *files = data::TDTFILES::instance()) chooseCustomer(Edit_CliNro1, files->CLIENTES, true, false);
}

void TTESSF026::ProcuraAlfaClick()
{
    chooseCustomer(Edit_CliNro1, CLIENTES, true, true);
}

void TTESSF026::MenuItem1Click()
{
    if (data::TDTFILES *files = data::TDTFILES::instance()) chooseCustomer(Edit_CliNro2, files->CLIENTES, false, false);
}

void TTESSF026::MenuItem2Click()
{
    chooseCustomer(Edit_CliNro2, CLIENTES, false, true);
}

void TTESSF026::ProcurarFictec1Click()
{
    chooseSheet(Edit_FicTec1);
}

void TTESSF026::ProcurarFictec2Click()
{
    chooseSheet(Edit_FicTec2);
}

void TTESSF026::BuscaNumcica1Click()
{
    chooseArticle(Edit_ArtNro1, &TTESSF026::OpenServNum);
}

void TTESSF026::BuscaAlfabtica1Click()
{
    chooseArticle(Edit_ArtNro1, &TTESSF026::OpenServAlfa);
}

void TTESSF026::MenuItem3Click()
{
    chooseArticle(Edit_ArtNro2, &TTESSF026::OpenServNum);
}

void TTESSF026::MenuItem4Click()
{
    chooseArticle(Edit_ArtNro2, &TTESSF026::OpenServAlfa);
}

// --- Printing ---

bool TTESSF026::takeTypedLimit()
{
    // A tool button by default takes no focus on a click, so the edit being typed in still has it
    // and its exit check has not run yet.
    QWidget *focus = focusWidget();
    if (!focus || !m_focus.handlersEnabled()) return true;
    // BitPreview serves only as a target to recognise, for printing as well as for the preview: if
    // it is still the target after the check, the limit was accepted.
    ui::FocusMove move(focus, BitPreview, Qt::OtherFocusReason);
    if (focus == Edit_CliNro1)
        Edit_CliNro1Exit(move);
    else if (focus == Edit_CliNro2)
        Edit_CliNro2Exit(move);
    else if (focus == Edit_FicTec1)
        Edit_FicTec1Exit(move);
    else if (focus == Edit_FicTec2)
        Edit_FicTec2Exit(move);
    else if (focus == Edit_ArtNro1)
        Edit_ArtNro1Exit(move);
    else if (focus == Edit_ArtNro2)
        Edit_ArtNro2Exit(move);
    else if (focus == Edit_Data1)
        Edit_Data1Exit(move);
    else if (focus == Edit_Data2)
        Edit_Data2Exit(move);
    if (move.to() == BitPreview) return true;
    // A redirected move is carried out here: leaving Edit_CliNro2 with a reversed range puts the
    // focus in Edit_CliNro1. When the check kept the focus where it was, nothing has to move.
    if (move.to() != focus) move.to()->setFocus(Qt::OtherFocusReason);
    return false;
}

void TTESSF026::BitPreviewClick()
{
    if (!takeTypedLimit()) return;
    // 0 makes PrintRout show the preview, 1 makes it print.
    m_printFlag = 0;
    PrintRout();
}

void TTESSF026::BitPrintClick()
{
    if (!takeTypedLimit()) return;
    m_printFlag = 1;
    PrintRout();
}

// Runs the report on a query of its own and not on the rows in the grid, so the grid keeps its
// position.
void TTESSF026::PrintRout()
{
    StatusBar->setPanelText(0, QString());
    // The copy takes the patterns and order as they stand now, so a pattern typed since the last
    // listing counts in the report, while m_limits still describes the rows in the grid.
    SheetLimits limits = m_limits;
    limits.customerName = pattern(Edit_NomeCli);
    limits.serviceDesignation = pattern(Edit_Design);
    limits.order = order();
    try {
        m_report.open(limits);
        if (m_printFlag == 1) {
            if (!m_report.print(this, ChkPrinterSetup->isChecked()))
                ui::prompter().error(u"Não foi possível imprimir : "_s + TTESSFPR026::kCaption);
        } else {
            m_report.preview(this, ChkPrinterSetup->isChecked());
        }
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // Placed after the catch so that the report's datasets are closed on success and on error
    // alike.
    m_report.close();
    m_focus.moveFocus(Edit_CliNro1);
}

} // namespace techsheets
