// TTESSF006 (print types window), TTESSFSPR006 (its print dialog), TTESSFPR006 (its report).
#include "masters/print_types.h"

#include "data/tess_module.h"

namespace masters {

using namespace Qt::StringLiterals;

namespace {

// Looked up through live() at each call, so the static description does not tie itself to one
// dataset object.
data::Dataset &rows()
{
    return data::TDTTESS::live().TIPOESTAMP;
}

} // namespace

// Built once, and also read by the constructor of TTESSFSPR006 for its options.
const WindowDescription &TTESSF006::description()
{
    using reports::Column;
    using reports::Format;
    const QString caption = u"Tipos de Estampado"_s;
    // No extra fields are listed, since the table has just a code and a designation. withOrder and
    // orderCaption are both false and belong together: the dialog offers no order, so the listing
    // has none to announce. Turning one on calls for the other.
    static const WindowDescription d{
        .objectName = u"TTESSF006"_s,
        .caption = caption,
        .table = u"TIPOESTAMP"_s,
        .dataset = rows,
        .program = u"Tipos de Estampado"_s,
        .designationWidth = 240,
        .grid =
            {
                {.field = u"CODIGO"_s, .title = u"Código"_s, .centredTitle = true},
                {.field = u"DESIGNACAO"_s, .title = u"Designação"_s, .highlightedTitle = true},
            },
        .listing =
            {
                .title = u"Tipos de Estampado"_s,
                .documentName = caption,
                .columns = {Column{u"Código"_s, u"CODIGO"_s, 15, Qt::AlignRight, Format::integer()},
                            Column{u"Designação"_s, u"DESIGNACAO"_s, 70}},
                .orderCaption = false,
            },
        .print = {.dialog = u"TTESSFSPR006"_s, .withOrder = false, .show = printDialog<TTESSFSPR006, TTESSFPR006>},
    };
    return d;
}

} // namespace masters
