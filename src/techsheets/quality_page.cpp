// The quality page of TTESSF025.
#include "techsheets/quality_page.h"

#include "data/dataset_format.h"
#include "data/tess_module.h"
#include "masters/lookup_keys.h"
#include "techsheets/sheet_window.h"
#include "ui/db_edit.h"
#include "ui/prompter.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace techsheets {

using namespace Qt::StringLiterals;

namespace {

// A date box shows this while no date is typed in it.
const QString kBlankDate = u"  /  /    "_s;

} // namespace

// Builds the fields on the window's header dataset, lays them out, chains the tab order and last
// registers the exit checks. The window must already offer its header dataset and focus handling;
// its notebook may still be null, in which case the tab chain starts at the first field.
QualityPage::QualityPage(TTESSF025 &window, QWidget *parent)
    : QWidget(parent), UTIL(QLatin1String(data::kCommercial)), m_window(window)
{
    UTIL.setObjectName(u"UTIL"_s);
    // The list is not opened here: openUsers() does that. The responsible check searches it by NRO
    // and the Insert search picks from it.
    UTIL.setSql(u"SELECT NRO, NOM FROM UTILIZADORES ORDER BY NRO"_s);
    data::Dataset &ds = window.header();

    // A width of 0 leaves the width to the layout, as the observation edits need. The returned
    // edit is already bound, so a caller adds just its length limit or alignment.
    auto bound = [&](const char *name, const char *column, int width) {
        auto *edit = new ui::DbEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->bind(&ds, QLatin1String(column));
        if (width) edit->setFixedWidth(width);
        return edit;
    };
    // Upper case matters because the exit checks compare with capital S and N; a small "s" in the
    // box would be refused.
    auto yesNo = [&](const char *name, const char *column) {
        ui::DbEdit *box = bound(name, column, 28);
        box->setUpperCase(true);
        box->setMaxLength(1);
        box->setAlignment(Qt::AlignCenter);
        return box;
    };
    // A plain line edit with no column behind it: fillDates() brings the row's date in and
    // dateCheck() writes it back.
    auto dateBox = [&](const char *name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        // The mask's blank character is a space, so an untouched box displays exactly kBlankDate.
        // Changing the mask means changing that constant too, or dateCheck() stops recognising an
        // empty box.
        box->setInputMask(u"99/99/0000; "_s);
        box->setFixedWidth(90);
        box->setText(kBlankDate);
        return box;
    };
    // In tab order.
    Edit_AltaFreq = yesNo("Edit_AltaFreq", "ALTAFREQ");
    Edit_Prensas = yesNo("Edit_Prensas", "PRENSAS");
    Edit_Pedras = yesNo("Edit_Pedras", "PEDRAS");
    Edit_Spray = yesNo("Edit_Spray", "SPRAY");
    Edit_Executado = yesNo("Edit_Executado", "EXECUTADO");
    Edit_Aprovado = yesNo("Edit_Aprovado", "APROVADO");
    Edit_AprovResp = bound("Edit_AprovResp", "APROVRESP", 120);
    Edit_AprovResp->setMaxLength(15);
    Edit_AprovData = dateBox("Edit_AprovData");
    Edit_Rejeitado = yesNo("Edit_Rejeitado", "REJEITADO");
    Edit_RejeitBncNro = bound("Edit_RejeitBncNro", "REJEITBNCNRO", 120);
    Edit_RejeitBncNro->setMaxLength(15);
    Edit_RejeitData = dateBox("Edit_RejeitData");
    Edit_Aprovado1 = yesNo("Edit_Aprovado1", "APROVADO1");
    Edit_AprovResp1 = bound("Edit_AprovResp1", "APROVRESP1", 120);
    Edit_AprovResp1->setMaxLength(15);
    Edit_AprovData1 = dateBox("Edit_AprovData1");
    Edit_PedidoPaineis = yesNo("Edit_PedidoPaineis", "PEDIDOPAINEIS");
    Edit_AprovAmostra = yesNo("Edit_AprovAmostra", "APROVAMOSTRA");
    Edit_Lavag_Corrosao = yesNo("Edit_Lavag_Corrosao", "LAVAG_CORROSAO");
    // Names and columns run from 01 to 06, so index 0 is bound to OBSERVQUALID01. The zero is part
    // of the literal, which holds for single digits.
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "Edit_ObservQualid0" + QByteArray::number(i + 1);
        const QByteArray column = "OBSERVQUALID0" + QByteArray::number(i + 1);
        Edit_ObservQualid[i] = bound(name.constData(), column.constData(), 0);
        Edit_ObservQualid[i]->setMaxLength(50);
    }
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "Edit_Lavagem0" + QByteArray::number(i + 1);
        const QByteArray column = "LAVAGEM0" + QByteArray::number(i + 1);
        Edit_Lavagem[i] = yesNo(name.constData(), column.constData());
    }
    for (ui::DbEdit *e : {Edit_AprovResp, Edit_AprovResp1})
        e->setStatusTip(u"<Insert> Procurar"_s);

    // --- Layout ---
    auto yesNoLine = [this](QGridLayout *grid, int row, int column, const QString &text, QWidget *box) {
        // One question takes three grid columns: label, box and hint. Started at column 0 it fills
        // 0 to 2, so whatever follows in the same row begins at column 3.
        auto *label = new QLabel(text, this);
        label->setBuddy(box);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
        grid->addWidget(new QLabel(u"(S..N)"_s, this), row, column + 2);
    };
    auto *others = new QGroupBox(u"Outros Requisitos"_s, this);
    auto *othersGrid = new QGridLayout(others);
    yesNoLine(othersGrid, 0, 0, u"Alta Frequência : "_s, Edit_AltaFreq);
    yesNoLine(othersGrid, 1, 0, u"Prensas : "_s, Edit_Prensas);
    yesNoLine(othersGrid, 2, 0, u"Pedras : "_s, Edit_Pedras);
    yesNoLine(othersGrid, 3, 0, u"Spray : "_s, Edit_Spray);

    auto *washing = new QGroupBox(u"Teste de Lavagem"_s, this);
    auto *washingGrid = new QGridLayout(washing);
    yesNoLine(washingGrid, 0, 0, u"Executado ? "_s, Edit_Executado);
    // The three result lines of the washing test, each a yes/no box, a text field and a date. They
    // share one shape so that the loop below can lay them out in grid rows 1 to 3, under
    // "Executado".
    const struct {
        QString flag;
        ui::DbEdit *box;
        QString second;
        QWidget *field;
        QLineEdit *date;
    } lines[] = {{u"Aprovado ? "_s, Edit_Aprovado, u"Responsável ? "_s, Edit_AprovResp, Edit_AprovData},
                 {u"Rejeitado ? "_s, Edit_Rejeitado, u"BNC Nº : "_s, Edit_RejeitBncNro, Edit_RejeitData},
                 {u"Aprovado ? "_s, Edit_Aprovado1, u"Responsável ? "_s, Edit_AprovResp1, Edit_AprovData1}};
    int row = 1;
    for (const auto &l : lines) {
        yesNoLine(washingGrid, row, 0, l.flag, l.box);
        auto *label = new QLabel(l.second, this);
        label->setBuddy(l.field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        washingGrid->addWidget(label, row, 3);
        washingGrid->addWidget(l.field, row, 4);
        auto *dateLabel = new QLabel(u"Data : "_s, this);
        dateLabel->setBuddy(l.date);
        washingGrid->addWidget(dateLabel, row, 5);
        // The row moves on with the line's last widget; the earlier calls in the loop still need
        // the old value.
        washingGrid->addWidget(l.date, row++, 6);
    }
    // Column 7 holds nothing and takes the spare width, which keeps the fields packed to the left.
    washingGrid->setColumnStretch(7, 1);

    auto *customer = new QGroupBox(u"Outros Requisitos solictados ao Cliente"_s, this);
    auto *customerGrid = new QGridLayout(customer);
    yesNoLine(customerGrid, 0, 0, u"Pedido de Paineis ? "_s, Edit_PedidoPaineis);
    yesNoLine(customerGrid, 1, 0, u"Aprov. da Amostra ? "_s, Edit_AprovAmostra);
    yesNoLine(customerGrid, 2, 0, u"Lav.Corrosão ? "_s, Edit_Lavag_Corrosao);

    auto *observations = new QGroupBox(u"Observações / Sequência de Operações"_s, this);
    auto *observationsGrid = new QGridLayout(observations);
    // Fills two columns of three rows downwards: index 2 lands in row 2, column 0, and index 3 in
    // row 0, column 1. Tab therefore runs down the first column before the second.
    for (int i = 0; i < 6; ++i)
        observationsGrid->addWidget(Edit_ObservQualid[i], i % 3, i / 3);

    auto *washingBoxes = new QGroupBox(u"Especificações de Lavagem recomendadas pelo Cliente"_s, this);
    auto *washingLine = new QHBoxLayout(washingBoxes);
    for (ui::DbEdit *box : Edit_Lavagem) {
        // Each box in a framed cell above an empty picture.
        auto *cell = new QFrame(this);
        cell->setFrameShape(QFrame::Box);
        auto *v = new QVBoxLayout(cell);
        auto *picture = new QLabel(cell);
        picture->setFixedSize(40, 32);
        v->addWidget(picture, 0, Qt::AlignHCenter);
        v->addWidget(box, 0, Qt::AlignHCenter);
        washingLine->addWidget(cell);
    }
    washingLine->addStretch(1);

    auto *topRow = new QHBoxLayout;
    topRow->addWidget(others);
    topRow->addWidget(customer);
    topRow->addStretch(1);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(topRow);
    outer->addWidget(washing);
    outer->addWidget(observations);
    outer->addWidget(washingBoxes);
    outer->addStretch(1);

    // The typing order differs from the layout: the customer's group stands in the top row but is
    // reached after the washing test.
    QWidget *order[] = {Edit_AltaFreq,  Edit_Prensas,       Edit_Pedras,         Edit_Spray,
                        Edit_Executado, Edit_Aprovado,      Edit_AprovResp,      Edit_AprovData,
                        Edit_Rejeitado, Edit_RejeitBncNro,  Edit_RejeitData,     Edit_Aprovado1,
                        Edit_AprovResp1, Edit_AprovData1,   Edit_PedidoPaineis,  Edit_AprovAmostra,
                        Edit_Lavag_Corrosao};
    QWidget *previous = window.NB ? window.NB->tabBar() : nullptr;
    // Each call links a widget behind the one before it, so the calls must follow the wanted
    // order. A null start merely skips the first link.
    auto chain = [&previous](QWidget *w) {
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (QWidget *w : order)
        chain(w);
    for (QWidget *w : Edit_ObservQualid)
        chain(w);
    for (QWidget *w : Edit_Lavagem)
        chain(w);

    // --- Checks ---
    for (ui::DbEdit *box : {Edit_AltaFreq, Edit_Prensas, Edit_Pedras, Edit_Spray, Edit_Executado, Edit_PedidoPaineis,
                            Edit_AprovAmostra, Edit_Lavag_Corrosao, Edit_Lavagem[0], Edit_Lavagem[1],
                            Edit_Lavagem[2], Edit_Lavagem[3], Edit_Lavagem[4]})
        check(box, [this, box](ui::FocusMove &m) { yesNoCheck(box, m); });
    // The last member is where Tab goes after an "N". The lines lead into one another: approval to
    // rejection, rejection to the second approval, and that one to the panels request.
    const Line approval{Edit_Aprovado, Edit_AprovResp, Edit_AprovData, Edit_Rejeitado};
    const Line rejection{Edit_Rejeitado, Edit_RejeitBncNro, Edit_RejeitData, Edit_Aprovado1};
    const Line approval1{Edit_Aprovado1, Edit_AprovResp1, Edit_AprovData1, Edit_PedidoPaineis};
    // The line is captured by value because these locals are gone by the time a field is left.
    for (const Line &l : {approval, rejection, approval1})
        check(l.flag, [this, l](ui::FocusMove &m) { lineCheck(l, m); });
    check(Edit_AprovResp, [this](ui::FocusMove &m) { responsibleCheck(Edit_AprovResp, m); });
    check(Edit_AprovResp1, [this](ui::FocusMove &m) { responsibleCheck(Edit_AprovResp1, m); });
    // The number is free text here: it must be filled in, but it is not looked up anywhere.
    check(Edit_RejeitBncNro, [this](ui::FocusMove &m) {
        if (Edit_RejeitBncNro->text().trimmed().isEmpty()) refuse(m);
    });
    check(Edit_AprovData, [this](ui::FocusMove &m) { dateCheck(Edit_AprovData, u"APROVDATA"_s, m); });
    check(Edit_RejeitData, [this](ui::FocusMove &m) { dateCheck(Edit_RejeitData, u"REJEITDATA"_s, m); });
    check(Edit_AprovData1, [this](ui::FocusMove &m) { dateCheck(Edit_AprovData1, u"APROVDATA1"_s, m); });
    // The sixth washing box is kept out of the plain yes/no loop because leaving it also saves the
    // sheet.
    check(Edit_Lavagem[5], [this](ui::FocusMove &m) { Edit_Lavagem06Exit(m); });
    for (ui::DbEdit *e : {Edit_AprovResp, Edit_AprovResp1}) {
        auto &keys = masters::LookupKeys::of(e);
        keys.add(u"&Procurar"_s, QKeySequence(Qt::Key_Insert), [this, e] { ProcurarRespClick(e); });
        // The search key follows the same m_events switch as the exit checks.
        keys.setEnabledCheck([this] { return m_events; });
    }
}

// Must run before a responsible is checked: while the list is closed, responsibleCheck() refuses
// any code.
void QualityPage::openUsers()
{
    UTIL.open();
}

void QualityPage::closeUsers()
{
    UTIL.close();
}

// Wraps a field's handler so that both conditions are read when the field is left, not when it is
// registered. While events are off or the header is being cancelled the user can leave with any
// content, and nothing is written or saved by the handler.
void QualityPage::check(QWidget *field, std::function<void(ui::FocusMove &)> handler)
{
    m_window.focus().onExit(field, [this, handler = std::move(handler)](ui::FocusMove &move) {
        if (m_events && !m_window.headerCancelling()) handler(move);
    });
}

// An empty message gives the beep alone. Holding the move is also what lets a caller see the
// refusal afterwards, as Edit_Lavagem06Exit() does through move.refused().
void QualityPage::refuse(ui::FocusMove &move, const QString &message)
{
    ui::prompter().beep();
    if (!message.isEmpty()) ui::prompter().message(message);
    move.stay();
}

// An empty box is refused too, so the question has to be answered before going on.
void QualityPage::yesNoCheck(ui::DbEdit *box, ui::FocusMove &move)
{
    const QString text = box->text().trimmed();
    if (text != u"S"_s && text != u"N"_s) refuse(move, u"Digite (S..N)"_s);
}

void QualityPage::lineCheck(const Line &line, ui::FocusMove &move)
{
    const QString text = line.flag->text().trimmed();
    if (text != u"S"_s && text != u"N"_s) return refuse(move, u"Digite (S..N)"_s);
    const bool yes = text == u"S"_s;
    // Enabling comes before the redirect below, since a disabled field cannot take the focus. With
    // "N" both fields are switched off and Tab skips to the line's next question.
    line.second->setEnabled(yes);
    line.third->setEnabled(yes);
    // Going on by Tab or Enter leads to the line's next field to type; a click elsewhere or a
    // step back goes where the user chose.
    if (move.reason() == Qt::TabFocusReason) move.redirect(yes ? line.second : line.next);
}

void QualityPage::responsibleCheck(ui::DbEdit *edit, ui::FocusMove &move)
{
    const QString code = edit->text().trimmed();
    if (code.isEmpty()) return refuse(move);
    // A closed list counts as an unknown code.
    if (!UTIL.isOpen() || !UTIL.locate(u"NRO"_s, {code})) return refuse(move, u"Nome de responsável inválido ..."_s);
    // A code chosen from the list was not typed: the column takes it now.
    data::Dataset &ds = m_window.header();
    // Returning when the column already holds the code keeps a mere walk through the field from
    // putting the row into editing.
    if (!ds.isOpen() || ds.isEmpty() || ds.value(edit->field()).toString() == code) return;
    // A row already being edited or inserted keeps its state; edit() is called from browsing
    // alone.
    if (ds.state() == data::Dataset::State::Browse) ds.edit();
    ds.setValue(edit->field(), code);
}

void QualityPage::dateCheck(QLineEdit *box, const QString &column, ui::FocusMove &move)
{
    // Compares the displayed text because text() drops the mask's blanks and would not equal
    // kBlankDate.
    if (box->displayText() == kBlankDate) return refuse(move, u"Insira a data da aprovação ..."_s);
    QVariant date;
    try {
        date = data::parseText(box->displayText(), data::FieldType::Date);
        // A null result is turned into the same exception as unreadable text, so both end in the
        // one message below, which adds the field's caption.
        if (date.isNull()) throw data::ConversionError(data::conversionMessage(box->displayText(), data::FieldType::Date));
    } catch (const data::ConversionError &) {
        ui::prompter().error(data::conversionMessage(box->displayText(), data::FieldType::Date, ui::fieldCaption(box)));
        move.stay();
        return;
    }
    data::Dataset &ds = m_window.header();
    // Without a header row the date passes the check but there is no column to take it.
    if (!ds.isOpen() || ds.isEmpty()) return;
    if (ds.state() == data::Dataset::State::Browse) ds.edit();
    ds.setValue(column, date);
}

// The date boxes do not follow the dataset by themselves, so this has to run again whenever
// another header row should be shown. A missing row or a null column gives the blank mask.
void QualityPage::fillDates()
{
    const data::Dataset &ds = m_window.header();
    const bool row = ds.isOpen() && ds.currentRow() >= 0;
    const std::pair<QLineEdit *, const char *> boxes[] = {
        {Edit_AprovData, "APROVDATA"}, {Edit_RejeitData, "REJEITDATA"}, {Edit_AprovData1, "APROVDATA1"}};
    for (const auto &[box, column] : boxes) {
        const QVariant v = row ? ds.value(QLatin1String(column)) : QVariant();
        box->setText(v.isNull() ? kBlankDate : data::formatDate(v.toDateTime()));
    }
}

// Empties just the boxes; the header's date columns keep their values.
void QualityPage::clearDates()
{
    for (QLineEdit *box : {Edit_AprovData, Edit_RejeitData, Edit_AprovData1})
        box->setText(kBlankDate);
}

void QualityPage::Edit_Lavagem06Exit(ui::FocusMove &move)
{
    yesNoCheck(Edit_Lavagem[5], move);
    // Stops here on a refused answer, otherwise the sheet would be saved with it.
    if (move.refused()) return;
    // The result tells whether the sheet was found again, which counts only once headerSaved()
    // confirms the save; that is why the failure is tested first.
    const bool found = m_window.reloadHeader(true);
    if (!m_window.headerSaved()) {
        // The failure was shown; the changes stay cached, the focus here.
        move.stay();
        return;
    }
    if (found) {
        m_window.BotCanc->setEnabled(false);
        m_window.showPage(2);
        m_window.showSubPage(0);
    } else {
        ui::prompter().beep();
        ui::prompter().message(u"ERRO Abertura de Ficha Técnica ..."_s);
        m_window.showPage(0);
    }
    // Runs after either page change and before the focus test below, which depends on where the
    // new page has put the focus.
    m_window.NBClick();
    // Where the page step put the focus, or the notebook's tabs.
    if (!move.to() || !move.to()->isVisible()) move.redirect(m_window.NB->tabBar());
}

// Does nothing when the list is closed or the lookup is abandoned, so the typed code stays.
// Otherwise the code is read from the row the lookup leaves current in UTIL.
void QualityPage::ProcurarRespClick(ui::DbEdit *edit)
{
    if (!UTIL.isOpen() || !ui::prompter().lookup(UTIL, {{u"NRO"_s, u"Utilizador"_s}, {u"NOM"_s, u"Nome"_s}})) return;
    // The column takes it when the edit is left, after the responsible check.
    edit->setText(UTIL.value(u"NRO"_s).toString());
}

} // namespace techsheets
