// Text comparison on SQLite as on the production server: case-insensitive for every letter, not
// only ASCII ones, and accent-sensitive ("confecções" matches "CONFECÇÕES", "confeccoes" does
// not).
#pragma once

#include <QSqlDatabase>

namespace data {

// Registers the case-insensitive collation (kSqliteCiCollation) and a LIKE with the same folding
// on an open SQLite connection. Both belong to the connection, so they serve its attached
// databases too. Throws DatabaseError when the driver gives no SQLite handle.
void registerSqliteTextComparison(const QSqlDatabase &db);

} // namespace data
