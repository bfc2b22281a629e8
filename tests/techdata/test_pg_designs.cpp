// The designs' joined dataset and the listing query of their report on each backend: the program
// connection reaches the customers of the commercial database, the commercial connection reaches
// the designs and print types of the program database, and a design whose customer is gone is in
// neither; a change and a new design are saved into DESENHO.
#include "data/sql.h"
#include "data/tess_module.h"
#include "support/installation.h"
#include "techdata/designs.h"
#include "ui/application.h"

#include <QtTest>

// Runs each test once per backend against freshly seeded databases. QtTest combines the global
// backend rows with the test slots and calls init before and cleanup after each run, so the tests
// share no data and don't depend on each other's order. init stores three designs and then removes
// the customer of the third; the tests open the datasets and check rows by position, which ties
// the expected values to the seeded codes. When the backend is not available, m_inst stays null
// and the tests skip themselves.
class TestPgDesigns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void designsJoinTheirCustomersAndAreSaved();
    void listingReachesTheProgramTables();

private:
    bool opened() const { return bool(m_inst); }
    QSqlDatabase program() const { return data::connection(data::kProgram); }
    QSqlDatabase commercial() const { return data::connection(data::kCommercial); }

    std::unique_ptr<testsupport::Installation> m_inst;
};

void TestPgDesigns::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgres") << "postgres";
}

void TestPgDesigns::init()
{
    QFETCH_GLOBAL(QString, backend);
    m_inst = testsupport::Installation::forBackend(backend);
    // Returning here does not stop the test function, which still runs; that is why each one asks
    // opened() before it touches a connection.
    if (!m_inst) return;
    m_inst->connectAll();
    data::execute(program(), "INSERT INTO TIPOESTAMP (CODIGO, DESIGNACAO) VALUES (1, 'Rotativo'), (2, 'Plano')");
    data::execute(commercial(), "INSERT INTO CLIENTES (CODIGO, NOME, SIGLA) VALUES (10, 'Zeta Lda', 'ZETA'), "
                                "(20, 'Alfa SA', 'ALFA'), (30, 'Gone', 'GONE')");
    // Design n is dated n March 2026, so a date identifies its row: 1 is type 1 for customer 10, 2
    // is type 2 for customer 20, 3 is type 1 for customer 30.
    for (auto [code, type, customer] : {std::tuple{1, 1, 10}, std::tuple{2, 2, 20}, std::tuple{3, 1, 30}})
        data::execute(program(),
                      "INSERT INTO DESENHO (CODIGO, DATA, NROCORES, LARGURA, COMPRIM, TIPOESTAMP, CLINRO, DESENV, "
                      "GRAVACAO, PRECOESTAMP, PRECODESENVOL, OBSERV1, OBSERV2) "
                      "VALUES (:C, :D, 2, 10, 20, :T, :K, 'S', 'N', 1.5, 0, 'obs', '')",
                      {{"C", code}, {"D", QDateTime(QDate(2026, 3, code), QTime())}, {"T", type}, {"K", customer}});
    // Design 3 now points at no customer, which is why the tests expect 2 rows out of 3 stored
    // designs.
    data::execute(commercial(), "DELETE FROM CLIENTES WHERE CODIGO = 30");
}

void TestPgDesigns::cleanup()
{
    // Frees the old installation before the next init asks for a new one; the assignment there
    // would create the new one first and destroy the old one after.
    m_inst.reset();
}

void TestPgDesigns::designsJoinTheirCustomersAndAreSaved()
{
    if (!opened()) QSKIP("TESSARIL_TEST_PG is not set");
    data::TDTTESS tess;
    data::Dataset &d = tess.DESENHO;
    d.open();
    QCOMPARE(d.rowCount(), 2);
    QCOMPARE(d.value(1, "CLINOME").toString(), QString("Alfa SA"));
    QCOMPARE(d.value(1, "ESTAMPDESIGN").toString(), QString("Plano"));
    QCOMPARE(d.value(0, "DATA").toDateTime().date(), QDate(2026, 3, 1));
    // Row 1 is design 2. Moving it from customer 20 to 10 must turn its CLISIGLA from ALFA into
    // ZETA once it is read again.
    d.setCurrentRow(1);
    d.edit();
    d.setValue("CLINRO", 10);
    d.setValue("OBSERV2", "mudado");
    d.append();
    for (auto [field, value] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"CODIGO", 4}, {"DATA", QDateTime(QDate(2026, 5, 4), QTime())}, {"TIPOESTAMP", 1}, {"CLINRO", 20},
             {"DESENV", "N"}, {"GRAVACAO", "N"}, {"PRECOESTAMP", 2.25}})
        d.setValue(field, value);
    // Both the edit of design 2 and the appended design 4 are written by this one call.
    d.applyUpdates();
    // Reopening makes the checks below read the stored rows and their customer columns afresh, not
    // the values just set in the dataset.
    d.close();
    d.open();
    QCOMPARE(d.rowCount(), 3);
    QCOMPARE(d.value(1, "CLISIGLA").toString(), QString("ZETA"));
    QCOMPARE(d.value(1, "OBSERV2").toString(), QString("mudado"));
    QCOMPARE(d.value(2, "CLISIGLA").toString(), QString("ALFA"));
    QCOMPARE(d.value(2, "DATA").toDateTime().date(), QDate(2026, 5, 4));
    // The design of the removed customer is still stored, only not shown.
    QCOMPARE(data::scalar(program(), "SELECT COUNT(*) FROM DESENHO").toInt(), 4);
}

void TestPgDesigns::listingReachesTheProgramTables()
{
    if (!opened()) QSKIP("TESSARIL_TEST_PG is not set");
    techdata::TTESSFPR020 report;
    data::Dataset &listing = report.DESENHO;
    listing.open();
    QCOMPARE(listing.rowCount(), 2);
    QCOMPARE(listing.value(0, "CLISIGLA").toString(), QString("ZETA"));
    QCOMPARE(listing.value(1, "ESTAMPDESIGN").toString(), QString("Plano"));
    // The print-type range, bound.
    listing.close();
    // Acts as a lower bound: design 1 of type 1 drops out and design 2 of type 2 stays. As an
    // upper bound, 2 would have kept both.
    listing.setParam("TipoEstamp1", 2);
    listing.open();
    QCOMPARE(listing.rowCount(), 1);
    QCOMPARE(listing.value(0, "CODIGO").toInt(), 2);
    QCOMPARE(reports::Format::date().apply(listing.value(0, "DATA")), QString("02/03/2026"));
}

// The application object must exist before the tests and outlive them; the exit code is the number
// of failed tests, so 0 means success.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestPgDesigns test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pg_designs.moc"
