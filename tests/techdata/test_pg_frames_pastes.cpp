// The frames' and pastes' datasets on each backend: composition lines numbered by the database
// and following their header, the composition totals the prices come from, and a deleted header
// taking its lines with it in the same transaction, or none of them when its delete fails.
#include "data/sql.h"
#include "data/tess_module.h"
#include "support/installation.h"
#include "ui/application.h"

#include <QtTest>

// Checks how the header datasets QUADROS and PASTASMAS work with their line tables, on each
// backend in turn. init seeds frame 5 with two lines and frame 6 with one, and each test starts
// from those rows again because cleanup drops the installation. The tests change data both through
// the datasets of a local TDTTESS and by direct SQL, which plays the part of another user; after
// direct SQL an open dataset has to be refreshed to see the change. Stored results are counted by
// lines(), past the datasets.
class TestPgFramesPastes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void linesFollowTheirHeaderAndAreNumbered();
    void deletedHeaderTakesItsLines();
    void failedDeleteKeepsTheLines();

private:
    bool opened() const { return bool(m_inst); }
    QSqlDatabase program() const { return data::connection(data::kProgram); }
    // The table name is put into the text because SQL cannot bind an identifier; the code is
    // bound. Counting in the database shows what was really stored, whatever a dataset still
    // holds.
    int lines(const char *table, int code) const
    {
        return data::scalar(program(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO = :C").arg(table),
                            {{"C", code}})
            .toInt();
    }

    std::unique_ptr<testsupport::Installation> m_inst;
};

void TestPgFramesPastes::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgres") << "postgres";
}

void TestPgFramesPastes::init()
{
    QFETCH_GLOBAL(QString, backend);
    m_inst = testsupport::Installation::forBackend(backend);
    // Leaves m_inst null, which the tests turn into a skip through opened().
    if (!m_inst) return;
    m_inst->connectAll();
    data::execute(program(), "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO, LARGURA, COMPRIM, CORES, PRECO) "
                             "VALUES (5, 'MP1', 'Quadro', 90, 120, 1, 0), (6, 'MP1', 'Outro', 50, 50, 1, 0)");
    // DETAIL is left out, so the database numbers these lines itself.
    data::execute(program(), "INSERT INTO QUADROSDET (CODIGO, MAT_SERV, ARTIGO, DESIGNACAO, QTD, PRECO, UNIDADE) "
                             "VALUES (5, 'P', 'MP1', 'Rede', 1, 0.125, 'M2'), (5, 'S', '14', 'Gravar', 1, 0.25, 'H'), "
                             "(6, 'P', 'MP1', 'Rede', 2, 1, 'M2')");
}

void TestPgFramesPastes::cleanup()
{
    m_inst.reset();
}

void TestPgFramesPastes::linesFollowTheirHeaderAndAreNumbered()
{
    if (!opened()) QSKIP("TESSARIL_TEST_PG is not set");
    data::TDTTESS tess;
    tess.QUADROS.open();
    // The header is already open on its first row, frame 5, so the detail shows the 2 lines of
    // that frame and not all 3.
    tess.QUADROSDET.open();
    QCOMPARE(tess.QUADROSDET.rowCount(), 2);
    tess.QUADROSDET.append();
    tess.QUADROSDET.setValue("CODIGO", 5);
    tess.QUADROSDET.setValue("MAT_SERV", "P");
    tess.QUADROSDET.setValue("ARTIGO", "MP2");
    tess.QUADROSDET.setValue("QTD", 0.5);
    tess.QUADROSDET.setValue("PRECO", 2);
    tess.QUADROSDET.applyUpdates();
    // DETAIL was not set on the appended line; reading again brings in the number the database
    // gave it, higher than that of the line before.
    tess.QUADROSDET.refresh();
    QCOMPARE(tess.QUADROSDET.rowCount(), 3);
    QVERIFY(tess.QUADROSDET.value(2, "DETAIL").toInt() > tess.QUADROSDET.value(1, "DETAIL").toInt());
    // 1 x 0.125 + 1 x 0.25 from the seeded lines and 0.5 x 2 from the new one make 1.375.
    QCOMPARE(data::scalar(program(), "SELECT SUM(QTD*PRECO) AS VALOR FROM QUADROSDET WHERE CODIGO = :WCODIGO",
                          {{"WCODIGO", 5}})
                 .toDouble(),
             1.375);
    // Moving the header to frame 6 is enough for the open detail to show that frame's single line.
    tess.QUADROS.next();
    QCOMPARE(tess.QUADROSDET.rowCount(), 1);
}

void TestPgFramesPastes::deletedHeaderTakesItsLines()
{
    if (!opened()) QSKIP("TESSARIL_TEST_PG is not set");
    data::TDTTESS tess;
    tess.QUADROS.open();
    tess.QUADROS.remove(); // frame 5
    // QUADROSDET has not been opened here, so removing the lines cannot depend on an open detail
    // dataset. Frame 6 keeps its line, which shows the delete is limited to the header's own code.
    tess.QUADROS.applyUpdates();
    QCOMPARE(lines("QUADROSDET", 5), 0);
    QCOMPARE(lines("QUADROSDET", 6), 1);
    data::execute(program(), "INSERT INTO PASTASMAS (CODIGO, ARTIGO, DESIGNACAO, TIPOMATPRM, PRECO) "
                             "VALUES (5, 'MP1', 'Pasta', 'P', 0)");
    data::execute(program(), "INSERT INTO PASTASDET (CODIGO, MAT_SERV, ARTIGO, QTD, PRECO) VALUES (5, 'P', 'MP1', 60, 1)");
    tess.PASTASMAS.open();
    tess.PASTASMAS.remove();
    tess.PASTASMAS.applyUpdates();
    QCOMPARE(lines("PASTASDET", 5), 0);
    // A frame inserted with the deleted number starts without lines.
    data::execute(program(), "INSERT INTO QUADROS (CODIGO, ARTIGO, DESIGNACAO, LARGURA, COMPRIM) "
                             "VALUES (5, 'MP1', 'Novo', 1, 1)");
    // The new frame 5 came in by direct SQL, so the open dataset must read again before locate()
    // can find it. A line left over from the old frame 5 would show up under it.
    tess.QUADROS.refresh();
    tess.QUADROSDET.open();
    QVERIFY(tess.QUADROS.locate("CODIGO", {5}));
    QCOMPARE(tess.QUADROSDET.rowCount(), 0);
}

void TestPgFramesPastes::failedDeleteKeepsTheLines()
{
    if (!opened()) QSKIP("TESSARIL_TEST_PG is not set");
    data::TDTTESS tess;
    // Cleared before the failing apply, whose error the test expects as a DatabaseError thrown by
    // applyUpdates().
    tess.QUADROS.setUpdateErrorHandler({});
    tess.QUADROS.open();
    tess.QUADROS.remove(); // frame 5
    // Another user deleted the frame meanwhile: the delete finds no row and the apply fails.
    data::execute(program(), "DELETE FROM QUADROS WHERE CODIGO = 5");
    // A third line for frame 5, added after the header's removal was marked but before it is
    // applied.
    data::execute(program(), "INSERT INTO QUADROSDET (CODIGO, MAT_SERV, ARTIGO, QTD, PRECO) VALUES (5, 'P', 'MP3', 1, 1)");
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, tess.QUADROS.applyUpdates());
    // The 2 seeded lines and the one added above. A smaller count would mean that lines were
    // deleted although the header's delete failed.
    QCOMPARE(lines("QUADROSDET", 5), 3);
}

// The application object is built before the tests and destroyed after them; a non-zero exit code
// reports failures.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestPgFramesPastes test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pg_frames_pastes.moc"
