// The starting values of the costing page's edits, from the group [costing] of tessaril.ini:
//
//   [costing]
//   batch_quantity=1000      ; units per production batch, above 0: shares the frames and set-ups
//   commercial_percent=0     ; "Comercial", % of materials and labour
//   margin_percent=0         ; "% Margem"
//
// Numbers are written with a "." before the decimals. A key that is missing, or whose value is no
// number (or, for the batch, not above 0), takes the value shown above.
#pragma once

#include <QString>

namespace techsheets {

struct CostingDefaults {
    double batchQuantity = 1000;
    double commercialPercent = 0;
    double marginPercent = 0;
};

CostingDefaults readCostingDefaults(const QString &configPath);

} // namespace techsheets
