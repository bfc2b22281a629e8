// The machines page of TTESSF025, "Máquinas e Mat.Prima Associada".
#include "techsheets/machines_page.h"

#include "data/connections.h"
#include "data/dataset_format.h"
#include "data/dataset_model.h"
#include "data/tess_module.h"
#include "masters/lookup_keys.h"
#include "techsheets/machine_list.h"
#include "techsheets/sheet_window.h"
#include "ui/action_button.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/focus_controller.h"
#include "ui/navigator.h"
#include "ui/prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace techsheets {

using namespace Qt::StringLiterals;

namespace {

// The statement stops after "Order By " and is complete only once a column name is appended, as
// the constructor does with CODIGO.
const QString kMaterials = u"Select CODIGO,DESIGNACAO,TIPOARTIGO, CUSTOPADRAO, PMCUSTO, PULENTRA, UNCOMPRA "
                           "From ARTIGOSCLS WHERE TIPOARTIGO > '5' Order By "_s;

const QString kSheetKey = u"CODIGO;COMPONENTE"_s;
// The field order matters: the values searched for are built as sheetKey() followed by the
// sequence, and for kRowAndMachine by the machine as well.
const QString kRowKey = u"CODIGO;COMPONENTE;SEQNRO"_s;
const QString kRowAndMachine = u"CODIGO;COMPONENTE;SEQNRO;MAQUINA"_s;

// Slots count from 0 in the code and from 1 in the table: column("QTD", 0) gives QTD1 and
// column("QTD", 2) gives QTD3.
QString column(const char *name, int slot)
{
    return QLatin1String(name) + QString::number(slot + 1);
}

// Only an empty text or a plain "0" counts here. A text such as "0.0" gets through, so the number
// checks test the parsed value for zero again.
bool emptyOrZeroText(const QLineEdit *edit)
{
    const QString text = edit->text().trimmed();
    return text.isEmpty() || text == u"0"_s;
}

} // namespace

// The price named by the type wins unless it is 0; then, or with an unknown type, the first cost
// that is not 0 is taken in the order average, last entry, standard. With PUE, last entry 0,
// average 2.5 and standard 3 the result is 2.5. It is 0 only when all three are 0.
double materialPrice(const QString &priceType, double lastEntry, double averageCost, double standardCost)
{
    if (priceType == u"PUE"_s && lastEntry != 0) return lastEntry;
    if (priceType == u"PMC"_s && averageCost != 0) return averageCost;
    if (priceType == u"CUP"_s && standardCost != 0) return standardCost;
    for (double cost : {averageCost, lastEntry, standardCost})
        if (cost != 0) return cost;
    return 0;
}

// A function-local static, created at the first call and kept until the program ends, so the
// sequence, machine, slot and flags outlive any one page object.
MachinePageState &machinePageState()
{
    static MachinePageState state;
    return state;
}

// Two datasets bear the name FICTECMAQUINAS. This one belongs to the shared module and is the one
// edited and saved; the page's member of that name is the joined list behind the grid.
// Edit_FicMaqChange keeps the first on the row current in the second.
data::Dataset &MachinesPage::machineRows()
{
    return data::TDTTESS::live().FICTECMAQUINAS;
}

MachinesPage::MachinesPage(TTESSF025 &window, QWidget *parent)
    : SheetPage(window, parent), FICTECMAQUINAS(QLatin1String(data::kProgram)),
      MATPRIMASNUM(QLatin1String(data::kCommercial)), MATPRIMASALFA(QLatin1String(data::kCommercial))
{
    setObjectName(u"TabSheetMaquinas"_s);
    setUpMachineList(FICTECMAQUINAS, window.header());
    MATPRIMASNUM.setObjectName(u"MATPRIMASNUM"_s);
    MATPRIMASNUM.setSql(kMaterials + u"CODIGO"_s);
    MATPRIMASALFA.setObjectName(u"MATPRIMASALFA"_s);
    // This list serves the alphabetical lookup only. It has no unit or cost columns, so the
    // article check always searches MATPRIMASNUM, whichever list the code was picked from.
    MATPRIMASALFA.setSql(u"Select CODIGO,DESIGNACAO,TIPOARTIGO From ARTIGOSCLS WHERE TIPOARTIGO > '5' Order By DESIGNACAO"_s);
    // The order is fixed: the layout and the handlers use the controls that buildControls creates.
    buildControls();
    buildLayout();
    attachHandlers();
}

void MachinesPage::buildControls()
{
    auto plainEdit = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    // Bound edits work on the editable rows, never on the grid's list, so what is typed in them
    // goes into the row that saveAndReload sends.
    auto boundEdit = [this](const QString &name, const QString &field) {
        auto *e = new ui::DbEdit(this);
        e->setObjectName(name);
        e->bind(&machineRows(), field);
        return e;
    };
    DBGrid3 = new ui::DbGrid(this);
    DBGrid3->setObjectName(u"DBGrid3"_s);
    DBGrid3->addExport();
    // The grid shows the joined list, which carries the group and designation columns. Changes in
    // the editable rows therefore appear in it only after reloadList.
    auto *model = new data::DatasetModel(&FICTECMAQUINAS, DBGrid3);
    model->addColumn(u"SEQNRO"_s, u"SQ"_s);
    model->addColumn(u"MAQGRUPO"_s, u"G.Maq."_s);
    model->addColumn(u"MAQDES"_s, u"Máquina"_s);
    model->addColumn(u"DIFICULDADE"_s, u"Dif./Ace."_s);
    model->addColumn(u"ACERTO_MIN"_s, u"Ace.Min(s)"_s);
    model->addColumn(u"RENDIMENTO_HR"_s, u"Rend. Hr."_s, data::DisplayFormat::number(u"#,##0.00"_s));
    DBGrid3->setModel(model);
    DBGrid3->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Section 2 is the machine's designation, the third column added above; the index has to
    // follow if the columns are reordered.
    DBGrid3->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    DBNavigator2 = new ui::Navigator(this);
    DBNavigator2->setObjectName(u"DBNavigator2"_s);
    DBNavigator2->setDataset(&FICTECMAQUINAS);

    Edit_SeqNro = plainEdit(u"Edit_SeqNro"_s);
    Edit_SeqNro->setMaximumWidth(60);
    Edit_Maquina = plainEdit(u"Edit_Maquina"_s);
    Edit_Maquina->setMaxLength(10);
    Edit_Maquina->setMaximumWidth(110);
    Label_MaqDes = new QLabel(this);
    Label_MaqDes->setObjectName(u"Label_MaqDes"_s);
    LabelGrupoMaquina = new QLabel(this);
    LabelGrupoMaquina->setObjectName(u"LabelGrupoMaquina"_s);
    Edit_Dificuldade = boundEdit(u"Edit_Dificuldade"_s, u"DIFICULDADE"_s);
    Edit_TempoAcerto = boundEdit(u"Edit_TempoAcerto"_s, u"ACERTO_MIN"_s);
    Edit_Rendimento = boundEdit(u"Edit_Rendimento"_s, u"RENDIMENTO_HR"_s);
    for (ui::DbEdit *e : {Edit_Dificuldade, Edit_TempoAcerto})
        e->setMaximumWidth(40);
    Edit_Rendimento->setMaximumWidth(110);
    // Each pass builds one material slot. With n = 0 the edits are Edit_ArtNro1, Edit_Designacao1
    // and so on, bound to ARTNRO1, DESIGNACAO1, UNIDADE1, QTD1 and PRECO1.
    for (int n = 0; n < 3; ++n) {
        const QString i = QString::number(n + 1);
        slotEdits[n] = {boundEdit(u"Edit_ArtNro"_s + i, column("ARTNRO", n)),
                    boundEdit(u"Edit_Designacao"_s + i, column("DESIGNACAO", n)),
                    boundEdit(u"Edit_Unidade"_s + i, column("UNIDADE", n)),
                    boundEdit(u"Edit_Qtd"_s + i, column("QTD", n)),
                    boundEdit(u"Edit_Preco"_s + i, column("PRECO", n))};
        slotEdits[n].article->setMaximumWidth(150);
        slotEdits[n].unit->setMaximumWidth(50);
        slotEdits[n].quantity->setMaximumWidth(110);
        slotEdits[n].price->setMaximumWidth(110);
    }

    BotInserirMaquinas = ui::actionButton(this, u"BotInserirMaquinas"_s, u"Inserir"_s, u"Inserir"_s,
                                          QStyle::SP_FileDialogNewFolder);
    BotCancelarMaquinas = ui::actionButton(this, u"BotCancelarMaquinas"_s, u"Cancelar"_s, u"Cancelar"_s,
                                           QStyle::SP_DialogCancelButton);
    BotDeleteMaquinas = ui::actionButton(this, u"BotDeleteMaquinas"_s, u"Eliminar"_s, u"Eliminar"_s,
                                         QStyle::SP_TrashIcon);
    // The buttons stay hidden until applyRights finds the user's rights to insert and delete.
    for (QToolButton *b : {BotInserirMaquinas, BotCancelarMaquinas, BotDeleteMaquinas})
        b->hide();

    // Invisible: it follows the list's current row for its change event.
    Edit_FicMaq = new ui::DbEdit(this);
    Edit_FicMaq->setObjectName(u"Edit_FicMaq"_s);
    // The sequence number is the text that changes as the list moves. Two rows with the same
    // number give no textChanged, which is why some steps call Edit_FicMaqChange themselves.
    Edit_FicMaq->bind(&FICTECMAQUINAS, u"SEQNRO"_s);
    Edit_FicMaq->setFocusPolicy(Qt::NoFocus);
    Edit_FicMaq->hide();
}

void MachinesPage::buildLayout()
{
    auto caption = [this](const QString &text, QWidget *buddy = nullptr) {
        auto *l = new QLabel(text, this);
        if (buddy) l->setBuddy(buddy);
        return l;
    };
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator2);
    buttons->addStretch(1);
    for (QToolButton *b : {BotInserirMaquinas, BotCancelarMaquinas, BotDeleteMaquinas})
        buttons->addWidget(b);

    // The machine on one line, its three values on the next.
    auto *machine = new QHBoxLayout;
    machine->addWidget(caption(u"Sequência : "_s, Edit_SeqNro));
    machine->addWidget(Edit_SeqNro);
    machine->addSpacing(12);
    machine->addWidget(caption(u"Máquina : "_s, Edit_Maquina));
    machine->addWidget(Edit_Maquina);
    machine->addWidget(Label_MaqDes, 2);
    machine->addSpacing(12);
    machine->addWidget(LabelGrupoMaquina, 1);
    auto *values = new QHBoxLayout;
    values->addWidget(caption(u"Andamento/Acerto : "_s, Edit_Dificuldade));
    values->addWidget(Edit_Dificuldade);
    values->addWidget(caption(u"(1..2)"_s));
    values->addSpacing(12);
    values->addWidget(caption(u"Tempo Acerto : "_s, Edit_TempoAcerto));
    values->addWidget(Edit_TempoAcerto);
    values->addWidget(caption(u"(1..2)"_s));
    values->addSpacing(12);
    values->addWidget(caption(u"Rendimento : "_s, Edit_Rendimento));
    values->addWidget(Edit_Rendimento);
    values->addWidget(caption(u"Und.Hr."_s));
    values->addStretch(1);

    auto *materials = new QGridLayout;
    const QStringList headings{u"Código da MP/MS "_s, u"Designação"_s, u"Und."_s, u"Qtd./Grs.M2"_s, u"Preço Kg."_s};
    for (int c = 0; c < headings.size(); ++c)
        materials->addWidget(caption(headings[c]), 0, c);
    // Row 0 holds the headings, so slot n lies on grid row n + 1; the order of the edits matches
    // that of the headings.
    for (int n = 0; n < 3; ++n) {
        const Slot &s = slotEdits[n];
        int c = 0;
        for (ui::DbEdit *e : {s.article, s.designation, s.unit, s.quantity, s.price})
            materials->addWidget(e, n + 1, c++);
    }
    materials->setColumnStretch(1, 1);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(DBGrid3, 1);
    outer->addLayout(buttons);
    outer->addLayout(machine);
    outer->addLayout(values);
    outer->addSpacing(6);
    outer->addLayout(materials);

    QWidget *order[] = {DBGrid3, Edit_SeqNro, Edit_Maquina, Edit_Dificuldade, Edit_TempoAcerto, Edit_Rendimento};
    QWidget *previous = nullptr;
    for (QWidget *w : order) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    // The chain goes on from Edit_Rendimento, still held in previous, through the first slot from
    // article to price and then through the later slots.
    for (const Slot &s : slotEdits)
        for (ui::DbEdit *e : {s.article, s.designation, s.unit, s.quantity, s.price}) {
            setTabOrder(previous, e);
            previous = e;
        }
}

// The handlers are registered once, from the constructor, and each tests a flag when it runs.
// "Attaching" or "detaching" them elsewhere means setting m_gridHandlers, m_fieldHandlers or
// m_syncAttached, not connecting again.
void MachinesPage::attachHandlers()
{
    ui::FocusController &f = sheetWindow().focus();
    auto field = [this, &f](QWidget *control, auto check) {
        f.onExit(control, [this, check](ui::FocusMove &m) {
            if (m_fieldHandlers) (this->*check)(m);
        });
    };
    f.onEnter(DBGrid3, [this] {
        if (m_gridHandlers) DBGrid3Enter();
    });
    f.onExit(DBGrid3, [this](ui::FocusMove &m) {
        if (m_gridHandlers) DBGrid3Exit(m);
    });
    field(Edit_SeqNro, &MachinesPage::Edit_SeqNroExit);
    field(Edit_Maquina, &MachinesPage::Edit_MaquinaExit);
    field(Edit_Dificuldade, &MachinesPage::Edit_DificuldadeExit);
    field(Edit_TempoAcerto, &MachinesPage::Edit_TempoAcertoExit);
    field(Edit_Rendimento, &MachinesPage::Edit_RendimentoExit);
    for (int n = 0; n < 3; ++n) {
        const Slot &s = slotEdits[n];
        f.onEnter(s.article, [this, n] {
            // The slot is remembered counting from 1, and ProcMatPrimasClick subtracts the 1
            // again. It tells the lookup which of the three article edits it was called from.
            if (m_fieldHandlers) state().slot = n + 1;
        });
        f.onExit(s.article, [this, n](ui::FocusMove &m) {
            if (m_fieldHandlers) Edit_ArtNroExit(n, m);
        });
        for (QLineEdit *e : {static_cast<QLineEdit *>(s.designation), static_cast<QLineEdit *>(s.unit)})
            f.onExit(e, [this, e](ui::FocusMove &m) {
                if (m_fieldHandlers) requiredTextExit(e, m);
            });
        f.onExit(s.quantity, [this, n](ui::FocusMove &m) {
            if (m_fieldHandlers) Edit_QtdExit(n, m);
        });
        f.onExit(s.price, [this, n](ui::FocusMove &m) {
            if (m_fieldHandlers) Edit_PrecoExit(n, m);
        });
        auto &keys = masters::LookupKeys::of(s.article);
        keys.add(u"Procura Numérica"_s, QKeySequence(Qt::Key_Insert), [this] { ProcMatPrimasClick(MATPRIMASNUM); });
        keys.add(u"Procura Alfabética"_s, QKeySequence(Qt::CTRL | Qt::Key_Insert),
                 [this] { ProcMatPrimasClick(MATPRIMASALFA); });
        // The lookup keys work only while the field checks do. DBGrid3Enter switches both off, so
        // no lookup can write into a row that is merely being browsed.
        keys.setEnabledCheck([this] { return m_fieldHandlers; });
    }
    for (QLineEdit *e : {Edit_SeqNro, Edit_Maquina}) {
        auto &keys = masters::LookupKeys::of(e);
        keys.add(u"Procura Numérica"_s, QKeySequence(Qt::Key_Insert), [this] { ProcMaquinaClick(); });
        keys.setEnabledCheck([this] { return m_fieldHandlers; });
    }
    connect(Edit_FicMaq, &QLineEdit::textChanged, this, [this] {
        if (m_syncAttached) Edit_FicMaqChange();
    });
    connect(BotInserirMaquinas, &QToolButton::clicked, this, &MachinesPage::BotInserirMaquinasClick);
    connect(BotCancelarMaquinas, &QToolButton::clicked, this, &MachinesPage::BotCancelarMaquinasClick);
    connect(BotDeleteMaquinas, &QToolButton::clicked, this, &MachinesPage::BotDeleteMaquinasClick);
}

// --- What the window calls ---

void MachinesPage::openDatasets()
{
    // The shared datasets may be open already; those are left as they are, with their position and
    // cached changes, since only closed ones are opened.
    data::TDTTESS &dt = data::TDTTESS::live();
    for (data::Dataset *d : {&dt.FICTECMAQUINAS, &dt.MAQUINAS, &dt.GRUPOMAQUINAS, &dt.PARGER})
        if (!d->isOpen()) d->open();
    for (data::Dataset *d : {&FICTECMAQUINAS, &MATPRIMASNUM, &MATPRIMASALFA})
        if (!d->isOpen()) d->open();
}

void MachinesPage::closeDatasets()
{
    // The flags go down before anything is closed, so that changes in the bound edits caused by
    // the closing do not run the page's steps on closed datasets.
    m_syncAttached = false;
    m_fieldHandlers = m_gridHandlers = false;
    FICTECMAQUINAS.close();
    MATPRIMASNUM.close();
    MATPRIMASALFA.close();
    // instance() can return null, when there is nothing left to close. PARGER, which openDatasets
    // opens as well, is not closed here.
    if (data::TDTTESS *dt = data::TDTTESS::instance())
        for (data::Dataset *d : {&dt->FICTECMAQUINAS, &dt->MAQUINAS, &dt->GRUPOMAQUINAS})
            d->close();
}

void MachinesPage::applyRights(const SheetRights &rights)
{
    // The right to insert governs Cancelar as well as Inserir.
    const bool insert = rights.window.INSERIR == u"S"_s;
    BotInserirMaquinas->setVisible(insert);
    BotCancelarMaquinas->setVisible(insert);
    if (rights.window.ELIMINAR == u"S"_s) BotDeleteMaquinas->setVisible(true);
}

void MachinesPage::leavePage()
{
    // With cancelFlag set, field checks let the focus go, and the next DBGrid3Enter skips its save
    // once before it resets the flags.
    state().flags.cancelFlag = 1;
    m_fieldHandlers = m_gridHandlers = m_syncAttached = false;
    // A row left in editing is kept for a later save.
    dropNewRowWithoutKey();
}

// Cancels the row in State::Insert while it lacks a sequence or a machine. A new row that has
// both, or an existing row in editing, is left alone.
void MachinesPage::dropNewRowWithoutKey()
{
    // The row Inserir starts gets its key from the machine check; before it, it could only be
    // sent without one, refused, and would stay cached in front of every later save.
    data::Dataset &rows = machineRows();
    if (rows.isOpen() && rows.state() == data::Dataset::State::Insert &&
        (rows.value(u"SEQNRO"_s).isNull() || rows.value(u"MAQUINA"_s).toString().isEmpty()))
        rows.cancel();
}

void MachinesPage::enterPage()
{
    DBGrid3->setEnabled(true);
    reloadList();
    Edit_SeqNro->setEnabled(false);
    Edit_Maquina->setEnabled(false);
    setValueEditsEnabled(false);
    // The grid flag must be up before focusGrid, or the entry step would not run. That step ends
    // by switching the field checks set on the next line off again, once the grid has the focus.
    m_gridHandlers = true;
    setFieldHandlers(true);
    focusGrid();
}

// --- The grid ---

void MachinesPage::focusGrid()
{
    // The entry step runs also when the grid has the focus already (a cancel there).
    if (DBGrid3->hasFocus()) {
        if (m_gridHandlers) DBGrid3Enter();
    } else {
        sheetWindow().focus().moveFocus(DBGrid3);
    }
}

// Coming back to the grid is what saves a row: the list is read again, the cached changes are sent
// unless a cancel is under way, and the edits are locked for browsing. Leaving the last price, or
// an empty article, leads here for that reason.
void MachinesPage::DBGrid3Enter()
{
    // The row saved or found is shown after the save, not the first row the reload shows.
    const QVariant sequence = state().sequence;
    const QString machine = state().machine;
    dropNewRowWithoutKey();
    reloadList();
    m_syncAttached = true;
    // Called directly because the reload may leave the hidden edit's text as it was, for instance
    // "1" both before and after, and then no change event comes.
    Edit_FicMaqChange();
    Label_MaqDes->clear();
    LabelGrupoMaquina->clear();
    Edit_SeqNro->setEnabled(false);
    Edit_Maquina->setEnabled(false);
    BotInserirMaquinas->setEnabled(true);
    BotDeleteMaquinas->setEnabled(true);
    sheetWindow().BotCanc->show();
    sheetWindow().BotCanc->setEnabled(true);
    // Flag 0 is the normal return, which sends what is cached even if nothing was typed; flag 1
    // comes from Cancelar or from leaving the page.
    if (state().flags.cancelFlag == 0) {
        // The reload and Edit_FicMaqChange above have put the list's first row into the state. The
        // values kept at the start are put back so that saveAndReload finds the row worked on.
        state().sequence = sequence;
        state().machine = machine;
        if (saveAndReload()) sheetWindow().BotCanc->setEnabled(false);
    }
    // The flags hold for one round only. A cancelFlag left at 1 would suppress the next save, and
    // an insertFlag left at 1 would make the next exit treat an existing row as new.
    state().flags = {};
    setValueEditsEnabled(false);
    setSlotEditsEnabled(false);
    setFieldHandlers(false);
}

// Leaving the grid opens the row for editing. After Inserir the sequence and machine stay open to
// typing; for an existing row they are locked and the focus goes straight to its values.
void MachinesPage::DBGrid3Exit(ui::FocusMove &move)
{
    // From here on the list no longer drives the edits; a move of the list would otherwise
    // overwrite the sequence and machine being typed.
    m_syncAttached = false;
    if (sheetWindow().headerCancelling()) return;
    BotInserirMaquinas->setEnabled(false);
    BotDeleteMaquinas->setEnabled(false);
    Edit_SeqNro->setEnabled(true);
    Edit_Maquina->setEnabled(true);
    setValueEditsEnabled(true);
    setSlotEditsEnabled(true);
    setFieldHandlers(true);
    // The new row was already appended by BotInserirMaquinasClick. Edit_SeqNro keeps the number
    // proposed there, so only the machine is cleared.
    if (state().flags.insertFlag == 1) {
        Edit_Maquina->clear();
        Label_MaqDes->clear();
        LabelGrupoMaquina->clear();
        return;
    }
    // The sequence and machine of an existing row are not changed.
    Edit_SeqNro->setEnabled(false);
    Edit_Maquina->setEnabled(false);
    data::Dataset &rows = machineRows();
    state().machine = rows.value(u"MAQUINA"_s).toString();
    if (rows.currentRow() < 0) {
        // No row to edit: the focus stays unless it leaves the page (a tab of the notebook).
        setValueEditsEnabled(false);
        setSlotEditsEnabled(false);
        if (isAncestorOf(move.to())) move.stay();
        return;
    }
    // A row still in editing, such as one kept when the page was left, is carried on with rather
    // than put into editing again.
    if (rows.state() == data::Dataset::State::Browse) rows.edit();
    if (!state().machine.isEmpty())
        move.redirect(Edit_Dificuldade);
    else
        setValueEditsEnabled(false);
}

// Copies the list's current row into the key edits and the state, then makes the same row current
// in the editable dataset by its key. The bound value edits follow from that position.
void MachinesPage::Edit_FicMaqChange()
{
    // An empty list has no row to follow.
    if (FICTECMAQUINAS.currentRow() < 0) {
        Edit_SeqNro->clear();
        Edit_Maquina->clear();
        return;
    }
    const QVariant sequence = FICTECMAQUINAS.value(u"SEQNRO"_s);
    Edit_SeqNro->setText(sequence.toString());
    state().sequence = sequence;
    Edit_Maquina->setText(FICTECMAQUINAS.value(u"MAQUINA"_s).toString());
    data::Dataset &rows = machineRows();
    // The list and the editable rows are read separately, so the row may be missing from the
    // second. The step then ends with a beep and leaves the machine in the state and both labels
    // unchanged.
    if (!rows.locate(kRowKey, {FICTECMAQUINAS.value(u"CODIGO"_s), FICTECMAQUINAS.value(u"COMPONENTE"_s), sequence})) {
        ui::prompter().beep();
        if (!DBGrid3->hasFocus()) sheetWindow().focus().moveFocus(DBGrid3);
        return;
    }
    state().machine = rows.value(u"MAQUINA"_s).toString();
    // The list joins machines whatever their case, the search is exact: a machine it does not
    // find shows no designation rather than the one looked up before.
    Label_MaqDes->clear();
    LabelGrupoMaquina->clear();
    // A successful search leaves the machine current in MAQUINAS; the designation and
    // showMachineGroup below both read that row.
    if (!ReadMaquinas(state().machine)) return;
    Label_MaqDes->setText(data::TDTTESS::live().MAQUINAS.value(u"DESIGNACAO"_s).toString());
    showMachineGroup();
}

// Closing and opening runs the joined select again. The list loses its position, so callers that
// need a certain row must locate it afterwards.
void MachinesPage::reloadList()
{
    FICTECMAQUINAS.close();
    FICTECMAQUINAS.open();
}

bool MachinesPage::saveAndReload()
{
    data::Dataset &rows = machineRows();
    // Taken first: the reload moves the list, and the list's moves the current sequence.
    const QVariantList where = sheetKey() << state().sequence << state().machine;
    try {
        // The changes are sent before the dataset is closed. If the database refuses them, the
        // exception skips the close and the cached row can be corrected and sent again.
        rows.applyUpdates();
        rows.close();
        rows.open();
        reloadList();
    } catch (const data::DatabaseError &e) {
        // A refused change has been shown; it stays cached.
        ui::showDatabaseError(e);
        return false;
    }
    // Both datasets are put back on the row. While m_syncAttached is set, the list's move also
    // refreshes the key edits and labels through Edit_FicMaqChange.
    rows.locate(kRowAndMachine, where);
    FICTECMAQUINAS.locate(kRowAndMachine, where);
    return true;
}

// --- Buttons ---

void MachinesPage::BotInserirMaquinasClick()
{
    data::Dataset &rows = machineRows();
    // Works only from the grid and only with a current sheet row, whose CODIGO and COMPONENTE the
    // new row will need.
    if (!rows.isOpen() || !DBGrid3->hasFocus() || sheetWindow().header().currentRow() < 0) return;
    Edit_SeqNro->setEnabled(true);
    Edit_Maquina->setEnabled(true);
    // Set before the focus moves, because DBGrid3Exit runs on that move and reads the flag to tell
    // a new row from an existing one.
    state().flags.insertFlag = 1;
    rows.last();
    // One more than the last row's number: after a last row with SEQNRO 4 the proposal is 5, and
    // on an empty sheet row it is 1. The user may type another.
    state().sequence = rows.isEmpty() ? 1 : rows.value(u"SEQNRO"_s).toLongLong() + 1;
    Edit_SeqNro->setText(state().sequence.toString());
    // This row has no key yet and only gives the bound edits something to work on.
    // Edit_MaquinaExit cancels it and appends another with its key once the machine is accepted.
    rows.append();
    sheetWindow().focus().moveFocus(Edit_SeqNro);
}

// The flag is set first, so that the check of the field being left does not hold the focus and the
// grid's entry step does not save. Cancelling then drops the row in editing, with focusGrid
// running the entry step even if the grid already has the focus.
void MachinesPage::BotCancelarMaquinasClick()
{
    state().flags.insertFlag = 0;
    state().flags.cancelFlag = 1;
    CleanMaquinasFields();
    data::Dataset &rows = machineRows();
    if (rows.isOpen() && rows.state() != data::Dataset::State::Browse) rows.cancel();
    focusGrid();
}

void MachinesPage::BotDeleteMaquinasClick()
{
    data::Dataset &rows = machineRows();
    // Both datasets need a current row: the list's is the one the user sees, the editable one's is
    // the one removed.
    if (!DBGrid3->hasFocus() || FICTECMAQUINAS.currentRow() < 0 || rows.currentRow() < 0) return;
    if (!ui::prompter().confirm(u"Eliminação !!! Confirma ?"_s)) return;
    // The removal and the reload move the list several times; with the handler off, none of those
    // moves searches for a row while the datasets are being closed and opened.
    m_syncAttached = false;
    try {
        rows.remove();
        rows.applyUpdates();
        rows.close();
        rows.open();
        reloadList();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    // Reached after a refusal too, so the handler comes back on whether or not the row was
    // deleted.
    m_syncAttached = true;
    // The edits and labels follow the row now current, not the deleted one.
    Edit_FicMaqChange();
}

void MachinesPage::CleanMaquinasFields()
{
    Edit_Maquina->clear();
    for (QLineEdit *e : {Edit_Dificuldade, Edit_TempoAcerto, Edit_Rendimento})
        e->clear();
    for (const Slot &s : slotEdits)
        for (QLineEdit *e : {s.article, s.designation, s.unit, s.quantity, s.price})
            e->clear();
    Label_MaqDes->clear();
}

// --- Field checks ---

void MachinesPage::refuse(ui::FocusMove &move, const QString &message)
{
    ui::prompter().beep();
    // Without a message only the beep tells the user; the empty texts and the zero quantities and
    // prices are refused that way.
    if (!message.isEmpty()) ui::prompter().message(message);
    move.stay();
}

// Accepts 1 to 32767, the highest value of a qint16: 0 and 32768 are refused, and so is an empty
// text. A text that is no number raises ConversionError, which is shown and keeps the focus here.
void MachinesPage::Edit_SeqNroExit(ui::FocusMove &move)
{
    if (cancelling()) return;
    QVariant sequence;
    try {
        sequence = data::parseText(Edit_SeqNro->text().trimmed(), data::FieldType::Integer);
    } catch (const data::ConversionError &e) {
        ui::prompter().error(e.message());
        move.stay();
        return;
    }
    // SEQNRO is a small integer: a larger number could not be stored.
    if (sequence.isNull() || sequence.toLongLong() < 1 || sequence.toLongLong() > std::numeric_limits<qint16>::max())
        return refuse(move, u"Sequência Inválida ..."_s);
    // Only remembered for now; the row receives the number in Edit_MaquinaExit, once the machine
    // has been accepted and the key found free.
    state().sequence = sequence;
}

// Turns the typed sequence and machine into a new row. The machine must exist and the sequence
// must be free on this sheet row; only then is a row appended with its four key values and the
// focus sent to the first value edit.
void MachinesPage::Edit_MaquinaExit(ui::FocusMove &move)
{
    Label_MaqDes->clear();
    if (cancelling()) return;
    if (emptyOrZeroText(Edit_Maquina)) return refuse(move, u"Máquina Inválida ..."_s);
    state().machine = Edit_Maquina->text().left(10);
    if (!ReadMaquinas(state().machine)) return refuse(move, u"Máquina Inexistente ..."_s);
    data::TDTTESS &dt = data::TDTTESS::live();
    Label_MaqDes->setText(dt.MAQUINAS.value(u"DESIGNACAO"_s).toString());
    data::Dataset &rows = machineRows();
    // Drops the row without a key that Inserir appended. It has to go before the search and before
    // the append below, which starts the real row.
    if (rows.state() != data::Dataset::State::Browse) rows.cancel();
    // The rows are stored and found by sheet row and sequence: one machine per sequence.
    const int existing = rows.findRow(kRowKey, sheetKey() << state().sequence);
    if (existing >= 0) {
        ui::prompter().beep();
        ui::prompter().message(u"Registo já Existe... <Enter>"_s);
        // The state now names the row already there, so the grid's entry step ends on it instead
        // of on the first row.
        state().machine = rows.value(existing, u"MAQUINA"_s).toString();
        move.redirect(DBGrid3);
        return;
    }
    rows.append();
    const QVariantList key = sheetKey();
    rows.setValue(u"CODIGO"_s, key[0]);
    rows.setValue(u"COMPONENTE"_s, key[1]);
    rows.setValue(u"SEQNRO"_s, state().sequence);
    rows.setValue(u"MAQUINA"_s, state().machine);
    // ReadMaquinas above left the accepted machine current in MAQUINAS, which the group label is
    // read from.
    showMachineGroup();
    move.redirect(Edit_Dificuldade);
}

// Empty text and "0" become a null value and are refused like any number other than 1 or 2.
void MachinesPage::checkOneOrTwo(QLineEdit *edit, ui::FocusMove &move)
{
    if (cancelling()) return;
    const QString text = edit->text().trimmed();
    const QVariant value = emptyOrZeroText(edit) ? QVariant() : data::parseText(text, data::FieldType::Integer);
    if (value.isNull() || (value.toLongLong() != 1 && value.toLongLong() != 2))
        refuse(move, u"Digite (1..2) ..."_s);
}

void MachinesPage::Edit_DificuldadeExit(ui::FocusMove &move)
{
    checkOneOrTwo(Edit_Dificuldade, move);
}

void MachinesPage::Edit_TempoAcertoExit(ui::FocusMove &move)
{
    checkOneOrTwo(Edit_TempoAcerto, move);
}

void MachinesPage::Edit_RendimentoExit(ui::FocusMove &move)
{
    if (cancelling()) return;
    const QVariant value =
        emptyOrZeroText(Edit_Rendimento) ? QVariant() : data::parseText(Edit_Rendimento->text().trimmed(), data::FieldType::Float);
    // The second test catches zeros written another way, such as "0.0", which emptyOrZeroText does
    // not recognise.
    if (value.isNull() || value.toDouble() == 0) refuse(move, u"Valor de Rendimento da Máquina inválido ..."_s);
}

// Empties one slot in the row and in its edits: texts become empty strings and numbers 0.
// withArticle is false when the article code has just been typed and must survive, true when the
// whole slot is given up.
void MachinesPage::emptySlot(int slot, bool withArticle)
{
    data::Dataset &rows = machineRows();
    const Slot &s = slotEdits[size_t(slot)];
    if (withArticle) rows.setValue(column("ARTNRO", slot), QString());
    rows.setValue(column("DESIGNACAO", slot), QString());
    rows.setValue(column("UNIDADE", slot), QString());
    rows.setValue(column("QTD", slot), 0.0);
    rows.setValue(column("PRECO", slot), 0.0);
    for (QLineEdit *e : {s.designation, s.unit, s.quantity, s.price})
        e->clear();
    if (withArticle) s.article->clear();
}

// Leaving an article edit fills the rest of its slot from the materials list. The old designation,
// unit, quantity and price go first, even when the code is unchanged, so the quantity has to be
// typed again each time.
void MachinesPage::Edit_ArtNroExit(int slot, ui::FocusMove &move)
{
    if (cancelling()) return;
    data::Dataset &rows = machineRows();
    if (rows.state() == data::Dataset::State::Browse) return; // no row in editing
    emptySlot(slot, false);
    const Slot &s = slotEdits[size_t(slot)];
    const QString code = s.article->text().trimmed().left(16);
    if (code.isEmpty()) {
        // Slots are filled in order: the later ones go with this one.
        for (int later = slot + 1; later < 3; ++later)
            emptySlot(later, true);
        // An empty article ends the row, and entering the grid saves it. Left empty in the second
        // slot, it empties the third as well and keeps the first.
        move.redirect(DBGrid3);
        return;
    }
    // By now the slot's other fields are empty, so an unknown article leaves nothing behind from
    // the one before it.
    if (!MATPRIMASNUM.locate(u"CODIGO"_s, {code})) return refuse(move, u"Artigo Inexistente ..."_s);
    rows.setValue(column("DESIGNACAO", slot), MATPRIMASNUM.value(u"DESIGNACAO"_s));
    rows.setValue(column("UNIDADE", slot), MATPRIMASNUM.value(u"UNCOMPRA"_s));
    s.quantity->clear();
    // The argument order is last entry, average, standard. All three are doubles, so a swap would
    // compile and quietly pick the wrong cost.
    const double price = materialPrice(priceType(), MATPRIMASNUM.value(u"PULENTRA"_s).toDouble(),
                                       MATPRIMASNUM.value(u"PMCUSTO"_s).toDouble(),
                                       MATPRIMASNUM.value(u"CUSTOPADRAO"_s).toDouble());
    // With no cost on the article the price edit is left blank, and Edit_PrecoExit then insists on
    // a typed price.
    if (price != 0) rows.setValue(column("PRECO", slot), price);
    else s.price->clear();
}

void MachinesPage::requiredTextExit(QLineEdit *edit, ui::FocusMove &move)
{
    if (cancelling()) return;
    if (edit->text().trimmed().isEmpty()) refuse(move);
}

// Returns true only for a number other than 0; negative numbers pass. On false the refusal has
// already been made, so the caller must not redirect the focus afterwards.
bool MachinesPage::nonZeroNumber(QLineEdit *edit, ui::FocusMove &move)
{
    const QVariant value = emptyOrZeroText(edit) ? QVariant() : data::parseText(edit->text().trimmed(), data::FieldType::Float);
    if (!value.isNull() && value.toDouble() != 0) return true;
    refuse(move);
    return false;
}

void MachinesPage::Edit_QtdExit(int slot, ui::FocusMove &move)
{
    if (cancelling()) return;
    nonZeroNumber(slotEdits[size_t(slot)].quantity, move);
}

void MachinesPage::Edit_PrecoExit(int slot, ui::FocusMove &move)
{
    // After the first slot's price the focus goes to the second slot's article; after the third's
    // it goes to the grid, whose entry step saves the row.
    if (cancelling() || !nonZeroNumber(slotEdits[size_t(slot)].price, move)) return;
    // The last slot's price ends the row; the others lead to the next slot.
    move.redirect(slot == 2 ? static_cast<QWidget *>(DBGrid3) : slotEdits[size_t(slot) + 1].article);
}

// --- Lookups ---

bool MachinesPage::ReadMaquinas(const QString &code)
{
    data::Dataset &machines = data::TDTTESS::live().MAQUINAS;
    // A hit also makes the machine current in MAQUINAS, and callers read its designation and group
    // from there. A closed dataset counts as not found.
    return machines.isOpen() && machines.locate(u"CODIGO"_s, {code});
}

// Works on whatever machine is current in MAQUINAS, so a successful ReadMaquinas has to come
// first. The label stays empty when the group is not found.
void MachinesPage::showMachineGroup()
{
    LabelGrupoMaquina->clear();
    data::TDTTESS &dt = data::TDTTESS::live();
    if (dt.MAQUINAS.currentRow() < 0 || !dt.GRUPOMAQUINAS.isOpen()) return;
    if (dt.GRUPOMAQUINAS.locate(u"CODIGO"_s, {dt.MAQUINAS.value(u"GRUPO"_s)}))
        LabelGrupoMaquina->setText(dt.GRUPOMAQUINAS.value(u"DESIGNACAO"_s).toString());
}

void MachinesPage::ProcMaquinaClick()
{
    data::Dataset &machines = data::TDTTESS::live().MAQUINAS;
    const ui::LookupColumns columns{{u"CODIGO"_s, u"Máquina Nº"_s},
                                    {u"DESIGNACAO"_s, u"Designação Máquina"_s},
                                    {u"GRUPO"_s, u"Grupo Máquinas"_s},
                                    {u"UNDPRD"_s, u"Und.Prod."_s}};
    // The lookup runs on MAQUINAS itself, so the chosen machine is its current row when the lookup
    // returns true.
    if (!machines.isOpen() || !ui::prompter().lookup(machines, columns)) return;
    Edit_Maquina->setText(machines.value(u"CODIGO"_s).toString());
    // Only the code is filled in. The machine is checked, and the row given its key, when the
    // focus leaves this edit.
    sheetWindow().focus().moveFocus(Edit_Maquina);
}

// Serves both material lists; the address of the list passed in decides the columns, because the
// alphabetical one has no costs to show.
void MachinesPage::ProcMatPrimasClick(data::Dataset &list)
{
    const ui::LookupColumn code{u"CODIGO"_s, u"Artigo Nº"_s};
    const ui::LookupColumn name{u"DESIGNACAO"_s, u"Designação"_s};
    const ui::LookupColumns columns =
        &list == &MATPRIMASALFA
            ? ui::LookupColumns{name, code, {u"TIPOARTIGO"_s, u"TA"_s}}
            : ui::LookupColumns{code, name, {u"TIPOARTIGO"_s, u"Tipo artigo"_s}, {u"CUSTOPADRAO"_s, u"C.Padrão"_s},
                                {u"PMCUSTO"_s, u"P.M.C."_s}, {u"PULENTRA"_s, u"P.U.E."_s}};
    data::Dataset &rows = machineRows();
    if (!list.isOpen() || rows.currentRow() < 0 || !ui::prompter().lookup(list, columns)) return;
    const int slot = state().slot - 1;
    // A row in browsing must be put into editing before a field can be set; one being inserted or
    // edited already is left in its state.
    if (rows.state() == data::Dataset::State::Browse) rows.edit();
    rows.setValue(column("ARTNRO", slot), list.value(u"CODIGO"_s));
    // The focus returns to the article edit so that leaving it runs Edit_ArtNroExit, which fills
    // in the designation, unit and price.
    sheetWindow().focus().moveFocus(slotEdits[size_t(slot)].article);
}

// --- Helpers ---

QVariantList MachinesPage::sheetKey() const
{
    const data::Dataset &header = sheetWindow().header();
    // CODIGO comes before COMPONENTE, as in kRowKey and kRowAndMachine; callers append the
    // sequence, and the machine if needed, in that order.
    return {header.value(u"CODIGO"_s), header.value(u"COMPONENTE"_s)};
}

QString MachinesPage::priceType() const
{
    data::Dataset &parameters = data::TDTTESS::live().PARGER;
    // The price type is taken from the PARGER row with CODIGO 1. If the dataset is closed or has
    // no such row, the result is an empty text and materialPrice falls back on its own order of
    // costs.
    const int row = parameters.isOpen() ? parameters.findRow(u"CODIGO"_s, {1}) : -1;
    return row < 0 ? QString() : parameters.value(row, u"TIPOPRECO"_s).toString().trimmed();
}

// Switches the exit checks of the fields and the lookup keys together, since both test this flag.
void MachinesPage::setFieldHandlers(bool attached)
{
    m_fieldHandlers = attached;
}

void MachinesPage::setValueEditsEnabled(bool enabled)
{
    for (QLineEdit *e : {Edit_Dificuldade, Edit_TempoAcerto, Edit_Rendimento})
        e->setEnabled(enabled);
}

// Covers the fifteen edits of the three material slots. The sequence, machine and value edits are
// switched separately, because an existing row opens its values but not its key.
void MachinesPage::setSlotEditsEnabled(bool enabled)
{
    for (const Slot &s : slotEdits)
        for (QLineEdit *e : {s.article, s.designation, s.unit, s.quantity, s.price})
            e->setEnabled(enabled);
}

} // namespace techsheets
