// Re-costing of every frame and paste on each backend: raw-material lines priced again at their
// article's current cost by the general parameters' price type, services and lines of unknown
// articles kept, each price recomputed by the composition rule, a second run changing nothing, and
// nothing written without the general parameters.
#include "data/sql.h"
#include "support/installation.h"
#include "techdata/composition_price.h"
#include "ui/application.h"

#include <QtTest>

using techdata::Composed;

// Drives recostPrices over a small set of frames and pastes and checks the stored prices, the
// returned counts and the summary text. init stores article costs in the commercial database and
// compositions with out-of-date prices in the program database, so a first run has work to do in
// each test. The tests then vary one input, such as the price type, an article's cost or the
// parameters row, and run it again. Expected values are worked out by hand from the seeded
// quantities, so changing a seeded row means recalculating them.
class TestPgRecosting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void pricedByTheParametersPriceType_data();
    void pricedByTheParametersPriceType();
    void materialCostChangeFollowed();
    void lineOfAnArticleWithoutCostKept();
    void withoutGeneralParametersNothingWritten();

private:
    bool opened() const { return bool(m_inst); }
    static QSqlDatabase program() { return data::connection(data::kProgram); }
    static QSqlDatabase commercial() { return data::connection(data::kCommercial); }
    // Prices frames and pastes in one run, so the counts in the result cover both kinds together.
    static techdata::Recosting recost()
    {
        return techdata::recostPrices(program(), commercial(), {Composed::Frames, Composed::Pastes});
    }
    // A NULL price reads as 0 here, so this cannot tell a frame without a price from one priced at
    // 0.
    static double price(const char *table, int code)
    {
        return data::scalar(program(), QStringLiteral("SELECT PRECO FROM %1 WHERE CODIGO = :C").arg(table),
                            {{"C", code}})
            .toDouble();
    }
    // Reads a single value, so it relies on an article appearing once in a composition, as it does
    // in the seeded rows.
    static double linePrice(const char *table, int code, const char *article)
    {
        return data::scalar(program(),
                            QStringLiteral("SELECT PRECO FROM %1 WHERE CODIGO = :C AND ARTIGO = :A").arg(table),
                            {{"C", code}, {"A", article}})
            .toDouble();
    }
    // Every price of the four tables, in a fixed order.
    static QStringList prices()
    {
        // One text per row, such as "QUADROSDET|5|14|0.25", so that two snapshots compare as plain
        // lists and a failure names the row that differs.
        QStringList all;
        for (const QString table : {"QUADROS", "PASTASMAS", "QUADROSDET", "PASTASDET"}) {
            // Line tables are told apart by the DET ending and sorted by article within a code;
            // headers are sorted by designation. Without the second key, lines of the same code
            // could come back in another order and look like a change.
            const QString detail = table.endsWith("DET") ? ", ARTIGO" : ", DESIGNACAO";
            data::Query q(program(),
                          QStringLiteral("SELECT CODIGO%1, PRECO FROM %2 ORDER BY CODIGO%1").arg(detail, table));
            q.exec();
            while (q.next())
                all << QStringList{table, q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.join(
                    '|');
        }
        return all;
    }

    std::unique_ptr<testsupport::Installation> m_inst;
};

void TestPgRecosting::initTestCase_data()
{
    // These rows multiply with a test's own data: the three price types on two backends give six
    // runs, each with its own init and cleanup.
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgres") << "postgres";
}

// Every raw-material line at the stale price 1; frame 6 without a price yet.
void TestPgRecosting::init()
{
    QFETCH_GLOBAL(QString, backend);
    m_inst = testsupport::Installation::forBackend(backend);
    if (!m_inst) return;
    m_inst->connectAll();
    // PMC is the price type for the tests that don't set another.
    data::execute(program(), "INSERT INTO PARGER (CODIGO, TIPOPRECO) VALUES (1, 'PMC')");
    // MP1 and MP4 have three different costs, so the price shows which one was taken. MP2 and MP3
    // have just a standard cost, to be used whatever the price type. SRV costs 9 throughout, so
    // its line would visibly leave 1 if it were repriced.
    data::execute(commercial(),
                  "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, PULENTRA, PMCUSTO, CUSTOPADRAO, "
                  "UNCOMPRA) VALUES ('MP1', 'Rede', '6', 0.5, 0.125, 0.2, 'M2'), "
                  "('MP2', 'Moldura', '7', 0, 0, 7.5, 'UN'), ('MP3', 'Pigmento', '8', 0, 0, 4, 'KG'), "
                  "('MP4', 'Ligante', '9', 5, 2, 3, 'KG'), ('SRV', 'Serviço', '3', 9, 9, 9, 'UN')");
    data::execute(program(), "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO, LARGURA, COMPRIM, CORES, PRECO) "
                             "VALUES (5, 'MP2', 'Quadro', 90, 120, 1, 0), (6, 'MP2', 'Pequeno', 50, 50, 1, NULL)");
    // GONE has no row in ARTIGOSCLS, while SRV has one of type 3; both lines must keep the price
    // 1, for different reasons.
    data::execute(program(),
                  "INSERT INTO QUADROSDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) VALUES "
                  "(5, 'P', 'MP1', 'Rede', 2, 1, 'M2'), (5, 'P', 'MP2', 'Moldura', 1, 1, 'UN'), "
                  "(5, 'S', '14', 'Gravar', 1, 0.25, 'H'), (5, 'P', 'GONE', 'Antigo', 1, 1, 'UN'), "
                  "(5, 'P', 'SRV', 'Outro tipo', 1, 1, 'UN'), (6, 'P', 'MP1', 'Rede', 3, 1, 'M2')");
    data::execute(program(), "INSERT INTO PASTASMAS (CODIGO, ARTIGO, DESIGNACAO, TIPOMATPRM, PRECO) "
                             "VALUES (7, 'MP3', 'Pasta', 'P', 0)");
    data::execute(program(), "INSERT INTO PASTASDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) VALUES "
                             "(7, 'P', 'MP3', 'Pigmento', 70, 1, 'KG'), (7, 'P', 'MP4', 'Ligante', 30, 1, 'KG'), "
                             "(7, 'S', '14', 'Gravar', 0.1, 3, 'H'), (7, 'S', '15', 'Dispersão', 50, 2, '%')");
}

void TestPgRecosting::cleanup()
{
    m_inst.reset();
}

void TestPgRecosting::pricedByTheParametersPriceType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("mp1");
    QTest::addColumn<double>("frame5");
    QTest::addColumn<double>("frame6");
    QTest::addColumn<double>("paste7");
    // Frame 5: 2 x MP1 + 7.5 + 0.25 (the service kept) + 1 (unknown article) + 1 (an article not of
    // types 6 to 11); frame 6: 3 x MP1, rounded; paste 7: 70 % x 4 + 30 % x MP4 + 0.1 x 3, the
    // service in "%" adding nothing.
    QTest::newRow("PMC") << "PMC" << 0.125 << 10.0 << 0.38 << 3.7;
    // Takes PULENTRA: 0.5 for MP1 and 5 for MP4, so paste 7 is 2.8 + 1.5 + 0.3 = 4.6.
    QTest::newRow("PUE") << "PUE" << 0.5 << 10.75 << 1.5 << 4.6;
    // Takes CUSTOPADRAO: 0.2 for MP1 and 3 for MP4, so frame 5 is 0.4 + 7.5 + 0.25 + 1 + 1 =
    // 10.15.
    QTest::newRow("CUP") << "CUP" << 0.2 << 10.15 << 0.6 << 4.0;
}

void TestPgRecosting::pricedByTheParametersPriceType()
{
    if (!opened()) QSKIP("TESSARIL_TEST_PG is not set");
    QFETCH(QString, type);
    QFETCH(double, mp1);
    QFETCH(double, frame5);
    QFETCH(double, frame6);
    QFETCH(double, paste7);
    data::execute(program(), "UPDATE PARGER SET TIPOPRECO = :T WHERE CODIGO = 1", {{"T", type}});
    const techdata::Recosting first = recost();
    QCOMPARE(linePrice("QUADROSDET", 5, "MP1"), mp1);
    // PULENTRA and PMCUSTO are 0 for MP2, so under PMC and PUE this price comes from its standard
    // cost instead of dropping to 0.
    QCOMPARE(linePrice("QUADROSDET", 5, "MP2"), 7.5);
    QCOMPARE(linePrice("QUADROSDET", 5, "14"), 0.25);
    QCOMPARE(linePrice("QUADROSDET", 5, "GONE"), 1.0);
    QCOMPARE(linePrice("QUADROSDET", 5, "SRV"), 1.0);
    QCOMPARE(linePrice("PASTASDET", 7, "MP3"), 4.0);
    QCOMPARE(price("QUADROS", 5), frame5);
    QCOMPARE(price("QUADROS", 6), frame6);
    QCOMPARE(price("PASTASMAS", 7), paste7);
    // Two frames and one paste. Each of them changes, since their stored prices were 0 or NULL.
    QCOMPARE(first.priced, 3);
    QCOMPARE(first.changed, 3);
    // MP1 and MP2 in frame 5, MP1 in frame 6, MP3 and MP4 in paste 7; the services, GONE and SRV
    // are not counted.
    QCOMPARE(first.linesRepriced, 5);
    QVERIFY(first.largest);
    // Frame 5 rises from 0 to at least 10, while the other two prices move by less than 5 under
    // each price type.
    QCOMPARE(int(first.largest->kind), int(Composed::Frames));
    QCOMPARE(first.largest->code, 5LL);
    QCOMPARE(first.largest->after, frame5);

    // Nothing is stale any more: the second run writes nothing.
    const QStringList before = prices();
    const techdata::Recosting second = recost();
    QCOMPARE(prices(), before);
    QCOMPARE(second.priced, 3);
    QCOMPARE(second.changed, 0);
    QCOMPARE(second.linesRepriced, 0);
    // With no price changed there is no largest change, and the summary says "nenhuma" in its
    // place.
    QVERIFY(!second.largest);
    QCOMPARE(techdata::recostingSummary(second),
             (QStringList{"Preços recalculados: 3", "Preços alterados: 0", "Maior alteração: nenhuma",
                          "Linhas de composição com novo preço: 0"}));
}

void TestPgRecosting::materialCostChangeFollowed()
{
    if (!opened()) QSKIP("TESSARIL_TEST_PG is not set");
    // Brings the prices up to date first, to 10.00, 0.38 and 3.70, so that the second run reports
    // just the effect of the two new costs.
    recost();
    // The binder's average cost goes from 2 to 2.5, the net's from 0.125 to 0.13.
    data::execute(commercial(), "UPDATE ARTIGOSCLS SET PMCUSTO = 2.5 WHERE CODIGO = 'MP4'");
    data::execute(commercial(), "UPDATE ARTIGOSCLS SET PMCUSTO = 0.13 WHERE CODIGO = 'MP1'");
    const techdata::Recosting outcome = recost();
    QCOMPARE(linePrice("PASTASDET", 7, "MP4"), 2.5);
    // 70 % x 4 + 30 % x 2.5 + 0.1 x 3 = 2.8 + 0.75 + 0.3 = 3.85.
    QCOMPARE(price("PASTASMAS", 7), 3.85);
    // 2 x 0.13 + 7.5 + 0.25 + 1 + 1 = 10.01, and frame 6 becomes 3 x 0.13 = 0.39.
    QCOMPARE(price("QUADROS", 5), 10.01);
    QCOMPARE(price("QUADROS", 6), 0.39);
    // The paste moved by 0.15 and the frames by 0.01 each, so the paste is named. The three lines
    // are MP1 in both frames and MP4 in the paste.
    QCOMPARE(techdata::recostingSummary(outcome),
             (QStringList{"Preços recalculados: 3", "Preços alterados: 3",
                          "Maior alteração: pasta 7, de 3,70 para 3,85", "Linhas de composição com novo preço: 3"}));
}

// A material whose three costs are 0 proposes no price: the one typed for its line stays, and so
// does the frame's price.
void TestPgRecosting::lineOfAnArticleWithoutCostKept()
{
    if (!opened()) QSKIP("TESSARIL_TEST_PG is not set");
    data::execute(commercial(), "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, PULENTRA, PMCUSTO, "
                                "CUSTOPADRAO, UNCOMPRA) VALUES ('MP5', 'Tela', '6', 0, 0, 0, 'M2')");
    data::execute(program(), "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO, LARGURA, COMPRIM, CORES, PRECO) "
                             "VALUES (9, 'MP2', 'Tela', 40, 40, 1, 3)");
    // 2 x 1.5 equals the 3 already stored for frame 9, so its price stays the same only if the
    // typed line price is kept.
    data::execute(program(), "INSERT INTO QUADROSDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                             "VALUES (9, 'P', 'MP5', 'Tela', 2, 1.5, 'M2')");
    recost();
    QCOMPARE(linePrice("QUADROSDET", 9, "MP5"), 1.5);
    QCOMPARE(price("QUADROS", 9), 3.0);
}

void TestPgRecosting::withoutGeneralParametersNothingWritten()
{
    if (!opened()) QSKIP("TESSARIL_TEST_PG is not set");
    data::execute(program(), "DELETE FROM PARGER");
    // Taken before any recosting, with the lines still at their out-of-date prices, so even a
    // partial write would show in the comparison.
    const QStringList before = prices();
    QString refused;
    try {
        recost();
    } catch (const data::DatabaseError &e) {
        refused = e.message();
    }
    // If recost() did not throw, refused would still be empty and this check would fail.
    QCOMPARE(refused, QString("Parâmetros Gerais Inexistentes ..."));
    QCOMPARE(prices(), before);
}

// The application object is in place before the first connection is opened and lasts until the
// tests have finished; their result becomes the exit code.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestPgRecosting test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pg_recosting.moc"
