// The machine rows of one sheet row as the technical-sheet window lists them and its report prints
// them: every column of FICTECMAQUINAS with the machine's group (MAQGRUPO) and designation
// (MAQDES). A row whose machine is no longer in MAQUINAS is not listed.
#pragma once

#include <QString>

namespace data {
class Dataset;
}

namespace techsheets {

// The select statement, in the production server's form (the dialect rewrites the collation
// clause); parameters :CODIGO and :COMPONENTE, ordered by CODIGO, COMPONENTE, SEQNRO.
QString machineListSql();

// A read-only dataset on that statement following `sheetRows` (FICTECMAS) on CODIGO and
// COMPONENTE.
void setUpMachineList(data::Dataset &list, data::Dataset &sheetRows);

} // namespace techsheets
