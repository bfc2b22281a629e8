#include "data/installation_mark.h"

#include "data/connections.h"
#include "data/errors.h"
#include "data/sql.h"

namespace data {

namespace {

QString roleText(schema::Database role)
{
    switch (role) {
    case schema::Database::General:
        return QStringLiteral("geral");
    case schema::Database::Program:
        return QStringLiteral("do programa");
    case schema::Database::Commercial:
        return QStringLiteral("comercial");
    case schema::Database::Accounting:
        return QStringLiteral("de contabilidade");
    }
    return {};
}

} // namespace

bool isMarkedComplete(const QSqlDatabase &db, schema::Database role)
{
    // The row is read at once: listing the database's tables first would cost a catalog query
    // on every sign-in. Only when the read fails is the table looked for.
    try {
        return scalar(db,
                      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BASEDADOS = :role")
                          .arg(dialectOf(db).ownTable(QLatin1String(kCompletionTable))),
                      {{"role", schema::databaseName(role)}})
                   .toInt() > 0;
    } catch (const DatabaseError &) {
        // An installation made before the mark existed has no such table: it counts as
        // unfinished until setup is run on it again. Any other failure is reported.
        if (dialectOf(db).tableExists(db, QLatin1String(kCompletionTable))) throw;
        return false;
    }
}

QString incompleteDatabaseMessage(schema::Database role, const QString &alias)
{
    return QStringLiteral("A instalação está incompleta: a base de dados %1 (%2) não foi concluída pelo "
                          "tessaril-setup. Execute de novo \"tessaril-setup create\" com os dados da empresa; "
                          "uma instalação de demonstração cria-se de novo numa pasta vazia.")
        .arg(roleText(role), alias);
}

void requireCompleteInstallation(std::initializer_list<OpenedDatabase> databases)
{
    for (const OpenedDatabase &d : databases)
        if (!isMarkedComplete(d.connection, d.role)) throw DatabaseError(incompleteDatabaseMessage(d.role, d.alias));
}

} // namespace data
