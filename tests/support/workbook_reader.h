// Reads an .xlsx workbook back with Python's openpyxl, as another program would open it: the
// sheet names, and every cell of the first sheet as "type|value|number format", bold cells
// marked "*" ("*text|Código", "number|1234.5|#,##0.00", "date|2025-03-14T00:00:00|dd/mm/yyyy",
// "empty").
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace testsupport {

struct Workbook {
    QString error; // why it could not be read; empty when read
    QStringList sheets;
    QList<QStringList> rows;
    QList<double> widths; // of the first sheet's columns, in characters
};

inline Workbook readWorkbook(const QString &path)
{
    static const char *script = R"(
import json, sys, openpyxl
from openpyxl.utils import get_column_letter
book = openpyxl.load_workbook(sys.argv[1])
sheet = book[book.sheetnames[0]]
rows = []
for row in sheet.iter_rows():
    cells = []
    for c in row:
        v = c.value
        bold = '*' if c.font is not None and c.font.b else ''
        if v is None:
            cells.append(bold + 'empty')
        elif c.is_date:
            cells.append(bold + 'date|' + v.isoformat() + '|' + c.number_format)
        elif isinstance(v, (int, float)) and not isinstance(v, bool):
            cells.append(bold + 'number|' + repr(float(v)).removesuffix('.0') + '|' + c.number_format)
        else:
            cells.append(bold + 'text|' + str(v))
    rows.append(cells)
widths = [sheet.column_dimensions[get_column_letter(i + 1)].width for i in range(sheet.max_column)]
print(json.dumps({'sheets': book.sheetnames, 'rows': rows, 'widths': widths}))
)";
    Workbook book;
    // The system's Python has the distribution's openpyxl; a private one on the path may not.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        book.error = QStringLiteral("openpyxl could not read %1: %2")
                         .arg(path, QString::fromUtf8(p.readAllStandardError()).right(400));
        return book;
    }
    const QJsonObject json = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue &name : json.value(QStringLiteral("sheets")).toArray())
        book.sheets << name.toString();
    for (const QJsonValue &row : json.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        book.rows << cells;
    }
    for (const QJsonValue &width : json.value(QStringLiteral("widths")).toArray())
        book.widths << width.toDouble();
    return book;
}

} // namespace testsupport
