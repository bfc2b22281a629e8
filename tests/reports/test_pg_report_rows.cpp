// Report rows read from SQL on every backend: a query result and the cached-update datasets,
// with child rows per master row, give the same laid-out lines (field names in any case,
// dates as dates).
#include "data/connections.h"
#include "data/dataset.h"
#include "data/sql.h"
#include "reports/dataset_rows.h"
#include "reports/export.h"
#include "reports/layout.h"
#include "support/installation.h"

#include <QtTest>

using namespace reports;
using testsupport::Installation;

namespace {

// Seeds one design and two frames, QD1 and QD2. Both tests compare against these rows, so a change
// here also changes kFrameLines.
void insertDesignsAndFrames(const QSqlDatabase &db)
{
    // The date is bound as a midnight QDateTime, and queryRows expects it to print without a time
    // part on either backend.
    data::execute(db, "INSERT INTO DESENHO (CODIGO, DATA, NROCORES, CLINRO) VALUES (1, :D, 3, 10)",
                  {{"D", QDateTime(QDate(2024, 2, 29), QTime(0, 0))}});
    for (int f = 1; f <= 2; ++f)
        data::execute(db,
                      "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO, LARGURA, COMPRIM, CORES, PRECO) "
                      "VALUES (:C, :A, :D, 100, 120, 1, 0)",
                      {{"C", f}, {"A", QStringLiteral("QD%1").arg(f)}, {"D", QStringLiteral("Quadro %1").arg(f)}});
    // Both composition lines belong to frame 2, which leaves frame 1 as the case of a master row
    // without child rows.
    for (const char *article : {"MP1", "MP2"})
        data::execute(db,
                      "INSERT INTO QUADROSDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                      "VALUES (2, 'M', :A, 'Rede', 1, 0.5, 'UN')",
                      {{"A", article}});
}

// Each frame, then its composition lines; field names in lower case on purpose.
Report framesReport(std::shared_ptr<const RowSource> frames, ChildRows composition)
{
    Report report;
    report.setRows(std::move(frames));
    report.detail =
        Band(5).field(QRectF(0, 0, 20, 5), "codigo", Format::integer()).field(QRectF(20, 0, 60, 5), "designacao");
    SubDetail sub;
    sub.rows = std::move(composition);
    sub.detail = Band(5).field(QRectF(20, 0, 20, 5), "Artigo");
    report.subDetails.push_back(sub);
    return report;
}

// Two millimetres become one character: the designation at 20 mm starts after ten characters, and
// so does the article, whose line has nothing in front.
const QStringList kFrameLines{"1         Quadro 1", "2         Quadro 2", "          MP1", "          MP2"};

} // namespace

class TestPgReportRows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs no slot whose name ends in _data as a test, so this one serves only as the
    // table shared by the two wrappers below.
    void backends_data();
    void queryRows_data() { backends_data(); }
    void queryRows();
    void datasetRows_data() { backends_data(); }
    void datasetRows();
};

void TestPgReportRows::backends_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgres") << "postgres";
}

void TestPgReportRows::queryRows()
{
    QFETCH(QString, backend);
    auto inst = testsupport::Installation::forBackend(backend);
    // A null installation skips this backend's row only; the other row still runs.
    if (!inst) QSKIP("TESSARIL_TEST_PG is not set");
    inst->connectAll();
    const QSqlDatabase db = data::connection(data::kProgram);
    insertDesignsAndFrames(db);

    data::Query designs(db, "SELECT CODIGO, DATA FROM DESENHO");
    designs.exec();
    const auto rows = TableRows::fromQuery(designs);
    // The names are expected in upper case on both backends, although PostgreSQL folds unquoted
    // names to lower case.
    QCOMPARE(rows->fields(), QStringList({"CODIGO", "DATA"}));
    QCOMPARE(Format::date().apply(rows->value(0, "data")), QStringLiteral("29/02/2024"));

    data::Query frames(db, "SELECT CODIGO, DESIGNACAO FROM QUADROS ORDER BY CODIGO");
    frames.exec();
    // For each frame the child query takes WCODIGO from the master's CODIGO. ORDER BY keeps MP1
    // ahead of MP2, an order SQL does not otherwise promise.
    const Report report =
        framesReport(TableRows::fromQuery(frames),
                     childQuery(db, "SELECT ARTIGO FROM QUADROSDET WHERE CODIGO = :WCODIGO ORDER BY ARTIGO",
                                {{"WCODIGO", "CODIGO"}}));
    QCOMPARE(pageLines(layout(report), 0), kFrameLines);
}

void TestPgReportRows::datasetRows()
{
    QFETCH(QString, backend);
    auto inst = testsupport::Installation::forBackend(backend);
    if (!inst) QSKIP("TESSARIL_TEST_PG is not set");
    inst->connectAll();
    insertDesignsAndFrames(data::connection(data::kProgram));

    data::Dataset frames(data::kProgram);
    frames.setSql("SELECT * FROM QUADROS ORDER BY CODIGO");
    frames.open();
    data::Dataset composition(data::kProgram);
    composition.setSql("SELECT * FROM QUADROSDET WHERE CODIGO = :WCODIGO ORDER BY ARTIGO");
    const Report report =
        framesReport(std::make_shared<DatasetRows>(frames), childDataset(composition, {{"WCODIGO", "CODIGO"}}));
    QCOMPARE(pageLines(layout(report), 0), kFrameLines);

    // The rows print as they stand in the cache, before any apply.
    frames.first();
    frames.edit();
    frames.setValue("DESIGNACAO", "Quadro alterado");
    frames.post();
    // The same Report is laid out a second time, so DatasetRows has to read the dataset during
    // layout; a copy taken at construction would still give "Quadro 1".
    QCOMPARE(pageLines(layout(report), 0).first(), QStringLiteral("1         Quadro alterado"));
}

// Runs on a QCoreApplication, so a case that needs fonts would require a different main.
QTEST_GUILESS_MAIN(TestPgReportRows)
#include "test_pg_report_rows.moc"
