// Bringing a company's program database to the program's version, on SQLite and PostgreSQL.
#include "app/version_upgrade.h"
#include "data/errors.h"
#include "data/sql.h"
#include "support/installation.h"

#include <QtTest>

using testsupport::Installation;

namespace {

// Builds program databases as they stood at a given version, runs the upgrade over them and checks
// what it leaves behind. The upgrade rows run on SQLite and, where a server is configured, on
// PostgreSQL; the failure rows run on SQLite. In both tests the installation is connected first,
// since the helpers here fetch the open connections by name. checkVersion then yields the starting
// version, which is passed on to ActualizaVersao.
QSqlDatabase general()
{
    return data::connection(data::kGeneral);
}
QSqlDatabase program()
{
    return data::connection(data::kProgram);
}

// An absent row reads as an empty string, so a comparison with a version fails instead of stopping
// the test.
QString recorded(const QSqlDatabase &db)
{
    return data::scalar(db, "SELECT VERSAO FROM ACTUAL_VERSAO WHERE EMPRESA = 1 AND PROGRAMA = 'TESS'").toString();
}

// A program database as an earlier version of the program left it: the users' table without the
// columns of the later steps, and the version row (if any) at `version`.
void makeOldDatabase(const QString &version)
{
    QSqlDatabase db = program();
    // The digits after the dot are the step: "01.002" gives 2, so EMAIL1 stays while SMTPSERVER
    // and UPGRADE_LICENSE are dropped. No version counts as step 0 and drops all three; "01.004"
    // drops none.
    const int step = version.isEmpty() ? 0 : version.mid(3).toInt();
    const char *later[][2] = {{"EMAIL1", "2"}, {"SMTPSERVER", "3"}, {"UPGRADE_LICENSE", "3"}};
    for (const auto &[column, fromStep] : later)
        if (step < QByteArray(fromStep).toInt())
            data::Query(db).execDirect(
                QStringLiteral("ALTER TABLE UTILIZADORES DROP COLUMN %1").arg(QLatin1String(column)));
    // Two users exist before the upgrade so that step 3 has rows to fill; upgrade() later expects
    // both to carry UPGRADE_LICENSE 'N'.
    data::execute(db, "INSERT INTO UTILIZADORES (NRO, PASSWOR) VALUES ('ANA', 'X')");
    data::execute(db, "INSERT INTO UTILIZADORES (NRO, PASSWOR) VALUES ('RUI', 'Y')");
    if (!version.isEmpty())
        data::execute(db, "INSERT INTO ACTUAL_VERSAO (EMPRESA, PROGRAMA, VERSAO) VALUES (1, 'TESS', :V)",
                      {{"V", version}});
}

} // namespace

class TestVersionUpgrade : public QObject {
    Q_OBJECT
private slots:
    void upgrade_data();
    void upgrade();
    void failingStepKeepsRecordedVersion_data();
    void failingStepKeepsRecordedVersion();
};

void TestVersionUpgrade::upgrade_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("start");     // version row of the program database ("" = none)
    QTest::addColumn<QStringList>("steps"); // versions the window shows
    for (const char *backend : {"sqlite", "postgres"}) {
        const QString b = QLatin1String(backend);
        // Without a version row the upgrade starts from 01.000, so step 1 is shown too.
        QTest::addRow("%s no version row", backend)
            << b << QString() << QStringList{"01.001", "01.002", "01.003", "01.004"};
        QTest::addRow("%s at step 2", backend) << b << QString("01.002") << QStringList{"01.003", "01.004"};
        QTest::addRow("%s current", backend) << b << QString("01.004") << QStringList{};
    }
}

void TestVersionUpgrade::upgrade()
{
    QFETCH(QString, backend);
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    auto inst = testsupport::Installation::forBackend(backend);
    // The skip applies to the current row, so the SQLite rows still run without a PostgreSQL
    // server.
    if (!inst) QSKIP("TESSARIL_TEST_PG is not set");
    inst->connectAll();
    makeOldDatabase(start);

    app::TDTVERSAO scripts(general(), program());
    const QString found = app::checkVersion(scripts, 1);
    QCOMPARE(found, start.isEmpty() ? QString("01.000") : start);
    QCOMPARE(recorded(general()), QString("01.000"));

    const QDateTime workingDate(QDate(2026, 3, 9), QTime(0, 0));
    QStringList shown;
    app::ActualizaVersao(scripts, found, 1, workingDate, [&](const QString &v) { shown << v; });
    QCOMPARE(shown, steps);
    QCOMPARE(recorded(program()), QString("01.004"));
    QCOMPARE(recorded(general()), QString("01.000")); // the general database's row is never advanced
    // With no step to run, the row inserted by makeOldDatabase keeps no date, so there is nothing
    // to compare.
    if (!steps.isEmpty()) {
        const QVariant date = data::scalar(program(), "SELECT DATULTACT FROM ACTUAL_VERSAO WHERE EMPRESA = 1");
        QCOMPARE(date.toDateTime(), workingDate);
    }
    // 01.003 is the step that adds the licence column.
    if (steps.contains("01.003"))
        QCOMPARE(data::scalar(program(), "SELECT COUNT(*) FROM UTILIZADORES WHERE UPGRADE_LICENSE = 'N'").toInt(), 2);
    QVERIFY(data::dialectOf(program()).columnExists(program(), "UTILIZADORES", "EMAIL1"));

    // The catalogue rows exist once, however often the check runs.
    app::checkVersion(scripts, 1);
    QCOMPARE(
        data::scalar(program(), "SELECT COUNT(*) FROM APLICACAOMST WHERE PROGRAMA = 'Calculo de Necessidades'").toInt(),
        1);
    QCOMPARE(data::scalar(program(), "SELECT COUNT(*) FROM APLICACAOCAP WHERE CAPITULO = 'Planeamento'").toInt(), 1);
}

void TestVersionUpgrade::failingStepKeepsRecordedVersion_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expectedMessage");
    // The database has every column but claims 01.001, so step 2 fails on adding EMAIL1, and the
    // error has to name that column.
    QTest::newRow("step 2 finds its column already there") << "01.001"
                                                           << "EMAIL1";
    QTest::newRow("above the program's version") << "01.009"
                                                 << "01.009";
    QTest::newRow("another major version") << "02.001"
                                           << "02.001";
    QTest::newRow("not a version") << "1.4"
                                   << "1.4";
}

void TestVersionUpgrade::failingStepKeepsRecordedVersion()
{
    QFETCH(QString, start);
    QFETCH(QString, expectedMessage);
    auto inst = Installation::sqlite();
    inst->connectAll();
    makeOldDatabase("01.004"); // every column present
    // The version is changed after the database is built. Passing "01.001" to makeOldDatabase
    // would drop EMAIL1, and step 2 would then succeed.
    data::execute(program(), "UPDATE ACTUAL_VERSAO SET VERSAO = :V", {{"V", start}});
    app::TDTVERSAO scripts(general(), program());
    const QString found = app::checkVersion(scripts, 1);
    try {
        app::ActualizaVersao(scripts, found, 1, QDateTime::currentDateTime());
        QFAIL("the upgrade must stop");
    } catch (const data::DatabaseError &e) {
        QVERIFY2(e.message().contains(expectedMessage, Qt::CaseInsensitive), qPrintable(e.message()));
    }
    // The recorded version must be untouched, so a later start meets the same state instead of
    // skipping the failed step.
    QCOMPARE(recorded(program()), start);
}

QTEST_GUILESS_MAIN(TestVersionUpgrade)
#include "test_pg_version_upgrade.moc"
