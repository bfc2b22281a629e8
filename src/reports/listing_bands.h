// Bands shared by the table listings: the title header with its order caption, column titles
// with the matching detail line, and the page footer with company, date and page number.
#pragma once

#include "reports/report.h"

#include <QList>

namespace reports {

struct Column {
    QString title;
    QString field;
    qreal widthMm = 20; // at least the title's width (columnWidths)
    Qt::Alignment align = Qt::AlignLeft;
    Format format = {};
};

// Element names that callbacks may set.
inline constexpr const char *kTitleElement = "TITULO";
inline constexpr const char *kOrderElement = "ORDEM";

// The title at the left and, at the right, the order caption that `caption` gives (none when
// it is empty), under a rule. Callers may add lines below (Band::setHeight, Band::label).
Band titleHeader(const QString &title, std::function<QString(const BandPrint &)> caption = {},
                 qreal bodyWidth = PageSetup().bodyWidth());

// The printed width of each column: its width, or its title's width in bold where the title
// is wider, so that no title is cut.
QList<qreal> columnWidths(const QList<Column> &columns);

// One line of column titles in bold over a rule, and one detail line with the columns' fields,
// the columns placed side by side from the left margin with a small gap, each as wide as
// columnWidths gives.
Band columnTitles(const QList<Column> &columns);
Band columnDetail(const QList<Column> &columns);

// "Empresa : " with the report's company, "Data :" with the date and time of printing and,
// when asked, "Página :" with the page number, over a rule.
Band listingFooter(bool withPageNumber = true, qreal bodyWidth = PageSetup().bodyWidth());

} // namespace reports
