// The same installation and statements on SQLite and on PostgreSQL: created schema, identity
// columns, keys, cross-database selects with the case-insensitive collation, bound LIKE patterns.
#include "data/connections.h"
#include "data/schema.h"
#include "data/sql.h"
#include "support/installation.h"

#include <QtTest>

using testsupport::Installation;

namespace {

QSqlDatabase program()
{
    return data::connection(data::kProgram);
}
QSqlDatabase commercial()
{
    return data::connection(data::kCommercial);
}

// Reads on from the query's current position to its end, so the query must have been executed and
// has no rows left afterwards. A NULL comes out as an empty string.
QStringList column(data::Query &q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// Runs the same statements against both backends and expects the same answers. The data functions
// name the backend, and OPEN_INSTALLATION builds a fresh installation for each row and connects
// its databases, which the tests then reach by connection name through program() and commercial().
// Since every row starts from a new installation, the tests can use fixed codes and exact row
// counts. PostgreSQL rows are skipped when no test server is configured, while the SQLite rows
// still run.
class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void backends_data();
    // Qt Test looks for a function with the test's name and "_data", so each test that only needs
    // the two backends forwards to the shared one.
    void schemaHoldsEveryDeclaredColumn_data() { backends_data(); }
    void schemaHoldsEveryDeclaredColumn();
    void keysAndIdentity_data() { backends_data(); }
    void keysAndIdentity();
    void crossDatabaseSelect_data() { backends_data(); }
    void crossDatabaseSelect();
    void likePatternIsBound_data() { backends_data(); }
    void likePatternIsBound();
    void textComparesAsOnTheServer_data();
    void textComparesAsOnTheServer();
    void datesCompareAsDates_data();
    void datesCompareAsDates();
    void refusedLoginNamesAlias();
};

void TestDatabase::backends_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgres") << "postgres";
}

// A macro and not a function, because QSKIP has to return from the test itself and inst has to
// live until the test ends. A test that uses it must have a "backend" column in its data. The last
// statement has no semicolon; the place of use supplies it.
#define OPEN_INSTALLATION()                                                                                            \
    QFETCH(QString, backend);                                                                                          \
    auto inst = testsupport::Installation::forBackend(backend);                                                        \
    if (!inst) QSKIP("TESSARIL_TEST_PG is not set");                                                                   \
    inst->connectAll()

// Compares the declared schema with what the database reports, for each role on its own
// connection.
void TestDatabase::schemaHoldsEveryDeclaredColumn()
{
    OPEN_INSTALLATION();
    using data::schema::Database;
    const std::pair<Database, const char *> roles[] = {{Database::General, data::kGeneral},
                                                       {Database::Commercial, data::kCommercial},
                                                       {Database::Accounting, data::kAccounting},
                                                       {Database::Program, data::kProgram}};
    int tables = 0;
    for (const auto &[role, conn] : roles) {
        QSqlDatabase db = data::connection(QLatin1String(conn));
        const data::Dialect &dialect = data::dialectOf(db);
        for (const data::schema::Table *t : data::schema::tablesOf(role)) {
            QVERIFY2(dialect.tableExists(db, QLatin1String(t->name)), t->name);
            for (const auto &c : t->columns)
                QVERIFY2(dialect.columnExists(db, QLatin1String(t->name), QLatin1String(c.name)),
                         qPrintable(QStringLiteral("%1.%2").arg(QLatin1String(t->name), QLatin1String(c.name))));
            // Counted over all roles and compared with the whole declaration below, because a
            // table belonging to none of the four roles would otherwise go unchecked.
            ++tables;
        }
        // The checks above would also pass if the two functions always answered true; these two
        // show that they can answer false.
        QVERIFY(!dialect.tableExists(db, QStringLiteral("NAO_EXISTE")));
        QVERIFY(!dialect.columnExists(db, QStringLiteral("EMPRESAS"), QStringLiteral("NAO_EXISTE")));
    }
    QCOMPARE(tables, int(data::schema::tables().size()));
    // A second creation finds every table and creates nothing.
    for (const auto &[role, conn] : roles) {
        QSqlDatabase db = data::connection(QLatin1String(conn));
        QCOMPARE(data::schema::createMissing(db, data::dialectOf(db), role), QStringList());
    }
}

void TestDatabase::keysAndIdentity()
{
    OPEN_INSTALLATION();
    QSqlDatabase db = program();
    // DETAIL is left out, so the database has to number the rows.
    const char *insertLine = "INSERT INTO QUADROSDET (CODIGO, ARTIGO, QTD) VALUES (:C, :A, :Q)";
    data::execute(db, insertLine, {{"C", 7}, {"A", "TELA"}, {"Q", 1.5}});
    data::execute(db, insertLine, {{"C", 7}, {"A", "TINTA"}, {"Q", 2.0}});
    data::execute(db, insertLine, {{"C", 8}, {"A", "TELA"}, {"Q", 1.0}});
    data::Query q(db, "SELECT DETAIL FROM QUADROSDET ORDER BY DETAIL");
    q.exec();
    // The headers are 7, 7 and 8 and the numbers 1, 2 and 3: one sequence runs through the whole
    // table, as in SQLite's trigger.
    QCOMPARE(column(q), QStringList({"1", "2", "3"}));

    data::execute(db, "INSERT INTO TIPOCUSTO (CODIGO, DESIGNACAO) VALUES (1, 'A')");
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError,
                             data::execute(db, "INSERT INTO TIPOCUSTO (CODIGO, DESIGNACAO) VALUES (1, 'B')"));
    // Texts come back right-trimmed.
    data::execute(db, "INSERT INTO TIPOCUSTO (CODIGO, DESIGNACAO) VALUES (2, :D)", {{"D", "CUSTO   "}});
    QCOMPARE(data::scalar(db, "SELECT DESIGNACAO FROM TIPOCUSTO WHERE CODIGO = 2").toString(), QString("CUSTO"));
}

// Joins an article table and a sheet table that lie in different databases, over one connection.
void TestDatabase::crossDatabaseSelect()
{
    OPEN_INSTALLATION();
    // A sheet of the program database names its service article in another letter case than the
    // commercial database's article table.
    data::execute(commercial(), "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO) VALUES (:C, :D, '3')",
                  {{"C", "EST-AZUL"}, {"D", "ESTAMPADO AZUL"}});
    data::execute(commercial(), "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO) VALUES (:C, :D, '3')",
                  {{"C", "EST-VERDE"}, {"D", "ESTAMPADO VERDE"}});
    data::execute(program(), "INSERT INTO FICTECMAS (CODIGO, COMPONENTE, ARTIGO_SERV) VALUES (:N, 1, :A)",
                  {{"N", 10}, {"A", "est-azul"}});
    data::execute(program(), "INSERT INTO FICTECMAS (CODIGO, COMPONENTE, ARTIGO_SERV) VALUES (:N, 2, :A)",
                  {{"N", 10}, {"A", "EST-AZUL"}});
    data::execute(program(), "INSERT INTO FICTECMAS (CODIGO, COMPONENTE, ARTIGO_SERV) VALUES (:N, 1, :A)",
                  {{"N", 11}, {"A", "OUTRO"}});

    // Sent on the commercial connection, so TESSARIL.. must be rewritten to reach the program
    // database. The collation is what lets "est-azul" match "EST-AZUL"; without it the first
    // component would be missing from the result.
    data::Query q(commercial(), "SELECT A.CODIGO, F.COMPONENTE FROM ARTIGOSCLS A INNER JOIN TESSARIL..FICTECMAS F "
                                "ON F.ARTIGO_SERV = A.CODIGO COLLATE SQL_Latin1_General_CP1_CI_AS "
                                "WHERE F.CODIGO = :WCodigo ORDER BY F.COMPONENTE");
    q.bind("WCodigo", 10).exec();
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u'/' + q.value(1).toString();
    // Both rows show the article table's spelling, since A.CODIGO is selected. Sheet 11 is left
    // out by the bound code, and EST-VERDE by having no sheet.
    QCOMPARE(rows, QStringList({"EST-AZUL/1", "EST-AZUL/2"}));

    // The program connection reaches the general database.
    QCOMPARE(data::scalar(program(), "SELECT NOME FROM VIDAVAVUD..EMPRESAS WHERE EMPNRO = 1").toString(),
             QString("EMPRESA DE TESTE"));
}

// Passes patterns as bound values and checks that quotes, percent signs and accents in them reach
// the comparison intact.
void TestDatabase::likePatternIsBound()
{
    OPEN_INSTALLATION();
    QSqlDatabase db = commercial();
    // The codes are taken from the largest present plus one, giving 1, 2 and 3, so ordering by
    // CODIGO returns the names in this order.
    for (const char *name : {"CONFECÇÕES O'NEILL", "TÊXTEIS 50% ALGODÃO", "MALHAS DO NORTE"})
        data::execute(
            db, "INSERT INTO CLIENTES (CODIGO, NOME) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM CLIENTES), :N)",
            {{"N", QString::fromUtf8(name)}});
    auto matching = [&](const QString &pattern) {
        data::Query q(db, "SELECT NOME FROM CLIENTES WHERE NOME LIKE :WPat ORDER BY CODIGO");
        q.bind("WPat", pattern).exec();
        return column(q);
    };
    QCOMPARE(matching("%O'NEILL%"), QStringList({QString::fromUtf8("CONFECÇÕES O'NEILL")}));
    // This statement has no ESCAPE, so all three percent signs are wildcards and the pattern only
    // means "contains 50".
    QCOMPARE(matching("%50%%"), QStringList({QString::fromUtf8("TÊXTEIS 50% ALGODÃO")}));
    QCOMPARE(matching("%"), QStringList({QString::fromUtf8("CONFECÇÕES O'NEILL"),
                                         QString::fromUtf8("TÊXTEIS 50% ALGODÃO"), "MALHAS DO NORTE"}));
    // Text that would change an assembled statement only ever matches as a pattern.
    QCOMPARE(matching("' OR '1'='1"), QStringList());
    // The empty result alone would not show that nothing was deleted; the count of 3 that follows
    // does.
    QCOMPARE(matching("%'; DELETE FROM CLIENTES; --"), QStringList());
    QCOMPARE(data::scalar(db, "SELECT COUNT(*) FROM CLIENTES").toInt(), 3);
    // Case-insensitive, as on the production server.
    QCOMPARE(matching("malhas%"), QStringList({"MALHAS DO NORTE"}));
}

void TestDatabase::textComparesAsOnTheServer_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("given"); // LIKE pattern (escape "!") and compared value
    QTest::addColumn<bool>("likeMatches");
    QTest::addColumn<bool>("equal");
    struct Case {
        const char *name, *stored, *given;
        bool likeMatches, equal;
    };
    // likeMatches and equal part where the given text holds wildcards: "malhas%" matches as a
    // pattern but is not equal, since "=" takes the percent sign literally. "confec__ões" needs
    // eleven characters and CONFECÇÕES has ten. In "%50!%%" the "!" makes the next percent sign
    // literal, so "50%" matches and "500" does not.
    const Case cases[] = {
        {"letters beyond ASCII", "CONFECÇÕES", "confecções", true, true},
        {"within a pattern", "CONFECÇÕES LDA", "%confecções%", true, false},
        {"accents count", "CONFECÇÕES", "confeccoes", false, false},
        {"accent against another", "ÁGUA", "àgua", false, false},
        {"mixed case", "Tecelagem Ação", "TECELAGEM AÇÃO", true, true},
        {"other scripts", "ПРИВЕТ", "привет", true, true},
        {"ASCII", "MALHAS DO NORTE", "malhas%", true, false},
        {"one character for _", "CONFECÇÕES", "confec_ões", true, false},
        {"_ is one character only", "CONFECÇÕES", "confec__ões", false, false},
        {"escaped percent", "TÊXTEIS 50% ALGODÃO", "%50!%%", true, false},
        {"escaped percent is literal", "TÊXTEIS 500 ALGODÃO", "%50!%%", false, false},
        {"different text", "CONFECÇÕES", "confecçõe", false, false},
    };
    // Every case runs on both backends, 24 rows in all, each with the backend in its name so that
    // a failure shows where it happened.
    for (const char *backend : {"sqlite", "postgres"})
        for (const Case &c : cases)
            QTest::addRow("%s %s", backend, c.name)
                << backend << QString::fromUtf8(c.stored) << QString::fromUtf8(c.given) << c.likeMatches << c.equal;
}

// LIKE and the case-insensitive collation give the same rows on every backend: every letter
// compares without its case, never without its accent.
void TestDatabase::textComparesAsOnTheServer()
{
    OPEN_INSTALLATION();
    QFETCH(QString, stored);
    QFETCH(QString, given);
    QFETCH(bool, likeMatches);
    QFETCH(bool, equal);
    QSqlDatabase db = commercial();
    // The only customer in the table, so each count below is 0 or 1.
    data::execute(db, "INSERT INTO CLIENTES (CODIGO, NOME) VALUES (1, :N)", {{"N", stored}});
    const auto count = [&](const char *sql) { return data::scalar(db, sql, {{"G", given}}).toInt(); };
    QCOMPARE(count("SELECT COUNT(*) FROM CLIENTES WHERE NOME LIKE :G ESCAPE '!'"), likeMatches ? 1 : 0);
    // Checked separately because NOT LIKE is an operator of its own in a statement and must be the
    // exact opposite of LIKE for a stored text.
    QCOMPARE(count("SELECT COUNT(*) FROM CLIENTES WHERE NOME NOT LIKE :G ESCAPE '!'"), likeMatches ? 0 : 1);
    QCOMPARE(count("SELECT COUNT(*) FROM CLIENTES WHERE NOME = :G COLLATE SQL_Latin1_General_CP1_CI_AS"),
             equal ? 1 : 0);
}

void TestDatabase::datesCompareAsDates_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("form"); // how the dates are written into the table
    for (const char *backend : {"sqlite", "postgres"})
        for (const char *form : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz"})
            QTest::addRow("%s %s", backend, form) << backend << form;
}

// A range of days takes its first and last day and leaves out the days around it, whatever text
// form the stored dates have.
void TestDatabase::datesCompareAsDates()
{
    OPEN_INSTALLATION();
    QFETCH(QString, form);
    // The two middle dates are the first and last day of March and the outer two are the days next
    // to them. The late times show that a time of day neither brings 29 February in nor pushes 31
    // March out.
    const QDateTime dates[] = {{QDate(2024, 2, 29), QTime(18, 30)},
                               {QDate(2024, 3, 1), QTime(0, 0)},
                               {QDate(2024, 3, 31), QTime(18, 30)},
                               {QDate(2024, 4, 1), QTime(0, 0)}};
    int code = 0;
    for (const QDateTime &d : dates)
        data::execute(program(), "INSERT INTO DESENHO (CODIGO, DATA) VALUES (:C, :D)",
                      {{"C", ++code}, {"D", d.toString(form)}});
    // The upper bound is the day after the last with "<", because "<=" with 31 March at midnight
    // would lose the row of 18:30. DATE_VALUE matters on SQLite, which stores dates as text: there
    // "2024-03-01" sorts before "2024-03-01T00:00:00", and the first day would drop out.
    data::Query q(program(), "SELECT CODIGO FROM DESENHO WHERE DATE_VALUE(DATA) >= DATE_VALUE(:First)"
                             " AND DATE_VALUE(DATA) < DATE_VALUE(:AfterLast) ORDER BY CODIGO");
    // Bound as date values, not as text in the row's form, so the same parameters have to work
    // with all four stored forms.
    q.bind("First", QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    q.bind("AfterLast", QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    q.exec();
    QCOMPARE(column(q), QStringList({"2", "3"}));
}

// Has no data rows: an SQLite file knows no logins, so only PostgreSQL can refuse one, and the
// test makes its own check for the server.
void TestDatabase::refusedLoginNamesAlias()
{
    const auto pg = testsupport::testPostgres();
    if (!pg) QSKIP("TESSARIL_TEST_PG is not set");
    auto inst = Installation::postgres(*pg);
    try {
        // The configuration is that of a working installation, so the alias resolves and the login
        // is the one thing wrong.
        data::openConnection(inst->config(), "T_REFUSED", "TESS01", {"utilizador_inexistente", "x"});
        QFAIL("a refused login must raise an error");
    } catch (const data::DatabaseError &e) {
        QVERIFY2(e.message().contains("TESS01"), qPrintable(e.message()));
    }
    // A refused login must not leave a half-open connection under the name.
    QVERIFY(!data::isConnected("T_REFUSED"));
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "test_pg_database.moc"
