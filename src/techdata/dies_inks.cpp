// TTESSF022 / TTESSF023 (dies and inks windows), TTESSFSPR022 / TTESSFSPR023 (their range
// dialogs), TTESSFPR022 / TTESSFPR023 (their reports).
#include "techdata/dies_inks.h"

#include "data/connections.h"
#include "data/tess_module.h"
#include "ui/db_edit.h"

namespace techdata {

using namespace Qt::StringLiterals;
using masters::FieldDescription;
using masters::WindowDescription;

namespace {

// Passed by name as the description's dataset, so live() is asked when the function is called and
// not when the static description is built.
data::Dataset &dies()
{
    return data::TDTTESS::live().CUNHOS;
}

data::Dataset &inks()
{
    return data::TDTTESS::live().TINTAS;
}

// The articles dies and inks are made of, with what a new entry's price is proposed from.
const QString kArticles = u"Select CODIGO, DESIGNACAO, TIPOARTIGO, PMCUSTO, CUSTOPADRAO From ARTIGOSCLS "
                          "Where TIPOARTIGO IN ('6', '7', '8', '9', '10', '11') Order By "_s;

// A price must be given; 0 is a price.
void checkPrice(masters::MaintenanceWindow &window, ui::FocusMove &move)
{
    if (window.currentValue(u"PRECO"_s).isNull()) window.refuse(move, u"Preço Inválido !!!"_s);
}

// The price is typed in these windows, so the field carries checkPrice. Its caption is a parameter
// because inks are priced per kilo and dies are not.
FieldDescription priceField(const QString &caption)
{
    return {.name = u"Edit_Preco"_s,
            .column = u"PRECO"_s,
            .caption = caption,
            .width = 110,
            .format = data::DisplayFormat::currency(),
            .rule = masters::SpecialCheck(checkPrice),
            .validText = u"2,5"_s};
}

// What the two windows share: rights chapter, the article field, the departures, the print step.
WindowDescription pricedList(WindowDescription d)
{
    // The description arrives by value and these settings are written over whatever the caller put
    // in the same members, so a window that needs its own chapter, departures or article field has
    // to set it after this call.
    d.chapter = u"Fichas Tecnicas"_s;
    // The designation slot of the common window is bound to column ARTIGO. The common designation
    // steps therefore act on the article number, and the entry's own DESIGNACAO becomes an
    // ordinary field, supplied by designationField.
    d.designationName = u"Edit_Artigo"_s;
    d.designationCaption = u"Referência Artigo : "_s;
    d.designationHint = u"Teclas <Insert> - Procura Numérica <Ctrl-Insert> Procura Alfabética"_s;
    d.designationWidth = 150;
    d.designationColumn = u"ARTIGO"_s;
    // The article's own check (Edit_DesignacaoExit) stands for the designation's.
    d.designationRequired = false;
    d.departures = {.activationSaves = true, .highlightsCaptions = false, .withTerminar = false, .footerPanel = false};
    // Copied from the caption, so the caller must have filled in the caption before calling.
    d.listing.documentName = d.caption;
    d.listing.rangeHeader = true;
    // The PRECO columns of the two listings carry no format of their own; their text comes from
    // here. A null price prints as blank, while a price of 0 prints as a currency amount.
    d.listing.computed = {{u"PRECO"_s, [](const reports::BandPrint &p) {
                               const QVariant v = p.value(u"PRECO"_s);
                               return v.isNull() ? QString() : data::formatCurrency(v.toDouble());
                           }}};
    return d;
}

// Shared by both range dialogs. It shows the article number and not the entry's CODIGO, in keeping
// with bounds that are given in articles.
QList<data::DatasetModel::Column> rangeGrid()
{
    return {{u"ARTIGO"_s, u"Artigo Nº"_s, {}, {}},
            {u"DESIGNACAO"_s, u"Designação"_s, {}, {}},
            {u"PRECO"_s, u"Preço"_s, data::DisplayFormat::currency(), {}}};
}

} // namespace

FieldDescription PricedArticleWindow::designationField(const QString &validText)
{
    return {.name = u"Edit_Designacao"_s,
            .column = u"DESIGNACAO"_s,
            .caption = u"Designação : "_s,
            .width = 300,
            .rule = masters::SpecialCheck([](masters::MaintenanceWindow &window, ui::FocusMove &move) {
                // Trimming makes a designation of blanks count as empty: three spaces are refused
                // just as a null is.
                if (window.currentValue(u"DESIGNACAO"_s).toString().trimmed().isEmpty())
                    window.refuse(move, u"Designação Inválida !!!"_s);
            }),
            .validText = validText};
}

// --- PricedArticleWindow ---

PricedArticleWindow::PricedArticleWindow(const WindowDescription &description, masters::WindowState &state,
                                         QWidget *parent)
    : MaintenanceWindow(description, state, parent), ARTIGOS1(QLatin1String(data::kCommercial)),
      ARTIGOS2(QLatin1String(data::kCommercial))
{
    ARTIGOS1.setObjectName(u"ARTIGOS1"_s);
    // kArticles ends in "Order By ", so the column appended here completes the statement. Both
    // lists hold the same articles: ARTIGOS1 runs by code and also serves the existence check,
    // ARTIGOS2 runs by designation for the alphabetical search.
    ARTIGOS1.setSql(kArticles + u"CODIGO"_s);
    ARTIGOS2.setObjectName(u"ARTIGOS2"_s);
    ARTIGOS2.setSql(kArticles + u"DESIGNACAO"_s);
    Edit_Artigo()->setToolTip(u"Tecla <Insert> - Procura Numérica, <Ctrl-Insert> - Procura Alfabética"_s);
    addLookup(Edit_Artigo(), u"Procura Numérica"_s, QKeySequence(Qt::Key_Insert), [this] { chooseArticle(ARTIGOS1); });
    addLookup(Edit_Artigo(), u"Procura Alfabética"_s, QKeySequence(Qt::CTRL | Qt::Key_Insert),
              [this] { chooseArticle(ARTIGOS2); });
}

// The closing cannot be left to the base destructor: by then both lists are destroyed, and a
// virtual call to closeDatasets would no longer reach this class.
PricedArticleWindow::~PricedArticleWindow()
{
    // The article lists are members: the window closes while they still exist.
    lifeCycle().ensureClosed();
}

void PricedArticleWindow::openDatasets()
{
    MaintenanceWindow::openDatasets();
    // The isOpen tests let this step run again without reopening a list that is already open.
    if (!ARTIGOS1.isOpen()) ARTIGOS1.open();
    if (!ARTIGOS2.isOpen()) ARTIGOS2.open();
}

void PricedArticleWindow::closeDatasets()
{
    MaintenanceWindow::closeDatasets();
    ARTIGOS1.close();
    ARTIGOS2.close();
}

void PricedArticleWindow::Edit_DesignacaoExit(ui::FocusMove &move)
{
    // A cancel in progress must get through even when the article is wrong, otherwise the user
    // could not leave a bad entry.
    if (windowState().cancelFlag == 1) return;
    // No row is being edited (the table is empty, or Cancelar dropped it): nothing to check.
    if (dataset().state() == data::Dataset::State::Browse) return;
    const QString typed = Edit_Artigo()->text();
    // On success ARTIGOS1 stands on the article found, and the value reads below depend on that
    // position. The text was taken beforehand so that the message quotes what was typed.
    if (!readCode(ARTIGOS1, currentValue(u"ARTIGO"_s))) {
        refuse(move, u"Artigo Inexistente ou Inválido !!! "_s + typed);
        return;
    }
    // An existing entry keeps its designation and price when its article is changed. During an
    // insert, every exit that passes the check proposes them again, over anything typed in the
    // meantime.
    if (dataset().state() != data::Dataset::State::Insert) return;
    dataset().setValue(u"DESIGNACAO"_s, ARTIGOS1.value(u"DESIGNACAO"_s));
    const double averageCost = ARTIGOS1.value(u"PMCUSTO"_s).toDouble();
    // The average cost wins when it is above zero, otherwise the standard cost is proposed. With
    // PMCUSTO 2.4 and CUSTOPADRAO 3 the price becomes 2.4; with PMCUSTO 0 or null it becomes 3.
    dataset().setValue(u"PRECO"_s, averageCost > 0 ? QVariant(averageCost) : ARTIGOS1.value(u"CUSTOPADRAO"_s));
}

void PricedArticleWindow::chooseArticle(data::Dataset &list)
{
    const ui::LookupColumn code{u"CODIGO"_s, u"Artigo Nº"_s};
    const ui::LookupColumn name{u"DESIGNACAO"_s, u"Designação"_s};
    const ui::LookupColumn type{u"TIPOARTIGO"_s, u"Tipo artigo"_s};
    // The list searches on its first column as the user types: the code, or the designation.
    const ui::LookupColumns columns = &list == &ARTIGOS2 ? ui::LookupColumns{name, code, type}
                                                         : ui::LookupColumns{code, name, type};
    // The tests run left to right, so the search appears only with an open list and a current row
    // to receive the answer. Giving up the search leaves the row untouched.
    if (!list.isOpen() || dataset().currentRow() < 0 || !ui::prompter().lookup(list, columns)) return;
    // A row at rest has to be put into edit before it takes a value; an edit or insert already
    // under way simply goes on.
    if (dataset().state() == data::Dataset::State::Browse) dataset().edit();
    // Only the article number is stored here, from whichever list was searched. The designation
    // and price of a new entry follow when the field is left, in Edit_DesignacaoExit.
    dataset().setValue(u"ARTIGO"_s, list.value(u"CODIGO"_s));
}

// --- TTESSF022 ---

const WindowDescription &TTESSF022::description()
{
    using reports::Column;
    using reports::Format;
    // Built on the first call and kept for the run, so the returned reference stays valid for the
    // windows and for the range dialog that reads the caption from it.
    static const WindowDescription d = pricedList({
        .objectName = u"TTESSF022"_s,
        .caption = u"Tabela de Cunhos"_s,
        .table = u"CUNHOS"_s,
        .dataset = dies,
        .program = u"Cunhos"_s,
        .fields = {PricedArticleWindow::designationField(u"Tinta"_s),
                   {.name = u"DBEdit3"_s,
                    .column = u"CORES"_s,
                    .caption = u"Nº de Côres : "_s,
                    .width = 50,
                    .validText = u"4"_s},
                   priceField(u"Preço : "_s)},
        .grid =
            {
                {.field = u"CODIGO"_s, .title = u"Código"_s, .centredTitle = true},
                {.field = u"ARTIGO"_s, .title = u"Artigo Nº"_s},
                {.field = u"DESIGNACAO"_s, .title = u"Designação"_s, .highlightedTitle = true},
                {.field = u"CORES"_s, .title = u"Nº Côres"_s, .alignment = Qt::AlignCenter, .centredTitle = true},
                {.field = u"PRECO"_s, .title = u"Preço"_s, .format = data::DisplayFormat::currency()},
            },
        .listing =
            {
                .title = u"Tabela de Cunhos"_s,
                .columns = {Column{u"Código"_s, u"CODIGO"_s, 14, Qt::AlignRight, Format::integer()},
                            Column{u"Código do Artigo"_s, u"ARTIGO"_s, 30},
                            Column{u"Designação do artigo"_s, u"DESIGNACAO"_s, 72},
                            Column{u"Preço"_s, u"PRECO"_s, 28, Qt::AlignRight},
                            Column{u"Nº Côres"_s, u"CORES"_s, 16, Qt::AlignRight, Format::integer()}},
            },
        .print = {.dialog = u"TTESSFSPR022"_s, .show = masters::printDialog<TTESSFSPR022, TTESSFPR022>},
    });
    return d;
}

// --- TTESSF023 ---

const WindowDescription &TTESSF023::description()
{
    using reports::Column;
    using reports::Format;
    // Differs from the dies in having no CORES column, in the per-kilo price captions and in the
    // upper limit on the code.
    static const WindowDescription d = pricedList({
        .objectName = u"TTESSF023"_s,
        .caption = u"Tabela de Tintas"_s,
        .table = u"TINTAS"_s,
        .dataset = inks,
        .program = u"Tintas"_s,
        // The ink number is a small-integer column.
        .code = {.maximum = 32767},
        .fields = {PricedArticleWindow::designationField(u"Tinta"_s), priceField(u"Preço Kg. : "_s)},
        .grid =
            {
                {.field = u"CODIGO"_s, .title = u"Código"_s, .centredTitle = true},
                {.field = u"ARTIGO"_s, .title = u"Artigo Nº"_s},
                {.field = u"DESIGNACAO"_s, .title = u"Designação"_s, .highlightedTitle = true},
                {.field = u"PRECO"_s, .title = u"Preço Kg."_s, .format = data::DisplayFormat::currency()},
            },
        .listing =
            {
                .title = u"Tabela de Tintas"_s,
                .columns = {Column{u"Código"_s, u"CODIGO"_s, 14, Qt::AlignRight, Format::integer()},
                            Column{u"Código do Artigo"_s, u"ARTIGO"_s, 30},
                            Column{u"Designação do artigo"_s, u"DESIGNACAO"_s, 72},
                            Column{u"Preço Kg."_s, u"PRECO"_s, 28, Qt::AlignRight}},
            },
        .print = {.dialog = u"TTESSFSPR023"_s, .show = masters::printDialog<TTESSFSPR023, TTESSFPR023>},
    });
    return d;
}

// --- The range dialogs: the order takes effect when the preview is asked for ---

TTESSFSPR022::TTESSFSPR022(masters::ListingForm &report, QWidget *parent)
    : RangeDialog(report, {u"TTESSFSPR022"_s, TTESSF022::description().caption, u"CUNHOS"_s, false, rangeGrid()},
                  parent)
{
}

// Reading the caption through description() builds the window's description if nothing has asked
// for it yet, so the dialog does not depend on the window having been created first.
TTESSFSPR023::TTESSFSPR023(masters::ListingForm &report, QWidget *parent)
    : RangeDialog(report, {u"TTESSFSPR023"_s, TTESSF023::description().caption, u"TINTAS"_s, false, rangeGrid()},
                  parent)
{
}

} // namespace techdata
