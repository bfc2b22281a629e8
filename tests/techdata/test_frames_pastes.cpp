// The frames window TTESSF021 and the pastes window TTESSF024 with their composition window,
// driven as a user would: lines chosen from the articles and the operations, saved on leaving
// their price, the percentage rules of pastes, the price recomputed from the composition and
// rounded on decimal cents, the general parameters required, and a deleted frame's lines gone
// with it.
#include "masters/masters_fixture.h"
#include "reports/paint.h"
#include "reports/preview.h"
#include "support/grid_exports.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "techdata/frames_pastes.h"
#include "ui/application.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

using masterstest::Session;
using techdata::ComposedArticleWindow;
using techdata::CompositionWindow;
using testsupport::focused;
using testsupport::press;
using testsupport::type;

namespace {

// Text items a reader would find wrong: one running into another, one leaving the paper's body.
QStringList layoutFaults(const reports::Document &doc)
{
    // Faults are collected as readable strings rather than as a count, so a failing test prints
    // the offending texts. Each page is examined on its own, so texts of different pages are not
    // compared, and empty texts take no part.
    QStringList faults;
    for (const reports::Page &p : doc.pages) {
        QList<const reports::PageItem *> texts;
        for (const reports::PageItem &item : p.items)
            if (item.kind == reports::Element::Kind::Text && !item.text.isEmpty()) texts << &item;
        for (const reports::PageItem *item : texts) {
            // The left margin is used for both sides, so the body is taken as symmetric. The 0.01
            // mm allowance keeps an item placed exactly on the edge from being reported through
            // floating-point noise.
            if (item->rect.left() < doc.marginLeft - 0.01 ||
                item->rect.right() > doc.paper.width() - doc.marginLeft + 0.01)
                faults << "off the body: " + item->text;
            // The text is measured in its own style and set against the width of its box. A text
            // can therefore be reported here although its box lies well inside the body.
            if (reports::textWidthMm(item->text, item->style) > item->rect.width() + 0.01)
                faults << "cut: " + item->text;
            for (const reports::PageItem *other : texts) {
                const QRectF common = other->rect.intersected(item->rect);
                // Comparing the addresses, which point into the same page's item list, reports
                // each pair once and keeps an item from being compared with itself. The common
                // area must exceed 0.05 in both directions, so boxes that merely share an edge do
                // not count as overlapping.
                if (other < item && common.width() > 0.05 && common.height() > 0.05)
                    faults << "overlap: " + other->text + " / " + item->text;
            }
        }
    }
    return faults;
}

// The texts of each line of the given bands, left to right, in print order.
QList<QStringList> bandLines(const reports::Document &doc, std::initializer_list<reports::BandKind> bands)
{
    QList<QStringList> out;
    for (const reports::Page &p : doc.pages) {
        // The outer key is the top of the item in tenths of a millimetre, so tops of 20.01 and
        // 20.04 both give 200 and fall on one line. The inner key is the left edge; two texts with
        // the same rounded top and the same left edge would leave just the later one.
        QMap<int, QMap<qreal, QString>> lines;
        for (const reports::PageItem &item : p.items)
            if (std::find(bands.begin(), bands.end(), item.band) != bands.end() &&
                item.kind == reports::Element::Kind::Text && !item.text.isEmpty())
                lines[qRound(item.rect.top() * 10)].insert(item.rect.left(), item.text);
        // QMap iterates in ascending key order, so lines come out from the top of the page down
        // and each line's texts from left to right, whatever the order of the items in the
        // document.
        for (const auto &line : lines)
            out << line.values();
    }
    return out;
}

} // namespace

// Each test, and each row of a data-driven test, starts from the database rows written by init()
// and opens its own window. Windows are locals of the tests, so they are gone before cleanup()
// releases the report form and the session. Expected prices throughout the tests are derived from
// the figures in init(), so changing one there changes results far below.
class TestFramesPastes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void roundedToCents_data();
    void roundedToCents();
    void suggestedPrice_data();
    void suggestedPrice();
    void frameLinesGiveRoundedPrice();
    void everyGridExportsItsRows();
    void suggestionByPriceTypeInTheWindow();
    void proposedPriceLastsUntilSaved();
    void cancelledLineThenNextSaved();
    void pastePercentages();
    void decimalPercentagesMakeAHundred();
    void pasteQuantityOutOfRange_data();
    void pasteQuantityOutOfRange();
    void incompletePasteReportedOnClosingThroughRealMessage();
    void pastePricePerKg();
    void withoutGeneralParametersThroughRealMessage();
    void deletedFrameTakesItsLines();
    void listingsWithCompositionBlocks_data();
    void listingsWithCompositionBlocks();
    void recostButtonThroughRealMessages();
    void recostOnlyWithInsertRight_data();
    void recostOnlyWithInsertRight();

private:
    // The window state is reachable without a window and would carry over from one opening to the
    // next, so it is reset before the window is built. The report form is kept in a member and so
    // outlives the returned window. The result may be null, which callers check with QVERIFY
    // before using it.
    std::unique_ptr<ComposedArticleWindow> openFrames()
    {
        techdata::TTESSF021::state() = {};
        m_report = std::make_unique<techdata::TTESSFPR021>();
        return m_session->open<ComposedArticleWindow>(std::make_unique<techdata::TTESSF021>());
    }
    // Same steps as openFrames() with the state and report form of the pastes window. Both share
    // m_report, so a test has one of the two forms at a time.
    std::unique_ptr<ComposedArticleWindow> openPastes()
    {
        techdata::TTESSF024::state() = {};
        m_report = std::make_unique<techdata::TTESSFPR024>();
        return m_session->open<ComposedArticleWindow>(std::make_unique<techdata::TTESSF024>());
    }
    // Runs `drive` in the composition window that BotMatPrima opens, shown and active, and closes it.
    void inComposition(ComposedArticleWindow &w, const std::function<void(CompositionWindow &)> &drive)
    {
        // Stays false when the dialog is of another kind, cannot be shown active or does not open
        // its article list in time. The check after the press then fails instead of letting a test
        // pass without having driven anything.
        bool ran = false;
        // The handler has to be registered before the button is pressed, because the dialog is
        // opened and finished within that press.
        m_session->prompter->answerDialog([&](QDialog &d) {
            auto *composition = qobject_cast<CompositionWindow *>(&d);
            if (!composition || !testsupport::showActive(*composition)) return int(QDialog::Rejected);
            // Its activation step opens the article lists.
            if (!QTest::qWaitFor([composition] { return composition->ARTIGOS1.isOpen(); })) return int(QDialog::Rejected);
            // Events still pending from the activation are handled first, so they cannot move the
            // focus or refill fields while the test is typing.
            QCoreApplication::processEvents();
            // A QCOMPARE that fails inside the callback returns from the callback alone. The
            // window is still closed below and the test goes on after inComposition(), with the
            // failure already recorded.
            drive(*composition);
            ran = true;
            // Closing is part of what is tested: the message about an incomplete paste appears
            // here, and the owner window shows the new price once this is done.
            composition->close();
            return int(QDialog::Rejected);
        });
        press(w.BotMatPrima);
        QVERIFY(ran);
    }
    // Inserir, an article (by its code) or an operation (by its number), the quantity and the
    // price typed (empty: as suggested), each left by Tab.
    static void addLine(CompositionWindow &c, ui::RecordingPrompter &prompter, const QVariant &choice,
                        const QString &quantity, const QString &price = {})
    {
        QTest::mouseClick(c.BotInserir, Qt::LeftButton);
        QCOMPARE(focused(), QString("Edit_Artigo"));
        // The type of the choice picks the list: an int such as 3 is an operation number and opens
        // the list with F1, while a QString such as "MP1" is an article code and opens it with
        // Insert. An article code made of digits must therefore still be passed as a string.
        const bool operation = choice.typeId() == QMetaType::Int;
        // The answer is queued before the key that opens the list, since the lookup is answered
        // during that key press.
        prompter.answerLookup("CODIGO", {choice});
        QTest::keyClick(c.Edit_Artigo, operation ? Qt::Key_F1 : Qt::Key_Insert);
        QTest::keyClick(c.Edit_Artigo, Qt::Key_Tab);
        QCOMPARE(focused(), QString("Edit_Qtd"));
        type(c.Edit_Qtd, quantity);
        QTest::keyClick(c.Edit_Qtd, Qt::Key_Tab);
        // A quantity that is not accepted keeps the focus away from the price. The line is then
        // still being edited, and the caller checks the message and gives the line up with F7.
        if (focused() != "Edit_Preco") return; // refused
        if (!price.isEmpty()) type(c.Edit_Preco, price);
        // Leaving the price is what saves the line; a window closed before this step keeps
        // nothing.
        QTest::keyClick(c.Edit_Preco, Qt::Key_Tab);
    }
    QVariant stored(const char *table, const char *column, int code) const
    {
        return data::scalar(m_session->program(), QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = :C").arg(column, table),
                            {{"C", code}});
    }
    // Counts the composition rows of one frame or paste, materials and services together.
    int lineCount(const char *table, int code) const
    {
        return data::scalar(m_session->program(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO = :C").arg(table),
                            {{"C", code}})
            .toInt();
    }
    // Changes the single parameter row that init() writes under code 1. Without that row the
    // update would touch nothing and the price type would stay unset.
    void setPriceType(const QString &type)
    {
        data::execute(m_session->program(), "UPDATE PARGER SET TIPOPRECO = :T WHERE CODIGO = 1", {{"T", type}});
    }

    // Members are destroyed in reverse order, so the report form declared below goes before the
    // session even if cleanup() has not run.
    std::unique_ptr<Session> m_session;
    std::unique_ptr<masters::ListingForm> m_report;
};

void TestFramesPastes::init()
{
    m_session = std::make_unique<Session>();
    m_session->grant(techdata::TTESSF021::description(), "S", "S", "S");
    m_session->grant(techdata::TTESSF024::description(), "S", "S", "S");
    // Whatever parameter row the session brings is removed first, so exactly one row with a known
    // price type remains. With 'PMC' the average cost is the first choice in tests that do not
    // change the type.
    data::execute(m_session->program(), "DELETE FROM PARGER");
    data::execute(m_session->program(), "INSERT INTO PARGER (CODIGO, TIPOPRECO) VALUES (1, 'PMC')");
    // The prices are chosen to tell the sources apart. MP1 has three different ones, 0.5, 0.125
    // and 0.2; MP2 and MP3 have just a standard cost, so any price type must fall back to it; MP4
    // has none and gives 0.
    for (auto [code, name, type, lastEntry, average, standard, unit] :
         {std::tuple{"MP1", "Rede de poliéster", "6", 0.5, 0.125, 0.2, "M2"},
          std::tuple{"MP2", "Moldura alumínio", "7", 0.0, 0.0, 7.5, "UN"},
          std::tuple{"MP3", "Pigmento azul", "8", 0.0, 0.0, 4.0, "KG"},
          std::tuple{"MP4", "Ligante", "9", 0.0, 0.0, 0.0, "KG"}})
        data::execute(m_session->commercial(),
                      "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, PULENTRA, PMCUSTO, CUSTOPADRAO, UNCOMPRA) "
                      "VALUES (:C, :D, :T, :E, :P, :S, :U)",
                      {{"C", code}, {"D", name}, {"T", type}, {"E", lastEntry}, {"P", average}, {"S", standard},
                       {"U", unit}});
    // Both operations below point to this cost type. Lines made from an operation therefore carry
    // '14' in ARTIGO, and the tests look them up by that value and not by the operation number.
    m_session->addCostType(14, "Gravação");
    data::execute(m_session->program(),
                  "INSERT INTO OPERACOES (CODIGO, DESIGNACAO, UNIDADE, PRECO, TIPOCUSTO) VALUES "
                  "(3, 'Gravar quadro', 'H', 0.25, 14), (4, 'Dispersão', '%', 3, 14)");
    // The price 9.99 matches no composition, as the frame has no lines. It shows whether the
    // window has recomputed and saved: 0 afterwards if it has, still 9.99 if it has not.
    data::execute(m_session->program(), "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO, LARGURA, COMPRIM, CORES, PRECO) "
                                        "VALUES (5, 'MP2', 'Quadro 90x120', 90, 120, 1, 9.99)");
    data::execute(m_session->program(), "INSERT INTO PASTASMAS (CODIGO, ARTIGO, DESIGNACAO, TIPOMATPRM, PRECO) "
                                        "VALUES (7, 'MP3', 'Pasta azul', 'P', 1)");
}

// The report form is released while the session it was created under still exists.
void TestFramesPastes::cleanup()
{
    m_report.reset();
    m_session.reset();
}

// The rows pin down decimal rounding on doubles. 1.005 is held slightly below its decimal value,
// so multiplying by 100 and rounding would give 1.00, yet 1.01 is expected. 2.344999 must still go
// down to 2.34, so the tolerance for binary noise has to stay well under 0.000001. The noisy sum
// is 1.4 + 1.5 + 0.3 = 3.2.
void TestFramesPastes::roundedToCents_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("rounded");
    QTest::newRow("half away from zero") << 0.375 << 0.38;
    QTest::newRow("decimal half, binary below") << 1.005 << 1.01;
    QTest::newRow("negative half") << -0.375 << -0.38;
    QTest::newRow("below the half") << 2.344999 << 2.34;
    QTest::newRow("sum with binary noise") << (70 * 2.0 / 100 + 30 * 5.0 / 100 + 0.1 * 3.0) << 3.2;
    QTest::newRow("none") << 0.0 << 0.0;
}

void TestFramesPastes::roundedToCents()
{
    QFETCH(double, total);
    QFETCH(double, rounded);
    // QCOMPARE on doubles allows a tiny relative difference, so the result need not match the
    // literal bit for bit, while a cent too many or too few still fails.
    QCOMPARE(techdata::roundedToCents(total), rounded);
}

// The named type decides first: PUE takes the last entry, PMC the average and CUP the standard.
// When that one is 0 the others are tried with the average ahead of the last entry, and the last
// entry ahead of the standard. With 5, 2 and 0 CUP gives 2, and with 5, 0 and 3 PMC gives 5.
void TestFramesPastes::suggestedPrice_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("lastEntry");
    QTest::addColumn<double>("average");
    QTest::addColumn<double>("standard");
    QTest::addColumn<double>("suggested");
    QTest::newRow("PUE named") << "PUE" << 5.0 << 2.0 << 3.0 << 5.0;
    QTest::newRow("PMC named") << "PMC" << 5.0 << 2.0 << 3.0 << 2.0;
    QTest::newRow("CUP named") << "CUP" << 5.0 << 2.0 << 3.0 << 3.0;
    QTest::newRow("PUE at 0, only standard") << "PUE" << 0.0 << 0.0 << 4.0 << 4.0;
    QTest::newRow("CUP at 0: average first") << "CUP" << 5.0 << 2.0 << 0.0 << 2.0;
    QTest::newRow("PMC at 0: last entry next") << "PMC" << 5.0 << 0.0 << 3.0 << 5.0;
    QTest::newRow("CUP, all 0") << "CUP" << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestFramesPastes::suggestedPrice()
{
    QFETCH(QString, type);
    QFETCH(double, lastEntry);
    QFETCH(double, average);
    QFETCH(double, standard);
    QFETCH(double, suggested);
    QCOMPARE(techdata::suggestedPrice(type, lastEntry, average, standard), suggested);
}

void TestFramesPastes::everyGridExportsItsRows()
{
    QTemporaryDir dir;
    // The faults of every grid of `window`, whose names are listed in `grids`.
    auto faultsOf = [&dir](QWidget &window, QStringList &grids) {
        QStringList faults;
        // The search covers nested widgets too. The names found are returned beside the faults, so
        // a search that finds no grid cannot pass for a fault-free window.
        for (QTableView *grid : window.findChildren<QTableView *>()) {
            grids << grid->objectName();
            if (const QString fault = testsupport::exportedGridFault(grid, QDir(dir.path())); !fault.isEmpty())
                faults << fault;
        }
        return faults;
    };
    auto w = openFrames();
    QVERIFY(w);
    QStringList compositionGrids, compositionFaults;
    // The names and faults are gathered while the composition window is open but compared after it
    // has closed, where a failure ends the whole test. The added line gives the grid a row to
    // export.
    inComposition(*w, [&](CompositionWindow &c) {
        addLine(c, *m_session->prompter, QString("MP1"), "1");
        compositionFaults = faultsOf(c, compositionGrids);
    });
    QVERIFY2(compositionGrids.contains("DBGrid1"), qPrintable(compositionGrids.join(u',')));
    QCOMPARE(compositionFaults, QStringList());
    QStringList grids;
    QCOMPARE(faultsOf(*w, grids), QStringList());
    QVERIFY2(grids.contains("DBGrid2"), qPrintable(grids.join(u',')));
}

void TestFramesPastes::frameLinesGiveRoundedPrice()
{
    auto w = openFrames();
    QVERIFY(w);
    // Activation saves: the stored 9.99 of a frame without lines becomes 0.00.
    QCOMPARE(stored("QUADROS", "PRECO", 5).toDouble(), 0.0);
    QCOMPARE(w->edit("Edit_Preco")->text(), QString("0,00 €"));
    inComposition(*w, [&](CompositionWindow &c) {
        // The composition opens on the current frame and shows its designation. The quantity stays
        // disabled until Inserir starts a line.
        QCOMPARE(c.Edit_Header->text(), QString("Quadro 90x120"));
        QVERIFY(!c.Edit_Qtd->isEnabled());
        addLine(c, *m_session->prompter, QString("MP1"), "1");
        QCOMPARE(focused(), QString("DBGrid1"));
        addLine(c, *m_session->prompter, 3, "1");
        QCOMPARE(focused(), QString("DBGrid1"));
        QCOMPARE(c.DBGrid1->model()->rowCount(), 2);
        // A line is read back with the number the database gave it.
        QVERIFY(!w->lines().value(0, "DETAIL").isNull());
    });
    QCOMPARE(m_session->prompter->messages(), QStringList());
    // Read after the composition window has closed, so the lines are proved to be in the database
    // and not just in the grid.
    QCOMPARE(lineCount("QUADROSDET", 5), 2);
    QCOMPARE(data::scalar(m_session->program(), "SELECT MAT_SERV FROM QUADROSDET WHERE ARTIGO = 'MP1'").toString(),
             QString("P"));
    // An operation line names the operation's cost type.
    QCOMPARE(data::scalar(m_session->program(), "SELECT MAT_SERV FROM QUADROSDET WHERE ARTIGO = '14'").toString(),
             QString("S"));
    QCOMPARE(data::scalar(m_session->program(), "SELECT UNIDADE FROM QUADROSDET WHERE ARTIGO = '14'").toString(),
             QString("H"));
    // 1 x 0.125 + 1 x 0.25 = 0.375, stored as 0.38 once the window is closed.
    QCOMPARE(stored("QUADROS", "PRECO", 5).toDouble(), 0.38);
    // The owner window has taken over the new price and lines by itself; nothing is reopened
    // between closing the composition and these checks.
    QCOMPARE(w->edit("Edit_Preco")->text(), QString("0,38 €"));
    QCOMPARE(w->DBGrid2->model()->rowCount(), 2);
}

void TestFramesPastes::suggestionByPriceTypeInTheWindow()
{
    // The third case shows the fallback: MP3 has neither last entry nor average, so PUE proposes
    // the standard cost 4. In the fourth all costs are 0 and 0 is proposed, not an empty field.
    // Each round opens a fresh window after setting the type.
    for (auto [type, article, suggested] : {std::tuple{"PUE", "MP1", "0,5"}, std::tuple{"PMC", "MP1", "0,125"},
                                           std::tuple{"PUE", "MP3", "4"}, std::tuple{"CUP", "MP4", "0"}}) {
        setPriceType(type);
        auto w = openFrames();
        QVERIFY(w);
        inComposition(*w, [&](CompositionWindow &c) {
            QTest::mouseClick(c.BotInserir, Qt::LeftButton);
            m_session->prompter->answerLookup("CODIGO", {QString(article)});
            // The price is checked right after the choice, without leaving the article field, so
            // the suggestion must come with the choice itself.
            QTest::keyClick(c.Edit_Artigo, Qt::Key_Insert);
            QCOMPARE(c.Edit_Artigo->text(), QString(article));
            QVERIFY2(c.Edit_Preco->text() == suggested, qPrintable(QString(type) + " " + c.Edit_Preco->text()));
        });
        // Closed before the price was left: no line kept.
        QCOMPARE(lineCount("QUADROSDET", 5), 0);
    }
}

void TestFramesPastes::proposedPriceLastsUntilSaved()
{
    auto w = openFrames();
    QVERIFY(w);
    press(w->BotInserir);
    // The composition belongs to a saved frame, so its button is disabled while the new one is
    // being typed and enabled again after the save, as checked further down.
    QVERIFY(!w->BotMatPrima->isEnabled());
    type(w->Edit_Codigo, "20");
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Tab);
    type(w->Edit_Artigo(), "MP2");
    testsupport::tab();
    // PMCUSTO 0: the standard cost is proposed.
    QCOMPARE(w->edit("Edit_Preco")->text(), QString("7,50 €"));
    testsupport::tab();
    type(w->edit("Edit_Largura"), "60");
    testsupport::tab();
    type(w->edit("Edit_Comprim"), "80");
    testsupport::tab();
    testsupport::tab();
    // The last Tab leaves the final field, which saves the frame and returns the focus to the
    // grid.
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(m_session->prompter->messages(), QStringList());
    QVERIFY(w->BotMatPrima->isEnabled());
    // The article is compared first because it proves that the row exists. The price of 0 alone
    // would also match a frame that was never stored. It is 0 because the new frame has no
    // composition lines, so the proposed 7.50 does not survive the save.
    QCOMPARE(stored("QUADROS", "ARTIGO", 20).toString(), QString("MP2"));
    QCOMPARE(stored("QUADROS", "PRECO", 20).toDouble(), 0.0);
    QCOMPARE(w->edit("Edit_Preco")->text(), QString("0,00 €"));
}

void TestFramesPastes::cancelledLineThenNextSaved()
{
    auto w = openFrames();
    QVERIFY(w);
    inComposition(*w, [&](CompositionWindow &c) {
        QTest::mouseClick(c.BotInserir, Qt::LeftButton);
        m_session->prompter->answerLookup("CODIGO", {QString("MP2")});
        QTest::keyClick(c.Edit_Artigo, Qt::Key_Insert);
        // F7 gives up the line after an article has been chosen. The choice must be forgotten with
        // it, or the next insertion would start with MP2 already selected.
        QTest::keyClick(c.Edit_Artigo, Qt::Key_F7);
        QCOMPARE(focused(), QString("DBGrid1"));
        QCOMPARE(c.Edit_Artigo->text(), QString());
        // Without a choice an empty quantity sends the focus back to the article.
        QTest::mouseClick(c.BotInserir, Qt::LeftButton);
        QTest::keyClick(c.Edit_Artigo, Qt::Key_Tab);
        QTest::keyClick(c.Edit_Qtd, Qt::Key_Tab);
        QCOMPARE(focused(), QString("Edit_Artigo"));
        QCOMPARE(m_session->prompter->beeps(), 1);
        // The empty line is given up too, because addLine() starts by pressing Inserir and expects
        // a new line.
        QTest::keyClick(c.Edit_Artigo, Qt::Key_F7);
        // The typed 1,5 replaces the suggested 7,5, so the frame costs 2 x 1.5 = 3; had the
        // suggestion been kept it would be 15.
        addLine(c, *m_session->prompter, QString("MP2"), "2", "1,5");
        QCOMPARE(focused(), QString("DBGrid1"));
    });
    QCOMPARE(lineCount("QUADROSDET", 5), 1);
    QCOMPARE(stored("QUADROS", "PRECO", 5).toDouble(), 3.0);
}

void TestFramesPastes::pastePercentages()
{
    auto w = openPastes();
    QVERIFY(w);
    inComposition(*w, [&](CompositionWindow &c) {
        auto &prompter = *m_session->prompter;
        addLine(c, prompter, QString("MP3"), "60");
        QCOMPARE(c.Label_Perc->text(), QString("% de composição inserida : 60"));
        addLine(c, prompter, QString("MP4"), "40");
        QCOMPARE(c.Label_Perc->text(), QString("% de composição inserida : 100"));
        QCOMPARE(prompter.messages(), QStringList());
        addLine(c, prompter, QString("MP1"), "0,5");
        QCOMPARE(prompter.messages(), QStringList{"Execedeu os 100% ..."});
        QCOMPARE(focused(), QString("Edit_Qtd"));
        // The refused 0,5 would have made 100,5 in all. It is given up and the messages are
        // cleared, so the checks on the service that follows see only what that service causes.
        QTest::keyClick(c.Edit_Qtd, Qt::Key_F7);
        prompter.clear();
        // A service is not counted among the raw materials.
        addLine(c, prompter, 3, "50");
        QCOMPARE(focused(), QString("DBGrid1"));
        QCOMPARE(prompter.messages(), QStringList());
    });
    // 100 % composed: nothing said on closing.
    QCOMPARE(m_session->prompter->messages(), QStringList());
    // The two raw materials and the service are stored, and the refused MP1 line is not.
    QCOMPARE(lineCount("PASTASDET", 7), 3);
}

// Percentages of one decimal that make 100 exactly are a complete paste, though their sum in
// binary floating point is a hair above it (35.1 + 37.7 + 27.2).
void TestFramesPastes::decimalPercentagesMakeAHundred()
{
    // The first two percentages are stored before the window opens, so the running total of 72.8
    // comes from rows read back from the database and only the last 27.2 is typed.
    data::execute(m_session->program(), "INSERT INTO PASTASDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                                        "VALUES (7, 'P', 'MP3', 'Pigmento azul', 35.1, 4, 'KG'), "
                                        "(7, 'P', 'MP4', 'Espessante', 37.7, 2, 'KG')");
    auto w = openPastes();
    QVERIFY(w);
    inComposition(*w, [&](CompositionWindow &c) {
        addLine(c, *m_session->prompter, QString("MP1"), "27,2");
        QCOMPARE(m_session->prompter->messages(), QStringList());
        QCOMPARE(focused(), QString("DBGrid1"));
        QCOMPARE(c.Label_Perc->text(), QString("% de composição inserida : 100"));
    });
    // Complete: nothing said on closing.
    QCOMPARE(m_session->prompter->messages(), QStringList());
    QCOMPARE(lineCount("PASTASDET", 7), 3);
}

void TestFramesPastes::pasteQuantityOutOfRange_data()
{
    // Each value is wrong on its own in an empty paste, so the message differs from the one given
    // when an acceptable percentage pushes the total over 100. The limits are 0, itself refused,
    // and 100.
    QTest::addColumn<QString>("quantity");
    QTest::newRow("0") << "0";
    QTest::newRow("-5") << "-5";
    QTest::newRow("100,5") << "100,5";
}

void TestFramesPastes::pasteQuantityOutOfRange()
{
    QFETCH(QString, quantity);
    auto w = openPastes();
    QVERIFY(w);
    inComposition(*w, [&](CompositionWindow &c) {
        addLine(c, *m_session->prompter, QString("MP3"), quantity);
        QCOMPARE(m_session->prompter->messages(), QStringList{"% Inválida, digite novamente ..."});
        QCOMPARE(focused(), QString("Edit_Qtd"));
        // The refused line is given up before the window closes, so that closing does not happen
        // in the middle of an edit.
        QTest::keyClick(c.Edit_Qtd, Qt::Key_F7);
    });
    QCOMPARE(lineCount("PASTASDET", 7), 0);
}

void TestFramesPastes::incompletePasteReportedOnClosingThroughRealMessage()
{
    // The service has a quantity of 10 that must stay out of the percentage: counted in, the total
    // would read 72.5 and not 62.5.
    data::execute(m_session->program(), "INSERT INTO PASTASDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                                        "VALUES (7, 'P', 'MP3', 'Pigmento azul', 62.5, 4, 'KG'), "
                                        "(7, 'S', '14', 'Gravar quadro', 10, 1, 'H')");
    auto w = openPastes();
    QVERIFY(w);
    std::shared_ptr<testsupport::AnsweredModal> answered;
    inComposition(*w, [&](CompositionWindow &c) {
        QCOMPARE(c.Label_Perc->text(), QString("% de composição inserida : 62.5"));
        // The recording prompter is needed to open the composition window, so the real one is put
        // in place only once that window is up. The key press is armed now because closing will
        // block in the message box until it is answered.
        m_session->installRealPrompter();
        answered = testsupport::pressInNextModal(Qt::Key_Return);
    });
    // The recording prompter is restored before the checks. The answer is held by a shared pointer
    // declared outside the callback, and it stays null if the callback never ran, hence the double
    // condition below.
    m_session->installRecordingPrompter();
    QVERIFY(answered && answered->answered);
    QCOMPARE(answered->text, QString("Apenas inseriu 62.5% da Composição ..."));
    // The lines stay as they are; the price follows them: 62.5 % x 4 + 10 x 1.
    QCOMPARE(lineCount("PASTASDET", 7), 2);
    QCOMPARE(stored("PASTASMAS", "PRECO", 7).toDouble(), 12.5);
}

void TestFramesPastes::pastePricePerKg()
{
    // Materials count by percentage and services by quantity times price: 70 % x 2 + 30 % x 5 +
    // 0.1 x 3 = 1.4 + 1.5 + 0.3 = 3.2.
    data::execute(m_session->program(), "INSERT INTO PASTASDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                                        "VALUES (7, 'P', 'MP3', 'Pigmento azul', 70, 2, 'KG'), "
                                        "(7, 'P', 'MP4', 'Ligante', 30, 5, 'KG'), "
                                        "(7, 'S', '14', 'Gravar quadro', 0.1, 3, 'H')");
    {
        // The inner block destroys this window before the service is changed, so the second price
        // comes from a new opening that reads the changed rows. Without the service 1.4 + 1.5 =
        // 2.9 remains.
        auto w = openPastes();
        QVERIFY(w);
        QCOMPARE(stored("PASTASMAS", "PRECO", 7).toDouble(), 3.2);
        QCOMPARE(w->edit("Edit_Preco")->text(), QString("3,20 €"));
    }
    // A service in "%" counts for nothing.
    data::execute(m_session->program(), "UPDATE PASTASDET SET UNIDADE = '%' WHERE MAT_SERV = 'S'");
    auto w = openPastes();
    QVERIFY(w);
    QCOMPARE(stored("PASTASMAS", "PRECO", 7).toDouble(), 2.9);
}

void TestFramesPastes::withoutGeneralParametersThroughRealMessage()
{
    data::execute(m_session->program(), "DELETE FROM PARGER");
    techdata::TTESSF021::state() = {};
    m_report = std::make_unique<techdata::TTESSFPR021>();
    // The window is built and shown by hand, because it is expected to close itself during
    // activation. The real prompter and the key press are both set before show(), since the
    // message comes up as part of the activation.
    auto w = std::make_unique<techdata::TTESSF021>();
    m_session->installRealPrompter();
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    w->show();
    // Both conditions are awaited: the message has been answered and the window has gone as a
    // consequence.
    QVERIFY(QTest::qWaitFor([&] { return answered->answered && !w->isVisible(); }));
    m_session->installRecordingPrompter();
    QCOMPARE(answered->text, QString("Parâmetros Gerais Inexistentes ..."));
    // Nothing was saved or recomputed.
    QCOMPARE(stored("QUADROS", "PRECO", 5).toDouble(), 9.99);
}

void TestFramesPastes::deletedFrameTakesItsLines()
{
    data::execute(m_session->program(), "INSERT INTO QUADROSDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                                        "VALUES (5, 'P', 'MP1', 'Rede', 2, 1, 'M2'), (5, 'P', 'MP2', 'Moldura', 1, 3, 'UN')");
    // The second frame has a line of its own, so a deletion that removed lines of every frame
    // would be noticed.
    data::execute(m_session->program(), "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO, LARGURA, COMPRIM, CORES, PRECO) "
                                        "VALUES (6, 'MP2', 'Outro', 50, 50, 1, 0)");
    data::execute(m_session->program(), "INSERT INTO QUADROSDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                                        "VALUES (6, 'P', 'MP1', 'Rede', 1, 1, 'M2')");
    auto w = openFrames();
    QVERIFY(w);
    // The window must stand on frame 5 with its two lines before the deletion, otherwise the
    // checks below would concern another row.
    QCOMPARE(w->dataset().value("CODIGO").toInt(), 5);
    QCOMPARE(w->DBGrid2->model()->rowCount(), 2);
    // The confirmation is answered in advance, as the question is asked during the press of the
    // delete button.
    m_session->prompter->answerConfirm(true);
    press(w->BotDelete);
    QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::Confirm), QStringList{"Eliminação !!! Confirma ?"});
    // The null value tells a deleted row from a stored 0, which a numeric comparison could not.
    QVERIFY(stored("QUADROS", "CODIGO", 5).isNull());
    QCOMPARE(lineCount("QUADROSDET", 5), 0);
    QCOMPARE(lineCount("QUADROSDET", 6), 1);
    // A new frame with the number starts empty and costs nothing.
    press(w->BotInserir);
    type(w->Edit_Codigo, "5");
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_Artigo"));
    type(w->Edit_Artigo(), "MP1");
    testsupport::tab();
    testsupport::tab();
    type(w->edit("Edit_Largura"), "60");
    testsupport::tab();
    type(w->edit("Edit_Comprim"), "80");
    testsupport::tab();
    testsupport::tab();
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(m_session->prompter->messages(), QStringList());
    // The number 5 is reused on purpose: lines left behind by the deleted frame would join the new
    // one and give it a price above 0. The two checks below confirm that the window stands on that
    // frame and shows no lines.
    QCOMPARE(stored("QUADROS", "PRECO", 5).toDouble(), 0.0);
    QCOMPARE(w->dataset().value("CODIGO").toInt(), 5);
    QCOMPARE(w->DBGrid2->model()->rowCount(), 0);
}

void TestFramesPastes::listingsWithCompositionBlocks_data()
{
    QTest::addColumn<bool>("pastes");
    QTest::newRow("frames") << false;
    QTest::newRow("pastes") << true;
}

void TestFramesPastes::listingsWithCompositionBlocks()
{
    QFETCH(bool, pastes);
    // One test body serves both windows, as the columns used here have the same names in the two
    // pairs of tables. Only the table names and the code of the existing entry differ.
    const char *header = pastes ? "PASTASMAS" : "QUADROS";
    const char *lines = pastes ? "PASTASDET" : "QUADROSDET";
    const int code = pastes ? 7 : 5;
    data::execute(m_session->program(),
                  QStringLiteral("INSERT INTO %1 (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) VALUES "
                                 "(:C, 'P', 'MP1', 'Rede de poliéster', 62.5, 0.125, 'M2'), "
                                 "(:C, 'S', '14', 'Gravar quadro', 1.5, 12, 'H')")
                      .arg(lines),
                  {{"C", code}});
    // A second entry without lines still gets its block header.
    data::execute(m_session->program(), QStringLiteral("INSERT INTO %1 (CODIGO, ARTIGO, DESIGNACAO, PRECO) "
                                                       "VALUES (9, 'MP4', 'Sem composição', 0)")
                                            .arg(header));
    auto w = pastes ? openPastes() : openFrames();
    QVERIFY(w);
    reports::Document doc;
    // Printing opens two dialogs in turn, first the range and then the preview. The handler for
    // the preview is registered inside the first one, just before the button that opens it is
    // pressed.
    m_session->prompter->answerDialog([&](QDialog &d) {
        auto *dialog = qobject_cast<masters::RangeDialog *>(&d);
        if (!dialog || !testsupport::showActive(*dialog)) return int(QDialog::Rejected);
        m_session->prompter->answerDialog([&doc](QDialog &p) {
            // The document is copied out because the preview ends with this handler, while the
            // checks run after printing has returned.
            if (auto *preview = qobject_cast<reports::PreviewDialog *>(&p)) doc = preview->document();
            return int(QDialog::Rejected);
        });
        press(dialog->BitPreview);
        dialog->hide();
        return int(QDialog::Rejected);
    });
    press(w->BotPrint);
    QCOMPARE(int(doc.pages.size()), 1);
    const QString blockTitle = "M a t é r i a s   P r i m a s   e   S e r v i ç o s ";
    const QList<QStringList> printed =
        bandLines(doc, {reports::BandKind::Detail, reports::BandKind::SubDetailHeader, reports::BandKind::SubDetail});
    const QStringList blockTitles{blockTitle, "T", "Mp/Ms Nº", "Designação Mp/Ms", "Quantid.", "Unid.", "Preço"};
    // Two entry lines, two blocks with a title line and a column line each, and two composition
    // lines make 8. The checks below follow print order: entry 5 or 7 with its block and lines at
    // 0 to 4, then entry 9 with its empty block at 5 to 7.
    QCOMPARE(printed.size(), 2 + 2 * 2 + 2);
    QCOMPARE(printed[0].value(0), QString::number(code));
    QCOMPARE(printed[1], QStringList{blockTitle});
    // The block title is printed on a line of its own above the column titles, so the list is
    // compared without its first text.
    QCOMPARE(printed[2], blockTitles.mid(1));
    // The stored 0.125 is printed as 0,13, rounded to cents with the half going up, while the
    // quantity keeps its decimal as 62,5.
    QCOMPARE(printed[3], (QStringList{"P", "MP1", "Rede de poliéster", "62,5", "M2", "0,13 €"}));
    QCOMPARE(printed[4], (QStringList{"S", "14", "Gravar quadro", "1,5", "H", "12,00 €"}));
    QCOMPARE(printed[5].value(0), QString("9"));
    QCOMPARE(printed[6], QStringList{blockTitle});
    QCOMPARE(printed[7], blockTitles.mid(1));
    QVERIFY2(layoutFaults(doc).isEmpty(), qPrintable(layoutFaults(doc).join('\n')));
}

// The frames are re-costed at the net's new average cost; the paste, of the other window, is not.
void TestFramesPastes::recostButtonThroughRealMessages()
{
    // The frame costs 2 x 0.125 + 1 x 0.25 = 0.5 at the start. The paste is priced at 1 although
    // its pigment has a cost of 4, so it would change visibly if the frames window re-costed it
    // too.
    data::execute(m_session->program(), "INSERT INTO QUADROSDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                                        "VALUES (5, 'P', 'MP1', 'Rede', 2, 0.125, 'M2'), (5, 'S', '14', 'Gravar', 1, 0.25, 'H')");
    data::execute(m_session->program(), "INSERT INTO PASTASDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                                        "VALUES (7, 'P', 'MP3', 'Pigmento azul', 100, 1, 'KG')");
    auto w = openFrames();
    QVERIFY(w);
    QCOMPARE(w->edit("Edit_Preco")->text(), QString("0,50 €"));
    QVERIFY(w->BotRecalcular->isEnabled());
    // The cost is changed after the window has opened, so the new price can come only from the
    // button. It gives 2 x 0.3 + 0.25 = 0.85.
    data::execute(m_session->commercial(), "UPDATE ARTIGOSCLS SET PMCUSTO = 0.3 WHERE CODIGO = 'MP1'");

    m_session->installRealPrompter();
    const auto confirmed = testsupport::pressInNextModal(Qt::Key_Return);
    // The outcome's box comes up once the confirmation is answered.
    std::shared_ptr<testsupport::AnsweredModal> told;
    // Two message boxes follow each other inside a single button press, so the test cannot arm the
    // second key press between them in plain sequence. The timer fires in the event loop of the
    // boxes and arms it once the first is answered; armed together, both could take the
    // confirmation.
    QTimer armAfterConfirmation;
    connect(&armAfterConfirmation, &QTimer::timeout, this, [&] {
        // The second condition keeps a later tick from arming another key press once one is
        // waiting.
        if (!confirmed->answered || told) return;
        told = testsupport::pressInNextModal(Qt::Key_Return);
        armAfterConfirmation.stop();
    });
    armAfterConfirmation.start(0);
    press(w->BotRecalcular);
    // Waits until the outcome has been answered and no modal window remains, because the focus and
    // the window are examined next.
    QVERIFY(QTest::qWaitFor([&] { return told && told->answered && !QApplication::activeModalWidget(); }));
    m_session->installRecordingPrompter();
    QVERIFY(testsupport::reactivate(*w));
    QCOMPARE(confirmed->text,
             QString("Recalcular os preços de todos os quadros com os custos actuais das matérias primas. Confirma ?"));
    // The figures follow from the data: one frame exists, its price changes, and of its two lines
    // just the material gets a new price, since the operation still costs 0.25.
    QCOMPARE(told->text, QString("Preços recalculados: 1\nPreços alterados: 1\nMaior alteração: quadro 5, de 0,50 "
                                 "para 0,85\nLinhas de composição com novo preço: 1"));
    QCOMPARE(stored("QUADROS", "PRECO", 5).toDouble(), 0.85);
    QCOMPARE(w->edit("Edit_Preco")->text(), QString("0,85 €"));
    QCOMPARE(w->lines().value(0, "PRECO").toDouble(), 0.3);
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(stored("PASTASMAS", "PRECO", 7).toDouble(), 1.0);
    QCOMPARE(data::scalar(m_session->program(), "SELECT PRECO FROM PASTASDET WHERE CODIGO = 7").toDouble(), 1.0);
}

void TestFramesPastes::recostOnlyWithInsertRight_data()
{
    QTest::addColumn<QString>("insert");
    // Only "S" grants the right; an empty value must behave like "N".
    QTest::newRow("INSERIR S") << "S";
    QTest::newRow("INSERIR N") << "N";
    QTest::newRow("INSERIR empty") << "";
}

// The paste's line is priced at 1 while its pigment costs 4: only a user who may insert re-costs
// it, and only from the grid.
void TestFramesPastes::recostOnlyWithInsertRight()
{
    QFETCH(QString, insert);
    // init() has already granted every right on this window, so those are removed before the grant
    // under test is given.
    session::rights().clear();
    m_session->grant(techdata::TTESSF024::description(), insert, "S", "S");
    data::execute(m_session->program(), "INSERT INTO PASTASDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                                        "VALUES (7, 'P', 'MP3', 'Pigmento azul', 100, 1, 'KG')");
    auto w = openPastes();
    QVERIFY(w);
    const bool granted = insert == "S";
    QCOMPARE(w->BotRecalcular->isEnabled(), granted);
    m_session->prompter->answerConfirm(true);
    // The handler is called directly because a click on a disabled button would do nothing. This
    // proves that the handler refuses by itself: without the right no question is asked and the
    // price stays.
    w->BotRecalcularClick();
    QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::Confirm).size(), granted ? 1 : 0);
    // MP3 has no average cost, so the standard cost 4 is taken, and 100 % x 4 = 4. Without the
    // right the line keeps its price of 1.
    QCOMPARE(stored("PASTASMAS", "PRECO", 7).toDouble(), granted ? 4.0 : 1.0);
    QCOMPARE(w->edit("Edit_Preco")->text(), granted ? QString("4,00 €") : QString("1,00 €"));
    // A row taken into editing is not re-read under the user.
    QTest::mouseClick(w->Edit_Artigo(), Qt::LeftButton);
    QCOMPARE(focused(), QString("Edit_Artigo"));
    QVERIFY(!w->BotRecalcular->isEnabled());
}

int main(int argc, char **argv)
{
    // The program's own application object is needed before any widget is created, so main() is
    // written out instead of using the Qt Test macro. The result of qExec is the exit code, 0 when
    // no test failed.
    ui::Application app(argc, argv);
    TestFramesPastes test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_frames_pastes.moc"
