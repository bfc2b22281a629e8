/*
 * Builds the joined select of a sheet row's machines and sets a dataset up to run it as a detail
 * of the sheet rows.
 */
#include "techsheets/machine_list.h"

#include "data/dataset.h"

namespace techsheets {

QString machineListSql()
{
    // Machine codes are typed by hand: the join ignores their case.
    return QStringLiteral("SELECT F.*, M.GRUPO AS MAQGRUPO, M.DESIGNACAO AS MAQDES FROM FICTECMAQUINAS F"
                          " INNER JOIN MAQUINAS M ON M.CODIGO = F.MAQUINA COLLATE SQL_Latin1_General_CP1_CI_AS"
                          " WHERE F.CODIGO = :CODIGO AND F.COMPONENTE = :COMPONENTE"
                          " ORDER BY F.CODIGO, F.COMPONENTE, F.SEQNRO");
}

void setUpMachineList(data::Dataset &list, data::Dataset &sheetRows)
{
    list.setObjectName(QStringLiteral("FICTECMAQUINAS"));
    list.setSql(machineListSql());
    list.setTable(QStringLiteral("FICTECMAQUINAS"));
    // The master's CODIGO and COMPONENTE share their names with the statement's two parameters; a
    // parameter renamed there must be renamed here too.
    list.setMaster(&sheetRows, QStringLiteral("CODIGO;COMPONENTE"));
}

} // namespace techsheets
