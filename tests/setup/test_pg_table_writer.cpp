// Setup's table writer on SQLite and PostgreSQL: rows sent several to a statement end up as they do
// one by one (numbers the database assigns included); a table that has rows takes each key once;
// a failed statement is reported, and a writer left by an exception writes nothing more.
#include "data/sql.h"
#include "setup/table_writer.h"
#include "support/installation.h"

#include <QSqlRecord>
#include <QtTest>
#include <stdexcept>

using data::schema::Database;
using setup::TableWriter;
using testsupport::Installation;

namespace {

const QStringList kHeaderColumns{"CODIGO", "ARTIGO", "DESIGNACAO", "LARGURA", "COMPRIM", "CORES", "PRECO"};
const QStringList kLineColumns{"CODIGO", "MAT_SERV", "ARTIGO", "DESIGNACAO", "QTD", "PRECO", "UNIDADE"};
const QStringList kDesignColumns{"CODIGO", "DATA", "NROCORES", "DESENV", "PRECOESTAMP", "OBSERV1"};

// Frames with their lines (numbered by the database) and designs with dates, nulls, fractions and
// texts beyond ASCII, enough for several full statements and a last partial one on each backend.
void writeSample(const QSqlDatabase &db, int rowsPerInsert)
{
    data::Transaction t(db);
    {
        TableWriter headers(db, Database::Program, "QUADROS", kHeaderColumns, false, rowsPerInsert);
        TableWriter lines(db, Database::Program, "QUADROSDET", kLineColumns, true, rowsPerInsert);
        TableWriter designs(db, Database::Program, "DESENHO", kDesignColumns, false, rowsPerInsert);
        for (int code = 1; code <= 170; ++code) {
            headers.add({code, QStringLiteral("QD%1").arg(code), QStringLiteral("QUADRO Nº %1 — ÇÃO").arg(code), 50,
                         70, code % 4, code % 9 == 0 ? QVariant() : QVariant(code / 7.0)});
            for (int k = 0; k < code % 13; ++k)
                lines.add({code, k % 2 ? "S" : "M", QStringLiteral("ART%1").arg(k), k == 3 ? QVariant() : "MALHA €",
                           0.1 * k + code / 3.0, 1.25 * k, "UN"});
            const QDateTime when(QDate(2024, 3, 1).addDays(code), code % 5 ? QTime(0, 0) : QTime(13, 45, 7, 250));
            designs.add({code, code % 11 ? QVariant(when) : QVariant(), code % 8, code % 2 ? "S" : "N",
                         code * 0.015, QStringLiteral("LOGÓTIPO %1").arg(code)});
        }
    }
    t.commit();
}

QStringList rowsOf(const QSqlDatabase &db, const QString &sql)
{
    data::Query q(db, sql);
    q.exec();
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.raw().record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << cells.join(u'|');
    }
    return rows;
}

const char *const kSnapshots[] = {"SELECT * FROM QUADROS ORDER BY CODIGO", "SELECT * FROM QUADROSDET ORDER BY DETAIL",
                                  "SELECT * FROM DESENHO ORDER BY CODIGO"};

} // namespace

class TestPgTableWriter : public QObject {
    Q_OBJECT
private slots:
    void batchedRowsEqualRowByRow_data();
    void batchedRowsEqualRowByRow();
    void tableWithRowsTakesEachKeyOnce_data() { backends(); }
    void tableWithRowsTakesEachKeyOnce();
    void failuresAndAbandonedWriters_data() { backends(); }
    void failuresAndAbandonedWriters();

private:
    static void backends();
    // An installation of the backend of the current row; skips the row without a test cluster.
    static std::unique_ptr<Installation> installation();
};

void TestPgTableWriter::backends()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgres") << "postgres";
}

std::unique_ptr<Installation> TestPgTableWriter::installation()
{
    QFETCH(QString, backend);
    return Installation::forBackend(backend);
}

void TestPgTableWriter::batchedRowsEqualRowByRow_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("rowsPerInsert");
    for (const char *backend : {"sqlite", "postgres"})
        for (int rows : {7, setup::kRowsPerInsert})
            QTest::addRow("%s, %d rows a statement", backend, rows) << backend << rows;
}

void TestPgTableWriter::batchedRowsEqualRowByRow()
{
    QFETCH(int, rowsPerInsert);
    auto byRow = installation();
    if (!byRow) QSKIP("no PostgreSQL test cluster (TESSARIL_TEST_PG)");
    auto batched = installation();
    writeSample(byRow->installer().program(), 1);
    writeSample(batched->installer().program(), rowsPerInsert);
    for (const char *sql : kSnapshots) {
        const QStringList expected = rowsOf(byRow->installer().program(), QLatin1String(sql));
        QVERIFY(expected.size() >= 170);
        QCOMPARE(rowsOf(batched->installer().program(), QLatin1String(sql)), expected);
    }
    // The lines are numbered in the order they were added, from 1.
    const QStringList firstLine = rowsOf(batched->installer().program(),
                                         "SELECT CODIGO, DETAIL, ARTIGO FROM QUADROSDET WHERE DETAIL = 1");
    QCOMPARE(firstLine, QStringList{"1|1|ART0"});
}

void TestPgTableWriter::tableWithRowsTakesEachKeyOnce()
{
    auto inst = installation();
    if (!inst) QSKIP("no PostgreSQL test cluster (TESSARIL_TEST_PG)");
    const QSqlDatabase db = inst->installer().program();
    data::execute(db, "INSERT INTO QUADROS (CODIGO, ARTIGO) VALUES (2, 'ANTES')");
    {
        TableWriter w(db, Database::Program, "QUADROS", {"CODIGO", "ARTIGO"}, false, 3);
        QVERIFY(w.add({1, "PRIMEIRO"}));
        QVERIFY(!w.add({2, "JA EXISTIA"}));
        QVERIFY(w.add({3, "TERCEIRO"}));
        QVERIFY(!w.add({1, "REPETIDO"})); // taken just before, not yet written when it came
        QVERIFY(w.add({4, "QUARTO"}));
    }
    QCOMPARE(rowsOf(db, "SELECT CODIGO, ARTIGO FROM QUADROS ORDER BY CODIGO"),
             (QStringList{"1|PRIMEIRO", "2|ANTES", "3|TERCEIRO", "4|QUARTO"}));
}

void TestPgTableWriter::failuresAndAbandonedWriters()
{
    auto inst = installation();
    if (!inst) QSKIP("no PostgreSQL test cluster (TESSARIL_TEST_PG)");
    const QSqlDatabase db = inst->installer().program();
    // Two rows of one key in a table that was empty: the statement that holds them fails, and the
    // failure reaches the caller, at the latest when the writer's scope ends.
    bool failed = false;
    try {
        TableWriter w(db, Database::Program, "QUADROS", {"CODIGO", "ARTIGO"}, false, 10);
        w.add({1, "A"});
        w.add({1, "B"});
    } catch (const data::DatabaseError &) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(data::scalar(db, "SELECT COUNT(*) FROM QUADROS").toInt(), 0);

    // Left by an exception before its rows were sent, the writer sends nothing.
    try {
        TableWriter w(db, Database::Program, "QUADROS", {"CODIGO", "ARTIGO"}, false, 10);
        w.add({5, "PENDENTE"});
        throw std::runtime_error("interrupted");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(data::scalar(db, "SELECT COUNT(*) FROM QUADROS").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestPgTableWriter)
#include "test_pg_table_writer.moc"
