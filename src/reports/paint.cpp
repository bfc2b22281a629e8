/*
 * Draws laid-out pages on any Qt paint device and measures text for the layout. Positions stay in
 * millimetres until paintPage scales them by the device's resolution, so PDF, paged devices and
 * images share the same drawing code. paintDocument adds the page breaks, and writePdf and
 * renderPage prepare a device and hand over to these.
 */
#include "reports/paint.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <optional>

namespace reports {

namespace {

constexpr qreal kMmPerInch = 25.4;
constexpr qreal kLineWidthMm = 0.2;

// An empty family means the application's font, so a QGuiApplication must exist.
QFont fontOf(const TextStyle &style)
{
    QFont font(style.family.isEmpty() ? QGuiApplication::font().family() : style.family);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    return font;
}

// Leaves out colour and alignment, which are not part of the font: paintPage sets the pen apart
// from it and passes the alignment with each text.
bool sameFont(const TextStyle &a, const TextStyle &b)
{
    return a.family == b.family && a.pointSize == b.pointSize && a.bold == b.bold && a.italic == b.italic;
}

} // namespace

qreal textWidthMm(const QString &text, const TextStyle &style)
{
    // Measured at a printer's resolution, where the font's widths scale without hinting.
    static const QImage device = [] {
        // One pixel is enough, as only the resolution counts. Dots per metre are 1200 / 0.0254,
        // about 47244, so a text 600 dots wide measures 600 * 25.4 / 1200 = 12.7 mm.
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(1200 / 0.0254));
        image.setDotsPerMeterY(qRound(1200 / 0.0254));
        return image;
    }();
    return QFontMetricsF(fontOf(style), &device).horizontalAdvance(text) * kMmPerInch / device.logicalDpiX();
}

void paintPage(QPainter &painter, const Page &page)
{
    const QPaintDevice *device = painter.device();
    // At 300 dpi one millimetre is about 11.8 units, so an item at 10 mm is drawn at 118.1.
    const qreal sx = device->logicalDpiX() / kMmPerInch;
    const qreal sy = device->logicalDpiY() / kMmPerInch;
    const auto toDevice = [sx, sy](const QRectF &mm) {
        return QRectF(mm.x() * sx, mm.y() * sy, mm.width() * sx, mm.height() * sy);
    };
    painter.save();
    QPen pen(Qt::black);
    // Scaled like the positions, so rules are equally thick on paper at every resolution.
    pen.setWidthF(kLineWidthMm * sx);
    // Font and pen are set only when they change: most items of a page share a few styles, and
    // setting either anew costs a paged device as much as drawing a short text.
    const TextStyle *font = nullptr;
    // Empty when the pen is not a text pen, which makes the next text set its colour.
    std::optional<QColor> textPen;
    for (const PageItem &item : page.items) {
        const QRectF rect = toDevice(item.rect);
        switch (item.kind) {
        case Element::Kind::Text:
            if (!font || !sameFont(*font, item.style)) {
                painter.setFont(fontOf(item.style));
                font = &item.style;
            }
            if (textPen != item.style.colour) {
                painter.setPen(item.style.colour);
                textPen = item.style.colour;
            }
            painter.drawText(rect, int(item.style.align), item.text);
            break;
        case Element::Kind::Image:
            painter.drawImage(rect, item.image);
            break;
        case Element::Kind::Line:
            painter.setPen(pen);
            // The line's pen has replaced the text's; without the reset a following text would be
            // drawn with it.
            textPen.reset();
            // The rectangle's diagonal: a height of zero gives a horizontal rule.
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case Element::Kind::Frame:
            painter.setPen(pen);
            textPen.reset();
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
            break;
        }
    }
    painter.restore();
}

bool paintDocument(const Document &document, QPagedPaintDevice &device)
{
    if (document.pages.empty()) return true; // nothing to print: no blank sheet either
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (size_t i = 0; i < document.pages.size(); ++i) {
        // The painter's begin already started the first page, so a new one is asked for only from
        // the second on.
        if (i > 0 && !device.newPage()) return false;
        paintPage(painter, document.pages[i]);
    }
    // Ending finishes the output, so its result counts as part of the success.
    return painter.end();
}

QImage renderPage(const Document &document, int pageIndex, int dpi)
{
    // A4 at 96 dpi gives 794 by 1123 pixels.
    const QSize size(qRound(document.paper.width() * dpi / kMmPerInch),
                     qRound(document.paper.height() * dpi / kMmPerInch));
    QImage image(size, QImage::Format_RGB32);
    // paintPage takes its scale from the image's resolution, so this must match the dpi used for
    // the size.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage has undefined pixels, so the paper is filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, document.pages.at(size_t(pageIndex)));
    return image;
}

void writePdf(const Document &document, const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(document.paper, QPageSize::Millimeter));
    // The items' positions count from the paper's corner and already include the report's margins;
    // margins here would shift them again.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("TESSARIL"));
    // A document without pages counts as success, so it raises no error.
    if (!paintDocument(document, writer))
        throw ReportError(QStringLiteral("Não foi possível gravar o ficheiro : %1").arg(path));
}

} // namespace reports
