// TTESSF001 (cost types window), TTESSFSPR001 (its search/print dialog), TTESSFPR001 (its report).
#include "masters/cost_types.h"

#include "data/tess_module.h"

namespace masters {

using namespace Qt::StringLiterals;

namespace {

// Looked up at each call, so the static description follows the live module.
data::Dataset &costTypes()
{
    return data::TDTTESS::live().TIPOCUSTO;
}

} // namespace

// Describes the window, its legends, its grid and its listing in one object, built at the first
// call and then shared. The search/print dialog takes its settings from the same object through
// orderDialog().
const WindowDescription &TTESSF001::description()
{
    using reports::Column;
    using reports::Format;
    const QString caption = u"Tabela de Tipos de Custo"_s;
    // One message for both InRange{1, 4, ...} rules, of Edit_Clas and Edit_Orcam. It names the
    // bounds, so a change of range must change this text as well.
    const QString classOrBudget = u"Digite de [1 a 4]"_s;
    // Two decimals and a thousands separator, for the waste field and its grid column. The listing
    // does not use it: there DESPERD has Format::fixed(2) and a number picture of its own, to be
    // kept in step.
    const auto percent = data::DisplayFormat::number(u"#,##0.00"_s);
    // The legends find their field by its name, so renaming Edit_Clas or Edit_Orcam means changing
    // .field in the legend too. Edit_TU turns what is typed into upper case, so "p" passes the
    // rule as "P"; a new unit type must be added to the rule, its message and the hint. CLAS is
    // also read outside this window: the general parameters accept as the machines' cost type only
    // one whose CLAS is 4, the "Tabela Máquinas" of the legend, so renumbering the classes would
    // break that check. CLAS_ORC is edited and printed but has no grid column.
    static const WindowDescription d{
        .objectName = u"TTESSF001"_s,
        .caption = caption,
        .table = u"TIPOCUSTO"_s,
        .dataset = costTypes,
        .program = u"Tipos de Custos"_s,
        .fields =
            {
                {.name = u"Edit_Clas"_s,
                 .column = u"CLAS"_s,
                 .caption = u"Classificação : "_s,
                 .width = 40,
                 .rule = InRange{1, 4, classOrBudget}},
                {.name = u"Edit_Orcam"_s,
                 .column = u"CLAS_ORC"_s,
                 .caption = u"Palete Orçamento : "_s,
                 .width = 40,
                 .rule = InRange{1, 4, classOrBudget}},
                {.name = u"Edit_TU"_s,
                 .column = u"TU"_s,
                 .caption = u"Tipo de Unidade : "_s,
                 .hint = u"Tipo de Unidade, [N-Numérica, P-Percentual, V-Valor Fixo, F-Preço Fixo]"_s,
                 .width = 40,
                 .upperCase = true,
                 .rule = OneOf{{u"N"_s, u"P"_s, u"F"_s, u"V"_s}, u"Digite [N]/[P]/[V]/[F]"_s}},
                {.name = u"Edit_Desperd"_s,
                 .column = u"DESPERD"_s,
                 .caption = u"Desperdício : "_s,
                 .hint = u"Indique a % de desperdício ..."_s,
                 .width = 80,
                 .suffix = u"(%)"_s,
                 .format = percent},
            },
        .legends =
            {
                {.name = u"PanelLabel"_s,
                 .field = u"Edit_Clas"_s,
                 .lines = {u"1, Tab.Oper.-Desenho/Quadros"_s, u"2, Tab.Oper. Pastas"_s, u"3, Tab.Oper.-Out.Custos"_s,
                           u"4, Tabela Máquinas"_s}},
                // The budget legend is hidden only when its field is left.
                {.name = u"Panel2"_s,
                 .field = u"Edit_Orcam"_s,
                 .title = u"Custos Orçamento"_s,
                 .lines = {u"1, Transform.Máq."_s, u"2, Transform.M.O."_s, u"3, Custos Fixos"_s, u"4, Estrutura"_s},
                 .hiddenByActions = false},
            },
        .grid =
            {
                {.field = u"CODIGO"_s, .title = u"Tipo Custo"_s, .centredTitle = true},
                {.field = u"DESIGNACAO"_s, .title = u"Designação"_s, .highlightedTitle = true},
                {.field = u"CLAS"_s, .title = u"Classe"_s, .alignment = Qt::AlignCenter, .centredTitle = true},
                {.field = u"TU"_s, .title = u"Tipo Unid."_s, .alignment = Qt::AlignCenter, .centredTitle = true},
                {.field = u"DESPERD"_s,
                 .title = u"% Desperd."_s,
                 .alignment = Qt::AlignCenter,
                 .centredTitle = true,
                 .highlightedTitle = true,
                 .format = percent},
            },
        .listing =
            {
                .title = u"Tipos de Custo"_s,
                .documentName = caption,
                .columns = {Column{u"Código"_s, u"CODIGO"_s, 15, Qt::AlignRight, Format::integer()},
                            Column{u"Designação"_s, u"DESIGNACAO"_s, 72},
                            Column{u"Clas."_s, u"CLAS"_s, 12, Qt::AlignCenter, Format::integer()},
                            Column{u"Palete Orçamento"_s, u"CLAS_ORC"_s, 34, Qt::AlignCenter, Format::integer()},
                            Column{u"Tipo Unidade"_s, u"TU"_s, 24, Qt::AlignCenter},
                            Column{u"Desperd. %"_s, u"DESPERD"_s, 20, Qt::AlignRight, Format::fixed(2)}},
                .numberPictures = {{u"DESPERD"_s, u"#,##0.00"_s}},
            },
        .print = {.dialog = u"TTESSFSPR001"_s, .show = printDialog<TTESSFSPR001, TTESSFPR001>},
    };
    return d;
}

} // namespace masters
