// TTESSFPR026 (the report of the technical-sheet listing) and the listing statement.
#include "techsheets/sheet_report.h"

#include "data/connections.h"
#include "data/dataset_format.h"
#include "data/tess_module.h"
#include "reports/dataset_rows.h"
#include "reports/layout.h"
#include "reports/listing_bands.h"
#include "reports/paint.h"
#include "reports/preview.h"
#include "session/session.h"
#include "techsheets/machine_list.h"
#include "ui/prompter.h"

#include <array>

namespace techsheets {

using namespace Qt::StringLiterals;
using reports::Band;
using reports::BandPrint;
using reports::Format;
using reports::TextStyle;

// --- The listing statement ---

namespace {

// One row per sheet and component. The joins are inner, so a sheet without its frame, customer or
// article row is not listed, and BETWEEN includes both ends of each range. QUADRO is here the
// frame's designation; the report fetches the number elsewhere. The closing space lets
// sheetListingSql append the ORDER BY clause.
const QString kListing =
    u"SELECT FIC.CODIGO, FIC.REFERENCIA, ART.DESIGNACAO, FIC.CLIENTE, CLI.SIGLA, FIC.DATAABERTURA, FIC.DESENHO,"
    " QUAD.DESIGNACAO AS QUADRO, FIC.ARTIGO_SERV, FIC.COMPONENTE, CLI.NOME AS CLINOME"
    " FROM TESSARIL..FICTECMAS FIC"
    " INNER JOIN TESSARIL..QUADROS QUAD ON QUAD.CODIGO = FIC.QUADRO"
    " INNER JOIN CLIENTES CLI ON CLI.CODIGO = FIC.CLIENTE"
    " INNER JOIN ARTIGOSCLS ART ON ART.CODIGO = FIC.ARTIGO_SERV COLLATE SQL_Latin1_General_CP1_CI_AS"
    " WHERE FIC.CLIENTE BETWEEN :WCLINRO1 AND :WCLINRO2"
    " AND FIC.CODIGO BETWEEN :WFICTEC1 AND :WFICTEC2"
    " AND FIC.ARTIGO_SERV BETWEEN :WARTNRO1 AND :WARTNRO2"
    " AND DATE_VALUE(FIC.DATAABERTURA) BETWEEN DATE_VALUE(:WDATA1) AND DATE_VALUE(:WDATA2)"
    " AND ART.DESIGNACAO LIKE :EDIT_DESIGN"
    " AND CLI.NOME LIKE :EDIT_NOMECLI "_s;

QDateTime startOf(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace

// Sets only the two dates, both to the session date; the other limits keep the initial values of
// the struct.
SheetLimits SheetLimits::defaults(const QDate &sessionDate)
{
    SheetLimits l;
    l.dateFrom = l.dateTo = sessionDate;
    return l;
}

QString sheetListingSql(SheetOrder order)
{
    // The order is one of these three; the sheet and component keep a sheet's rows together.
    switch (order) {
    case SheetOrder::Date:
        return kListing + u"ORDER BY FIC.DATAABERTURA, FIC.CODIGO, FIC.COMPONENTE"_s;
    case SheetOrder::Service:
        return kListing + u"ORDER BY FIC.ARTIGO_SERV, FIC.CODIGO, FIC.COMPONENTE"_s;
    // Leaves the switch for the return below, so the function has a result on every path.
    case SheetOrder::Customer:
        break;
    }
    return kListing + u"ORDER BY FIC.CLIENTE, FIC.CODIGO, FIC.COMPONENTE"_s;
}

// The names are the placeholders of kListing without their colon, and the three orders share them.
// A placeholder added to the statement needs its value here. The window's listing and the report
// both bind through this function, which keeps their selections alike.
void bindSheetLimits(data::Dataset &listing, const SheetLimits &l)
{
    listing.setParam(u"WCLINRO1"_s, l.customerFrom);
    listing.setParam(u"WCLINRO2"_s, l.customerTo);
    listing.setParam(u"WFICTEC1"_s, l.sheetFrom);
    listing.setParam(u"WFICTEC2"_s, l.sheetTo);
    // An empty bound is an empty text, not a null that no code lies above.
    listing.setParam(u"WARTNRO1"_s, l.articleFrom.isNull() ? u""_s : l.articleFrom);
    listing.setParam(u"WARTNRO2"_s, l.articleTo.isNull() ? u""_s : l.articleTo);
    listing.setParam(u"WDATA1"_s, startOf(l.dateFrom));
    listing.setParam(u"WDATA2"_s, startOf(l.dateTo));
    listing.setParam(u"EDIT_DESIGN"_s, l.serviceDesignation);
    listing.setParam(u"EDIT_NOMECLI"_s, l.customerName);
}

// --- The bands ---

namespace {

// Lengths in the bands are millimetres. kBody is the width of the body: rules run from 0 to 190,
// and the last column of each table ends there.
constexpr qreal kLine = 4.5;
constexpr qreal kBody = 190;

// Heights the report gives in its own units, pixels of a 96-dot inch.
constexpr qreal fromUnits(int units)
{
    // 25.4 mm to the inch over 96 pixels: 20 units give 5.29 mm, 38 give 10.05 mm and 57 give
    // 15.08 mm.
    return units * 25.4 / 96;
}

TextStyle plain(qreal size = 8)
{
    TextStyle s;
    s.pointSize = size;
    return s;
}

TextStyle bold(qreal size = 8)
{
    return TextStyle::heading(size);
}

// A text the band's callback fills, found by its name.
void slot(Band &band, const QRectF &rect, const QString &name, const TextStyle &style = plain())
{
    // The callback is empty because the text comes later, when the band's beforePrint calls
    // setText with the same name.
    band.computed(rect, {}, style, name);
}

// Room after a caption, so that the screen's hinted fonts, a little wider, still fit.
constexpr qreal kCaptionRoom = 3.5;

// The width of the widest caption with its room.
qreal widest(std::initializer_list<QString> captions, const TextStyle &style = plain())
{
    qreal w = 0;
    for (const QString &c : captions)
        w = std::max(w, reports::textWidthMm(c, style));
    return w + kCaptionRoom;
}

// A caption and, right after it, the text slot `name`; returns where the slot ends.
qreal captioned(Band &band, qreal x, qreal y, const QString &caption, const QString &name, qreal width,
                const TextStyle &captionStyle = plain(), const TextStyle &valueStyle = bold())
{
    // The value starts where the measured caption ends: at x 0, a caption 20 mm wide takes 23.5 mm
    // with its room, and a 25 mm slot then ends at 48.5, which is returned for placing the next
    // one.
    const qreal w = widest({caption}, captionStyle);
    band.label(QRectF(x, y, w, kLine), caption, captionStyle);
    slot(band, QRectF(x + w, y, width, kLine), name, valueStyle);
    return x + w + width;
}

QString numberText(const QVariant &v)
{
    // Up to 15 significant digits without padding zeros, so 2.50 prints as two and a half with a
    // single decimal. Null gives an empty text, not 0.
    return v.isNull() ? QString() : data::locale().toString(v.toDouble(), 'g', 15);
}

QString dateText(const QVariant &v)
{
    return Format::date().apply(v);
}

data::TDTTESS &module()
{
    return data::TDTTESS::live();
}

// The current row's value of a data-module dataset, null when it has no row.
QVariant current(const data::Dataset &ds, const QString &field)
{
    // A value is asked for only when the dataset is open and stands on a row; the short-circuit
    // keeps that order.
    return ds.isOpen() && ds.currentRow() >= 0 ? ds.value(field) : QVariant();
}

} // namespace

// Builds the layouts without touching any data. The machine and colour rows read their fields by
// name from their own row source, while the sheet band has empty named slots that
// TTESSFPR026::report() fills. A slot renamed here must be renamed there too.
struct TTESSFPR026::Bands {
    // The sheet: its head line, "Classficação" with the service, reference, frame and design at
    // the left and right, the observations, then the quality blocks.
    static Band sheet()
    {
        Band b;
        // y runs down the band as parts are added and becomes its height at the end, so a part
        // inserted anywhere pushes the rest down.
        qreal y = 1;
        b.line(QPointF(0, y), QPointF(kBody, y));
        y += 1;
        const TextStyle head = bold(9);
        captioned(b, 0, y, u"Cód. Estampado : "_s, u"CODIGO"_s, 25, head, bold(10));
        captioned(b, 58, y, u"Componente : "_s, u"COMPONENTE"_s, 55, head, head);
        captioned(b, 132, y, u"Data Abertura : "_s, u"DATAABERTURA"_s, 24, head, head);
        y += 7;
        b.label(QRectF(0, y, 60, kLine), u"Classficação : "_s, head);
        y += kLine + 1;

        // Left: service, reference, frame; right: design, customer, print type, colours, size; each
        // side's values in one column after its widest caption.
        const qreal top = y, rx = 100;
        // The observations caption is measured with the left side because its lines further down
        // start at the same column.
        const qreal lc = widest({u"Serviço : "_s, u"Referência : "_s, u"Quadro : "_s, u"Observações : "_s});
        const qreal rc = widest(
            {u"Desenho : "_s, u"Cliente : "_s, u"Tipo de Estampado : "_s, u"Nº de Cores : "_s, u"Medida (LxC) : "_s});
        auto left = [&](qreal at, const QString &caption, const QString &name) {
            b.label(QRectF(0, at, lc, kLine), caption);
            // Stops 2 mm short of the right side, which begins at 100.
            slot(b, QRectF(lc, at, rx - lc - 2, kLine), name, bold());
        };
        auto right = [&](qreal at, const QString &caption, const QString &name) {
            b.label(QRectF(rx, at, rc, kLine), caption);
            slot(b, QRectF(rx + rc, at, kBody - rx - rc, kLine), name, bold());
        };
        // The left side places its lines as offsets from y without moving it, so the right side
        // can start level with it at top.
        left(y, u"Serviço : "_s, u"ARTIGO_SERV"_s);
        slot(b, QRectF(lc, y + kLine, rx - lc - 2, kLine), u"ARTDESIGN"_s);
        left(y + 2 * kLine, u"Referência : "_s, u"REFERENCIA"_s);
        b.label(QRectF(0, y + 3 * kLine, lc, kLine), u"Quadro : "_s);
        slot(b, QRectF(lc, y + 3 * kLine, 20, kLine), u"QUADRONRO"_s, bold());
        // The number slot before it is 20 mm wide, so starting 25 mm after lc leaves a gap of 5 mm
        // on the shared line.
        captioned(b, lc + 25, y + 3 * kLine, u"Qtd : "_s, u"NROQUADROS"_s, 12);
        slot(b, QRectF(lc, y + 4 * kLine, rx - lc - 2, kLine), u"QUADRODESIGN"_s);

        right(top, u"Desenho : "_s, u"DESENHO"_s);
        slot(b, QRectF(rx + rc, top + kLine, kBody - rx - rc, kLine), u"ESTAMPDESIGN"_s);
        right(top + 2 * kLine, u"Cliente : "_s, u"CLINOME"_s);
        right(top + 3 * kLine, u"Tipo de Estampado : "_s, u"TIPOESTAMP"_s);
        right(top + 4 * kLine, u"Nº de Cores : "_s, u"NROCORES"_s);
        right(top + 5 * kLine, u"Medida (LxC) : "_s, u"MEDIDA"_s);
        // The right side is the taller one with six lines against five, so it decides where the
        // next part starts: 6 times 4.5 plus 1 is 28 mm below top.
        y = top + 6 * kLine + 1;

        b.label(QRectF(0, y, lc, kLine), u"Observações : "_s);
        for (int i = 1; i <= 4; ++i)
            slot(b, QRectF(lc, y + (i - 1) * kLine, kBody - lc, kLine), u"OBSERV%1"_s.arg(i));
        y += 4 * kLine + 1;
        b.line(QPointF(0, y), QPointF(kBody, y));
        y += 1;

        // Quality: other requirements and the washing test, each flag after its question.
        b.label(QRectF(0, y, 40, kLine), u"Qualidade : "_s, head);
        y += kLine + 0.5;
        const qreal qc = widest({u"Outros requisitos : "_s, u"Teste de Lavagem : "_s}, bold());
        b.label(QRectF(0, y, qc, kLine), u"Outros requisitos : "_s, bold());
        // captioned returns the end of each flag, so the questions follow one another at 6 mm
        // distance whatever their width.
        qreal x = qc;
        for (const auto &[caption, name] :
             {std::pair{u"Alta frequência ? "_s, u"ALTAFREQ"_s}, std::pair{u"Prensas ? "_s, u"PRENSAS"_s},
              std::pair{u"Pedras ?  "_s, u"PEDRAS"_s}, std::pair{u"Spray ?  "_s, u"SPRAY"_s}})
            x = captioned(b, x, y, caption, name, 5) + 6;
        y += kLine + 0.5;
        b.label(QRectF(0, y, qc, kLine), u"Teste de Lavagem : "_s, bold());
        captioned(b, qc, y, u"Executado ? "_s, u"EXECUTADO"_s, 5);
        y += kLine;
        // Each line: its flag, who or which bulletin, and the date, in columns.
        const qreal flag = qc + widest({u"Aprovado ? "_s, u"Rejeitado ? "_s});
        const qreal who = flag + 8, whoValue = who + widest({u"Responsável : "_s, u"BNC Nº : "_s});
        const qreal when = whoValue + 34;
        // Each entry holds the first caption, its flag slot, the second caption, its value slot
        // and the date slot. The last entry is a second approval, with field names ending in 1.
        const std::array<std::array<QString, 5>, 3> lines = {{
            {u"Aprovado ? "_s, u"APROVADO"_s, u"Responsável : "_s, u"APROVRESP"_s, u"APROVDATA"_s},
            {u"Rejeitado ? "_s, u"REJEITADO"_s, u"BNC Nº : "_s, u"REJEITBNCNRO"_s, u"REJEITDATA"_s},
            {u"Aprovado ? "_s, u"APROVADO1"_s, u"Responsável : "_s, u"APROVRESP1"_s, u"APROVDATA1"_s},
        }};
        for (const auto &line : lines) {
            b.label(QRectF(qc, y, flag - qc, kLine), line[0]);
            slot(b, QRectF(flag, y, 6, kLine), line[1], bold());
            b.label(QRectF(who, y, whoValue - who, kLine), line[2]);
            slot(b, QRectF(whoValue, y, 32, kLine), line[3], bold());
            slot(b, QRectF(when, y, 22, kLine), line[4], bold());
            y += kLine;
        }
        y += 0.5;
        b.label(QRectF(0, y, 90, kLine), u"Outros requisitos solicitados pelo cliente : "_s, bold());
        y += kLine;
        x = qc;
        for (const auto &[caption, name] : {std::pair{u"Pedido de Paineis ? "_s, u"PEDIDOPAINEIS"_s},
                                            std::pair{u"Aprov.da amostra ? "_s, u"APROVAMOSTRA"_s},
                                            std::pair{u"Lav. corrosão ? "_s, u"LAVAG_CORROSAO"_s}})
            x = captioned(b, x, y, caption, name, 5) + 8;
        y += kLine + 0.5;
        b.label(QRectF(0, y, 90, kLine), u"Observações / Sequência de operações : "_s, bold());
        y += kLine;
        for (int i = 1; i <= 6; ++i) {
            // Texts 1 to 3 fill the left column and 4 to 6 the right one. Text 5 gets line (5 - 1)
            // % 3 = 1, the second, and starts at 95 + 1 + 2 = 98 mm; with its 92 mm it ends at the
            // body's edge.
            const qreal column = i <= 3 ? 0 : kBody / 2 + 1;
            // The number is padded to two digits, OBSERVQUALID01 to OBSERVQUALID06, as report()
            // builds it and as the field is called.
            slot(b, QRectF(column + 2, y + ((i - 1) % 3) * kLine, kBody / 2 - 3, kLine),
                 u"OBSERVQUALID%1"_s.arg(i, 2, 10, QLatin1Char('0')));
        }
        y += 3 * kLine + 1;
        // Set last, when y has passed the final line.
        b.setHeight(y);
        return b;
    }
    // Column places of the machine rows.
    struct MachineColumns {
        // Heading and rows both use these, which keeps captions above their values. The widths in
        // the two functions must fit between them: material at 104 with 55 mm ends 1 mm before
        // quantity, and unit at 180 with 10 mm ends at kBody.
        static constexpr qreal seq = 0, machine = 11, difficulty = 63, setUp = 74, output = 85, material = 104,
                               quantity = 160, unit = 180;
    };

    static Band machinesHeading()
    {
        using C = MachineColumns;
        Band b(15);
        b.label(QRectF(0, 1, 100, kLine), u"Máquinas e Matéria Prima associada"_s, bold(9));
        // Captions of two lines use top and second; those of one line sit on second, right above
        // the values.
        const qreal top = 6, second = top + 3.5;
        const TextStyle h = bold(7.5);
        b.label(QRectF(C::seq, second, 10, kLine), u"Seq. "_s, h);
        b.label(QRectF(C::machine, second, 50, kLine), u"Máquina"_s, h);
        b.label(QRectF(C::difficulty, top, 10, kLine), u"Dif/"_s, h.aligned(Qt::AlignHCenter));
        b.label(QRectF(C::difficulty, second, 10, kLine), u"Ace"_s, h.aligned(Qt::AlignHCenter));
        b.label(QRectF(C::setUp, second, 10, kLine), u"Ace"_s, h.aligned(Qt::AlignHCenter));
        b.label(QRectF(C::output, top, 17, kLine), u"Rend./"_s, h.aligned(Qt::AlignRight));
        b.label(QRectF(C::output, second, 17, kLine), u"Hr"_s, h.aligned(Qt::AlignRight));
        b.label(QRectF(C::material, second, 55, kLine), u"Designação"_s, h);
        b.label(QRectF(C::quantity, top, 18, kLine), u"Qtd."_s, h.aligned(Qt::AlignRight));
        b.label(QRectF(C::quantity, second, 18, kLine), u"Grs/M2"_s, h.aligned(Qt::AlignRight));
        b.label(QRectF(C::unit, second, 10, kLine), u"Und"_s, h);
        b.line(QPointF(0, 14), QPointF(kBody, 14));
        return b;
    }

    static Band machineRow()
    {
        using C = MachineColumns;
        // The height for one material line; beforePrint raises it for rows with more.
        Band b(fromUnits(20));
        const TextStyle t = plain(7.5);
        // Three lines of 4.75 mm take 14.25 mm and fit the 15.08 mm of a row with three materials;
        // two take 9.5 of 10.05 mm.
        const qreal line = 4.75;
        b.field(QRectF(C::seq, 0, 8, line), u"SEQNRO"_s, Format::integer(), t.aligned(Qt::AlignRight));
        b.field(QRectF(C::machine, 0, 50, line), u"MAQDES"_s, {}, t);
        b.field(QRectF(C::difficulty, 0, 10, line), u"DIFICULDADE"_s, Format::integer(), t.aligned(Qt::AlignHCenter));
        b.field(QRectF(C::setUp, 0, 10, line), u"ACERTO_MIN"_s, Format::integer(), t.aligned(Qt::AlignHCenter));
        // Computed and not a plain field, so that the output prints through numberText with just
        // the decimals it has.
        b.computed(
            QRectF(C::output, 0, 17, line), [](const BandPrint &p) { return numberText(p.value(u"RENDIMENTO_HR"_s)); },
            t.aligned(Qt::AlignRight));
        // Up to three materials stand side by side in one row of the query as numbered fields;
        // here they are printed one below another.
        for (int n = 1; n <= 3; ++n) {
            const qreal y = (n - 1) * line;
            b.field(QRectF(C::material, y, 55, line), u"DESIGNACAO%1"_s.arg(n), {}, t);
            b.field(QRectF(C::quantity, y, 18, line), u"QTD%1"_s.arg(n), Format::fixed(3), t.aligned(Qt::AlignRight));
            b.field(QRectF(C::unit, y, 10, line), u"UNIDADE%1"_s.arg(n), {}, t);
        }
        b.beforePrint([](BandPrint &p) {
            // A null or zero CODIGO converts to 0 and the row is left out.
            if (p.value(u"CODIGO"_s).toLongLong() == 0) return false;
            const bool third = !p.value(u"ARTNRO3"_s).toString().isEmpty();
            const bool second = !p.value(u"ARTNRO2"_s).toString().isEmpty();
            // The highest slot in use decides: with the third filled the row gets three lines even
            // if the second is empty, because each material keeps its own line.
            p.setHeight(fromUnits(third ? 57 : second ? 38 : 20));
            // An unused slot prints nothing, not even its quantity 0.
            for (int n = 1; n <= 3; ++n) {
                // The article number alone tells whether a slot is used; a designation or quantity
                // without it is hidden.
                if (!p.value(u"ARTNRO%1"_s.arg(n)).toString().isEmpty()) continue;
                for (const QString &f : {u"DESIGNACAO%1"_s, u"QTD%1"_s, u"UNIDADE%1"_s})
                    p.setVisible(f.arg(n), false);
            }
            return true;
        });
        return b;
    }

    struct ColourColumns {
        // Shared by heading and rows like the machine columns; remarks at 153 with 37 mm end at
        // kBody.
        static constexpr qreal colour = 0, seq = 38, paste = 46, pasteName = 60, quantity = 105, pressure = 121,
                               recladas = 135, remarks = 153;
    };

    static Band coloursHeading()
    {
        using C = ColourColumns;
        Band b(15);
        b.label(QRectF(0, 2, 100, kLine), u"Sequência de Côres / Pastas "_s, bold(9));
        const qreal top = 7, second = top + 3.5;
        const TextStyle h = bold(7.5);
        b.label(QRectF(C::colour, second, 38, kLine), u"Designação da Côr"_s, h);
        b.label(QRectF(C::seq, second, 7, kLine), u"SC"_s, h.aligned(Qt::AlignRight));
        b.label(QRectF(C::paste, second, 11, kLine), u"Pasta"_s, h.aligned(Qt::AlignRight));
        b.label(QRectF(C::pasteName, second, 44, kLine), u"Designação da Pasta"_s, h);
        b.label(QRectF(C::quantity, second, 15, kLine), u"Qtd.Kgs"_s, h.aligned(Qt::AlignRight));
        b.label(QRectF(C::pressure, top, 13, kLine), u"Pressão"_s, h.aligned(Qt::AlignRight));
        b.label(QRectF(C::pressure, second, 13, kLine), u"Kgs"_s, h.aligned(Qt::AlignRight));
        b.label(QRectF(C::recladas, second, 13, kLine), u"NºRecl."_s, h.aligned(Qt::AlignRight));
        b.label(QRectF(C::remarks, second, 37, kLine), u"Observações"_s, h);
        b.line(QPointF(0, 14.5), QPointF(kBody, 14.5));
        return b;
    }

    static Band colourRow()
    {
        using C = ColourColumns;
        Band b(fromUnits(18));
        const TextStyle t = plain(7.5);
        const qreal line = 4.5;
        b.field(QRectF(C::colour, 0, 38, line), u"DESIGNCOR"_s, {}, t);
        b.field(QRectF(C::seq, 0, 7, line), u"SEQCOR"_s, Format::integer(), t.aligned(Qt::AlignRight));
        b.field(QRectF(C::paste, 0, 11, line), u"CODPASTA"_s, Format::integer(), t.aligned(Qt::AlignRight));
        b.field(QRectF(C::pasteName, 0, 44, line), u"DESIGNPASTA"_s, {}, t);
        b.field(QRectF(C::quantity, 0, 15, line), u"QUANTID"_s, Format::fixed(3), t.aligned(Qt::AlignRight));
        b.field(QRectF(C::pressure, 0, 13, line), u"PRESSAO"_s, Format::fixed(2), t.aligned(Qt::AlignRight));
        b.field(QRectF(C::recladas, 0, 13, line), u"RECLADAS"_s, Format::integer(), t.aligned(Qt::AlignRight));
        b.field(QRectF(C::remarks, 0, 37, line), u"OBSERVACOES"_s, {}, t);
        // As with the machines, a row whose CODIGO is null or 0 is not printed.
        b.beforePrint([](BandPrint &p) { return p.value(u"CODIGO"_s).toLongLong() != 0; });
        return b;
    }
};

TTESSFPR026::TTESSFPR026() : FICTECMAS(QLatin1String(data::kCommercial))
{
    FICTECMAS.setObjectName(u"FICTECMAS"_s);
    FICTECMAS.setSql(sheetListingSql(SheetOrder::Customer));
    // Sends the printer setup through the application's prompter; the parent widget passed in is
    // not used.
    m_printer.setupDialog = [](QPrinter &printer, QWidget *) { return ui::prompter().printerSetup(printer); };
}

TTESSFPR026::~TTESSFPR026()
{
    // Gives back the data module's datasets that are still open on behalf of this form.
    close();
}

// Must succeed before document(), preview() or print(). It starts by closing, so it can be called
// again with other limits. When a dataset fails to open, the ones opened so far stay recorded and
// the caller's close() closes them.
void TTESSFPR026::open(const SheetLimits &limits)
{
    close();
    FICTECMAS.setSql(sheetListingSql(limits.order));
    bindSheetLimits(FICTECMAS, limits);
    FICTECMAS.open();
    // The machine list runs on another connection than the listing. The query is built once here
    // and bound anew for each sheet row.
    m_machines = std::make_unique<data::Query>(data::connection(QLatin1String(data::kProgram)), machineListSql());
    data::TDTTESS &dt = module();
    // The sheet rows come before the colour rows that follow them. Datasets already open belong to
    // some other user and are neither reopened nor recorded.
    for (data::Dataset *ds : {&dt.FICTECMAS, &dt.FICTECFUNDO, &dt.DESENHO, &dt.TIPOESTAMP, &dt.COMPONENTES}) {
        if (ds->isOpen()) continue;
        ds->open();
        // Recorded only after open() has returned, so close() deals with what was really opened.
        m_opened << ds;
    }
}

void TTESSFPR026::close()
{
    FICTECMAS.close();
    m_machines.reset();
    // In the reverse order of opening: the colour rows close before the sheet rows they follow,
    // which would read them again.
    for (auto it = m_opened.crbegin(); it != m_opened.crend(); ++it)
        (*it)->close();
    m_opened.clear();
    // The next open must not trust a position found earlier, as the shared datasets may have moved
    // or been closed since.
    m_positioned.clear();
    m_positionFound = false;
}

// Moves the data module's datasets to the row being laid out and tells whether its sheet was
// found. The sheet band and the colour rows both ask for the same row; the second request finds
// the key unchanged and gets the stored answer, without reading the colours again.
bool TTESSFPR026::positionOn(const reports::RowRef &row)
{
    const QVariantList key{row.value(u"CODIGO"_s), row.value(u"COMPONENTE"_s)};
    if (key == m_positioned) return m_positionFound;
    data::TDTTESS &dt = module();
    m_positioned = key;
    // Moving the sheet row reads its colour rows anew.
    m_positionFound = dt.FICTECMAS.locate(u"CODIGO;COMPONENTE"_s, key);
    dt.COMPONENTES.locate(u"CODIGO"_s, {key[1]});
    // The print type is reached through the design, so it is looked up only when the design
    // exists. Failures here do not change the result; report() detects them by comparing codes.
    if (dt.DESENHO.locate(u"CODIGO"_s, {row.value(u"DESENHO"_s)}))
        dt.TIPOESTAMP.locate(u"CODIGO"_s, {dt.DESENHO.value(u"TIPOESTAMP"_s)});
    return m_positionFound;
}

// Joins the layouts to their data. The master rows come from the listing; for each of them the
// sheet band is filled, then the machine and colour rows are supplied by callbacks. These use this
// object's datasets, so the form must stay open while the report is laid out.
reports::Report TTESSFPR026::report()
{
    reports::Report r(kCaption);
    r.setCompany(session::current().WEmpNom);
    // A selection without rows still gives a document to preview or print.
    r.setPrintWhenEmpty(true);
    r.setRows(std::make_shared<reports::DatasetRows>(FICTECMAS));

    // QRGroup2BeforePrint: the sheet band of every listed row, each component printed whole.
    r.detail = Bands::sheet();
    r.detail.beforePrint([this](BandPrint &p) {
        // Has to come first: the values taken from the module below belong to whatever row this
        // call leaves current.
        const bool found = positionOn(p.row());
        data::TDTTESS &dt = module();
        // A sheet not found gives null, which prints as empty text, so the fields of the sheet
        // before it cannot appear.
        const auto sheet = [&](const QString &field) { return found ? dt.FICTECMAS.value(field) : QVariant(); };
        const auto put = [&p](const QString &name, const QString &text) { p.setText(name, text); };
        put(u"CODIGO"_s, Format::integer().apply(p.value(u"CODIGO"_s)));
        // The code is compared because the search may have failed and left the dataset on another
        // component.
        const bool component =
            dt.COMPONENTES.currentRow() >= 0 && dt.COMPONENTES.value(u"CODIGO"_s) == p.value(u"COMPONENTE"_s);
        put(u"COMPONENTE"_s, component ? current(dt.COMPONENTES, u"DESIGNACAO"_s).toString() : QString());
        put(u"DATAABERTURA"_s, dateText(p.value(u"DATAABERTURA"_s)));
        put(u"ARTIGO_SERV"_s, p.value(u"ARTIGO_SERV"_s).toString());
        put(u"ARTDESIGN"_s, p.value(u"DESIGNACAO"_s).toString());
        put(u"REFERENCIA"_s, p.value(u"REFERENCIA"_s).toString());
        // Two fields share the name QUADRO: in the sheet table it is the frame number, in the
        // listing row on the next line its designation. Swapping the sources would print each in
        // the other's place.
        put(u"QUADRONRO"_s, numberText(sheet(u"QUADRO"_s)));
        put(u"QUADRODESIGN"_s, p.value(u"QUADRO"_s).toString());
        put(u"NROQUADROS"_s, numberText(sheet(u"NROQUADROS"_s)));
        for (int i = 1; i <= 4; ++i)
            put(u"OBSERV%1"_s.arg(i), sheet(u"OBSERV%1"_s.arg(i)).toString());

        // The design and its print type, when the design is still there.
        const bool design = dt.DESENHO.currentRow() >= 0 && dt.DESENHO.value(u"CODIGO"_s) == p.value(u"DESENHO"_s);
        const auto ofDesign = [&](const QString &field) { return design ? dt.DESENHO.value(field) : QVariant(); };
        put(u"DESENHO"_s, Format::integer().apply(p.value(u"DESENHO"_s)));
        put(u"ESTAMPDESIGN"_s, ofDesign(u"ESTAMPDESIGN"_s).toString());
        put(u"CLINOME"_s, p.value(u"CLINOME"_s).toString());
        // Needs the design as well, since without one the print type left current belongs to an
        // earlier row.
        const bool printType =
            design && dt.TIPOESTAMP.currentRow() >= 0 && dt.TIPOESTAMP.value(u"CODIGO"_s) == ofDesign(u"TIPOESTAMP"_s);
        put(u"TIPOESTAMP"_s, printType ? dt.TIPOESTAMP.value(u"DESIGNACAO"_s).toString() : QString());
        put(u"NROCORES"_s, numberText(ofDesign(u"NROCORES"_s)));
        // Width by length, such as 40 x 60. Without the design the whole text is empty, as
        // otherwise a lone x would print.
        put(u"MEDIDA"_s,
            design ? numberText(ofDesign(u"LARGURA"_s)) + u" x "_s + numberText(ofDesign(u"COMPRIM"_s)) : QString());

        // Slots and fields have the same names here, so one name serves for reading and for
        // filling. A flag added to the list also needs its slot in Bands::sheet().
        for (const QString &f : {u"ALTAFREQ"_s, u"PRENSAS"_s, u"PEDRAS"_s, u"SPRAY"_s, u"EXECUTADO"_s, u"APROVADO"_s,
                                 u"APROVRESP"_s, u"REJEITADO"_s, u"REJEITBNCNRO"_s, u"APROVADO1"_s, u"APROVRESP1"_s,
                                 u"PEDIDOPAINEIS"_s, u"APROVAMOSTRA"_s, u"LAVAG_CORROSAO"_s})
            put(f, sheet(f).toString());
        // Kept apart from the texts above because they go through the date format.
        for (const QString &f : {u"APROVDATA"_s, u"REJEITDATA"_s, u"APROVDATA1"_s})
            put(f, dateText(sheet(f)));
        for (int i = 1; i <= 6; ++i) {
            const QString f = u"OBSERVQUALID%1"_s.arg(i, 2, 10, QLatin1Char('0'));
            put(f, sheet(f).toString());
        }
        return true;
    });

    // QRGRoupMaqBeforePrint / QRSubDetail1BeforePrint: the machine list read for the row.
    reports::SubDetail machines;
    // Called with the master row's index. It reads that row from master and not from the listing's
    // current record, then runs the prepared query for its sheet and component.
    machines.rows = [this](const reports::RowSource &master, int row) -> std::shared_ptr<const reports::RowSource> {
        // The query exists only between open() and close(); without it there are no machine rows.
        if (!m_machines) return nullptr;
        m_machines->bind(u"CODIGO"_s, master.value(row, u"CODIGO"_s));
        m_machines->bind(u"COMPONENTE"_s, master.value(row, u"COMPONENTE"_s));
        m_machines->exec();
        return reports::TableRows::fromQuery(*m_machines);
    };
    machines.header = Bands::machinesHeading();
    machines.detail = Bands::machineRow();
    r.subDetails.push_back(std::move(machines));

    // QRGRoupCorBeforePrint / QRSubDetail2BeforePrint: the data module's colour rows of the row.
    reports::SubDetail colours;
    colours.rows = [this](const reports::RowSource &master, int row) -> std::shared_ptr<const reports::RowSource> {
        // The sheet is made current first, since FICTECFUNDO holds the colours of the current
        // sheet only. If it is not found, no rows are returned, where otherwise another sheet's
        // colours would follow.
        if (!positionOn(reports::RowRef{&master, row, nullptr})) return nullptr;
        return std::make_shared<reports::DatasetRows>(module().FICTECFUNDO);
    };
    colours.header = Bands::coloursHeading();
    colours.detail = Bands::colourRow();
    r.subDetails.push_back(std::move(colours));

    r.pageFooter = reports::listingFooter(false);
    return r;
}

reports::Document TTESSFPR026::document()
{
    // The module's datasets are shared and may have been moved since the last layout. An empty key
    // matches no row, so the first row is searched for again.
    m_positioned.clear();
    return reports::layout(report());
}

void TTESSFPR026::preview(QWidget *parent, bool askPrinterSetup)
{
    // The whole document is laid out before the dialog is shown, so paging through the preview
    // needs no further positioning of the datasets.
    reports::PreviewDialog dialog(document(), m_printer, parent);
    dialog.setAskPrinterSetup(askPrinterSetup);
    ui::prompter().showModal(dialog);
}

bool TTESSFPR026::print(QWidget *parent, bool askPrinterSetup)
{
    // The result goes back to the window, which reports a false one to the user.
    return m_printer.print(document(), askPrinterSetup, parent);
}

} // namespace techsheets
