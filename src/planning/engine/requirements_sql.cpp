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

// One source of needs: the sheet rows it joins to the matched header rows (sheet and component),
// the material those rows name and the quantity per unit of the ordered service article.
struct Source {
    int level; // order in which supply is allocated to a material's rows
    const char *fictec;
    QString joins;
    QString perUnit;
};

QList<Source> sources()
{
    const QString article = QStringLiteral(" INNER JOIN ARTIGOSCLS A ON %1");
    QList<Source> out;
    // Service lines of a composition name an operation, not an article: they never add a need,
    // even when the operation's code happens to be an article code.
    out << Source{1, "QUADROS",
                  QStringLiteral(" INNER JOIN TESSARIL..QUADROSDET Q ON Q.CODIGO = F.QUADRO"
                                 " AND COALESCE(Q.MAT_SERV, 'P') <> 'S'")
                      + article.arg(collated("A.CODIGO", "Q.ARTIGO")),
                  QStringLiteral("F.NROQUADROS * Q.QTD")};
    out << Source{2, "PASTAS",
                  QStringLiteral(" INNER JOIN TESSARIL..FICTECFUNDO C ON C.CODIGO = F.CODIGO"
                                 " AND C.COMPONENTE = F.COMPONENTE AND C.QUANTID <> 0"
                                 " INNER JOIN TESSARIL..PASTASDET P ON P.CODIGO = C.CODPASTA"
                                 " AND COALESCE(P.MAT_SERV, 'P') <> 'S'")
                      + article.arg(collated("A.CODIGO", "P.ARTIGO")),
                  QStringLiteral("P.QTD * C.QUANTID / 100")};
    for (int slot = 1; slot <= 3; ++slot) {
        const QByteArray artnro = "M.ARTNRO" + QByteArray::number(slot);
        out << Source{2 + slot, "MAQUINAS",
                      QStringLiteral(" INNER JOIN TESSARIL..FICTECMAQUINAS M ON M.CODIGO = F.CODIGO"
                                     " AND M.COMPONENTE = F.COMPONENTE")
                          + article.arg(collated("A.CODIGO", artnro.constData())),
                      QStringLiteral("M.QTD%1").arg(slot)};
    }
    return out;
}

QString sourceSelect(const Source &s)
{
    return QStringLiteral(
               "SELECT A.CODIGO, A.DESIGNACAO, A.COMPRIM, A.LARGURA, A.UNCOMPRA, COALESCE(A.EXIQTD, 0) AS EXIQTD,"
               " SUM(%1 * S.QUANTIDADE) AS QUANTIDADE, %2 AS NIVEL, '%3' AS FICTEC"
               " FROM TESSARIL..LOGSELENC S"
               " INNER JOIN TESSARIL..FICTECMAS F ON %4%5"
               " WHERE S.UTIL = :WUtil AND S.PROCESSAR = 'S'"
               " AND S.CLINRO BETWEEN :WCliNro1 AND :WCliNro2 AND S.ARTIGO BETWEEN :WArtNro1 AND :WArtNro2"
               " GROUP BY A.CODIGO, A.DESIGNACAO, A.COMPRIM, A.LARGURA, A.UNCOMPRA, A.EXIQTD")
        .arg(s.perUnit)
        .arg(s.level)
        .arg(QLatin1String(s.fictec), collated("F.ARTIGO_SERV", "S.ARTIGO"), s.joins);
}

// The supply of every user row of a material: stock (set by the explosion), open supplier
// orders and pending requisitions.
constexpr const char *kSupply = "(EXIQTD + QTDENCFRN + QTDREQINT)";

} // namespace

QString deletePreSelection() { return QStringLiteral("DELETE FROM TESSARIL..LOGSELENC WHERE UTIL = :WUtil"); }

QString insertPreSelection()
{
    // The article's stock is counted once per customer and article, not once per order line.
    // Only article lines (type "A") enter.
    return QStringLiteral(
        "INSERT INTO TESSARIL..LOGSELENC (UTIL, CLINRO, ARTIGO, CLISIGLA, DESIGN, QUANTIDADE, PROCESSAR, QTDENC, EXIQTD)"
        " SELECT :WUtil, D.CLINRO, D.ARTIGO, C.SIGLA, A.DESIGNACAO,"
        " COALESCE(SUM(D.QUANTID), 0) - COALESCE(A.EXIQTD, 0), 'S', COALESCE(SUM(D.QTDCAR), 0), COALESCE(A.EXIQTD, 0)"
        " FROM ENCCLIDET D"
        " INNER JOIN ARTIGOSCLS A ON A.CODIGO = D.ARTIGO"
        " INNER JOIN CLIENTES C ON C.CODIGO = D.CLINRO"
        " WHERE D.ENCNRO BETWEEN :WEncNro1 AND :WEncNro2"
        " AND D.ARTIGO BETWEEN :WArtNro1 AND :WArtNro2"
        " AND D.CLINRO BETWEEN :WCliNro1 AND :WCliNro2"
        " AND D.DATAENTRG >= :WDatEnt1 AND D.DATAENTRG < :WDatEnt2"
        " AND D.TIPOREG = 'A' AND D.TOTENT = 'N'"
        " AND COALESCE(D.DESIGNACAO, '') LIKE :WArtDes AND COALESCE(C.NOME, '') LIKE :WNomeCli"
        " GROUP BY D.CLINRO, D.ARTIGO, C.SIGLA, A.DESIGNACAO, A.EXIQTD");
}

QString untickNegativePreSelection()
{
    return QStringLiteral("UPDATE TESSARIL..LOGSELENC SET QUANTIDADE = 0, PROCESSAR = 'N'"
                          " WHERE UTIL = :WUtil AND QUANTIDADE < 0");
}

QString countPreSelection() { return QStringLiteral("SELECT COUNT(*) FROM TESSARIL..LOGSELENC WHERE UTIL = :WUtil"); }

QString removeUntickedZeroRows()
{
    return QStringLiteral("DELETE FROM TESSARIL..LOGSELENC WHERE UTIL = :WUtil AND PROCESSAR = 'N' AND QUANTIDADE = 0");
}

QString deleteNeeds() { return QStringLiteral("DELETE FROM TESSARIL..LOGARTIGOS WHERE UTIL = :WUtil"); }

QString explodeNeeds()
{
    // One row per material and source. TOTCONSUMO holds the material's consumption up to and
    // including this row, in level order: the allocation of the supply reads it.
    QStringList parts;
    for (const Source &s : sources()) parts << sourceSelect(s);
    return QStringLiteral(
               "INSERT INTO TESSARIL..LOGARTIGOS (UTIL, ARTIGO, DESIGN, QUANTIDADE, EXIQTD, QTDENCFRN, QTDAENC, UNIDADE,"
               " TOTEXIQTD, TOTQTDENCFRN, TOTCONSUMO, COMPRIM, LARGURA, ALTURA, QTDREQINT, FICTEC)"
               " SELECT :WUtil, N.CODIGO, N.DESIGNACAO, N.QUANTIDADE, N.EXIQTD, 0, 0, N.UNCOMPRA, 0, 0,"
               " SUM(N.QUANTIDADE) OVER (PARTITION BY N.CODIGO ORDER BY N.NIVEL ROWS UNBOUNDED PRECEDING),"
               " N.COMPRIM, N.LARGURA, 0, 0, N.FICTEC"
               " FROM (%1) N")
        .arg(parts.join(QStringLiteral(" UNION ALL ")));
}

QString openSupplierOrders()
{
    return QStringLiteral(
               "UPDATE TESSARIL..LOGARTIGOS SET QTDENCFRN = O.QTDCAR"
               " FROM (SELECT ARTIGO, SUM(QTDCAR) AS QTDCAR FROM FRNENCDET"
               " WHERE QTDCAR > 0 AND TOTENT = 'N' GROUP BY ARTIGO) O"
               " WHERE LOGARTIGOS.UTIL = :WUtil AND %1")
        .arg(collated("LOGARTIGOS.ARTIGO", "O.ARTIGO"));
}

QString pendingRequisitions()
{
    // A requisition line is pending until it is approved ("S"); a line without the flag is pending.
    return QStringLiteral(
               "UPDATE TESSARIL..LOGARTIGOS SET QTDREQINT = R.QUANTID"
               " FROM (SELECT ARTIGO, SUM(QUANTID) AS QUANTID FROM FRNREQDET"
               " WHERE COALESCE(APROVADO, 'N') <> 'S' GROUP BY ARTIGO) R"
               " WHERE LOGARTIGOS.UTIL = :WUtil AND %1")
        .arg(collated("LOGARTIGOS.ARTIGO", "R.ARTIGO"));
}

QString normaliseNulls()
{
    return QStringLiteral(
        "UPDATE TESSARIL..LOGARTIGOS SET QUANTIDADE = COALESCE(QUANTIDADE, 0), EXIQTD = COALESCE(EXIQTD, 0),"
        " TOTEXIQTD = COALESCE(TOTEXIQTD, 0), QTDENCFRN = COALESCE(QTDENCFRN, 0), QTDREQINT = COALESCE(QTDREQINT, 0),"
        " TOTQTDENCFRN = COALESCE(TOTQTDENCFRN, 0), TOTCONSUMO = COALESCE(TOTCONSUMO, 0)"
        " WHERE UTIL = :WUtil");
}

QString convertStock()
{
    // Stock is kept in stock units; the needs are in purchase units.
    return QStringLiteral(
               "UPDATE TESSARIL..LOGARTIGOS SET EXIQTD = LOGARTIGOS.EXIQTD / A.FACTCONV"
               " FROM ARTIGOSCLS A"
               " WHERE LOGARTIGOS.UTIL = :WUtil AND %1 AND LOGARTIGOS.EXIQTD <> 0 AND A.FACTCONV <> 0")
        .arg(collated("LOGARTIGOS.ARTIGO", "A.CODIGO"));
}

QString allocateSupply()
{
    // The material's supply covers its rows in level order: a row gets what its consumption adds
    // beyond the supply, never more than its consumption, so the rows of a material add up to
    // max(0, total consumption - supply). The first row of a material also carries what a negative
    // supply (negative stock) leaves to cover.
    return QStringLiteral(
               "UPDATE TESSARIL..LOGARTIGOS SET QTDAENC = CASE"
               " WHEN QUANTIDADE <= 0 THEN 0"
               " WHEN TOTCONSUMO - QUANTIDADE <= 0 THEN CASE WHEN TOTCONSUMO > %1 THEN TOTCONSUMO - %1 ELSE 0 END"
               " WHEN %1 >= TOTCONSUMO THEN 0"
               " WHEN %1 <= TOTCONSUMO - QUANTIDADE THEN QUANTIDADE"
               " ELSE TOTCONSUMO - %1 END"
               " WHERE UTIL = :WUtil")
        .arg(QLatin1String(kSupply));
}

QString clampTotalConsumption()
{
    return QStringLiteral("UPDATE TESSARIL..LOGARTIGOS SET TOTCONSUMO = 0 WHERE UTIL = :WUtil AND TOTCONSUMO < 0");
}

QString deleteSupplierOrderDetail() { return QStringLiteral("DELETE FROM TESSARIL..LOGFRNENC WHERE UTIL = :WUtil"); }

QString insertSupplierOrderDetail()
{
    // One row per open supplier-order line and need row of its material.
    return QStringLiteral(
               "INSERT INTO TESSARIL..LOGFRNENC (UTIL, CODIGOMP, ENCNRO, ENCDETAIL, DATEMI, DATAENTRG, FRNNRO, FRNNOME,"
               " QTDENC, QTDCAR, NRDIAS, ENCCLINRO)"
               " SELECT :WUtil, D.ARTIGO, D.ENCNRO, D.DETAIL, M.DATEMI, D.DATAENTRG, M.FRNNRO, M.FRNNOM,"
               " D.QUANTID, D.QTDCAR, 0, D.ENCCLINRO"
               " FROM FRNENCDET D"
               " INNER JOIN FRNENCMAS M ON M.ENCNRO = D.ENCNRO"
               " INNER JOIN TESSARIL..LOGARTIGOS L ON %1"
               " WHERE L.UTIL = :WUtil AND D.TIPOREG = 'A' AND D.TOTENT = 'N'")
        .arg(collated("L.ARTIGO", "D.ARTIGO"));
}

QString selectNeeds()
{
    return QStringLiteral(
        "SELECT ARTIGO, DESIGN, UNIDADE, FICTEC, QUANTIDADE, EXIQTD, QTDENCFRN, QTDREQINT, QTDAENC"
        " FROM TESSARIL..LOGARTIGOS WHERE UTIL = :WUtil"
        " ORDER BY ARTIGO, TOTCONSUMO, CASE FICTEC WHEN 'QUADROS' THEN 1 WHEN 'PASTAS' THEN 2 ELSE 3 END");
}

} // namespace planning::sql
