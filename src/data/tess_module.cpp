/*
 * Sets up the module's datasets in the constructor; none is opened here. Each dataset goes through
 * useTable, which gives it a select and the cached-update statements of its declared table, then
 * gets an object name and the shared error handler. Detail datasets also name a master, whose
 * current row supplies the parameters of their WHERE clause. Two datasets then swap the plain
 * select for a joined one, which has to come after useTable because that call sets the SQL itself.
 */
#include "data/tess_module.h"

#include "data/table_dataset.h"

#include <tuple>

namespace data {

using schema::Database;

TDTTESS::TDTTESS()
{
    // useTable throws DatabaseError for a table the schema does not declare, so a misspelt name
    // here makes the construction of the module fail.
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
    // Each entry pairs a header table with its lines table. For QUADROS the delete-first statement
    // becomes "DELETE FROM QUADROSDET WHERE CODIGO = :OLD_CODIGO".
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
        // The master field must carry the name of the :CODIGO parameter in the lines' WHERE
        // clause.
        lines->setMaster(header, QStringLiteral("CODIGO"));
        lines->setUpdateErrorHandler(&TDTTESS::TIPOCUSTOUpdateError);
    }
    useTable(DESENHO, Database::Program, QStringLiteral("DESENHO"), QStringLiteral("CODIGO"));
    // Replaces only the select. The update statements were built from the declared table, so
    // ESTAMPDESIGN, CLINOME and CLISIGLA are not part of them.
    DESENHO.setSql(QStringLiteral(
        "SELECT D.*, T.DESIGNACAO AS ESTAMPDESIGN, C.NOME AS CLINOME, C.SIGLA AS CLISIGLA FROM DESENHO D"
        " INNER JOIN TIPOESTAMP T ON T.CODIGO = D.TIPOESTAMP"
        " INNER JOIN FACTURACAO..CLIENTES C ON C.CODIGO = D.CLINRO ORDER BY D.CODIGO"));
    DESENHO.setObjectName(QStringLiteral("DESENHO"));
    DESENHO.setUpdateErrorHandler(&TDTTESS::TIPOCUSTOUpdateError);

    useTable(FICTECMAS, Database::Program, QStringLiteral("FICTECMAS"), QStringLiteral("CODIGO"));
    FICTECMAS.setObjectName(QStringLiteral("FICTECMAS"));
    FICTECMAS.setUpdateErrorHandler(&TDTTESS::TIPOCUSTOUpdateError);
    // A later row with the same sheet and component must start without the deleted one's rows.
    FICTECMAS.setDeleteFirstSql(
        {QStringLiteral("DELETE FROM FICTECFUNDO WHERE CODIGO = :OLD_CODIGO AND COMPONENTE = :OLD_COMPONENTE"),
         QStringLiteral("DELETE FROM FICTECMAQUINAS WHERE CODIGO = :OLD_CODIGO AND COMPONENTE = :OLD_COMPONENTE")});
    // A sheet has one row per component, so CODIGO alone would bring in the rows of its other
    // components.
    const QString ofSheetRow = QStringLiteral("CODIGO = :CODIGO AND COMPONENTE = :COMPONENTE");
    useTable(FICTECFUNDO, Database::Program, QStringLiteral("FICTECFUNDO"), QStringLiteral("CODIGO, COMPONENTE, CORFUNDO, SEQCOR"),
             ofSheetRow);
    // This select repeats the condition and the order given to useTable, because it replaces the
    // whole text built there. Its parameter names must stay those of the master fields set below.
    FICTECFUNDO.setSql(QStringLiteral(
        "SELECT F.*, C.DESIGNACAO AS DESIGNCOR, P.DESIGNACAO AS DESIGNPASTA FROM FICTECFUNDO F"
        " INNER JOIN FACTURACAO..CORESBASE C ON C.CODIGO = F.CORFUNDO"
        " INNER JOIN PASTASMAS P ON P.CODIGO = F.CODPASTA"
        " WHERE F.CODIGO = :CODIGO AND F.COMPONENTE = :COMPONENTE"
        " ORDER BY F.CODIGO, F.COMPONENTE, F.CORFUNDO, F.SEQCOR"));
    useTable(FICTECMAQUINAS, Database::Program, QStringLiteral("FICTECMAQUINAS"), QStringLiteral("CODIGO, COMPONENTE, SEQNRO"),
             ofSheetRow);
    for (auto [dataset, name] : {std::pair{&FICTECFUNDO, "FICTECFUNDO"}, std::pair{&FICTECMAQUINAS, "FICTECMAQUINAS"}}) {
        dataset->setObjectName(QLatin1String(name));
        // Both fields are needed, one for each parameter of ofSheetRow.
        dataset->setMaster(&FICTECMAS, QStringLiteral("CODIGO;COMPONENTE"));
        dataset->setUpdateErrorHandler(&TDTTESS::TIPOCUSTOUpdateError);
    }
}

// Static and without state of its own: the dataset at fault arrives as an argument, so one handler
// can serve them all.
UpdateAction TDTTESS::TIPOCUSTOUpdateError(Dataset &dataset, const DatabaseError &error, UpdateKind kind)
{
    return Dataset::askUpdateAction(dataset, error, kind);
}

} // namespace data
