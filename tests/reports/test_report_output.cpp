// Output of laid-out reports: a listing read from SQL and written as PDF (checked with
// pdftotext), the text, spreadsheet and rich-text exports, painting at the right place, the
// preview dialog's buttons, and printing with the printer set-up first.
#include "data/connections.h"
#include "data/sql.h"
#include "reports/export.h"
#include "reports/layout.h"
#include "reports/listing_bands.h"
#include "reports/paint.h"
#include "reports/preview.h"
#include "reports/printing.h"
#include "support/installation.h"
#include "support/workbook_reader.h"

#include <QLabel>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace reports;

namespace {

// The accented letters are part of the check: framesFromSqlToPdf() looks for this name in the text
// extracted from the PDF, so they must survive the font encoding.
const QString kCompany = QStringLiteral("Estamparia Demonstração, Lda");

// Returns the text of the whole PDF, read from pdftotext's standard output ("-"); "-layout" keeps
// what is printed side by side on one line, which the footer check needs. The tool ends each page
// with a form feed, so callers split on it or count it to get pages. A tool that cannot start,
// takes over 30 seconds or exits with an error gives an empty string, the same as a PDF with no
// text.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the title from pdfinfo's "Title:" line; the multiline option lets ^ and $ match at that
// line within the whole output. Empty when the tool fails or the PDF has no title.
QString pdfTitle(const QString &path)
{
    QProcess p;
    p.start("pdfinfo", {path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    const QRegularExpressionMatch m = QRegularExpression("^Title:\\s*(.*)$", QRegularExpression::MultilineOption)
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// A small listing in memory, over two pages.
Document smallListing(int rows = 60)
{
    // 60 rows fill two pages; other tests ask for 120 to get three pages, or 5 to get one. The
    // counts they expect follow from these band heights, so a change to the layout here shows up
    // there.
    auto data = std::make_shared<TableRows>(QStringList{"CODIGO", "DESIGNACAO", "PRECO"});
    // The designation holds a semicolon and quotes on purpose: CSV has to quote them and HTML has
    // to escape them. Multiples of 1.25 are exact in binary, so row 1 gives 1.25 and row 60 gives
    // 75 with no rounding.
    for (int i = 1; i <= rows; ++i)
        data->append({i, QStringLiteral("Operação %1; \"especial\"").arg(i), i * 1.25});
    const QList<Column> columns{{"Código", "CODIGO", 15, Qt::AlignRight, Format::integer()},
                                {"Designação", "DESIGNACAO", 80},
                                {"Preço", "PRECO", 25, Qt::AlignRight, Format::fixed(2)}};
    // This title differs from the "Operações" printed in the page header, so the tests can tell
    // which one is used: the sheet name, the HTML title, the preview's caption and the print job
    // take this one.
    Report report("Tabela de Operações");
    report.setCompany(kCompany);
    // A fixed moment keeps the listing from varying with the clock.
    report.setPrintedAt(QDateTime(QDate(2025, 3, 14), QTime(9, 30)));
    report.setRows(data);
    report.pageHeader = titleHeader("Operações", [](const BandPrint &) { return QStringLiteral("Ord.Alfabética"); });
    report.columnHeader = columnTitles(columns);
    report.detail = columnDetail(columns);
    report.pageFooter = listingFooter();
    return layout(report);
}

// Looks up a tool button by object name at any depth below w. Callers click the result at once, so
// the warning is what tells which name was not found.
QToolButton *button(QWidget *w, const char *name)
{
    auto *b = w->findChild<QToolButton *>(name);
    if (!b) qWarning("no button %s", name);
    return b;
}

} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data fills the table
// that the slot of the same name then runs through, once per row. Each test builds its own
// document and its own temporary folder, so none depends on the files or printer state of another.
class TestReportOutput : public QObject {
    Q_OBJECT
private slots:
    void framesFromSqlToPdf();
    void textAndSpreadsheet();
    void workbookOfListing();
    void workbookKeepsPrintedTypes_data();
    void workbookKeepsPrintedTypes();
    void richText_data();
    void richText();
    void paintsItemsWhereLaidOut();
    void previewOpensMaximisedAtPageWidth();
    void previewShowsPageOfPages();
    void previewSaves_data();
    void previewSaves();
    void previewReportsWriteFailure();
    void printAsksSetupAndKeepsPrinterOnCancel();
};

// The frames listing: each frame from QUADROS followed by its composition lines from
// QUADROSDET, read through a child query bound to the frame's code.
void TestReportOutput::framesFromSqlToPdf()
{
    // The connections are opened first, because the program's one is then fetched by name.
    auto inst = testsupport::Installation::sqlite();
    inst->connectAll();
    const QSqlDatabase db = data::connection(data::kProgram);
    for (int f = 1; f <= 12; ++f) {
        data::execute(db,
                      "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO, LARGURA, COMPRIM, CORES, PRECO) "
                      "VALUES (:C, :A, :D, 100, 120, 1, :P)",
                      {{"C", f},
                       {"A", QStringLiteral("QD%1").arg(f)},
                       {"D", QStringLiteral("Quadro alumínio %1").arg(f)},
                       {"P", f * 2.5}});
        // Frame 3 gets no lines and the other eleven get four each, which gives the 44 lines
        // counted at the end and one frame with an empty composition.
        for (int l = 1; l <= (f == 3 ? 0 : 4); ++l)
            data::execute(db,
                          "INSERT INTO QUADROSDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                          "VALUES (:C, 'M', :A, :D, 1, 0.5, 'UN')",
                          {{"C", f},
                           {"A", QStringLiteral("MP%1").arg(l)},
                           {"D", QStringLiteral("Rede %1 do quadro %2").arg(l).arg(f)}});
    }
    // The order by code is what puts frame 1 on the first page and frame 12 on the last, as
    // checked below.
    data::Query frames(db, "SELECT * FROM QUADROS ORDER BY CODIGO");
    frames.exec();

    Report report("Tabela de Quadros");
    report.setCompany(kCompany);
    report.setRows(TableRows::fromQuery(frames));
    report.pageHeader =
        titleHeader("Tabela de Quadros", [](const BandPrint &) { return QStringLiteral("Ord.Numérica"); });
    const QList<Column> columns{{"Código", "CODIGO", 15, Qt::AlignRight, Format::integer()},
                                {"Artigo Nº", "ARTIGO", 30},
                                {"Designação do artigo", "DESIGNACAO", 80},
                                {"Preço", "PRECO", 25, Qt::AlignRight, Format::fixed(2)}};
    report.columnHeader = columnTitles(columns);
    report.detail = columnDetail(columns);
    SubDetail composition;
    // The pair ties the placeholder :WCODIGO to the CODIGO field of the frame being printed, so
    // the same query serves every frame with its own lines.
    composition.rows =
        childQuery(db, "SELECT * FROM QUADROSDET WHERE CODIGO = :WCODIGO ORDER BY DETAIL", {{"WCODIGO", "CODIGO"}});
    composition.header = Band(5).label(QRectF(10, 0, 120, 5), "M a t é r i a s   P r i m a s   e   S e r v i ç o s ");
    // Without this the block header would be missing for frame 3, and the count below would be 11
    // instead of 12.
    composition.headerWhenEmpty = true;
    composition.detail = Band(5).field(QRectF(10, 0, 20, 5), "ARTIGO").field(QRectF(32, 0, 80, 5), "DESIGNACAO");
    report.subDetails.push_back(composition);
    report.pageFooter = listingFooter();
    const Document doc = layout(report);
    // Checked before writing, so a wrong page count is seen as a fault of the layout and not of
    // the PDF.
    QCOMPARE(int(doc.pages.size()), 2);

    QTemporaryDir dir;
    const QString path = dir.filePath("quadros.pdf");
    writePdf(doc, path);
    const QString text = pdfText(path);
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing (is poppler-utils installed?)");
    // The form feed after the last page leaves an empty part at the end, which has to be dropped
    // for the count to be 2.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 2);
    // Page header, column titles and footer must be repeated on both pages.
    for (int p = 0; p < 2; ++p) {
        QVERIFY(pages[p].contains("Tabela de Quadros"));
        QVERIFY(pages[p].contains("Designação do artigo"));
        // The gap after the colon may come out of pdftotext as one space or two.
        QVERIFY(pages[p].contains("Empresa : " + kCompany) || pages[p].contains("Empresa :  " + kCompany));
        // The number must end its line, so page 1 is not satisfied by a number such as 12. On
        // failure the message shows the last 200 characters of the page, where the footer stands.
        QVERIFY2(
            QRegularExpression(QStringLiteral("Página :\\s+%1\\s*$").arg(p + 1), QRegularExpression::MultilineOption)
                .match(pages[p])
                .hasMatch(),
            qPrintable(pages[p].right(200)));
    }
    QVERIFY(pages[0].contains("Quadro alumínio 1"));
    // The last line of frame 2 on the first page shows that the lines print under their frame and
    // not after all the frames.
    QVERIFY(pages[0].contains("Rede 4 do quadro 2"));
    QVERIFY(!pages[0].contains("do quadro 3")); // frame 3 has no lines
    QVERIFY(pages[1].contains("Quadro alumínio 12"));
    // The block header prints also for frame 3 (pdftotext may close up the spaced letters).
    QCOMPARE(text.count(QRegularExpression("M\\s*a\\s*t\\s*é\\s*r\\s*i\\s*a\\s*s")), 12);
    // 11 frames of 4 lines: none lost or printed twice, at the page break included.
    QCOMPARE(text.count(QRegularExpression("Rede \\d do quadro")), 44);
}

// Exports one document both ways: the text keeps the pages with their footers, while the CSV drops
// them and joins the pages into one table.
void TestReportOutput::textAndSpreadsheet()
{
    const Document doc = smallListing();
    QTemporaryDir dir;
    exportDocument(doc, ExportFormat::Text, dir.filePath("l.txt"));
    QFile text(dir.filePath("l.txt"));
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(text.readAll());
    QCOMPARE(written, plainText(doc));
    // The form feed stands between pages, not after each, so two pages have one.
    QCOMPARE(written.count(u'\f'), 1);
    QVERIFY(written.contains("Página :"));

    exportDocument(doc, ExportFormat::Csv, dir.filePath("l.csv"));
    QFile csv(dir.filePath("l.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // The file must open with the UTF-8 byte order mark; its three bytes are skipped below so that
    // they do not become part of the first cell.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList rows = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    // Title once, column titles once, one row per line, no footer; the listing's three columns
    // and no other, the order caption over the last one.
    QCOMPARE(rows.size(), 2 + 60);
    // The middle cell is empty because nothing in the title line stands over the designation.
    QCOMPARE(rows[0], QStringLiteral("Operações;;Ord.Alfabética"));
    QCOMPARE(rows[1], QStringLiteral("Código;Designação;Preço"));
    // A cell with a semicolon or a quote is wrapped in quotes and its inner quotes are doubled, so
    // "especial" with its closing quote ends in three. The price needs no quoting and keeps its
    // two printed decimals.
    QCOMPARE(rows[2], QStringLiteral("1;\"Operação 1; \"\"especial\"\"\";1.25"));
    QCOMPARE(rows.last(), QStringLiteral("60;\"Operação 60; \"\"especial\"\"\";75.00"));
    QVERIFY(!QString::fromUtf8(bytes).contains("Empresa"));
}

// The listing's workbook: the title and column titles once, in bold, one row per line with the
// code and the price as numbers in the decimals printed, no footer; the sheet named after it.
void TestReportOutput::workbookOfListing()
{
    const Document doc = smallListing();
    QTemporaryDir dir;
    const QString path = dir.filePath("l.xlsx");
    exportDocument(doc, ExportFormat::Xlsx, path);
    const testsupport::Workbook book = testsupport::readWorkbook(path);
    // The reader's own error comes first; otherwise an unreadable file would show up only as
    // missing sheets or rows.
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets, QStringList{"Tabela de Operações"});
    QCOMPARE(book.rows.size(), 2 + 60);
    // The reader gives each cell as its type, its value and, for numbers and dates, the number
    // format, split by bars; a leading asterisk marks bold.
    QCOMPARE(book.rows[0], QStringList({"*text|Operações", "empty", "*text|Ord.Alfabética"}));
    QCOMPARE(book.rows[1], QStringList({"*text|Código", "*text|Designação", "*text|Preço"}));
    QCOMPARE(book.rows[2], QStringList({"number|1|0", "text|Operação 1; \"especial\"", "number|1.25|0.00"}));
    // The stored value is plain 75; the two decimals of the printed 75.00 live in the cell's
    // format alone.
    QCOMPARE(book.rows.last(), QStringList({"number|60|0", "text|Operação 60; \"especial\"", "number|75|0.00"}));
    // The column must be wide enough for its longest text, 23 characters. A width that was not
    // recorded reads as 0 and fails here too.
    QVERIFY(book.widths.value(1) >= QString("Operação 60; \"especial\"").size());
}

// Each row gives a value, the format it is printed with, any text a callback puts in its place,
// and the cell expected. The rule they trace: a cell stays a number or a date while the printed
// text still shows that value, and becomes text once it shows something else.
void TestReportOutput::workbookKeepsPrintedTypes_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("setText"); // what the band's callback writes instead; none when empty
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("field"); // of the band's element; the rows have VALOR only
    // These are positions in the formats array of workbookKeepsPrintedTypes(); the two lists must
    // keep the same order.
    enum { Plain, Integer, Fixed2, Fixed3Thousands, Date, DateTime };
    QTest::newRow("integer") << QVariant(7) << int(Integer) << ""
                             << "number|7|0"
                             << "VALOR";
    QTest::newRow("two decimals") << QVariant(1234.5) << int(Fixed2) << ""
                                  << "number|1234.5|0.00"
                                  << "VALOR";
    // Grouping goes into the cell's format; the value itself stays 1234.5.
    QTest::newRow("three decimals, thousands") << QVariant(1234.5) << int(Fixed3Thousands) << ""
                                               << "number|1234.5|#,##0.000"
                                               << "VALOR";
    // A database may hand over a number as text; the numeric format of the field decides that the
    // cell is a number.
    QTest::newRow("number read as text") << QVariant("2.5") << int(Fixed2) << ""
                                         << "number|2.5|0.00"
                                         << "VALOR";
    QTest::newRow("date") << QVariant(QDate(2025, 3, 14)) << int(Date) << ""
                          << "date|2025-03-14T00:00:00|dd/mm/yyyy"
                          << "VALOR";
    // The same cell as for a real date: the text is read back as a date because the field has a
    // date format.
    QTest::newRow("date as SQLite's text") << QVariant("2025-03-14 00:00:00") << int(Date) << ""
                                           << "date|2025-03-14T00:00:00|dd/mm/yyyy"
                                           << "VALOR";
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2025, 3, 14), QTime(9, 30))) << int(DateTime) << ""
                                   << "date|2025-03-14T09:30:00|dd/mm/yyyy hh:mm"
                                   << "VALOR";
    QTest::newRow("whole number, plain") << QVariant(qlonglong(41)) << int(Plain) << ""
                                         << "number|41|0"
                                         << "VALOR";
    // As a number this would turn into 12 and lose its leading zeros, so text under the plain
    // format is left alone.
    QTest::newRow("code of digits stays text") << QVariant("0012") << int(Plain) << ""
                                               << "text|0012"
                                               << "VALOR";
    // With a point for thousands and a comma for decimals, "1.234,50" still reads as 1234.5. The
    // cell keeps the number, and its format comes from the callback's text: grouped, two decimals.
    QTest::newRow("number picture set by the callback") << QVariant(1234.5) << int(Fixed2) << "1.234,50"
                                                        << "number|1234.5|#,##0.00"
                                                        << "VALOR";
    QTest::newRow("whole picture set by the callback") << QVariant(2.0) << int(Plain) << "2"
                                                       << "number|2|0"
                                                       << "VALOR";
    // The text cannot be read as a number, so what was printed wins over the value 5.
    QTest::newRow("other text set by the callback") << QVariant(5) << int(Integer) << "cinco"
                                                    << "text|cinco"
                                                    << "VALOR";
    // "3" is 2.5 rounded to no decimals, so it counts as a picture of the value: the cell keeps
    // 2.5 and shows it with the format 0.
    QTest::newRow("number shown rounded by the callback") << QVariant(2.5) << int(Fixed2) << "3"
                                                          << "number|2.5|0"
                                                          << "VALOR";
    // The rows have no such field, so there is no value behind the text and the value 5 in VALOR
    // must not leak into the cell.
    QTest::newRow("field the rows lack, set by the callback") << QVariant(5) << int(Plain) << "Serigrafia"
                                                              << "text|Serigrafia"
                                                              << "TIPOCUSTO_NOME";
    // With one decimal 2.5 would print as 2,5; "2,4" is therefore not a picture of the value, and
    // the cell holds the text.
    QTest::newRow("another number set by the callback") << QVariant(2.5) << int(Fixed2) << "2,4"
                                                        << "text|2,4"
                                                        << "VALOR";
}

// Prints a single field in a single row, with no title or column header, so the whole workbook
// must be exactly one cell.
void TestReportOutput::workbookKeepsPrintedTypes()
{
    QFETCH(QVariant, value);
    QFETCH(int, format);
    QFETCH(QString, setText);
    QFETCH(QString, cell);
    QFETCH(QString, field);
    // Indexed by the enum in workbookKeepsPrintedTypes_data(), in the same order.
    const Format formats[] = {Format::plain(),        Format::integer(), Format::fixed(2),
                              Format::fixed(3, true), Format::date(),    Format::dateTime()};
    Report report("Valores");
    report.setRows(std::make_shared<TableRows>(QStringList{"VALOR"}, QList<QVariantList>{{value}}));
    report.detail = Band(5).field(QRectF(0, 0, 40, 5), field, formats[format]);
    // The callback is set only when the row gives a text, so an empty one means that the format
    // alone writes the field.
    if (!setText.isEmpty())
        report.detail.beforePrint([setText, field](BandPrint &p) {
            p.setText(field, setText);
            return true;
        });
    QTemporaryDir dir;
    exportDocument(layout(report), ExportFormat::Xlsx, dir.filePath("v.xlsx"));
    const testsupport::Workbook book = testsupport::readWorkbook(dir.filePath("v.xlsx"));
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.rows, QList<QStringList>{{cell}});
}

// The formats travel as int; richText() casts them back.
void TestReportOutput::richText_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("html") << int(ExportFormat::Html);
    QTest::newRow("odt") << int(ExportFormat::Odt);
}

void TestReportOutput::richText()
{
    QFETCH(int, format);
    const Document doc = smallListing();
    QTemporaryDir dir;
    const QString path = dir.filePath("l." + fileExtension(ExportFormat(format)));
    exportDocument(doc, ExportFormat(format), path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // An ODT file is a zip archive, hence "PK", and its media type is stored uncompressed, so it
    // can be found in the raw bytes. The compressed content is not looked into.
    if (ExportFormat(format) == ExportFormat::Odt) {
        QVERIFY(bytes.startsWith("PK"));
        QVERIFY(bytes.contains("application/vnd.oasis.opendocument.text"));
        return;
    }
    const QString html = QString::fromUtf8(bytes);
    QVERIFY(html.contains("<title>Tabela de Operações</title>"));
    QVERIFY(html.contains("font-weight:bold;\">Designação</td>"));
    QVERIFY(html.contains("Operação 1; &quot;especial&quot;"));
    // Two pages need one break between them, but the footer with the company stands on both, hence
    // 1 here and 2 below.
    QCOMPARE(html.count("page-break-before:always"), 1);
    QCOMPARE(html.count("Empresa : "), 2);
}

// An image box and a text item land where the layout put them, at any resolution.
void TestReportOutput::paintsItemsWhereLaidOut()
{
    // A square picture for a square box: it fills the 30 mm box without being stretched, so a
    // point well inside must be red.
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    auto rows = std::make_shared<TableRows>(QStringList{"CODIGO"}, QList<QVariantList>{{1}});
    Report report;
    report.setRows(rows);
    // The band starts at 10, 10 mm on the page, so the box at 50, 10 lands at 60, 20. The height
    // of 40 is just enough for the box, 10 + 30.
    report.detail = Band(40)
                        .image(QRectF(50, 10, 30, 30), "FOTO", [red](const BandPrint &) { return red; })
                        .label(QRectF(0, 0, 40, 8), "TESSARIL", TextStyle::heading(14));
    const Document doc = layout(report);
    for (int dpi : {72, 150}) {
        const QImage page = renderPage(doc, 0, dpi);
        // Millimetres to pixels, cut down to a whole pixel: 75 mm at 72 dpi is 212.6, so pixel
        // 212.
        const auto px = [dpi](qreal mm) { return int(mm * dpi / 25.4); };
        // An A4 page, rounded to the nearest pixel: 595 by 842 at 72 dpi.
        QCOMPARE(page.size(), QSize(qRound(210 * dpi / 25.4), qRound(297 * dpi / 25.4)));
        QCOMPARE(QColor(page.pixel(px(75), px(35))), QColor(Qt::red));   // inside the box (page 60..90, 20..50)
        QCOMPARE(QColor(page.pixel(px(58), px(18))), QColor(Qt::white)); // just above it
        // Counts dark pixels within the label's box, 10..50 by 10..18 mm on the page. A low
        // threshold is enough, since fonts and smoothing differ between systems and only the place
        // of the text matters.
        int ink = 0;
        for (int y = px(10); y < px(18); ++y)
            for (int x = px(10); x < px(50); ++x)
                ink += qGray(page.pixel(x, y)) < 128;
        QVERIFY2(ink > 20, "the title left no ink in its box");
    }
}

void TestReportOutput::previewOpensMaximisedAtPageWidth()
{
    // The dialog works on this same printer object, so it is declared first and outlives the
    // dialog.
    ReportPrinter printer;
    PreviewDialog preview(smallListing(), printer);
    // The maximised state is set by the constructor, before the dialog is shown.
    QVERIFY(preview.windowState() & Qt::WindowMaximized);
    QCOMPARE(preview.windowTitle(), QStringLiteral("Tabela de Operações"));
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.view()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    QCOMPARE(preview.view()->pageCount(), 2);
    button(&preview, "BotSeguinte")->click();
    QCOMPARE(preview.view()->currentPage(), 2);
}

// "Página n de m" follows the page in view, from the buttons.
void TestReportOutput::previewShowsPageOfPages()
{
    ReportPrinter printer;
    Document doc = smallListing(120);
    // The page count has to be read before the document is moved into the dialog.
    QCOMPARE(int(doc.pages.size()), 3);
    PreviewDialog preview(std::move(doc), printer);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto *label = preview.findChild<QLabel *>("LabelPagina");
    QVERIFY(label);
    // Retried for a while, since the label may catch up only once events have been processed.
    QTRY_COMPARE(label->text(), QString("Página 1 de 3"));
    // Each step starts from the page the one before left in view, so the order matters. The third
    // asks for a page past the last and must stay on page 3.
    const std::pair<const char *, QString> steps[] = {{"BotSeguinte", "Página 2 de 3"},
                                                      {"BotUltima", "Página 3 de 3"},
                                                      {"BotSeguinte", "Página 3 de 3"},
                                                      {"BotAnterior", "Página 2 de 3"},
                                                      {"BotPrimeira", "Página 1 de 3"}};
    for (const auto &[name, text] : steps) {
        button(&preview, name)->click();
        QTRY_COMPARE(label->text(), text);
    }
}

// "typed" is the name given in the file dialog and "saved" the file that must result: an extension
// is added only where none was typed, and "lista.htm" is kept as it is. An empty name stands for a
// cancelled dialog.
void TestReportOutput::previewSaves_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("pdf, extension added") << int(ExportFormat::Pdf) << "lista"
                                          << "lista.pdf";
    QTest::newRow("text") << int(ExportFormat::Text) << "lista.txt"
                          << "lista.txt";
    QTest::newRow("spreadsheet") << int(ExportFormat::Xlsx) << "lista"
                                 << "lista.xlsx";
    QTest::newRow("csv") << int(ExportFormat::Csv) << "lista"
                         << "lista.csv";
    QTest::newRow("html") << int(ExportFormat::Html) << "lista.htm"
                          << "lista.htm";
    QTest::newRow("odt") << int(ExportFormat::Odt) << "lista"
                         << "lista.odt";
    QTest::newRow("no name given") << int(ExportFormat::Pdf) << ""
                                   << "";
}

void TestReportOutput::previewSaves()
{
    QFETCH(int, format);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    // Indexed by the numeric value of ExportFormat, so this order must follow that enum.
    const char *buttons[] = {"BotGravarPdf",  "BotGravarTexto", "BotGravarCsv",
                             "BotGravarHtml", "BotGravarOdt",   "BotGravarFolha"};
    QTemporaryDir dir;
    ReportPrinter printer;
    PreviewDialog preview(smallListing(), printer);
    QStringList asked;
    // Takes the place of the file dialog, so no window waits for a user, and records what was
    // asked. It has to be set before the click.
    preview.chooseSaveFile = [&](QWidget *, const QString &caption, const QString &filter) {
        asked << caption + " | " + filter;
        return typed.isEmpty() ? QString() : dir.filePath(typed);
    };
    QStringList errors;
    preview.showError = [&](QWidget *, const QString &m) { errors << m; };
    button(&preview, buttons[format])->click();
    // Comparing the whole list also shows that the question was asked exactly once.
    QCOMPARE(asked, QStringList{"Tabela de Operações | " + fileFilter(ExportFormat(format))});
    QCOMPARE(errors, QStringList());
    // The folder must hold this one file and nothing else, or nothing at all after a cancel, which
    // is not reported as an error either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), saved.isEmpty() ? QStringList() : QStringList{saved});
    if (!saved.isEmpty()) QVERIFY(QFileInfo(dir.filePath(saved)).size() > 0);
}

void TestReportOutput::previewReportsWriteFailure()
{
    QTemporaryDir dir;
    // The folders em and falta are never created, so the file cannot be opened for writing.
    const QString path = dir.filePath("em/falta/lista.txt");
    ReportPrinter printer;
    PreviewDialog preview(smallListing(), printer);
    preview.chooseSaveFile = [&](QWidget *, const QString &, const QString &) { return path; };
    QStringList errors;
    preview.showError = [&](QWidget *, const QString &m) { errors << m; };
    button(&preview, "BotGravarTexto")->click();
    // One message, with the full path, so the user knows which file was not written.
    QCOMPARE(errors, QStringList{"Não foi possível gravar o ficheiro : " + path});
}

// The set-up dialog comes first when asked; the job carries the window's caption; a cancelled
// set-up still prints, to the printer chosen before.
void TestReportOutput::printAsksSetupAndKeepsPrinterOnCancel()
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath("impressora.pdf");
    ReportPrinter printer;
    int setups = 0;
    bool accept = true;
    // Stands in for the set-up dialog: accepting sends the output to a PDF file that the test can
    // read, cancelling leaves the printer untouched. It reads "accept" by reference, so the change
    // further down takes effect.
    printer.setupDialog = [&](QPrinter &p, QWidget *) {
        ++setups;
        if (accept) p.setOutputFileName(chosen);
        return accept;
    };

    PreviewDialog preview(smallListing(), printer);
    preview.setAskPrinterSetup(true);
    button(&preview, "BotImprimir")->click();
    QCOMPARE(setups, 1);
    QCOMPARE(printer.printer().docName(), QStringLiteral("Tabela de Operações"));
    QCOMPARE(pdfTitle(chosen), QStringLiteral("Tabela de Operações")); // the job's name
    QVERIFY(pdfText(chosen).contains("Ord.Alfabética"));

    // Removed before each further print, so that a file found afterwards can only come from that
    // print.
    QFile::remove(chosen);
    accept = false;
    // The second argument asks for the set-up. Cancelling it is not a failure: print() still
    // returns true.
    QVERIFY(printer.print(smallListing(5), true));
    QCOMPARE(setups, 2);
    QCOMPARE(pdfText(chosen).count(u'\f'), 1); // one page, printed where the first print went

    QFile::remove(chosen);
    QVERIFY(printer.print(smallListing(5), false));
    // With false the set-up is skipped, so the count stays at 2 and the output goes to the file
    // chosen earlier.
    QCOMPARE(setups, 2);
    QVERIFY(QFile::exists(chosen));

    QFile::remove(chosen);
    QVERIFY(printer.print(Document{}, false)); // no page: nothing is printed
    QVERIFY(!QFile::exists(chosen));
}

// Written out so that the locale is set before the application and any document exist; expected
// texts such as 1.25 and 75.00 need a decimal point. The preview tests use widgets, hence
// QApplication.
int main(int argc, char **argv)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // fixed number separators
    QApplication app(argc, argv);
    TestReportOutput test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_report_output.moc"
