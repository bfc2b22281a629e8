// TTESSF021A / TTESSF024A, the composition window of a frame or a paste.
#include "techdata/composition.h"

#include "data/connections.h"
#include "data/dataset_format.h"
#include "data/dataset_model.h"
#include "data/sql.h"
#include "data/tess_module.h"
#include "masters/lookup_keys.h"
#include "ui/db_grid.h"
#include "ui/prompter.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace techdata {

using namespace Qt::StringLiterals;

namespace {

// This dataset belongs to the live data module, not to the window, although FormActivate opens it
// and FormClose closes it.
data::Dataset &operations()
{
    return data::TDTTESS::live().OPERACOES;
}

// Percentages are typed with at most six decimals: a sum of them is read to six, so that
// 35.1 + 37.7 + 27.2 makes 100 and not the binary sum's hair above it.
double percentDecimals(double percentage)
{
    return std::round(percentage * 1e6) / 1e6;
}

// The raw-material percentage of a paste, from its saved lines.
double savedPercentage(const data::Dataset &lines, const QVariant &code)
{
    // The sum is read from the table, so a line still being edited does not count. Services are
    // left out by MAT_SERV = 'P'. With no raw-material line SUM gives NULL, which becomes 0, the
    // value the callers take as nothing entered yet.
    const QVariant total =
        data::scalar(data::connection(lines.connectionName()),
                     u"SELECT SUM(QTD) AS TotPerc FROM PASTASDET WHERE CODIGO = :WCODIGO AND MAT_SERV = 'P'"_s,
                     {{"WCODIGO", code}});
    return percentDecimals(total.toDouble());
}

} // namespace

// The grid must already have its model, because the designation column is found by its field name
// there.
void fitLinesGrid(ui::DbGrid *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    // This sets the mode of all sections at once, so it has to come before the loop, or it would
    // undo the stretch of the designation.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int c = 0; c < grid->datasetModel()->columnCount(); ++c)
        if (grid->datasetModel()->columns().value(c).field == u"DESIGNACAO"_s) header->setSectionResizeMode(c, QHeaderView::Stretch);
}

QString plainNumber(double value)
{
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3. The 'g' format also
    // drops trailing zeros.
    return QString::number(value, 'g', 15);
}

const CompositionRules &CompositionWindow::frameRules()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const CompositionRules rules{.objectName = u"TTESSF021A"_s,
                                        .headerCaption = u"Quadro : "_s,
                                        .articleCaption = u"Código da MP/MS "_s,
                                        .designationCaption = u"Designação"_s,
                                        .unitCaption = u"Und."_s,
                                        .quantityCaption = u"Quantid."_s,
                                        .quantityTitle = u"Quant."_s,
                                        .quantityPattern = u"#,###.########"_s};
    return rules;
}

const CompositionRules &CompositionWindow::pasteRules()
{
    // The percentages flag is what makes the window treat quantities as shares: it moves the unit
    // column, turns on the limits in Edit_QtdExit and the total under the lines, and enables the
    // report on closing.
    static const CompositionRules rules{.objectName = u"TTESSF024A"_s,
                                        .headerCaption = u"Pasta, Cola, Floco"_s,
                                        .articleCaption = u"Código MP-MS/Serv"_s,
                                        .designationCaption = u"Designação"_s,
                                        .unitCaption = u"Und"_s,
                                        .quantityCaption = u"(% / Kg)  **"_s,
                                        .quantityTitle = u"(%)"_s,
                                        .quantityPattern = u"#,###.######"_s,
                                        .note = u"** , Consumo percentual c/ base num Kg de cada produto"_s,
                                        .percentages = true};
    return rules;
}

// The rules are copied, but header and lines are kept by reference and must outlive the window.
// The constructor only builds widgets and connects handlers; the datasets are opened later, in
// FormActivate.
CompositionWindow::CompositionWindow(const CompositionRules &rules, data::Dataset &header, data::Dataset &lines,
                                     const QString &priceType, QWidget *parent)
    : ui::Dialog(parent), ARTIGOS1(QLatin1String(data::kCommercial)), ARTIGOS2(QLatin1String(data::kCommercial)),
      m_rules(rules), m_header(header), m_lines(lines), m_priceType(priceType)
{
    setObjectName(rules.objectName);
    setWindowTitle(u"Associação de Matérias Primas e Custos"_s);
    ARTIGOS1.setObjectName(u"ARTIGOS1"_s);
    // The select text ends in "Order By ", so the field appended here completes the statement. The
    // two datasets hold the same articles and differ only in their order.
    ARTIGOS1.setSql(compositionArticlesSelect() + u"CODIGO"_s);
    ARTIGOS2.setObjectName(u"ARTIGOS2"_s);
    ARTIGOS2.setSql(compositionArticlesSelect() + u"DESIGNACAO"_s);

    auto named = [this](QLineEdit *edit, const char *name) {
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    Edit_Header = named(new QLineEdit(this), "Edit_Quadro");
    Edit_Header->setReadOnly(true);
    Edit_Header->setFocusPolicy(Qt::NoFocus);
    Edit_Header->setMinimumWidth(300);

    DBGrid1 = new ui::DbGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->addExport();
    auto *model = new data::DatasetModel(&m_lines, DBGrid1);
    model->addColumn(u"DETAIL"_s, u"Det"_s);
    model->addColumn(u"ARTIGO"_s, u"Artigo Nº"_s);
    model->addColumn(u"DESIGNACAO"_s, u"Designação"_s);
    const auto quantity = data::DisplayFormat::number(rules.quantityPattern);
    // Pastes show the unit before the quantity and frames after it, so the column is added at one
    // of two places.
    if (rules.percentages) model->addColumn(u"UNIDADE"_s, u"Unid."_s);
    model->addColumn(u"QTD"_s, rules.quantityTitle, quantity);
    if (!rules.percentages) model->addColumn(u"UNIDADE"_s, u"Unid."_s);
    model->addColumn(u"PRECO"_s, u"Preço"_s, data::DisplayFormat::currency());
    DBGrid1->setModel(model);
    DBGrid1->setMinimumWidth(640);
    fitLinesGrid(DBGrid1);

    Edit_Artigo = named(new QLineEdit(this), "Edit_Artigo");
    // The text comes only from a lookup, so the line's code is taken from an existing article or
    // operation and is not typed freely. The widget stays focusable because the lookup keys are
    // attached to it.
    Edit_Artigo->setReadOnly(true);
    Edit_Artigo->setStatusTip(u"<Ins>, Artigos Num ; Ctrl+Ins>, Artigos Alfa ; <F1>, Operações"_s);
    Edit_Designacao = named(new QLineEdit(this), "Edit_Designacao");
    Edit_Designacao->setEnabled(false);
    Edit_Unidade = named(new QLineEdit(this), "Edit_Unidade");
    Edit_Unidade->setEnabled(false);
    Edit_Unidade->setMaximumWidth(50);
    Edit_Qtd = named(new QLineEdit(this), "Edit_Qtd");
    Edit_Preco = named(new QLineEdit(this), "Edit_Preco");

    BotInserir = new QPushButton(u"Inserir"_s, this);
    BotInserir->setObjectName(u"BotInserir"_s);
    BotDelete = new QPushButton(u"Eliminar"_s, this);
    BotDelete->setObjectName(u"BotDelete"_s);
    BotCancelar = new QPushButton(u"Cancelar"_s, this);
    BotCancelar->setObjectName(u"BotCancelar"_s);
    // Without a focus policy a click on a button does not take the focus from a field. The field's
    // exit check therefore does not run before the button's own handler, which matters most for
    // Cancelar.
    for (QPushButton *b : {BotInserir, BotDelete, BotCancelar})
        b->setFocusPolicy(Qt::NoFocus);
    Label_Perc = new QLabel(this);
    Label_Perc->setObjectName(u"Label_Perc"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(rules.headerCaption, this));
    top->addWidget(Edit_Header, 1);
    auto *fields = new QGridLayout;
    const QList<std::pair<QString, QLineEdit *>> line{{rules.articleCaption, Edit_Artigo},
                                                      {rules.designationCaption, Edit_Designacao},
                                                      {rules.unitCaption, Edit_Unidade},
                                                      {rules.quantityCaption, Edit_Qtd},
                                                      {rules.priceCaption, Edit_Preco}};
    // Captions go in row 0 and their fields in row 1 of the same column.
    for (int i = 0; i < line.size(); ++i) {
        fields->addWidget(new QLabel(line[i].first, this), 0, i);
        fields->addWidget(line[i].second, 1, i);
    }
    // Column 1 is the designation, which takes the spare width.
    fields->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label_Perc, 1);
    for (QPushButton *b : {BotInserir, BotDelete, BotCancelar})
        buttons->addWidget(b);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(new QLabel(u"Composição : "_s, this));
    outer->addWidget(DBGrid1, 1);
    outer->addLayout(fields);
    if (!rules.note.isEmpty()) outer->addWidget(new QLabel(rules.note, this));
    outer->addLayout(buttons);
    setTabOrder(Edit_Artigo, Edit_Qtd);
    setTabOrder(Edit_Qtd, Edit_Preco);

    // The grid's context menu, and its keys while it has the focus.
    auto gridAction = [this](const QString &text, Qt::Key key, void (CompositionWindow::*step)()) {
        auto *action = new QAction(text, DBGrid1);
        action->setShortcut(QKeySequence(key));
        // The shortcuts act only while the grid itself has the focus. Insert is also the article
        // lookup key of Edit_Artigo, and the two must not compete.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, step);
        DBGrid1->addAction(action);
    };
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    gridAction(u"Inserir"_s, Qt::Key_Insert, &CompositionWindow::BotInserirClick);
    gridAction(u"Eliminar"_s, Qt::Key_Delete, &CompositionWindow::BotDeleteClick);
    connect(BotInserir, &QPushButton::clicked, this, &CompositionWindow::BotInserirClick);
    connect(BotDelete, &QPushButton::clicked, this, &CompositionWindow::BotDeleteClick);
    connect(BotCancelar, &QPushButton::clicked, this, &CompositionWindow::BotCancelarClick);

    auto &keys = masters::LookupKeys::of(Edit_Artigo);
    // Both searches share chooseArticle, which tells them apart by the dataset it is given.
    keys.add(u"Procura Numérica"_s, QKeySequence(Qt::Key_Insert), [this] { chooseArticle(ARTIGOS1); });
    keys.add(u"Procura Alfabética "_s, QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { chooseArticle(ARTIGOS2); });
    keys.add(u"Inserir Operação"_s, QKeySequence(Qt::Key_F1), [this] { chooseOperation(); });
    keys.add(u"Cancelar"_s, QKeySequence(Qt::Key_F7), [this] { BotCancelarClick(); });
    for (QLineEdit *edit : {Edit_Qtd, Edit_Preco})
        masters::LookupKeys::of(edit).add(u"Cancelar"_s, QKeySequence(Qt::Key_F7), [this] { BotCancelarClick(); });

    // The edit cycle hangs on these three hooks: entering the grid resets the fields, leaving the
    // quantity checks it, and leaving the price checks it and saves the line.
    m_focus.onEnter(DBGrid1, [this] { DbGrid1Enter(); });
    m_focus.onExit(Edit_Qtd, [this](ui::FocusMove &m) { Edit_QtdExit(m); });
    m_focus.onExit(Edit_Preco, [this](ui::FocusMove &m) { Edit_PrecoExit(m); });
    lifeCycle().onActivated([this] { FormActivate(); });
    lifeCycle().onClosing([this] { FormClose(); });
}

CompositionWindow::~CompositionWindow()
{
    // Called in the destructor body, while the datasets and widgets that FormClose uses still
    // exist.
    lifeCycle().ensureClosed();
}

void CompositionWindow::FormActivate()
{
    m_cancelling = false;
    // The first dataset that fails to open skips the ones after it. The window still appears, so
    // the insert, delete and lookup steps each test isOpen() before using a dataset.
    try {
        if (!m_lines.isOpen()) m_lines.open();
        if (!operations().isOpen()) operations().open();
        ARTIGOS1.open();
        ARTIGOS2.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    Edit_Header->setText(m_header.value(u"DESIGNACAO"_s).toString());
    // The fields stay disabled until a line is inserted or a saved one is chosen again.
    setLineFieldsEnabled(false);
    m_focus.setHandlersEnabled(true);
    // A grid that already has the focus gets no enter event, so its handler is called directly;
    // otherwise moving the focus there runs it.
    if (DBGrid1->hasFocus())
        DbGrid1Enter();
    else
        m_focus.moveFocus(DBGrid1);
}

void CompositionWindow::FormClose()
{
    // Turned off first, so that focus changes during closing do not start the field checks or save
    // a line.
    m_focus.setHandlersEnabled(false);
    // A line not saved through its price field is not kept.
    if (m_lines.isOpen() && m_lines.state() != data::Dataset::State::Browse) m_lines.cancel();
    if (m_rules.percentages && m_header.currentRow() >= 0) {
        // Read after the cancel above, so the total covers saved lines only. It is rounded to six
        // decimals, which makes the exact comparison with 100 meaningful. A total of 62.5 gives
        // the message with "62.5%", while 0 and 100 close silently.
        const double total = savedPercentage(m_lines, m_header.value(u"CODIGO"_s));
        if (total != 0 && total != 100)
            ui::prompter().message(u"Apenas inseriu "_s + plainNumber(total) + u"% da Composição ..."_s);
    }
    // The lines dataset is left open, since it was handed in by the caller.
    operations().close();
    ARTIGOS1.close();
    ARTIGOS2.close();
}

void CompositionWindow::setLineFieldsEnabled(bool enabled)
{
    for (QLineEdit *edit : {Edit_Artigo, Edit_Qtd, Edit_Preco})
        edit->setEnabled(enabled);
}

// Returning to the grid ends an edit, whether it was saved or cancelled. The choice is forgotten
// and m_cancelling is cleared, so the exit checks work again for the next line.
void CompositionWindow::DbGrid1Enter()
{
    for (QLineEdit *edit : {Edit_Artigo, Edit_Designacao, Edit_Unidade, Edit_Qtd, Edit_Preco})
        edit->clear();
    m_cancelling = false;
    m_choice = Choice::None;
    showPercentage();
}

void CompositionWindow::showPercentage()
{
    Label_Perc->clear();
    // Frames have no percentage, and without a current header row there is no code to sum by.
    if (!m_rules.percentages || m_header.currentRow() < 0) return;
    const double total = composedPercentage();
    if (total != 0) Label_Perc->setText(u"% de composição inserida : "_s + plainNumber(total));
}

double CompositionWindow::composedPercentage() const
{
    return savedPercentage(m_lines, m_header.value(u"CODIGO"_s));
}

void CompositionWindow::BotInserirClick()
{
    if (!m_lines.isOpen() || m_header.currentRow() < 0) return;
    // A line already being inserted or edited must be saved or cancelled before another one is
    // started.
    if (m_lines.state() != data::Dataset::State::Browse) return;
    // This has to precede moveFocus, because a disabled field cannot take the focus.
    setLineFieldsEnabled(true);
    m_lines.append();
    // The header's code ties the new line to the frame or paste being composed; the sums and
    // prices select lines by it.
    m_lines.setValue(u"CODIGO"_s, m_header.value(u"CODIGO"_s));
    m_choice = Choice::None;
    // A new line has no earlier quantity, so nothing is subtracted from the saved total when its
    // percentage is checked.
    m_quantity = 0;
    m_savedPercentage = 0;
    m_focus.moveFocus(Edit_Artigo);
}

void CompositionWindow::BotCancelarClick()
{
    // Set before the focus moves, so that the exit handler of the field being left returns at once
    // instead of refusing the move over a half-typed value. Entering the grid clears it again.
    m_cancelling = true;
    if (m_lines.isOpen() && m_lines.state() != data::Dataset::State::Browse) m_lines.cancel();
    m_focus.moveFocus(DBGrid1);
}

void CompositionWindow::BotDeleteClick()
{
    // Deletion is possible only when no line is being inserted or edited.
    if (!m_lines.isOpen() || m_lines.isEmpty() || m_lines.state() != data::Dataset::State::Browse) return;
    if (!ui::prompter().confirm(u"Eliminação !!! Confirma ?"_s)) return;
    m_lines.remove();
    // The removal has to reach the table before showPercentage, which sums the saved rows.
    saveAndReload();
    showPercentage();
}

// The reload runs only after the update has succeeded, since an exception from applyUpdates skips
// refresh. Database errors are shown here and not passed on, so callers continue after this call
// in either case.
void CompositionWindow::saveAndReload()
{
    try {
        m_lines.applyUpdates();
        m_lines.refresh();
    } catch (const data::ReportedError &) {
        // The update-error dialog has shown why; the change stays cached.
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
}

bool CompositionWindow::lineInEditing()
{
    // A line just inserted, or one already reopened by an earlier choice, is used as it stands.
    if (m_lines.state() != data::Dataset::State::Browse) return true;
    if (m_lines.isEmpty()) return false;
    // Choosing again is the way to change a saved line.
    m_lines.edit();
    setLineFieldsEnabled(true);
    // Read before the choice overwrites the line. The old quantity is kept because Edit_PrecoExit
    // writes m_quantity back.
    m_quantity = m_lines.value(u"QTD"_s).toDouble();
    // Only raw materials are part of the saved total, so a service line has no share to take out
    // of it. A material line saved at 30 gives 30 here, and a service line gives 0.
    m_savedPercentage = m_lines.value(u"MAT_SERV"_s).toString() == u"P"_s ? m_quantity : 0;
    // The old quantity is offered again, so changing just the article does not require retyping
    // it.
    Edit_Qtd->setText(data::editText(m_lines.value(u"QTD"_s), data::FieldType::Float));
    return true;
}

void CompositionWindow::chooseArticle(data::Dataset &list)
{
    const ui::LookupColumn code{u"CODIGO"_s, u"Artigo Nº"_s};
    const ui::LookupColumn name{u"DESIGNACAO"_s, u"Designação"_s};
    const ui::LookupColumns costs{{u"TIPOARTIGO"_s, u"TA"_s},
                                  {u"CUSTOPADRAO"_s, u"C.Padrão"_s},
                                  {u"PMCUSTO"_s, u"P.M.C."_s},
                                  {u"PULENTRA"_s, u"P.U.E."_s}};
    // The sort column leads. By number the list shows code, TA, designation and the three costs;
    // by name it shows designation, TA, code and the same costs. The type is inserted at position
    // 1 and the other cost columns are appended.
    ui::LookupColumns columns = &list == &ARTIGOS2 ? ui::LookupColumns{name, code} : ui::LookupColumns{code, name};
    columns.insert(columns.begin() + 1, costs.front());
    columns.append(costs.mid(1));
    if (!list.isOpen() || !ui::prompter().lookup(list, columns)) return;
    // The chosen code is looked up in ARTIGOS1 whichever list it came from, so the steps below
    // read from one dataset. The search comes before lineInEditing, so an article that is not
    // found leaves a saved line out of editing.
    if (!ARTIGOS1.locate(u"CODIGO"_s, {list.value(u"CODIGO"_s)}) || !lineInEditing()) return;
    m_choice = Choice::Material;
    m_lines.setValue(u"ARTIGO"_s, ARTIGOS1.value(u"CODIGO"_s));
    m_lines.setValue(u"DESIGNACAO"_s, ARTIGOS1.value(u"DESIGNACAO"_s));
    m_lines.setValue(u"UNIDADE"_s, ARTIGOS1.value(u"UNCOMPRA"_s));
    Edit_Artigo->setText(ARTIGOS1.value(u"CODIGO"_s).toString());
    Edit_Designacao->setText(ARTIGOS1.value(u"DESIGNACAO"_s).toString());
    Edit_Unidade->setText(ARTIGOS1.value(u"UNCOMPRA"_s).toString());
    // The price is only proposed in the field. The line receives PRECO when the price field is
    // left, after the user has had the chance to change it.
    const double price = suggestedPrice(m_priceType, ARTIGOS1.value(u"PULENTRA"_s).toDouble(),
                                        ARTIGOS1.value(u"PMCUSTO"_s).toDouble(),
                                        ARTIGOS1.value(u"CUSTOPADRAO"_s).toDouble());
    Edit_Preco->setText(data::editText(price, data::FieldType::Float));
}

void CompositionWindow::chooseOperation()
{
    data::Dataset &ops = operations();
    const ui::LookupColumns columns{
        {u"CODIGO"_s, u"Operação"_s}, {u"DESIGNACAO"_s, u"Designação"_s}, {u"PRECO"_s, u"Valor"_s}};
    // The order matters: a cancelled lookup returns before lineInEditing could put a saved line
    // into editing.
    if (!ops.isOpen() || !ui::prompter().lookup(ops, columns) || !lineInEditing()) return;
    m_choice = Choice::Service;
    // A service line names the operation's cost type, not its number.
    m_lines.setValue(u"ARTIGO"_s, ops.value(u"TIPOCUSTO"_s).toString());
    m_lines.setValue(u"DESIGNACAO"_s, ops.value(u"DESIGNACAO"_s));
    m_lines.setValue(u"UNIDADE"_s, ops.value(u"UNIDADE"_s));
    Edit_Artigo->setText(ops.value(u"TIPOCUSTO"_s).toString());
    Edit_Designacao->setText(ops.value(u"DESIGNACAO"_s).toString());
    Edit_Unidade->setText(ops.value(u"UNIDADE"_s).toString());
    // An operation has a single price, which is proposed directly without the price type that
    // articles go through.
    Edit_Preco->setText(data::editText(ops.value(u"PRECO"_s), data::FieldType::Float));
}

// Keeps the focus in the field being left, so the value can be corrected there.
void CompositionWindow::refuse(ui::FocusMove &move, const QString &message)
{
    ui::prompter().beep();
    if (!message.isEmpty()) ui::prompter().message(message);
    move.stay();
}

// Sends the focus to the article field when nothing was chosen and the field is blank or exactly
// "0". Any other text, or an earlier choice, returns false and the caller goes on to read the
// number.
bool CompositionWindow::refusedWithoutChoice(QLineEdit *field, ui::FocusMove &move)
{
    const QString text = field->text().trimmed();
    if (m_choice != Choice::None || (!text.isEmpty() && text != u"0"_s)) return false;
    ui::prompter().beep();
    move.redirect(Edit_Artigo);
    return true;
}

bool CompositionWindow::readNumber(QLineEdit *field, ui::FocusMove &move, double &value)
{
    try {
        const QVariant v = data::parseText(field->text().trimmed(), data::FieldType::Float);
        // A null result is turned into the same exception as unreadable text, so one handler
        // reports both. On failure value is left unchanged and the focus stays in the field.
        if (v.isNull()) throw data::ConversionError(data::conversionMessage(field->text(), data::FieldType::Float));
        value = v.toDouble();
        return true;
    } catch (const data::ConversionError &e) {
        ui::prompter().error(e.message());
        move.stay();
        return false;
    }
}

void CompositionWindow::Edit_QtdExit(ui::FocusMove &move)
{
    if (m_cancelling || refusedWithoutChoice(Edit_Qtd, move)) return;
    double quantity = 0;
    if (!readNumber(Edit_Qtd, move, quantity)) return;
    if (m_rules.percentages) {
        // Written as !(quantity > 0) so that a NaN is refused as well. Exactly 100 is accepted.
        // Services of a paste pass through this range check too, but not through the sum below.
        if (!(quantity > 0) || quantity > 100) return refuse(move, u"% Inválida, digite novamente ..."_s);
        // With 80 saved in all and this line saved at 30, typing 50 gives 80 - 30 + 50 = 100 and
        // passes, while 50.5 gives 100.5 and is refused. For a new line m_savedPercentage is 0, so
        // its whole quantity is added.
        if (m_choice == Choice::Material) {
            // A saved line chosen again counts with its new percentage only.
            if (percentDecimals(composedPercentage() - m_savedPercentage + quantity) > 100)
                return refuse(move, u"Execedeu os 100% ..."_s);
        }
    }
    // Kept apart from the dataset because Edit_PrecoExit writes it again when it saves the line.
    m_quantity = quantity;
    if (m_lines.state() != data::Dataset::State::Browse) m_lines.setValue(u"QTD"_s, quantity);
}

// Leaving the price field is the step that saves a line: it completes the price, quantity and
// type, applies them and returns to the grid.
void CompositionWindow::Edit_PrecoExit(ui::FocusMove &move)
{
    if (m_cancelling || refusedWithoutChoice(Edit_Preco, move)) return;
    double price = 0;
    if (!readNumber(Edit_Preco, move, price)) return;
    // With no line in editing there is nothing to save, and the focus moves on as asked.
    if (m_lines.state() == data::Dataset::State::Browse) return;
    m_lines.setValue(u"PRECO"_s, price);
    m_lines.setValue(u"QTD"_s, m_quantity);
    // MAT_SERV is written only after a choice. It decides whether the line counts in the
    // percentage total and how the price calculation treats it.
    if (m_choice != Choice::None) m_lines.setValue(u"MAT_SERV"_s, m_choice == Choice::Service ? u"S"_s : u"P"_s);
    saveAndReload();
    // Going to the grid instead of the next field runs DbGrid1Enter, which clears the fields and
    // shows the new total.
    move.redirect(DBGrid1);
}

} // namespace techdata
