// The technical-sheet listing statement and its report on each backend: the commercial connection
// reaches the sheets and frames of the program database, the designation pattern compares without
// regard to case, an empty lower article bound takes every code, the date bounds are days, and a
// sheet whose frame is gone is neither listed nor printed.
#include "data/sql.h"
#include "data/tess_module.h"
#include "session/session.h"
#include "support/installation.h"
#include "techsheets/sheet_report.h"
#include "ui/application.h"

#include <QtTest>

using techsheets::SheetLimits;
using techsheets::SheetOrder;

class TestPgSheetListing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void listingSelectsAndOrders_data();
    void listingSelectsAndOrders();
    void reportPrintsTheListedRows();

private:
    // When the backend is not available, init() returns with m_inst null instead of skipping; each
    // test function asks here and skips itself before touching a connection.
    bool opened() const { return bool(m_inst); }
    QSqlDatabase program() const { return data::connection(data::kProgram); }
    QSqlDatabase commercial() const { return data::connection(data::kCommercial); }
    static SheetLimits limits()
    {
        // Gives 1 to 4 May, both days included: sheet 1, opened on the 4th, is listed and sheet 4,
        // opened on the 5th, is not.
        SheetLimits l = SheetLimits::defaults(QDate(2026, 5, 4));
        l.dateFrom = QDate(2026, 5, 1);
        return l;
    }

    std::unique_ptr<testsupport::Installation> m_inst;
};

void TestPgSheetListing::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgres") << "postgres";
}

// Only sheet 1, with components 1 and 2, and sheet 2 are to be listed. Sheet 3 loses its frame and
// sheet 4 opens a day past the upper bound, so either of them in a result means that a condition
// no longer holds.
void TestPgSheetListing::init()
{
    QFETCH_GLOBAL(QString, backend);
    m_inst = testsupport::Installation::forBackend(backend);
    if (!m_inst) return;
    m_inst->connectAll();
    // The lower customer code has the later name, so an order by name instead of code would fail
    // the test: 3 Zeta must come before 5 Alfa.
    data::execute(commercial(), "INSERT INTO CLIENTES (CODIGO, NOME, SIGLA) VALUES (3, 'Zeta Lda', 'ZETA'),"
                                " (5, 'Alfa SA', 'ALFA')");
    data::execute(commercial(), "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO) VALUES"
                                " ('SV01', 'ESTAMPADO FRENTE', '3'), ('SV02', 'BORDADO', '3')");
    data::execute(program(), "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO) VALUES (1, 'Q1', 'QUADRO UM'),"
                             " (2, 'Q2', 'QUADRO DOIS')");
    data::execute(program(), "INSERT INTO COMPONENTES (CODIGO, DESIGNACAO) VALUES (1, 'FRENTE'), (2, 'COSTAS')");
    // Sheet, component, customer, service, opening day, frame.
    for (auto [code, component, customer, service, day, frame] :
         {std::tuple{1, 1, 5, "SV01", 4, 1}, std::tuple{1, 2, 5, "SV02", 4, 1}, std::tuple{2, 1, 3, "SV01", 2, 1},
          std::tuple{3, 1, 3, "SV01", 3, 2}, std::tuple{4, 1, 3, "SV01", 5, 1}})
        data::execute(
            program(),
            "INSERT INTO FICTECMAS (CODIGO, COMPONENTE, REFERENCIA, CLIENTE, ARTIGO_SERV, DESENHO, NROQUADROS,"
            " QUADRO, DATAABERTURA) VALUES (:C, :K, 'REF', :L, :S, 1, 1, :Q, :D)",
            {{"C", code},
             {"K", component},
             {"L", customer},
             {"S", service},
             {"Q", frame},
             {"D", QDateTime(QDate(2026, 5, day), QTime(0, 0))}});
    // Sheet 3 was stored with frame 2; removing the frame afterwards leaves the sheet pointing at
    // nothing.
    data::execute(program(), "DELETE FROM QUADROS WHERE CODIGO = 2");
}

void TestPgSheetListing::cleanup()
{
    m_inst.reset();
}

void TestPgSheetListing::listingSelectsAndOrders_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("designation");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("by customer") << int(SheetOrder::Customer) << "%" << QStringList{"2/1", "1/1", "1/2"};
    QTest::newRow("by date") << int(SheetOrder::Date) << "%" << QStringList{"2/1", "1/1", "1/2"};
    // Both SV01 rows come first, by sheet number, then 1/2 with SV02. Customer and date give one
    // and the same sequence, so this row is the one that tells an order apart.
    QTest::newRow("by service") << int(SheetOrder::Service) << "%" << QStringList{"1/1", "2/1", "1/2"};
    // The stored designation is ESTAMPADO FRENTE, so a match needs case ignored; 1/2, a BORDADO,
    // drops out.
    QTest::newRow("prefix in lower case") << int(SheetOrder::Customer) << "estampado%" << QStringList{"2/1", "1/1"};
}

void TestPgSheetListing::listingSelectsAndOrders()
{
    if (!opened()) QSKIP("TESSARIL_TEST_PG is not set");
    QFETCH(int, order);
    QFETCH(QString, designation);
    QFETCH(QStringList, rows);
    SheetLimits l = limits();
    l.order = SheetOrder(order);
    l.serviceDesignation = designation;
    data::Dataset listing(QLatin1String(data::kCommercial));
    listing.setSql(techsheets::sheetListingSql(l.order));
    techsheets::bindSheetLimits(listing, l);
    listing.open();
    QStringList got;
    for (int r = 0; r < listing.rowCount(); ++r)
        got << listing.value(r, "CODIGO").toString() + "/" + listing.value(r, "COMPONENTE").toString();
    QCOMPARE(got, rows);
    QCOMPARE(listing.value(0, "QUADRO").toString(), QString("QUADRO UM"));
    // The name must belong to the row listed first: 2/1 is customer 3 and 1/1 is customer 5.
    QCOMPARE(listing.value(0, "CLINOME").toString(), rows.first() == "2/1" ? QString("Zeta Lda") : QString("Alfa SA"));
}

void TestPgSheetListing::reportPrintsTheListedRows()
{
    if (!opened()) QSKIP("TESSARIL_TEST_PG is not set");
    // Declared before the report, so it is destroyed after it; the last check uses it to see that
    // FICTECMAS was left closed.
    data::TDTTESS tess;
    session::current().WEmpNom = QStringLiteral("EMPRESA");
    techsheets::TTESSFPR026 report;
    report.open(limits());
    // Taken while the report is open; its pages are read after close().
    const reports::Document doc = report.document();
    report.close();
    QStringList printed;
    // A value is the item that follows its label. The bound i + 1 < size() also holds for an empty
    // page, where size() - 1 would wrap round.
    for (const reports::Page &page : doc.pages)
        for (size_t i = 0; i + 1 < page.items.size(); ++i)
            if (page.items[i].text == u"Componente : ") printed << page.items[i + 1].text;
    // 2/1 and 1/1 print FRENTE and 1/2 prints COSTAS; sheet 3 or 4 would add another FRENTE.
    QCOMPARE(printed, QStringList({"FRENTE", "FRENTE", "COSTAS"}));
    QVERIFY(!tess.FICTECMAS.isOpen());
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestPgSheetListing test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pg_sheet_listing.moc"
