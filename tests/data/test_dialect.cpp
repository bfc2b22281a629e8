// Statement rewriting per backend, configuration errors, password storage and SQLite's identity
// numbering.
#include "data/config.h"
#include "data/connections.h"
#include "data/dialect.h"
#include "data/errors.h"
#include "data/password.h"
#include "data/schema.h"
#include "data/sql.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

// Checks the data layer with nothing but SQLite files and plain text. The rewriting test compares
// strings and opens no connection, so it covers mssql and PostgreSQL without a server. The other
// tests go through openConnection and the password functions. They share no state: each one builds
// its own configuration and temporary directory where it needs them, and uses its own connection
// name (T1, T2, T3), so they can run in any order or alone.
class TestDialect : public QObject {
    Q_OBJECT
private slots:
    void rewrite_data();
    void rewrite();
    void missingAliasNamesIt();
    void missingSqliteFileCreatesNothing();
    void passwords();
    void sqliteIdentityNumbersTheWholeTable();
};

void TestDialect::rewrite_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    // One statement goes through all three backends, so the rows show exactly what each must
    // change: the database prefix, the collation name and LIKE. On mssql only the linked name
    // differs, TESSARIL.. becoming TESS01.. with both dots kept.
    const QString cross = QStringLiteral(
        "SELECT A.CODIGO FROM ARTIGOSCLS A INNER JOIN TESSARIL..FICTECMAS F "
        "ON F.ARTIGO_SERV = A.CODIGO COLLATE SQL_Latin1_General_CP1_CI_AS WHERE A.DESIGNACAO LIKE :WPat");
    QTest::newRow("sqlite cross-database")
        << "sqlite" << cross
        << "SELECT A.CODIGO FROM ARTIGOSCLS A INNER JOIN TESSARIL.FICTECMAS F "
           "ON F.ARTIGO_SERV = A.CODIGO COLLATE tessaril_ci WHERE A.DESIGNACAO LIKE :WPat";
    QTest::newRow("postgres cross-database")
        << "postgres" << cross
        << "SELECT A.CODIGO FROM ARTIGOSCLS A INNER JOIN tess01.FICTECMAS F "
           "ON F.ARTIGO_SERV = A.CODIGO COLLATE tessaril_ci WHERE A.DESIGNACAO ILIKE :WPat";
    QTest::newRow("mssql cross-database")
        << "mssql" << cross
        << "SELECT A.CODIGO FROM ARTIGOSCLS A INNER JOIN TESS01..FICTECMAS F "
           "ON F.ARTIGO_SERV = A.CODIGO COLLATE SQL_Latin1_General_CP1_CI_AS WHERE A.DESIGNACAO LIKE :WPat";
    // Holds the marker in upper case, in lower case with a space before the parenthesis, and as
    // the start of the longer name DATE_VALUE_X, which must come through unchanged.
    const QString dates = QStringLiteral("SELECT 1 FROM T WHERE DATE_VALUE(D.DATAENTRG) >= date_value (:WDat) "
                                         "AND DATE_VALUE_X = 1");
    QTest::newRow("sqlite dates") << "sqlite" << dates
                                  << "SELECT 1 FROM T WHERE julianday(D.DATAENTRG) >= julianday (:WDat) "
                                     "AND DATE_VALUE_X = 1";
    // Here the word is dropped and its parentheses stay. The space before "(:WDat)" stays too,
    // which is why the expected text has two spaces after ">=".
    QTest::newRow("postgres dates") << "postgres" << dates
                                    << "SELECT 1 FROM T WHERE (D.DATAENTRG) >=  (:WDat) AND DATE_VALUE_X = 1";
    QTest::newRow("mssql dates") << "mssql" << dates
                                 << "SELECT 1 FROM T WHERE (D.DATAENTRG) >=  (:WDat) AND DATE_VALUE_X = 1";
    // The prefix is found in any letter case and replaced by the linked name as it was given to
    // setLink; the table name after it keeps its own case.
    QTest::newRow("general database prefix, lower case") << "postgres"
                                                         << "select versao from vidavavud..ACTUAL_VERSAO"
                                                         << "select versao from geral.ACTUAL_VERSAO";
    // The doubled quote in it''s must not be taken for the end of the literal. The LIKE inside the
    // quotes stays, while the operator after them still becomes ILIKE.
    QTest::newRow("quoted text untouched") << "postgres"
                                           << "SELECT 'TESSARIL..X LIKE it''s' FROM T WHERE N LIKE 'a'"
                                           << "SELECT 'TESSARIL..X LIKE it''s' FROM T WHERE N ILIKE 'a'";
    // A placeholder that was rewritten would no longer match the name under which the caller binds
    // its value.
    QTest::newRow("parameter named like a keyword") << "postgres"
                                                    << "UPDATE T SET A = :LIKE WHERE B = :OLD_TESSARIL"
                                                    << "UPDATE T SET A = :LIKE WHERE B = :OLD_TESSARIL";
    QTest::newRow("identifier containing a keyword") << "postgres"
                                                     << "SELECT UNLIKELY, LIKED FROM T"
                                                     << "SELECT UNLIKELY, LIKED FROM T";
    // No link is set for OTHER, so even on SQLite, where a linked prefix loses one of its dots,
    // both dots stay.
    QTest::newRow("unknown prefix untouched") << "sqlite"
                                              << "SELECT * FROM OTHER..T"
                                              << "SELECT * FROM OTHER..T";
    QTest::newRow("comment untouched") << "postgres"
                                       << "SELECT 1 -- x LIKE y\nFROM T"
                                       << "SELECT 1 -- x LIKE y\nFROM T";
}

void TestDialect::rewrite()
{
    QFETCH(QString, backend);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    // The result of backendFromName is dereferenced directly, so every backend named in the rows
    // must be one it knows.
    auto dialect = data::Dialect::create(*data::backendFromName(backend));
    // The links differ from the names in the statements on postgres and mssql, so the expected
    // texts show that the linked name is written and not the original one.
    if (backend == u"sqlite") {
        dialect->setLink("TESSARIL", "TESSARIL");
        dialect->setLink("VIDAVAVUD", "VIDAVAVUD");
    } else if (backend == u"postgres") {
        dialect->setLink("TESSARIL", "tess01");
        dialect->setLink("VIDAVAVUD", "geral");
    } else {
        dialect->setLink("TESSARIL", "TESS01");
        dialect->setLink("VIDAVAVUD", "GERAL");
    }
    QCOMPARE(dialect->rewrite(sql), expected);
}

// The configuration is empty, so the lookup of the alias itself has to fail. QFAIL records a
// failure and leaves the function; it is reached only when openConnection raises nothing.
void TestDialect::missingAliasNamesIt()
{
    data::Config config;
    try {
        data::openConnection(config, "T1", "NAOEXISTE", {});
        QFAIL("an unknown alias must be refused");
    } catch (const data::DatabaseError &e) {
        QVERIFY2(e.message().contains("NAOEXISTE"), qPrintable(e.message()));
    }
}

// SQLite by itself creates a file that does not exist when it opens it. Without the create option
// openConnection must refuse instead, leaving neither an empty database on disk nor a connection
// under the name.
void TestDialect::missingSqliteFileCreatesNothing()
{
    QTemporaryDir dir;
    data::Config config;
    data::AliasConfig a;
    a.name = "TESS09";
    a.file = dir.filePath("tess09.db");
    config.setAlias(a);
    try {
        data::openConnection(config, "T2", "TESS09", {});
        QFAIL("a missing database file must be refused");
    } catch (const data::DatabaseError &e) {
        QVERIFY2(e.message().contains("TESS09"), qPrintable(e.message()));
    }
    QVERIFY(!QFileInfo::exists(a.file));
    QVERIFY(!data::isConnected("T2"));
}

// Two hashes of one password differ yet both verify, so a stored hash can only be checked with
// verifyPassword, never by hashing again and comparing texts.
void TestDialect::passwords()
{
    const QString first = data::hashPassword("SEGREDO");
    const QString second = data::hashPassword("SEGREDO");
    QVERIFY(first != second); // a new salt every time
    QVERIFY(!first.contains("SEGREDO"));
    QVERIFY(data::isHashedPassword(first));
    QVERIFY(data::verifyPassword("SEGREDO", first));
    QVERIFY(data::verifyPassword("SEGREDO", second));
    QVERIFY(!data::verifyPassword("segredo", first));
    // A password that merely begins with the right one must fail too.
    QVERIFY(!data::verifyPassword("SEGREDO1", first));
    // Earlier data held the password itself: compared directly, case included.
    QVERIFY(data::verifyPassword("ANTIGA", "ANTIGA"));
    QVERIFY(!data::verifyPassword("antiga", "ANTIGA"));
    QVERIFY(!data::verifyPassword("", first));
    // A user whose password was never set is not let in with an empty one.
    QVERIFY(!data::verifyPassword("", ""));
}

// The trigger gives a row without a number the largest number of the table plus one, whatever its
// header; the index on the column lets it read that largest without a scan, and a table of an
// installation made without the index gets it from createMissing with its numbering unchanged.
void TestDialect::sqliteIdentityNumbersTheWholeTable()
{
    QTemporaryDir dir;
    data::Config config;
    data::AliasConfig a;
    a.name = "TESS09";
    a.file = dir.filePath("tess09.db");
    config.setAlias(a);
    data::OpenOptions options;
    // Lets openConnection make the file, which it refuses to do by default.
    options.create = true;
    {
        // The enclosing block ends the life of this handle and of the queries on it before
        // closeConnection runs; Qt wants no copy of a connection in use when it is removed.
        const QSqlDatabase db = data::openConnection(config, "T3", "TESS09", {}, options);
        const data::Dialect &dialect = data::dialectOf(db);
        using data::schema::Database;
        QVERIFY(data::schema::createMissing(db, dialect, Database::Program).contains("QUADROSDET"));

        // The default QVariant binds NULL, which leaves the numbering to the trigger. The number
        // is read back through last_insert_rowid(), which finds the row just added by this
        // connection whatever DETAIL it received.
        const auto insertLine = [&](int code, const QVariant &detail = QVariant()) {
            data::execute(db, "INSERT INTO QUADROSDET (CODIGO, DETAIL, ARTIGO) VALUES (:C, :D, 'X')",
                          {{"C", code}, {"D", detail}});
            return data::scalar(db, "SELECT DETAIL FROM QUADROSDET WHERE rowid = last_insert_rowid()").toInt();
        };
        // Header 7 gets 1, header 3 gets 2 and header 7 again gets 3: the count does not restart
        // for each CODIGO.
        QCOMPARE(insertLine(7), 1);
        QCOMPARE(insertLine(3), 2);
        QCOMPARE(insertLine(7), 3);
        QCOMPARE(insertLine(5, 10), 10); // a number given is kept
        QCOMPARE(insertLine(5), 11);
        data::execute(db, "DELETE FROM QUADROSDET WHERE DETAIL = 11");
        // With 11 deleted the largest is 10 again, so 11 is given out a second time.
        QCOMPARE(insertLine(9), 11); // the largest remaining plus one

        // Asks SQLite how it would find the largest number. The plan can have several rows, so
        // their detail texts are joined before the index name is looked for.
        data::Query explain(db, "EXPLAIN QUERY PLAN SELECT COALESCE(MAX(DETAIL), 0) + 1 FROM QUADROSDET");
        explain.exec();
        QString plan;
        while (explain.next())
            plan += explain.raw().record().value("detail").toString() + u' ';
        QVERIFY2(plan.contains("INDEX IX_QUADROSDET_DETAIL"), qPrintable(plan));
        QVERIFY(dialect.hasIdentitySupport(db, "QUADROSDET", "DETAIL"));

        // Stands for an installation made without the index: the table and its rows remain, and
        // hasIdentitySupport must notice the difference.
        data::Query(db).execDirect("DROP INDEX IX_QUADROSDET_DETAIL");
        QVERIFY(!dialect.hasIdentitySupport(db, "QUADROSDET", "DETAIL"));
        // The list names created tables, so putting back just the index leaves it empty.
        QCOMPARE(data::schema::createMissing(db, dialect, Database::Program), QStringList());
        QVERIFY(dialect.hasIdentitySupport(db, "QUADROSDET", "DETAIL"));
        // Six insertions less one deletion leave five rows; the largest number is still 11, so the
        // next line gets 12.
        QCOMPARE(data::scalar(db, "SELECT COUNT(*) FROM QUADROSDET").toInt(), 5);
        QCOMPARE(insertLine(7), 12);
    }
    data::closeConnection("T3");
}

QTEST_GUILESS_MAIN(TestDialect)
#include "test_dialect.moc"
