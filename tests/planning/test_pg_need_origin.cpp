// The origin of the needs on PostgreSQL: each material's contributions add up to its consumption
// to the last bit, and a material's contributions name each order line and path, as on SQLite.
#include "need_origin_cases.h"
#include "support/installation.h"

#include <QtTest>

using namespace planfixture;
using testsupport::Installation;

class TestPgNeedOrigin : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_inst.reset(); }
    void contributionsAddUpToConsumption_data() { contributionCases(); }
    void contributionsAddUpToConsumption() { checkContributionsAddUp(); }
    void pathsOfOneMaterial_data() { materialCases(); }
    void pathsOfOneMaterial() { checkMaterial(); }

private:
    std::unique_ptr<Installation> m_inst;
};

void TestPgNeedOrigin::init()
{
    const auto pg = testsupport::testPostgres();
    if (!pg) QSKIP("TESSARIL_TEST_PG is not set");
    m_inst = Installation::postgres(*pg);
    m_inst->connectAll();
}

QTEST_MAIN(TestPgNeedOrigin)
#include "test_pg_need_origin.moc"
