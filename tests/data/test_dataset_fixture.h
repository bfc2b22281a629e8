// Datasets over the cost types of a fresh test installation, shared by the dataset tests.
#pragma once

#include "data/connections.h"
#include "data/dataset.h"
#include "data/sql.h"
#include "support/installation.h"

#include <memory>

namespace datasettest {

inline QSqlDatabase program()
{
    return data::connection(data::kProgram);
}

// TIPOCUSTO with its six stored fields and the statements keyed on the old CODIGO.
inline void configureCostTypes(data::Dataset &ds)
{
    ds.setObjectName(QStringLiteral("TIPOCUSTO"));
    ds.setSql(QStringLiteral("Select * From TIPOCUSTO Order By CODIGO"));
    ds.setTable(QStringLiteral("TIPOCUSTO"));
    ds.setModifySql(QStringLiteral(
        "UPDATE TIPOCUSTO SET CODIGO = :CODIGO, DESIGNACAO = :DESIGNACAO, CLAS = :CLAS, CLAS_ORC = :CLAS_ORC, "
        "TU = :TU, DESPERD = :DESPERD WHERE CODIGO = :OLD_CODIGO"));
    ds.setInsertSql(QStringLiteral("INSERT INTO TIPOCUSTO (CODIGO, DESIGNACAO, CLAS, CLAS_ORC, TU, DESPERD) "
                                   "VALUES (:CODIGO, :DESIGNACAO, :CLAS, :CLAS_ORC, :TU, :DESPERD)"));
    ds.setDeleteSql(QStringLiteral("DELETE FROM TIPOCUSTO WHERE CODIGO = :OLD_CODIGO"));
}

inline void addCostType(const QSqlDatabase &db, int code, const QString &name)
{
    data::execute(db, "INSERT INTO TIPOCUSTO (CODIGO, DESIGNACAO, CLAS, TU) VALUES (:C, :D, 1, 'N')",
                  {{"C", code}, {"D", name}});
}

// "CODIGO=DESIGNACAO" of every cost type on the server, in code order.
inline QStringList serverCostTypes(const QSqlDatabase &db)
{
    data::Query q(db, "SELECT CODIGO, DESIGNACAO FROM TIPOCUSTO ORDER BY CODIGO");
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString() + u'=' + q.value(1).toString();
    return out;
}

} // namespace datasettest
