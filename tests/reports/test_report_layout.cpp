// Pagination of banded reports, read from the laid-out pages: listing text against a reference
// file, groups starting new pages with their own page numbers, sub-details over child rows,
// before-print callbacks, empty reports and value formats.
#include "reports/export.h"
#include "reports/layout.h"
#include "reports/listing_bands.h"
#include "reports/paint.h"

#include <QFile>
#include <QtTest>

using namespace reports;

namespace {

// A fixed print time keeps the listing's text independent of the clock, as a comparison with a
// stored file requires.
const QDateTime kPrintedAt(QDate(2025, 3, 14), QTime(9, 30));
const QString kCompany = QStringLiteral("Estamparia Demonstração, Lda");

// Builds rows with codes 1 to count, odd ones with unit H and even ones with K, so row 3 is "Tipo
// de custo nº 3" with H. A count of 0 gives a source that has its three fields but no rows.
std::shared_ptr<TableRows> costTypes(int count)
{
    auto rows = std::make_shared<TableRows>(QStringList{"CODIGO", "DESIGNACAO", "TU"});
    for (int i = 1; i <= count; ++i)
        rows->append({i, QStringLiteral("Tipo de custo nº %1").arg(i), i % 2 ? "H" : "K"});
    return rows;
}

// The cost-types listing as the maintenance window prints it.
Report costTypesListing(std::shared_ptr<const RowSource> rows)
{
    // The widths are in millimetres. This one list feeds both columnTitles and columnDetail, which
    // keeps each title over its values; giving the two calls different lists would let them drift
    // apart.
    const QList<Column> columns{{"Código", "CODIGO", 15, Qt::AlignRight, Format::integer()},
                                {"Designação", "DESIGNACAO", 80},
                                {"T.U.", "TU", 10}};
    Report report("Tabela de Tipos de Custo");
    report.setCompany(kCompany);
    report.setPrintedAt(kPrintedAt);
    report.setRows(std::move(rows));
    report.pageHeader = titleHeader("Tipos de Custo", [](const BandPrint &) { return QStringLiteral("Ord.Numérica"); });
    report.columnHeader = columnTitles(columns);
    report.detail = columnDetail(columns);
    report.pageFooter = listingFooter();
    return report;
}

// Collects the texts of one kind of band in the order the page holds its items, leaving out items
// that are not text. Tests that take first() or join the result depend on that order.
QStringList textsOf(const Page &page, BandKind band)
{
    QStringList out;
    for (const PageItem &item : page.items)
        if (item.band == band && item.kind == Element::Kind::Text) out << item.text;
    return out;
}

// Returns the top edge of each item in the band whose text matches exactly. Because the result is
// a list, comparing it with a single value also fails when the text is missing or printed twice.
QList<qreal> topsOf(const Page &page, BandKind band, const QString &text)
{
    QList<qreal> out;
    for (const PageItem &item : page.items)
        if (item.band == band && item.text == text) out << item.rect.top();
    return out;
}

} // namespace

class TestReportLayout : public QObject {
    Q_OBJECT
private slots:
    void listingMatchesReference();
    void columnsAtLeastAsWideAsTitles();
    void emptyRows_data();
    void emptyRows();
    void groupsStartPagesAndRestartNumbers();
    void groupHeaderOnlyWhenKeyChanges();
    void subDetailHeader_data();
    void subDetailHeader();
    void callbacksFillSuppressAndResize();
    void pageHeaderReadsRowThatStartsThePage();
    void unknownFieldIsReported();
    void formats_data();
    void formats();
};

void TestReportLayout::listingMatchesReference()
{
    const Document doc = layout(costTypesListing(costTypes(105)));
    QCOMPARE(doc.title, QStringLiteral("Tabela de Tipos de Custo"));
    // Checked ahead of the text, so a pagination change shows up as a page count and not as a long
    // text difference.
    QCOMPARE(int(doc.pages.size()), 3);

    const QString actual = plainText(doc);
    QFile file(QFINDTESTDATA("data/cost_types_listing.txt"));
    // A file that cannot be opened leaves expected empty. The comparison then fails, the actual
    // text is saved, and the QVERIFY2 below names the missing reference.
    const QString expected = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    if (actual == expected) return;
    // Leave the actual text beside the reference's name for a look with diff.
    QFile save(QDir::temp().filePath("cost_types_listing.actual.txt"));
    if (save.open(QIODevice::WriteOnly)) save.write(actual.toUtf8());
    QVERIFY2(!expected.isEmpty(), "reference file data/cost_types_listing.txt is missing");
    const QStringList a = actual.split(u'\n'), e = expected.split(u'\n');
    // QCOMPARE leaves the function at the first line that differs, which puts that line in the
    // test log. The shorter length bounds the loop, and the size check after it catches a text
    // that merely has extra or missing lines at the end.
    for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i)
        QCOMPARE(a[i], e[i]);
    QCOMPARE(a.size(), e.size());
}

// A column narrower than its title widens to the title, its values with it, and the columns
// after it move along; a column wider than its title keeps its width.
void TestReportLayout::columnsAtLeastAsWideAsTitles()
{
    auto rows = std::make_shared<TableRows>(QStringList{"DESPERD", "TU"}, QList<QVariantList>{{12.5, "N"}});
    // The first column asks for 4 mm, far less than its title needs, while the second asks for 30
    // mm, more than "T.U." needs. One list thus covers both the widened and the unchanged case.
    const QList<Column> columns{{"Desperdício %", "DESPERD", 4, Qt::AlignRight, Format::fixed(2)}, {"T.U.", "TU", 30}};
    Report report;
    report.setRows(rows);
    report.columnHeader = columnTitles(columns);
    report.detail = columnDetail(columns);
    const Page page = layout(report).pages.at(0);
    // Boxes are looked up by their text, which works because the two titles and two values all
    // differ; a repeated text would overwrite the earlier box.
    QMap<QString, QRectF> boxes;
    for (const PageItem &item : page.items)
        if (item.kind == Element::Kind::Text) boxes[item.text] = item.rect;
    const QRectF waste = boxes.value("Desperdício %");
    // The title is measured in the heading style, the one it is printed in. Measuring needs font
    // metrics, and so the QGuiApplication created in main.
    QVERIFY2(waste.width() >= textWidthMm("Desperdício %", TextStyle::heading()),
             qPrintable(QString::number(waste.width())));
    QCOMPARE(boxes.value("12.50").left(), waste.left());
    QCOMPARE(boxes.value("12.50").width(), waste.width());
    // Columns stand 2 mm apart, so the second starts 2 mm after the widened right edge and not
    // after the 4 mm that was asked for.
    QCOMPARE(boxes.value("T.U.").left(), waste.right() + 2);
    QCOMPARE(boxes.value("T.U.").width(), 30.0);
    // The top is taken from the box itself, so only left, width and height are really compared
    // here: the value shares its title's left edge and is 30 mm by 5 mm.
    QCOMPARE(boxes.value("N"), QRectF(boxes.value("T.U.").left(), boxes.value("N").top(), 30, 5));
}

void TestReportLayout::emptyRows_data()
{
    QTest::addColumn<bool>("printWhenEmpty");
    QTest::addColumn<int>("pages");
    QTest::newRow("no page by default") << false << 0;
    QTest::newRow("one page when asked") << true << 1;
}

void TestReportLayout::emptyRows()
{
    QFETCH(bool, printWhenEmpty);
    QFETCH(int, pages);
    Report report = costTypesListing(costTypes(0));
    report.setPrintWhenEmpty(printWhenEmpty);
    const Document doc = layout(report);
    QCOMPARE(int(doc.pages.size()), pages);
    // With no pages there is nothing to inspect, and front() on an empty list would be undefined
    // behaviour.
    if (pages == 0) return;
    const Page &page = doc.pages.front();
    // The one page asked for carries its headings and footer but no detail line, even though there
    // is no row to read.
    QVERIFY(textsOf(page, BandKind::PageHeader).contains("Tipos de Custo"));
    QVERIFY(textsOf(page, BandKind::ColumnHeader).contains("Designação"));
    QVERIFY(textsOf(page, BandKind::Detail).isEmpty());
    QVERIFY(textsOf(page, BandKind::PageFooter).contains(kCompany));
}

// A requisition printed in two copies: each copy starts a page, pages are numbered from 1 per
// copy, and every page header names its copy.
void TestReportLayout::groupsStartPagesAndRestartNumbers()
{
    auto copies = std::make_shared<TableRows>(QStringList{"VIA", "DOCNRO"},
                                              QList<QVariantList>{{"Original", 7}, {"Duplicado", 7}});
    // Sixty lines of 5 mm take 300 mm, more than one page holds, so each copy runs on to a second
    // page and the numbering has something to count.
    auto lines = std::make_shared<TableRows>(QStringList{"ARTIGO"});
    for (int i = 1; i <= 60; ++i)
        lines->append({QStringLiteral("ART%1").arg(i)});

    Report report("Emissão de Requisição Interna");
    report.setRows(copies);
    report.pageHeader =
        Band(10).field(QRectF(0, 0, 60, 5), "VIA").computed(QRectF(150, 0, 40, 5), [](const BandPrint &p) {
            return QStringLiteral("Pág %1").arg(p.pageNumber());
        });
    // The group's own header band is empty: the group prints nothing and serves only to break the
    // page and restart the numbers when VIA changes.
    Group group = Group::onField("VIA", Band());
    group.startsNewPage = true;
    group.restartsPageNumbers = true;
    report.groups.push_back(group);
    SubDetail sub;
    // Both copies get the same row source whatever the master row is. The lambda holds its own
    // shared pointer to it.
    sub.rows = [lines](const RowSource &, int) { return lines; };
    sub.detail = Band(5).field(QRectF(0, 0, 40, 5), "ARTIGO");
    report.subDetails.push_back(sub);
    report.pageFooter = listingFooter();

    const Document doc = layout(report);
    QStringList headers, numbers;
    for (const Page &page : doc.pages) {
        headers << textsOf(page, BandKind::PageHeader).join(u' ');
        numbers << QString::number(page.number);
    }
    // Four headers also show that the first group's page break leaves no blank page in front. The
    // second page of each copy still names its copy, although no new master row starts there.
    QCOMPARE(headers, QStringList({"Original Pág 1", "Original Pág 2", "Duplicado Pág 1", "Duplicado Pág 2"}));
    QCOMPARE(numbers.join(u','), QStringLiteral("1,2,1,2"));
    // The third page begins at ART1 again, so the child rows are read from the start for the
    // second copy.
    QCOMPARE(textsOf(doc.pages[2], BandKind::SubDetail).first(), QStringLiteral("ART1"));
    QVERIFY(textsOf(doc.pages[3], BandKind::PageFooter).contains("Página :"));
}

void TestReportLayout::groupHeaderOnlyWhenKeyChanges()
{
    auto rows = std::make_shared<TableRows>(QStringList{"CODIGO", "COMPONENTE"},
                                            QList<QVariantList>{{1, "Frente"}, {1, "Costas"}, {2, "Frente"}});
    Report report;
    report.setRows(rows);
    // The header prints when CODIGO differs from the row before: keys 1, 1, 2 give two headers,
    // with "Costas" following "Frente" directly under the first.
    report.groups.push_back(Group::onField("CODIGO", Band(5).field(QRectF(0, 0, 30, 5), "CODIGO", Format::integer())));
    report.detail = Band(5).field(QRectF(10, 0, 30, 5), "COMPONENTE");
    const Document doc = layout(report);
    QCOMPARE(pageLines(doc, 0), QStringList({"1", "     Frente", "     Costas", "2", "     Frente"}));
}

void TestReportLayout::subDetailHeader_data()
{
    QTest::addColumn<bool>("headerWhenEmpty");
    QTest::addColumn<QStringList>("lines");
    // Frame 2 has no child rows, so the two cases differ only in whether the heading appears once
    // more after "Quadro 2".
    QTest::newRow("header only over child rows")
        << false << QStringList{"Quadro 1", "M a t é r i a s", "1 Tela", "1 Rede", "Quadro 2"};
    QTest::newRow("header also without child rows")
        << true << QStringList{"Quadro 1", "M a t é r i a s", "1 Tela", "1 Rede", "Quadro 2", "M a t é r i a s"};
}

// Each frame followed by its composition lines; a child band reads its master's values.
void TestReportLayout::subDetailHeader()
{
    QFETCH(bool, headerWhenEmpty);
    QFETCH(QStringList, lines);
    auto frames = std::make_shared<TableRows>(QStringList{"CODIGO"}, QList<QVariantList>{{1}, {2}});
    auto composition = std::make_shared<TableRows>(QStringList{"DESIGNACAO"}, QList<QVariantList>{{"Tela"}, {"Rede"}});
    auto none = std::make_shared<TableRows>(QStringList{"DESIGNACAO"});

    Report report;
    report.setRows(frames);
    report.detail = Band(5).computed(QRectF(0, 0, 40, 5),
                                     [](const BandPrint &p) { return "Quadro " + p.value("CODIGO").toString(); });
    SubDetail sub;
    // The lambda refers to this function's local row sources, so the report must be laid out
    // before the function returns. Frame 1 gets two lines; the other frame gets a source without
    // rows, not a null pointer.
    sub.rows = [&](const RowSource &master, int row) -> std::shared_ptr<const RowSource> {
        return master.value(row, "CODIGO").toInt() == 1 ? composition : none;
    };
    sub.header = Band(5).label(QRectF(0, 0, 60, 5), "M a t é r i a s");
    sub.headerWhenEmpty = headerWhenEmpty;
    sub.detail =
        Band(5)
            .computed(QRectF(0, 0, 4, 5), [](const BandPrint &p) { return p.master()->value("CODIGO").toString(); })
            .field(QRectF(4, 0, 40, 5), "DESIGNACAO");
    report.subDetails.push_back(sub);
    QCOMPARE(pageLines(layout(report), 0), lines);
}

// A machine row's band: suppressed for code 0, one line per material slot in use, and a
// caption filled in by the callback.
void TestReportLayout::callbacksFillSuppressAndResize()
{
    // The rows use one, three and two material slots, with the row to suppress placed between
    // printed ones so that any space it took would shift the tops below.
    auto rows = std::make_shared<TableRows>(
        QStringList{"CODIGO", "DESIGNACAO1", "DESIGNACAO2", "DESIGNACAO3"},
        QList<QVariantList>{
            {1, "Tinta", "", ""}, {0, "Fantasma", "", ""}, {2, "Cola", "Floco", "Verniz"}, {3, "Pasta", "Goma", ""}});
    Report report;
    report.setRows(rows);
    // The band starts 5 mm high, with the second and third slots placed below that height at 5 and
    // 10 mm. The callback has to raise the height for rows that use them.
    Band band(5);
    // The label has no text of its own; the last argument is the name by which setText finds it.
    // "RULE" serves setVisible in the same way.
    band.label(QRectF(0, 0, 20, 5), QString(), {}, "MAQUINA")
        .field(QRectF(20, 0, 40, 5), "DESIGNACAO1")
        .field(QRectF(20, 5, 40, 5), "DESIGNACAO2")
        .field(QRectF(20, 10, 40, 5), "DESIGNACAO3")
        .label(QRectF(0, 4, 100, 1), "--", {}, "RULE");
    band.beforePrint([](BandPrint &p) {
        // Returning false drops the whole band for this row, and the following band moves up into
        // its place.
        if (p.value("CODIGO").toInt() == 0) return false;
        p.setText("MAQUINA", "Máq. " + p.value("CODIGO").toString());
        // Tests the last slot first, so the height reaches down to the lowest slot in use: code 2
        // gets 15 mm, code 3 gets 10 mm and code 1 keeps 5 mm.
        const int used = !p.value("DESIGNACAO3").toString().isEmpty()   ? 3
                         : !p.value("DESIGNACAO2").toString().isEmpty() ? 2
                                                                        : 1;
        p.setHeight(5.0 * used);
        // The rule sits 4 mm down, which is the bottom edge only of a one-slot band. Visibility is
        // set for each printed row, so no row depends on what an earlier one left.
        p.setVisible("RULE", used == 1);
        return true;
    });
    report.detail = band;
    const Document doc = layout(report);
    const Page &page = doc.pages.front();
    // Without a page header the first band starts at 10 mm. Code 1 takes 5 mm, the suppressed row
    // nothing, so code 2 starts at 15; its 15 mm put code 3 at 30, and "Goma" in the second slot
    // at 35.
    QCOMPARE(topsOf(page, BandKind::Detail, "Máq. 1"), QList<qreal>{10});
    QCOMPARE(topsOf(page, BandKind::Detail, "Máq. 2"), QList<qreal>{15});
    QCOMPARE(topsOf(page, BandKind::Detail, "Máq. 3"), QList<qreal>{30});
    QCOMPARE(topsOf(page, BandKind::Detail, "Goma"), QList<qreal>{35});
    // One entry, at 10 + 4 mm, shows that the rule printed for code 1 and stayed hidden for codes
    // 2 and 3.
    QCOMPARE(topsOf(page, BandKind::Detail, "--"), QList<qreal>{14});
    QVERIFY(!textsOf(page, BandKind::Detail).contains("Fantasma"));
}

// A page cut inside one master row's child rows: the new page's header still shows that row.
void TestReportLayout::pageHeaderReadsRowThatStartsThePage()
{
    auto masters = std::make_shared<TableRows>(QStringList{"NOME"}, QList<QVariantList>{{"A"}, {"B"}});
    auto children = std::make_shared<TableRows>(QStringList{"X"});
    // Each child's value equals its index from 0, so the first value on a page tells how many
    // children were printed before it.
    for (int i = 0; i < 40; ++i)
        children->append({i});
    Report report;
    report.setRows(masters);
    report.pageHeader = Band(10).field(QRectF(0, 0, 20, 5), "NOME");
    report.detail = Band(5).field(QRectF(0, 0, 20, 5), "NOME");
    SubDetail sub;
    sub.rows = [children](const RowSource &, int) { return children; };
    sub.detail = Band(5).field(QRectF(0, 0, 20, 5), "X");
    report.subDetails.push_back(sub);
    report.pageFooter = Band(5).field(QRectF(0, 0, 20, 5), "NOME");
    const Document doc = layout(report);
    // 262 mm of body per page hold 52 bands: A and its 40 children, B and 10 of its children
    // on page 1, the rest of B's on page 2.
    QCOMPARE(int(doc.pages.size()), 2);
    QCOMPARE(textsOf(doc.pages[0], BandKind::PageHeader), QStringList{"A"});
    // The footer reads the row the page ends on, while the header reads the one it starts on; page
    // 1 therefore has A above and B below.
    QCOMPARE(textsOf(doc.pages[0], BandKind::PageFooter), QStringList{"B"});
    QCOMPARE(textsOf(doc.pages[1], BandKind::PageHeader), QStringList{"B"});
    // Page 1 holds 1 + 40 + 1 + 10 = 52 bands, the last ten being B's children 0 to 9, so page 2
    // goes on with 10.
    QCOMPARE(textsOf(doc.pages[1], BandKind::SubDetail).first(), QStringLiteral("10"));
}

void TestReportLayout::unknownFieldIsReported()
{
    Report report = costTypesListing(costTypes(1));
    // PRECO is not among the fields of costTypes. Adding the field to the band raises nothing
    // here; the error is expected from layout, where the band meets its rows.
    report.detail.field(QRectF(150, 0, 20, 5), "PRECO");
    QVERIFY_THROWS_EXCEPTION(ReportError, layout(report));
}

void TestReportLayout::formats_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // These values index the formats array in formats(), so both lists must keep the same order.
    // They are local to this function, hence the casts to int for the column.
    enum { Date, DateTime, Fixed2, Fixed3Thousands, Integer, Plain };
    QTest::newRow("date from ISO text") << int(Date) << QVariant("2024-02-29T00:00:00") << "29/02/2024";
    QTest::newRow("date from date-time") << int(Date) << QVariant(QDateTime(QDate(2024, 1, 5), QTime(8, 0)))
                                         << "05/01/2024";
    // A space is accepted in place of the T of ISO text, and the seconds are left out of the
    // result.
    QTest::newRow("date-time from text with space")
        << int(DateTime) << QVariant("2024-01-05 17:45:10") << "05/01/2024 17:45";
    // A typed but null date prints as empty text, not as some default date.
    QTest::newRow("null date") << int(Date) << QVariant(QMetaType(QMetaType::QDateTime)) << "";
    // 0.375 is exact in binary, so this is a true half and not a value slightly below it; cutting
    // off the digits would give 0.37.
    QTest::newRow("two decimals") << int(Fixed2) << QVariant(0.375) << "0.38";
    // Covers both the padding to three decimals and the grouping commas, which match the locale
    // set in main.
    QTest::newRow("three decimals, thousands") << int(Fixed3Thousands) << QVariant(1234567.5) << "1,234,567.500";
    QTest::newRow("integer from double") << int(Integer) << QVariant(12.0) << "12";
    QTest::newRow("plain text") << int(Plain) << QVariant("S") << "S";
}

void TestReportLayout::formats()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    const Format formats[] = {Format::date(),         Format::dateTime(), Format::fixed(2),
                              Format::fixed(3, true), Format::integer(),  Format::plain()};
    QCOMPARE(formats[kind].apply(value), text);
}

int main(int argc, char **argv)
{
    // Set before any test runs, so that the machine's regional settings cannot change the decimal
    // point or the grouping commas the tests expect.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // fixed number separators
    // A QGuiApplication must exist before text is measured, which is why this file has its own
    // main instead of the guiless macro.
    QGuiApplication app(argc, argv);
    TestReportLayout test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_report_layout.moc"
