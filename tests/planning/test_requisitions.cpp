// Supplier assignment and internal requisitions on SQLite: amounts in cents, quantity discounts,
// the cell rules and popup choices, the assignment built from the need rows, numbering per user,
// the checks that stop before anything is written, one transaction for header and lines, and the
// requisition document with its copies, header lines, price decimals and printed flag.
#include "planning/engine/plan_command.h"
#include "planning/engine/requisition_report.h"
#include "planning/engine/requisitions.h"
#include "planning/requisition_document.h"
#include "reports/export.h"
#include "reports/preview.h"
#include "requisition_fixture.h"
#include "support/installation.h"
#include "ui/prompter.h"

#include <QtTest>

using namespace reqfixture;
using namespace planning;
using testsupport::Installation;

namespace {

// Checks supplier assignment and internal requisitions, from bare cent arithmetic up to the
// command run in-process. The service tests share one path: writeBuyer() fills the tables,
// buildAssignment() derives the grid rows, edit() changes them as a user would, process() writes
// the requisition, and rowTexts() or written() turns the result into text to compare.
// buildAssignment() has to come before process(), which works from the saved rows. The document
// tests skip the service: they insert header and lines directly and let print() capture pages and
// messages. Pages appear only once stockParameters() has written the copy names.
PlanSession buyer(const QString &user = kUser)
{
    return planfixture::session(user);
}

// Gives the need rows a supplier, price and delivery as the user would in the grid.
void edit(RequisitionService &s, const QString &article, const std::function<void(AssignmentRow &)> &change)
{
    // The change is made on a local list, so nothing reaches the service until the whole list is
    // saved back. An article that matches no row leaves the list as it was.
    QList<AssignmentRow> rows = s.assignment();
    for (AssignmentRow &r : rows)
        if (r.article == article) change(r);
    s.saveAssignment(rows);
}

// A requisition with `lines` lines of `article`, written straight into the tables.
void requisition(const QString &user, int number, int lines, const QString &article,
                 const QString &currency = QString(), double price = 1.5)
{
    // The lines are numbered from 1 under this header. Their quantity is fixed at 2, so the net
    // value is price * 2: the default price 1.5 gives 3 a line, without discount.
    header(user, number);
    for (int i = 1; i <= lines; ++i)
        data::execute(
            commercial(),
            "INSERT INTO FRNREQDET (UTILIZADOR, REQNRO, DETAIL, ARTIGO, DESIGNACAO, QUANTID, PRECOVENDA,"
            " MOEDA, VALLIQUIDO, SEMANA) VALUES (:U, :R, :D, :A, 'LINHA', 2, :P, :M, :V, '12')",
            {{"U", user}, {"R", number}, {"D", i}, {"A", article}, {"P", price}, {"M", currency}, {"V", price * 2}});
}

// Writes the year's one parameter row. Copy names keep their positions, so an empty name inside
// the list leaves a gap between two copies instead of closing up.
void stockParameters(const QStringList &copies, int decimals = 2)
{
    QStringList names = copies;
    // The bindings below read names[0] to names[7], so a shorter list must be padded to eight or
    // the index runs past its end.
    while (names.size() < 8)
        names << QString();
    data::execute(commercial(),
                  "INSERT INTO STKPARGER (ANO, PRC_DECIMAIS, REQVIA1, REQVIA2, REQVIA3, REQVIA4, REQVIA5, REQVIA6,"
                  " REQVIA7, REQVIA8) VALUES (:A, :D, :V1, :V2, :V3, :V4, :V5, :V6, :V7, :V8)",
                  {{"A", kYear},
                   {"D", decimals},
                   {"V1", names[0]},
                   {"V2", names[1]},
                   {"V3", names[2]},
                   {"V4", names[3]},
                   {"V5", names[4]},
                   {"V6", names[5]},
                   {"V7", names[6]},
                   {"V8", names[7]}});
}

// What one print run handed out. queuedWhileShown stays at -1 when the document was never shown,
// which keeps that case apart from a queue counted as empty.
struct Printed {
    reports::Document document;
    QStringList told;
    int queuedWhileShown = -1;
};

// Prints without any dialog: one callback collects the messages, marking those that sound a beep
// with a "beep " prefix, and the other receives the finished document.
Printed print(int number, const QString &user = kUser)
{
    Printed p;
    RequisitionDocument(buyer(user), commercial())
        .print(
            number,
            [&](const QString &message, bool beep) {
                p.told << (beep ? QStringLiteral("beep ") : QString()) + message;
            },
            [&](const reports::Document &d) {
                // The document arrives by reference, so it is copied to be examined after print()
                // has returned.
                p.document = d;
                // The queue must be counted here, while the document is being shown, because
                // print() leaves it empty when it returns.
                p.queuedWhileShown =
                    data::scalar(commercial(), "SELECT COUNT(*) FROM FRNENCIMPR WHERE UTIL = :U", {{"U", user}})
                        .toInt();
            });
    return p;
}

// Takes the number each page carries within its copy, not its place in the document: two copies of
// two pages give 1, 2, 1, 2.
QList<int> pageNumbers(const reports::Document &d)
{
    QList<int> out;
    for (const auto &page : d.pages)
        out << page.number;
    return out;
}

// The page's items of `band` as text.
QStringList texts(const reports::Page &page, reports::BandKind band)
{
    QStringList out;
    for (const auto &item : page.items)
        if (item.band == band) out << item.text;
    return out;
}

// Returns the first item whose whole text matches, or null. The pointer leads into the page
// itself, so it holds only while that page exists unchanged.
const reports::PageItem *itemWithText(const reports::Page &page, const QString &text)
{
    for (const auto &item : page.items)
        if (item.text == text) return &item;
    return nullptr;
}

} // namespace

// The slots share nothing but m_inst. Qt Test calls init() and cleanup() around each data row as
// well as each test, so no row sees what another one wrote.
class TestRequisitions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void amountsInCents_data();
    void amountsInCents();
    void quantityDiscountTiers_data();
    void quantityDiscountTiers();
    void cellRules_data();
    void cellRules();
    void popupChoices();
    void assignmentOneRowPerMaterial();
    void commercialUserRequired();
    void numberPerUser_data();
    void numberPerUser();
    void linesAndCalendarWeeks();
    void checksStopBeforeWriting_data();
    void checksStopBeforeWriting();
    void nothingToRequestWritesNoHeader();
    void failedLineLeavesNoRequisition();
    void sameUserTwiceGetsTwoNumbers();
    void copiesGroupedWithTheirOwnPageNumbers_data();
    void copiesGroupedWithTheirOwnPageNumbers();
    void headerLinesFontsAndColours();
    void priceDecimals();
    void onlyTheUsersLines();
    void missingArticleAndStockParameters();
    void headlessRequisitionAndDocument();
    void reportFormPreviewsTheCopies();

private:
    std::unique_ptr<Installation> m_inst;
};

void TestRequisitions::init()
{
    m_inst = Installation::sqlite();
    m_inst->connectAll();
}

void TestRequisitions::cleanup()
{
    // Only sameUserTwiceGetsTwoNumbers() opens this second connection. It is closed here, before
    // the installation goes, so that it is also closed when a failed comparison leaves that test
    // early.
    data::closeConnection(QStringLiteral("OTHER_PROGRAM"));
    m_inst.reset();
}

void TestRequisitions::amountsInCents_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("percent");
    QTest::addColumn<qint64>("gross");
    QTest::addColumn<qint64>("discount");
    // 7.5 x 1.333 = 9.9975, which is 1000 cents, and 10 % of that is 100.
    QTest::newRow("9.9975 rounds up to 10.00") << 7.5 << 1.333 << 10.0 << qint64(1000) << qint64(100);
    // 10 % of 25 cents is 2.5 cents. Rounding halves to even would give 2, away from zero gives 3.
    QTest::newRow("half a cent of discount away from zero") << 1.0 << 0.25 << 10.0 << qint64(25) << qint64(3);
    // The double nearest to 1.005 lies slightly below it, so multiplying by 100 and rounding
    // plainly would give 100 cents instead of 101.
    QTest::newRow("1.005 is not its binary neighbour") << 1.0 << 1.005 << 0.0 << qint64(101) << qint64(0);
    QTest::newRow("negative discount gives none") << 3.0 << 2.0 << -5.0 << qint64(600) << qint64(0);
    // 20 x 1.3333 = 26.666, so 2667 cents; 12.5 % of those is 333.375, so 333.
    QTest::newRow("fractional percentage") << 20.0 << 1.3333 << 12.5 << qint64(2667) << qint64(333);
}

void TestRequisitions::amountsInCents()
{
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(double, percent);
    QFETCH(qint64, gross);
    QFETCH(qint64, discount);
    QCOMPARE(money::grossCents(quantity, price), gross);
    // The discount is worked out from the gross already rounded to cents, not from quantity times
    // price.
    QCOMPARE(money::discountCents(gross, percent), discount);
}

void TestRequisitions::quantityDiscountTiers_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("discount");
    QTest::newRow("below every tier: the supplier's own") << 80.0 << 2.0;
    QTest::newRow("reaching the first tier") << 100.0 << 5.0;
    QTest::newRow("between the tiers") << 499.0 << 5.0;
    QTest::newRow("beyond the last tier") << 600.0 << 8.0;
}

void TestRequisitions::quantityDiscountTiers()
{
    QFETCH(double, quantity);
    QFETCH(double, discount);
    ArticleSupplier offer;
    offer.discount = 2;
    // A tier quantity of 0 means an unused tier. It must not count as reached: 600 has to stop at
    // the 500 tier and give 8, not the 0 of the empty tiers behind it.
    offer.tierQuantities = {100, 500, 0, 0};
    offer.tierDiscounts = {5, 8, 0, 0};
    QCOMPARE(quantityDiscount(offer, quantity), discount);
}

void TestRequisitions::cellRules_data()
{
    // The cell column picks the rule to run, and the other inputs fill the row before it. The last
    // column is the row after the rule, with "-" for an empty name.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<int>("supplier");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("beep");
    QTest::addColumn<QString>("row"); // supplier, name, price, S/N after the rule
    QTest::newRow("quantity 0 drops the supplier") << "quantity" << 0.0 << 10 << 1.5 << "" << false << "10 - 0 N";
    QTest::newRow("quantity kept") << "quantity" << 4.0 << 10 << 1.5 << "" << false << "10 OLD 1.5 S";
    QTest::newRow("supplier 0") << "supplier" << 4.0 << 0 << 1.5 << "" << false << "0 - 0 N";
    QTest::newRow("supplier for no quantity")
        << "supplier" << 0.0 << 10 << 1.5 << kNoQuantityToRequest << false << "10 - 0 N";
    QTest::newRow("supplier found") << "supplier" << 4.0 << 20 << 1.5 << "" << false << "20 TECIDOS NORTE 1.5 S";
    // An unknown code sets only the supplier back to 0. The old name, the price and the tick stay,
    // unlike the cases without quantity or with supplier 0, which also clear name and price.
    QTest::newRow("supplier missing") << "supplier" << 4.0 << 99 << 1.5 << kSupplierMissing << true << "0 OLD 1.5 S";
    QTest::newRow("price 0 refused") << "price" << 4.0 << 10 << 0.0 << kEnterPrice << true << "10 OLD 0 N";
    QTest::newRow("price given") << "price" << 4.0 << 10 << 2.0 << "" << false << "10 OLD 2 S";
}

void TestRequisitions::cellRules()
{
    QFETCH(QString, cell);
    QFETCH(double, quantity);
    QFETCH(int, supplier);
    QFETCH(double, price);
    QFETCH(QString, message);
    QFETCH(bool, beep);
    QFETCH(QString, row);
    AssignmentRow r;
    r.quantity = quantity;
    r.supplier = supplier;
    r.price = price;
    r.supplierName = QStringLiteral("OLD");
    // Rows start ticked, except for price 0, which starts at N. That case therefore shows that the
    // refused price does not tick the row, not that it unticks it.
    r.process = cell == u"price" && price == 0 ? QStringLiteral("N") : QStringLiteral("S");
    // Stands in for the supplier table with a single known code, 20. An empty optional is how a
    // lookup reports a missing supplier.
    const auto find = [](int code) -> std::optional<QString> {
        if (code == 20) return QStringLiteral("TECIDOS NORTE");
        return std::nullopt;
    };
    const CellOutcome o = cell == u"quantity"   ? quantityLeft(r)
                          : cell == u"supplier" ? supplierLeft(r, find)
                                                : priceLeft(r);
    QCOMPARE(o.message, message);
    QCOMPARE(o.beep, beep);
    QCOMPARE(QStringLiteral("%1 %2 %3 %4")
                 .arg(r.supplier)
                 .arg(r.supplierName.isEmpty() ? QStringLiteral("-") : r.supplierName)
                 .arg(r.price)
                 .arg(r.process),
             row);
}

void TestRequisitions::popupChoices()
{
    writeBuyer();
    RequisitionService s(buyer(), commercial());
    // F1 takes the supplier row's price, reference and tier discount for the row's quantity.
    AssignmentRow r;
    // The quantity is set before an offer is taken because the tier discount is chosen by it.
    r.quantity = 120;
    // The article is stored as TELA, so the lower-case text also checks that the lookup ignores
    // case.
    const QList<ArticleSupplier> offers = s.articleSuppliers(QStringLiteral("tela"));
    QCOMPARE(offers.size(), 2);
    QCOMPARE(offers[0].supplier, 10);
    QCOMPARE(takeArticleSupplier(r, offers[0]).message, QString());
    // The text starts with a blank because this row was never given an article. The popup brings
    // the price in with five decimals, 1.33333, where buildAssignment() rounds it to 1.3333.
    QCOMPARE(rowTexts({r}), QStringList{" 10 TECIDOS SUL 120 1.33333 5 S"});
    QCOMPARE(r.supplierReference, QStringLiteral("REF-TELA"));
    // F2 and F3 change the supplier only: price and discount stay the previous supplier's.
    const QList<Supplier> byName = s.suppliers(true);
    QCOMPARE(byName.first().name, QStringLiteral("QUIMICA LDA"));
    QCOMPARE(s.suppliers(false).first().code, 10);
    takeSupplier(r, byName.first());
    QCOMPARE(rowTexts({r}), QStringList{" 30 QUIMICA LDA 120 1.33333 5 S"});
}

void TestRequisitions::assignmentOneRowPerMaterial()
{
    writeBuyer();
    // This need of 99 belongs to OUTRO and must stay out of the buyer's total for TELA, which
    // remains 20.
    needRow("TELA", "QUADROS", 99, QStringLiteral("OUTRO"));
    RequisitionService s(buyer(), commercial());
    QCOMPARE(s.buildAssignment(), QString());
    // TELA: 12.5 + 7.5 from its two sources, the lowest supplier number, its price to 4 decimals;
    // LIGANTE the standard cost but no supplier; TINTA nothing.
    const QStringList expected{"LIGANTE 0 - 4 2.5 0 N", "TINTA 0 - 3 0 0 N", "TELA 10 TECIDOS SUL 20 1.3333 10 S"};
    QCOMPARE(rowTexts(s.assignment()), expected);
    // Built again, the rows are replaced, not added.
    QCOMPARE(s.buildAssignment(), QString());
    QCOMPARE(rowTexts(s.assignment()), expected);
}

void TestRequisitions::commercialUserRequired()
{
    writeBuyer();
    data::execute(commercial(), "DELETE FROM UTILIZADORES");
    // An old row is planted so the test can tell a build that stopped early from one that first
    // emptied the table.
    data::execute(program(), "INSERT INTO LOGARTGFORN (UTIL, ARTIGO, PROCESSAR) VALUES (:U, 'VELHO', 'N')",
                  {{"U", kUser}});
    RequisitionService s(buyer(), commercial());
    QCOMPARE(s.buildAssignment(), kCommercialUserMissing);
    // The refused build must leave the earlier assignment in place, so VELHO is still there.
    QCOMPARE(rowTexts(s.assignment()), QStringList{"VELHO 0 - 0 0 0 N"});
}

void TestRequisitions::numberPerUser_data()
{
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<int>("number");
    QTest::newRow("first of the user") << QList<int>{} << 1;
    QTest::newRow("highest + 1 over a gap") << QList<int>{1, 5} << 6;
}

void TestRequisitions::numberPerUser()
{
    QFETCH(QList<int>, existing);
    QFETCH(int, number);
    writeBuyer();
    for (int n : existing)
        header(kUser, n);
    // Another user's high number must not matter: counted across users, both data rows would yield
    // 41.
    header(QStringLiteral("OUTRO"), 40);
    RequisitionService s(buyer(), commercial());
    // The build already ticks TELA and gives it a supplier and a price, so process() has one line
    // to write without any edit.
    s.buildAssignment();
    QCOMPARE(s.process().number, number);
}

void TestRequisitions::linesAndCalendarWeeks()
{
    writeBuyer();
    calendarDay(QDate(2026, 3, 20), QStringLiteral("2026"), 12);
    RequisitionService s(buyer(), commercial());
    s.buildAssignment();
    // The delivery carries a time of day, 15:30, while the calendar entry is a plain date. The
    // week must still be found by the day.
    edit(s, QStringLiteral("TELA"),
         [](AssignmentRow &r) { r.delivery = QDateTime(QDate(2026, 3, 20), QTime(15, 30)); });
    // LIGANTE for a date the calendar lacks: ISO week 53 of 2026.
    edit(s, QStringLiteral("LIGANTE"), [](AssignmentRow &r) {
        r.supplier = 30;
        r.supplierName = QStringLiteral("QUIMICA LDA");
        r.process = QStringLiteral("S");
        // 1 January 2027 is a Friday, so ISO counts it in the last week of 2026. The year written
        // with the week must be 2026, not the year of the date.
        r.delivery = QDateTime(QDate(2027, 1, 1), QTime(0, 0));
    });
    // TELA comes to 20 x 1.3333 = 26.67 gross, less 2.67 discount, so 24.00 net. LIGANTE is 4 x
    // 2.5 = 10.00 with no discount. The total of 36.67 takes the gross amounts, before discount.
    const ProcessOutcome o = s.process();
    QCOMPARE(o.number, 1);
    QCOMPARE(o.lines, 2);
    // Lines by supplier; the header's total adds the gross values 10.00 + 26.67.
    QCOMPARE(written(),
             QStringList({"1:36.67 COMPRAS", "1/1 TELA 2026-12 26.67 24 10,00 %", "1/2 LIGANTE 2026-53 10 10 "}));
    QCOMPARE(o.total, 36.67);
}

void TestRequisitions::checksStopBeforeWriting_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("no quantity") << "QUANTIDADE" << kRowWithoutQuantity;
    QTest::newRow("no price") << "PRECO" << kRowWithoutPrice;
    QTest::newRow("no supplier") << "FORNECEDOR" << kRowWithoutSupplier;
}

void TestRequisitions::checksStopBeforeWriting()
{
    QFETCH(QString, field);
    QFETCH(QString, message);
    writeBuyer();
    RequisitionService s(buyer(), commercial());
    s.buildAssignment();
    // TELA is good; LIGANTE, ticked after it in grid order, lacks one value.
    edit(s, QStringLiteral("LIGANTE"), [&](AssignmentRow &r) {
        // Only a ticked row is to be requested, so LIGANTE is ticked and completed first, and then
        // the one field under test is set to 0.
        r.process = QStringLiteral("S");
        r.supplier = 30;
        r.supplierName = QStringLiteral("QUIMICA LDA");
        if (field == u"QUANTIDADE") r.quantity = 0;
        if (field == u"PRECO") r.price = 0;
        if (field == u"FORNECEDOR") r.supplier = 0;
    });
    const ProcessOutcome o = s.process();
    QCOMPARE(o.check.message, message);
    // check.row is an index into the rows in the order assignment() returns them, which is how a
    // caller can find the row at fault.
    QCOMPARE(s.assignment().at(o.check.row).article, QStringLiteral("LIGANTE"));
    QCOMPARE(o.number, 0);
    // TELA alone could have been written. Finding nothing shows that all ticked rows are checked
    // before the first insert.
    QCOMPARE(written(), QStringList());
}

void TestRequisitions::nothingToRequestWritesNoHeader()
{
    writeBuyer();
    RequisitionService s(buyer(), commercial());
    s.buildAssignment();
    // TELA is the only row the build ticks, so unticking it leaves nothing to request.
    edit(s, QStringLiteral("TELA"), [](AssignmentRow &r) { r.process = QStringLiteral("N"); });
    const ProcessOutcome o = s.process();
    // An empty request is not a refusal: the check passes, and number 0 alone says that no
    // requisition was made.
    QVERIFY(o.check.ok());
    QCOMPARE(o.number, 0);
    QCOMPARE(written(), QStringList());
}

void TestRequisitions::failedLineLeavesNoRequisition()
{
    writeBuyer();
    // With TELA these two make three lines, all from supplier 10, so that the insert can fail
    // after others have succeeded.
    for (const char *code : {"FIO", "LINHA"}) {
        article(code, 1);
        needRow(code, "MAQUINAS", 2);
        articleSupplier(code, 10, "TECIDOS SUL", 1);
    }
    // With 4 as the user's highest number, the new requisition takes 5, the number the stray line
    // below already uses for its third line.
    header(kUser, 4);
    // A stray line under number 5 refuses the new requisition's third line.
    data::execute(commercial(), "INSERT INTO FRNREQDET (UTILIZADOR, REQNRO, DETAIL, ARTIGO) VALUES (:U, 5, 3, 'X')",
                  {{"U", kUser}});
    const QStringList before = written();
    RequisitionService s(buyer(), commercial());
    s.buildAssignment();
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, s.process());
    // The header and the first two lines had gone in before the failure, so equal contents mean
    // that the whole transaction was rolled back.
    QCOMPARE(written(), before);
}

void TestRequisitions::sameUserTwiceGetsTwoNumbers()
{
    writeBuyer();
    RequisitionService s(buyer(), commercial());
    s.buildAssignment();
    // Another processing of the same user, in another program, commits number 1 after this one
    // took it.
    const QSqlDatabase other = secondCommercial(*m_inst, QStringLiteral("OTHER_PROGRAM"));
    QList<int> tries;
    // process() calls this with each number it has picked and before it writes under it, which
    // leaves room for the other connection to commit the same number.
    const ProcessOutcome o = s.process([&](int number) {
        tries << number;
        // Only the first try is disturbed. Doing it each time would take every new number away
        // again and the retry could not succeed.
        if (tries.size() == 1) header(kUser, number, other);
    });
    QCOMPARE(tries, QList<int>({1, 2}));
    QCOMPARE(o.number, 2);
    QCOMPARE(written().filter(QRegularExpression("^2/")).size(), 1);
    // The rival header has no lines, so a line under number 1 could only be left over from the
    // abandoned first try.
    QCOMPARE(written().filter(QRegularExpression("^1/")), QStringList());
}

void TestRequisitions::copiesGroupedWithTheirOwnPageNumbers_data()
{
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QStringList>("copyOfPage");
    // The empty second name is skipped, not printed as a nameless copy. The 70 lines take two
    // pages, and the page numbers start again at 1 with the next copy.
    QTest::newRow("two copies") << QStringList{"ORIGINAL", "", "DUPLICADO"} << QList<int>{1, 2, 1, 2}
                                << QStringList{"ORIGINAL", "ORIGINAL", "DUPLICADO", "DUPLICADO"};
    QTest::newRow("one copy") << QStringList{"ORIGINAL"} << QList<int>{1, 2} << QStringList{"ORIGINAL", "ORIGINAL"};
}

void TestRequisitions::copiesGroupedWithTheirOwnPageNumbers()
{
    QFETCH(QStringList, copies);
    QFETCH(QList<int>, pages);
    QFETCH(QStringList, copyOfPage);
    stockParameters(copies);
    requisition(kUser, 3, 70, QStringLiteral("TELA"));
    // A copy left queued by an earlier print of the user goes.
    data::execute(commercial(), "INSERT INTO FRNENCIMPR (TIPDOC, DOCNRO, UTIL, VIA) VALUES (1, 2, :U, 'ORIGINAL')",
                  {{"U", kUser}});
    const Printed p = print(3);
    QCOMPARE(pageNumbers(p.document), pages);
    for (size_t i = 0; i < p.document.pages.size(); ++i) {
        const QStringList header = texts(p.document.pages[i], reports::BandKind::PageHeader);
        QVERIFY2(header.contains(copyOfPage[int(i)]), qPrintable(header.join(u'|')));
        QVERIFY(header.contains(QStringLiteral("Pág %1").arg(pages[int(i)])));
        QVERIFY(header.contains(QStringLiteral("Requisição Nº 3")));
    }
    // The queue holds one entry for each distinct copy, so 2 for the two copies. The stale entry
    // for document 2 would have made it 3.
    QCOMPARE(p.queuedWhileShown, int(QSet<QString>(copyOfPage.begin(), copyOfPage.end()).size()));
    QCOMPARE(data::scalar(commercial(), "SELECT COUNT(*) FROM FRNENCIMPR").toInt(), 0);
    // Showing the document is enough to mark the requisition printed.
    QCOMPARE(data::scalar(commercial(), "SELECT PRINTE FROM FRNREQMAS WHERE REQNRO = 3").toString(), "S");
}

void TestRequisitions::headerLinesFontsAndColours()
{
    // Colour names are matched with their exact case, and an unknown one returns the fallback
    // passed in, here black.
    QCOMPARE(headerColour(QStringLiteral("Verde Limão"), Qt::black), QColor(0, 255, 0));
    QCOMPARE(headerColour(QStringLiteral("azul"), Qt::black), QColor(Qt::black));
    stockParameters({"ORIGINAL"});
    requisition(kUser, 1, 1, QStringLiteral("TELA"));
    data::execute(commercial(),
                  "INSERT INTO FACTURAOBS (LOGODES1, LOGOFONT1, LOGOTAM1, LOGOCOR1, LOGOB01, LOGOS01,"
                  " LOGODES2, LOGOTAM2, LOGOCOR2, LOGOB02, LOGOS02)"
                  " VALUES ('ESTAMPARIA', 'Serif', 16, 'azul', 'S', 'N', 'RUA DO RIO', 8, 'Bordeaux', 'S', 'X')");
    const Printed p = print(1);
    QVERIFY(!p.document.pages.empty());
    const reports::PageItem *first = itemWithText(p.document.pages[0], QStringLiteral("ESTAMPARIA"));
    const reports::PageItem *second = itemWithText(p.document.pages[0], QStringLiteral("RUA DO RIO"));
    // Both pointers are null when the text is missing from the page, so this check has to come
    // before they are used.
    QVERIFY(first && second);
    // Lower-case "azul" keeps the designed black; the flags S/N make it bold.
    QCOMPARE(first->style.family, QStringLiteral("Serif"));
    QCOMPARE(first->style.pointSize, 16.0);
    QCOMPARE(first->style.colour, QColor(Qt::black));
    QVERIFY(first->style.bold && !first->style.italic);
    // "Bordeaux" is a known name; S/X leaves the designed plain style.
    QCOMPARE(second->style.colour, QColor(128, 0, 0));
    QCOMPARE(second->style.pointSize, 8.0);
    QVERIFY(!second->style.bold && !second->style.italic);
}

void TestRequisitions::priceDecimals()
{
    // The three decimals apply to lines without a currency: 1234.5 prints as 1.234,500 there, but
    // as 1.234,50 on the USD line. The third line holds exact halves: 1.7875 must give 1,788 and
    // 0.0625 must give 0,063.
    stockParameters({"ORIGINAL"}, 3);
    header(kUser, 1);
    data::execute(
        commercial(),
        "INSERT INTO FRNREQDET (UTILIZADOR, REQNRO, DETAIL, ARTIGO, QUANTID, PRECOVENDA, MOEDA, VALLIQUIDO)"
        " VALUES (:U, 1, 1, 'SEM-MOEDA', 2, 1234.5, '', 2469), (:U2, 1, 2, 'COM-MOEDA', 2, 1234.5, 'USD', 2469),"
        " (:U3, 1, 3, 'METADE', 1.7875, 0.0625, '', 0.11)",
        {{"U", kUser}, {"U2", kUser}, {"U3", kUser}});
    const Printed p = print(1);
    QVERIFY(!p.document.pages.empty());
    // The pattern below keeps only numbers with a thousands group, so quantities such as 2,000
    // drop out. It accepts any separator, so a wrong one shows up as a difference in the
    // comparison.
    const QStringList body = texts(p.document.pages[0], reports::BandKind::SubDetail);
    // Price and net value of the line without a currency, then of the line with one, in the
    // programs' number form whatever the process's locale.
    QCOMPARE(body.filter(QRegularExpression("^\\d+\\D\\d{3}\\D\\d+$")),
             QStringList({"1.234,500", "2.469,000", "1.234,50", "2.469,00"}));
    // Halves rounded away from zero on the decimal value, as the grid shows them.
    QVERIFY2(body.contains("1,788") && body.contains("0,063"), qPrintable(body.join(u'|')));
}

void TestRequisitions::onlyTheUsersLines()
{
    stockParameters({"ORIGINAL"});
    // Both users have a requisition 7, since numbers are unique only within a user. Selecting
    // lines by number alone would bring in the three of OUTRO.
    requisition(kUser, 7, 2, QStringLiteral("DO-A"));
    requisition(QStringLiteral("OUTRO"), 7, 3, QStringLiteral("DO-B"));
    const QString text = reports::plainText(print(7).document);
    QCOMPARE(text.count(QStringLiteral("DO-A")), 2);
    QCOMPARE(text.count(QStringLiteral("DO-B")), 0);
}

void TestRequisitions::missingArticleAndStockParameters()
{
    // TELA is given an article record and NOVO none, so just one of the two lines can be looked
    // up.
    article("TELA");
    requisition(kUser, 1, 1, QStringLiteral("TELA"));
    data::execute(commercial(), "INSERT INTO FRNREQDET (UTILIZADOR, REQNRO, DETAIL, ARTIGO) VALUES (:U, 1, 2, 'NOVO')",
                  {{"U", kUser}});
    // Without stock parameters nothing prints, but the requisition is marked printed.
    const Printed none = print(1);
    QCOMPARE(none.told, QStringList({"beep " + kNoStockParameters, "beep " + kArticleMissing + "NOVO"}));
    QVERIFY(none.document.pages.empty());
    QCOMPARE(data::scalar(commercial(), "SELECT PRINTE FROM FRNREQMAS WHERE REQNRO = 1").toString(), "S");

    stockParameters({"ORIGINAL"});
    // The same requisition prints again although it is already marked printed. The missing article
    // is reported but its line still appears, without borrowing the colour of the line before it.
    const Printed p = print(1);
    QCOMPARE(p.told, QStringList{"beep " + kArticleMissing + "NOVO"});
    const QStringList body = texts(p.document.pages.at(0), reports::BandKind::SubDetail);
    QVERIFY(body.contains(QStringLiteral("NOVO")));
    QCOMPARE(body.count(QStringLiteral("AZUL")), 1); // TELA's colour only
}

void TestRequisitions::headlessRequisitionAndDocument()
{
    const QString password = QStringLiteral("SEGREDO");
    setup::Installer &installer = m_inst->installer();
    installer.ensureUser(m_inst->company(), {kUser, password, "COMPRADOR DE TESTE", false, "tessaril", ""});
    installer.ensureHandOff({"PC-PLANO", kUser, 1, kYear, at(planfixture::kWorkingDate), password});
    writeBuyer();
    stockParameters({"ORIGINAL", "DUPLICADO"});
    // The command opens its own connections from the configuration file, so the test's are closed
    // first.
    m_inst->disconnectAll();
    // The command runs inside this process, so its configuration path and password are passed
    // through the environment and removed again at the end for the tests that follow.
    qputenv("TESSARIL_CONFIG", m_inst->configPath().toLocal8Bit());
    qputenv(planning::kPasswordVariable, password.toUtf8());
    const auto run = [](const QStringList &args) {
        QString out, err;
        QTextStream o(&out), e(&err);
        const int status = planning::runPlanCommand(args, {}, o, e);
        return std::tuple{status, out, err};
    };
    const QString pdf = m_inst->dir() + QStringLiteral("/req.pdf");

    // Two jobs in one call are refused as a usage error, status 2. The next call still gets number
    // 1, so the refused one wrote no requisition.
    const auto [refused, refusedOut, refusedErr] = run({"--user", kUser, "--requisition", "--orders", "1", "2"});
    QCOMPARE(refused, 2);
    const auto [written, out, err] = run({"--user", kUser, "--requisition"});
    QCOMPARE(err, QString());
    QCOMPARE(written, 0);
    QVERIFY2(out.startsWith(QStringLiteral("Requisição nº 1\nLinhas: 1\n")), qPrintable(out));
    const auto [printed, printOut, printErr] = run({"--user", kUser, "--print-requisition", "1", "--pdf", pdf});
    QCOMPARE(printErr, QString());
    QCOMPARE(printed, 0);
    QCOMPARE(printOut, QStringLiteral("Páginas: 2\n"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    // A well-formed request for a requisition that does not exist ends with status 1, apart from
    // the 2 for wrong arguments.
    const auto [missing, missingOut, missingErr] = run({"--user", kUser, "--print-requisition", "2", "--pdf", pdf});
    QCOMPARE(missing, 1);
    QCOMPARE(missingErr, QStringLiteral("Requisição nº 2 inexistente\n"));
    qunsetenv("TESSARIL_CONFIG");
    qunsetenv(planning::kPasswordVariable);
}

void TestRequisitions::reportFormPreviewsTheCopies()
{
    stockParameters({"ORIGINAL", "DUPLICADO"});
    requisition(kUser, 2, 1, QStringLiteral("NOVO"));
    auto recording = std::make_unique<ui::RecordingPrompter>();
    // The reference is taken before ownership moves to install(), because the recorded beeps and
    // messages are read from it afterwards.
    ui::RecordingPrompter &asked = *recording;
    ui::Prompter::install(std::move(recording));
    // Stays at -1 if no preview dialog was opened, so a missing preview cannot pass for an empty
    // one.
    int pages = -1;
    QString title;
    asked.answerDialog([&](QDialog &dialog) {
        if (const auto *preview = qobject_cast<reports::PreviewDialog *>(&dialog)) {
            pages = int(preview->document().pages.size());
            title = preview->document().title;
        }
        return 0;
    });
    QStringList statuses;
    TTESSFPR040REQ form;
    form.PrintRout(buyer(), commercial(), 2, nullptr, [&](const QString &s) { statuses << s; });
    QCOMPARE(asked.beeps(), 1);
    QCOMPARE(asked.messages(), QStringList{kArticleMissing + "NOVO"});
    // One line fits on one page, and the two copy names make two pages.
    QCOMPARE(pages, 2);
    QCOMPARE(title, QStringLiteral("Emissão de Requisição Interna"));
    // The status line names the requisition while the report is being prepared and is cleared by
    // the empty text at the end.
    QCOMPARE(statuses, QStringList({"Requisição nº : 2", ""}));
}

// The preview is a widget dialog, so this test needs the full application that QTEST_MAIN creates;
// the guiless variant would not do.
QTEST_MAIN(TestRequisitions)
#include "test_requisitions.moc"
