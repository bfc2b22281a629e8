// TFACF022A (base colours window) and TFACFPR022A (its report).
#include "masters/colour_combinations.h"

#include "data/company_modules.h"

namespace masters {

using namespace Qt::StringLiterals;

namespace {

// The description keeps this function, not the dataset, so the live module is looked up at each
// call and the static description is not tied to one module instance.
data::Dataset &colours()
{
    return data::TDTTABELAS::live().CORESBASE;
}

} // namespace

// What sets this window apart is data in one object, built at the first call and shared by later
// ones. The report form names this window as its template argument, so its listing is described
// here too.
const WindowDescription &TFACF022A::description()
{
    using reports::Column;
    using reports::Format;
    // Used twice, as the window's caption and as the printed document's name. It is read only
    // while d is initialised, so an ordinary local is enough.
    const QString caption = u"Tabela de Côres de Base"_s;
    // Designated initialisers must follow the order in which the members are declared, so a new
    // one goes in its place, not at the end. The limit 9999 also stands in the text of
    // invalidMessage, so the two change together. CODTINTURARIA and REDUZCODIGO must be unique,
    // each with its own message. SIGLACOR is edited and printed but has no grid column. The
    // listing's widths add up to 13 + 44 + 14 + 36 + 22 + 18 = 147; a further column must still
    // fit the page.
    static const WindowDescription d{
        .objectName = u"TFACF022A"_s,
        .caption = caption,
        .table = u"CORESBASE"_s,
        .dataset = colours,
        .program = u"Combinacoes de Cores"_s,
        .chapter = u"Tabelas"_s,
        .baseModule = true,
        .designationName = u"Edit_Design"_s,
        .designationWidth = 240,
        .code = {.typed = false,
                 .maximum = 9999,
                 .invalidMessage = u"DIGITE DE [1] a [9999]"_s,
                 .duplicateMessage = u"CÓDIGO DE COMPOSIÇÃO JÁ EXISTE ... <ENTER>"_s},
        .fields =
            {
                {.name = u"DBEdit1"_s, .column = u"SIGLACOR"_s, .caption = u"Sigla Reduzida : "_s, .width = 130},
                {.name = u"Edit_CodTinturaria"_s,
                 .column = u"CODTINTURARIA"_s,
                 .caption = u"Código Tinturaria : "_s,
                 .width = 100,
                 .rule = Unique{u"Código da Tinturaria Já Existe... <Enter>"_s}},
                {.name = u"Edit_ReduzCodigo"_s,
                 .column = u"REDUZCODIGO"_s,
                 .caption = u"Desc.ReduzCódigo : "_s,
                 .width = 70,
                 .rule = Unique{u"Descrição Reduzida para o Código Já Existe... <Enter>"_s}},
                {.name = u"Edit_ReduzDesign"_s,
                 .column = u"REDUZDESIGN"_s,
                 .caption = u"Desc.Reduz.Designação : "_s,
                 .width = 240},
            },
        .grid =
            {
                {.field = u"CODIGO"_s, .title = u"Código"_s, .alignment = Qt::AlignCenter, .centredTitle = true},
                {.field = u"DESIGNACAO"_s, .title = u"Designação da Côr"_s},
                {.field = u"CODTINTURARIA"_s, .title = u"Cód.Tinturaria"_s},
                {.field = u"REDUZCODIGO"_s, .title = u"Desc.Redz.Cód."_s},
                {.field = u"REDUZDESIGN"_s, .title = u"Desc.Reduz.Design."_s},
            },
        .listing =
            {
                .title = u"Côres de Base"_s,
                .documentName = caption,
                .columns = {Column{u"Código"_s, u"CODIGO"_s, 13, Qt::AlignRight, Format::integer()},
                            Column{u"Designação da Côr"_s, u"DESIGNACAO"_s, 44},
                            Column{u"Desc.Reduz.Código"_s, u"REDUZCODIGO"_s, 14},
                            Column{u"Desc.Reduz.Designação"_s, u"REDUZDESIGN"_s, 36},
                            Column{u"Sigla da Côr"_s, u"SIGLACOR"_s, 22},
                            Column{u"Código Tinturaria"_s, u"CODTINTURARIA"_s, 18}},
                // Six columns of long titles: in a smaller type they fit the portrait page.
                .pointSize = 8,
            },
        .print = {.button = u"BitPrint"_s, .withOrder = false, .show = previewReport<TFACFPR022A>},
        .departures = {.withoutCancelFlag = true, .savesOnClose = true, .highlightsCaptions = false},
    };
    return d;
}

} // namespace masters
