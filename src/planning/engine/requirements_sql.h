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
// The origin of the needs: the order lines of every ticked pre-selection row within the limits,
// with their shares (LOGORIGEMENC), then the paths of their service articles' sheets to the
// materials (LOGORIGEM). The explosion takes each need row's consumption from these rows.
QString deleteOriginLines();
QString deleteOriginPaths();
QString insertOriginLines();
QString insertOriginRowsWithoutLines();
QString insertOriginPaths();
QString explodeNeeds();
QString requestNegativeSupply();
QString deleteSupplierOrderDetail();
QString insertSupplierOrderDetail();

QString selectNeeds();
// The user's paths to the materials, of one material (:WArtigo) or of all, and the user's order
// lines with their shares.
QString selectOriginPaths(bool oneMaterial);
QString selectOriginLines();

} // namespace planning::sql
