// TTESSF025, the technical-sheet window: activation, rights, the page changes, the header grid and
// the checks and lookups of the page "Classificação" (its controls: sheet_layout.cpp).
#include "techsheets/sheet_window.h"

#include "data/company_modules.h"
#include "data/dataset_format.h"
#include "data/tess_module.h"
#include "masters/components.h"
#include "masters/lookup_keys.h"
#include "session/rights.h"
#include "session/session.h"
#include "techdata/designs.h"
#include "techdata/frames_pastes.h"
#include "techsheets/colours_page.h"
#include "techsheets/machines_page.h"
#include "techsheets/quality_page.h"
#include "techsheets/valuation_page.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/navigator.h"
#include "ui/prompter.h"
#include "ui/status_bar.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <limits>
#include <memory>

namespace techsheets {

using namespace Qt::StringLiterals;

namespace {

// The one-letter columns a new header row starts with as "N".
const char *const kFlags[] = {"ALTAFREQ",      "PRENSAS",      "PEDRAS",         "SPRAY",     "EXECUTADO", "APROVADO",
                              "REJEITADO",     "APROVADO1",    "PEDIDOPAINEIS",  "APROVAMOSTRA",
                              "LAVAG_CORROSAO", "LAVAGEM01",   "LAVAGEM02",      "LAVAGEM03", "LAVAGEM04", "LAVAGEM05",
                              "LAVAGEM06"};

data::TDTTESS &dt()
{
    return data::TDTTESS::live();
}

// Exact search of a code in a lookup dataset; the row found becomes current.
bool readCode(data::Dataset &dataset, const QVariant &code)
{
    // A null code or a closed dataset counts as not found and leaves the current row alone. A hit
    // moves the dataset, so callers such as Edit_Codigo1Change() read the columns they want
    // straight after the call, before another search in the same dataset.
    return dataset.isOpen() && !code.isNull() && dataset.locate(u"CODIGO"_s, {code});
}

// A typed whole number as the platform reads one: false when the text is none (or does not fit).
bool wholeNumber(const QString &text, qlonglong &value)
{
    // The text is parsed as 64 bits and then held to the int range, so a number too large for the
    // column is refused instead of cut: 2147483647 passes, 2147483648 parses but gives false.
    // `value` is written in either case, so it counts only when the result is true.
    bool ok = false;
    value = data::locale().toLongLong(text.trimmed(), &ok);
    return ok && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// The rights row of a table button: the button shows when the row exists and does not deny access.
bool mayOpen(const QString &chapter, const QString &program)
{
    const session::Session &s = session::current();
    return session::rights().mayOpen(s.WAplicacao, chapter, program, s.WUtil);
}

// The colour combinations are a window of the commercial application: their rights are read from
// the copy of the rights rows in the company's commercial database.
bool mayOpenColourTable()
{
    auto *modules = data::TDTEMPRESAS::instance();
    // Without the company modules, their open rights dataset or a row for this user, the button
    // stays hidden.
    if (!modules || !modules->APLICACAODET1.isOpen()) return false;
    data::Dataset &rows = modules->APLICACAODET1;
    const session::Session &s = session::current();
    if (!rows.locate(u"APLICACAO;CAPITULO;PROGRAMA;UTIL"_s,
                     {s.WModulo, u"Tabelas"_s, u"Combinacoes de Cores"_s, s.WUtil}))
        return false;
    // With a row present, "N" alone denies; an empty or null ACEDER lets the user in.
    return rows.value(u"ACEDER"_s).toString() != u"N"_s;
}

} // namespace

SheetWindowState &sheetWindowState()
{
    // Made at the first call and kept until the program ends, so it outlives the window. What must
    // start afresh with a window has to be reset by hand, as FormActivate() does with the header
    // flags.
    static SheetWindowState state;
    return state;
}

void TTESSF025::onHeaderExit(QWidget *field, void (TTESSF025::*check)(ui::FocusMove &))
{
    // The flag is tested at the moment the field is left, not when the handler is connected, so
    // the checks are wired once and EnableEvents() and DisableEvents() switch them together.
    m_focus.onExit(field, [this, check](ui::FocusMove &move) {
        if (m_headerEvents) (this->*check)(move);
    });
}

void TTESSF025::addLookup(QLineEdit *edit, const QString &text, const QKeySequence &key, void (TTESSF025::*step)())
{
    auto &keys = masters::LookupKeys::of(edit);
    keys.add(text, key, [this, step] { (this->*step)(); });
    keys.setEnabledCheck([this] { return m_headerEvents; });
}

void TTESSF025::connectHandlers()
{
    m_focus.onEnter(DBGrid1, [this] {
        if (m_headerEvents) DbGrid1Enter();
    });
    onHeaderExit(DBGrid1, &TTESSF025::DbGrid1Exit);
    onHeaderExit(Edit_Codigo, &TTESSF025::Edit_CodigoExit);
    onHeaderExit(Edit_Componente, &TTESSF025::Edit_ComponenteExit);
    onHeaderExit(Edit_Artigo, &TTESSF025::Edit_ArtigoExit);
    onHeaderExit(Edit_Referencia, &TTESSF025::Edit_ReferenciaExit);
    onHeaderExit(Edit_Quadro, &TTESSF025::Edit_QuadroExit);
    onHeaderExit(Edit_NroQuadros, &TTESSF025::Edit_NroQuadrosExit);
    onHeaderExit(Edit_Desenho, &TTESSF025::Edit_DesenhoExit);
    onHeaderExit(Edit_Observ4, &TTESSF025::Edit_Observ4Exit);
    // The hint of the field entered, in panel 0.
    connect(&m_focus, &ui::FocusController::entered, this,
            [this](QWidget *w) { StatusBar->setPanelText(0, w->statusTip()); });

    // The record-change step follows the current header row.
    data::Dataset &ds = dt().FICTECMAS;
    // Rows that change while reloadHeader() works are passed over; DbGrid1Enter() runs the step
    // itself once the wanted row is current again.
    auto record = [this] {
        if (m_headerEvents && !m_reloading) Edit_Codigo1Change();
    };
    connect(&ds, &data::Dataset::currentRowChanged, this, record);
    connect(&ds, &data::Dataset::reset, this, record);

    addLookup(Edit_Artigo, u"Procura Numérica"_s, QKeySequence(Qt::Key_Insert), &TTESSF025::ProcArtigosClick);
    addLookup(Edit_Artigo, u"Procura Alfabética"_s, QKeySequence(Qt::CTRL | Qt::Key_Insert),
              &TTESSF025::ProcuraAlfabtica1Click);
    addLookup(Edit_Componente, u"Procura Numérica"_s, QKeySequence(Qt::Key_Insert), &TTESSF025::ProcComponentesClick);
    addLookup(Edit_Desenho, u"Procura Numérica"_s, QKeySequence(Qt::Key_Insert), &TTESSF025::ProcDesenhosClick);
    addLookup(Edit_Quadro, u"Procura Numérica"_s, QKeySequence(Qt::Key_Insert), &TTESSF025::ProcQuadrosClick);

    connect(BotInserir, &QToolButton::clicked, this, &TTESSF025::BotInserirClick);
    connect(BotCancelar, &QToolButton::clicked, this, &TTESSF025::BotCancelarClick);
    connect(BotCanc, &QPushButton::clicked, this, &TTESSF025::BotCancelarClick);
    connect(BotDelete, &QToolButton::clicked, this, &TTESSF025::BotDeleteClick);
    connect(BotComponentes, &QToolButton::clicked, this, &TTESSF025::BotComponentesClick);
    connect(BotDesenhos, &QToolButton::clicked, this, &TTESSF025::BotDesenhosClick);
    connect(BotQuadros, &QToolButton::clicked, this, &TTESSF025::BotQuadrosClick);
    // These two signals bring page changes made on the tabs. showPage() and showSubPage() block
    // them, so code that changes the page calls NBClick() or NBCoresClick() itself where the new
    // page must be entered.
    connect(NB, &QTabWidget::currentChanged, this, [this] { NBClick(); });
    connect(NBCores, &QTabWidget::currentChanged, this, [this] { NBCoresClick(); });
}

data::Dataset &TTESSF025::header() const
{
    return dt().FICTECMAS;
}

// --- Activation, rights and closing ---

void TTESSF025::FormActivate()
{
    ReadAcessosUtil();
    DisableAcessosBotoes();
    // Zero marks the first activation since the window was opened, the one that opens the
    // datasets; FormClose() sets the count back. Later activations, such as the return from
    // another program, skip to the test below and reload the grid only from page 0 with no row in
    // editing.
    if (m_activations++ == 0) {
        showPage(0);
        // Only the two flags are cleared: a flag left at 1 by the last window would make the first
        // grid entry skip its save or silence the record step. The keys remembered beside them
        // stay.
        state().header = {};
        try {
            // The general parameters first: without their row 1 the window closes before any
            // of its rows is read.
            if (!dt().PARGER.isOpen()) dt().PARGER.open();
        } catch (const data::DatabaseError &e) {
            ui::showDatabaseError(e);
        }
        if (!dt().PARGER.isOpen() || !dt().PARGER.locate(u"CODIGO"_s, {1})) {
            ui::prompter().message(u"Parâmetros Gerais Inexistentes ..."_s);
            close();
            return;
        }
        // A failed open is reported and the window stays up with the datasets that did open. The
        // steps that follow bear this, since readCode(), reloadHeader() and Edit_Codigo1Change()
        // test isOpen() first.
        try {
            openDatasets();
        } catch (const data::DatabaseError &e) {
            ui::showDatabaseError(e);
        }
    } else if (NB->currentIndex() != 0 ||
               (header().isOpen() && header().state() != data::Dataset::State::Browse)) {
        // Back from another program while a row is being typed in, or on another page: entering
        // the grid now would save the row unchecked, or leave a page for a grid not shown.
        return;
    }
    // The order matters: the grid's entry handler does nothing while m_headerEvents is false, so
    // moving the focus before EnableEvents() would leave the header neither reloaded nor
    // positioned.
    m_focus.setHandlersEnabled(true);
    EnableEvents();
    Edit_Codigo1Change();
    enterGrid();
}

void TTESSF025::openDatasets()
{
    data::TDTTESS &d = dt();
    // Datasets of the shared data module may be open already and are then left as they are, with
    // their current row. The three lists opened after this loop are the window's own.
    for (data::Dataset *ds : {&d.FICTECMAS, &d.FICTECFUNDO, &d.FICTECMAQUINAS, &d.COMPONENTES})
        if (!ds->isOpen()) ds->open();
    ARTIGOSCLS.open();
    ARTIGOSALFA.open();
    CLIENTES.open();
    for (data::Dataset *ds : {&d.DESENHO, &d.TIPOESTAMP, &d.QUADROS, &d.PASTASMAS, &d.MAQUINAS, &d.GRUPOMAQUINAS})
        if (!ds->isOpen()) ds->open();
    machinesPage->openDatasets();
    coloursPage->openDatasets();
    valuationPage->openDatasets();
    qualityPage->openUsers();
}

void TTESSF025::closeDatasets()
{
    machinesPage->closeDatasets();
    coloursPage->closeDatasets();
    valuationPage->closeDatasets();
    qualityPage->closeUsers();
    ARTIGOSCLS.close();
    ARTIGOSALFA.close();
    CLIENTES.close();
    // Without a data module instance there are no shared datasets left to close, so the window's
    // own are closed before this test.
    if (!data::TDTTESS::instance()) return;
    data::TDTTESS &d = dt();
    // PARGER is in this list although openDatasets() does not open it: FormActivate() does, ahead
    // of the others.
    for (data::Dataset *ds : {&d.FICTECMAQUINAS, &d.FICTECFUNDO, &d.FICTECMAS, &d.COMPONENTES, &d.DESENHO,
                              &d.TIPOESTAMP, &d.QUADROS, &d.PASTASMAS, &d.MAQUINAS, &d.GRUPOMAQUINAS, &d.PARGER})
        ds->close();
}

void TTESSF025::FormClose()
{
    // With the count at zero the next activation opens everything again. The events go off before
    // the datasets close, so that row signals raised by the closing do not run the record step on
    // datasets that are half closed.
    m_activations = 0;
    DisableEvents();
    qualityPage->DisableQualidadeEvents();
    m_focus.setHandlersEnabled(false);
    // Changes not yet applied go with the rows.
    closeDatasets();
}

void TTESSF025::ReadAcessosUtil()
{
    m_rights.colourTable = mayOpenColourTable();
    m_rights.designTable = mayOpen(u"Fichas Tecnicas"_s, u"Preparacao do Desenho"_s);
    m_rights.pasteTable = mayOpen(u"Fichas Tecnicas"_s, u"Pastas, Colas, Floco"_s);
    m_rights.componentTable = mayOpen(u"Tabelas Especificas"_s, u"Componentes"_s);
    m_rights.frameTable = mayOpen(u"Fichas Tecnicas"_s, u"Quadros"_s);
    m_rights.window = session::readWindowRights(u"Fichas Tecnicas"_s, u"Fichas Tecnicas, Estampados"_s);
}

void TTESSF025::DisableAcessosBotoes()
{
    const bool inserts = session::granted(m_rights.window.INSERIR);
    // The right to insert governs both Inserir and BotCancelar. A user without it can still drop
    // changes to a stored row, because DbGrid1Exit() shows BotCanc, which runs the same handler,
    // whatever the rights.
    BotInserir->setVisible(inserts);
    BotCancelar->setVisible(inserts);
    if (session::granted(m_rights.window.ELIMINAR)) BotDelete->setVisible(true);
    BotComponentes->setVisible(m_rights.componentTable);
    BotDesenhos->setVisible(m_rights.designTable);
    BotQuadros->setVisible(m_rights.frameTable);
    machinesPage->applyRights(m_rights);
    coloursPage->applyRights(m_rights);
    valuationPage->applyRights(m_rights);
}

void TTESSF025::EnableEvents()
{
    // A plain flag, not a counter: one call here undoes any number of DisableEvents(). It gates
    // the grid's entry step, the header's exit checks, the record-change step and the lookup keys.
    m_headerEvents = true;
}

void TTESSF025::DisableEvents()
{
    m_headerEvents = false;
}

void TTESSF025::keyPressEvent(QKeyEvent *event)
{
    // The window closes by its system menu, not by Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    ui::Dialog::keyPressEvent(event);
}

// --- Pages ---

void TTESSF025::showPage(int page)
{
    if (NB->currentIndex() == page) return;
    // With the focus on the tabs, the page shown gives none of its controls the focus.
    if (QWidget *f = focusWidget(); f && NB->currentWidget()->isAncestorOf(f)) NB->tabBar()->setFocus();
    // The signal is held back so that the page's entry steps do not run from inside the change.
    // The caller decides: BotCancelarClick() and Edit_Observ4Exit() call NBClick() next,
    // BotInserirClick() does not.
    const QSignalBlocker block(NB);
    NB->setCurrentIndex(page);
}

void TTESSF025::showSubPage(int page)
{
    if (NBCores->currentIndex() == page) return;
    if (QWidget *f = focusWidget(); f && NBCores->currentWidget()->isAncestorOf(f)) NBCores->tabBar()->setFocus();
    const QSignalBlocker block(NBCores);
    NBCores->setCurrentIndex(page);
}

void TTESSF025::NBClick()
{
    // The other pages are all left first, whichever was shown before, so the method needs no
    // record of the old page and may be called again for the page already shown.
    machinesPage->leavePage();
    coloursPage->leavePage();
    qualityPage->DisableQualidadeEvents();
    BotCanc->setEnabled(true);
    const int page = NB->currentIndex();
    if (page == 0) {
        EnableEvents();
        return;
    }
    // Away from the first page the key fields are locked, so the sheet and component cannot change
    // under the rows the other pages edit.
    Edit_Codigo->setEnabled(false);
    Edit_Componente->setEnabled(false);
    if (page == 2) {
        NBCores->setEnabled(true);
        // The page opens on its first sub-page each time. NBCoresClick() is called directly
        // because showSubPage() blocks the signal, and because there would be none if that
        // sub-page was already the current one.
        showSubPage(0);
        NBCoresClick();
    } else if (page == 1) {
        // The focus goes to the tabs while the quality page's events are still off, so this move
        // is made before they can react.
        m_focus.moveFocus(NB->tabBar());
        qualityPage->EnableQualidadeEvents();
    } else if (page == 3) {
        valuationPage->enterPage();
    }
}

void TTESSF025::NBCoresClick()
{
    machinesPage->leavePage();
    coloursPage->leavePage();
    if (NBCores->currentIndex() == 0)
        machinesPage->enterPage();
    else
        coloursPage->enterPage();
}

// --- The header grid ---

void TTESSF025::enterGrid()
{
    // A grid that already has the focus would get no entry event from another focus request, so
    // its entry step is called directly; otherwise the move triggers it.
    if (DBGrid1->hasFocus())
        DbGrid1Enter();
    else
        m_focus.moveFocus(DBGrid1);
}

void TTESSF025::setBrowseButtonsEnabled(bool enabled)
{
    BotNavig->setEnabled(enabled);
    BotInserir->setEnabled(enabled);
    BotDelete->setEnabled(enabled);
}

void TTESSF025::DbGrid1Enter()
{
    setBrowseButtonsEnabled(true);
    BotCancelar->setEnabled(true);
    BotCanc->hide();
    BotCanc->setEnabled(false);
    SheetWindowState &s = state();
    // Coming back to the grid is what saves the header: the changes are applied and the rows read
    // anew, unless cancelFlag is 1 after Cancelar. Both flags are cleared only after that, since
    // the reload depends on one of them and the record step returns at once while insertFlag is 1.
    reloadHeader(s.header.cancelFlag == 0);
    s.header.insertFlag = 0;
    s.header.cancelFlag = 0;
    Edit_Codigo1Change();
}

bool TTESSF025::reloadHeader(bool save)
{
    data::Dataset &ds = header();
    if (!ds.isOpen()) return false;
    const SheetWindowState &s = state();
    // The rows read anew show the first row first: that is no record change, which would take
    // its component for the one to find again.
    m_reloading = true;
    // Without `save` nothing is applied or read and the call only looks for the remembered pair.
    // After a failed save the search is skipped, so the current row is not moved away from the
    // changes that were refused.
    const bool saved = !save || m_save.applyAndReload();
    // A pair no row has leaves the first row current.
    const bool found = saved && ds.isOpen() && s.sheet.isValid() && s.component.isValid() &&
                       ds.locate(u"CODIGO;COMPONENTE"_s, {s.sheet, s.component});
    m_reloading = false;
    return found;
}

void TTESSF025::DbGrid1Exit(ui::FocusMove &move)
{
    BotNavig->setEnabled(false);
    BotInserir->setEnabled(false);
    BotDelete->setEnabled(false);
    BotCanc->show();
    BotCanc->setEnabled(true);
    // The key fields are opened here for a new row, as BotInserirClick() is about to have the
    // focus in Edit_Codigo. For a stored row they are locked again below, because its key is what
    // the pages find their rows by.
    Edit_Codigo->setEnabled(true);
    Edit_Componente->setEnabled(true);
    SheetWindowState &s = state();
    if (s.header.insertFlag == 1) return;
    qualityPage->fillDates();
    Edit_Codigo->setEnabled(false);
    Edit_Componente->setEnabled(false);
    data::Dataset &ds = header();
    if (ds.isOpen() && !ds.isEmpty()) {
        // Leaving the grid takes the current row into editing: its key is remembered so that
        // reloadHeader() can find it again, and its design is kept as the value against which
        // Edit_DesenhoExit() tells a change.
        s.sheet = ds.value(u"CODIGO"_s);
        s.component = ds.value(u"COMPONENTE"_s);
        m_designWhenTaken = ds.value(u"DESENHO"_s);
        ds.edit();
    }
    // The focus is led to the first field only while the first page is shown; when the grid is
    // left for another tab, Edit_Artigo is not visible.
    if (NB->currentIndex() == 0) move.redirect(Edit_Artigo);
}

void TTESSF025::Edit_Codigo1Change()
{
    SheetWindowState &s = state();
    // BotInserirClick() and Edit_ComponenteExit() move through rows and append while a key is
    // being typed. Without this return each of those moves would overwrite the typed key and its
    // labels with those of the row passed.
    if (s.header.insertFlag == 1) return;
    data::Dataset &ds = header();
    // With no current row, as in an empty listing, the values below are null: the fields and
    // labels end up blank and the lookups find nothing.
    const bool row = ds.isOpen() && ds.currentRow() >= 0;
    const QVariant code = row ? ds.value(u"CODIGO"_s) : QVariant();
    const QVariant component = row ? ds.value(u"COMPONENTE"_s) : QVariant();
    Edit_Codigo->setText(code.isNull() ? QString() : QString::number(code.toLongLong()));
    Edit_Componente->setText(component.isNull() ? QString() : QString::number(component.toLongLong()));
    s.component = component;
    Label_Componente->setText(ReadComponentes(component) ? dt().COMPONENTES.value(u"DESIGNACAO"_s).toString()
                                                         : QString());
    Label_ArtDes->clear();
    if (row && ReadArtigos(ds.value(u"ARTIGO_SERV"_s)))
        Label_ArtDes->setText(ARTIGOSCLS.value(u"DESIGNACAO"_s).toString());
    // ReadDesenhos() and ReadQuadros() take their code from the shared state and not as an
    // argument, so it has to be stored before each call.
    s.design = row ? ds.value(u"DESENHO"_s) : QVariant();
    ReadDesenhos();
    s.frame = row ? ds.value(u"QUADRO"_s) : QVariant();
    ReadQuadros();
}

bool TTESSF025::ReadComponentes(const QVariant &code)
{
    return readCode(dt().COMPONENTES, code);
}

bool TTESSF025::ReadArtigos(const QVariant &code)
{
    // A null article turns into an empty text here and is refused before the search, which
    // readCode() alone would not do for a text that is empty but not null.
    return !code.toString().isEmpty() && readCode(ARTIGOSCLS, code.toString());
}

bool TTESSF025::ReadDesenhos()
{
    // The labels are cleared first, so a code that is not found leaves blanks and not the texts of
    // the row before.
    for (QLabel *l : {Label_Desenho, Label_Cliente, Label_TipoEstamp, Label_NroCores})
        l->clear();
    data::Dataset &designs = dt().DESENHO;
    if (!readCode(designs, state().design)) return false;
    Label_Desenho->setText(designs.value(u"ESTAMPDESIGN"_s).toString());
    const QVariant colours = designs.value(u"NROCORES"_s);
    Label_NroCores->setText(colours.isNull() ? QString() : QString::number(colours.toLongLong()));
    // The design leads on to its customer and its print type. Either may be missing: its label
    // stays blank and the result is still true, as that tells only whether the design exists. The
    // customer kept here is the one Edit_DesenhoExit() writes to the sheet.
    state().customer = designs.value(u"CLINRO"_s);
    if (readCode(CLIENTES, state().customer)) Label_Cliente->setText(CLIENTES.value(u"NOME"_s).toString());
    if (readCode(dt().TIPOESTAMP, designs.value(u"TIPOESTAMP"_s)))
        Label_TipoEstamp->setText(dt().TIPOESTAMP.value(u"DESIGNACAO"_s).toString());
    return true;
}

bool TTESSF025::ReadQuadros()
{
    for (QLabel *l : {Label_Quadro, Label_Largura, Label_Comprim})
        l->clear();
    data::Dataset &frames = dt().QUADROS;
    if (!readCode(frames, state().frame)) return false;
    auto number = [&](const char *column) {
        const QVariant v = frames.value(QLatin1String(column));
        // A measure that was never entered shows as blank, to tell it from a stored 0.
        return v.isNull() ? QString() : QString::number(v.toLongLong());
    };
    Label_Quadro->setText(frames.value(u"DESIGNACAO"_s).toString());
    Label_Largura->setText(number("LARGURA"));
    Label_Comprim->setText(number("COMPRIM"));
    return true;
}

void TTESSF025::CleanLabels()
{
    for (QLabel *l : {Label_Componente, Label_ArtDes, Label_Quadro, Label_Desenho, Label_Cliente, Label_TipoEstamp,
                      Label_NroCores, Label_Largura, Label_Comprim})
        l->clear();
}

// --- Buttons ---

void TTESSF025::cancelHeaderRow()
{
    data::Dataset &ds = header();
    if (!ds.isOpen() || ds.state() == data::Dataset::State::Browse) return;
    {
        // While a new row is taken out the dataset still reports the insert state: a grid that
        // followed the removal would move the dataset and so post the row it is dropping.
        const QSignalBlocker block(DBGrid1->selectionModel());
        ds.cancel();
    }
    // With its signals blocked the selection model could not tell the grid of any change, so the
    // dataset's current row is selected again by hand. When no row is left there is nothing to
    // select.
    if (ds.currentRow() >= 0)
        DBGrid1->selectionModel()->setCurrentIndex(DBGrid1->model()->index(ds.currentRow(), 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TTESSF025::BotInserirClick()
{
    data::Dataset &ds = header();
    if (!ds.isOpen()) return;
    Edit_Codigo->clear();
    Edit_Componente->clear();
    CleanLabels();
    // The new sheet's approval dates are its own, typed afresh.
    qualityPage->clearDates();
    Edit_Codigo->setEnabled(true);
    Edit_Componente->setEnabled(true);
    showPage(0);
    // Set before the dataset moves and before the focus leaves the grid: the record step then
    // leaves the typed fields alone, and DbGrid1Exit() neither takes the old row into editing nor
    // locks the key fields.
    state().header.insertFlag = 1;
    ds.last();
    // The proposed number is one above the highest sheet in the rows held: 3, 7 and 5 give 8, and
    // an empty listing gives 1. It is only a proposal, since an existing sheet may be typed to add
    // another component; Edit_ComponenteExit() tests the pair.
    qlonglong highest = 0;
    for (int r = 0; r < ds.rowCount(); ++r)
        highest = std::max(highest, ds.value(r, u"CODIGO"_s).toLongLong());
    Edit_Codigo->setText(QString::number(highest + 1));
    ds.append();
    m_focus.moveFocus(Edit_Codigo);
}

void TTESSF025::BotCancelarClick()
{
    SheetWindowState &s = state();
    // The flags come first because the steps below move rows and focus: cancelFlag at 1 keeps the
    // key checks from holding the user in a field and makes the grid's entry step reload without
    // saving, and insertFlag at 0 lets the record step fill the fields again.
    s.header.cancelFlag = 1;
    s.header.insertFlag = 0;
    CleanLabels();
    cancelHeaderRow();
    showPage(0);
    NBClick();
    enterGrid();
}

void TTESSF025::BotDeleteClick()
{
    data::Dataset &ds = header();
    // A row still being typed in cannot be deleted; it has to be saved or cancelled first, which
    // brings the dataset back to browsing.
    if (!ds.isOpen() || ds.isEmpty() || ds.state() != data::Dataset::State::Browse) return;
    if (!ui::prompter().confirm(u"Eliminação !!! Confirma ?"_s)) return;
    // Its colour and machine rows go with it, in the same transaction.
    ds.remove();
    // The deletion is applied at once and does not wait for the next entry into the grid.
    m_save.applyAndReload();
}

template <class Window, class Report> void TTESSF025::openTable(const QList<data::Dataset *> &lookups)
{
    // The lookups are closed while the table's window is up and opened again afterwards, so that
    // the labels and lists of this window show what was changed there.
    for (data::Dataset *ds : lookups)
        ds->close();
    {
        // As the main menu opens it: the report form first, the window freed before it.
        auto report = std::make_unique<Report>();
        auto window = std::make_unique<Window>(this);
        ui::prompter().showModal(*window);
    }
    try {
        // The table's window works in the same run and may have left a dataset open, so only
        // closed ones are opened.
        for (data::Dataset *ds : lookups)
            if (!ds->isOpen()) ds->open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
}

void TTESSF025::BotComponentesClick()
{
    openTable<masters::TTESSF005, masters::TTESSFPR005>({&dt().COMPONENTES});
}

void TTESSF025::BotDesenhosClick()
{
    // The print types go with the designs because ReadDesenhos() reads both for its labels.
    openTable<techdata::TTESSF020, techdata::TTESSFPR020>({&dt().DESENHO, &dt().TIPOESTAMP});
}

void TTESSF025::BotQuadrosClick()
{
    // The frames window closes the general parameters too, which the machines page reads.
    openTable<techdata::TTESSF021, techdata::TTESSFPR021>({&dt().QUADROS, &dt().PARGER});
}

// --- Key and field checks ---

void TTESSF025::refuse(ui::FocusMove &move, const QString &message)
{
    // Beeps, shows the message if there is one and keeps the focus in the field. It does not end
    // the caller's check, so callers return along with it when more steps follow.
    ui::prompter().beep();
    if (!message.isEmpty()) ui::prompter().message(message);
    move.stay();
}

void TTESSF025::Edit_CodigoExit(ui::FocusMove &move)
{
    StatusBar->setPanelText(0, {});
    SheetWindowState &s = state();
    // The key is checked only while a new row is being entered; on a stored row, or after
    // Cancelar, the field may be left freely.
    if (s.header.insertFlag != 1 || s.header.cancelFlag == 1) return;
    const QString text = Edit_Codigo->text().trimmed();
    if (text.isEmpty() || text == u"0"_s) return refuse(move);
    qlonglong code = 0;
    if (!wholeNumber(text, code)) {
        ui::prompter().error(data::conversionMessage(text, data::FieldType::Integer, ui::fieldCaption(Edit_Codigo)));
        move.stay();
        return;
    }
    // The number is held in the shared state, not in the row, until the component is known too;
    // Edit_ComponenteExit() then writes both.
    s.sheet = code;
    move.redirect(Edit_Componente);
}

void TTESSF025::Edit_ComponenteExit(ui::FocusMove &move)
{
    Label_Componente->clear();
    StatusBar->setPanelText(0, {});
    SheetWindowState &s = state();
    if (s.header.insertFlag != 1 || s.header.cancelFlag == 1) return;
    const QString text = Edit_Componente->text().trimmed();
    if (text.isEmpty() || text == u"0"_s) return refuse(move);
    qlonglong code = 0;
    if (!wholeNumber(text, code)) {
        ui::prompter().error(
            data::conversionMessage(text, data::FieldType::Integer, ui::fieldCaption(Edit_Componente)));
        move.stay();
        return;
    }
    s.component = code;
    if (!ReadComponentes(code)) return refuse(move);
    Label_Componente->setText(dt().COMPONENTES.value(u"DESIGNACAO"_s).toString());
    // The blank row appended by BotInserirClick() is dropped before the search, so that the pair
    // is compared with the listed rows alone and a duplicate leaves nothing half entered. If the
    // pair is new, a fresh row is appended with its key complete: for sheet 12 with component 3, a
    // listed 12/3 is refused while 12/4 is no obstacle.
    cancelHeaderRow();
    data::Dataset &ds = header();
    if (ds.findRow(u"CODIGO;COMPONENTE"_s, {s.sheet, s.component}) >= 0) {
        ui::prompter().beep();
        ui::prompter().message(u"Ficha Técnica já existe ..."_s);
        // The grid's entry step shows the row that has the pair.
        move.redirect(DBGrid1);
        return;
    }
    ds.append();
    ds.setValue(u"CODIGO"_s, s.sheet);
    ds.setValue(u"COMPONENTE"_s, s.component);
    ds.setValue(u"DATAABERTURA"_s, session::current().WData);
    ds.setValue(u"UTILABERTURA"_s, session::current().WUtil);
    for (const char *flag : kFlags)
        ds.setValue(QLatin1String(flag), u"N"_s);
    // The customer is the one of the design entered for the row (written by the design check).
    m_designWhenTaken = QVariant();
    move.redirect(Edit_Artigo);
}

void TTESSF025::Edit_ArtigoExit(ui::FocusMove &move)
{
    Label_ArtDes->clear();
    StatusBar->setPanelText(0, {});
    if (headerCancelling()) return;
    const QString code = Edit_Artigo->text().trimmed();
    // The code must be one of ARTIGOSCLS, also when it was picked from the alphabetical list, and
    // the designation shown comes from there.
    if (code.isEmpty() || !ReadArtigos(code)) return refuse(move);
    Label_ArtDes->setText(ARTIGOSCLS.value(u"DESIGNACAO"_s).toString());
}

void TTESSF025::Edit_ReferenciaExit(ui::FocusMove &move)
{
    if (headerCancelling()) return;
    if (Edit_Referencia->text().trimmed().isEmpty()) refuse(move, u"Referência Inválida ..."_s);
}

void TTESSF025::Edit_DesenhoExit(ui::FocusMove &move)
{
    if (headerCancelling()) return;
    const QString text = Edit_Desenho->text().trimmed();
    if (text.isEmpty() || text == u"0"_s) return refuse(move, u"Desenho Inválido ..."_s);
    // The typed text serves only to refuse an empty or zero entry; the code searched for is the
    // one held by the header row.
    const QVariant design = header().value(u"DESENHO"_s);
    state().design = design;
    if (!ReadDesenhos()) return refuse(move, u"Desenho Inexistente ..."_s);
    // A new row takes its own design's customer; a stored row keeps its customer until its
    // design is changed.
    data::Dataset &ds = header();
    // With 120 noted when the row was taken, leaving the field at 120 keeps the sheet's CLIENTE,
    // and leaving it at 121 writes the customer of design 121.
    const bool changed = ds.state() == data::Dataset::State::Insert || m_designWhenTaken.isNull() ||
                         m_designWhenTaken.toLongLong() != design.toLongLong();
    if (changed && ds.state() != data::Dataset::State::Browse) ds.setValue(u"CLIENTE"_s, state().customer);
}

void TTESSF025::Edit_QuadroExit(ui::FocusMove &move)
{
    if (headerCancelling()) return;
    const QString text = Edit_Quadro->text().trimmed();
    if (text.isEmpty() || text == u"0"_s) return refuse(move, u"Quadro Inválido ..."_s);
    state().frame = header().value(u"QUADRO"_s);
    if (!ReadQuadros()) refuse(move, u"Quadro Inexistente ..."_s);
}

void TTESSF025::Edit_NroQuadrosExit(ui::FocusMove &move)
{
    if (headerCancelling()) return;
    const QString text = Edit_NroQuadros->text().trimmed();
    if (text.isEmpty() || text == u"0"_s) return refuse(move, u"Nºde Quadros Inválido ..."_s);
    // Both ends are allowed: 1 and 12 pass, 13 is refused. The count tested is the header row's
    // value.
    const qlonglong frames = header().value(u"NROQUADROS"_s).toLongLong();
    if (frames < 1 || frames > 12) refuse(move, u"Digite de [1..12] Nº quadros que vai utilizar ..."_s);
}

void TTESSF025::Edit_Observ4Exit(ui::FocusMove &)
{
    if (headerCancelling()) return;
    // A new sheet goes on from its last observation line into the quality page.
    showPage(1);
    NBClick();
}

// --- Lookups ---

bool TTESSF025::headerInEditing()
{
    data::Dataset &ds = header();
    if (!ds.isOpen()) return false;
    // A row already being edited or inserted is used as it stands. A browsed row is taken into
    // editing, and a closed or empty header gives false, so the lookups have no row to write to
    // and stop.
    if (ds.state() != data::Dataset::State::Browse) return true;
    if (ds.isEmpty()) return false;
    ds.edit();
    return true;
}

void TTESSF025::chooseArticle(data::Dataset &list, const QList<std::pair<QString, QString>> &columns)
{
    ui::LookupColumns lookup;
    for (const auto &[field, title] : columns)
        lookup.append({field, title});
    // The order of the tests counts: the header goes into editing only after an article has been
    // chosen, so closing the list without a choice leaves a browsed row untouched.
    if (!list.isOpen() || !ui::prompter().lookup(list, lookup) || !headerInEditing()) return;
    const QString code = list.value(u"CODIGO"_s).toString();
    header().setValue(u"ARTIGO_SERV"_s, code);
    // The field's text is set along with the column because Edit_ArtigoExit() checks the text;
    // that check also fills the designation when the field is left.
    Edit_Artigo->setText(code);
    m_focus.moveFocus(Edit_Artigo);
}

void TTESSF025::ProcArtigosClick()
{
    chooseArticle(ARTIGOSCLS, {{u"CODIGO"_s, u"Artigo Nº"_s}, {u"DESIGNACAO"_s, u"Designação"_s},
                               {u"TIPOARTIGO"_s, u"Tipo artigo"_s}});
}

void TTESSF025::ProcuraAlfabtica1Click()
{
    chooseArticle(ARTIGOSALFA, {{u"DESIGNACAO"_s, u"Designação"_s}, {u"CODIGO"_s, u"Artigo Nº"_s}});
}

void TTESSF025::ProcComponentesClick()
{
    data::Dataset &components = dt().COMPONENTES;
    if (!components.isOpen() ||
        !ui::prompter().lookup(components, {{u"CODIGO"_s, u"Comp.Nº"_s}, {u"DESIGNACAO"_s, u"Componente"_s}}))
        return;
    const QVariant code = components.value(u"CODIGO"_s);
    Edit_Componente->setText(QString::number(code.toLongLong()));
    // The component is part of the key, so unlike the other lookups this one does not take a
    // browsed row into editing. During an insertion the value goes into the provisional row, and
    // Edit_ComponenteExit() reads it again from the field's text.
    if (header().state() != data::Dataset::State::Browse) header().setValue(u"COMPONENTE"_s, code);
    m_focus.moveFocus(Edit_Componente);
}

void TTESSF025::ProcDesenhosClick()
{
    data::Dataset &designs = dt().DESENHO;
    if (!designs.isOpen() || !ui::prompter().lookup(designs, {{u"CODIGO"_s, u"Desenho Nº"_s},
                                                              {u"ESTAMPDESIGN"_s, u"Estampado"_s},
                                                              {u"CLINOME"_s, u"Nome do Cliente"_s}}))
        return;
    if (!headerInEditing()) return;
    const QVariant code = designs.value(u"CODIGO"_s);
    header().setValue(u"DESENHO"_s, code);
    // Edit_DesenhoExit() looks at the text before the column, so both must hold the chosen code.
    // The customer is not written here but by that check.
    Edit_Desenho->setText(QString::number(code.toLongLong()));
}

void TTESSF025::ProcQuadrosClick()
{
    data::Dataset &frames = dt().QUADROS;
    if (!frames.isOpen() ||
        !ui::prompter().lookup(frames, {{u"CODIGO"_s, u"Quadro Nº"_s}, {u"DESIGNACAO"_s, u"Designação"_s},
                                        {u"LARGURA"_s, u"Largura"_s}, {u"COMPRIM"_s, u"Comprim"_s}}))
        return;
    if (!headerInEditing()) return;
    const QVariant code = frames.value(u"CODIGO"_s);
    header().setValue(u"QUADRO"_s, code);
    Edit_Quadro->setText(QString::number(code.toLongLong()));
    // With the focus in the field, leaving it runs Edit_QuadroExit(), which looks up the chosen
    // frame and fills its labels.
    m_focus.moveFocus(Edit_Quadro);
}

} // namespace techsheets
