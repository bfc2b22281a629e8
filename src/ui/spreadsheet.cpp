/*
 * Turns a Sheet of typed cells into a CSV or XLSX file. Each cell keeps its value apart from its
 * presentation: shown() gives the text as displayed, csv() the plain form and numberFormat() the
 * workbook's format code, with picture() shared between them so that they agree on decimals.
 * writeSheet() picks the path by format; both paths build the file under another name and put it
 * in place only when complete, and a failure ends in a SheetError.
 */
#include "ui/spreadsheet.h"

#include "data/dataset_format.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>
#include <xlsxwriter.h>

namespace ui {

namespace {

// Column widths in characters: room for the widest cell, within reason.
constexpr int kMinWidth = 6;
constexpr int kMaxWidth = 80;
constexpr int kMaxSheetName = 31;

// The picture of data::formatNumber for `decimals` places.
QString picture(int decimals, bool thousands)
{
    QString p = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0) p += u'.' + QString(decimals, u'0');
    return p;
}

QString quotedCsv(const QString &text)
{
    // Only a field holding a separator, quote or line break is quoted, with its inner quotes
    // doubled: a;"b" becomes "a;""b""".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

lxw_datetime excelDate(const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
}

// The workbook's formats, one per number format and weight.
class Formats {
public:
    explicit Formats(lxw_workbook *workbook) : m_workbook(workbook) {}
    lxw_format *of(const SheetCell &cell)
    {
        const QString numberFormat = cell.numberFormat();
        if (numberFormat.isEmpty() && !cell.bold) return nullptr;
        // The part after the bar keeps bold and plain apart: "0.00|b" and "0.00|" are two entries.
        const QString key = numberFormat + (cell.bold ? QStringLiteral("|b") : QStringLiteral("|"));
        auto it = m_formats.constFind(key);
        if (it != m_formats.cend()) return *it;
        // The format belongs to the workbook, which frees it on closing; the hash holds plain
        // pointers and must not be used after that.
        lxw_format *format = workbook_add_format(m_workbook);
        if (cell.bold) format_set_bold(format);
        if (!numberFormat.isEmpty()) format_set_num_format(format, numberFormat.toUtf8().constData());
        m_formats.insert(key, format);
        return format;
    }

private:
    lxw_workbook *m_workbook;
    QHash<QString, lxw_format *> m_formats;
};

// Writes the workbook to `path`; the error's text when it fails.
QString writeWorkbook(const Sheet &sheet, const QString &path)
{
    lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook) return QStringLiteral("sem memória para o livro");
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook, sheetName(sheet.name).toUtf8().constData());
    if (!worksheet) {
        // Closing also frees the workbook, so it is needed on this way out too.
        workbook_close(workbook);
        return QStringLiteral("nome de folha inválido");
    }
    Formats formats(workbook);
    QList<int> widths;
    for (qsizetype r = 0; r < sheet.rows.size(); ++r) {
        const QList<SheetCell> &row = sheet.rows[r];
        for (qsizetype c = 0; c < row.size(); ++c) {
            const SheetCell &cell = row[c];
            const auto rowIndex = lxw_row_t(r);
            const auto columnIndex = lxw_col_t(c);
            lxw_format *format = formats.of(cell);
            switch (cell.kind) {
            case SheetCell::Kind::Empty:
                break;
            case SheetCell::Kind::Text:
                worksheet_write_string(worksheet, rowIndex, columnIndex, cell.string.toUtf8().constData(), format);
                break;
            case SheetCell::Kind::Number:
                worksheet_write_number(worksheet, rowIndex, columnIndex, cell.value, format);
                break;
            case SheetCell::Kind::Date: {
                lxw_datetime when = excelDate(cell.date);
                worksheet_write_datetime(worksheet, rowIndex, columnIndex, &when, format);
                break;
            }
            }
            if (widths.size() <= c) widths.resize(c + 1, kMinWidth);
            // Bold text runs a little wider.
            const int width = int(cell.shown().size()) + (cell.bold ? 3 : 2);
            // The lower bound is the width so far, so a column never shrinks: from 6, a plain text
            // of 12 characters gives 14, then one of 5 leaves 14, and one of 200 stops at 80.
            widths[c] = std::clamp(width, widths[c], kMaxWidth);
        }
    }
    for (qsizetype c = 0; c < widths.size(); ++c)
        worksheet_set_column(worksheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    // The library writes the file out on closing, so a full disk shows up in this result.
    const lxw_error error = workbook_close(workbook);
    return error == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(error));
}

} // namespace

SheetCell SheetCell::text(const QString &text, bool bold)
{
    SheetCell c;
    c.kind = text.isEmpty() ? Kind::Empty : Kind::Text;
    c.string = text;
    c.bold = bold;
    return c;
}

SheetCell SheetCell::number(double value, int decimals, bool thousands, const QString &unit)
{
    SheetCell c;
    c.kind = Kind::Number;
    c.value = value;
    c.decimals = std::max(0, decimals);
    c.thousands = thousands;
    c.unit = unit;
    return c;
}

SheetCell SheetCell::dateValue(const QDateTime &value, bool withTime)
{
    SheetCell c;
    // An invalid date gives an empty cell, so it is not passed to excelDate().
    c.kind = value.isValid() ? Kind::Date : Kind::Empty;
    c.date = value;
    c.withTime = withTime;
    return c;
}

QString SheetCell::shown() const
{
    switch (kind) {
    case Kind::Empty:
        return {};
    case Kind::Text:
        return string;
    case Kind::Number: {
        const QString n = data::formatNumber(value, picture(decimals, thousands));
        return unit.isEmpty() ? n : n + u' ' + unit;
    }
    case Kind::Date:
        return date.toString(withTime ? data::dateForm() + QStringLiteral(" HH:mm") : data::dateForm());
    }
    return {};
}

QString SheetCell::csv() const
{
    // Thousands separators and the unit are left out, so that a program reading the file finds a
    // bare number.
    if (kind == Kind::Number) return data::formatNumber(value, picture(decimals, false));
    return shown();
}

QString SheetCell::numberFormat() const
{
    switch (kind) {
    case Kind::Number: {
        const QString p = picture(decimals, thousands);
        // The quotes make the unit literal text in the format code, as in 0.00 "kg"; unquoted
        // letters could be read as codes.
        return unit.isEmpty() ? p : p + QStringLiteral(" \"") + unit + u'"';
    }
    case Kind::Date:
        return withTime ? QStringLiteral("dd/mm/yyyy hh:mm") : QStringLiteral("dd/mm/yyyy");
    default:
        return {};
    }
}

QString sheetName(const QString &caption)
{
    QString name;
    // The characters Excel refuses are dropped, not replaced: "Custos: 2020/21" becomes "Custos
    // 202021".
    for (const QChar c : caption)
        if (!QStringView(u"[]:*?/\\").contains(c) && c.isPrint()) name += c;
    name = name.trimmed();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    if (name.size() > kMaxSheetName) {
        name.truncate(kMaxSheetName);
        if (name.back().isHighSurrogate()) name.chop(1);
    }
    // Comes after the cut, which can leave an apostrophe at the end; Excel refuses one at either
    // end of a name.
    while (name.endsWith(u'\''))
        name.chop(1);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Folha1") : name;
}

QString csvText(const Sheet &sheet)
{
    QString text;
    for (const QList<SheetCell> &row : sheet.rows) {
        QStringList cells;
        for (const SheetCell &cell : row)
            cells << quotedCsv(cell.csv());
        text += cells.join(u';') + QStringLiteral("\r\n");
    }
    return text;
}

SheetFormat sheetFormatOf(const QString &path)
{
    // Only the part after the last dot counts, in any letter case: a.CSV is CSV, and a name
    // without a suffix is written as XLSX.
    return QFileInfo(path).suffix().compare(u"csv", Qt::CaseInsensitive) == 0 ? SheetFormat::Csv : SheetFormat::Xlsx;
}

QString cannotWriteMessage(const QString &path)
{
    return QStringLiteral("Não foi possível gravar o ficheiro : %1").arg(path);
}

void writeSheet(const Sheet &sheet, const QString &path, SheetFormat format)
{
    if (format == SheetFormat::Csv) {
        // Until commit() succeeds the data is in a temporary file, so a failure leaves an existing
        // file at path as it was.
        QSaveFile file(path);
        // The byte-order mark tells spreadsheets that the text is UTF-8.
        const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + csvText(sheet).toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw SheetError(cannotWriteMessage(path));
        return;
    }
    const QFileInfo target(path);
    // Placed in the target's own directory because a rename cannot cross file systems. For
    // mapa.xlsx the template is .mapa.xlsx.XXXXXX, whose X's are replaced to make the name unique.
    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open()) throw SheetError(cannotWriteMessage(path));
    temporary.close();
    // The name is reserved; the workbook creates the file anew, with the usual permissions.
    QFile::remove(temporary.fileName());
    const QString problem = writeWorkbook(sheet, temporary.fileName());
    if (!problem.isEmpty()) throw SheetError(cannotWriteMessage(path) + QStringLiteral(" (") + problem + u')');
    std::error_code error;
    // Unlike QFile::rename, this replaces an existing target. The error_code form reports a
    // failure without throwing, so that it can become a SheetError.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary.fileName()).toStdString()),
                            std::filesystem::path(QFile::encodeName(target.absoluteFilePath()).toStdString()), error);
    if (error) throw SheetError(cannotWriteMessage(path));
}

} // namespace ui
