/*
 * Reads the costing page's three starting values, keeping the default of CostingDefaults wherever
 * the file or a value gives none.
 */
#include "techsheets/costing_defaults.h"

#include <QFileInfo>
#include <QSettings>
#include <cmath>

namespace techsheets {

namespace {

double numberOr(const QSettings &ini, const char *key, double fallback, bool aboveZero)
{
    bool ok = false;
    const double value = ini.value(QLatin1String(key)).toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || (aboveZero && value <= 0)) return fallback;
    return value;
}

} // namespace

CostingDefaults readCostingDefaults(const QString &configPath)
{
    CostingDefaults d;
    if (configPath.isEmpty() || !QFileInfo(configPath).isFile()) return d;
    QSettings ini(configPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("costing"));
    d.batchQuantity = numberOr(ini, "batch_quantity", d.batchQuantity, true);
    d.commercialPercent = numberOr(ini, "commercial_percent", d.commercialPercent, false);
    d.marginPercent = numberOr(ini, "margin_percent", d.marginPercent, false);
    return d;
}

} // namespace techsheets
