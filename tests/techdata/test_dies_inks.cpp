// The dies window TTESSF022 and the inks window TTESSF023 driven as a user would: the ranges of
// their numbers, the article that proposes a new entry's designation and price, the field checks,
// the range dialogs (the order taken only when previewing) and the listings on their laid-out
// pages.
#include "masters/masters_fixture.h"
#include "reports/paint.h"
#include "reports/preview.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "techdata/dies_inks.h"
#include "ui/application.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"

#include <QRadioButton>

using masterstest::Session;
using techdata::PricedArticleWindow;
using testsupport::focused;
using testsupport::press;
using testsupport::type;

namespace {

// Chooses the window, table and report a shared test works on. The data rows carry it as an int,
// so it is left unscoped, which lets it convert without a cast.
enum List { Dies, Inks };

// Gives the description whose table name and rights the helpers use. Any value other than Dies
// means the inks.
const masters::WindowDescription &descriptionOf(int list)
{
    return list == Dies ? techdata::TTESSF022::description() : techdata::TTESSF023::description();
}

// Text items a reader would find wrong: one running into another, one leaving the paper's body.
QStringList layoutFaults(const reports::Document &doc)
{
    // One entry for each fault, naming the text concerned, so that an empty list means a readable
    // layout and a failed test prints what is wrong. Items are compared only with those of their
    // own page.
    QStringList faults;
    for (const reports::Page &p : doc.pages) {
        QList<const reports::PageItem *> texts;
        for (const reports::PageItem &item : p.items)
            if (item.kind == reports::Element::Kind::Text && !item.text.isEmpty()) texts << &item;
        for (const reports::PageItem *item : texts) {
            // The left margin is applied on the right as well. The 0.01 absorbs rounding in the
            // computed positions.
            if (item->rect.left() < doc.marginLeft - 0.01 ||
                item->rect.right() > doc.paper.width() - doc.marginLeft + 0.01)
                faults << "off the body: " + item->text;
            // Measures the text in its own style against the width of its rectangle. Detail texts
            // are left out of this comparison and are checked for position and overlap only.
            if (item->band != reports::BandKind::Detail &&
                reports::textWidthMm(item->text, item->style) > item->rect.width() + 0.01)
                faults << "cut: " + item->text;
            for (const reports::PageItem *other : texts) {
                const QRectF common = other->rect.intersected(item->rect);
                // Comparing addresses passes over the item itself and reports each pair once, not
                // twice. Rectangles that only touch are no overlap: both the shared width and
                // height must exceed 0.05.
                if (other < item && common.width() > 0.05 && common.height() > 0.05)
                    faults << "overlap: " + other->text + " / " + item->text;
            }
        }
    }
    return faults;
}

// The texts of each detail line, left to right, in print order.
QList<QStringList> detailLines(const reports::Document &doc)
{
    QList<QStringList> out;
    for (const reports::Page &p : doc.pages) {
        // The outer key is the top in tenths, the inner one the left edge. QMap keeps keys sorted,
        // so lines come out from top to bottom and texts from left to right. Tops of 52.31 and
        // 52.34 both become 523 and so form one line.
        QMap<int, QMap<qreal, QString>> lines;
        for (const reports::PageItem &item : p.items)
            if (item.band == reports::BandKind::Detail && item.kind == reports::Element::Kind::Text &&
                !item.text.isEmpty())
                lines[qRound(item.rect.top() * 10)].insert(item.rect.left(), item.text);
        for (const auto &line : lines)
            out << line.values();
    }
    // Lines are gathered page by page, so equal heights on two pages stay separate lines.
    return out;
}

// The texts outside the detail lines, such as title, bounds and column headings, from the first
// page only. A document without pages gives an empty list, because front() needs at least one
// page.
QStringList headerTexts(const reports::Document &doc)
{
    QStringList out;
    if (doc.pages.empty()) return out;
    for (const reports::PageItem &item : doc.pages.front().items)
        if (item.band != reports::BandKind::Detail && item.kind == reports::Element::Kind::Text) out << item.text;
    return out;
}

} // namespace

// Most tests run on either window through their common base, PricedArticleWindow, with the list
// number choosing which. openList prepares the report and the window, inPrintDialog works inside
// the range dialog, and previewed, called from there, brings back the laid-out pages. stored then
// reads the tables directly, to tell what was saved from what is merely shown.
class TestDiesInks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newNumber_data();
    void newNumber();
    void numberOverInkColumnThroughRealMessage();
    void newEntryProposedFromArticle_data();
    void newEntryProposedFromArticle();
    void existingEntryKeepsItsDesignationAndPrice();
    void gridShowsItsRowsWhole();
    void fieldChecks_data();
    void fieldChecks();
    void coloursOverTheColumnRefused();
    void orderTakenWhenPreviewing();
    void listingsOnTheirPages_data();
    void listingsOnTheirPages();

private:
    // Opens the dies or the inks window behind their common base, with the matching report in
    // m_report. The caller owns the window and checks it for null.
    std::unique_ptr<PricedArticleWindow> openList(int list)
    {
        // This state is reached through the class and not through a window, so it outlives each
        // window. Both are reset, otherwise a range or order left by an earlier test could show in
        // this one.
        techdata::TTESSF022::state() = {};
        techdata::TTESSF023::state() = {};
        if (list == Dies) {
            m_report = std::make_unique<techdata::TTESSFPR022>();
            return m_session->open<PricedArticleWindow>(std::make_unique<techdata::TTESSF022>());
        }
        m_report = std::make_unique<techdata::TTESSFPR023>();
        return m_session->open<PricedArticleWindow>(std::make_unique<techdata::TTESSF023>());
    }
    // Inserir and the number typed, left by Tab.
    void insertNumber(PricedArticleWindow &w, const QString &number)
    {
        press(w.BotInserir);
        type(w.Edit_Codigo, number);
        QTest::keyClick(w.Edit_Codigo, Qt::Key_Tab);
    }
    // Runs the range dialog with `drive`, shown and active, from the window's Imprimir.
    void inPrintDialog(PricedArticleWindow &w, const std::function<void(masters::RangeDialog &)> &drive)
    {
        // Guards against a handler that did no work: it stays false if no dialog opens, if it is
        // not a RangeDialog or if it cannot be activated.
        bool ran = false;
        m_session->prompter->answerDialog([&](QDialog &d) {
            auto *dialog = qobject_cast<masters::RangeDialog *>(&d);
            if (!dialog || !testsupport::showActive(*dialog)) return int(QDialog::Rejected);
            drive(*dialog);
            ran = true;
            dialog->hide();
            return int(QDialog::Rejected);
        });
        // The press runs the handler queued above and comes back once the dialog has ended, so ran
        // has its final value on the next line.
        press(w.BotPrint);
        QVERIFY(ran);
    }
    // The preview's pages, from the dialog's preview button.
    reports::Document previewed(masters::RangeDialog &dialog)
    {
        // Stays without pages if the button opens no preview. The callers' counts of lines or
        // pages then fail, so the helper needs no check of its own.
        reports::Document doc;
        // Meant to be called inside inPrintDialog's handler, with the range dialog still open. The
        // document is copied out while the preview exists, as the dialog may be gone after the
        // press.
        m_session->prompter->answerDialog([&doc](QDialog &p) {
            if (auto *preview = qobject_cast<reports::PreviewDialog *>(&p)) doc = preview->document();
            return int(QDialog::Rejected);
        });
        press(dialog.BitPreview);
        return doc;
    }
    QVariant stored(int list, const char *column, int code) const
    {
        // Names of columns and tables cannot be bound as SQL parameters, so they are put into the
        // text, while the number is bound. A number that is not in the table gives a null value,
        // which newNumber relies on.
        return data::scalar(m_session->program(),
                            QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = :C").arg(column, descriptionOf(list).table),
                            {{"C", code}});
    }

    // Declared ahead of the report, so that the report is destroyed first, in the same order as in
    // cleanup.
    std::unique_ptr<Session> m_session;
    std::unique_ptr<masters::ListingForm> m_report;
};

void TestDiesInks::init()
{
    m_session = std::make_unique<Session>();
    // Both windows get their rights here, whichever one the test opens later.
    for (int list : {Dies, Inks})
        m_session->grant(descriptionOf(list), "S", "S", "S");
    // Articles of types 6 and 11 may be dies and inks; type 2 may not.
    for (auto [code, name, type, average, standard] :
         {std::tuple{"TIN01", "Tinta azul", "6", 3.2, 5.0}, std::tuple{"TIN02", "Cunho latão", "11", 0.0, 4.75},
          std::tuple{"TEC01", "Tecido cru", "2", 1.0, 1.0}, std::tuple{"AAA09", "Branco opaco", "7", 2.0, 2.0}})
        data::execute(m_session->commercial(),
                      "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, PMCUSTO, CUSTOPADRAO) "
                      "VALUES (:C, :D, :T, :P, :S)",
                      {{"C", code}, {"D", name}, {"T", type}, {"P", average}, {"S", standard}});
    // Dies and inks share the numbers 3, 8 and 12 and the articles behind them. Row 1 of either
    // grid is therefore number 8, and 13 is the next number proposed in both. The price of 1234.5
    // also exercises the thousands separator.
    data::execute(m_session->program(),
                  "INSERT INTO CUNHOS (CODIGO, ARTIGO, DESIGNACAO, CORES, PRECO) VALUES "
                  "(3, 'TIN02', 'Cunho redondo', 2, 12.5), (8, 'AAA09', 'Cunho largo', 4, 1234.5), "
                  "(12, 'TIN01', 'Cunho fino', 1, 0)");
    // By number the inks run Verde folha, Amarelo, Azul, and by designation Amarelo, Azul, Verde
    // folha. The first row thus tells which order is in force.
    data::execute(m_session->program(),
                  "INSERT INTO TINTAS (CODIGO, ARTIGO, DESIGNACAO, PRECO) VALUES "
                  "(3, 'TIN02', 'Verde folha', 7.25), (8, 'AAA09', 'Amarelo', 2), (12, 'TIN01', 'Azul', 3.2)");
}

void TestDiesInks::cleanup()
{
    m_report.reset();
    m_session.reset();
}

void TestDiesInks::newNumber_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The highest number differs between the lists: 32767, the largest signed 16-bit integer, for
    // inks and 999999 for dies. Each limit is tried with the number itself and the one after it.
    QTest::newRow("ink 32767") << int(Inks) << "32767" << "" << "Edit_Artigo";
    QTest::newRow("ink 32768") << int(Inks) << "32768" << "Codigo Inválido ... <ENTER>" << "Edit_Codigo";
    QTest::newRow("ink 0") << int(Inks) << "0" << "Codigo Inválido ... <ENTER>" << "Edit_Codigo";
    // A number in use ends the insert and goes to the grid, unlike one out of range, which keeps
    // the focus in the field for another try.
    QTest::newRow("ink in use") << int(Inks) << "8" << "REGISTO JÁ FOI ABERTO ... <ENTER>" << "DBGrid1";
    QTest::newRow("die 999999") << int(Dies) << "999999" << "" << "Edit_Artigo";
    QTest::newRow("die 1000000") << int(Dies) << "1000000" << "Codigo Inválido ... <ENTER>" << "Edit_Codigo";
    QTest::newRow("die in use") << int(Dies) << "12" << "REGISTO JÁ FOI ABERTO ... <ENTER>" << "DBGrid1";
}

void TestDiesInks::newNumber()
{
    QFETCH(int, list);
    QFETCH(QString, number);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto w = openList(list);
    QVERIFY(w);
    press(w->BotInserir);
    // Both tables end at 12, so 13 is proposed whichever list is open.
    QCOMPARE(w->Edit_Codigo->text(), QString("13"));
    type(w->Edit_Codigo, number);
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Tab);
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(focused(), focus);
    if (focus == "DBGrid1") QCOMPARE(w->dataset().value("CODIGO").toString(), number);
    // Only the refused numbers are followed further; the accepted and the duplicate ones have
    // shown all they need to.
    if (focus != "Edit_Codigo") return;
    // A refused number leaves nothing behind, whatever comes after.
    press(w->BotCancelar);
    QCOMPARE(focused(), QString("DBGrid1"));
    // The three entries from init and no more, counted in the table.
    QCOMPARE(m_session->count(descriptionOf(list)), 3);
    QVERIFY(stored(list, "CODIGO", number.toInt()).isNull());
}

// Checks with a real message box that the focus returns to the number and that the same insert can
// still be completed.
void TestDiesInks::numberOverInkColumnThroughRealMessage()
{
    auto w = openList(Inks);
    QVERIFY(w);
    press(w->BotInserir);
    type(w->Edit_Codigo, "32768");
    m_session->installRealPrompter();
    // Arranged before the Tab, which does not come back until the modal box has been answered.
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Tab);
    m_session->installRecordingPrompter();
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("Codigo Inválido ... <ENTER>"));
    // The closed box may leave the window inactive, and the focus could not be judged then.
    QVERIFY(testsupport::reactivate(*w));
    QCOMPARE(focused(), QString("Edit_Codigo"));
    // A good number then goes on to the article.
    type(w->Edit_Codigo, "32767");
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_Artigo"));
    // The one refusal went to the real box, so the recording prompter has nothing, and the good
    // number brought no message either.
    QCOMPARE(m_session->prompter->messages(), QStringList());
}

void TestDiesInks::newEntryProposedFromArticle_data()
{
    // designation and proposed are what the article should fill in, proposed as the price is
    // displayed. typed replaces that price, or is empty to keep it, and saved is the number
    // expected in the table.
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("article");
    QTest::addColumn<QString>("designation");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("saved");
    // The average cost when above 0, else the standard cost; what is typed over it is stored.
    QTest::newRow("die, average cost, changed") << int(Dies) << "TIN01" << "Tinta azul" << "3,20 €" << "4,1" << 4.1;
    // TIN02 has an average cost of 0, so its standard cost of 4.75 is proposed. TIN01 above has
    // both, 3.2 and 5, and the average comes first.
    QTest::newRow("ink, standard cost, kept") << int(Inks) << "TIN02" << "Cunho latão" << "4,75 €" << "" << 4.75;
    // A typed 0 is a price like any other and must be stored, not replaced by the proposed 2.
    QTest::newRow("ink, price 0") << int(Inks) << "AAA09" << "Branco opaco" << "2,00 €" << "0" << 0.0;
}

void TestDiesInks::newEntryProposedFromArticle()
{
    QFETCH(int, list);
    QFETCH(QString, article);
    QFETCH(QString, designation);
    QFETCH(QString, proposed);
    QFETCH(QString, typed);
    QFETCH(double, saved);
    auto w = openList(list);
    QVERIFY(w);
    // 20 is free in both tables, so the same insert works for either list.
    insertNumber(*w, "20");
    QCOMPARE(focused(), QString("Edit_Artigo"));
    type(w->Edit_Artigo(), article);
    testsupport::tab();
    QCOMPARE(focused(), QString("Edit_Designacao"));
    QCOMPARE(w->edit("Edit_Designacao")->text(), designation);
    QCOMPARE(w->edit("Edit_Preco")->text(), proposed);
    // On to the price and past it to the grid, which saves.
    while (focused() != "Edit_Preco")
        testsupport::tab();
    // With nothing typed, the proposed price is left untouched and must still be stored, as the
    // 4.75 of TIN02 is.
    if (!typed.isEmpty()) type(w->edit("Edit_Preco"), typed);
    testsupport::tab();
    QCOMPARE(m_session->prompter->messages(), QStringList());
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(stored(list, "ARTIGO", 20).toString(), article);
    QCOMPARE(stored(list, "DESIGNACAO", 20).toString(), designation);
    QCOMPARE(stored(list, "PRECO", 20).toDouble(), saved);
    // After the save, the grid stands on the new entry and not on the first row.
    QCOMPARE(w->dataset().value("CODIGO").toInt(), 20);
}

void TestDiesInks::existingEntryKeepsItsDesignationAndPrice()
{
    auto w = openList(Dies);
    QVERIFY(w);
    testsupport::clickCell(w->DBGrid1, 1); // die 8
    // The empty last argument says that no message is expected. For a new entry TIN01 would bring
    // "Tinta azul" and 3.2; on a stored one only the article may change.
    masterstest::leaveFieldWith(*m_session->prompter, w->Edit_Artigo(), "TIN01", {});
    // Back to the grid, which saves the change before the table is read.
    testsupport::clickCell(w->DBGrid1, 1);
    QCOMPARE(stored(Dies, "ARTIGO", 8).toString(), QString("TIN01"));
    QCOMPARE(stored(Dies, "DESIGNACAO", 8).toString(), QString("Cunho largo"));
    QCOMPARE(stored(Dies, "PRECO", 8).toDouble(), 1234.5);
}

// A designation wider than its column's first width is shown whole once the rows are read, not
// cut to "CUNHO LARGO DE LA...".
void TestDiesInks::gridShowsItsRowsWhole()
{
    // Written before the window opens, so that the long text is among the rows it reads.
    data::execute(m_session->program(),
                  "UPDATE CUNHOS SET DESIGNACAO = 'CUNHO LARGO DE LATÃO PARA MALHAS PESADAS' WHERE CODIGO = 8");
    auto w = openList(Dies);
    QVERIFY(w);
    // Held as the abstract base because sizeHintForColumn is public there, while Qt's table and
    // tree views override it as protected.
    const QAbstractItemView *grid = w->DBGrid1;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        QVERIFY2(w->DBGrid1->columnWidth(c) >= grid->sizeHintForColumn(c),
                 qPrintable(grid->model()->headerData(c, Qt::Horizontal).toString()));
}

void TestDiesInks::fieldChecks_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // The message ends with the code that was typed, so an empty one leaves just the trailing
    // space.
    QTest::newRow("article empty") << int(Dies) << "Edit_Artigo" << "" << "Artigo Inexistente ou Inválido !!! ";
    QTest::newRow("article of another type")
        << int(Inks) << "Edit_Artigo" << "TEC01" << "Artigo Inexistente ou Inválido !!! TEC01";
    // An unknown article and a known one of the wrong type, TEC01 with type 2, get the same
    // message.
    QTest::newRow("article unknown") << int(Inks) << "Edit_Artigo" << "XPTO" << "Artigo Inexistente ou Inválido !!! XPTO";
    QTest::newRow("designation empty") << int(Inks) << "Edit_Designacao" << "" << "Designação Inválida !!!";
    QTest::newRow("price empty") << int(Dies) << "Edit_Preco" << "" << "Preço Inválido !!!";
    // Unlike an empty price, 0 is accepted. That agrees with die 12, which is stored with a price
    // of 0.
    QTest::newRow("price 0") << int(Inks) << "Edit_Preco" << "0" << "";
    QTest::newRow("colours not checked") << int(Dies) << "DBEdit3" << "0" << "";
}

void TestDiesInks::fieldChecks()
{
    QFETCH(int, list);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    auto w = openList(list);
    QVERIFY(w);
    // Row 1 is number 8 in both lists, the entry whose stored values are compared at the end.
    testsupport::clickCell(w->DBGrid1, 1);
    auto *edit = w->findChild<ui::DbEdit *>(field);
    masterstest::leaveFieldWith(*m_session->prompter, edit, text, message);
    // For an accepted value the check is finished once the field has been left without a message.
    if (message.isEmpty()) return;
    // Nothing of the refused value reaches the table.
    press(w->BotCancelar);
    QCOMPARE(stored(list, "DESIGNACAO", 8).toString(), list == Dies ? QString("Cunho largo") : QString("Amarelo"));
    // Both values are compared whichever field was refused, so a mistake in one field must not
    // alter the other.
    QCOMPARE(stored(list, "PRECO", 8).toDouble(), list == Dies ? 1234.5 : 2.0);
}

void TestDiesInks::coloursOverTheColumnRefused()
{
    auto w = openList(Dies);
    QVERIFY(w);
    testsupport::clickCell(w->DBGrid1, 1);
    ui::DbEdit *colours = w->edit("DBEdit3");
    QTest::mouseClick(colours, Qt::LeftButton);
    QTest::mouseClick(colours, Qt::LeftButton);
    // 40000 is a valid number but above 32767, so it is refused although a colour count of 0
    // passes in fieldChecks.
    type(colours, "40000");
    QTest::keyClick(colours, Qt::Key_Tab);
    QCOMPARE(focused(), QString("DBEdit3"));
    // The refusal comes as an error and not as a plain message. The expected text is built from
    // the field's own caption, so a changed caption does not break the test.
    QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::Error),
             QStringList{masters::smallIntegerRangeMessage("40000", ui::fieldCaption(colours))});
    // Cancelling comes before the click on the grid, because leaving for the grid would otherwise
    // try to save the entry with the refused value.
    press(w->BotCancelar);
    testsupport::clickCell(w->DBGrid1, 1);
    QCOMPARE(stored(Dies, "CORES", 8).toInt(), 4);
}

void TestDiesInks::orderTakenWhenPreviewing()
{
    auto w = openList(Inks);
    QVERIFY(w);
    reports::Document doc;
    inPrintDialog(*w, [&](masters::RangeDialog &dialog) {
        QCOMPARE(dialog.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QString("Artigo Nº"));
        QCOMPARE(dialog.DBGrid1->model()->columnCount(), 3);
        // Row 2 is ink 12 and column 2 the price: 3.2 is shown as money here as well.
        QCOMPARE(dialog.DBGrid1->model()->index(2, 2).data().toString(), QString("3,20 €"));
        // A radio button reacts only on its indicator and text, and the centre of a wide one can
        // lie beyond both. The click therefore goes 8 pixels from the left edge, at half height.
        QTest::mouseClick(dialog.RadAlfabetica, Qt::LeftButton, {}, QPoint(8, dialog.RadAlfabetica->height() / 2));
        QVERIFY(dialog.RadAlfabetica->isChecked());
        // Still the window's rows in number order.
        QCOMPARE(dialog.DBGrid1->model()->index(0, 1).data().toString(), QString("Verde folha"));
        // Choosing the order alone changes nothing in the rows. Pressing the preview applies it,
        // after which the dialog's first row is Amarelo.
        doc = previewed(dialog);
        QCOMPARE(dialog.DBGrid1->model()->index(0, 1).data().toString(), QString("Amarelo"));
    });
    const QList<QStringList> lines = detailLines(doc);
    QCOMPARE(lines.size(), 3);
    // The first printed line follows the chosen order: Amarelo, number 8, comes ahead of number 3.
    QCOMPARE(lines[0], (QStringList{"8", "AAA09", "Amarelo", "2,00 €"}));
    QVERIFY(headerTexts(doc).contains("Ord.Alfabética"));
    // Back in the window, the inks are in number order again.
    QCOMPARE(w->dataset().sql(), QString("Select * From TINTAS Order By CODIGO"));
    // The query and the first row are both compared, so the window must have read its rows again
    // and not merely had its SQL text put back.
    QCOMPARE(w->dataset().value(0, "CODIGO").toInt(), 3);
}

void TestDiesInks::listingsOnTheirPages_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("firstLine");
    // firstLine lists the texts from left to right as printed, which puts the price before the
    // number of colours. It is entry 8 in both lists.
    QTest::newRow("dies") << int(Dies) << "Tabela de Cunhos"
                          << QStringList{"Código", "Código do Artigo", "Designação do artigo", "Preço", "Nº Côres"}
                          << QStringList{"8", "AAA09", "Cunho largo", "1.234,50 €", "4"};
    QTest::newRow("inks") << int(Inks) << "Tabela de Tintas"
                          << QStringList{"Código", "Código do Artigo", "Designação do artigo", "Preço Kg."}
                          << QStringList{"8", "AAA09", "Amarelo", "2,00 €"};
}

void TestDiesInks::listingsOnTheirPages()
{
    QFETCH(int, list);
    QFETCH(QString, title);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, firstLine);
    auto w = openList(list);
    QVERIFY(w);
    reports::Document doc;
    inPrintDialog(*w, [&](masters::RangeDialog &dialog) {
        // From AAA09 to TIN01: the entry of TIN02 stays out.
        QTest::mouseClick(dialog.Edit_Artigo1, Qt::LeftButton);
        // The bounds are article codes compared as text. AAA09 and TIN01 are themselves included,
        // while TIN02 sorts after TIN01 and drops out with entry 3.
        type(dialog.Edit_Artigo1, "AAA09");
        QTest::keyClick(dialog.Edit_Artigo1, Qt::Key_Tab);
        type(dialog.Edit_Artigo2, "TIN01");
        QTest::keyClick(dialog.Edit_Artigo2, Qt::Key_Tab);
        doc = previewed(dialog);
    });
    QCOMPARE(int(doc.pages.size()), 1);
    QCOMPARE(doc.title, title);
    const QStringList header = headerTexts(doc);
    // Looks for each text on its own and not for a fixed order, so headings may move on the page
    // without breaking the test. The two bounds have to be printed as they were typed.
    for (const QString &text : QStringList{title, "Do Artigo : ", "Ao Artigo : ", "AAA09", "TIN01", "Ord.Numérica"} + columns)
        QVERIFY2(header.contains(text), qPrintable(text + " not in " + header.join('|')));
    const QList<QStringList> lines = detailLines(doc);
    // Entries 8 and 12 remain. A mismatch ends the test here, so the indexes used below exist.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], firstLine);
    // value(1) gives an empty string when the line has no second text, so a short line fails the
    // comparison and does not stop the program.
    QCOMPARE(lines[1].value(1), QString("TIN01"));
    // Examines the positions as well as the texts, and prints the faults found when there are any.
    QVERIFY2(layoutFaults(doc).isEmpty(), qPrintable(layoutFaults(doc).join('\n')));
}

int main(int argc, char **argv)
{
    // Created ahead of the test object, since the windows opened by the tests need a running
    // application.
    ui::Application app(argc, argv);
    TestDiesInks test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_dies_inks.moc"
