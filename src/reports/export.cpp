/*
 * Turns laid-out pages into text, CSV, a typed sheet or HTML, and writes them to disk. All but the
 * PDF, which is painted, start by regrouping a page's text items into printed lines; lines and
 * images are left out. Plain text then gives each item a character position, while the tables
 * gather column stops over the whole document first and sort each line's items into them. The ODT
 * is made from the HTML, so a change to that shows in both.
 */
#include "reports/export.h"

#include "reports/paint.h"

#include "data/dataset_format.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace reports {

namespace {

// Width of one text column on the paper, about one average character at 9 points.
constexpr qreal kCharMm = 2.0;

using ItemFilter = bool (*)(const PageItem &, bool firstPage);

// For the exports that repeat headers and footers on each page, as the paper does.
bool everyItem(const PageItem &, bool)
{
    return true;
}

// Makes one continuous table of the pages: headers are kept from the first page only and footers
// are dropped, so that they do not interrupt the rows.
bool sheetItem(const PageItem &item, bool firstPage)
{
    if (item.band == BandKind::PageFooter) return false;
    if (item.band == BandKind::PageHeader || item.band == BandKind::ColumnHeader) return firstPage;
    return true;
}

// The page's text items grouped into lines by their top edge (to a tenth of a millimetre),
// top to bottom, each line's items left to right.
std::vector<std::vector<const PageItem *>> linesOf(const Page &page, ItemFilter filter, bool firstPage)
{
    // The ordered map gives the lines from top to bottom. Tops of 20.00 and 20.04 mm both give key
    // 200 and share a line; 20.06 gives 201 and starts another. The pointers lead into the page's
    // items, so the page must outlive the result.
    std::map<int, std::vector<const PageItem *>> byTop;
    for (const PageItem &item : page.items)
        if (item.kind == Element::Kind::Text && filter(item, firstPage))
            byTop[qRound(item.rect.top() * 10)].push_back(&item);
    std::vector<std::vector<const PageItem *>> lines;
    for (auto &[top, items] : byTop) {
        // Stable, so items with the same left edge keep the order in which the layout emitted
        // them.
        std::stable_sort(items.begin(), items.end(),
                         [](const PageItem *a, const PageItem *b) { return a->rect.left() < b->rect.left(); });
        lines.push_back(std::move(items));
    }
    return lines;
}

// May be negative when a text is longer than the room before its anchor; pageLines limits the
// padding to zero.
int startColumn(const PageItem &item, qreal originMm)
{
    const int length = int(item.text.size());
    const QRectF r = item.rect.translated(-originMm, 0);
    // With a left margin of 10, a right edge at 60 mm is 50 mm in, or column 25; a text of 6
    // characters then starts at column 19 and ends where the printed one does.
    if (item.style.align & Qt::AlignRight) return qRound(r.right() / kCharMm) - length;
    if (item.style.align & Qt::AlignHCenter) return qRound(r.center().x() / kCharMm) - length / 2;
    return qRound(r.left() / kCharMm);
}

// The page header (title, order caption, bounds) and footer are set over the report's columns,
// not in columns of their own.
bool inColumns(const PageItem &item)
{
    return item.band != BandKind::PageHeader && item.band != BandKind::PageFooter;
}

// Columns of the spreadsheet and rich-text exports: the distinct left edges, in millimetres, of
// the items in columns (of every item when a report has none).
std::vector<int> columnStops(const Document &document, ItemFilter filter)
{
    // Whole millimetres let edges that differ slightly share a column: 31.6 and 32.4 both give 32.
    // Callers must walk the lines with the same filter, so that each column item finds its own
    // edge here and the stops are not empty while there is a line to place.
    std::set<int> stops, others;
    for (size_t p = 0; p < document.pages.size(); ++p)
        for (const auto &line : linesOf(document.pages[p], filter, p == 0))
            for (const PageItem *item : line)
                (inColumns(*item) ? stops : others).insert(qRound(item->rect.left()));
    if (stops.empty()) stops = std::move(others);
    return {stops.begin(), stops.end()};
}

// An item in columns goes to the column of its left edge; a page header or footer item to the
// column under the point its alignment holds it to (left edge, centre or right edge).
int columnOf(const std::vector<int> &stops, const PageItem &item)
{
    qreal anchor = item.rect.left();
    if (!inColumns(item)) {
        if (item.style.align & Qt::AlignRight)
            anchor = item.rect.right() - 0.5;
        else if (item.style.align & Qt::AlignHCenter)
            anchor = item.rect.center().x();
    }
    // Finds the last stop at or before the anchor. With stops 10, 32 and 54, an anchor of 32 or 40
    // gives column 1; one left of the first stop is held to column 0.
    const auto after = std::upper_bound(stops.begin(), stops.end(), qRound(anchor));
    return std::max(0, int(after - stops.begin()) - 1);
}

// A text a callback set from a number picture ("1.234,50"): the number in the places it shows,
// when the text is exactly the value written so; nothing for any other text.
std::optional<ui::SheetCell> numberShownAs(const QVariant &value, const QString &text)
{
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    // A string that looks like a number also converts, so its type is checked to keep it as text.
    if (!isNumber || value.typeId() == QMetaType::QString) return std::nullopt;
    const QLocale &locale = data::locale();
    // The picture is read back from the text: "1.234,50" has two characters after the comma and a
    // group separator, giving 2 decimals with thousands.
    const qsizetype point = text.indexOf(locale.decimalPoint());
    const int decimals = point < 0 ? 0 : int(text.size() - point - 1);
    const bool thousands = text.contains(locale.groupSeparator());
    const ui::SheetCell cell = ui::SheetCell::number(number, decimals, thousands);
    // Comparing the whole text rejects what the guess above got wrong, such as a text with a unit
    // after the number or one that shows something other than the value.
    if (cell.shown() != text) return std::nullopt;
    return cell;
}

ui::SheetCell withBold(ui::SheetCell cell, bool bold)
{
    cell.bold = bold;
    return cell;
}

QString csvCell(const QString &text)
{
    // Inner quotes are doubled before the outer ones are added: 6;5 "x" becomes "6;5 ""x""".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n')) return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString cssOf(const TextStyle &style)
{
    QString css = QStringLiteral("font-size:%1pt;").arg(style.pointSize);
    if (style.bold) css += QStringLiteral("font-weight:bold;");
    if (style.italic) css += QStringLiteral("font-style:italic;");
    // Black is left out as the default. Alignment is not part of this text; richTextHtml sets it
    // as an attribute of the cell.
    if (style.colour != QColor(Qt::black)) css += QStringLiteral("color:%1;").arg(style.colour.name());
    if (!style.family.isEmpty()) css += QStringLiteral("font-family:'%1';").arg(style.family.toHtmlEscaped());
    return css;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes a temporary file and replaces the target only on commit, so a failed open
    // or a short write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ReportError(ui::cannotWriteMessage(path));
}

// The spreadsheet cell of the items that share one: a single printed field keeps its type.
ui::SheetCell cellOf(const std::vector<const PageItem *> &items)
{
    if (items.empty()) return {};
    const PageItem &first = *items.front();
    const bool bold = first.style.bold;
    // A callback's text becomes a number only when it shows the field's value exactly. Otherwise
    // it falls through to plain text and skips the field's format, which would put the raw value
    // in place of what was printed.
    if (items.size() == 1 && first.ownText) {
        if (const std::optional<ui::SheetCell> shown = numberShownAs(first.value, first.text))
            return withBold(*shown, bold);
    } else if (items.size() == 1 && first.value.isValid() && !first.value.isNull()) {
        const Format &format = first.format;
        bool number = false;
        const double value = first.value.toDouble(&number);
        // A value that does not convert under a number format, or gives no valid date under a date
        // format, ends as the printed text below.
        if (format.isNumber() && number)
            return withBold(ui::SheetCell::number(value, format.decimals(), format.thousands()), bold);
        if (format.isDate()) {
            const QDateTime when = Format::dateTimeOf(first.value);
            if (when.isValid()) return withBold(ui::SheetCell::dateValue(when, format.withTime()), bold);
        }
        const int type = first.value.typeId();
        // Without a format only integer types become numbers. A string code such as "0012" stays
        // text and keeps its zeros.
        if (!format.isNumber() && !format.isDate() &&
            (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short ||
             type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::UShort))
            return withBold(ui::SheetCell::number(value, 0), bold);
    }
    // Several items in one cell cannot keep a type, so their texts are joined from left to right;
    // the first item's bold applies to the whole cell.
    QStringList texts;
    for (const PageItem *item : items)
        texts << item->text;
    return ui::SheetCell::text(texts.join(u' '), bold);
}

} // namespace

QStringList pageLines(const Document &document, int pageIndex)
{
    QStringList result;
    // The index must be a page of the document: at() throws for any other, and a negative one
    // wraps to a huge size.
    for (const auto &line : linesOf(document.pages.at(size_t(pageIndex)), everyItem, false)) {
        QString text;
        for (const PageItem *item : line) {
            int column = startColumn(*item, document.marginLeft);
            // Where the line already holds 12 characters and the item would start at column 10, it
            // moves to 13, so no text is overwritten or run together with the one before.
            if (!text.isEmpty()) column = std::max(column, int(text.size()) + 1);
            text += QString(std::max(0, column - int(text.size())), u' ') + item->text;
        }
        result << text;
    }
    return result;
}

QString plainText(const Document &document)
{
    QString text;
    for (size_t p = 0; p < document.pages.size(); ++p) {
        // Goes between pages only, so the text neither starts nor ends with an empty page.
        if (p > 0) text += u'\f';
        for (const QString &line : pageLines(document, int(p)))
            text += line + u'\n';
    }
    return text;
}

QString csvText(const Document &document)
{
    const std::vector<int> stops = columnStops(document, sheetItem);
    QString text;
    for (size_t p = 0; p < document.pages.size(); ++p) {
        for (const auto &line : linesOf(document.pages[p], sheetItem, p == 0)) {
            // Every row gets one cell per stop, filled or not, so that the columns line up through
            // the file.
            QStringList cells(qsizetype(stops.size()));
            for (const PageItem *item : line) {
                QString &cell = cells[columnOf(stops, *item)];
                cell += (cell.isEmpty() ? QString() : QStringLiteral(" ")) + item->text;
            }
            // Quoted only after the items of a cell are joined, so that one pair of quotes
            // encloses the whole cell.
            for (QString &cell : cells)
                cell = csvCell(cell);
            text += cells.join(u';') + QStringLiteral("\r\n");
        }
    }
    return text;
}

// Uses the same filter, stops and lines as csvText, so both exports have the same rows and
// columns; a change to one belongs in the other too.
ui::Sheet spreadsheet(const Document &document)
{
    const std::vector<int> stops = columnStops(document, sheetItem);
    ui::Sheet sheet;
    sheet.name = ui::sheetName(document.title);
    for (size_t p = 0; p < document.pages.size(); ++p) {
        for (const auto &line : linesOf(document.pages[p], sheetItem, p == 0)) {
            std::vector<std::vector<const PageItem *>> cells(stops.size());
            for (const PageItem *item : line)
                cells[size_t(columnOf(stops, *item))].push_back(item);
            QList<ui::SheetCell> row;
            for (const auto &cell : cells)
                row << cellOf(cell);
            sheet.rows << row;
        }
    }
    return sheet;
}

QString richTextHtml(const Document &document)
{
    // The stops come from all pages, so each page's table has the same number of columns.
    const std::vector<int> stops = columnStops(document, everyItem);
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>\n")
                       .arg(document.title.toHtmlEscaped());
    for (size_t p = 0; p < document.pages.size(); ++p) {
        html +=
            p == 0 ? QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">\n")
                   : QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\" style=\"page-break-before:always\">\n");
        for (const auto &line : linesOf(document.pages[p], everyItem, p == 0)) {
            std::vector<std::vector<const PageItem *>> cells(stops.size());
            for (const PageItem *item : line)
                cells[size_t(columnOf(stops, *item))].push_back(item);
            html += QStringLiteral("<tr>");
            for (const auto &cell : cells) {
                if (cell.empty()) {
                    html += QStringLiteral("<td></td>");
                    continue;
                }
                // A cell has one style, so items that share it all take the font, colour and
                // alignment of the leftmost.
                const TextStyle &style = cell.front()->style;
                // Both values go in with a single arg call, so a percent sign in the first is not
                // taken for a placeholder of the second.
                html += QStringLiteral("<td style=\"%1\"%2>")
                            .arg(cssOf(style),
                                 (style.align & Qt::AlignRight) ? QStringLiteral(" align=\"right\"") : QString());
                QStringList texts;
                for (const PageItem *item : cell)
                    texts << item->text.toHtmlEscaped();
                html += texts.join(u' ') + QStringLiteral("</td>");
            }
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</table>\n");
    }
    return html + QStringLiteral("</body></html>\n");
}

// Failures of the file and sheet writers reach the caller as ReportError, whatever the format.
void exportDocument(const Document &document, ExportFormat format, const QString &path)
{
    switch (format) {
    case ExportFormat::Pdf:
        writePdf(document, path);
        return;
    case ExportFormat::Text:
        writeFile(path, plainText(document).toUtf8());
        return;
    case ExportFormat::Csv:
        // The byte-order mark tells spreadsheets that the text is UTF-8.
        writeFile(path, QByteArray("\xEF\xBB\xBF") + csvText(document).toUtf8());
        return;
    case ExportFormat::Html:
        writeFile(path, richTextHtml(document).toUtf8());
        return;
    case ExportFormat::Odt: {
        QTextDocument rich;
        rich.setHtml(richTextHtml(document));
        // The writer closes its device when done, which a QSaveFile does not allow: the document
        // is written in memory first.
        QBuffer bytes;
        // QTextDocumentWriter needs a device that is open for writing.
        bytes.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&bytes, "odf");
        if (!writer.write(&rich)) throw ReportError(ui::cannotWriteMessage(path));
        writeFile(path, bytes.data());
        return;
    }
    case ExportFormat::Xlsx:
        // The sheet writer has its own exception type; it is translated so that callers need to
        // catch only ReportError for a file that cannot be written.
        try {
            ui::writeSheet(spreadsheet(document), path, ui::SheetFormat::Xlsx);
        } catch (const ui::SheetError &e) {
            throw ReportError(QString::fromStdString(e.what()));
        }
        return;
    }
}

// The switches over formats have no default case, so that a compiler's switch warning can point
// out a new format that was not added here.
QString fileFilter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("PDF (*.pdf)");
    case ExportFormat::Text:
        return QStringLiteral("Texto (*.txt)");
    case ExportFormat::Csv:
        return QStringLiteral("Folha de cálculo CSV (*.csv)");
    case ExportFormat::Html:
        return QStringLiteral("HTML (*.html *.htm)");
    case ExportFormat::Odt:
        return QStringLiteral("Texto OpenDocument (*.odt)");
    case ExportFormat::Xlsx:
        return QStringLiteral("Folha de cálculo Excel (*.xlsx)");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString fileExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Csv:
        return QStringLiteral("csv");
    case ExportFormat::Html:
        return QStringLiteral("html");
    case ExportFormat::Odt:
        return QStringLiteral("odt");
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    }
    return {};
}

// Shares csvCell with csvText, so other tables are quoted by the same rule. An empty list gives a
// bare line end.
QString csvRow(const QStringList &cells)
{
    QStringList quoted;
    for (const QString &cell : cells)
        quoted << csvCell(cell);
    return quoted.join(u';') + QStringLiteral("\r\n");
}

} // namespace reports
