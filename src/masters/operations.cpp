// TTESSF002 (operations window), TTESSFSPR002 (its search/print dialog), TTESSFPR002 (its report).
#include "masters/operations.h"

#include "data/tess_module.h"
#include "masters/designations.h"
#include "ui/db_edit.h"

namespace masters {

using namespace Qt::StringLiterals;

namespace {

// Given to the description as a function, not as a dataset, so live() is asked again at each call
// instead of once, when the static description is built.
data::Dataset &operations()
{
    return data::TDTTESS::live().OPERACOES;
}

// Serves both the existence check on Edit_TC and the designation printed beside each operation, so
// the two look in the same table.
data::Dataset &costTypes()
{
    return data::TDTTESS::live().TIPOCUSTO;
}

// Edit_PrecoExit: the reference from the row's cost type and code, each time the price is left.
void computeReference(MaintenanceWindow &window, ui::FocusMove &)
{
    // Works on the window's own dataset, so the result lands in the row being edited and
    // Edit_TipoCusto, bound to the same column, can show it.
    data::Dataset &d = window.dataset();
    // Leaving the price while merely browsing must not alter the row, and an index below 0 means
    // there is no current row to write to.
    if (d.state() == data::Dataset::State::Browse || d.currentRow() < 0) return;
    // The column TIPOCUSTO of an operation holds the composed reference, while its cost type
    // number is in TC. A null TC or CODIGO converts to 0, so a row with neither gets "X000000".
    d.setValue(u"TIPOCUSTO"_s,
               operationReference(d.value(u"TC"_s).toLongLong(), d.value(u"CODIGO"_s).toLongLong()));
}

} // namespace

// Pads both numbers, joins them and cuts the result to seven characters. Type 5 with operation 12
// gives "05" and "0012", hence "X050012".
QString operationReference(qlonglong costType, qlonglong operation)
{
    // One leading zero is enough for the types 1 to 99 that the rule of Edit_TC asks for. A type
    // of 100 would take three digits and push the last digit of the operation out of the cut
    // below.
    const QString type = costType < 10 ? u"0"_s + QString::number(costType) : QString::number(costType);
    // rightJustified pads but does not shorten here: 12 becomes "0012", while 12345 stays as it
    // is.
    const QString code = QString::number(operation).rightJustified(4, u'0');
    // The cut drops digits from the end: type 5 with 12345 makes "X0512345" and leaves "X051234".
    // Operations 12340 to 12349 of one type therefore share a reference, so it cannot serve as a
    // key.
    return (u"X"_s + type + code).left(7);
}

// The dialog TTESSFSPR002 also calls this to get its options, so window and dialog draw on one
// description.
const WindowDescription &TTESSF002::description()
{
    using reports::Column;
    using reports::Format;
    const QString caption = u"Tabela de Operações"_s;
    const auto price = data::DisplayFormat::number(u"#,##0.00"_s);
    // Kept as a small object of its own so that the listing's computed column below can carry a
    // copy of it.
    const Designation costType{.dataset = costTypes};
    // Built at the first call and kept for the life of the program. The fields depend on each
    // other: accepting Edit_TC copies TU from the cost type, which is why Edit_TU is disabled, and
    // leaving Edit_Preco fills TIPOCUSTO, which is why Edit_TipoCusto is read-only.
    static const WindowDescription d{
        .objectName = u"TTESSF002"_s,
        .caption = caption,
        .table = u"OPERACOES"_s,
        .dataset = operations,
        .program = u"Operacoes"_s,
        .fields =
            {
                {.name = u"Edit_TC"_s,
                 .column = u"TC"_s,
                 .caption = u"Tipo de Custo : "_s,
                 .hint = u"Tecla <INSERT> Para Procurar Tipo de Custo"_s,
                 .width = 50,
                 .rule = MustExist{.referenced = costTypes,
                                   .message = u"Tipo de Custo Inexistente"_s,
                                   .emptyMessage = u"Valor Inválido"_s,
                                   .limit = 100,
                                   .limitMessage = u"Digite [1..99]"_s,
                                   .label = u"LabelTipoCusto"_s,
                                   .copied = {u"TU"_s},
                                   .lookup = {{u"CODIGO"_s, u"Código"_s},
                                              {u"DESIGNACAO"_s, u"Designação"_s},
                                              {u"CLAS"_s, u"Classe"_s}}},
                 .validText = u"1"_s},
                {.name = u"Edit_Und"_s, .column = u"UNIDADE"_s, .caption = u"Unidade : "_s, .width = 50},
                {.name = u"Edit_TU"_s,
                 .column = u"TU"_s,
                 .caption = u"Tipo de Unidade : "_s,
                 .width = 30,
                 .disabled = true},
                {.name = u"Edit_Preco"_s,
                 .column = u"PRECO"_s,
                 .caption = u"Preço/% : "_s,
                 .hint = u"Preço Padrão"_s,
                 .width = 100,
                 .format = price,
                 .rule = SpecialCheck(computeReference),
                 .validText = u"12,5"_s},
                {.name = u"Edit_TipoCusto"_s,
                 .column = u"TIPOCUSTO"_s,
                 .caption = u"Referência : "_s,
                 .width = 80,
                 .readOnly = true},
            },
        .grid =
            {
                {.field = u"CODIGO"_s, .title = u"Operação Nº"_s, .centredTitle = true},
                {.field = u"DESIGNACAO"_s, .title = u"Designação da Operação"_s, .highlightedTitle = true},
                {.field = u"TC"_s, .title = u"TC"_s, .alignment = Qt::AlignCenter, .centredTitle = true},
                {.field = u"UNIDADE"_s, .title = u"Unid."_s},
                {.field = u"TU"_s, .title = u"T.Unid."_s, .alignment = Qt::AlignCenter, .centredTitle = true},
                {.field = u"TIPOCUSTO"_s, .title = u"Referência"_s},
            },
        .listing =
            {
                .title = u"Operações"_s,
                .documentName = caption,
                .columns = {Column{u"Código"_s, u"CODIGO"_s, 14, Qt::AlignRight, Format::integer()},
                            Column{u"Designação"_s, u"DESIGNACAO"_s, 48},
                            Column{u"Unidade"_s, u"UNIDADE"_s, 14},
                            Column{u"Tip.Und."_s, u"TU"_s, 13, Qt::AlignCenter},
                            Column{u"Preço"_s, u"PRECO"_s, 18, Qt::AlignRight, Format::fixed(2)},
                            Column{u"TC"_s, u"TC"_s, 7, Qt::AlignRight, Format::integer()},
                            Column{u"Designação TC"_s, u"DESIGNACAO_TC"_s, 42},
                            Column{u"Referência"_s, u"TIPOCUSTO"_s, 18}},
                // Two designations of 40 characters: the smaller type leaves them more room.
                .pointSize = 8,
                .numberPictures = {{u"PRECO"_s, u"#,##0.00"_s}},
                .computed = {{u"DESIGNACAO_TC"_s,
                              [costType](const reports::BandPrint &p) {
                                  // Runs for a printed row, long after description() has returned.
                                  // The lambda holds costType by value for that reason; a
                                  // reference to the local would dangle.
                                  const QString name = costType.of(p.value(u"TC"_s));
                                  // An empty name prints as the same text the window shows for an
                                  // unknown cost type, so the gap is visible on paper.
                                  return name.isEmpty() ? u"Tipo de Custo Inexistente"_s : name;
                              }}},
            },
        .print = {.dialog = u"TTESSFSPR002"_s, .show = printDialog<TTESSFSPR002, TTESSFPR002>},
    };
    return d;
}

} // namespace masters
