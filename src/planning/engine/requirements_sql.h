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
QString explodeNeeds();
QString requestNegativeSupply();
QString deleteSupplierOrderDetail();
QString insertSupplierOrderDetail();

QString selectNeeds();

} // namespace planning::sql
