/*
 * Supplies the default limits, reports the first rule that given limits break, and makes an empty
 * name pattern match any text.
 */
#include "planning/engine/plan_limits.h"

namespace planning {

PlanLimits PlanLimits::defaults(const QDate &workingDate)
{
    PlanLimits l;
    l.deliveryFrom = workingDate;
    l.deliveryTo = workingDate;
    return l;
}

QString limitsError(const PlanLimits &l)
{
    if (l.ordersTo < l.ordersFrom) return kInvalidOrderLimits;
    if (!l.deliveryFrom.isValid() || !l.deliveryTo.isValid()) return kInvalidDate;
    if (l.deliveryTo < l.deliveryFrom) return kInvalidDateLimits;
    if (l.customersTo < l.customersFrom) return kInvalidCustomerLimits;
    // Only the upper article limit must be filled in; an empty lower one sorts before every code.
    if (l.articlesTo.isEmpty() || l.articlesTo < l.articlesFrom) return kInvalidArticleLimits;
    return {};
}

QString likePattern(const QString &pattern)
{
    return pattern.isEmpty() ? QStringLiteral("%") : pattern;
}

} // namespace planning
