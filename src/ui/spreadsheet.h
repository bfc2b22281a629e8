// A table of typed cells written as a spreadsheet: an .xlsx workbook of one sheet (numbers as
// numbers in the decimals they were shown with, dates as dates, texts as texts, bold where asked,
// columns as wide as their contents) or CSV text with ";" and the decimal comma.
//
// How a grid or a listing uses it:
//   ui::Sheet sheet;
//   sheet.name = ui::sheetName(window->windowTitle());
//   sheet.rows.append({ui::SheetCell::text("Código", true), ui::SheetCell::text("Preço", true)});
//   sheet.rows.append({ui::SheetCell::number(7, 0), ui::SheetCell::number(1234.5, 2, true)});
//   ui::writeSheet(sheet, path); // .xlsx or .csv by the name's extension; throws SheetError
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <stdexcept>

namespace ui {

class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct SheetCell {
    enum class Kind { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    QString string;         // Text
    double value = 0;       // Number
    int decimals = 0;       // Number: places shown
    bool thousands = false; // Number: thousands separated
    QString unit;           // Number: shown after it ("€")
    QDateTime date;         // Date
    bool withTime = false;  // Date: hours and minutes shown
    bool bold = false;

    static SheetCell text(const QString &text, bool bold = false);
    static SheetCell number(double value, int decimals, bool thousands = false, const QString &unit = {});
    static SheetCell dateValue(const QDateTime &value, bool withTime = false);

    // The cell as the program shows it ("1.234,50 €", "14/03/2025").
    QString shown() const;
    // The cell in CSV: numbers with the decimal comma and no thousands separators ("1234,50").
    QString csv() const;
    // The spreadsheet's number format of a number or date cell ("#,##0.00", "dd/mm/yyyy").
    QString numberFormat() const;
};

struct Sheet {
    QString name; // already within the spreadsheet's rules (sheetName)
    QList<QList<SheetCell>> rows;
};

// A caption made a valid sheet name: without []:*?/\ and the apostrophes that may not open or
// close one, at most 31 characters, "Folha1" when nothing is left.
QString sheetName(const QString &caption);

// The sheet as CSV text: cells separated by ";", quoted where they hold ";", a quote or a line
// break, each row ending in CR LF.
QString csvText(const Sheet &sheet);

enum class SheetFormat { Xlsx, Csv };
// The format a file name asks for: .csv is CSV, anything else a workbook.
SheetFormat sheetFormatOf(const QString &path);

// Writes the sheet to `path` in `format`: first into a temporary file beside it, then renamed
// over it, so that a failure leaves neither a bad file nor a damaged earlier one. Throws
// SheetError with the message to show.
void writeSheet(const Sheet &sheet, const QString &path, SheetFormat format);
inline void writeSheet(const Sheet &sheet, const QString &path)
{
    writeSheet(sheet, path, sheetFormatOf(path));
}

// The message of a file that could not be written.
QString cannotWriteMessage(const QString &path);

} // namespace ui
