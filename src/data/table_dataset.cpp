#include "data/table_dataset.h"

namespace data {

void useTable(Dataset &dataset, schema::Database database, const QString &table, const QString &orderBy,
              const QString &where)
{
    const schema::Table *decl = schema::find(database, table);
    if (!decl) throw DatabaseError(QStringLiteral("Tabela não declarada: %1").arg(table));
    QString sql = QStringLiteral("SELECT * FROM %1").arg(QLatin1String(decl->name));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    dataset.setSql(sql);
    dataset.setTable(QLatin1String(decl->name));
    const schema::UpdateStatements statements = schema::updateStatements(*decl);
    dataset.setInsertSql(statements.insert);
    // A table without a key can take new rows but has no row to find for a change.
    if (!decl->key.empty()) {
        dataset.setModifySql(statements.modify);
        dataset.setDeleteSql(statements.remove);
    }
}

} // namespace data
