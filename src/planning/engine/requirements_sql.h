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
// What an order line (E, of LOGORIGEMENC) contributes through a path (O, of LOGORIGEM), as the
// explosion adds it up and as contribution() in need_origin.cpp forms it.
QString contribution();
QString explodeNeeds();
QString requestNegativeSupply();
QString deleteSupplierOrderDetail();
QString insertSupplierOrderDetail();

QString selectNeeds();
// The user's origin rows, of one material (:WArtigo) or of all.
QString selectOrigin(bool oneMaterial);

} // namespace planning::sql
