// TTESSF005 (components window), TTESSFSPR005 (its print dialog), TTESSFPR005 (its report).
#include "masters/components.h"

#include "data/tess_module.h"

namespace masters {

using namespace Qt::StringLiterals;

namespace {

// Looked up at each call, so the static description follows the live module.
data::Dataset &rows()
{
    return data::TDTTESS::live().COMPONENTES;
}

} // namespace

// Built once, at the first call. There is no .code and no .fields entry, so the code keeps the
// defaults of WindowDescription and no fields are added to the code and designation.
const WindowDescription &TTESSF005::description()
{
    using reports::Column;
    using reports::Format;
    const QString caption = u"Componentes"_s;
    // The dialog offers no choice of order (.withOrder) and the listing prints no order caption
    // (.orderCaption). If a choice is ever offered, both settings need another look.
    static const WindowDescription d{
        .objectName = u"TTESSF005"_s,
        .caption = caption,
        .table = u"COMPONENTES"_s,
        .dataset = rows,
        .program = u"Componentes"_s,
        .designationWidth = 240,
        .grid =
            {
                {.field = u"CODIGO"_s, .title = u"Comp.Nº"_s, .centredTitle = true},
                {.field = u"DESIGNACAO"_s, .title = u"Componente"_s, .highlightedTitle = true},
            },
        .listing =
            {
                .title = u"Componentes"_s,
                .documentName = caption,
                .columns = {Column{u"Código"_s, u"CODIGO"_s, 15, Qt::AlignRight, Format::integer()},
                            Column{u"Designação"_s, u"DESIGNACAO"_s, 70}},
                .orderCaption = false,
            },
        .print = {.dialog = u"TTESSFSPR005"_s, .withOrder = false, .show = printDialog<TTESSFSPR005, TTESSFPR005>},
    };
    return d;
}

} // namespace masters
