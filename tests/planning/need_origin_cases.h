// The origin of the needs, checked alike on SQLite and PostgreSQL: every material's contributions
// add up to its consumption exactly, and a material's contributions name each order line and
// path that reach it.
#pragma once

#include "plan_fixture.h"
#include "planning/engine/need_origin.h"
#include "planning/engine/requirements.h"

#include <QtTest>
#include <map>

namespace planfixture {

// "LEVEL order/line cli N > SERVICE sheet/component source: perUnit x share = quantity".
inline QString contributionText(const planning::NeedContribution &c)
{
    auto f = [](double v) { return QString::number(v, 'f', 6); };
    QString source;
    if (c.level == u"QUADROS")
        source = QStringLiteral("quadro %1").arg(c.frame);
    else if (c.level == u"PASTAS")
        source = QStringLiteral("cor %1 pasta %2").arg(c.colour).arg(c.paste);
    else
        source = QStringLiteral("maquina %1/%2/%3").arg(c.machine).arg(c.machineRow).arg(c.slot);
    return QStringLiteral("%1 %2/%3 cli %4 %5 %6 > %7 %8/%9 %10: %11 x %12 = %13")
        .arg(c.level)
        .arg(c.order)
        .arg(c.line)
        .arg(c.customer)
        .arg(c.delivery.toString(Qt::ISODate), f(c.ordered), c.service)
        .arg(c.sheet)
        .arg(c.component)
        .arg(source, f(c.perUnit), f(c.share), f(c.quantity));
}

inline QStringList contributionTexts(const QList<planning::NeedContribution> &rows)
{
    QStringList out;
    for (const auto &c : rows)
        out << contributionText(c);
    return out;
}

// Quantities whose shares and products are not exact in binary: one service article ordered in
// three lines of 1 by one customer (a third each), through a frame, a paste and three machine
// slots of one material, with tenths and thirds per unit.
inline void writeAwkwardQuantities()
{
    Writer w;
    w.parameters();
    w.customer(1, "CLIENTE", "CLI");
    w.article("SERV", "SERVICO", "3", "UN", 0);
    w.article("MAT", "MATERIAL", "9", "KG", 0);
    for (int line = 1; line <= 3; ++line)
        w.orderLine(1, line, 1, "SERV", 1, 1, kWorkingDate);
    w.sheet(1, 1, "SERV", 1, 3);
    w.sheet(1, 2, "SERV", 1, 7);
    w.frameLine(1, "P", "MAT", 0.1);
    w.frameLine(1, "P", "MAT", 1.0 / 3);
    w.pasteLine(2, "P", "MAT", 33.3);
    w.colour(1, 1, 1, 1, 0.7, 2);
    w.colour(1, 2, 1, 1, 0.11, 2);
    w.machine(1, 1, 1, "MAT", 0.3, "MAT", 0.7, "MAT", 1.1);
    w.machine(1, 2, 1, "MAT", 0.01, "MAT", 0.2);
}

inline void contributionCases()
{
    QTest::addColumn<std::function<void()>>("works");
    QTest::newRow("the works, EST-400 unticked") << std::function<void()>([] {
        writeWorks();
        planning::RequirementsService(session(), commercial()).buildPreSelection(
            planning::PlanLimits::defaults(kWorkingDate));
        untickEst400();
    });
    QTest::newRow("shares and quantities not exact in binary") << std::function<void()>([] {
        writeAwkwardQuantities();
        planning::RequirementsService(session(), commercial()).buildPreSelection(
            planning::PlanLimits::defaults(kWorkingDate));
    });
}

// The sum of a material's contributions, added in the order read and in the reverse order, is
// the sum of its need rows' consumption: the same double, not one close to it.
inline void checkContributionsAddUp()
{
    QFETCH(std::function<void()>, works);
    works();
    planning::RequirementsService s(session(), commercial());
    s.calculate(planning::PlanLimits::defaults(kWorkingDate));

    std::map<QString, double> consumption;
    for (const planning::NeedRow &r : s.needs())
        consumption[r.article] += r.consumption;
    QVERIFY(!consumption.empty());
    for (const auto &[material, total] : consumption) {
        QList<planning::NeedContribution> rows = planning::needOrigin(commercial(), kUser, material);
        QVERIFY2(!rows.isEmpty(), qPrintable(material));
        const double forwards = planning::contributionTotal(rows);
        std::reverse(rows.begin(), rows.end());
        const double backwards = planning::contributionTotal(rows);
        QVERIFY2(forwards == total && backwards == total,
                 qPrintable(QStringLiteral("%1: consumption %2, contributions %3 / %4")
                                .arg(material)
                                .arg(total, 0, 'g', 17)
                                .arg(forwards, 0, 'g', 17)
                                .arg(backwards, 0, 'g', 17)));
    }
    // Every contribution belongs to a need row.
    for (const planning::NeedContribution &c : planning::needOrigin(commercial(), kUser))
        QVERIFY2(consumption.count(c.material), qPrintable(c.material));
}

inline void materialCases()
{
    QTest::addColumn<QString>("material");
    QTest::addColumn<QStringList>("contributions");
    // EST-100's 90 shared by its lines 1001/1 (60 of 100 ordered: 54) and 1001/2 (36), through
    // both components of sheet 100: frame 1 twice and once, paste 10 of colour 5.
    QTest::newRow("a frame and a paste")
        << "LIGANTE"
        << QStringList{
            "QUADROS 1001/1 cli 1 2026-03-16 60.000000 > EST-100 100/1 quadro 1: 0.500000 x 54.000000 = 27.000000",
            "QUADROS 1001/2 cli 1 2026-03-16 40.000000 > EST-100 100/1 quadro 1: 0.500000 x 36.000000 = 18.000000",
            "QUADROS 1001/1 cli 1 2026-03-16 60.000000 > EST-100 100/2 quadro 1: 0.250000 x 54.000000 = 13.500000",
            "QUADROS 1001/2 cli 1 2026-03-16 40.000000 > EST-100 100/2 quadro 1: 0.250000 x 36.000000 = 9.000000",
            "PASTAS 1001/1 cli 1 2026-03-16 60.000000 > EST-100 100/1 cor 5 pasta 10: 0.080000 x 54.000000 = 4.320000",
            "PASTAS 1001/2 cli 1 2026-03-16 40.000000 > EST-100 100/1 cor 5 pasta 10: 0.080000 x 36.000000 = 2.880000",
            "PASTAS 1001/1 cli 1 2026-03-16 60.000000 > EST-100 100/2 cor 5 pasta 10: 0.040000 x 54.000000 = 2.160000",
            "PASTAS 1001/2 cli 1 2026-03-16 40.000000 > EST-100 100/2 cor 5 pasta 10: 0.040000 x 36.000000 = 1.440000",
           };
    QTest::newRow("two machine slots") << "FILME"
                                       << QStringList{
                                              "MAQUINAS 1001/1 cli 1 2026-03-16 60.000000 > EST-100 100/2 maquina "
                                              "M1/2/1: 0.040000 x 54.000000 = 2.160000",
                                              "MAQUINAS 1001/2 cli 1 2026-03-16 40.000000 > EST-100 100/2 maquina "
                                              "M1/2/1: 0.040000 x 36.000000 = 1.440000",
                                              "MAQUINAS 1001/1 cli 1 2026-03-16 60.000000 > EST-100 100/1 maquina "
                                              "M1/1/2: 0.020000 x 54.000000 = 1.080000",
                                              "MAQUINAS 1001/2 cli 1 2026-03-16 40.000000 > EST-100 100/1 maquina "
                                              "M1/1/2: 0.020000 x 36.000000 = 0.720000",
                                          };
    QTest::newRow("another customer's order") << "FIO"
                                              << QStringList{
                                                     "MAQUINAS 1002/1 cli 2 2026-03-16 120.000000 > EST-200 200/1 "
                                                     "maquina M1/1/1: 1.000000 x 120.000000 = 120.000000",
                                                 };
}

inline void checkMaterial()
{
    QFETCH(QString, material);
    QFETCH(QStringList, contributions);
    writeWorks();
    planning::RequirementsService s(session(), commercial());
    s.buildPreSelection(planning::PlanLimits::defaults(kWorkingDate));
    untickEst400();
    s.calculate(planning::PlanLimits::defaults(kWorkingDate));
    QCOMPARE(contributionTexts(planning::needOrigin(commercial(), kUser, material)), contributions);
}

} // namespace planfixture
