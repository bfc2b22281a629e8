// The search/print dialogs and the listings, read from the laid-out pages that the preview
// receives: the cost-types dialog and report reached through the window's Imprimir (order
// captions, column titles, footers over several pages, no page for an empty table, the grid back
// in code order after the dialog, printing with and without the printer set-up, one PDF read
// back with pdftotext), and the article range dialog over a frames table.
#include "data/table_dataset.h"
#include "masters/cost_types.h"
#include "masters/range_dialog.h"
#include "masters_fixture.h"
#include "reports/export.h"
#include "reports/paint.h"
#include "reports/preview.h"
#include "ui/application.h"
#include "ui/db_grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

using masters::TTESSF001;
using masters::TTESSFPR001;
using masters::TTESSFSPR001;
using masterstest::Session;
using reports::BandKind;
using reports::Document;
using Kind = ui::RecordingPrompter::Kind;

namespace {

// Items come back in the order the page stores them, and items that aren't text are dropped. The
// footer check relies on that order to find a value right after its caption.
QStringList textsOf(const reports::Page &page, BandKind band)
{
    QStringList out;
    for (const reports::PageItem &item : page.items)
        if (item.band == band && item.kind == reports::Element::Kind::Text) out << item.text;
    return out;
}

// The designations of the detail lines of every page, in print order.
QStringList detailColumn(const Document &doc, int column, int columns)
{
    // The detail texts of a page form one flat list, so a column is read by stride: with six
    // columns, column 1 takes indexes 1, 7, 13 and so on. This holds as long as a row yields
    // exactly `columns` text items; one item more or fewer would shift the rows after it. The
    // count starts again at `column` on each page. A document without pages gives an empty list.
    QStringList out;
    for (const reports::Page &p : doc.pages) {
        const QStringList texts = textsOf(p, BandKind::Detail);
        for (qsizetype i = column; i < texts.size(); i += columns)
            out << texts[i];
    }
    return out;
}

// A click on the button's indicator, where a radio button takes it.
void clickRadio(QRadioButton *radio)
{
    // QTest::mouseClick aims at the widget's centre by default, which can fall outside the
    // indicator and label when the button is wider than they are. The fixed point near the left
    // edge, at mid-height, avoids that.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
}

// Answers the next preview with its document.
void capturePreview(ui::RecordingPrompter &prompter, Document &into, QString &caption)
{
    // Call this before the action that opens the preview. The handler keeps references to `into`
    // and `caption`, so both must live until that dialog has been answered. If a dialog of another
    // type turns up, `into` keeps its old value but `caption` is still set.
    prompter.answerDialog([&into, &caption](QDialog &d) {
        auto *preview = qobject_cast<reports::PreviewDialog *>(&d);
        if (preview) into = preview->document();
        caption = d.windowTitle();
        return int(QDialog::Rejected);
    });
}

} // namespace

// QtTest calls init() and cleanup() around each test function, and around each data row of the
// functions that have a _data slot, so a test starts with its own session and report.
class TestListings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void previewsInBothOrdersAndGridGoesBackToCodeOrder();
    void footerOnEveryPage();
    void titlesFitAndSpreadsheetHasTheColumns();
    void emptyTablePrintsNoPage();
    void printAsksPrinterSetupWhenChecked_data();
    void printAsksPrinterSetupWhenChecked();
    void rangeDefaultsListEveryArticle();
    void rangeBounds_data();
    void rangeBounds();
    void rangeOrderClick_data();
    void rangeOrderClick();
    void rangeArticleLists();

private:
    std::unique_ptr<TTESSF001> openWindow();
    // The frames table over articles 6 … 11, and a listing of it.
    void addFrames();

    // Declared before m_report so that, if cleanup() has not run, the members are still destroyed
    // in its order: the report first, then the session.
    std::unique_ptr<Session> m_session;
    std::unique_ptr<TTESSFPR001> m_report;
};

void TestListings::init()
{
    m_session = std::make_unique<Session>();
    m_session->grant("Tipos de Custos", "S", "S", "S");
    // The window state is static and would otherwise carry over from one test to the next.
    TTESSF001::state() = masters::WindowState();
    m_report = std::make_unique<TTESSFPR001>(); // created before the window, as its opener does
}

void TestListings::cleanup()
{
    // The report was created inside the session, so it goes first and never outlives it.
    m_report.reset();
    m_session.reset();
}

// The result can be null, which is why callers check it with QVERIFY before touching the window.
std::unique_ptr<TTESSF001> TestListings::openWindow()
{
    return m_session->openCostTypes();
}

// The whole dialog sequence runs inside the one click on BotPrint: the handler registered
// beforehand drives the dialog, and registers an answer for each preview just before opening it.
// The captured documents are checked after the click returns.
void TestListings::previewsInBothOrdersAndGridGoesBackToCodeOrder()
{
    // The names are chosen so that the two orders differ: by code 1, 2, 3, but by designation 2
    // (Acabamento), 3 (Máquinas), 1 (Serigrafia).
    m_session->addCostType(1, "Serigrafia");
    m_session->addCostType(2, "Acabamento");
    m_session->addCostType(3, "Máquinas");
    auto w = openWindow();
    QVERIFY(w);
    ui::RecordingPrompter &p = *m_session->prompter;
    Document alphabetic, again, numeric;
    QString previewCaption;
    p.answerDialog([&](QDialog &d) {
        auto *dialog = qobject_cast<TTESSFSPR001 *>(&d);
        // QVERIFY and QCOMPARE leave with a plain return, so they can't be used in a handler that
        // returns int. A wrong dialog or opening state leaves early instead; no preview is then
        // recorded and the comparison of four captions below fails.
        if (!dialog) return int(QDialog::Rejected);
        // Opening state: numeric order, printer set-up asked.
        if (!dialog->RadNumerica->isChecked() || !dialog->ChkPrinterSetup->isChecked()) return -1;
        clickRadio(dialog->RadAlfabetica);
        capturePreview(p, alphabetic, previewCaption);
        dialog->BitPreviewClick();
        capturePreview(p, again, previewCaption); // no change of choice: still alphabetic
        dialog->BitPreviewClick();
        // Unlike clickRadio() above, setChecked() emits toggled() but not clicked().
        dialog->RadNumerica->setChecked(true);
        capturePreview(p, numeric, previewCaption);
        dialog->BitPreviewClick();
        dialog->BitTerminarClick();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(w->BotPrint, Qt::LeftButton);

    // Four entries: the print dialog itself and its three previews, all under the same caption.
    QCOMPARE(p.texts(Kind::Dialog), QStringList({"Tabela de Tipos de Custo", "Tabela de Tipos de Custo",
                                                 "Tabela de Tipos de Custo", "Tabela de Tipos de Custo"}));
    QCOMPARE(previewCaption, QString("Tabela de Tipos de Custo"));
    for (const Document *doc : {&alphabetic, &again, &numeric}) {
        // The page count comes first because QCOMPARE ends the test on a mismatch, which protects
        // the pages[0] accesses below.
        QCOMPARE(int(doc->pages.size()), 1);
        QCOMPARE(doc->title, QString("Tabela de Tipos de Custo"));
        const QStringList header = textsOf(doc->pages[0], BandKind::PageHeader);
        QVERIFY2(header.contains("Tipos de Custo"), qPrintable(header.join('|')));
        QVERIFY(header.contains("Tessaril - Gestão de Tessaril"));
        QCOMPARE(textsOf(doc->pages[0], BandKind::ColumnHeader),
                 QStringList({"Código", "Designação", "Clas.", "Palete Orçamento", "Tipo Unidade", "Desperd. %"}));
    }
    QVERIFY(textsOf(alphabetic.pages[0], BandKind::PageHeader).contains("Ord.Alfabética"));
    QVERIFY(textsOf(again.pages[0], BandKind::PageHeader).contains("Ord.Alfabética"));
    QVERIFY(textsOf(numeric.pages[0], BandKind::PageHeader).contains("Ord.Numérica"));
    QCOMPARE(detailColumn(alphabetic, 1, 6), QStringList({"Acabamento", "Máquinas", "Serigrafia"}));
    QCOMPARE(detailColumn(again, 1, 6), QStringList({"Acabamento", "Máquinas", "Serigrafia"}));
    QCOMPARE(detailColumn(numeric, 0, 6), QStringList({"1", "2", "3"}));
    // The first six texts are the whole first row, here code 1. Apart from the code and the name,
    // the values are those that addCostType() gives when it is passed nothing else.
    QCOMPARE(textsOf(numeric.pages[0], BandKind::Detail).mid(0, 6),
             QStringList({"1", "Serigrafia", "1", "1", "N", "0,00"}));

    // Back in the window: code order, the grid focused, no activation ran.
    QCOMPARE(w->dataset().value(0, "CODIGO").toInt(), 1);
    QCOMPARE(w->dataset().value(1, "CODIGO").toInt(), 2);
    QVERIFY(w->DBGrid1->hasFocus());
    QCOMPARE(w->dataset().state(), data::Dataset::State::Browse);
}

void TestListings::footerOnEveryPage()
{
    // Enough rows to fill at least three pages, so that a middle page is tested as well as the
    // first and the last.
    for (int c = 1; c <= 120; ++c)
        m_session->addCostType(c);
    auto w = openWindow();
    QVERIFY(w);
    Document doc;
    QString caption;
    m_session->prompter->answerDialog([&](QDialog &d) {
        // The unchecked cast relies on the print dialog being the first dialog the click opens;
        // the preview that follows goes to the handler set by capturePreview().
        auto &dialog = static_cast<TTESSFSPR001 &>(d);
        capturePreview(*m_session->prompter, doc, caption);
        dialog.BitPreviewClick();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(w->BotPrint, Qt::LeftButton);
    QVERIFY(doc.pages.size() >= 3);
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        const QStringList footer = textsOf(doc.pages[i], BandKind::PageFooter);
        QVERIFY2(footer.contains("Empresa : ") && footer.contains("EMPRESA DE TESTE"), qPrintable(footer.join('|')));
        QVERIFY(footer.contains("Data :"));
        // The page number is a separate item right after its caption. Pages are numbered from 1,
        // so index 0 must show "1". The bounds are checked before at + 1 is read.
        const qsizetype at = footer.indexOf("Página :");
        QVERIFY(at >= 0 && at + 1 < footer.size());
        QCOMPARE(footer[at + 1], QString::number(i + 1));
    }
    // The rows of all pages together must again be 120: a row dropped or printed twice at a page
    // break would change the count.
    QCOMPARE(detailColumn(doc, 0, 6).size(), 120);
}

// Every column title prints whole within the paper, and the spreadsheet export has the
// listing's six columns, no more: the order caption sits over the last one.
void TestListings::titlesFitAndSpreadsheetHasTheColumns()
{
    m_session->addCostType(1, "Serigrafia");
    m_session->addCostType(2, "Acabamento");
    auto w = openWindow();
    QVERIFY(w);
    // The document is taken straight from the report without going through the dialog, so it has
    // the report's initial order, the numeric one expected in rows[0].
    const Document doc = m_report->document();
    QVERIFY(!doc.pages.empty());
    for (const reports::PageItem &item : doc.pages[0].items) {
        if (item.band != BandKind::ColumnHeader || item.kind != reports::Element::Kind::Text) continue;
        QVERIFY2(reports::textWidthMm(item.text, item.style) <= item.rect.width(), qPrintable(item.text));
        // The left margin is also kept free on the right: on paper 210 wide with a margin of 10, a
        // title may end at 200 at most.
        QVERIFY2(item.rect.right() <= doc.paper.width() - doc.marginLeft, qPrintable(item.text));
    }
    // Skipping empty parts removes the empty string that a final line break would leave, so the
    // count below covers rows with content.
    const QStringList rows = reports::csvText(doc).split("\r\n", Qt::SkipEmptyParts);
    // Rows 0 and 1 come from the page header, row 2 holds the column titles, and rows 3 and 4 are
    // the two cost types.
    QCOMPARE(rows.size(), 5);
    // Five semicolons make six fields: the title is in the first and the order caption in the
    // sixth. A caption in a column of its own would add a seventh field.
    QCOMPARE(rows[0], QString("Tipos de Custo;;;;;Ord.Numérica"));
    QCOMPARE(rows[2], QString("Código;Designação;Clas.;Palete Orçamento;Tipo Unidade;Desperd. %"));
    QCOMPARE(rows[3], QString("1;Serigrafia;1;1;N;0,00"));
}

// Both ways out of the dialog are tried on the empty table, preview and then print. No answer is
// registered for a further dialog, because none may open.
void TestListings::emptyTablePrintsNoPage()
{
    auto w = openWindow();
    QVERIFY(w);
    m_session->prompter->answerDialog([](QDialog &d) {
        auto &dialog = static_cast<TTESSFSPR001 &>(d);
        dialog.BitPreviewClick();
        dialog.ChkPrinterSetup->setChecked(false);
        dialog.BitPrintClick();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(w->BotPrint, Qt::LeftButton);
    // Only the dialog itself was shown: no preview, no set-up, no error.
    QCOMPARE(m_session->prompter->texts(Kind::Dialog), QStringList{"Tabela de Tipos de Custo"});
    QCOMPARE(m_session->prompter->asked().size(), 1);
    QVERIFY(m_report->document().pages.empty());
}

// The second column matters only when the set-up is checked. All three rows go through the same
// PDF checks, so a cancelled set-up must still produce the full listing.
void TestListings::printAsksPrinterSetupWhenChecked_data()
{
    QTest::addColumn<bool>("setup");
    QTest::addColumn<bool>("setupAccepted");
    QTest::newRow("set-up checked and accepted") << true << true;
    QTest::newRow("set-up cancelled still prints") << true << false;
    QTest::newRow("set-up unchecked") << false << false;
}

void TestListings::printAsksPrinterSetupWhenChecked()
{
    QFETCH(bool, setup);
    QFETCH(bool, setupAccepted);
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    m_session->addCostType(1, "Serigrafia");
    m_session->addCostType(2, "Acabamento");
    auto w = openWindow();
    QVERIFY(w);
    // The directory is deleted when this object goes out of scope, so it has to live until
    // pdftotext has read the file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("tipos.pdf");
    // The report's own printer is redirected to a PDF file before the click, since BitPrintClick()
    // prints within it.
    QPrinter &printer = m_report->printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Registered for every row; with the set-up unchecked the answer stays unused, and the count
    // of set-up prompts below must be 0.
    m_session->prompter->answerPrinterSetup(setupAccepted);
    m_session->prompter->answerDialog([setup](QDialog &d) {
        auto &dialog = static_cast<TTESSFSPR001 &>(d);
        dialog.ChkPrinterSetup->setChecked(setup);
        clickRadio(dialog.RadAlfabetica);
        dialog.BitPrintClick();
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(w->BotPrint, Qt::LeftButton);

    QCOMPARE(m_session->prompter->texts(Kind::PrinterSetup).size(), setup ? 1 : 0);
    QVERIFY(m_session->prompter->texts(Kind::Error).isEmpty());
    QCOMPARE(printer.docName(), QString("Tabela de Tipos de Custo"));
    QProcess run;
    // "-layout" keeps the physical arrangement of the page, and the final "-" sends the text to
    // standard output. If the program can't start, waitForFinished() returns false and the test
    // fails there.
    run.start(pdftotext, {"-layout", pdf, "-"});
    QVERIFY(run.waitForFinished(30000));
    const QString text = QString::fromUtf8(run.readAllStandardOutput());
    QVERIFY2(text.contains("Tipos de Custo") && text.contains("Ord.Alfabética"), qPrintable(text));
    QVERIFY(text.contains("EMPRESA DE TESTE"));
    // Acabamento has code 2 but must come before Serigrafia, code 1. The search stops at "Serigra"
    // because the "fi" that follows can be extracted as a single ligature character. If "Serigra"
    // is missing, indexOf gives -1 and the comparison fails too.
    QVERIFY2(text.indexOf("Acabamento") >= 0 && text.indexOf("Acabamento") < text.indexOf("Serigra"), qPrintable(text));
}

// --- The range dialog over a frames table ---

namespace {

// Create it after addFrames(), as the constructor opens the table over the rows already there.
// QUADROS is declared before the report, so it is destroyed after the listing built on it.
struct Frames {
    data::Dataset QUADROS{QLatin1String(data::kProgram)};
    std::unique_ptr<masters::ListingForm> report;
    Frames()
    {
        // The table is opened in CODIGO order, so row 0 is frame 1, "Zeta", until something
        // reopens it in another order.
        data::useTable(QUADROS, data::schema::Database::Program, "QUADROS", "CODIGO");
        QUADROS.open();
        // Three columns, hence the stride of 3 in the detailColumn() calls of the range tests: 0
        // is the code, 1 the article and 2 the designation. rangeHeader goes with the "Do Artigo :
        // " and "Ao Artigo : " captions that the default-range test looks for.
        report = std::make_unique<masters::ListingForm>(
            QUADROS,
            masters::ListingLayout{.title = "Tabela de Quadros",
                                   .documentName = "Tabela de Quadros",
                                   .columns = {{"Código", "CODIGO", 15, Qt::AlignRight, reports::Format::integer()},
                                               {"Artigo", "ARTIGO", 35},
                                               {"Designação", "DESIGNACAO", 80}},
                                   .rangeHeader = true});
    }
};

} // namespace

// The frames come in code order as Zeta, Alfa, Meio, and in article or designation order as Alfa,
// Meio, Zeta. T900 is the article that the dialog's lists must leave out. Articles go into the
// commercial database and frames into the program one.
void TestListings::addFrames()
{
    // Articles of a frame's types, one of another type, and frames over them.
    const QList<std::tuple<QString, QString, QString>> articles{{"Q100", "Quadro grande", "6"},
                                                                {"Q200", "Quadro médio", "10"},
                                                                {"Q300", "Aro pequeno", "7"},
                                                                {"T900", "Tecido cru", "3"}};
    for (const auto &[code, name, kind] : articles)
        data::execute(m_session->commercial(),
                      "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO) VALUES (:C, :D, :T)",
                      {{"C", code}, {"D", name}, {"T", kind}});
    const QList<std::tuple<int, QString, QString>> frames{
        {1, "Q300", "Zeta"}, {2, "Q100", "Alfa"}, {3, "Q200", "Meio"}};
    for (const auto &[code, article, name] : frames)
        data::execute(m_session->program(), "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO) VALUES (:C, :A, :D)",
                      {{"C", code}, {"A", article}, {"D", name}});
}

// The default bounds are an empty string and a run of Z, and codes such as "Q100" sort between
// them, so nothing needs to be typed to list all the frames.
void TestListings::rangeDefaultsListEveryArticle()
{
    addFrames();
    Frames f;
    masters::RangeDialog dialog(*f.report, {"TTESSFSPR021", "Tabela de Quadros", "QUADROS", true});
    QCOMPARE(dialog.Edit_Artigo1->text(), QString());
    QCOMPARE(dialog.Edit_Artigo2->text(), QString("ZZZZZZZZZZZZZZZZ"));
    QVERIFY(dialog.RadNumerica->isChecked());
    Document doc;
    QString caption;
    capturePreview(*m_session->prompter, doc, caption);
    dialog.BitPreviewClick();
    QCOMPARE(int(doc.pages.size()), 1);
    // The numeric order of this listing follows the article, not the frame's own code: by CODIGO
    // the articles would come as Q300, Q100, Q200.
    QCOMPARE(detailColumn(doc, 1, 3), QStringList({"Q100", "Q200", "Q300"}));
    const QStringList header = textsOf(doc.pages[0], BandKind::PageHeader);
    QVERIFY(header.contains("Do Artigo : ") && header.contains("Ao Artigo : "));
    QVERIFY(header.contains("ZZZZZZZZZZZZZZZZ") && header.contains("Ord.Numérica"));
}

void TestListings::rangeBounds_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QStringList>("listed"); // empty: no page
    QTest::addColumn<bool>("blocked");
    QTest::newRow("between two articles") << "Q100"
                                          << "Q200" << QStringList{"Q100", "Q200"} << false;
    // The range is refused when the upper bound is an existing article that sorts below the lower
    // one. In the next row Q000 sorts below Q300 too, but is no article, so the range is accepted
    // and simply finds nothing.
    QTest::newRow("upper article below lower") << "Q300"
                                               << "Q100" << QStringList{} << true;
    QTest::newRow("upper below lower, no article") << "Q300"
                                                   << "Q000" << QStringList{} << false;
    // A bound need not be an existing code: Q150 starts the list at the next one, Q200.
    QTest::newRow("lower no article") << "Q150"
                                      << "ZZZZZZZZZZZZZZZZ" << QStringList{"Q200", "Q300"} << false;
}

void TestListings::rangeBounds()
{
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QStringList, listed);
    QFETCH(bool, blocked);
    addFrames();
    Frames f;
    masters::RangeDialog dialog(*f.report, {"TTESSFSPR022", "Tabela de Quadros", "QUADROS", false});
    dialog.show();
    // Keyboard focus and the Tab key need an active window; without this wait the focus check
    // further down could fail.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.Edit_Artigo1->setFocus();
    QTest::keyClicks(dialog.Edit_Artigo1, lower);
    // Leaving the field with Tab is what fills in the designation label.
    QTest::keyClick(dialog.Edit_Artigo1, Qt::Key_Tab);
    // Q150 matches no article, so its label must stay empty.
    const QString designation = lower == u"Q100" ? "Quadro grande" : lower == u"Q300" ? "Aro pequeno" : "";
    QCOMPARE(dialog.Label_Designacao1->text(), designation);
    // The upper field already holds its default run of Z, so it is selected for the typing to
    // replace it. The lower field starts empty and needs no such step.
    dialog.Edit_Artigo2->selectAll();
    QTest::keyClicks(dialog.Edit_Artigo2, upper);
    Document doc;
    QString caption;
    capturePreview(*m_session->prompter, doc, caption);
    dialog.BitPreviewClick();

    QCOMPARE(dialog.errorFlag(), blocked ? 1 : 0);
    QVERIFY(m_session->prompter->messages().isEmpty()); // refused without a message
    // A refused range puts the focus back on the lower bound and opens no preview, so the
    // registered answer stays unused and `doc` has nothing to compare.
    if (blocked) {
        QCOMPARE(QApplication::focusWidget(), dialog.Edit_Artigo1);
        QVERIFY(m_session->prompter->texts(Kind::Dialog).isEmpty());
        return;
    }
    // When the range finds nothing, no preview opens, `doc` keeps no pages and detailColumn()
    // returns the empty list that the row expects.
    QCOMPARE(detailColumn(doc, 1, 3), listed);
    // The range is applied to the dataset itself: after the Q100 to Q200 preview, QUADROS holds
    // two rows.
    QCOMPARE(f.QUADROS.rowCount(), int(listed.size()));
    QCOMPARE(m_session->prompter->texts(Kind::Dialog).size(), listed.isEmpty() ? 0 : 1);
}

void TestListings::rangeOrderClick_data()
{
    QTest::addColumn<bool>("reopensOnClick");
    QTest::newRow("frames and pastes reopen on click") << true;
    QTest::newRow("dies and inks wait for the preview") << false;
}

// The flag decides when a click on the order takes effect on the dataset: at once, or with the
// next preview. The preview must come out in alphabetical order either way.
void TestListings::rangeOrderClick()
{
    QFETCH(bool, reopensOnClick);
    addFrames();
    Frames f;
    masters::RangeDialog dialog(*f.report, {"TTESSFSPR021", "Tabela de Quadros", "QUADROS", reopensOnClick});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    clickRadio(dialog.RadAlfabetica);
    // Read before any preview: a reopened table starts with "Alfa", while an untouched one still
    // starts with frame 1, "Zeta".
    QCOMPARE(f.QUADROS.value(0, "DESIGNACAO").toString(), reopensOnClick ? QString("Alfa") : QString("Zeta"));
    Document doc;
    QString caption;
    capturePreview(*m_session->prompter, doc, caption);
    dialog.BitPreviewClick();
    QCOMPARE(detailColumn(doc, 2, 3), QStringList({"Alfa", "Meio", "Zeta"}));
    QVERIFY(textsOf(doc.pages[0], BandKind::PageHeader).contains("Ord.Alfabética"));
}

void TestListings::rangeArticleLists()
{
    addFrames();
    Frames f;
    masters::RangeDialog dialog(*f.report, {"TTESSFSPR021", "Tabela de Quadros", "QUADROS", true});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Only the articles of a frame's types are listed, in code and in designation order.
    QCOMPARE(dialog.ARTIGOS.rowCount(), 3);
    // "Aro pequeno" sorts before "Quadro grande" and "Quadro médio", so Q300 leads the designation
    // list although it has the highest code of the three.
    QCOMPARE(dialog.ARTIGOSALFA.value(0, "CODIGO").toString(), QString("Q300"));
    ui::RecordingPrompter &p = *m_session->prompter;
    // The two answers are used in the order they are given: Q200 for the plain Insert, Q300 for
    // Ctrl+Insert.
    p.answerLookup("CODIGO", {"Q200"});
    p.answerLookup("CODIGO", {"Q300"});
    dialog.Edit_Artigo1->setFocus();
    QTest::keyClick(dialog.Edit_Artigo1, Qt::Key_Insert);
    QCOMPARE(dialog.Edit_Artigo1->text(), QString("Q200"));
    dialog.Edit_Artigo2->setFocus();
    QTest::keyClick(dialog.Edit_Artigo2, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(dialog.Edit_Artigo2->text(), QString("Q300"));
    // The column titles show which list was opened: Insert gives the one that starts with the
    // article code, Ctrl+Insert the one that starts with the designation.
    QCOMPARE(p.texts(Kind::Lookup), QStringList({"Artigo Nº|T.A.|Designação", "Designação|Artigo Nº|T.A."}));
    dialog.BitTerminar->click();
    // The dialog object still exists here, so it is the button that has closed both lists, not the
    // destructor.
    QVERIFY(!dialog.ARTIGOS.isOpen() && !dialog.ARTIGOSALFA.isOpen());
}

// A main of its own, in place of QTEST_MAIN, lets the tests run under ui::Application. It must
// exist before the first widget is created. qExec() returns 0 when everything passed, and that
// becomes the exit code.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestListings test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_listings.moc"
