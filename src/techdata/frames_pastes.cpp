// TTESSF021 / TTESSF024 (frames and pastes windows), TTESSFSPR021 / TTESSFSPR024 (their range
// dialogs), TTESSFPR021 / TTESSFPR024 (their reports).
#include "techdata/frames_pastes.h"

#include "data/connections.h"
#include "data/dataset_model.h"
#include "data/sql.h"
#include "data/tess_module.h"
#include "reports/report.h"
#include "ui/action_button.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace techdata {

using namespace Qt::StringLiterals;
using masters::FieldDescription;
using masters::WindowDescription;

namespace {

// Called through the description each time the dataset is wanted, so the description itself holds
// no reference to the live module.
data::Dataset &frames()
{
    return data::TDTTESS::live().QUADROS;
}

data::Dataset &pastes()
{
    return data::TDTTESS::live().PASTASMAS;
}

// A measure must be given; no message.
void checkMeasure(const QString &column, masters::MaintenanceWindow &window, ui::FocusMove &move)
{
    // Only a null is refused; a measure of 0 passes. The column is a parameter so that width and
    // length can share the check.
    if (window.currentValue(column).isNull()) window.refuse(move);
}

// The price follows from the composition: shown, never typed.
FieldDescription priceField(const QString &caption)
{
    // There is no rule here because the user cannot enter the field. Its value reaches the row
    // through recomputePrice or a full re-costing.
    return {.name = u"Edit_Preco"_s,
            .column = u"PRECO"_s,
            .caption = caption,
            .width = 110,
            .disabled = true,
            .format = data::DisplayFormat::currency()};
}

// Fills in what frames and pastes share. The argument is a copy and the members set below replace
// the caller's, so the per-window parts are limited to names, fields, grid, listing titles and
// columns, and print step.
WindowDescription composedList(WindowDescription d)
{
    d.chapter = u"Fichas Tecnicas"_s;
    d.designationName = u"Edit_Artigo"_s;
    d.designationCaption = u"Referência Artigo : "_s;
    d.designationHint = u"Teclas <Insert> - Procura Numérica <Ctrl-Insert> Procura Alfabética"_s;
    d.designationWidth = 150;
    // As the designation slot now holds the article number, the entry's own DESIGNACAO is listed
    // among the ordinary fields of each window.
    d.designationColumn = u"ARTIGO"_s;
    d.designationRequired = false;
    d.deleteQuestion = u"Eliminação !!! Confirma ?"_s;
    d.departures = {.activationSaves = true, .highlightsCaptions = false, .withTerminar = false, .footerPanel = false};
    d.listing.documentName = d.caption;
    d.listing.rangeHeader = true;
    // Supplies the text of the PRECO column, which has no format in the listings. Null prints
    // blank, so an entry without a price can be told from one priced at 0.
    d.listing.computed = {{u"PRECO"_s, [](const reports::BandPrint &p) {
                               const QVariant v = p.value(u"PRECO"_s);
                               return v.isNull() ? QString() : data::formatCurrency(v.toDouble());
                           }}};
    return d;
}

QList<data::DatasetModel::Column> rangeGrid()
{
    return {{u"ARTIGO"_s, u"Artigo Nº"_s, {}, {}},
            {u"DESIGNACAO"_s, u"Designação"_s, {}, {}},
            {u"PRECO"_s, u"Preço"_s, data::DisplayFormat::currency(), {}}};
}

// The block of composition lines under each row of the listing: "T", "Mp/Ms Nº", "Designação
// Mp/Ms", "Quantid.", "Unid.", "Preço", indented under the row.
reports::SubDetail compositionBlock(const QString &linesTable, const QString &quantityPattern)
{
    using reports::BandPrint;
    using reports::TextStyle;
    // Positions and heights of the whole block are derived from these two, so a change here moves
    // titles, values and rule together.
    constexpr qreal indent = 10, line = 5;
    struct BlockColumn {
        QString title;
        qreal width;
        Qt::Alignment align;
        std::function<QString(const BandPrint &)> text;
    };
    // The inner function keeps its own QString copy of the field name, because it is called when
    // the report prints, long after this local helper has gone.
    auto plain = [](const char *field) {
        return [name = QString::fromLatin1(field)](const BandPrint &p) { return p.value(name).toString(); };
    };
    // Titles and values are laid out from this one table, which keeps each title above its values.
    // A new column needs just one entry here.
    const QList<BlockColumn> columns{
        {u"T"_s, 5, Qt::AlignLeft, plain("MAT_SERV")},
        {u"Mp/Ms Nº"_s, 26, Qt::AlignLeft, plain("ARTIGO")},
        {u"Designação Mp/Ms"_s, 70, Qt::AlignLeft, plain("DESIGNACAO")},
        {u"Quantid."_s, 26, Qt::AlignRight,
         [quantityPattern](const BandPrint &p) {
             // The pattern is captured by copy since it is used at print time. A null quantity
             // prints blank and not as 0.
             const QVariant v = p.value(u"QTD"_s);
             return v.isNull() ? QString() : data::formatNumber(v.toDouble(), quantityPattern);
         }},
        {u"Unid."_s, 10, Qt::AlignLeft, plain("UNIDADE")},
        {u"Preço"_s, 24, Qt::AlignRight, [](const BandPrint &p) {
             const QVariant v = p.value(u"PRECO"_s);
             return v.isNull() ? QString() : data::formatCurrency(v.toDouble());
         }}};
    reports::SubDetail block;
    // The table name is put into the text because SQL cannot bind a table name as a parameter, so
    // linesTable must be a fixed name given by the code, as both callers do. The pair at the end
    // binds :WCODIGO to CODIGO of the row being printed, which limits the lines to that entry.
    block.rows = reports::childQuery(data::connection(QLatin1String(data::kProgram)),
                                     u"SELECT MAT_SERV, ARTIGO, DESIGNACAO, QTD, UNIDADE, PRECO FROM %1 "
                                     "WHERE CODIGO = :WCODIGO ORDER BY DETAIL"_s.arg(linesTable),
                                     {{u"WCODIGO"_s, u"CODIGO"_s}});
    // An entry without composition lines still prints the block's headings.
    block.headerWhenEmpty = true;
    block.header.setHeight(2 * line + 3);
    block.header.label(QRectF(indent, 1, 120, line), u"M a t é r i a s   P r i m a s   e   S e r v i ç o s "_s,
                       TextStyle::heading());
    block.detail.setHeight(line);
    // x walks from the indent by each width plus a gap of 2, so the columns start at 10, 17, 45,
    // 117, 145 and 157.
    qreal x = indent;
    for (const BlockColumn &c : columns) {
        block.header.label(QRectF(x, line + 1, c.width, line), c.title, TextStyle::heading().aligned(c.align));
        block.detail.computed(QRectF(x, 0, c.width, line), c.text, TextStyle().aligned(c.align));
        x += c.width + 2;
    }
    // The loop leaves x one gap past the last column, at 183, so x - 2 ends the rule at 181, the
    // right edge of the price column (157 + 24).
    block.header.line(QPointF(indent, 2 * line + 2), QPointF(x - 2, 2 * line + 2));
    return block;
}

} // namespace

// --- ComposedArticleWindow ---

ComposedArticleWindow::ComposedArticleWindow(const WindowDescription &description, masters::WindowState &state,
                                             const CompositionRules &rules, data::Dataset &lines, Composed kind,
                                             QWidget *parent)
    : PricedArticleWindow(description, state, parent), m_rules(rules), m_lines(lines), m_kind(kind)
{
    BotMatPrima = ui::actionButton(this, u"BotMatPrima"_s, {}, u"Matéria Prima associada e Custos"_s,
                                   QStyle::SP_FileDialogDetailedView);
    BotMatPrima->setToolTip(u"Matéria Prima associada e Custos"_s);
    connect(BotMatPrima, &QToolButton::clicked, this, [this] { BotMatPrimaClick(); });
    auto *line = new QHBoxLayout;
    line->addWidget(BotMatPrima);
    line->addWidget(new QLabel(u"Ficha Técnica, Matéria Prima e Custos"_s, this));
    line->addStretch(1);
    BotRecalcular = ui::actionButton(this, u"BotRecalcular"_s, u"Recalcular preços"_s, u"Recalcular preços"_s,
                                     QStyle::SP_BrowserReload);
    // Starts disabled; DbGrid1Enter and DisableAcessosBotoes enable it when the user has the right
    // and the focus is in the main grid.
    BotRecalcular->setEnabled(false);
    connect(BotRecalcular, &QToolButton::clicked, this, [this] { BotRecalcularClick(); });
    line->addWidget(BotRecalcular);

    DBGrid2 = new ui::DbGrid(this);
    DBGrid2->setObjectName(u"DBGrid2"_s);
    DBGrid2->addExport();
    // The lines are only shown here and are changed through CompositionWindow. Refusing focus also
    // keeps this grid out of the tab order between the fields and the main grid.
    DBGrid2->setFocusPolicy(Qt::NoFocus);
    // The grid is the model's parent, so Qt deletes the two together.
    auto *model = new data::DatasetModel(&m_lines, DBGrid2);
    const auto quantity = data::DisplayFormat::number(rules.quantityPattern);
    // A percentage composition shows the line number first and the unit before the quantity; the
    // other kind shows MAT_SERV first and the quantity before the unit. The price closes both.
    if (rules.percentages) {
        model->addColumn(u"DETAIL"_s, u"Det"_s);
        model->addColumn(u"ARTIGO"_s, u"Artigo Nº"_s);
        model->addColumn(u"DESIGNACAO"_s, u"Designação"_s);
        model->addColumn(u"UNIDADE"_s, u"Unid."_s);
        model->addColumn(u"QTD"_s, u"Quant./Prc"_s, quantity);
    } else {
        model->addColumn(u"MAT_SERV"_s, u"P/S"_s);
        model->addColumn(u"ARTIGO"_s, u"Artigo Nº"_s);
        model->addColumn(u"DESIGNACAO"_s, u"Designação"_s);
        model->addColumn(u"QTD"_s, u"Quant."_s, quantity);
        model->addColumn(u"UNIDADE"_s, u"Unid."_s);
    }
    model->addColumn(u"PRECO"_s, u"Preço"_s, data::DisplayFormat::currency());
    DBGrid2->setModel(model);
    DBGrid2->setMinimumHeight(110);
    fitLinesGrid(DBGrid2);

    QGridLayout *grid = fieldsLayout();
    // Read before anything is added, because adding a row makes the count grow. The button line
    // takes this row and the lines grid the next, both across the full width beneath the fields
    // laid out by the base constructor.
    const int row = grid->rowCount();
    grid->addLayout(line, row, 0, 1, grid->columnCount());
    grid->addWidget(DBGrid2, row + 1, 0, 1, grid->columnCount());
}

// In this destructor closeDatasets still resolves to this class. Left to PricedArticleWindow's
// destructor, the call would stop at that class's version and leave the lines and PARGER open.
ComposedArticleWindow::~ComposedArticleWindow()
{
    // Closed here, while the lines and the general parameters are still this window's to close.
    lifeCycle().ensureClosed();
}

void ComposedArticleWindow::openDatasets()
{
    PricedArticleWindow::openDatasets();
    if (!m_lines.isOpen()) m_lines.open();
}

void ComposedArticleWindow::closeDatasets()
{
    // Closes in the reverse of the opening order, lines before header. PARGER is closed here too,
    // although it is FormActivate and not openDatasets that opens it.
    m_lines.close();
    PricedArticleWindow::closeDatasets();
    data::TDTTESS::live().PARGER.close();
}

void ComposedArticleWindow::FormActivate()
{
    // The price type of the composition lines is in the general parameters' row 1.
    data::Dataset &parameters = data::TDTTESS::live().PARGER;
    // A failure to open is shown and then falls through to the next test, where the dataset is
    // found closed. An unreadable table and a missing row 1 therefore both end with the window
    // closing.
    try {
        if (!parameters.isOpen()) parameters.open();
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
    if (!parameters.isOpen() || !parameters.locate(u"CODIGO"_s, {1})) {
        ui::prompter().message(u"Parâmetros Gerais Inexistentes ..."_s);
        close();
        // Leaves before the base activation, so its steps do not run on a window that is being
        // closed.
        return;
    }
    // Read on each activation, ahead of the base steps, and passed to CompositionWindow when the
    // composition is opened.
    m_priceType = parameters.value(u"TIPOPRECO"_s).toString().trimmed();
    PricedArticleWindow::FormActivate();
}

// Re-costing goes by the right to insert. The button's enabling and the click itself both ask
// here, so the two cannot disagree.
bool ComposedArticleWindow::mayRecost() const
{
    return session::granted(rightsFlags().INSERIR);
}

void ComposedArticleWindow::DisableAcessosBotoes()
{
    PricedArticleWindow::DisableAcessosBotoes();
    // Set after the base step so that this class has the last word on its own button: the right
    // alone is not enough, the focus must also be in the main grid.
    BotRecalcular->setEnabled(mayRecost() && DBGrid1->hasFocus());
}

void ComposedArticleWindow::DbGrid1Enter()
{
    // Noted before the base step runs, so that the decision at the end rests on how the grid was
    // entered. Entering it through a cancel must not save and re-price the row.
    const bool saves = windowState().cancelFlag == 0;
    PricedArticleWindow::DbGrid1Enter();
    // Undoes the disabling made by BotInserirClick: once the user is back in the grid, the insert
    // is over and a composition can be opened.
    BotMatPrima->setEnabled(true);
    BotRecalcular->setEnabled(mayRecost());
    if (saves) recomputePrice();
}

void ComposedArticleWindow::DbGrid1Exit(ui::FocusMove &move)
{
    // Re-costing re-reads the rows: not while one is being edited or inserted.
    BotRecalcular->setEnabled(false);
    PricedArticleWindow::DbGrid1Exit(move);
}

void ComposedArticleWindow::BotInserirClick()
{
    PricedArticleWindow::BotInserirClick();
    // The flag is tested after the base step, so the button is disabled only if an insert really
    // began. A row still being entered has no composition to open yet.
    if (windowState().insertFlag == 1) BotMatPrima->setEnabled(false);
}

void ComposedArticleWindow::BotMatPrimaClick()
{
    // A composition belongs to a coded entry, so without a code, an open dataset and a current row
    // the click does nothing.
    if (Edit_Codigo->text().trimmed().isEmpty() || !dataset().isOpen() || dataset().currentRow() < 0) return;
    {
        // The inner block destroys the composition window before the price is recomputed, so
        // nothing of it is still at work on the shared lines when the header is saved and read
        // again.
        CompositionWindow composition(m_rules, dataset(), m_lines, m_priceType, this);
        ui::prompter().showModal(composition);
    }
    recomputePrice();
}

void ComposedArticleWindow::recomputePrice()
{
    data::Dataset &header = dataset();
    if (!header.isOpen()) return;
    try {
        // Pending changes are written first because the price is stored through the connection and
        // not through the dataset: a row still held in the cache would not be there to receive it.
        header.applyUpdates();
        if (header.currentRow() < 0) return;
        // The key is taken before the refresh, which reads the rows again, and relocate then uses
        // it to bring the user back to the same entry.
        const QVariantList key = header.currentKey();
        storeCompositionPrice(data::connection(header.connectionName()), m_kind, header.value(u"CODIGO"_s));
        header.refresh();
        header.relocate(key);
    } catch (const data::ReportedError &) {
        // The update-error dialog has shown why; the change stays cached.
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
}

void ComposedArticleWindow::BotRecalcularClick()
{
    data::Dataset &header = dataset();
    // The right and the browse state are tested again here and not left to the button's enabling,
    // because the refresh below would read over a row still being edited.
    if (!mayRecost() || !header.isOpen() || header.state() != data::Dataset::State::Browse) return;
    const QString question = m_kind == Composed::Frames
                                 ? u"Recalcular os preços de todos os quadros com os custos actuais das matérias "
                                   "primas. Confirma ?"_s
                                 : u"Recalcular os preços de todas as pastas, colas e floco com os custos actuais "
                                   "das matérias primas. Confirma ?"_s;
    if (!ui::prompter().confirm(question)) return;
    try {
        // With no current row the key stays empty and the return to the row is skipped below.
        const QVariantList key = header.currentRow() >= 0 ? header.currentKey() : QVariantList();
        // The run covers just this window's kind, so re-costing from the frames window leaves
        // pastes alone and the reverse. It works with two connections: the one that holds the
        // entries and the commercial one.
        const Recosting outcome = recostPrices(data::connection(header.connectionName()),
                                               data::connection(QLatin1String(data::kCommercial)), {m_kind});
        header.refresh();
        if (!key.isEmpty()) header.relocate(key);
        // The lines on screen were read before the run, so they are read again along with the
        // header.
        if (m_lines.isOpen()) m_lines.refresh();
        ui::prompter().message(recostingSummary(outcome).join(u'\n'));
    } catch (const data::DatabaseError &e) {
        ui::showDatabaseError(e);
    }
}

// --- TTESSF021 ---

TTESSF021::TTESSF021(QWidget *parent)
    : ComposedArticleList(CompositionWindow::frameRules(), data::TDTTESS::live().QUADROSDET, Composed::Frames, parent)
{
}

const WindowDescription &TTESSF021::description()
{
    using reports::Column;
    using reports::Format;
    // Kept for the run like the other descriptions. Width and length appear as one measure, "90 x
    // 120", because Edit_Comprim stays on the line of Edit_Largura with "x" as its caption; each
    // is still checked on its own.
    static const WindowDescription d = composedList({
        .objectName = u"TTESSF021"_s,
        .caption = u"Tabela de Quadros"_s,
        .table = u"QUADROS"_s,
        .dataset = frames,
        .program = u"Quadros"_s,
        .fields = {PricedArticleWindow::designationField(u"Quadro"_s),
                   {.name = u"Edit_Largura"_s,
                    .column = u"LARGURA"_s,
                    .caption = u"Medida (LxC), Cm : "_s,
                    .width = 50,
                    .rule = masters::SpecialCheck([](masters::MaintenanceWindow &w, ui::FocusMove &m) {
                        // The rule is called with just the window and the move, so the lambda adds
                        // the column that checkMeasure needs.
                        checkMeasure(u"LARGURA"_s, w, m);
                    }),
                    .validText = u"90"_s},
                   {.name = u"Edit_Comprim"_s,
                    .column = u"COMPRIM"_s,
                    .caption = u"x"_s,
                    .width = 50,
                    .sameLine = true,
                    .rule = masters::SpecialCheck([](masters::MaintenanceWindow &w, ui::FocusMove &m) {
                        checkMeasure(u"COMPRIM"_s, w, m);
                    }),
                    .validText = u"120"_s},
                   {.name = u"Edit_Cores"_s, .column = u"CORES"_s, .caption = u"Nº Côres : "_s, .width = 50},
                   priceField(u"Preço : "_s)},
        .grid =
            {
                {.field = u"CODIGO"_s, .title = u"Código"_s, .centredTitle = true},
                {.field = u"ARTIGO"_s, .title = u"Artigo Nº"_s},
                {.field = u"DESIGNACAO"_s, .title = u"Designação"_s, .highlightedTitle = true},
                {.field = u"PRECO"_s, .title = u"Preço"_s, .format = data::DisplayFormat::currency()},
                {.field = u"LARGURA"_s, .title = u"Larg. x"_s, .alignment = Qt::AlignCenter},
                {.field = u"COMPRIM"_s, .title = u"Comp."_s, .alignment = Qt::AlignCenter},
                {.field = u"CORES"_s, .title = u"Nº Cores"_s, .alignment = Qt::AlignCenter},
            },
        .listing =
            {
                .title = u"Tabela de Quadros"_s,
                .columns = {Column{u"Código"_s, u"CODIGO"_s, 14, Qt::AlignRight, Format::integer()},
                            Column{u"Artigo Nº"_s, u"ARTIGO"_s, 30},
                            Column{u"Designação do artigo"_s, u"DESIGNACAO"_s, 72},
                            Column{u"Preço"_s, u"PRECO"_s, 28, Qt::AlignRight}},
            },
        .print = {.dialog = u"TTESSFSPR021"_s, .show = masters::printDialog<TTESSFSPR021, TTESSFPR021>},
    });
    return d;
}

// --- TTESSF024 ---

TTESSF024::TTESSF024(QWidget *parent)
    : ComposedArticleList(CompositionWindow::pasteRules(), data::TDTTESS::live().PASTASDET, Composed::Pastes, parent)
{
}

const WindowDescription &TTESSF024::description()
{
    using reports::Column;
    using reports::Format;
    // The material type accepts P, C or F. A new row starts as P, and upper-casing lets the user
    // type a small "c" for C.
    static const WindowDescription d = composedList({
        .objectName = u"TTESSF024"_s,
        .caption = u"Tabela de Pastas;Colas e Floco"_s,
        .table = u"PASTASMAS"_s,
        .dataset = pastes,
        .program = u"Pastas, Colas, Floco"_s,
        .fields = {PricedArticleWindow::designationField(u"Quadro"_s),
                   {.name = u"Edit_TipoMatPrm"_s,
                    .column = u"TIPOMATPRM"_s,
                    .caption = u"Tipo de Material : "_s,
                    .width = 30,
                    .suffix = u"P, Pastas - C, Colas - F, Floco"_s,
                    .upperCase = true,
                    .newRowValue = u"P"_s,
                    .rule = masters::OneOf{{u"P"_s, u"C"_s, u"F"_s}, u"Tipo de Material Inválido Inválido !!!"_s}},
                   priceField(u"Preço Kg. : "_s)},
        .grid =
            {
                {.field = u"CODIGO"_s, .title = u"Código"_s, .centredTitle = true},
                {.field = u"TIPOMATPRM"_s, .title = u"Tipo Mat."_s, .alignment = Qt::AlignCenter},
                {.field = u"ARTIGO"_s, .title = u"Artigo Nº"_s},
                {.field = u"DESIGNACAO"_s, .title = u"Designação"_s, .highlightedTitle = true},
                {.field = u"PRECO"_s, .title = u"Preço Kg."_s, .format = data::DisplayFormat::currency()},
            },
        .listing =
            {
                .title = u"Tabela de Pastas;Colas e Floco"_s,
                .columns = {Column{u"Código"_s, u"CODIGO"_s, 14, Qt::AlignRight, Format::integer()},
                            Column{u"Artigo Nº"_s, u"ARTIGO"_s, 30},
                            Column{u"Designação do artigo"_s, u"DESIGNACAO"_s, 66},
                            Column{u"Preço Kg."_s, u"PRECO"_s, 26, Qt::AlignRight},
                            Column{u"Tipo Mat."_s, u"TIPOMATPRM"_s, 18, Qt::AlignCenter}},
            },
        .print = {.dialog = u"TTESSFSPR024"_s, .show = masters::printDialog<TTESSFSPR024, TTESSFPR024>},
    });
    return d;
}

// --- The reports ---

void TTESSFPR021::addBands(reports::Report &report) const
{
    // The quantity pattern comes from the same rules that format the window's lines grid, so a
    // quantity reads alike on paper and on screen.
    report.subDetails.push_back(compositionBlock(u"QUADROSDET"_s, CompositionWindow::frameRules().quantityPattern));
}

void TTESSFPR024::addBands(reports::Report &report) const
{
    report.subDetails.push_back(compositionBlock(u"PASTASDET"_s, CompositionWindow::pasteRules().quantityPattern));
}

// --- The range dialogs: a click on either order reopens the list at once ---

TTESSFSPR021::TTESSFSPR021(masters::ListingForm &report, QWidget *parent)
    : RangeDialog(report, {u"TTESSFSPR021"_s, TTESSF021::description().caption, u"QUADROS"_s, true, rangeGrid()},
                  parent)
{
}

// Passes true where the dies and inks dialogs pass false; this is the setting that makes a click
// on an order reopen the list at once.
TTESSFSPR024::TTESSFSPR024(masters::ListingForm &report, QWidget *parent)
    : RangeDialog(report, {u"TTESSFSPR024"_s, TTESSF024::description().caption, u"PASTASMAS"_s, true, rangeGrid()},
                  parent)
{
}

} // namespace techdata
