#include "planning/engine/requirements_sql.h"

#include <QStringList>

namespace planning::sql {

namespace {

// Comparisons of an article code of the commercial database with one of the program database.
constexpr const char *kCollate = " COLLATE SQL_Latin1_General_CP1_CI_AS";

QString collated(const char *left, const char *right)
{
    return QStringLiteral("%1 = %2%3").arg(QLatin1String(left), QLatin1String(right), QLatin1String(kCollate));
}

// The order of the sources of needs by their FICTEC column.
QString levelRank(const char *fictec)
{
    return QStringLiteral("CASE %1 WHEN 'QUADROS' THEN 1 WHEN 'PASTAS' THEN 2 ELSE 3 END").arg(QLatin1String(fictec));
}

// One source of needs: the sheet rows it joins to the matched header rows F (sheet and component),
// the column of those rows that names the material, the quantity per unit of the ordered
// service article, and the columns that name the path: frame, colour, paste, machine, its row of
// the sheet and the slot.
struct Source {
    int level; // order in which supply is allocated to a material's rows
    const char *fictec;
    QString joins;
    QString material;
    QString perUnit;
    QString path;
};

const QString kNoNumber = QStringLiteral("CAST(NULL AS INTEGER)");
const QString kNoMachine = QStringLiteral("CAST(NULL AS VARCHAR(10))");

QList<Source> sources()
{
    QList<Source> out;
    // Service lines of a composition name an operation, not an article: they never add a need,
    // even when the operation's code happens to be an article code.
    out << Source{1, "QUADROS",
                  QStringLiteral(" INNER JOIN TESSARIL..QUADROSDET Q ON Q.CODIGO = F.QUADRO"
                                 " AND COALESCE(Q.MAT_SERV, 'P') <> 'S'"),
                  QStringLiteral("Q.ARTIGO"), QStringLiteral("F.NROQUADROS * Q.QTD"),
                  QStringLiteral("F.QUADRO, %1, %1, %2, %1, %1").arg(kNoNumber, kNoMachine)};
    out << Source{2, "PASTAS",
                  QStringLiteral(" INNER JOIN TESSARIL..FICTECFUNDO C ON C.CODIGO = F.CODIGO"
                                 " AND C.COMPONENTE = F.COMPONENTE AND C.QUANTID <> 0"
                                 " INNER JOIN TESSARIL..PASTASDET P ON P.CODIGO = C.CODPASTA"
                                 " AND COALESCE(P.MAT_SERV, 'P') <> 'S'"),
                  QStringLiteral("P.ARTIGO"), QStringLiteral("P.QTD * C.QUANTID / 100"),
                  QStringLiteral("%1, C.CORFUNDO, C.CODPASTA, %2, %1, %1").arg(kNoNumber, kNoMachine)};
    for (int slot = 1; slot <= 3; ++slot)
        out << Source{2 + slot, "MAQUINAS",
                      QStringLiteral(" INNER JOIN TESSARIL..FICTECMAQUINAS M ON M.CODIGO = F.CODIGO"
                                     " AND M.COMPONENTE = F.COMPONENTE"),
                      QStringLiteral("M.ARTNRO%1").arg(slot), QStringLiteral("M.QTD%1").arg(slot),
                      QStringLiteral("%1, %1, %1, M.MAQUINA, M.SEQNRO, %2").arg(kNoNumber).arg(slot)};
    return out;
}

// A source's paths from the service articles' sheet rows F to the material codes of its rows (a
// machine slot without a material, empty or null, names none).
QString originSelect(const Source &s)
{
    return QStringLiteral("SELECT %1 AS MATERIAL, %2 AS NIVEL, '%3' AS FICTEC, F.ARTIGO, F.CODIGO, F.COMPONENTE, %4,"
                          " COALESCE(%5, 0) AS QTDUNIT, F.SHARES, F.TOTAL FROM F%6 WHERE %1 <> ''")
        .arg(s.material, QString::number(s.level), QLatin1String(s.fictec), s.path, s.perUnit, s.joins);
}

// The quantity to request of a row of the explosion before a supply below zero is added: the
// material's supply covers its rows in level order, so a row gets what its consumption adds
// beyond the supply, never more than its consumption, and the rows of a material add up to
// max(0, total consumption - supply).
QString coveredNeed()
{
    return QStringLiteral("CASE WHEN CONSUMPTION <= 0 THEN 0"
                          " WHEN SUPPLY >= UP_TO_HERE THEN 0"
                          " WHEN SUPPLY <= UP_TO_HERE - CONSUMPTION THEN CONSUMPTION"
                          " ELSE UP_TO_HERE - SUPPLY END");
}

// The open order lines D within the limits, with their article A and customer C (and what
// `joins` and `conditions` add): the lines the pre-selection adds up per customer and article.
QString openOrderLines(const QString &joins = QString(), const QString &conditions = QString())
{
    return QStringLiteral("FROM ENCCLIDET D"
                          " INNER JOIN ARTIGOSCLS A ON A.CODIGO = D.ARTIGO"
                          " INNER JOIN CLIENTES C ON C.CODIGO = D.CLINRO%1"
                          " WHERE D.ENCNRO BETWEEN :WEncNro1 AND :WEncNro2"
                          " AND D.ARTIGO BETWEEN :WArtNro1 AND :WArtNro2"
                          " AND D.CLINRO BETWEEN :WCliNro1 AND :WCliNro2"
                          " AND DATE_VALUE(D.DATAENTRG) >= DATE_VALUE(:WDatEnt1)"
                          " AND DATE_VALUE(D.DATAENTRG) < DATE_VALUE(:WDatEnt2)"
                          " AND D.TIPOREG = 'A' AND D.TOTENT = 'N'"
                          " AND COALESCE(D.DESIGNACAO, '') LIKE :WArtDes AND COALESCE(C.NOME, '') LIKE :WNomeCli%2")
        .arg(joins, conditions);
}

// The rows of the user's pre-selection (`alias`) that the explosion takes: ticked and within the
// customer and article limits.
QString ticked(const char *alias)
{
    return QStringLiteral("%1.PROCESSAR = 'S' AND %1.CLINRO BETWEEN :WCliNro1 AND :WCliNro2"
                          " AND %1.ARTIGO BETWEEN :WArtNro1 AND :WArtNro2")
        .arg(QLatin1String(alias));
}

} // namespace

QString selectRunNumber()
{
    return QStringLiteral("SELECT NROCALCULO FROM TESSARIL..LOGCALCULO WHERE UTIL = :WUtil");
}

QString insertRunNumber()
{
    return QStringLiteral(
        "INSERT INTO TESSARIL..LOGCALCULO (UTIL, NROCALCULO)"
        " SELECT :WUtil, 0 WHERE NOT EXISTS (SELECT 1 FROM TESSARIL..LOGCALCULO WHERE UTIL = :WUtil)");
}

QString claimRun()
{
    return QStringLiteral("UPDATE TESSARIL..LOGCALCULO SET NROCALCULO = NROCALCULO + 1, DATACALCULO = :WAgora"
                          " WHERE UTIL = :WUtil");
}

QString deletePreSelection()
{
    return QStringLiteral("DELETE FROM TESSARIL..LOGSELENC WHERE UTIL = :WUtil");
}

QString insertPreSelection()
{
    // Quantity to process: what is ordered less the article's stock, counted once per customer and
    // article (not once per order line); a row whose stock covers the order gets 0 and is left
    // unticked. Only article lines (type "A") enter.
    const QString toProcess = QStringLiteral("COALESCE(SUM(D.QUANTID), 0) - COALESCE(A.EXIQTD, 0)");
    return QStringLiteral("INSERT INTO TESSARIL..LOGSELENC (UTIL, CLINRO, ARTIGO, CLISIGLA, DESIGN, QUANTIDADE, "
                          "PROCESSAR, QTDENC, EXIQTD)"
                          " SELECT :WUtil, D.CLINRO, D.ARTIGO, C.SIGLA, A.DESIGNACAO,"
                          " CASE WHEN %1 < 0 THEN 0 ELSE %1 END, CASE WHEN %1 < 0 THEN 'N' ELSE 'S' END,"
                          " COALESCE(SUM(D.QTDCAR), 0), COALESCE(A.EXIQTD, 0)"
                          " %2"
                          " GROUP BY D.CLINRO, D.ARTIGO, C.SIGLA, A.DESIGNACAO, A.EXIQTD")
        .arg(toProcess, openOrderLines());
}

QString countPreSelection()
{
    return QStringLiteral("SELECT COUNT(*) FROM TESSARIL..LOGSELENC WHERE UTIL = :WUtil");
}

QString removeUntickedZeroRows()
{
    return QStringLiteral("DELETE FROM TESSARIL..LOGSELENC WHERE UTIL = :WUtil AND PROCESSAR = 'N' AND QUANTIDADE = 0");
}

QString deleteNeeds()
{
    return QStringLiteral("DELETE FROM TESSARIL..LOGARTIGOS WHERE UTIL = :WUtil");
}

QString deleteOriginLines()
{
    return QStringLiteral("DELETE FROM TESSARIL..LOGORIGEMENC WHERE UTIL = :WUtil");
}

QString deleteOriginPaths()
{
    return QStringLiteral("DELETE FROM TESSARIL..LOGORIGEM WHERE UTIL = :WUtil");
}

QString insertOriginLines()
{
    // D: the open order lines within the limits that the pre-selection added up into the user's
    // ticked rows S within the customer and article limits, as the explosion takes them. Each line
    // gets its share of its row's quantity by its ordered quantity (equal shares when the lines
    // add up to 0). D CROSS JOIN S (an inner join with its condition in WHERE) keeps SQLite reading
    // the order lines once and meeting each line's rows through the work table's key by the line's
    // customer. The CAST keeps SQLite from carrying the lines' customer limit over to the work
    // table and reading the range for every line; a server drops a cast to the column's own type
    // and still meets the lines and rows by a plain equality (with + 0 PostgreSQL misjudged the
    // join and probed the customers once per line).
    return QStringLiteral("WITH D AS (SELECT S.CLINRO, S.ARTIGO, S.QUANTIDADE, D.ENCNRO, D.DETAIL, D.DATAENTRG,"
                          " D.QUANTID %1),"
                          " L AS (SELECT D.*, SUM(COALESCE(QUANTID, 0)) OVER (PARTITION BY CLINRO, ARTIGO) AS TOTAL,"
                          " COUNT(*) OVER (PARTITION BY CLINRO, ARTIGO) AS NLINES FROM D)"
                          " INSERT INTO TESSARIL..LOGORIGEMENC (UTIL, ARTIGO_SERV, CLINRO, ENCNRO, ENCDETAIL, DATAENTRG,"
                          " QTDENC, QUANTIDADE)"
                          " SELECT :WUtil, ARTIGO, CLINRO, ENCNRO, DETAIL, DATAENTRG, QUANTID,"
                          " CASE WHEN TOTAL = 0 THEN QUANTIDADE / NLINES ELSE QUANTIDADE * COALESCE(QUANTID, 0) / TOTAL END"
                          " FROM L")
        .arg(openOrderLines(QStringLiteral(" CROSS JOIN TESSARIL..LOGSELENC S"),
                            QStringLiteral(" AND S.UTIL = :WUtil AND S.CLINRO = CAST(D.CLINRO AS INTEGER) AND %1 AND S.PROCESSAR = 'S'"
                                           " AND S.ARTIGO BETWEEN :WArtNro1 AND :WArtNro2")
                                .arg(collated("S.ARTIGO", "D.ARTIGO"))));
}

QString insertOriginRowsWithoutLines()
{
    // A row whose order lines are no longer there keeps its whole quantity on one row without a
    // line, so that every quantity the explosion counts has its origin.
    return QStringLiteral("INSERT INTO TESSARIL..LOGORIGEMENC (UTIL, ARTIGO_SERV, CLINRO, QUANTIDADE)"
                          " SELECT :WUtil, ARTIGO, CLINRO, QUANTIDADE FROM TESSARIL..LOGSELENC S"
                          " WHERE UTIL = :WUtil AND %1 AND NOT EXISTS (SELECT 1 FROM TESSARIL..LOGORIGEMENC E"
                          " WHERE E.UTIL = S.UTIL AND E.ARTIGO_SERV = S.ARTIGO AND E.CLINRO = S.CLINRO)")
        .arg(ticked("S"));
}

QString insertOriginPaths()
{
    // V: the service articles of the user's order lines with the sum of the lines' shares'
    // magnitudes; F: the header rows of their sheets, met once per article (FICTECMAS CROSS JOIN
    // V, an inner join with its condition in WHERE: SQLite then meets the articles through an
    // index it builds for the statement instead of reading every sheet for every article). X: every path of F
    // through a source to a material code of the sheet rows, with the material per unit of the
    // service article, under the code as the sheet row names it (the explosion and the reading
    // meet it with the articles). G: the grid of each material (below), grouped and met again by
    // hash on a server instead of a sort of every path by the material's spelling; X CROSS JOIN G
    // keeps SQLite reading the paths once and meeting the grids through an index it builds.
    //
    // A path adds QTDUNIT x its article's quantity (QUANTIDADE), rounded to a binary grid of the
    // path's material: fl(c + G) - G with G (GRELHA) six times the sum of the magnitudes of the
    // material's contributions, line by line (a material named in two letter cases by the sheets
    // has one grid per spelling; its consumption then adds their sums, one rounding more). Every
    // value on the grid is a multiple of half the unit in the last place of G, and every partial
    // sum of such values is exact: a need row's consumption, summed by any backend in any order,
    // and the sum of its contributions read back (each line's share x QTDUNIT on the same grid,
    // the path's last line taking what the others leave of the path) are the same number. The
    // rounding moves a value by less than 2e-15 of its material's total.
    QStringList parts;
    for (const Source &s : sources())
        parts << originSelect(s);
    return QStringLiteral("WITH V AS (SELECT ARTIGO_SERV, SUM(ABS(QUANTIDADE)) AS SHARES, SUM(QUANTIDADE) AS TOTAL"
                          " FROM TESSARIL..LOGORIGEMENC WHERE UTIL = :WUtil GROUP BY ARTIGO_SERV),"
                          " F AS (SELECT V.ARTIGO_SERV AS ARTIGO, V.SHARES, V.TOTAL, H.CODIGO, H.COMPONENTE, H.QUADRO,"
                          " H.NROQUADROS FROM TESSARIL..FICTECMAS H CROSS JOIN V WHERE %1),"
                          " X (MATERIAL, NIVEL, FICTEC, ARTIGO, CODIGO, COMPONENTE, QUADRO, CORFUNDO, CODPASTA, MAQUINA,"
                          " SEQNRO, POSICAO, QTDUNIT, SHARES, TOTAL) AS (%2),"
                          " G AS (SELECT UPPER(MATERIAL) AS SPELLING,"
                          " 6 * COALESCE(SUM(ABS(QTDUNIT) * SHARES), 0) AS GRELHA FROM X GROUP BY UPPER(MATERIAL))"
                          " INSERT INTO TESSARIL..LOGORIGEM (UTIL, ARTIGO, FICTEC, NIVEL, ARTIGO_SERV, CODIGO, COMPONENTE,"
                          " QUADRO, CORFUNDO, CODPASTA, MAQUINA, SEQNRO, POSICAO, QTDUNIT, QUANTIDADE, GRELHA)"
                          " SELECT :WUtil, X.MATERIAL, X.FICTEC, X.NIVEL, X.ARTIGO, X.CODIGO, X.COMPONENTE, X.QUADRO,"
                          " X.CORFUNDO, X.CODPASTA, X.MAQUINA, X.SEQNRO, X.POSICAO, X.QTDUNIT,"
                          " (X.QTDUNIT * X.TOTAL + G.GRELHA) - G.GRELHA, G.GRELHA"
                          " FROM X CROSS JOIN G WHERE G.SPELLING = UPPER(X.MATERIAL)")
        .arg(collated("H.ARTIGO_SERV", "V.ARTIGO_SERV"), parts.join(QStringLiteral(" UNION ALL ")));
}

QString explodeNeeds()
{
    // X: the paths of the user's service articles to the materials (insertOriginPaths()) added up
    // per material and level: a need row's consumption is the sum of its paths' quantities, each
    // the sum of its order lines' contributions.
    //
    // P: the articles with their supply. Every material takes its stock, converted from stock
    // units to purchase units by the article's factor where it has one, its open supplier-order
    // quantity (O) and its pending requisitions (R; a line without the approval flag is pending).
    // The lines are summed per article under the comparison that meets them with the materials,
    // so every line that meets a material counts, whatever the letter case of its code.
    //
    // N: one row per material and source, with the material's consumption up to and including
    // the row in level order (UP_TO_HERE): the allocation of the supply reads it, and TOTCONSUMO
    // keeps it (never below 0). X CROSS JOIN P (an inner join with its condition in WHERE) keeps
    // SQLite reading X first and meeting the articles through an index it builds for the
    // statement, instead of reading all of X for every article.
    //
    // Each row is written once, complete: a server writes a new version of a row, and of its index
    // entries, for every update of it.
    return QStringLiteral("WITH X AS (SELECT ARTIGO, SUM(QUANTIDADE) AS QUANTIDADE, NIVEL, FICTEC"
                          " FROM TESSARIL..LOGORIGEM WHERE UTIL = :WUtil GROUP BY ARTIGO, NIVEL, FICTEC),"
                          " O AS (SELECT ARTIGO%1 AS ARTIGO, SUM(QTDCAR) AS QTDCAR FROM FRNENCDET"
                          " WHERE QTDCAR > 0 AND TOTENT = 'N' GROUP BY ARTIGO%1),"
                          " R AS (SELECT ARTIGO%1 AS ARTIGO, SUM(QUANTID) AS QUANTID FROM FRNREQDET"
                          " WHERE COALESCE(APROVADO, 'N') <> 'S' GROUP BY ARTIGO%1),"
                          " P AS (SELECT A.CODIGO, A.DESIGNACAO, A.COMPRIM, A.LARGURA, A.UNCOMPRA,"
                          " CASE WHEN COALESCE(A.FACTCONV, 0) <> 0 THEN COALESCE(A.EXIQTD, 0) / A.FACTCONV"
                          " ELSE COALESCE(A.EXIQTD, 0) END AS EXIQTD,"
                          " COALESCE(O.QTDCAR, 0) AS QTDENCFRN, COALESCE(R.QUANTID, 0) AS QTDREQINT"
                          " FROM ARTIGOSCLS A LEFT JOIN O ON %2 LEFT JOIN R ON %3),"
                          " N AS (SELECT P.CODIGO, P.DESIGNACAO, P.COMPRIM, P.LARGURA, P.UNCOMPRA, P.EXIQTD,"
                          " P.QTDENCFRN, P.QTDREQINT, X.FICTEC, COALESCE(SUM(X.QUANTIDADE), 0) AS CONSUMPTION,"
                          " COALESCE(SUM(SUM(X.QUANTIDADE)) OVER (PARTITION BY P.CODIGO ORDER BY X.NIVEL"
                          " ROWS UNBOUNDED PRECEDING), 0) AS UP_TO_HERE"
                          " FROM X CROSS JOIN P WHERE %4"
                          " GROUP BY P.CODIGO, P.DESIGNACAO, P.COMPRIM, P.LARGURA, P.UNCOMPRA, P.EXIQTD, P.QTDENCFRN,"
                          " P.QTDREQINT, X.NIVEL, X.FICTEC)"
                          " INSERT INTO TESSARIL..LOGARTIGOS (UTIL, ARTIGO, DESIGN, QUANTIDADE, EXIQTD, QTDENCFRN, "
                          "QTDAENC, UNIDADE,"
                          " TOTEXIQTD, TOTQTDENCFRN, TOTCONSUMO, COMPRIM, LARGURA, ALTURA, QTDREQINT, FICTEC)"
                          " SELECT :WUtil, CODIGO, DESIGNACAO, CONSUMPTION, EXIQTD, QTDENCFRN, %5, UNCOMPRA, 0, 0,"
                          " CASE WHEN UP_TO_HERE < 0 THEN 0 ELSE UP_TO_HERE END, COMPRIM, LARGURA, 0, QTDREQINT, FICTEC"
                          " FROM (SELECT N.*, N.EXIQTD + N.QTDENCFRN + N.QTDREQINT AS SUPPLY FROM N) W")
        .arg(QLatin1String(kCollate), collated("A.CODIGO", "O.ARTIGO"), collated("A.CODIGO", "R.ARTIGO"),
             collated("P.CODIGO", "X.ARTIGO"), coveredNeed());
}

QString requestNegativeSupply()
{
    // A supply below zero (negative stock) is requested once per material, by the row that starts
    // its consumption: among the rows with nothing consumed before them, the one that consumes
    // most, and of equals the lowest level. So a material that consumes nothing still requests
    // it. Rows equal in both cannot be told apart (two machine slots of the same quantity): they
    // share it. Runs after explodeNeeds(), and writes only QTDAENC, which its subqueries do not
    // read; a material whose supply is not below zero is not written again.
    const QString startsConsumption = QStringLiteral("T.UTIL = LOGARTIGOS.UTIL AND T.ARTIGO = LOGARTIGOS.ARTIGO"
                                                     " AND T.TOTCONSUMO - T.QUANTIDADE <= 0");
    const QString supply = QStringLiteral("(EXIQTD + QTDENCFRN + QTDREQINT)");
    return QStringLiteral("UPDATE TESSARIL..LOGARTIGOS SET QTDAENC = QTDAENC - %1 /"
                          " (SELECT COUNT(*) FROM TESSARIL..LOGARTIGOS T WHERE %2"
                          " AND T.QUANTIDADE = LOGARTIGOS.QUANTIDADE AND %3 = %4)"
                          " WHERE UTIL = :WUtil AND %1 < 0 AND TOTCONSUMO - QUANTIDADE <= 0"
                          " AND NOT EXISTS (SELECT 1 FROM TESSARIL..LOGARTIGOS T WHERE %2"
                          " AND (T.QUANTIDADE > LOGARTIGOS.QUANTIDADE"
                          " OR (T.QUANTIDADE = LOGARTIGOS.QUANTIDADE AND %3 < %4)))")
        .arg(supply, startsConsumption, levelRank("T.FICTEC"), levelRank("LOGARTIGOS.FICTEC"));
}

QString deleteSupplierOrderDetail()
{
    return QStringLiteral("DELETE FROM TESSARIL..LOGFRNENC WHERE UTIL = :WUtil");
}

QString insertSupplierOrderDetail()
{
    // One row per open supplier-order line and need row of its material. The lines meet the
    // user's materials (one row each) across the databases, then the need rows of each material
    // within the program database through its index. CROSS JOIN (an inner join with its
    // condition in WHERE) keeps SQLite, which has no statistics of the work tables, from reading
    // the user's need rows first.
    return QStringLiteral(
               "INSERT INTO TESSARIL..LOGFRNENC (UTIL, CODIGOMP, ENCNRO, ENCDETAIL, DATEMI, DATAENTRG, FRNNRO, FRNNOME,"
               " QTDENC, QTDCAR, NRDIAS, ENCCLINRO)"
               " SELECT :WUtil, D.ARTIGO, D.ENCNRO, D.DETAIL, M.DATEMI, D.DATAENTRG, M.FRNNRO, M.FRNNOM,"
               " D.QUANTID, D.QTDCAR, 0, D.ENCCLINRO"
               " FROM FRNENCDET D"
               " INNER JOIN FRNENCMAS M ON M.ENCNRO = D.ENCNRO"
               " INNER JOIN (SELECT ARTIGO FROM TESSARIL..LOGARTIGOS WHERE UTIL = :WUtil GROUP BY ARTIGO) G ON %1"
               " CROSS JOIN TESSARIL..LOGARTIGOS L"
               " WHERE L.UTIL = :WUtil AND L.ARTIGO = G.ARTIGO AND D.TIPOREG = 'A' AND D.TOTENT = 'N'")
        .arg(collated("G.ARTIGO", "D.ARTIGO"));
}

QString selectNeeds()
{
    return QStringLiteral("SELECT ARTIGO, DESIGN, UNIDADE, FICTEC, QUANTIDADE, EXIQTD, QTDENCFRN, QTDREQINT, QTDAENC"
                          " FROM TESSARIL..LOGARTIGOS WHERE UTIL = :WUtil"
                          " ORDER BY ARTIGO, TOTCONSUMO, %1")
        .arg(levelRank("FICTEC"));
}

QString selectOriginPaths(bool oneMaterial)
{
    // The paths meet the articles as the explosion meets them; columns without a value sort as 0
    // on every backend.
    return QStringLiteral("SELECT A.CODIGO, O.FICTEC, O.ARTIGO_SERV, O.CODIGO, O.COMPONENTE, O.QUADRO, O.CORFUNDO,"
                          " O.CODPASTA, O.MAQUINA, O.SEQNRO, O.POSICAO, O.QTDUNIT, O.QUANTIDADE, O.GRELHA"
                          " FROM TESSARIL..LOGORIGEM O INNER JOIN ARTIGOSCLS A ON %2"
                          " WHERE O.UTIL = :WUtil%1"
                          " ORDER BY A.CODIGO, O.NIVEL, O.ARTIGO_SERV, O.CODIGO, O.COMPONENTE, COALESCE(O.QUADRO, 0),"
                          " COALESCE(O.CORFUNDO, 0), COALESCE(O.CODPASTA, 0), COALESCE(O.SEQNRO, 0), O.QTDUNIT")
        .arg(oneMaterial ? QStringLiteral(" AND A.CODIGO = :WArtigo") : QString(), collated("A.CODIGO", "O.ARTIGO"));
}

QString selectOriginLines()
{
    return QStringLiteral("SELECT ARTIGO_SERV, ENCNRO, ENCDETAIL, CLINRO, DATAENTRG, QTDENC, QUANTIDADE"
                          " FROM TESSARIL..LOGORIGEMENC WHERE UTIL = :WUtil"
                          " ORDER BY ARTIGO_SERV, COALESCE(ENCNRO, 0), COALESCE(ENCDETAIL, 0), CLINRO");
}

} // namespace planning::sql
