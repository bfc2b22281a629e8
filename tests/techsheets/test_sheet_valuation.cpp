// The page "Valorização" of the technical-sheet window, driven as a user would: the figures of the
// current component and of the whole sheet with their breakdown and the parts that counted 0, the
// batch quantity, commercial % and margin typed on the page (each recomputing, the invalid ones
// refused, once through a real message box), their starting values from the installation's
// settings, the print buttons by the print right, and the breakdown previewed and printed.
#include "data/sql.h"
#include "reports/export.h"
#include "reports/preview.h"
#include "sheet_colours_tabs.h"
#include "sheet_fixture.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "techsheets/valuation_page.h"
#include "techsheets/valuation_report.h"
#include "ui/application.h"

#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using sheettest::SheetSession;
using techsheets::TTESSF025;
using techsheets::ValuationPage;
using testsupport::focused;

namespace {

// Sheet 120 with the defaults (batch 1000, no commercial %, no margin), general waste 10 % and a
// structure of 5 %:
//   component 1  raw materials (2 x 1,25 / 1000 + 0,05 x 4,00 + 0,02 x 6,00) x 1,10 = 0,35475
//                subsidiaries (0,01 x 8,00 + 0,5 x 0,20) x 1,05 + 2 x 0,05 = 0,289
//                labour 30 / 120 + 40 x 30 / 60 / 1000 + 24 / 60 + 15 x 24 / 60 / 1000 = 0,676
//                base 1,31975, structure 0,0659875, unit price 1,3857375
//   component 2  raw materials 2 x 1,25 / 1000 x 1,10 = 0,00275 (its paste has no price),
//                unit price 0,0028875; the sheet 1,388625
} // namespace

// Each case runs on prices and quantities put in by init(), chosen so that the costs can be worked
// out by hand, and compares the texts the page shows with those sums. openValuation() leads to the
// page, typeValue() enters a value and leaves the box, which is when the page checks it and
// computes again, and shown() gathers the figures for one comparison. The settings path is an
// environment variable shared by the whole process, so init() keeps the value it finds and
// cleanup() puts it back. Whatever a case changes in settings or rights must be in place before it
// opens the window.
class TestSheetValuation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pageShowsTheFigures();
    void editedValueRecomputes_data();
    void editedValueRecomputes();
    void invalidValueRefused_data();
    void invalidValueRefused();
    void invalidBatchRefusedThroughRealMessage();
    void startingValuesFromSettings();
    void printButtonsByTheRight_data();
    void printButtonsByTheRight();
    void breakdownPreviewedAndPrinted();

private:
    // The window open on sheet 120, component 1, its page "Valorização" shown.
    std::unique_ptr<TTESSF025> openValuation()
    {
        auto w = m_session->openSheets();
        // A window that did not open and a tab that could not be shown both give null, so a single
        // QVERIFY in the caller covers the two.
        if (!w || !sheettest::clickTab(w->NB, 3)) return nullptr;
        return w;
    }
    // The order is that of the page: index 0 is the raw materials, 1 the subsidiaries, 2 the
    // labour, 4 the structure and 6 the unit price, which most cases check alone because every
    // other part goes into it.
    static QStringList shown(const std::array<QLabel *, 7> &labels)
    {
        QStringList texts;
        for (QLabel *l : labels)
            texts << l->text();
        return texts;
    }
    // Types into one of the page's values and leaves it by Tab.
    static void typeValue(QLineEdit *edit, const QString &text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        testsupport::type(edit, text);
        // Leaving the box is what starts the check; without the Tab the page would still hold the
        // figures of the old value.
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    std::unique_ptr<SheetSession> m_session;
    // The value of TESSARIL_CONFIG before the test, null when the variable was not set.
    QByteArray m_config;
};

void TestSheetValuation::init()
{
    // Taken before anything below changes the variable.
    m_config = qgetenv("TESSARIL_CONFIG");
    m_session = std::make_unique<SheetSession>();
    auto run = [this](const char *sql) { SheetSession::run(m_session->program(), QLatin1String(sql)); };
    // ESTRUTURA holds the code of an operation, not a percentage: 7 points to the row inserted
    // next, whose PRECO of 5 is the 5 % applied to the base.
    run("UPDATE PARGER SET DESP_GERAL = 10, ESTRUTURA = 7 WHERE CODIGO = 1");
    run("INSERT INTO OPERACOES (CODIGO, DESIGNACAO, TC, UNIDADE, TU, PRECO, TIPOCUSTO)"
        " VALUES (7, 'ENCARGOS DE ESTRUTURA', 6, '%', 'P', 5, 'X060007')");
    // Each component uses this frame twice, spread over the batch: 2 x 1,25 / 1000 = 0,0025 per
    // unit, before waste.
    run("UPDATE QUADROS SET PRECO = 1.25 WHERE CODIGO = 5");
    // Paste 23 has a price of 0 so that component 2 meets a paste without price, which must count
    // as 0 and be listed as a warning.
    run("INSERT INTO PASTASMAS (CODIGO, ARTIGO, DESIGNACAO, TIPOMATPRM, PRECO) VALUES"
        " (21, 'PA21', 'PASTA BRANCA', 'P', 4), (22, 'PA22', 'PASTA AZUL', 'P', 6), (23, 'PA23', 'COLA', 'C', 0)");
    run("INSERT INTO FICTECFUNDO (CODIGO, COMPONENTE, CORFUNDO, SEQCOR, QUANTID, CODPASTA) VALUES"
        " (120, 1, 1, 1, 0.05, 21), (120, 1, 2, 2, 0.02, 22), (120, 2, 1, 1, 0.1, 23)");
    // The two set-up times differ on each machine, so taking the wrong one changes the result: the
    // expected labour uses 40 minutes for EST01 and 15 for EST02. The waste of 5 % applies to the
    // materials of EST01 alone; EST02 has none.
    run("INSERT INTO MAQUINAS (CODIGO, DESIGNACAO, GRUPO, UNDPRD, PRDHOR1, TEMPO_ACERTO1, TEMPO_ACERTO2,"
        " DESPERDICIO, PRECO) VALUES ('EST01', 'ESTAMPADORA UM', 1, 'Und', 2, 20, 40, 5, 30),"
        " ('EST02', 'ESTAMPADORA DOIS', 1, 'Und', 1, 15, 25, 0, 24)");
    // ACERTO_MIN is 2 on the first line and 1 on the second, in step with the second and the first
    // set-up time of their machines. RENDIMENTO_HR gives units per hour, so 120 at a price of 30
    // costs 30 / 120 = 0,25 per unit, and 60 at 24 costs 0,40.
    run("INSERT INTO FICTECMAQUINAS (CODIGO, COMPONENTE, SEQNRO, MAQUINA, DIFICULDADE, ACERTO_MIN, RENDIMENTO_HR,"
        " ARTNRO1, DESIGNACAO1, UNIDADE1, QTD1, PRECO1, ARTNRO2, DESIGNACAO2, UNIDADE2, QTD2, PRECO2) VALUES"
        " (120, 1, 1, 'EST01', 1, 2, 120, 'TN1', 'TINTA', 'KG', 0.01, 8, 'FX1', 'FIXADOR', 'L', 0.5, 0.2),"
        " (120, 1, 2, 'EST02', 1, 1, 60, 'PL1', 'PELICULA', 'M2', 2, 0.05, NULL, NULL, NULL, 0, 0)");
    // No settings: the built-in starting values.
    qputenv("TESSARIL_CONFIG", QFile::encodeName(m_session->inst->dir() + "/sem-configuracao.ini"));
}

void TestSheetValuation::cleanup()
{
    m_session.reset();
    // A variable that was not set is removed again; setting it to an empty text would leave it
    // defined.
    if (m_config.isNull())
        qunsetenv("TESSARIL_CONFIG");
    else
        qputenv("TESSARIL_CONFIG", m_config);
}

// The expected texts are the sums at the top rounded to two decimals only when shown: the parts
// 0,35 + 0,29 + 0,68 + 0,07 give 1,39 here, but the price comes from 1,3857375 and not from adding
// the rounded parts.
void TestSheetValuation::pageShowsTheFigures()
{
    auto w = openValuation();
    QVERIFY(w);
    ValuationPage *page = w->valuationPage;
    QCOMPARE(page->Label_Componente->text(), QString("Componente 1 - Frente"));
    QCOMPARE(shown(page->componentFigures), (QStringList{"0,35", "0,29", "0,68", "0,00", "0,07", "0,00", "1,39"}));
    // Component 2 adds just 0,00275 to the raw materials, enough to turn 0,35475 into 0,3575 and
    // the text from 0,35 into 0,36; the price stays at 1,39 after rounding.
    QCOMPARE(shown(page->sheetFigures), (QStringList{"0,36", "0,29", "0,68", "0,00", "0,07", "0,00", "1,39"}));
    QCOMPARE((QStringList{page->Edit_Lote->text(), page->Edit_Comercial->text(), page->Edit_Margem->text()}),
             (QStringList{"1.000", "0,00", "0,00"}));

    // One line per frame, paste, waste, material and machine, component 1's first.
    QTableWidget *grid = page->GridValorizacao;
    // Component 1 gives ten lines: a frame, two pastes, the general waste, three materials, the
    // waste of EST01 and two machines. Component 2 gives three: frame, paste and general waste. A
    // waste of 0 %, as on EST02, has no line.
    QCOMPARE(grid->rowCount(), 13);
    auto row = [grid](int r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->item(r, c)->text();
        return cells.join('|');
    };
    QCOMPARE(row(0), QString("1|Quadro|5|Quadro 90x120|0,002|1,25|0,0025"));
    // A waste line takes the cost it applies to as its quantity and the percentage as its price:
    // 0,3225 x 10 % = 0,03225, shown as 0,0323.
    QCOMPARE(row(3), QString("1|Desperdício Geral|10 %|Desperdício Geral|0,3225|10|0,0323"));
    // The quantity of a machine is its hours per unit, running and set-up together: 1 / 120 + 40 /
    // 60 / 1000 = 0,009, which at 30 an hour is 0,27.
    QCOMPARE(row(7), QString("1|Máquina|EST01|ESTAMPADORA UM|0,009|30|0,2700"));
    // The paste without price keeps its line with a cost of 0, so the breakdown still shows that
    // it is used.
    QCOMPARE(row(11), QString("2|Pasta|23|COLA|0,1|0|0,0000"));
    QCOMPARE(row(12), QString("2|Desperdício Geral|10 %|Desperdício Geral|0,0025|10|0,0003"));
    QVERIFY(page->ListAvisos->isVisible());
    QCOMPARE(page->ListAvisos->count(), 1);
    QCOMPARE(page->ListAvisos->item(0)->text(), QString("Componente 2: a pasta 23 não tem preço; conta 0"));

    // Component 2 from the header grid: its own figures, the sheet's unchanged.
    QVERIFY(sheettest::clickTab(w->NB, 0));
    testsupport::clickCell(w->DBGrid1, 1);
    QCOMPARE(w->header().value("COMPONENTE").toInt(), 2);
    QVERIFY(sheettest::clickTab(w->NB, 3));
    QCOMPARE(page->Label_Componente->text(), QString("Componente 2 - Costas"));
    // 0,00275 rounds to 0,00, so a component can show no raw materials and still have a cost.
    QCOMPARE(page->componentFigures[0]->text(), QString("0,00"));
    QCOMPARE(page->sheetFigures[0]->text(), QString("0,36"));
    QVERIFY(m_session->prompter->messages().isEmpty());
}

// Each row changes one value and keeps the other two at their start. The batch reaches only the
// costs shared by it, the frames and the set-up times, 0,02875 of the base of component 1; prices
// per unit stay as they are. "2.000" is typed with the thousands separator and has to be read as
// two thousand, not two.
void TestSheetValuation::editedValueRecomputes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<QString>("componentPrice");
    QTest::addColumn<QString>("sheetPrice");
    // Margin 20 %: 1,3857375 x 1,2 and 1,388625 x 1,2.
    QTest::newRow("margin") << "Edit_Margem"
                            << "20"
                            << "20,00"
                            << "1,66"
                            << "1,67";
    // Commercial 10 % of the base: 1,31975 x 1,15 = 1,5177125; the sheet 1,3225 x 1,15.
    QTest::newRow("commercial") << "Edit_Comercial"
                                << "10"
                                << "10,00"
                                << "1,52"
                                << "1,52";
    // Each set-up and frame share halves with the batch doubled: the base 1,305375 x 1,05.
    QTest::newRow("batch doubled") << "Edit_Lote"
                                   << "2.000"
                                   << "2.000"
                                   << "1,37"
                                   << "1,37";
    // Half the batch doubles them: the base 1,3485 x 1,05 = 1,415925.
    QTest::newRow("batch halved") << "Edit_Lote"
                                  << "500"
                                  << "500"
                                  << "1,42"
                                  << "1,42";
    QTest::newRow("empty margin is none") << "Edit_Margem"
                                          << ""
                                          << "0,00"
                                          << "1,39"
                                          << "1,39";
}

void TestSheetValuation::editedValueRecomputes()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shownAfter);
    QFETCH(QString, componentPrice);
    QFETCH(QString, sheetPrice);
    auto w = openValuation();
    QVERIFY(w);
    ValuationPage *page = w->valuationPage;
    // The box is found by its object name, the same name that focused() gives back below.
    auto *edit = page->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    typeValue(edit, typed);
    QVERIFY(m_session->prompter->asked().isEmpty());
    // The focus having left the box shows that the value was accepted, as a refused one keeps it.
    QVERIFY(focused() != field);
    // The box writes the value again in its own format: "20" becomes "20,00", and an empty margin
    // becomes "0,00".
    QCOMPARE(edit->text(), shownAfter);
    QCOMPARE(page->componentFigures[6]->text(), componentPrice);
    QCOMPARE(page->sheetFigures[6]->text(), sheetPrice);
}

// There are two kinds of refusal: a number out of range, or no batch at all, brings the page's own
// message, while text that is no number brings a conversion error that names the field and repeats
// the text. An empty batch is refused because the shared costs are divided by it; an empty margin
// counts as 0.
void TestSheetValuation::invalidValueRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("isError");
    QTest::newRow("batch 0") << "Edit_Lote"
                             << "0"
                             << "Quantidade do lote inválida ..." << false;
    QTest::newRow("batch negative") << "Edit_Lote"
                                    << "-10"
                                    << "Quantidade do lote inválida ..." << false;
    QTest::newRow("batch empty") << "Edit_Lote"
                                 << ""
                                 << "Quantidade do lote inválida ..." << false;
    QTest::newRow("batch not a number") << "Edit_Lote"
                                        << "mil"
                                        << "Quantidade do lote : 'mil' não é um número válido" << true;
    QTest::newRow("margin not a number") << "Edit_Margem"
                                         << "12x"
                                         << "% Margem : '12x' não é um número válido" << true;
}

void TestSheetValuation::invalidValueRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, isError);
    auto w = openValuation();
    QVERIFY(w);
    ValuationPage *page = w->valuationPage;
    auto *edit = page->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    typeValue(edit, typed);
    // Either kind beeps once. The text is then looked for under its own kind, so a message raised
    // as an error, or the reverse, fails.
    QCOMPARE(m_session->prompter->beeps(), 1);
    QCOMPARE(
        m_session->prompter->texts(isError ? ui::RecordingPrompter::Kind::Error : ui::RecordingPrompter::Kind::Message),
        QStringList{message});
    QCOMPARE(focused(), field);
    // A refused value must leave the last valid result in place: the price is still that of a
    // batch of 1000, and so is the input the page would compute with.
    QCOMPARE(page->componentFigures[6]->text(), QString("1,39"));
    QCOMPARE(page->input().batchQuantity, 1000.0);
}

void TestSheetValuation::invalidBatchRefusedThroughRealMessage()
{
    auto w = openValuation();
    QVERIFY(w);
    ValuationPage *page = w->valuationPage;
    // The recording prompter opens no window, so it cannot show whether the focus survives a real
    // message; this case exchanges it once the page is open.
    m_session->installRealPrompter();
    QTest::mouseClick(page->Edit_Lote, Qt::LeftButton);
    testsupport::type(page->Edit_Lote, "0");
    // Arranged before the Tab, because the message is modal and stays open inside that key press
    // until something answers it.
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    QTest::keyClick(page->Edit_Lote, Qt::Key_Tab);
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("Quantidade do lote inválida ..."));
    // The window has to be active again before the focus can be compared.
    QVERIFY(testsupport::reactivate(*w));
    QCOMPARE(focused(), QString("Edit_Lote"));
    // Typed again, the batch is taken: half the batch, twice each set-up share.
    testsupport::type(page->Edit_Lote, "500");
    QTest::keyClick(page->Edit_Lote, Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_Comercial"));
    QCOMPARE(page->componentFigures[6]->text(), QString("1,42"));
}

void TestSheetValuation::startingValuesFromSettings()
{
    const QString ini = m_session->inst->dir() + "/valorizacao.ini";
    QFile file(ini);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[costing]\nbatch_quantity=500\ncommercial_percent=10\nmargin_percent=abc\n");
    // Closed before the window opens, so that the text is on disk by the time the settings are
    // read.
    file.close();
    // Replaces the path set by init(); cleanup() restores the original all the same.
    qputenv("TESSARIL_CONFIG", QFile::encodeName(ini));
    auto w = openValuation();
    QVERIFY(w);
    ValuationPage *page = w->valuationPage;
    // A value that is no number keeps its built-in start.
    QCOMPARE((QStringList{page->Edit_Lote->text(), page->Edit_Comercial->text(), page->Edit_Margem->text()}),
             (QStringList{"500", "10,00", "0,00"}));
    // 1,3485 x 1,15 = 1,550775.
    QCOMPARE(page->componentFigures[6]->text(), QString("1,55"));
}

void TestSheetValuation::printButtonsByTheRight_data()
{
    QTest::addColumn<QString>("print");
    QTest::newRow("may print") << "S";
    QTest::newRow("may not print") << "N";
}

void TestSheetValuation::printButtonsByTheRight()
{
    QFETCH(QString, print);
    // The rights are emptied first, so the entry added here is the only one the window can find.
    // Its last flag is the print right, the one that varies between the rows.
    session::rights().clear();
    session::rights().add("GESTAO TESSARIL", "Fichas Tecnicas", "Fichas Tecnicas, Estampados", sheettest::kUser,
                          {"S", "S", "S", "S", "N", print});
    auto w = openValuation();
    QVERIFY(w);
    // isVisible() is true only when the parents are shown as well, so this works because
    // openValuation() has already brought the page to the front.
    QCOMPARE(w->valuationPage->BotPreview->isVisible(), print == "S");
    QCOMPARE(w->valuationPage->BotImprimir->isVisible(), print == "S");
}

void TestSheetValuation::breakdownPreviewedAndPrinted()
{
    techsheets::TTESSFPR025 report; // as the main window creates it, before the window
    auto w = openValuation();
    QVERIFY(w);
    ValuationPage *page = w->valuationPage;
    // A margin other than the starting one proves that the report takes the values typed on the
    // page: 1,66 and 1,67 appear below instead of 1,39.
    typeValue(page->Edit_Margem, "20");

    QString previewed;
    // The handler stands in for the user at the preview and is set before the button is pressed.
    // It copies the text while the dialog still exists; for any other kind of dialog `previewed`
    // stays empty and the checks below fail.
    m_session->prompter->answerDialog([&previewed](QDialog &d) {
        if (auto *preview = qobject_cast<reports::PreviewDialog *>(&d))
            previewed = reports::plainText(preview->document());
        return 0;
    });
    testsupport::press(page->BotPreview);
    for (const char *expected : {"Valorização da Ficha Técnica", "Ficha Técnica Nº : 120", "% Margem : 20,00",
                                 "Componente 1 - Frente    Serviço : SRV01", "Preço por Unidade", "1,66",
                                 "Ficha Técnica (todos os componentes)", "1,67",
                                 "Componente 2: a pasta 23 não tem preço; conta 0", "EMPRESA DE TESTE"})
        QVERIFY2(previewed.contains(QString::fromUtf8(expected)),
                 qPrintable(QString::fromUtf8(expected) + "\n" + previewed));
    // The columns are set apart by a varying number of spaces, so the line is matched by pattern
    // and not as fixed text.
    QVERIFY2(previewed.contains(QRegularExpression("Quadro +5 +Quadro 90x120 +0,002 +1,25 +0,0025")),
             qPrintable(previewed));

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The skip comes after the preview has been checked, so a machine without the tool still tests
    // that half.
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("valorizacao.pdf");
    QPrinter &printer = report.printer().printer();
    // The report's own printer is turned towards a file before the button is pressed, so the
    // normal print path runs without needing a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // Accepts the printer set-up, which would otherwise wait for a user; the count below confirms
    // that it was asked exactly once.
    m_session->prompter->answerPrinterSetup(true);
    testsupport::press(page->BotImprimir);
    QVERIFY(m_session->prompter->texts(ui::RecordingPrompter::Kind::Error).isEmpty());
    QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::PrinterSetup).size(), 1);
    QProcess run;
    // The last argument "-" sends the text to standard output, from where it is read once the
    // process has ended.
    run.start(pdftotext, {"-layout", pdf, "-"});
    QVERIFY(run.waitForFinished(30000));
    const QString text = QString::fromUtf8(run.readAllStandardOutput());
    QVERIFY2(text.contains("Valorização da Ficha Técnica") && text.contains("1,67"), qPrintable(text));
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    // The default locale is set before any window exists, as the tests expect a decimal comma and
    // a point for thousands ("1,39", "1.000") whatever the language of the machine.
    QLocale::setDefault(data::locale());
    TestSheetValuation test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sheet_valuation.moc"
