#include "reports/listing_bands.h"

namespace reports {

namespace {

constexpr qreal kGapMm = 2;
constexpr qreal kLineMm = 5;

} // namespace

Band titleHeader(const QString &title, std::function<QString(const BandPrint &)> caption, qreal bodyWidth)
{
    Band band(12);
    band.label(QRectF(0, 0, 140, 8), title, TextStyle::heading(12), QString::fromLatin1(kTitleElement));
    if (caption)
        band.computed(QRectF(140, 0, bodyWidth - 140, 8), std::move(caption),
                      TextStyle::heading(9).aligned(Qt::AlignRight), QString::fromLatin1(kOrderElement));
    band.line(QPointF(0, 10), QPointF(bodyWidth, 10));
    return band;
}

Band columnTitles(const QList<Column> &columns)
{
    Band band(kLineMm + 2);
    qreal x = 0;
    for (const Column &c : columns) {
        band.label(QRectF(x, 0, c.widthMm, kLineMm), c.title, TextStyle::heading().aligned(c.align));
        x += c.widthMm + kGapMm;
    }
    band.line(QPointF(0, kLineMm + 1), QPointF(std::max(x - kGapMm, 0.0), kLineMm + 1));
    return band;
}

Band columnDetail(const QList<Column> &columns)
{
    Band band(kLineMm);
    qreal x = 0;
    for (const Column &c : columns) {
        band.field(QRectF(x, 0, c.widthMm, kLineMm), c.field, c.format, TextStyle().aligned(c.align));
        x += c.widthMm + kGapMm;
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
    if (withPageNumber) {
        band.label(QRectF(bodyWidth - 30, 2, 15, kLineMm), QStringLiteral("Página :"));
        band.computed(QRectF(bodyWidth - 15, 2, 15, kLineMm),
                      [](const BandPrint &p) { return QString::number(p.pageNumber()); });
    }
    return band;
}

} // namespace reports
