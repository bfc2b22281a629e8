// Laid-out pages: positioned items in millimetres from the paper's top-left corner. Painting
// (paint.h) and the exports (export.h) read only these, and tests read them too.
#pragma once

#include "reports/report.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

namespace reports {

enum class BandKind { PageHeader, ColumnHeader, GroupHeader, Detail, SubDetailHeader, SubDetail, PageFooter };

struct PageItem {
    Element::Kind kind = Element::Kind::Text;
    BandKind band = BandKind::Detail;
    QRectF rect;
    QString text;
    TextStyle style;
    QImage image;
    // A printed field's value and format, which the spreadsheet export keeps typed; invalid for
    // labels. A text that a callback set is kept typed only where it shows the value's number.
    QVariant value;
    Format format;
    bool ownText = false;
};

struct Page {
    int number = 0; // as printed: groups may number their pages from 1
    std::vector<PageItem> items;
};

struct Document {
    QString title; // the print job's name
    QSizeF paper{210, 297};
    qreal marginLeft = 10; // where the text exports start their lines
    std::vector<Page> pages;
};

} // namespace reports
