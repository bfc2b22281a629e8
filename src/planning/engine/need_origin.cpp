#include "planning/engine/need_origin.h"

#include "data/sql.h"
#include "planning/engine/requirements_sql.h"

namespace planning {

namespace {

// The contribution as the explosion forms it (sql::contribution()): the product and the two sums
// each rounded to a double, as the database does them one operation at a time. The volatile
// keeps a compiler from fusing the product and the first sum into one operation.
double contribution(double perUnit, double share, double grid)
{
    volatile double product = perUnit * share;
    volatile double onGrid = product + grid;
    return onGrid - grid;
}

} // namespace

QList<NeedContribution> needOrigin(const QSqlDatabase &commercial, const QString &user, const QString &material)
{
    const bool one = !material.isEmpty();
    data::Query q(commercial, sql::selectOrigin(one));
    q.bind(QStringLiteral("WUtil"), user);
    if (one) q.bind(QStringLiteral("WArtigo"), material);
    q.exec();
    QList<NeedContribution> rows;
    while (q.next()) {
        NeedContribution c;
        c.material = q.value(0).toString();
        c.level = q.value(1).toString();
        c.order = q.value(2).toInt();
        c.line = q.value(3).toInt();
        c.customer = q.value(4).toInt();
        c.delivery = q.value(5).toDate();
        c.ordered = q.value(6).toDouble();
        c.service = q.value(7).toString();
        c.sheet = q.value(8).toInt();
        c.component = q.value(9).toInt();
        c.frame = q.value(10).toInt();
        c.colour = q.value(11).toInt();
        c.paste = q.value(12).toInt();
        c.machine = q.value(13).toString();
        c.machineRow = q.value(14).toInt();
        c.slot = q.value(15).toInt();
        c.perUnit = q.value(16).toDouble();
        c.share = q.value(17).toDouble();
        c.quantity = contribution(c.perUnit, c.share, q.value(18).toDouble());
        rows << c;
    }
    return rows;
}

double contributionTotal(const QList<NeedContribution> &contributions)
{
    double total = 0;
    for (const NeedContribution &c : contributions)
        total += c.quantity;
    return total;
}

} // namespace planning
