// How a failed database action is told to the user: in Portuguese, naming the database (its alias,
// and its file or schema) and what the program was doing, with the driver's own text kept as the
// error's detail. Every message about a database the driver refused is made here.
//
//   "Não foi possível ler a base de dados TESS01 (ficheiro /dados/tess01.db).
//    Falta uma tabela: a instalação não está actualizada"
#pragma once

#include "data/config.h"
#include "data/errors.h"

class QSqlError;

namespace data {

enum class DatabaseAction { Open, Read, Write };

// What a statement does to the database: a select reads, anything else writes.
DatabaseAction actionOf(const QString &sql);

// Where an alias's database is, as the user is told: "ficheiro /dados/tess01.db", "esquema tess01".
QString databaseLocation(const AliasConfig &alias);

// Which alias a connection is open on, for the messages of its statements; while `opening`, its
// failures are told as failures to open the database.
void rememberConnection(const QString &connectionName, const AliasConfig &alias, bool opening);
void forgetConnection(const QString &connectionName);

// The error for what the driver reported while the program did `action` on the database of
// `connectionName`: a damaged file, a missing table or column, a database locked by another
// user, or else the driver's own text.
DatabaseError databaseFailure(const QString &connectionName, DatabaseAction action, const QSqlError &error);

// A database that cannot be opened for a reason found before the driver was asked ("o ficheiro
// não existe").
DatabaseError openFailure(const AliasConfig &alias, const QString &reason);

} // namespace data
