#include "planning/engine/need_origin.h"

#include "data/sql.h"
#include "planning/engine/requirements_sql.h"

#include <QMap>

namespace planning {

namespace {

// A value on the grid of its material, as the calculation rounds it: fl(v + grid) - grid, each
// operation rounded to a double as the database does them one at a time. The volatile keeps a
// compiler from fusing a product into the first sum.
double onGrid(double value, double grid)
{
    volatile double shifted = value + grid;
    return shifted - grid;
}

struct OrderLine {
    int order = 0;
    int line = 0;
    int customer = 0;
    QDate delivery;
    double ordered = 0;
    double share = 0;
};

// The user's order lines with their shares, per service article, in order.
QMap<QString, QList<OrderLine>> orderLines(const QSqlDatabase &commercial, const QString &user)
{
    data::Query q(commercial, sql::selectOriginLines());
    q.bind(QStringLiteral("WUtil"), user).exec();
    QMap<QString, QList<OrderLine>> out;
    while (q.next())
        out[q.value(0).toString()] << OrderLine{q.value(1).toInt(),       q.value(2).toInt(),   q.value(3).toInt(),
                                                q.value(4).toDate(),      q.value(5).toDouble(), q.value(6).toDouble()};
    return out;
}

} // namespace

QList<NeedContribution> needOrigin(const QSqlDatabase &commercial, const QString &user, const QString &material)
{
    const QMap<QString, QList<OrderLine>> lines = orderLines(commercial, user);
    const bool one = !material.isEmpty();
    data::Query q(commercial, sql::selectOriginPaths(one));
    q.bind(QStringLiteral("WUtil"), user);
    if (one) q.bind(QStringLiteral("WArtigo"), material);
    q.exec();
    QList<NeedContribution> rows;
    while (q.next()) {
        NeedContribution path;
        path.material = q.value(0).toString();
        path.level = q.value(1).toString();
        path.service = q.value(2).toString();
        path.sheet = q.value(3).toInt();
        path.component = q.value(4).toInt();
        path.frame = q.value(5).toInt();
        path.colour = q.value(6).toInt();
        path.paste = q.value(7).toInt();
        path.machine = q.value(8).toString();
        path.machineRow = q.value(9).toInt();
        path.slot = q.value(10).toInt();
        path.perUnit = q.value(11).toDouble();
        const double pathQuantity = q.value(12).toDouble();
        const double grid = q.value(13).toDouble();
        // Each line contributes its share through the path on the grid; the last takes what the
        // others leave of the path's quantity, so that the path's lines add up to it exactly.
        const QList<OrderLine> &ofService = lines[path.service];
        double given = 0;
        for (qsizetype i = 0; i < ofService.size(); ++i) {
            const OrderLine &l = ofService[i];
            NeedContribution c = path;
            c.order = l.order;
            c.line = l.line;
            c.customer = l.customer;
            c.delivery = l.delivery;
            c.ordered = l.ordered;
            c.share = l.share;
            volatile double product = path.perUnit * l.share;
            c.quantity = i + 1 < ofService.size() ? onGrid(product, grid) : pathQuantity - given;
            given += c.quantity;
            rows << c;
        }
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
