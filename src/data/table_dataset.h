// Sets up a dataset over a declared table: all columns in the given order, with the table's
// cached-update statements keyed on its declared key.
#pragma once

#include "data/dataset.h"
#include "data/schema.h"

namespace data {

// `orderBy` is a column list such as "CODIGO" (empty: no order); `where` an optional condition
// with parameters, for detail datasets ("CODIGO = :CODIGO").
void useTable(Dataset &dataset, schema::Database database, const QString &table, const QString &orderBy = {},
              const QString &where = {});

} // namespace data
