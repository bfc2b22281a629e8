// tessaril-setup check on PostgreSQL: each schema of the installation against the declared tables
// and columns in the server's catalogue, with setup's completion mark.
#include "data/sql.h"
#include "setup/maintenance.h"
#include "support/installation.h"

#include <QtTest>

using data::schema::Database;
using testsupport::Installation;

// Runs the check twice on one installation, first intact and then with a different kind of damage
// in three of its four databases. The untouched fourth shows that damage is reported only where it
// was done.
class TestPgSetupCheck : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_inst.reset(); }
    void catalogueAgainstTheDeclaration();

private:
    std::unique_ptr<Installation> m_inst;
};

void TestPgSetupCheck::init()
{
    // A null result means there is no cluster to test on; QSKIP then keeps the test function from
    // running, and cleanup() resets an empty pointer.
    m_inst = Installation::forBackend("postgres");
    if (!m_inst) QSKIP("no PostgreSQL test cluster (TESSARIL_TEST_PG)");
}

void TestPgSetupCheck::catalogueAgainstTheDeclaration()
{
    // Calls the check anew each time, so the second result reflects the damage.
    const auto problemsByAlias = [&] {
        QMap<QString, QStringList> problems;
        for (const setup::DatabaseCheck &c : setup::checkInstallation(m_inst->config(), m_inst->login()))
            problems.insert(c.database.alias, c.problems);
        return problems;
    };
    const QMap<QString, QStringList> sound = problemsByAlias();
    // QMap returns its keys sorted, hence the alphabetical order of the aliases.
    QCOMPARE(sound.keys(), (QStringList{"CONT01", "FACT01", "TESS01", "VIDAVAVUD"}));
    for (auto it = sound.cbegin(); it != sound.cend(); ++it)
        QVERIFY2(it.value().isEmpty(), qPrintable(it.key() + ": " + it.value().join("; ")));

    setup::Installer &i = m_inst->installer();
    data::Query(i.commercial()).execDirect("DROP TABLE CALENDARIO");
    data::Query(i.accounting()).execDirect("ALTER TABLE CCUSTO DROP COLUMN DESIGN");
    data::execute(i.program(), "DELETE FROM INSTALACAO");
    const QMap<QString, QStringList> damaged = problemsByAlias();
    // The lists are compared whole: a dropped table must give one message, without further ones
    // for its columns.
    QCOMPARE(damaged.value("FACT01"), QStringList{"falta a tabela CALENDARIO"});
    QCOMPARE(damaged.value("CONT01"), QStringList{"falta a coluna CCUSTO.DESIGN"});
    // Checked before first(), which must not be called on an empty list.
    QCOMPARE(damaged.value("TESS01").size(), 1);
    QVERIFY(damaged.value("TESS01").first().contains("não foi concluída"));
    QVERIFY(damaged.value("VIDAVAVUD").isEmpty());
}

QTEST_GUILESS_MAIN(TestPgSetupCheck)
#include "test_pg_setup_check.moc"
