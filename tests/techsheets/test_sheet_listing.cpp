// The technical-sheet listing TTESSF026 driven as a user would, and the sheets its report form
// TTESSFPR026 prints, read from the laid-out pages that the preview receives: the limits and their
// checks, the patterns, the orders, sheets whose frame is gone, machine rows of one to three
// material lines, colour headings, and a sheet of two components printed whole.
#include "masters/masters_fixture.h"
#include "reports/preview.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "techsheets/sheet_listing.h"
#include "ui/application.h"
#include "ui/db_grid.h"

#include <QCheckBox>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRadioButton>
#include <QToolButton>

using masterstest::Session;
using reports::BandKind;
using reports::Document;
using techsheets::TTESSF026;
using techsheets::TTESSFPR026;
using testsupport::focused;
using testsupport::type;

namespace {

// The working date that init gives the session. Sheet dates are offsets from it, so the expected
// texts are fixed: 04/05/2026 for today, 03/05/2026 for one day before.
const QDate kToday(2026, 5, 4);

// Gives the date at midnight, the form in which the working date, opening dates and approval dates
// are all stored here, so that equal days compare equal.
QDateTime day(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

// A click on the button's indicator, where a radio button takes it.
void clickRadio(QRadioButton *radio)
{
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
}

// One printed text with its band. The top of `rect` counts from the start of the document, not of
// its page, so tops from different pages can be compared.
struct PrintedText {
    BandKind band;
    QRectF rect;
    QString text;
};

// Every text of the document in print order, with the page's offset added to its top so that
// positions keep growing over page breaks.
QList<PrintedText> printed(const Document &doc)
{
    QList<PrintedText> out;
    // Items keep their order within a page. With a paper height of 297, a text at 20 on the second
    // page gets 1 * 297 + 20 = 317.
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const reports::PageItem &item : doc.pages[p].items)
            if (item.kind == reports::Element::Kind::Text)
                out << PrintedText{item.band, item.rect.translated(0, qreal(p) * doc.paper.height()), item.text};
    return out;
}

// The texts of one band in print order, over all pages and over every repetition of the band.
QStringList textsOf(const Document &doc, BandKind band)
{
    QStringList out;
    for (const PrintedText &t : printed(doc))
        if (t.band == band) out << t.text;
    return out;
}

// The text printed right of `caption` on the caption's line, in each band that has it.
QStringList valuesAfter(const Document &doc, const QString &caption)
{
    // The offset tops from printed() matter here: without them a text at the same height on a
    // later page would pass for the caption's neighbour.
    const QList<PrintedText> texts = printed(doc);
    QStringList out;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The comparison is exact, so callers must give the caption with its trailing blank, as in
        // "Quadro : ".
        if (texts[i].text != caption) continue;
        // Takes the first later item in print order that stands on the line and further right,
        // which need not be the nearest one. Tops may differ by less than 0.1. A caption with
        // nothing to its right adds no entry, so the list can be shorter than the number of
        // captions.
        for (qsizetype j = i + 1; j < texts.size(); ++j)
            if (qAbs(texts[j].rect.top() - texts[i].rect.top()) < 0.1 && texts[j].rect.left() > texts[i].rect.left()) {
                out << texts[j].text;
                break;
            }
    }
    return out;
}

} // namespace

// Runs the listing window against a database that init fills anew for every test and every data
// row. A test adds its own sheets, machines and colours first, then opens the window, drives it,
// and compares the rows listed with the texts of the previewed document. Sheets have to be added
// before openListing, because the window reads them as it opens.
class TestSheetListing : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openingListsTodaysSheetsByCustomer();
    void printButtonsFollowTheRight_data();
    void printButtonsFollowTheRight();
    void noCommercialParametersClosesTheWindow();
    void customerLimits_data();
    void customerLimits();
    void customerLimitsRefusedThroughRealMessage();
    void lookupsWriteTheirEdit_data();
    void lookupsWriteTheirEdit();
    void designationPattern_data();
    void designationPattern();
    void dateOrderListsAndPrintsByOpeningDate();
    void sheetWithoutFrameNeitherListedNorPrinted();
    void machineRowsTakeOneLinePerSlot();
    void colourHeadingOnlyWithColours();
    void twoComponentSheetPrintsBothWhole();
    void printAsksPrinterSetupWhenTicked_data();
    void printAsksPrinterSetupWhenTicked();

private:
    // Returns null when the window does not become active, since the check macros cannot be used
    // in a function that returns a value; each caller verifies the pointer before using it.
    std::unique_ptr<TTESSF026> openListing()
    {
        m_report = std::make_unique<TTESSFPR026>(); // created before the window, as its opener does
        auto w = std::make_unique<TTESSF026>();
        if (!testsupport::showActive(*w)) return nullptr;
        QCoreApplication::processEvents();
        // Drops whatever was recorded during opening, so that the messages and beeps a test
        // compares come from its own steps.
        m_session->prompter->clear();
        return w;
    }
    // The sheet numbers (and components) the window lists, in its order.
    static QStringList listed(const TTESSF026 &w)
    {
        // Read from the dataset rather than the grid, as "code/component": sheet 1 with component
        // 2 gives "1/2".
        QStringList out;
        const data::Dataset &ds = w.FICTECMAS;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.value(r, "CODIGO").toString() + "/" + ds.value(r, "COMPONENTE").toString();
        return out;
    }
    // The document the preview is given when Preview is pressed.
    Document preview(TTESSF026 &w)
    {
        Document doc;
        // The answer has to be registered before the press, because the dialog opens during it.
        // The document is copied out while the dialog still exists, and the dialog is then closed
        // as rejected. If no preview dialog comes up, the document returned has no pages.
        m_session->prompter->answerDialog([&doc](QDialog &d) {
            if (auto *p = qobject_cast<reports::PreviewDialog *>(&d)) doc = p->document();
            return int(QDialog::Rejected);
        });
        testsupport::press(w.BitPreview);
        return doc;
    }
    // Adds one sheet on drawing 100, approved two days after it was opened. Reference and remarks
    // carry code and component, as in "REF-1-2", so that a printed text shows which sheet it came
    // from. Customer, service, component and frame should be among the rows that init inserts, or
    // the joined names are missing.
    void addSheet(int code, int component, int customer, const QString &service, const QDate &opened, int frame = 1)
    {
        data::execute(
            m_session->program(),
            "INSERT INTO FICTECMAS (CODIGO, COMPONENTE, REFERENCIA, CLIENTE, ARTIGO_SERV, DESENHO, NROQUADROS,"
            " QUADRO, DATAABERTURA, OBSERV1, ALTAFREQ, PRENSAS, PEDRAS, SPRAY, EXECUTADO, APROVADO, APROVRESP,"
            " APROVDATA, REJEITADO, APROVADO1, PEDIDOPAINEIS, APROVAMOSTRA, LAVAG_CORROSAO, OBSERVQUALID04)"
            " VALUES (:C, :K, :R, :L, :S, 100, 2, :Q, :D, :O, 'S', 'N', 'N', 'N', 'S', 'S', 'RUI', :A, 'N',"
            " 'N', 'N', 'S', 'N', :V)",
            {{"C", code},
             {"K", component},
             {"R", QString("REF-%1-%2").arg(code).arg(component)},
             {"L", customer},
             {"S", service},
             {"Q", frame},
             {"D", day(opened)},
             {"O", QString("Observação %1/%2").arg(code).arg(component)},
             {"A", day(opened.addDays(2))},
             {"V", QString("Qualidade %1/%2").arg(code).arg(component)}});
    }
    // A machine row whose first `filled` material slots are used.
    void addMachine(int code, int component, int seq, int filled)
    {
        // The machine is written 'est01' while init stores 'EST01': the designation must be found
        // whatever the case, and machineRowsTakeOneLinePerSlot relies on it being printed.
        data::Query q(m_session->program(),
                      "INSERT INTO FICTECMAQUINAS (CODIGO, COMPONENTE, SEQNRO, MAQUINA, DIFICULDADE, ACERTO_MIN,"
                      " RENDIMENTO_HR, ARTNRO1, ARTNRO2, ARTNRO3, DESIGNACAO1, DESIGNACAO2, DESIGNACAO3, UNIDADE1,"
                      " UNIDADE2, UNIDADE3, QTD1, QTD2, QTD3, PRECO1, PRECO2, PRECO3)"
                      " VALUES (:C, :K, :Q, 'est01', 1, 2, 300, :A1, :A2, :A3, :D1, :D2, :D3, :U1, :U2, :U3,"
                      " :T1, :T2, :T3, 1, 1, 1)");
        q.bind("C", code).bind("K", component).bind("Q", seq);
        // Used slots come first. For seq 2 with one slot filled, slot 1 holds "Material 2.1" and
        // 0.25, while slots 2 and 3 get null texts and a quantity of 0.
        for (int n = 1; n <= 3; ++n) {
            const bool used = n <= filled;
            q.bind(QString("A%1").arg(n), used ? QString("MP%1").arg(n) : QString());
            q.bind(QString("D%1").arg(n), used ? QString("Material %1.%2").arg(seq).arg(n) : QString());
            q.bind(QString("U%1").arg(n), used ? QString("KG") : QString());
            q.bind(QString("T%1").arg(n), used ? 0.25 * n : 0.0);
        }
        q.exec();
    }
    // `colour` is a code of CORESBASE, 1 for BRANCO or 2 for AZUL MARINHO, and `seq` its place
    // within the component. Paste 1 is the row that init inserts.
    void addColour(int code, int component, int colour, int seq)
    {
        data::execute(m_session->program(),
                      "INSERT INTO FICTECFUNDO (CODIGO, COMPONENTE, CORFUNDO, SEQCOR, QUANTID, CODPASTA, OBSERVACOES,"
                      " RECLADAS, PRESSAO) VALUES (:C, :K, :F, :S, 0.015, 1, 'BASE', 2, 1.5)",
                      {{"C", code}, {"K", component}, {"F", colour}, {"S", seq}});
    }

    // Declared before the report, so it outlives it even when the members are destroyed without
    // cleanup.
    std::unique_ptr<Session> m_session;
    // Held here and not by the window, so that a test can reach the report's printer before Print
    // is pressed.
    std::unique_ptr<TTESSFPR026> m_report;
};

// Runs before every test and data row. The session comes first, since the working date, the rights
// and both databases are set up on top of it.
void TestSheetListing::init()
{
    m_session = std::make_unique<Session>();
    session::current().WData = day(kToday);
    // The last of the six values is the print right. It is "S" here so that Preview and Print are
    // visible to the tests that press them.
    session::rights().add("GESTAO TESSARIL", "Fichas Tecnicas", "Listagem de Ficha Tecnica", masterstest::kUser,
                          {"S", "N", "N", "N", "N", "S"});
    const QSqlDatabase c = m_session->commercial(), p = m_session->program();
    // Without a row in PARGER the window reports an error and closes, as
    // noCommercialParametersClosesTheWindow checks.
    data::execute(c, "INSERT INTO PARGER (ANO, PATHFOTO, EXTFOTO) VALUES ('2026', 'fotos', '.jpg')");
    // Codes of one and two digits tell numeric order from text order: as text, 10 and 12 would
    // come before 3.
    for (int code : {3, 5, 7, 10, 12})
        data::execute(c, "INSERT INTO CLIENTES (CODIGO, NOME, SIGLA) VALUES (:C, :N, :S)",
                      {{"C", code}, {"N", QString("Cliente %1").arg(code)}, {"S", QString("CLI%1").arg(code)}});
    // Two designations share the prefix ESTAMPADO, and COSTAS occurs only as a second word;
    // designationPattern depends on both.
    for (auto [code, name] : {std::pair{"SV01", "ESTAMPADO FRENTE"}, std::pair{"SV02", "BORDADO MANGA"},
                              std::pair{"SV03", "ESTAMPADO COSTAS"}})
        data::execute(c, "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO) VALUES (:C, :D, '3')",
                      {{"C", code}, {"D", name}});
    data::execute(c, "INSERT INTO CORESBASE (CODIGO, DESIGNACAO) VALUES (1, 'BRANCO'), (2, 'AZUL MARINHO')");
    // Two frames, so that one can be deleted while a sheet on the other remains.
    data::execute(p, "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO) VALUES (1, 'Q1', 'QUADRO 40X60'),"
                     " (2, 'Q2', 'QUADRO 50X70')");
    data::execute(p, "INSERT INTO COMPONENTES (CODIGO, DESIGNACAO) VALUES (1, 'FRENTE'), (2, 'COSTAS')");
    data::execute(p, "INSERT INTO TIPOESTAMP (CODIGO, DESIGNACAO) VALUES (1, 'ROTATIVO')");
    // The drawing behind every sheet: its sizes print as "40 x 60" and its type 1 as ROTATIVO.
    data::execute(p,
                  "INSERT INTO DESENHO (CODIGO, DATA, NROCORES, LARGURA, COMPRIM, TIPOESTAMP, CLINRO)"
                  " VALUES (100, :D, 3, 40, 60, 1, 5)",
                  {{"D", day(kToday)}});
    data::execute(p, "INSERT INTO MAQUINAS (CODIGO, DESIGNACAO, GRUPO) VALUES ('EST01', 'ESTUFA CONTÍNUA', 1)");
    data::execute(p, "INSERT INTO PASTASMAS (CODIGO, ARTIGO, DESIGNACAO) VALUES (1, 'P1', 'PASTA BRANCA')");
}

void TestSheetListing::cleanup()
{
    // The report is released before the session, the reverse of the order in which they were made.
    m_report.reset();
    m_session.reset();
}

void TestSheetListing::openingListsTodaysSheetsByCustomer()
{
    // Customers 10, 3 and 7 run against the sheet numbers, so a list ordered by number would show.
    // Sheet 4, opened the day before, must fall outside the opening date limits.
    addSheet(1, 1, 10, "SV01", kToday);
    addSheet(2, 1, 3, "SV02", kToday);
    addSheet(3, 1, 7, "SV01", kToday);
    addSheet(4, 1, 5, "SV01", kToday.addDays(-1));
    auto w = openListing();
    QVERIFY(w);
    QCOMPARE(listed(*w), QStringList({"2/1", "3/1", "1/1"}));
    QCOMPARE(focused(), QString("Edit_CliNro1"));
    // The limits on opening span every customer, article and designation, but only the working
    // date.
    for (auto [edit, text] : {std::pair{w->Edit_CliNro1, "1"}, std::pair{w->Edit_CliNro2, "999999999"},
                              std::pair{w->Edit_ArtNro2, "ZZZZZZZZZZZZZZZZ"}, std::pair{w->Edit_Data1, "04/05/2026"},
                              std::pair{w->Edit_Data2, "04/05/2026"}, std::pair{w->Edit_NomeCli, "%"}})
        QCOMPARE(edit->text(), QString(text));
    // The grid shows the opening date as a date.
    const QModelIndex date = w->DBGrid1->model()->index(0, 4);
    // The stored value also has a time, midnight, which must not appear in the cell.
    QCOMPARE(w->DBGrid1->model()->data(date).toString(), QString("04/05/2026"));
}

void TestSheetListing::printButtonsFollowTheRight_data()
{
    QTest::addColumn<QString>("imprimir");
    QTest::newRow("S") << "S";
    QTest::newRow("N") << "N";
    // An empty value stands for a user without any rights row, which must hide the buttons just as
    // "N" does.
    QTest::newRow("no row") << "";
}

void TestSheetListing::printButtonsFollowTheRight()
{
    QFETCH(QString, imprimir);
    // Removes the row added by init; otherwise the "no row" case would still find a print right.
    session::rights().clear();
    // The other five rights are all granted, so only the last one can hide the buttons.
    if (!imprimir.isEmpty())
        session::rights().add("GESTAO TESSARIL", "Fichas Tecnicas", "Listagem de Ficha Tecnica", masterstest::kUser,
                              {"S", "S", "S", "S", "S", imprimir});
    auto w = openListing();
    QVERIFY(w);
    QCOMPARE(w->BitPreview->isVisible(), imprimir == "S");
    QCOMPARE(w->BitPrint->isVisible(), imprimir == "S");
}

void TestSheetListing::noCommercialParametersClosesTheWindow()
{
    // openListing is not used here, because it expects an active window and clears the very
    // messages this test compares.
    data::execute(m_session->commercial(), "DELETE FROM PARGER");
    m_report = std::make_unique<TTESSFPR026>();
    TTESSF026 w;
    w.show();
    // The window may close only once events are processed, so the check is repeated until it is
    // hidden or the time runs out.
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(m_session->prompter->messages(), QStringList{"PARÂMETROS GERAIS <MÓDULO BASE> INEX.!"});
    QCOMPARE(m_session->prompter->beeps(), 1);
}

void TestSheetListing::customerLimits_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("sheets");
    // Customer order of the sheets added below: customers 3, 5, 7, 10 and 12 hold sheets 2, 5, 3,
    // 1 and 6.
    const QStringList all{"2/1", "5/1", "3/1", "1/1", "6/1"};
    // A lower limit above the upper one is refused: one message, focus back on the first edit, and
    // the list left as it was.
    QTest::newRow("10 to 5") << "10"
                             << "5"
                             << "Limite de Clientes Inválido ..."
                             << "Edit_CliNro1" << all;
    // Both ends are included: customers 5, 7 and 10 stay, 3 and 12 drop out, and the focus moves
    // on.
    QTest::newRow("5 to 10") << "5"
                             << "10"
                             << ""
                             << "Edit_FicTec1" << QStringList{"5/1", "3/1", "1/1"};
    // An empty upper limit holds the focus in its edit without a message. The list is not
    // refreshed either, so customer 3 is still shown although 5 was typed as the lower limit.
    QTest::newRow("to empty") << "5"
                              << ""
                              << ""
                              << "Edit_CliNro2" << all;
}

void TestSheetListing::customerLimits()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QStringList, sheets);
    addSheet(1, 1, 10, "SV01", kToday);
    addSheet(2, 1, 3, "SV01", kToday);
    addSheet(3, 1, 7, "SV01", kToday);
    addSheet(5, 1, 5, "SV01", kToday);
    addSheet(6, 1, 12, "SV01", kToday);
    auto w = openListing();
    QVERIFY(w);
    type(w->Edit_CliNro1, from);
    testsupport::tab();
    type(w->Edit_CliNro2, to);
    testsupport::tab();
    // Leaving the first edit must stay silent too: the list compared covers both tabs.
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_session->prompter->beeps(), message.isEmpty() ? 0 : 1);
    QCOMPARE(focused(), focus);
    QCOMPARE(listed(*w), sheets);
}

void TestSheetListing::customerLimitsRefusedThroughRealMessage()
{
    addSheet(1, 1, 10, "SV01", kToday);
    auto w = openListing();
    QVERIFY(w);
    type(w->Edit_CliNro1, "10");
    testsupport::tab();
    type(w->Edit_CliNro2, "5");
    // Swapped in only for the tab that raises the message, so that a real modal dialog takes the
    // focus away from the window and gives it back.
    m_session->installRealPrompter();
    // Has to be armed before the tab, which does not return until the message has been answered.
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    testsupport::tab();
    // The recording prompter is put back before any check, since a failed check leaves the
    // function at once.
    m_session->installRecordingPrompter();
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("Limite de Clientes Inválido ..."));
    // Focus can only be compared in an active window, and closing the message does not ensure that
    // it is active again.
    QVERIFY(testsupport::reactivate(*w));
    QCOMPARE(focused(), QString("Edit_CliNro1"));
    // The window was not activated anew: the limits typed are still there.
    QCOMPARE(w->Edit_CliNro1->text(), QString("10"));
    // The refused value is kept as the limit as well, not just as text in the edit.
    QCOMPARE(w->limits().customerTo, 5);
}

void TestSheetListing::lookupsWriteTheirEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("chosen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qlonglong>("customerFrom");
    QTest::addColumn<qlonglong>("customerTo");
    const QKeySequence insert(Qt::Key_Insert);
    // The limits carry LL because the column type is qlonglong and a data value must match its
    // column's type exactly. Only the upper limit changes here, to 10; the lower stays at 1.
    QTest::newRow("customer to, by number") << "Edit_CliNro2" << insert << "CÓDIGO|NOME"
                                            << "CODIGO" << QVariant(10) << "10" << 1LL << 10LL;
    // With Shift the same kind of lookup opens with the name as its first column, yet the number
    // is still what gets written.
    QTest::newRow("customer from, by name")
        << "Edit_CliNro1" << QKeySequence(Qt::SHIFT | Qt::Key_Insert) << "NOME|CODIGO"
        << "CODIGO" << QVariant(7) << "7" << 7LL << 999999999LL;
    // The sheet and service lookups fill in their edit but leave the customer limits at their
    // opening values, 1 and 999999999.
    QTest::newRow("sheet") << "Edit_FicTec2" << insert << "Fic.Tecnica Nº|Cliente|Referência|Serviço"
                           << "CODIGO" << QVariant(2) << "2" << 1LL << 999999999LL;
    QTest::newRow("service, by designation") << "Edit_ArtNro2" << QKeySequence(Qt::CTRL | Qt::Key_Insert)
                                             << "CODIGO|REFERENCIA|DESIGNACAO|CLIENTE|SIGLA|ARTIGO_SERV"
                                             << "ARTIGO_SERV" << QVariant("SV02") << "SV02" << 1LL << 999999999LL;
}

// Each lookup writes the value chosen into its edit; only the customer lookups set their limit at
// once, and never the other one.
void TestSheetListing::lookupsWriteTheirEdit()
{
    QFETCH(QString, edit);
    QFETCH(QKeySequence, key);
    QFETCH(QString, columns);
    QFETCH(QString, field);
    QFETCH(QVariant, chosen);
    QFETCH(QString, text);
    QFETCH(qlonglong, customerFrom);
    QFETCH(qlonglong, customerTo);
    addSheet(1, 1, 3, "SV01", kToday);
    addSheet(2, 1, 5, "SV02", kToday);
    auto w = openListing();
    QVERIFY(w);
    auto *target = testsupport::child<QLineEdit>(*w, qPrintable(edit));
    QTest::mouseClick(target, Qt::LeftButton);
    QCOMPARE(focused(), edit);
    // Queued before the key is pressed, because the lookup asks for its answer while the key is
    // being handled.
    m_session->prompter->answerLookup(field, {chosen});
    QTest::keySequence(target, key);
    // Exactly one lookup with these columns. The focus has not left the edit, so the text and
    // limits checked next come from the lookup itself and not from leaving the field.
    QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::Lookup), QStringList{columns});
    QCOMPARE(target->text(), text);
    QCOMPARE(w->limits().customerFrom, customerFrom);
    QCOMPARE(w->limits().customerTo, customerTo);
}

void TestSheetListing::designationPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("sheets");
    // The percent sign matches any ending, so this finds ESTAMPADO FRENTE and ESTAMPADO COSTAS,
    // sheets 1 and 3.
    QTest::newRow("prefix") << "ESTAMPADO%"
                            << "ESTAMPADO%" << QStringList{"1/1", "3/1"};
    // Case must not matter: the stored designation is BORDADO MANGA.
    QTest::newRow("other case") << "bordado%"
                                << "bordado%" << QStringList{"2/1"};
    // The pattern is anchored at the start, so ESTAMPADO COSTAS does not match and the list is
    // empty.
    QTest::newRow("not a prefix") << "COSTAS%"
                                  << "COSTAS%" << QStringList();
    // An emptied edit is refilled with "%", which selects all the sheets.
    QTest::newRow("emptied") << ""
                             << "%" << QStringList{"1/1", "2/1", "3/1"};
}

void TestSheetListing::designationPattern()
{
    QFETCH(QString, pattern);
    QFETCH(QString, shown);
    QFETCH(QStringList, sheets);
    addSheet(1, 1, 3, "SV01", kToday);
    addSheet(2, 1, 5, "SV02", kToday);
    addSheet(3, 1, 7, "SV03", kToday);
    auto w = openListing();
    QVERIFY(w);
    QTest::mouseClick(w->Edit_Design, Qt::LeftButton);
    type(w->Edit_Design, pattern);
    // The pattern takes effect at the next refresh: an order click.
    clickRadio(w->RadCliente);
    QCOMPARE(w->Edit_Design->text(), shown);
    QCOMPARE(listed(*w), sheets);
    // Printing selects the same; a selection without rows still prints its page.
    const Document doc = preview(*w);
    // Tells a printed page without sheets from no preview at all, where the document would have no
    // pages.
    QVERIFY(!doc.pages.empty());
    QStringList printedSheets;
    // Every sheet of this test has component 1, so adding "/1" makes the printed numbers
    // comparable with the list.
    for (const QString &code : valuesAfter(doc, "Cód. Estampado : "))
        printedSheets << code + "/1";
    QCOMPARE(printedSheets, sheets);
}

void TestSheetListing::dateOrderListsAndPrintsByOpeningDate()
{
    // Opened on 3, 1 and 2 May and on 25 April. Customer order gives 1, 2, 3 and date order 2, 3,
    // 1, so the two cannot be confused.
    addSheet(1, 1, 3, "SV01", kToday.addDays(-1));
    addSheet(2, 1, 5, "SV01", kToday.addDays(-3));
    addSheet(3, 1, 7, "SV01", kToday.addDays(-2));
    addSheet(4, 1, 10, "SV01", kToday.addDays(-9));
    auto w = openListing();
    QVERIFY(w);
    QTest::mouseClick(w->Edit_Data1, Qt::LeftButton);
    w->Edit_Data1->selectAll();
    // Only digits are typed, and they must be taken as 01/05/2026: sheet 2, opened that day, is
    // listed and sheet 4 is not.
    QTest::keyClicks(w->Edit_Data1, "01052026");
    testsupport::tab();
    QCOMPARE(listed(*w), QStringList({"1/1", "2/1", "3/1"}));
    clickRadio(w->RadData);
    QCOMPARE(listed(*w), QStringList({"2/1", "3/1", "1/1"}));
    const Document doc = preview(*w);
    QCOMPARE(valuesAfter(doc, "Cód. Estampado : "), QStringList({"2", "3", "1"}));
    QCOMPARE(valuesAfter(doc, "Data Abertura : "), QStringList({"01/05/2026", "02/05/2026", "03/05/2026"}));
}

void TestSheetListing::sheetWithoutFrameNeitherListedNorPrinted()
{
    addSheet(1, 1, 3, "SV01", kToday, 1);
    addSheet(2, 1, 5, "SV01", kToday, 2);
    // Deleted after the sheet was stored, so sheet 2 keeps a frame code that no longer leads to a
    // row.
    data::execute(m_session->program(), "DELETE FROM QUADROS WHERE CODIGO = 2");
    auto w = openListing();
    QVERIFY(w);
    QCOMPARE(listed(*w), QStringList{"1/1"});
    const Document doc = preview(*w);
    QCOMPARE(valuesAfter(doc, "Cód. Estampado : "), QStringList{"1"});
    QCOMPARE(valuesAfter(doc, "Quadro : "), QStringList{"1"});
}

void TestSheetListing::machineRowsTakeOneLinePerSlot()
{
    addSheet(1, 1, 3, "SV01", kToday);
    addMachine(1, 1, 1, 3);
    addMachine(1, 1, 2, 1);
    addMachine(1, 1, 3, 2);
    // A row without materials must still print its machine. Its top also marks the end of the
    // third row, whose height could not be measured otherwise.
    addMachine(1, 1, 4, 0);
    auto w = openListing();
    QVERIFY(w);
    const Document doc = preview(*w);
    QVERIFY(textsOf(doc, BandKind::SubDetailHeader).contains("Máquinas e Matéria Prima associada"));
    // Each machine row starts where the one before ended: three, one, two lines of materials.
    QList<qreal> tops;
    QStringList materials;
    for (const PrintedText &t : printed(doc)) {
        if (t.band != BandKind::SubDetail) continue;
        // The machine's name appears once per row, so its top serves as the position of the row.
        if (t.text == "ESTUFA CONTÍNUA") tops << t.rect.top();
        if (t.text.startsWith("Material")) materials << t.text;
    }
    QCOMPARE(tops.size(), 4);
    // One pixel at 96 to the inch, in millimetres, about 0.265. Distances divided by it become
    // whole layout units.
    const qreal unit = 25.4 / 96;
    // Three lines take 57 units and two take 38, 19 for each line, while a single line takes 20.
    // The differences hold only while the four rows share a page.
    QCOMPARE(qRound((tops[1] - tops[0]) / unit), 57);
    QCOMPARE(qRound((tops[2] - tops[1]) / unit), 20);
    QCOMPARE(qRound((tops[3] - tops[2]) / unit), 38);
    QCOMPARE(materials, QStringList({"Material 1.1", "Material 1.2", "Material 1.3", "Material 2.1", "Material 3.1",
                                     "Material 3.2"}));
    // An unused slot prints no quantity.
    QCOMPARE(textsOf(doc, BandKind::SubDetail).filter("0,000").size(), 0);
}

void TestSheetListing::colourHeadingOnlyWithColours()
{
    addSheet(1, 1, 3, "SV01", kToday);
    addSheet(2, 1, 5, "SV01", kToday);
    addColour(2, 1, 1, 1);
    addColour(2, 1, 2, 2);
    auto w = openListing();
    QVERIFY(w);
    const Document doc = preview(*w);
    const QList<PrintedText> texts = printed(doc);
    QStringList sequence; // the sheet numbers and the colour headings in print order
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i].text == "Cód. Estampado : ") sequence << "sheet";
        if (texts[i].text == "Sequência de Côres / Pastas ") sequence << "colours";
        // The limit of 12 on the left edge keeps only the first column of the rows, where the
        // colour names stand.
        if (texts[i].band == BandKind::SubDetail && texts[i].rect.left() < 12) sequence << texts[i].text;
    }
    // Sheet 1 is followed directly by sheet 2, so it has no heading, and the two colours of sheet
    // 2 share a single one.
    QCOMPARE(sequence, QStringList({"sheet", "sheet", "colours", "BRANCO", "AZUL MARINHO"}));
}

void TestSheetListing::twoComponentSheetPrintsBothWhole()
{
    // Both components have the same code and customer, so whatever differs in print must have been
    // looked up by component.
    addSheet(1, 1, 3, "SV01", kToday);
    addSheet(1, 2, 3, "SV03", kToday);
    addMachine(1, 2, 1, 1);
    addColour(1, 1, 1, 1);
    addColour(1, 2, 2, 1);
    auto w = openListing();
    QVERIFY(w);
    QCOMPARE(listed(*w), QStringList({"1/1", "1/2"}));
    const Document doc = preview(*w);
    QCOMPARE(valuesAfter(doc, "Componente : "), QStringList({"FRENTE", "COSTAS"}));
    QCOMPARE(valuesAfter(doc, "Serviço : "), QStringList({"SV01", "SV03"}));
    QCOMPARE(valuesAfter(doc, "Referência : "), QStringList({"REF-1-1", "REF-1-2"}));
    QCOMPARE(valuesAfter(doc, "Observações : "), QStringList({"Observação 1/1", "Observação 1/2"}));
    QCOMPARE(valuesAfter(doc, "Responsável : ").first(), QString("RUI"));
    // The drawing belongs to customer 5, so "Cliente 3" shows that the name is taken from the
    // sheet.
    QCOMPARE(valuesAfter(doc, "Cliente : "), QStringList({"Cliente 3", "Cliente 3"}));
    QCOMPARE(valuesAfter(doc, "Tipo de Estampado : "), QStringList({"ROTATIVO", "ROTATIVO"}));
    QCOMPARE(valuesAfter(doc, "Medida (LxC) : "), QStringList({"40 x 60", "40 x 60"}));
    // Each component with its own colours; the machine rows only under the second.
    QStringList sequence;
    for (const PrintedText &t : printed(doc)) {
        // Whole texts are compared, so the service designation ESTAMPADO FRENTE is not mistaken
        // for the component FRENTE.
        if (t.text == "FRENTE" || t.text == "COSTAS" || t.text == "BRANCO" || t.text == "AZUL MARINHO" ||
            t.text == "Material 1.1" || t.text.startsWith("Qualidade 1/"))
            sequence << t.text;
    }
    // Under the second component the machine row comes before the colours. Neither component shows
    // a row of the other.
    QCOMPARE(sequence, QStringList({"FRENTE", "Qualidade 1/1", "BRANCO", "COSTAS", "Qualidade 1/2", "Material 1.1",
                                    "AZUL MARINHO"}));
    // The footer may repeat on later pages; only its first two texts on the first page are
    // compared.
    QCOMPARE(textsOf(doc, BandKind::PageFooter).mid(0, 2), QStringList({"Empresa : ", "EMPRESA DE TESTE"}));
}

void TestSheetListing::printAsksPrinterSetupWhenTicked_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::newRow("ticked") << true;
    QTest::newRow("not ticked") << false;
}

void TestSheetListing::printAsksPrinterSetupWhenTicked()
{
    QFETCH(bool, ticked);
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The printed file can only be read with this external tool, so the test is skipped, not
    // failed, where it is absent.
    if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
    addSheet(1, 1, 3, "SV01", kToday);
    auto w = openListing();
    QVERIFY(w);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("fichas.pdf");
    // A reference to the report's own printer. It is redirected to a file before Print is pressed,
    // so no real printer is needed.
    QPrinter &printer = m_report->printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // A cancelled set-up still prints, to the printer chosen before.
    m_session->prompter->answerPrinterSetup(false);
    w->ChkPrinterSetup->setChecked(ticked);
    testsupport::press(w->BitPrint);
    // Ticked, the set-up is asked exactly once; not ticked, the prepared answer is left unused.
    QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::PrinterSetup).size(), ticked ? 1 : 0);
    QVERIFY(m_session->prompter->texts(ui::RecordingPrompter::Kind::Error).isEmpty());
    QCOMPARE(printer.docName(), QString("Listagem de Ficha Técnica"));
    QProcess run;
    // The final "-" sends the text to standard output, from where it is read below.
    run.start(pdftotext, {"-layout", pdf, "-"});
    QVERIFY(run.waitForFinished(30000));
    const QString text = QString::fromUtf8(run.readAllStandardOutput());
    // On failure the whole extracted text is shown, which tells an empty print from a wrong one.
    QVERIFY2(text.contains("REF-1-1") && text.contains("EMPRESA DE TESTE"), qPrintable(text));
    // After printing, the focus returns to the first limit.
    QCOMPARE(focused(), QString("Edit_CliNro1"));
}

// Written out instead of using Qt's ready-made test main, because the program's own application
// class must exist before any window is created.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    // Numbers as the program writes them.
    QLocale::setDefault(data::locale());
    TestSheetListing test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sheet_listing.moc"
