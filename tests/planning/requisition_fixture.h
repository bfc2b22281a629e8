// A buyer's need rows, suppliers, articles and calendar for the supplier assignment and the
// requisitions, and readers of what processing wrote.
#pragma once

#include "plan_fixture.h"
#include "planning/engine/requisitions.h"
#include "support/installation.h"

#include <QStringList>

namespace reqfixture {

using planfixture::at;
using planfixture::commercial;
using planfixture::kUser;
using planfixture::kYear;
using planfixture::program;

// Sets only NRO, NOM and SERIEREQ, with the series fixed at 'A'. PageCases calls this on its own,
// without the rest of writeBuyer().
inline void commercialUser(const QString &user = kUser)
{
    data::execute(commercial(), "INSERT INTO UTILIZADORES (NRO, NOM, SERIEREQ) VALUES (:U, 'COMPRADOR', 'A')",
                  {{"U", user}});
}

// Goes to the program database, unlike the suppliers and articles. One call stands for one source
// of the need, so an article needed at two levels takes two rows, with the level in FICTEC and the
// quantity still to request in QTDAENC.
inline void needRow(const QString &article, const QString &level, double toRequest, const QString &user = kUser)
{
    data::execute(
        program(), "INSERT INTO LOGARTIGOS (UTIL, ARTIGO, DESIGN, FICTEC, QTDAENC) VALUES (:U, :A, :D, :L, :Q)",
        {{"U", user}, {"A", article}, {"D", article + QStringLiteral(" DESIG")}, {"L", level}, {"Q", toRequest}});
}

// CNDPGT is 30 for every supplier written here. Without a currency argument a null string is bound
// to MOEDA.
inline void supplier(int code, const QString &name, const QString &currency = {})
{
    data::execute(commercial(), "INSERT INTO FORNECEDORES (CODIGO, NOME, CNDPGT, MOEDA) VALUES (:C, :N, 30, :M)",
                  {{"C", code}, {"N", name}, {"M", currency}});
}

// The code doubles as the designation, while needRow() stores "TELA DESIG" for TELA, so a text
// shows which of the two tables it was read from. Both costs default to 0, which leaves the
// article without a price of its own.
inline void article(const QString &code, double standardCost = 0, double averageCost = 0)
{
    data::execute(commercial(),
                  "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, UNVENDA, CORDES, TAMDES, CUSTOPADRAO, PMCUSTO, FACTCONV)"
                  " VALUES (:C, :C2, 'KG', 'AZUL', 'XL', :S, :P, 2)",
                  {{"C", code}, {"C2", code}, {"S", standardCost}, {"P", averageCost}});
}

// A supplier row of an article with its base discount and up to two tiers.
inline void articleSupplier(const QString &article, int code, const QString &name, double price, double discount = 0,
                            double q1 = 0, double d1 = 0, double q2 = 0, double d2 = 0)
{
    // NOME is stored in this row as passed and is not looked up in FORNECEDORES, so callers repeat
    // the name they gave to supplier(). A tier left at 0 is unused. In writeBuyer() the arguments
    // 10, 100, 5, 500, 8 mean a base discount of 10, then 5 with quantity 100 and 8 with quantity
    // 500.
    data::execute(commercial(),
                  "INSERT INTO STKARTGFORN (CODARTG, CODFORN, NOME, PRECO, PRCDESC, DESCQTD1, DESCPRCDESC1,"
                  " DESCQTD2, DESCPRCDESC2, VOSREF) VALUES (:A, :C, :N, :P, :D, :Q1, :D1, :Q2, :D2, :V)",
                  {{"A", article},
                   {"C", code},
                   {"N", name},
                   {"P", price},
                   {"D", discount},
                   {"Q1", q1},
                   {"D1", d1},
                   {"Q2", q2},
                   {"D2", d2},
                   {"V", QStringLiteral("REF-") + article}});
}

// The year is passed apart from the day because a week can belong to the neighbouring year: 1
// January 2027 falls in ISO week 53 of 2026.
inline void calendarDay(const QDate &day, const QString &year, int week)
{
    data::execute(commercial(), "INSERT INTO CALENDARIO (DATA, ANO, SEMANA) VALUES (:D, :A, :S)",
                  {{"D", at(day)}, {"A", year}, {"S", week}});
}

inline void department()
{
    data::execute(program(), "INSERT INTO PARGER (CODIGO, TIPOPRECO, DEPARTAMENTO) VALUES (1, 'PMC', :D)",
                  {{"D", QStringLiteral("COMPRAS")}});
}

// A header without lines and with value 0 is enough to occupy a number: after numbers 1 and 2 the
// next requisition of that user is expected to be 3. Passing another connection as `db`, such as
// one from secondCommercial(), writes the header through it.
inline void header(const QString &user, int number, const QSqlDatabase &db = commercial())
{
    data::execute(db,
                  "INSERT INTO FRNREQMAS (UTILIZADOR, REQNRO, DATEMI, VALMERC, PRINTE, EMAIL)"
                  " VALUES (:U, :R, :D, 0, 'N', 'N')",
                  {{"U", user}, {"R", number}, {"D", at(planfixture::kWorkingDate)}});
}

// A commercial connection of another program, as sign-in opens it.
inline QSqlDatabase secondCommercial(testsupport::Installation &inst, const QString &name)
{
    // Nothing here closes the connection; the caller has to, by the same name.
    return data::openConnection(inst.config(), name, inst.company().commercialAlias, inst.login(),
                                {{{QLatin1String(data::kProgramToken), inst.company().programAlias}}, false});
}

// The assignment of the buyer: TELA from two sources (12.5 + 7.5), LIGANTE and TINTA. TELA has two
// supplier rows (the lowest number is proposed), LIGANTE none and a standard cost, TINTA no
// supplier and no cost.
inline void writeBuyer()
{
    // Writes no calendar days and no requisition headers, so a test that depends on either adds
    // them itself.
    commercialUser();
    department();
    // Supplier 20 is written before 10, here and in the article's supplier rows below, so a
    // proposal of 10 cannot come from the order of insertion.
    supplier(20, "TECIDOS NORTE");
    supplier(10, "TECIDOS SUL");
    supplier(30, "QUIMICA LDA", "USD");
    article("TELA");
    article("LIGANTE", 2.5);
    article("TINTA", 0, 0);
    articleSupplier("TELA", 20, "TECIDOS NORTE", 1.4);
    // The price has five decimals on purpose of rounding: it is proposed at four, as 1.3333.
    articleSupplier("TELA", 10, "TECIDOS SUL", 1.33333, 10, 100, 5, 500, 8);
    // The two rows differ in level, so the assignment has to add them up to 20 for TELA.
    needRow("TELA", "QUADROS", 12.5);
    needRow("TELA", "PASTAS", 7.5);
    needRow("LIGANTE", "PASTAS", 4);
    needRow("TINTA", "PASTAS", 3);
}

// "ARTIGO FORNECEDOR NOME QUANTIDADE PRECO DESCTO PROCESSAR" of the rows given.
inline QStringList rowTexts(const QList<planning::AssignmentRow> &rows)
{
    // Numbers go through QString::arg with its default format of six significant digits: 12.5
    // stays "12.5", but 12345.67 would read "12345.7". An empty supplier name becomes "-", so the
    // text keeps its seven fields.
    QStringList out;
    for (const auto &r : rows)
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                   .arg(r.article)
                   .arg(r.supplier)
                   .arg(r.supplierName.isEmpty() ? QStringLiteral("-") : r.supplierName)
                   .arg(r.quantity)
                   .arg(r.price)
                   .arg(r.discount)
                   .arg(r.process);
    return out;
}

// "REQNRO:VALMERC" of the user's headers and "REQNRO/DETAIL ARTIGO ANO-SEMANA gross net" of their lines.
inline QStringList written(const QString &user = kUser)
{
    QStringList out;
    // All headers come before all lines, both sorted by number, so the list can be compared as a
    // whole. A header reads like "3:66.67 COMPRAS"; with an empty department the text still ends
    // in the space.
    data::Query h(commercial(), "SELECT REQNRO, VALMERC, DEPARTAMENTO FROM FRNREQMAS WHERE UTILIZADOR = :U"
                                " ORDER BY REQNRO");
    h.bind("U", user).exec();
    while (h.next())
        out << QStringLiteral("%1:%2 %3").arg(h.value(0).toInt()).arg(h.value(1).toDouble()).arg(h.value(2).toString());
    data::Query d(commercial(), "SELECT REQNRO, DETAIL, ARTIGO, ANO, SEMANA, VALILIQUIDO, VALLIQUIDO, PRCDESCRI"
                                " FROM FRNREQDET WHERE UTILIZADOR = :U ORDER BY REQNRO, DETAIL");
    d.bind("U", user).exec();
    // The three texts are passed in one arg() call, which fills %3 to %5 in a single pass, so a
    // percent sign inside an article code is not taken for a placeholder by its neighbours.
    // PRCDESCRI closes the text.
    while (d.next())
        out << QStringLiteral("%1/%2 %3 %4-%5 %6 %7 %8")
                   .arg(d.value(0).toInt())
                   .arg(d.value(1).toInt())
                   .arg(d.value(2).toString(), d.value(3).toString(), d.value(4).toString())
                   .arg(d.value(5).toDouble())
                   .arg(d.value(6).toDouble())
                   .arg(d.value(7).toString());
    return out;
}

} // namespace reqfixture
