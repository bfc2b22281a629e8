/*
 * Builds the bands of a table listing from a list of columns and fixed positions in millimetres.
 * Titles and details both take their places from columnWidths, so they line up only when given the
 * same list. Captions, company, date and page number are callbacks that run at layout, not while
 * the band is built.
 */
#include "reports/listing_bands.h"

#include "reports/paint.h"

namespace reports {

namespace {

constexpr qreal kGapMm = 2;
constexpr qreal kLineMm = 5;
// Room beside a title so that the screen's hinted fonts, a little wider, still fit.
constexpr qreal kTitleRoomMm = 1;

// Used both to measure and to print a title; a different style in either place could cut it.
TextStyle titleStyle(const Column &c)
{
    return TextStyle::heading().aligned(c.align);
}

} // namespace

QList<qreal> columnWidths(const QList<Column> &columns)
{
    QList<qreal> widths;
    for (const Column &c : columns)
        widths << std::max(c.widthMm, textWidthMm(c.title, titleStyle(c)) + kTitleRoomMm);
    return widths;
}

Band titleHeader(const QString &title, std::function<QString(const BandPrint &)> caption, qreal bodyWidth)
{
    Band band(12);
    band.label(QRectF(0, 0, 140, 8), title, TextStyle::heading(12), QString::fromLatin1(kTitleElement));
    // The caption takes what the title leaves: 50 mm of a 190 mm body.
    if (caption)
        band.computed(QRectF(140, 0, bodyWidth - 140, 8), std::move(caption),
                      TextStyle::heading(9).aligned(Qt::AlignRight), QString::fromLatin1(kOrderElement));
    band.line(QPointF(0, 10), QPointF(bodyWidth, 10));
    return band;
}

Band columnTitles(const QList<Column> &columns)
{
    Band band(kLineMm + 2);
    const QList<qreal> widths = columnWidths(columns);
    qreal x = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        band.label(QRectF(x, 0, widths[i], kLineMm), columns[i].title, titleStyle(columns[i]));
        x += widths[i] + kGapMm;
    }
    // Ends at the last column, without the gap after it: widths of 20 and 30 leave x at 54 and the
    // rule ends at 52. With no columns x - 2 is negative and is raised to 0.
    band.line(QPointF(0, kLineMm + 1), QPointF(std::max(x - kGapMm, 0.0), kLineMm + 1));
    return band;
}

Band columnDetail(const QList<Column> &columns)
{
    Band band(kLineMm);
    const QList<qreal> widths = columnWidths(columns);
    qreal x = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        band.field(QRectF(x, 0, widths[i], kLineMm), c.field, c.format, TextStyle().aligned(c.align));
        // Must advance as columnTitles does, or the fields drift from their titles.
        x += widths[i] + kGapMm;
    }
    return band;
}

Band listingFooter(bool withPageNumber, qreal bodyWidth)
{
    Band band(8);
    band.line(QPointF(0, 1), QPointF(bodyWidth, 1));
    band.label(QRectF(0, 2, 17, kLineMm), QStringLiteral("Empresa : "));
    band.computed(QRectF(17, 2, 83, kLineMm), [](const BandPrint &p) { return p.report().company(); });
    band.label(QRectF(102, 2, 11, kLineMm), QStringLiteral("Data :"));
    band.computed(QRectF(113, 2, 32, kLineMm),
                  [](const BandPrint &p) { return Format::dateTime().apply(p.printedAt()); });
    // The date ends at 145 mm and the page label starts 30 mm before the right edge, so they stay
    // apart from a body width of 175 mm up.
    if (withPageNumber) {
        band.label(QRectF(bodyWidth - 30, 2, 15, kLineMm), QStringLiteral("Página :"));
        band.computed(QRectF(bodyWidth - 15, 2, 15, kLineMm),
                      [](const BandPrint &p) { return QString::number(p.pageNumber()); });
    }
    return band;
}

} // namespace reports
