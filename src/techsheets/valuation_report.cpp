/*
 * Turns a finished costing into a banded report and shows or prints it. report() first writes the
 * figures, lines and warnings as text into row sets, then defines the bands that place those
 * texts, so the number formats are settled before layout. document() lays the report out, and
 * preview() and print() both start from it, so screen and paper get the same content. The child
 * rows are tied to their master row by position alone, so both lists must be filled in step.
 */
#include "techsheets/valuation_report.h"

#include "data/dataset_format.h"
#include "reports/layout.h"
#include "reports/listing_bands.h"
#include "reports/preview.h"
#include "session/session.h"
#include "ui/prompter.h"

#include <QPrinter>

namespace techsheets {

using namespace Qt::StringLiterals;

namespace {

// The seven figures, as the page captions them, with the fields that carry them.
const std::pair<const char *, QString> kFigures[] = {
    {"MP", u"Matéria Prima"_s},       {"MS", u"Matérias Subsidiárias"_s},
    {"MO", u"Mão de Obra"_s},         {"COM", u"Comercial"_s},
    {"EST", u"Estrutura"_s},          {"MARGEM", u"Margem"_s},
    {"PRECO", u"Preço por Unidade"_s}};

// The values go in by position: the heading, then the figures in the order of kFigures, which is
// how report() names the fields. A figure added or moved in one place must be added or moved in
// the other.
QVariantList figureRow(const QString &heading, const CostFigures &f)
{
    return {heading,
            costText(f.rawMaterials),
            costText(f.subsidiary),
            costText(f.labour),
            costText(f.commercial),
            costText(f.structure),
            costText(f.margin),
            costText(f.unitPrice)};
}

// The name and the service article are left out when empty. Component 2 named "Sola" with article
// "S10" gives "Componente 2 - Sola    Serviço : S10"; with neither it is just "Componente 2".
QString componentHeading(const ValuationPrint &c, const ComponentCost &component)
{
    QString heading = u"Componente %1"_s.arg(component.component);
    if (const QString name = c.componentNames.value(component.component); !name.isEmpty()) heading += u" - "_s + name;
    if (!component.serviceArticle.isEmpty()) heading += u"    Serviço : "_s + component.serviceArticle;
    return heading;
}

} // namespace

QString costText(double value)
{
    return data::formatNumber(value, u"#,##0.00"_s);
}

QString amountText(double value)
{
    return data::formatNumber(value, u"#,##0.0000"_s);
}

QString quantityText(double value)
{
    return data::formatNumber(value, u"#,##0.#####"_s);
}

TTESSFPR025::TTESSFPR025()
{
    m_printer.setupDialog = [](QPrinter &printer, QWidget *) { return ui::prompter().printerSetup(printer); };
}

reports::Report TTESSFPR025::report(const ValuationPrint &c)
{
    using namespace reports;
    Report r(kCaption);
    r.setCompany(session::current().WEmpNom);
    r.setPrintWhenEmpty(true);

    // One master row per component and one for the whole sheet; each row's lines (or, on the
    // sheet's row, the warnings) are its children.
    QStringList fields{u"HEADING"_s};
    for (const auto &[field, caption] : kFigures)
        fields << QLatin1String(field);
    auto masters = std::make_shared<TableRows>(fields);
    // Shared, because the row callbacks below run during layout, after report() has returned;
    // their copies of the pointer keep the tables alive.
    auto lines = std::make_shared<QList<std::shared_ptr<TableRows>>>();
    const QStringList lineFields{u"TIPO"_s, u"CODIGO"_s, u"DESIGNACAO"_s, u"QTD"_s, u"PRECO"_s, u"VALOR"_s};
    for (const ComponentCost &component : c.result.components) {
        masters->append(figureRow(componentHeading(c, component), component.figures));
        auto rows = std::make_shared<TableRows>(lineFields);
        // Picks this component's lines in the order the costing lists them. A component without
        // lines still gets an empty table, which holds its place in the list.
        for (const CostLine &l : c.result.lines)
            if (l.component == component.component)
                rows->append({costKindText(l.kind), l.code, l.designation, quantityText(l.quantity),
                              quantityText(l.price), amountText(l.amount)});
        lines->append(rows);
    }
    masters->append(figureRow(u"Ficha Técnica (todos os componentes)"_s, c.result.wholeSheet));
    // The whole sheet has no breakdown of its own, but its master row still looks one up. With 3
    // components the masters are rows 0 to 3, and lines->at(3) must exist.
    lines->append(std::make_shared<TableRows>(lineFields));
    auto warnings = std::make_shared<TableRows>(QStringList{u"AVISO"_s});
    for (const QString &w : c.result.warnings)
        warnings->append({w});
    r.setRows(masters);

    const qreal width = r.page.bodyWidth();
    // The sheet is captured by value since the header text is made during layout, when the costing
    // passed in by reference need not be relied on.
    r.pageHeader = titleHeader(
        kCaption, [sheet = c.result.sheet](const BandPrint &) { return u"Ficha Técnica Nº : %1"_s.arg(sheet); });
    r.pageHeader.setHeight(20);
    r.pageHeader.label(QRectF(0, 12, width, 5), u"Quantidade do lote : "_s +
                                                    data::formatNumber(c.input.batchQuantity, u"#,##0.###"_s) +
                                                    u"     Comercial : "_s + costText(c.input.commercialPercent) +
                                                    u" %     % Margem : "_s + costText(c.input.marginPercent));

    // The heading, then the seven figures one under the other, each after its caption.
    constexpr qreal kLine = 4.5;
    // 9 for the heading, 7 figures of 4.5 and 2 of space below give 42.5. The first figure starts
    // at 9 and the last ends at 40.5, so a further entry in kFigures makes the band grow with it.
    r.detail = Band(9 + kLine * std::size(kFigures) + 2);
    r.detail.field(QRectF(0, 2, width, 6), u"HEADING"_s, {}, TextStyle::heading(10));
    qreal y = 9;
    for (const auto &[field, caption] : kFigures) {
        // The unit price is the result of the other figures, so it alone stands out in the heading
        // style.
        const bool price = QLatin1String(field) == "PRECO"_L1;
        const TextStyle style = price ? TextStyle::heading() : TextStyle();
        r.detail.label(QRectF(4, y, 45, kLine), caption + u" : "_s, style.aligned(Qt::AlignRight));
        r.detail.field(QRectF(50, y, 25, kLine), QLatin1String(field), {}, style.aligned(Qt::AlignRight));
        y += kLine;
    }

    const QList<Column> columns{{u"Tipo"_s, u"TIPO"_s, 32},
                                {u"Código"_s, u"CODIGO"_s, 20},
                                {u"Designação"_s, u"DESIGNACAO"_s, 62},
                                {u"Quantid."_s, u"QTD"_s, 20, Qt::AlignRight},
                                {u"Preço"_s, u"PRECO"_s, 20, Qt::AlignRight},
                                {u"Valor"_s, u"VALOR"_s, 20, Qt::AlignRight}};
    SubDetail breakdown;
    breakdown.rows = [lines](const RowSource &, int row) -> std::shared_ptr<const RowSource> { return lines->at(row); };
    breakdown.header = columnTitles(columns);
    breakdown.detail = columnDetail(columns);
    r.subDetails.push_back(std::move(breakdown));

    SubDetail told;
    // The whole sheet was appended last, so its index is the row count less one. This must be read
    // after the masters are complete.
    const int sheetRow = masters->rowCount() - 1;
    told.rows = [warnings, sheetRow](const RowSource &, int row) -> std::shared_ptr<const RowSource> {
        // Component rows get an empty table, so the warnings print once, under the whole sheet.
        return row == sheetRow ? warnings : std::make_shared<TableRows>(QStringList{u"AVISO"_s});
    };
    told.header = Band(7);
    told.header.label(QRectF(0, 1, width, 5), u"Avisos :"_s, TextStyle::heading());
    told.detail = Band(5);
    told.detail.field(QRectF(4, 0, width - 4, 5), u"AVISO"_s);
    r.subDetails.push_back(std::move(told));

    r.pageFooter = listingFooter();
    return r;
}

reports::Document TTESSFPR025::document(const ValuationPrint &costing)
{
    return reports::layout(report(costing));
}

void TTESSFPR025::preview(const ValuationPrint &costing, QWidget *parent)
{
    // The dialog works with the form's own printer, the one print() uses too.
    reports::PreviewDialog dialog(document(costing), m_printer, parent);
    ui::prompter().showModal(dialog);
}

bool TTESSFPR025::print(const ValuationPrint &costing, QWidget *parent, bool askPrinterSetup)
{
    return m_printer.print(document(costing), askPrinterSetup, parent);
}

} // namespace techsheets
