// The statements of the requirements calculation, in the production server's form (the dialect
// rewrites TESSARIL..TABLE and the collation clause). All are sent on the commercial connection:
// they read the commercial tables and write the work tables of the program database. Every
// statement is restricted to the rows of :WUtil and takes its values as bound parameters.
#pragma once

#include <QString>

namespace planning::sql {

// The user's row of LOGCALCULO: its run number, its creation, and its update by a run.
QString selectRunNumber();
QString insertRunNumber();
QString claimRun();

// Pre-selection of the open order lines within the limits, one row per customer and article.
QString deletePreSelection();
QString insertPreSelection();
QString countPreSelection();

// The calculation's steps. The explosion writes each need row complete: its consumption, the
// stock, supplier orders and requisitions of its material and the quantity to request, which
// requestNegativeSupply() then completes for the materials whose supply is below zero.
QString removeUntickedZeroRows();
QString deleteNeeds();
// The origin of the needs (LOGORIGEM): every ticked pre-selection row within the limits through
// its order lines and the paths of its service article's sheets to the materials. The explosion
// takes each need row's consumption from these rows.
QString deleteOrigin();
QString insertOrigin();
QString explodeNeeds();
QString requestNegativeSupply();
QString deleteSupplierOrderDetail();
QString insertSupplierOrderDetail();

QString selectNeeds();
// The user's origin rows, of one material (:WArtigo) or of all.
QString selectOrigin(bool oneMaterial);

} // namespace planning::sql
