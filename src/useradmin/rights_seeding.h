// The rights catalogue of the application in a company's program database: its chapters
// (APLICACAOCAP) and programs (APLICACAOMST), from which the access-levels window builds each
// user's rights rows.
#pragma once

#include <QSqlDatabase>

namespace useradmin {

// CR_APLICACAOCAP: inserts each chapter of the application that has no row yet.
void seedChapters(const QSqlDatabase &db);
// CR_APLICACAOMST: inserts each of the fifteen programs that has no row yet.
void seedPrograms(const QSqlDatabase &db);
// Both batches, chapters first. Rows that exist, and rows of other applications, stay as they are;
// running it again changes nothing. Throws data::DatabaseError.
void seedRightsCatalogue(const QSqlDatabase &db);

} // namespace useradmin
