// Tables of cases of the netting of one material's supply against its rows, run by the SQLite and
// the PostgreSQL requirements tests alike: each backend must give the same quantities to request.
#pragma once

#include "plan_fixture.h"
#include "planning/engine/requirements.h"

#include <QtTest>
#include <algorithm>

namespace planfixture {

inline void supplyNettingCases()
{
    // One material MAT reached by a frame (10), a paste (20) and machine slots 1 (30) and 2 (40).
    QTest::addColumn<double>("stock");
    QTest::addColumn<QList<double>>("toRequest");
    QTest::newRow("no supply") << 0.0 << QList<double>{10, 20, 30, 40};
    QTest::newRow("supply within the first row") << 4.0 << QList<double>{6, 20, 30, 40};
    QTest::newRow("supply into the second row") << 25.0 << QList<double>{0, 5, 30, 40};
    QTest::newRow("supply up to the last row") << 60.0 << QList<double>{0, 0, 0, 40};
    QTest::newRow("supply equal to the total") << 100.0 << QList<double>{0, 0, 0, 0};
    QTest::newRow("supply above the total") << 150.0 << QList<double>{0, 0, 0, 0};
    QTest::newRow("negative stock") << -5.0 << QList<double>{15, 20, 30, 40};
}

inline void checkSupplyNetting()
{
    QFETCH(double, stock);
    QFETCH(QList<double>, toRequest);
    Writer w;
    w.parameters();
    w.customer(1, "CLIENTE", "CLI");
    w.article("SERV", "SERVICO", "3", "UN", 0);
    w.article("MAT", "MATERIAL", "9", "KG", stock);
    w.orderLine(1, 1, 1, "SERV", 2, 2, kWorkingDate);
    w.sheet(1, 1, "SERV", 1, 1);
    w.frameLine(1, "P", "MAT", 5);
    w.pasteLine(2, "P", "MAT", 100);
    w.colour(1, 1, 1, 1, 10, 2);
    w.machine(1, 1, 1, "MAT", 15, "MAT", 20);

    planning::RequirementsService s(session(), commercial());
    s.buildPreSelection(planning::PlanLimits::defaults(kWorkingDate));
    s.calculate(planning::PlanLimits::defaults(kWorkingDate));
    const QList<planning::NeedRow> rows = s.needs();
    QStringList levels;
    QList<double> got;
    double total = 0;
    for (const auto &r : rows) {
        levels << r.level;
        got << r.toRequest;
        total += r.toRequest;
    }
    QCOMPARE(levels, QStringList({"QUADROS", "PASTAS", "MAQUINAS", "MAQUINAS"}));
    QCOMPARE(got, toRequest);
    QVERIFY(near(total, std::max(0.0, 100.0 - stock)));
}

inline void negativeSupplyCases()
{
    // One material MAT, reached from one ordered unit of SERV through the sources given (frame
    // line quantities, a null one left empty; a paste line's quantity; machine slots), against its
    // stock and open supplier orders. A supply below zero is requested once, on the material's
    // first consuming row, or its first row when none consumes.
    QTest::addColumn<QVariantList>("frame");
    QTest::addColumn<QList<double>>("paste");
    QTest::addColumn<QList<double>>("machine");
    QTest::addColumn<double>("stock");
    QTest::addColumn<double>("supplierOrders");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<QList<double>>("toRequest");
    const QList<double> none;
    const QStringList frameOnly{"QUADROS"};
    QTest::newRow("zero frame line") << QVariantList{0.0} << none << none << -5.0 << 0.0 << frameOnly
                                     << QList<double>{5};
    QTest::newRow("empty frame line") << QVariantList{QVariant()} << none << none << -5.0 << 0.0 << frameOnly
                                      << QList<double>{5};
    QTest::newRow("supplier orders above the deficit")
        << QVariantList{0.0} << none << none << -5.0 << 8.0 << frameOnly << QList<double>{0};
    QTest::newRow("supplier orders below the deficit")
        << QVariantList{0.0} << none << none << -5.0 << 2.0 << frameOnly << QList<double>{3};
    QTest::newRow("zero frame line, positive stock")
        << QVariantList{0.0} << none << none << 3.0 << 0.0 << frameOnly << QList<double>{0};
    QTest::newRow("zero frame line before a consuming paste")
        << QVariantList{0.0} << QList<double>{10} << none << -5.0 << 0.0 << QStringList{"QUADROS", "PASTAS"}
        << QList<double>{0, 15};
    QTest::newRow("positive stock: the paste's need less the stock")
        << QVariantList{0.0} << QList<double>{10} << none << 3.0 << 0.0 << QStringList{"QUADROS", "PASTAS"}
        << QList<double>{0, 7};
    QTest::newRow("nothing consumed through two sources")
        << QVariantList{0.0} << QList<double>{0} << none << -5.0 << 0.0 << QStringList{"QUADROS", "PASTAS"}
        << QList<double>{5, 0};
    QTest::newRow("zero machine slot before a consuming one")
        << QVariantList{} << none << QList<double>{0, 7} << -5.0 << 0.0 << QStringList{"MAQUINAS", "MAQUINAS"}
        << QList<double>{0, 12};
    // The two rows cannot be told apart: they share it.
    QTest::newRow("two zero machine slots") << QVariantList{} << none << QList<double>{0, 0} << -5.0 << 0.0
                                            << QStringList{"MAQUINAS", "MAQUINAS"} << QList<double>{2.5, 2.5};
}

inline void checkNegativeSupply()
{
    QFETCH(QVariantList, frame);
    QFETCH(QList<double>, paste);
    QFETCH(QList<double>, machine);
    QFETCH(double, stock);
    QFETCH(double, supplierOrders);
    QFETCH(QStringList, levels);
    QFETCH(QList<double>, toRequest);
    Writer w;
    w.parameters();
    w.customer(1, "CLIENTE", "CLI");
    w.article("SERV", "SERVICO", "3", "UN", 0);
    w.article("MAT", "MATERIAL", "9", "KG", stock);
    w.orderLine(1, 1, 1, "SERV", 1, 1, kWorkingDate);
    w.sheet(1, 1, "SERV", 1, 1);
    for (const QVariant &qtd : frame)
        w.frameLine(1, "P", "MAT", qtd);
    if (!paste.isEmpty()) {
        w.pasteLine(2, "P", "MAT", paste[0]);
        w.colour(1, 1, 1, 1, 100, 2);
    }
    if (!machine.isEmpty()) w.machine(1, 1, 1, "MAT", machine[0], machine.size() > 1 ? "MAT" : "", machine.value(1));
    if (supplierOrders != 0) {
        w.supplierOrder(1, 30, "FORNECEDOR");
        w.supplierLine(1, 1, "MAT", supplierOrders, supplierOrders);
    }

    planning::RequirementsService s(session(), commercial());
    s.buildPreSelection(planning::PlanLimits::defaults(kWorkingDate));
    s.calculate(planning::PlanLimits::defaults(kWorkingDate));
    QStringList gotLevels;
    QList<double> got;
    for (const auto &r : s.needs()) {
        gotLevels << r.level;
        got << r.toRequest;
    }
    QCOMPARE(gotLevels, levels);
    QCOMPARE(got, toRequest);
}

} // namespace planfixture
