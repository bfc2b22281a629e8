// Painting laid-out pages on any paged device: the preview, a printer, a PDF file, an image.
#pragma once

#include "reports/document.h"

#include <QImage>

class QPagedPaintDevice;
class QPainter;

namespace reports {

// The printed width of `text` in `style`, in millimetres, as the pages paint it.
qreal textWidthMm(const QString &text, const TextStyle &style);

// Paints one page. The painter's origin is the paper's top-left corner and its device's
// resolution gives the scale, so point sizes keep their printed size on every device.
void paintPage(QPainter &painter, const Page &page);

// Paints every page, one device page each (a document without pages leaves the device
// untouched). False when the device cannot be painted on.
bool paintDocument(const Document &document, QPagedPaintDevice &device);

// One page as an image at `dpi`, on white.
QImage renderPage(const Document &document, int pageIndex, int dpi = 150);

// Writes the document as an A4 PDF titled with the document's title; throws ReportError when
// the file cannot be written. A document without pages writes no file.
void writePdf(const Document &document, const QString &path);

} // namespace reports
