// Exports of laid-out pages: text with the items in fixed columns, a spreadsheet (an .xlsx
// workbook or CSV) with one row per printed line, and rich text (HTML or ODT) keeping fonts,
// sizes and colours. Files are written beside their place and renamed into it.
#pragma once

#include "reports/document.h"
#include "ui/spreadsheet.h"

#include <QStringList>

namespace reports {

enum class ExportFormat { Pdf, Text, Csv, Html, Odt, Xlsx };

// The text of one page, one string per printed line; each item starts at the column of its
// position from the left margin (right-aligned items end there), at least one space from the
// item before it.
QStringList pageLines(const Document &document, int pageIndex);
// Every page's lines; pages are separated by a form feed.
QString plainText(const Document &document);
// One row per printed line, cells in columns shared by items that start at the same position.
// The page header and column header come once, from the first page; page footers are left out.
QString csvText(const Document &document);
// The same rows as a workbook's sheet named after the document: printed fields keep their type
// (numbers in the decimals printed, dates as dates), bold items make bold cells.
ui::Sheet spreadsheet(const Document &document);
// One row of that spreadsheet text: the cells separated by ";", each quoted where it holds a ";",
// a quote or a line break, the row ending in CR LF. For other tables written the same way.
QString csvRow(const QStringList &cells);
// Every page as a table of its lines, each page after the first starting a new page.
QString richTextHtml(const Document &document);

// Writes the document in `format`; throws ReportError when the file cannot be written.
void exportDocument(const Document &document, ExportFormat format, const QString &path);
// The file-dialog filter and the extension (without dot) of a format.
QString fileFilter(ExportFormat format);
QString fileExtension(ExportFormat format);

} // namespace reports
