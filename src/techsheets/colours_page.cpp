// The colours page of TTESSF025 ("Sequência de Côres/Pastas").
#include "techsheets/colours_page.h"

#include "data/company_modules.h"
#include "data/dataset_format.h"
#include "data/dataset_model.h"
#include "data/tess_module.h"
#include "masters/colour_combinations.h"
#include "masters/lookup_keys.h"
#include "techdata/frames_pastes.h"
#include "techsheets/sheet_window.h"
#include "ui/action_button.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/navigator.h"
#include "ui/prompter.h"
#include "ui/status_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

namespace techsheets {

using namespace Qt::StringLiterals;

namespace {

// These four columns together identify one row. The values passed to locate and findRow must come
// in this order: sheet, component, background colour, place.
const QString kKey = u"CODIGO;COMPONENTE;CORFUNDO;SEQCOR"_s;
const QString kQuantity = u"#,##0.000"_s;

data::Dataset &pastes()
{
    return data::TDTTESS::live().PASTASMAS;
}

// Apart from the page's own CORESBASE, which does the lookups here. This one is only opened and
// closed along with the page and around the colour table window.
data::Dataset &sharedColours()
{
    return data::TDTTABELAS::live().CORESBASE;
}

// The sequence place: the arrows step from 1 to 12, but any whole number may be typed, so that the
// check on leaving refuses 0 or 13 instead of the edit swallowing the keystroke.
class SequenceEdit : public QSpinBox {
public:
    explicit SequenceEdit(QWidget *parent) : QSpinBox(parent)
    {
        setRange(1, 12);
        setValue(1);
    }

protected:
    // The base class returns Invalid for text that can no longer fit the range, and the edit then
    // drops the keystroke. Text made of an optional minus and at most three digits is downgraded
    // to Intermediate, so "13" stays typed until Edit_SeqCorExit judges it, while "1a" or "1234"
    // is still rejected.
    QValidator::State validate(QString &input, int &pos) const override
    {
        const QValidator::State state = QSpinBox::validate(input, pos);
        static const QRegularExpression whole(u"^-?\\d{0,3}$"_s);
        if (state == QValidator::Invalid && whole.match(input).hasMatch()) return QValidator::Intermediate;
        return state;
    }
};

QLabel *designationLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(260);
    return label;
}

} // namespace

// A single instance, created on the first call and kept until the program ends, so the flags and
// the remembered key outlive any one page.
ColourPageState &colourPageState()
{
    static ColourPageState state;
    return state;
}

// Most fields are bound to rows() and edit its current row directly. Edit_Cor and Edit_SeqCor are
// not bound: what is typed there reaches a row only when Edit_SeqCorExit accepts the key, and
// Edit_CorFundo1Change fills them when the grid moves.
ColoursPage::ColoursPage(TTESSF025 &window, QWidget *parent)
    : SheetPage(window, parent), CORESBASE(QLatin1String(data::kCommercial))
{
    setObjectName(u"ColoursPage"_s);
    CORESBASE.setObjectName(u"CORESBASE"_s);
    CORESBASE.setSql(u"SELECT * FROM CORESBASE ORDER BY DESIGNACAO"_s);
    data::Dataset &fundo = rows();

    auto caption = [this](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    // A width of 0 leaves the size to the layout.
    auto bound = [this, &fundo](const char *name, const char *field, int width) {
        auto *edit = new ui::DbEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->bind(&fundo, QLatin1String(field));
        if (width > 0) edit->setFixedWidth(width);
        return edit;
    };

    Edit_Cor = new QLineEdit(this);
    Edit_Cor->setObjectName(u"Edit_Cor"_s);
    Edit_Cor->setFixedWidth(80);
    Label_Cor = designationLabel(this, "Label_Cor");
    BotCores = ui::actionButton(this, u"BotCores"_s, {}, u"Tabela de Côres"_s, QStyle::SP_FileDialogContentsView);
    Edit_SeqCor = new SequenceEdit(this);
    Edit_SeqCor->setObjectName(u"Edit_SeqCor"_s);
    Edit_SeqCor->setFixedWidth(60);
    Edit_Pasta = bound("Edit_Pasta", "CODPASTA", 80);
    Label_Pasta = designationLabel(this, "Label_Pasta");
    BotPastas = ui::actionButton(this, u"BotPastas"_s, {}, u"Tabela de Pastas"_s, QStyle::SP_FileDialogContentsView);
    DBEdit24 = bound("DBEdit24", "QUANTID", 100);
    DBEdit24->setDisplayFormat(data::DisplayFormat::number(kQuantity));
    Edit_Pressao = bound("Edit_Pressao", "PRESSAO", 100);
    Edit_Recladas = bound("Edit_Recladas", "RECLADAS", 60);
    Edit_Observ = bound("Edit_Observ", "OBSERVACOES", 0);
    Edit_Observ->setMaxLength(40);
    for (ui::DbEdit *number : {DBEdit24, Edit_Pressao, Edit_Recladas})
        number->setAlignment(Qt::AlignRight);
    // These two hidden edits serve as the signal that another row is current, since they are bound
    // to the key columns that vary within a component. Both are needed: going from colour 7, place
    // 1 to colour 7, place 2 changes only the text of Edit_SeqCor1.
    Edit_CorFundo1 = bound("Edit_CorFundo1", "CORFUNDO", 0);
    Edit_SeqCor1 = bound("Edit_SeqCor1", "SEQCOR", 0);
    for (ui::DbEdit *hidden : {Edit_CorFundo1, Edit_SeqCor1}) {
        hidden->setReadOnly(true);
        hidden->setFocusPolicy(Qt::NoFocus);
        hidden->hide();
        connect(hidden, &QLineEdit::textChanged, this, [this] {
            // The flag is tested at each change, so code that reloads or removes rows can silence
            // the signal and call the handler once itself when it is done.
            if (m_followsRows) Edit_CorFundo1Change();
        });
    }

    DBGrid2 = new ui::DbGrid(this);
    DBGrid2->setObjectName(u"DBGrid2"_s);
    DBGrid2->addExport();
    auto *model = new data::DatasetModel(&fundo, DBGrid2);
    model->addColumn(u"DESIGNCOR"_s, u"Design. Côr"_s);
    model->addColumn(u"SEQCOR"_s, u"SC"_s, {}, Qt::AlignCenter);
    model->addColumn(u"CODPASTA"_s, u"Pasta"_s);
    model->addColumn(u"DESIGNPASTA"_s, u"Design. Pasta"_s);
    model->addColumn(u"QUANTID"_s, u"Quantid.(Kgs)"_s, data::DisplayFormat::number(kQuantity));
    model->addColumn(u"OBSERVACOES"_s, u"Observações"_s);
    DBGrid2->setModel(model);
    DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    DBGrid2->setMinimumHeight(180);

    DBNavigator1 = new ui::Navigator(this);
    DBNavigator1->setObjectName(u"DBNavigator1"_s);
    DBNavigator1->setDataset(&fundo);
    BotInserirCores =
        ui::actionButton(this, u"BotInserirCores"_s, u"Inserir"_s, u"Inserir"_s, QStyle::SP_FileDialogNewFolder);
    BotCancelarCores =
        ui::actionButton(this, u"BotCancelarCores"_s, u"Cancelar"_s, u"Cancelar"_s, QStyle::SP_DialogCancelButton);
    BotDeleteCores = ui::actionButton(this, u"BotDeleteCores"_s, u"Eliminar"_s, u"Eliminar"_s, QStyle::SP_TrashIcon);
    // Hidden until applyRights shows what the user may use.
    for (QToolButton *b : {BotInserirCores, BotCancelarCores, BotDeleteCores})
        b->hide();
    BotCores->hide();
    BotPastas->hide();

    // Lay-out: the fields in tab order, the grid, its navigator and buttons.
    auto *fields = new QGridLayout;
    auto line = [&](int row, const QString &text, QWidget *field, std::initializer_list<QWidget *> beside) {
        fields->addWidget(caption(text, field), row, 0, Qt::AlignRight);
        auto *box = new QHBoxLayout;
        box->addWidget(field);
        for (QWidget *w : beside)
            box->addWidget(w);
        box->addStretch(1);
        fields->addLayout(box, row, 1);
    };
    line(0, u"Côr Fundo : "_s, Edit_Cor, {BotCores, Label_Cor});
    line(1, u"Seq.Côres (Receita) : "_s, Edit_SeqCor, {new QLabel(u"(1..12)"_s, this)});
    line(2, u"Pasta : "_s, Edit_Pasta, {BotPastas, Label_Pasta});
    line(3, u"Quantid. : "_s, DBEdit24,
         {new QLabel(u"Kgs"_s, this), caption(u"Pressão : "_s, Edit_Pressao), Edit_Pressao, new QLabel(u"Kgs"_s, this),
          caption(u"Nº Recladas : "_s, Edit_Recladas), Edit_Recladas, new QLabel(u"Und"_s, this)});
    fields->addWidget(caption(u"Observ. : "_s, Edit_Observ), 4, 0, Qt::AlignRight);
    fields->addWidget(Edit_Observ, 4, 1);
    fields->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addStretch(1);
    for (QToolButton *b : {BotInserirCores, BotCancelarCores, BotDeleteCores})
        buttons->addWidget(b);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(fields);
    outer->addWidget(DBGrid2, 1);
    outer->addLayout(buttons);
    outer->addWidget(Edit_CorFundo1);
    outer->addWidget(Edit_SeqCor1);

    // Disabled fields are skipped by the Tab key, so this one order serves both a new row, which
    // starts at the colour, and an existing one, which starts at the paste.
    QWidget *order[] = {Edit_Cor, Edit_SeqCor, Edit_Pasta, DBEdit24, Edit_Pressao, Edit_Recladas, Edit_Observ, DBGrid2};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(BotInserirCores, &QToolButton::clicked, this, [this] { BotInserirCoresClick(); });
    connect(BotCancelarCores, &QToolButton::clicked, this, [this] { BotCancelarCoresClick(); });
    connect(BotDeleteCores, &QToolButton::clicked, this, [this] { BotDeleteCoresClick(); });
    connect(BotCores, &QToolButton::clicked, this, [this] { BotCoresClick(); });
    connect(BotPastas, &QToolButton::clicked, this, [this] { BotPastasClick(); });
    auto attached = [this] { return m_attached; };
    // Insert opens the lookup from inside the field, under the same attached condition as the
    // focus handlers.
    auto &colourKeys = masters::LookupKeys::of(Edit_Cor);
    colourKeys.add(u"Procura Numérica"_s, QKeySequence(Qt::Key_Insert), [this] { ProcCorBaseClick(); });
    colourKeys.setEnabledCheck(attached);
    auto &pasteKeys = masters::LookupKeys::of(Edit_Pasta);
    pasteKeys.add(u"Procura Numérica"_s, QKeySequence(Qt::Key_Insert), [this] { ProcPastaClick(); });
    pasteKeys.setEnabledCheck(attached);

    // The page's handlers run only while attached (EnableCoresEvents); the field checks are
    // skipped while the cancel flag is 1.
    ui::FocusController &focus = window.focus();
    // Wraps a handler so that m_attached is read when the focus moves, not when the connection is
    // made. The handlers can therefore stay registered for the page's whole life.
    auto check = [this](void (ColoursPage::*step)(ui::FocusMove &)) {
        return [this, step](ui::FocusMove &move) {
            if (m_attached) (this->*step)(move);
        };
    };
    focus.onEnter(DBGrid2, [this] {
        if (m_attached) DBGrid2Enter();
    });
    focus.onExit(DBGrid2, check(&ColoursPage::DBGrid2Exit));
    focus.onExit(Edit_Cor, check(&ColoursPage::Edit_CorExit));
    focus.onExit(Edit_SeqCor, check(&ColoursPage::Edit_SeqCorExit));
    focus.onExit(Edit_Pasta, check(&ColoursPage::Edit_PastaExit));
    // The paste is checked a second time on leaving the last field, because the grid comes next
    // and entering it saves the rows.
    focus.onExit(Edit_Observ, check(&ColoursPage::Edit_PastaExit));

    setRowEditsEnabled(false);
}

ColoursPage::~ColoursPage() = default;

data::Dataset &ColoursPage::rows() const
{
    return data::TDTTESS::live().FICTECFUNDO;
}

// A failure is shown and not passed on, so the dataset may still be closed afterwards. This is why
// the handlers test isOpen before they use one.
void ColoursPage::reopen(data::Dataset &dataset)
{
    try {
        if (!dataset.isOpen()) dataset.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
}

void ColoursPage::openDatasets()
{
    // Each dataset is opened on its own, so one that fails does not keep the others closed.
    for (data::Dataset *d : {&rows(), &CORESBASE, &sharedColours(), &pastes()})
        reopen(*d);
}

void ColoursPage::closeDatasets()
{
    // Detached first, so that a focus change during the closing does not run the field checks
    // against closed datasets.
    DisableCoresEvents();
    for (data::Dataset *d : {&rows(), &CORESBASE, &sharedColours(), &pastes()})
        d->close();
}

// Rights decide only which buttons are visible. Whether insert and delete are enabled depends on
// the grid having the focus, which DBGrid2Enter and DBGrid2Exit handle.
void ColoursPage::applyRights(const SheetRights &rights)
{
    const bool inserts = session::granted(rights.window.INSERIR);
    BotInserirCores->setVisible(inserts);
    BotCancelarCores->setVisible(inserts);
    // Without the right the delete button keeps the state it has: hidden from the start.
    if (session::granted(rights.window.ELIMINAR)) BotDeleteCores->show();
    BotCores->setVisible(rights.colourTable);
    BotPastas->setVisible(rights.pasteTable);
}

// The cancel flag left at 1 is read when the page is entered again: DBGrid2Enter then skips
// saving, reloading and finding the row, and sets the flag back to 0.
void ColoursPage::leavePage()
{
    state().flags.cancelFlag = 1;
    DisableCoresEvents();
    m_followsRows = false;
    // A row left in editing is kept for a later save.
    dropNewRowWithoutKey();
}

void ColoursPage::dropNewRowWithoutKey()
{
    // The row Inserir starts gets its key from the place check; before it, it could only be sent
    // without one.
    data::Dataset &fundo = rows();
    // One missing half of the key is enough to drop the row. A row appended by Edit_SeqCorExit has
    // both halves and survives, as does an existing row in editing, whose state is not Insert.
    if (fundo.isOpen() && fundo.state() == data::Dataset::State::Insert &&
        (fundo.value(u"CORFUNDO"_s).isNull() || fundo.value(u"SEQCOR"_s).isNull()))
        fundo.cancel();
}

void ColoursPage::enterPage()
{
    DBGrid2->setEnabled(true);
    setRowEditsEnabled(false);
    // Must come before the focus moves, because the grid's enter handler does nothing while the
    // page is detached.
    EnableCoresEvents();
    // If the grid already has the focus, moving it there would bring no enter event, so the
    // handler is called directly.
    if (DBGrid2->hasFocus())
        DBGrid2Enter();
    else
        sheetWindow().focus().moveFocus(DBGrid2);
}

void ColoursPage::EnableCoresEvents()
{
    m_attached = true;
}

void ColoursPage::DisableCoresEvents()
{
    m_attached = false;
}

// Switches the key fields along with the others. A caller that wants the key locked calls
// setKeyEditsEnabled(false) afterwards, as DBGrid2Exit does for an existing row.
void ColoursPage::setRowEditsEnabled(bool enabled)
{
    setKeyEditsEnabled(enabled);
    // The quantity stays enabled throughout; leaving the grid for it goes on to the paste.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_Pasta, Edit_Observ, Edit_Pressao, Edit_Recladas})
        w->setEnabled(enabled);
}

void ColoursPage::setKeyEditsEnabled(bool enabled)
{
    Edit_Cor->setEnabled(enabled);
    Edit_SeqCor->setEnabled(enabled);
}

bool ColoursPage::saveAndReload()
{
    data::Dataset &fundo = rows();
    try {
        // The cached changes go out before the rows are read again. If applying throws, the
        // refresh is skipped and false tells the caller not to count on fresh rows.
        fundo.applyUpdates();
        fundo.refresh();
    } catch (const data::DatabaseError &e) {
        // A refused apply keeps the changes cached and has been shown by the update-error
        // dialog; anything else is shown here.
        ui::showDatabaseError(e);
        return false;
    }
    return true;
}

// Coming back to the grid is what saves: pending changes are applied, the rows are read again and
// the row last worked on is made current. After a cancel none of this happens and the fields are
// only refilled from the current row.
void ColoursPage::DBGrid2Enter()
{
    setKeyEditsEnabled(false);
    BotInserirCores->setEnabled(true);
    BotDeleteCores->setEnabled(true);
    sheetWindow().BotCanc->show();
    sheetWindow().BotCanc->setEnabled(true);
    ColourPageState &s = state();
    data::Dataset &fundo = rows();
    // The fields follow the rows only once they are read again: the row change would otherwise
    // take the colour of whatever row is current during the reload as the one to find again.
    m_followsRows = false;
    dropNewRowWithoutKey();
    if (s.flags.cancelFlag == 0 && fundo.isOpen() && saveAndReload()) {
        const data::Dataset &header = sheetWindow().header();
        // The reload may leave another row current. With colour 7 and place 2 remembered, the row
        // just added or edited under that key is selected again. Without a current sheet there is
        // no key to search for.
        if (header.currentRow() >= 0)
            fundo.locate(kKey, {header.value(u"CODIGO"_s), header.value(u"COMPONENTE"_s), s.colour, s.sequence});
    }
    // Cleared only after the cancel flag has been used above, and before the refill below, which
    // returns at once while the insert flag is 1.
    s.flags.insertFlag = 0;
    s.flags.cancelFlag = 0;
    m_followsRows = true;
    Edit_CorFundo1Change();
}

// Leaving the grid starts the editing of its current row, wherever the focus was going, unless an
// insert or a cancel is under way.
void ColoursPage::DBGrid2Exit(ui::FocusMove &move)
{
    m_followsRows = false;
    BotInserirCores->setEnabled(false);
    BotDeleteCores->setEnabled(false);
    setRowEditsEnabled(true);
    EnableCoresEvents();
    ColourPageState &s = state();
    // For an insert the colour and place must stay enabled and the move to Edit_Cor must go
    // through, so this returns before the key is locked and the focus redirected.
    if (s.flags.insertFlag == 1 || s.flags.cancelFlag == 1) return;
    setKeyEditsEnabled(false);
    data::Dataset &fundo = rows();
    if (!fundo.isOpen() || fundo.isEmpty()) {
        // No row to edit: only Inserir makes one.
        setRowEditsEnabled(false);
        return;
    }
    // The key is remembered before editing starts, so that DBGrid2Enter can find this row again
    // after saving.
    s.colour = fundo.value(u"CORFUNDO"_s);
    s.sequence = fundo.value(u"SEQCOR"_s);
    fundo.edit();
    move.redirect(Edit_Pasta);
}

// Copies the current row's key and paste into the unbound fields, the labels and the page state.
// With no current row the texts become empty.
void ColoursPage::Edit_CorFundo1Change()
{
    ColourPageState &s = state();
    // During an insert the current row is the new one, whose empty key would wipe the colour being
    // typed.
    if (s.flags.insertFlag == 1) return;
    const data::Dataset &fundo = rows();
    const bool row = fundo.isOpen() && fundo.currentRow() >= 0;
    const QVariant colour = row ? fundo.value(u"CORFUNDO"_s) : QVariant();
    Edit_Cor->setText(colour.isNull() ? QString() : QString::number(colour.toLongLong()));
    s.colour = colour;
    showColour(colour);
    const QVariant sequence = row ? fundo.value(u"SEQCOR"_s) : QVariant();
    // A null place leaves the number already shown, as the spin box takes only numbers.
    if (!sequence.isNull()) Edit_SeqCor->setValue(sequence.toInt());
    s.paste = row ? fundo.value(u"CODPASTA"_s) : QVariant();
    showPaste(s.paste);
}

void ColoursPage::showColour(const QVariant &code)
{
    Label_Cor->setText(ReadCoresBase(code) ? CORESBASE.value(u"DESIGNACAO"_s).toString() : QString());
}

void ColoursPage::showPaste(const QVariant &code)
{
    Label_Pasta->setText(ReadPastas(code) ? pastes().value(u"DESIGNACAO"_s).toString() : QString());
}

// On success CORESBASE is left on the row found, and callers read the designation from it straight
// afterwards. A null code or a closed table gives false, just like an unknown code.
bool ColoursPage::ReadCoresBase(const QVariant &code)
{
    return CORESBASE.isOpen() && !code.isNull() && CORESBASE.locate(u"CODIGO"_s, {code});
}

// Works like ReadCoresBase, but moves the current row of the live PASTASMAS dataset, not of one
// owned by the page.
bool ColoursPage::ReadPastas(const QVariant &code)
{
    data::Dataset &p = pastes();
    return p.isOpen() && !code.isNull() && p.locate(u"CODIGO"_s, {code});
}

// Touches only what is not bound to the row; the bound fields follow the dataset. The place goes
// back to 1, its lowest value.
void ColoursPage::CleanCoresFields()
{
    Edit_Cor->clear();
    Edit_SeqCor->setValue(1);
    Label_Cor->clear();
    Label_Pasta->clear();
}

void ColoursPage::BotInserirCoresClick()
{
    data::Dataset &fundo = rows();
    if (!fundo.isOpen() || sheetWindow().header().currentRow() < 0) return;
    // No key is proposed: the fields do not keep the colour and place of the row shown before.
    CleanCoresFields();
    setKeyEditsEnabled(true);
    ColourPageState &s = state();
    // Set before the append and the focus move: both can trigger handlers that must already know
    // an insert is running, Edit_CorFundo1Change to leave the fields alone and DBGrid2Exit to let
    // the focus reach Edit_Cor.
    s.flags.insertFlag = 1;
    s.flags.cancelFlag = 0;
    // Pressing Inserir again replaces the row still being inserted and does not add a second one.
    if (fundo.state() == data::Dataset::State::Insert) fundo.cancel();
    fundo.append();
    sheetWindow().focus().moveFocus(Edit_Cor);
}

void ColoursPage::BotCancelarCoresClick()
{
    ColourPageState &s = state();
    s.flags.insertFlag = 0;
    // Set before the focus moves, so that the field being left is not checked and the grid's enter
    // handler does not save. That handler sets it back to 0 and refills the fields cleared here.
    s.flags.cancelFlag = 1;
    CleanCoresFields();
    data::Dataset &fundo = rows();
    if (fundo.isOpen() && fundo.state() != data::Dataset::State::Browse) fundo.cancel();
    if (DBGrid2->hasFocus())
        DBGrid2Enter();
    else
        sheetWindow().focus().moveFocus(DBGrid2);
}

void ColoursPage::BotDeleteCoresClick()
{
    data::Dataset &fundo = rows();
    // Requires the focus in the grid, so a row whose fields are being edited cannot be deleted
    // from there.
    if (!DBGrid2->hasFocus() || !fundo.isOpen() || fundo.isEmpty()) return;
    if (!ui::prompter().confirm(u"Eliminação !!! Confirma ?"_s)) return;
    // Removing and reloading make other rows current for a moment; the fields ignore these and are
    // refilled once at the end.
    m_followsRows = false;
    fundo.remove();
    saveAndReload();
    m_followsRows = true;
    // The fields show the row now current, not the one deleted.
    Edit_CorFundo1Change();
}

// Keeps the focus in the field being left. The message may be empty, as for a wrong place, and
// then only the beep is given.
void ColoursPage::refuse(ui::FocusMove &move, const QString &message)
{
    ui::prompter().beep();
    if (!message.isEmpty()) ui::prompter().message(message);
    move.stay();
}

void ColoursPage::Edit_CorExit(ui::FocusMove &move)
{
    // Cleared before any check, so a refused colour does not stand beside the designation of the
    // earlier one.
    Label_Cor->clear();
    if (cancelling()) return;
    const QString text = Edit_Cor->text().trimmed();
    if (text.isEmpty() || text == u"0"_s) return refuse(move, u"Côr Inválida ..."_s);
    QVariant colour;
    try {
        colour = data::parseText(text, data::FieldType::Integer);
    } catch (const data::ConversionError &e) {
        ui::prompter().error(e.message());
        return move.stay();
    }
    // Edit_SeqCorExit takes the colour from here to build the key. An unknown colour is stored
    // too, but the refusal below holds the focus in the field.
    state().colour = colour;
    if (!ReadCoresBase(colour)) return refuse(move, u"Côr Inexistente ..."_s);
    Label_Cor->setText(CORESBASE.value(u"DESIGNACAO"_s).toString());
}

// This is where a new row gets its key: the place is checked, the key is searched among the
// existing rows, and a row with all four key columns filled is appended.
void ColoursPage::Edit_SeqCorExit(ui::FocusMove &move)
{
    sheetWindow().StatusBar->setPanelText(0, {});
    if (cancelling()) return;
    bool ok = false;
    // Reads the typed text and not value(), because the spin box holds its value within 1 to 12
    // and would hide a typed 13. Thus 0 and 13 are refused and 12 is accepted.
    const int sequence = Edit_SeqCor->cleanText().trimmed().toInt(&ok);
    if (!ok || sequence <= 0 || sequence > 12) return refuse(move);
    ColourPageState &s = state();
    s.sequence = sequence;
    data::Dataset &fundo = rows();
    const data::Dataset &header = sheetWindow().header();
    if (!fundo.isOpen() || header.currentRow() < 0) return refuse(move);
    // The new row started by Inserir is not one of the stored rows searched.
    if (fundo.state() == data::Dataset::State::Insert) fundo.cancel();
    const QVariant sheet = header.value(u"CODIGO"_s), component = header.value(u"COMPONENTE"_s);
    if (fundo.findRow(kKey, {sheet, component, s.colour, s.sequence}) >= 0) {
        ui::prompter().beep();
        ui::prompter().message(u"Registo já Existe... <Enter>"_s);
        // The colour and place stay remembered, so once the grid has reloaded, it makes the
        // existing row with that key current.
        move.redirect(DBGrid2);
        return;
    }
    fundo.append();
    fundo.setValue(u"CODIGO"_s, sheet);
    fundo.setValue(u"COMPONENTE"_s, component);
    fundo.setValue(u"CORFUNDO"_s, s.colour);
    fundo.setValue(u"SEQCOR"_s, s.sequence);
    // The grid names the new row's colour before the row is saved and read again.
    if (ReadCoresBase(s.colour)) fundo.setValue(u"DESIGNCOR"_s, CORESBASE.value(u"DESIGNACAO"_s));
    move.redirect(Edit_Pasta);
}

void ColoursPage::Edit_PastaExit(ui::FocusMove &move)
{
    if (cancelling()) return;
    const QString text = Edit_Pasta->text().trimmed();
    // Sends the focus to Edit_Pasta where the colour check would just stay, because this handler
    // also runs on leaving Edit_Observ, and the value to correct is in the paste field.
    auto refusePaste = [&](const QString &message) {
        ui::prompter().beep();
        ui::prompter().message(message);
        move.redirect(Edit_Pasta);
    };
    if (text.isEmpty() || text == u"0"_s) return refusePaste(u"Pasta Inválida"_s);
    QVariant paste;
    try {
        paste = data::parseText(text, data::FieldType::Integer);
    } catch (const data::ConversionError &e) {
        ui::prompter().error(e.message());
        move.redirect(Edit_Pasta);
        return;
    }
    state().paste = paste;
    if (!ReadPastas(paste)) {
        Label_Pasta->clear();
        return refusePaste(u"Pasta Inexistente"_s);
    }
    Label_Pasta->setText(pastes().value(u"DESIGNACAO"_s).toString());
    // Shows the new designation in the grid before the reload. A row in browse state is not being
    // edited, so nothing is written to it.
    if (rows().state() != data::Dataset::State::Browse) rows().setValue(u"DESIGNPASTA"_s, pastes().value(u"DESIGNACAO"_s));
}

void ColoursPage::ProcCorBaseClick()
{
    const ui::LookupColumns columns{
        {u"DESIGNACAO"_s, u"Designação da Côr"_s}, {u"CODIGO"_s, u"Código Côr"_s}, {u"SIGLACOR"_s, u"Sigla Côr"_s}};
    if (!CORESBASE.isOpen() || !ui::prompter().lookup(CORESBASE, columns)) return;
    // The choice only fills the field; it is still checked, and its designation shown, when the
    // field is left.
    Edit_Cor->setText(QString::number(CORESBASE.value(u"CODIGO"_s).toLongLong()));
    sheetWindow().focus().moveFocus(Edit_Cor);
}

void ColoursPage::ProcPastaClick()
{
    data::Dataset &p = pastes();
    const ui::LookupColumns columns{
        {u"CODIGO"_s, u"Cód.Pasta"_s}, {u"ARTIGO"_s, u"Artigo Nº"_s}, {u"DESIGNACAO"_s, u"Designação"_s}};
    if (!p.isOpen() || !ui::prompter().lookup(p, columns)) return;
    data::Dataset &fundo = rows();
    // The chosen code goes into the row, and the bound edit shows it from there. Without a row in
    // insert or edit the choice is dropped.
    if (fundo.state() == data::Dataset::State::Browse) return;
    fundo.setValue(u"CODPASTA"_s, p.value(u"CODIGO"_s));
}

// Both colour datasets are closed while the colour table window is open and read again afterwards,
// so that changes made there reach the lookups of this page.
void ColoursPage::BotCoresClick()
{
    sharedColours().close();
    CORESBASE.close();
    {
        // The report form first, the window freed before it.
        auto report = std::make_unique<masters::TFACFPR022A>();
        auto window = std::make_unique<masters::TFACF022A>(&sheetWindow());
        ui::prompter().showModal(*window);
    }
    reopen(sharedColours());
    reopen(CORESBASE);
}

void ColoursPage::BotPastasClick()
{
    pastes().close();
    {
        auto report = std::make_unique<techdata::TTESSFPR024>();
        auto window = std::make_unique<techdata::TTESSF024>(&sheetWindow());
        ui::prompter().showModal(*window);
    }
    reopen(pastes());
}

} // namespace techsheets
