// Internal requisitions on PostgreSQL: the assignment and a requisition's lines through this
// backend's dates and collation, a failed line rolling the whole requisition back, two users
// processing at once each with their own numbers, the same user twice at once never sharing a
// number, and the document of one user's requisition.
#include "planning/engine/requisition_report.h"
#include "planning/engine/requisitions.h"
#include "reports/export.h"
#include "requisition_fixture.h"

#include <QtTest>

using namespace reqfixture;
using namespace planning;
using testsupport::Installation;

namespace {

const QString kSecond = QStringLiteral("DBPRDXFACTUR_B");
const QString kOtherUser = QStringLiteral("OUTRO");

PlanSession buyer(const QString &user = kUser)
{
    return planfixture::session(user);
}

} // namespace

class TestPgRequisitions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requisitionAndDocument();
    void failedLineLeavesNoRequisition();
    void twoUsersAtOnce();
    void sameUserTwiceAtOnce();
    void sameUserWhileAnotherHoldsTheNumber();

private:
    std::unique_ptr<Installation> m_inst;
};

void TestPgRequisitions::init()
{
    const auto pg = testsupport::testPostgres();
    if (!pg) QSKIP("TESSARIL_TEST_PG is not set");
    m_inst = Installation::postgres(*pg);
    m_inst->connectAll();
    writeBuyer();
}

void TestPgRequisitions::cleanup()
{
    data::closeConnection(kSecond);
    m_inst.reset();
}

void TestPgRequisitions::requisitionAndDocument()
{
    calendarDay(QDate(2026, 3, 20), QStringLiteral("2026"), 12);
    RequisitionService s(buyer(), commercial());
    QCOMPARE(s.buildAssignment(), QString());
    QCOMPARE(rowTexts(s.assignment()),
             QStringList({"LIGANTE 0 - 4 2.5 0 N", "TINTA 0 - 3 0 0 N", "TELA 10 TECIDOS SUL 20 1.3333 10 S"}));
    QList<AssignmentRow> rows = s.assignment();
    rows[0].supplier = 30;
    rows[0].supplierName = QStringLiteral("QUIMICA LDA");
    rows[0].process = QStringLiteral("S");
    rows[0].delivery = QDateTime(QDate(2027, 1, 1), QTime(0, 0));
    rows[2].delivery = QDateTime(QDate(2026, 3, 20), QTime(15, 30));
    s.saveAssignment(rows);
    QCOMPARE(s.process().number, 1);
    QCOMPARE(written(),
             QStringList({"1:36.67 COMPRAS", "1/1 TELA 2026-12 26.67 24 10,00 %", "1/2 LIGANTE 2026-53 10 10 "}));

    data::execute(commercial(),
                  "INSERT INTO STKPARGER (ANO, PRC_DECIMAIS, REQVIA1, REQVIA2) VALUES (:A, 3, 'ORIGINAL',"
                  " 'DUPLICADO')",
                  {{"A", kYear}});
    // Another user's requisition 1 stays out of this one's document.
    header(kOtherUser, 1);
    data::execute(commercial(), "INSERT INTO FRNREQDET (UTILIZADOR, REQNRO, DETAIL, ARTIGO) VALUES (:U, 1, 1, 'DO-B')",
                  {{"U", kOtherUser}});
    reports::Document document;
    QStringList told;
    RequisitionDocument(buyer(), commercial())
        .print(
            1, [&](const QString &m, bool) { told << m; }, [&](const reports::Document &d) { document = d; });
    QCOMPARE(told, QStringList());
    QCOMPARE(document.pages.size(), size_t(2));
    QCOMPARE(document.pages[1].number, 1);
    const QString text = reports::plainText(document);
    QCOMPARE(text.count(QStringLiteral("TELA DESIG")), 2);
    QCOMPARE(text.count(QStringLiteral("AZUL")), 4); // both lines' article colour on both copies
    QCOMPARE(text.count(QStringLiteral("DO-B")), 0);
    QCOMPARE(data::scalar(commercial(), "SELECT COUNT(*) FROM FRNENCIMPR").toInt(), 0);
}

void TestPgRequisitions::failedLineLeavesNoRequisition()
{
    for (const char *code : {"FIO", "LINHA"}) {
        article(code, 1);
        needRow(code, "MAQUINAS", 2);
        articleSupplier(code, 10, "TECIDOS SUL", 1);
    }
    data::execute(commercial(), "INSERT INTO FRNREQDET (UTILIZADOR, REQNRO, DETAIL, ARTIGO) VALUES (:U, 1, 3, 'X')",
                  {{"U", kUser}});
    const QStringList before = written();
    RequisitionService s(buyer(), commercial());
    s.buildAssignment();
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, s.process());
    QCOMPARE(written(), before);
}

void TestPgRequisitions::twoUsersAtOnce()
{
    const QSqlDatabase second = secondCommercial(*m_inst, kSecond);
    data::Query(second).execDirect("SET lock_timeout = '5s'");
    commercialUser(kOtherUser);
    needRow("LIGANTE", "PASTAS", 6, kOtherUser);
    articleSupplier("LIGANTE", 30, "QUIMICA LDA", 2);
    RequisitionService a(buyer(), commercial());
    RequisitionService b(buyer(kOtherUser), second);
    a.buildAssignment();
    b.buildAssignment();
    int bNumber = 0;
    // B processes from start to end while A's transaction is open: neither waits for the other.
    const ProcessOutcome outcome = a.process([&](int) { bNumber = b.process().number; });
    QCOMPARE(outcome.number, 1);
    QCOMPARE(bNumber, 1);
    QCOMPARE(written().filter(QRegularExpression("^1/")).size(), 2);
    const QStringList other = written(kOtherUser);
    QCOMPARE(other.size(), 2);
    QCOMPARE(other[0], QStringLiteral("1:12 COMPRAS"));
    QVERIFY2(other[1].startsWith(QStringLiteral("1/1 LIGANTE ")), qPrintable(other[1]));
}

void TestPgRequisitions::sameUserTwiceAtOnce()
{
    const QSqlDatabase second = secondCommercial(*m_inst, kSecond);
    RequisitionService a(buyer(), commercial());
    RequisitionService b(buyer(), second);
    a.buildAssignment();
    // B commits number 1 after A took it: A tries again and writes number 2.
    QList<int> tries;
    int bNumber = 0;
    const ProcessOutcome outcome = a.process([&](int n) {
        tries << n;
        if (tries.size() == 1) bNumber = b.process().number;
    });
    QCOMPARE(bNumber, 1);
    QCOMPARE(tries, QList<int>({1, 2}));
    QCOMPARE(outcome.number, 2);
    // Each header with its own one line.
    QCOMPARE(written().filter(QRegularExpression("^\\d/1 TELA")).size(), 2);
    QCOMPARE(written().filter(QRegularExpression("^\\d/2 ")), QStringList());
}

void TestPgRequisitions::sameUserWhileAnotherHoldsTheNumber()
{
    // B has written header 1 and not committed; A's header 1 waits for it, then gives up.
    data::Query(commercial()).execDirect("SET lock_timeout = '1s'");
    const QSqlDatabase second = secondCommercial(*m_inst, kSecond);
    RequisitionService a(buyer(), commercial());
    a.buildAssignment();
    {
        data::Transaction held(second);
        header(kUser, 1, second);
        QVERIFY_THROWS_EXCEPTION(data::DatabaseError, a.process());
        held.commit();
    }
    QCOMPARE(written(), QStringList{"1:0 "});
}

QTEST_MAIN(TestPgRequisitions)
#include "test_pg_requisitions.moc"
