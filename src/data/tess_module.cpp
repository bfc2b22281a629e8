#include "data/tess_module.h"

#include "data/table_dataset.h"

#include <tuple>

namespace data {

using schema::Database;

TDTTESS::TDTTESS()
{
    useTable(TIPOCUSTO, Database::Program, QStringLiteral("TIPOCUSTO"), QStringLiteral("CODIGO"));
    TIPOCUSTO.setObjectName(QStringLiteral("TIPOCUSTO"));
    TIPOCUSTO.setUpdateErrorHandler(&TDTTESS::TIPOCUSTOUpdateError);
    useTable(PARGER, Database::Program, QStringLiteral("PARGER"), QStringLiteral("CODIGO"));
    PARGER.setObjectName(QStringLiteral("PARGER"));
    PARGER.setUpdateErrorHandler(&TDTTESS::TIPOCUSTOUpdateError);
    useTable(OPERACOES, Database::Program, QStringLiteral("OPERACOES"), QStringLiteral("CODIGO"));
    OPERACOES.setObjectName(QStringLiteral("OPERACOES"));
    OPERACOES.setUpdateErrorHandler(&TDTTESS::TIPOCUSTOUpdateError);
    for (auto [dataset, table] : {std::pair{&MAQUINAS, "MAQUINAS"}, std::pair{&GRUPOMAQUINAS, "GRUPOMAQUINAS"},
                                  std::pair{&COMPONENTES, "COMPONENTES"}, std::pair{&TIPOESTAMP, "TIPOESTAMP"},
                                  std::pair{&CUNHOS, "CUNHOS"}, std::pair{&TINTAS, "TINTAS"}}) {
        useTable(*dataset, Database::Program, QLatin1String(table), QStringLiteral("CODIGO"));
        dataset->setObjectName(QLatin1String(table));
        dataset->setUpdateErrorHandler(&TDTTESS::TIPOCUSTOUpdateError);
    }
    for (auto [header, lines, table, lineTable] :
         {std::tuple{&QUADROS, &QUADROSDET, "QUADROS", "QUADROSDET"},
          std::tuple{&PASTASMAS, &PASTASDET, "PASTASMAS", "PASTASDET"}}) {
        useTable(*header, Database::Program, QLatin1String(table), QStringLiteral("CODIGO"));
        header->setObjectName(QLatin1String(table));
        header->setUpdateErrorHandler(&TDTTESS::TIPOCUSTOUpdateError);
        // A later entry with the same number must not inherit the lines of a deleted one.
        header->setDeleteFirstSql(QStringLiteral("DELETE FROM %1 WHERE CODIGO = :OLD_CODIGO").arg(QLatin1String(lineTable)));
        useTable(*lines, Database::Program, QLatin1String(lineTable), QStringLiteral("CODIGO, DETAIL"),
                 QStringLiteral("CODIGO = :CODIGO"));
        lines->setObjectName(QLatin1String(lineTable));
        lines->setMaster(header, QStringLiteral("CODIGO"));
        lines->setUpdateErrorHandler(&TDTTESS::TIPOCUSTOUpdateError);
    }
    useTable(DESENHO, Database::Program, QStringLiteral("DESENHO"), QStringLiteral("CODIGO"));
    DESENHO.setSql(QStringLiteral(
        "SELECT D.*, T.DESIGNACAO AS ESTAMPDESIGN, C.NOME AS CLINOME, C.SIGLA AS CLISIGLA FROM DESENHO D"
        " INNER JOIN TIPOESTAMP T ON T.CODIGO = D.TIPOESTAMP"
        " INNER JOIN FACTURACAO..CLIENTES C ON C.CODIGO = D.CLINRO ORDER BY D.CODIGO"));
    DESENHO.setObjectName(QStringLiteral("DESENHO"));
    DESENHO.setUpdateErrorHandler(&TDTTESS::TIPOCUSTOUpdateError);
}

UpdateAction TDTTESS::TIPOCUSTOUpdateError(Dataset &dataset, const DatabaseError &error, UpdateKind kind)
{
    return Dataset::askUpdateAction(dataset, error, kind);
}

} // namespace data
