// A small works with known numbers for the requirements calculation: customers, articles, open
// orders, frames, pastes, technical sheets, supplier orders and requisitions, and the needs the
// calculation must give for them.
#pragma once

#include "data/connections.h"
#include "data/sql.h"
#include "planning/engine/requirements.h"

#include <QDateTime>
#include <QSqlRecord>
#include <cmath>
#include <QList>
#include <QVariant>

namespace planfixture {

inline const QString kUser = QStringLiteral("PLANEADOR");
inline const QString kYear = QStringLiteral("2026");
inline const QDate kWorkingDate(2026, 3, 16);

inline planning::PlanSession session(const QString &user = kUser)
{
    return {user, kYear, kWorkingDate};
}

inline QSqlDatabase program()
{
    return data::connection(QLatin1String(data::kProgram));
}
inline QSqlDatabase commercial()
{
    return data::connection(QLatin1String(data::kCommercial));
}

inline QVariant orNull(double v, bool isNull)
{
    return isNull ? QVariant() : QVariant(v);
}
inline QDateTime at(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

// Inserts rows on the program and commercial connections.
struct Writer {
    QSqlDatabase prog = program();
    QSqlDatabase comm = commercial();

    void parameters(const QString &department = QStringLiteral("COMPRAS"))
    {
        data::execute(comm, "INSERT INTO PARGER (ANO, PATHFOTO, EXTFOTO) VALUES (:A, 'F:\\FOTOS', '.jpg')",
                      {{"A", kYear}});
        data::execute(prog, "INSERT INTO PARGER (CODIGO, TIPOPRECO, DEPARTAMENTO) VALUES (1, 'PMC', :D)",
                      {{"D", department}});
    }
    void customer(int code, const QString &name, const QString &sigla)
    {
        data::execute(comm, "INSERT INTO CLIENTES (CODIGO, NOME, SIGLA) VALUES (:C, :N, :S)",
                      {{"C", code}, {"N", name}, {"S", sigla}});
    }
    // A null stock or conversion factor is given as NaN.
    void article(const QString &code, const QString &name, const QString &type, const QString &unit, double stock,
                 double factconv = qQNaN())
    {
        data::execute(
            comm,
            "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, UNCOMPRA, COMPRIM, LARGURA, EXIQTD, FACTCONV)"
            " VALUES (:C, :D, :T, :U, 1.5, 0.8, :E, :F)",
            {{"C", code},
             {"D", name},
             {"T", type},
             {"U", unit},
             {"E", orNull(stock, qIsNaN(stock))},
             {"F", orNull(factconv, qIsNaN(factconv))}});
    }
    void orderLine(int order, int detail, int customer, const QString &article, double quantity, double open,
                   const QDate &delivery, const QString &type = QStringLiteral("A"),
                   const QString &done = QStringLiteral("N"))
    {
        data::execute(
            comm,
            "INSERT INTO ENCCLIDET (ENCNRO, DETAIL, DATEMI, DATAENTRG, CLINRO, ARTIGO, DESIGNACAO, TIPOREG, TOTENT,"
            " QUANTID, QTDCAR) VALUES (:E, :D, :M, :T, :C, :A,"
            " (SELECT DESIGNACAO FROM ARTIGOSCLS WHERE CODIGO = :A2), :R, :O, :Q, :K)",
            {{"E", order},
             {"D", detail},
             {"M", at(QDate(2026, 2, 1))},
             {"T", at(delivery)},
             {"C", customer},
             {"A", article},
             {"A2", article},
             {"R", type},
             {"O", done},
             {"Q", quantity},
             {"K", open}});
    }
    // A null quantity is left empty.
    void frameLine(int frame, const QString &kind, const QString &article, const QVariant &qtd)
    {
        data::execute(prog, "INSERT INTO QUADROSDET (CODIGO, MAT_SERV, ARTIGO, QTD) VALUES (:C, :K, :A, :Q)",
                      {{"C", frame}, {"K", kind}, {"A", article}, {"Q", qtd}});
    }
    void pasteLine(int paste, const QString &kind, const QString &article, double qtd)
    {
        data::execute(prog, "INSERT INTO PASTASDET (CODIGO, MAT_SERV, ARTIGO, QTD) VALUES (:C, :K, :A, :Q)",
                      {{"C", paste}, {"K", kind}, {"A", article}, {"Q", qtd}});
    }
    void sheet(int code, int component, const QString &service, int frame, int frames)
    {
        data::execute(
            prog,
            "INSERT INTO FICTECMAS (CODIGO, COMPONENTE, ARTIGO_SERV, QUADRO, NROQUADROS) VALUES (:C, :K, :A, :Q, :N)",
            {{"C", code}, {"K", component}, {"A", service}, {"Q", frame}, {"N", frames}});
    }
    void colour(int sheet, int component, int colour, int seq, double quantity, int paste)
    {
        data::execute(prog,
                      "INSERT INTO FICTECFUNDO (CODIGO, COMPONENTE, CORFUNDO, SEQCOR, QUANTID, CODPASTA)"
                      " VALUES (:C, :K, :F, :S, :Q, :P)",
                      {{"C", sheet}, {"K", component}, {"F", colour}, {"S", seq}, {"Q", quantity}, {"P", paste}});
    }
    // Up to three materials; an empty code leaves the slot unused.
    void machine(int sheet, int component, int seq, const QString &a1, double q1, const QString &a2 = {}, double q2 = 0,
                 const QString &a3 = {}, double q3 = 0)
    {
        auto code = [](const QString &a) { return a.isEmpty() ? QVariant() : QVariant(a); };
        data::execute(prog,
                      "INSERT INTO FICTECMAQUINAS (CODIGO, COMPONENTE, SEQNRO, MAQUINA, ARTNRO1, QTD1, ARTNRO2, QTD2,"
                      " ARTNRO3, QTD3) VALUES (:C, :K, :S, 'M1', :A1, :Q1, :A2, :Q2, :A3, :Q3)",
                      {{"C", sheet},
                       {"K", component},
                       {"S", seq},
                       {"A1", code(a1)},
                       {"Q1", q1},
                       {"A2", code(a2)},
                       {"Q2", q2},
                       {"A3", code(a3)},
                       {"Q3", q3}});
    }
    void supplierOrder(int order, int supplier, const QString &name)
    {
        data::execute(comm, "INSERT INTO FRNENCMAS (ENCNRO, DATEMI, FRNNRO, FRNNOM) VALUES (:E, :D, :F, :N)",
                      {{"E", order}, {"D", at(QDate(2026, 1, 10))}, {"F", supplier}, {"N", name}});
    }
    void supplierLine(int order, int detail, const QString &article, double quantity, double open,
                      const QString &done = QStringLiteral("N"))
    {
        data::execute(comm,
                      "INSERT INTO FRNENCDET (ENCNRO, DETAIL, ARTIGO, DATAENTRG, QUANTID, QTDCAR, TIPOREG, TOTENT,"
                      " ENCCLINRO) VALUES (:E, :D, :A, :T, :Q, :K, 'A', :O, 1001)",
                      {{"E", order},
                       {"D", detail},
                       {"A", article},
                       {"T", at(QDate(2026, 3, 30))},
                       {"Q", quantity},
                       {"K", open},
                       {"O", done}});
    }
    void requisitionLine(const QString &user, int number, int detail, const QString &article, double quantity,
                         const QVariant &approved)
    {
        data::execute(comm,
                      "INSERT INTO FRNREQDET (UTILIZADOR, REQNRO, DETAIL, ARTIGO, QUANTID, APROVADO)"
                      " VALUES (:U, :R, :D, :A, :Q, :P)",
                      {{"U", user}, {"R", number}, {"D", detail}, {"A", article}, {"Q", quantity}, {"P", approved}});
    }
};

// The works. With the default limits of the working date the pre-selection holds
//   customer 1 / EST-100: ordered 60 + 40, stock 10 counted once -> 90
//   customer 1 / EST-400: 10
//   customer 2 / EST-200: 120
//   customer 2 / EST-300: 30 against a stock of 500 -> 0, unticked
inline void writeWorks()
{
    Writer w;
    w.parameters();
    w.customer(1, QStringLiteral("CONFECÇÕES ALFA, LDA"), QStringLiteral("ALFA"));
    w.customer(2, QStringLiteral("MALHAS BETA"), QStringLiteral("BETA"));

    w.article("EST-100", "ESTAMPADO FLORES", "3", "UN", 10);
    w.article("EST-200", "ESTAMPADO RISCAS", "3", "UN", 0);
    w.article("EST-300", "ESTAMPADO LISO", "3", "UN", 500);
    w.article("EST-400", "ESTAMPADO XADREZ", "3", "UN", qQNaN());
    w.article("EST-500", "ESTAMPADO PINTAS", "3", "UN", 0);
    w.article("TELA", "TELA POLIESTER", "7", "M2", 200, 4); // stock in stock units: 50 purchase units
    w.article("LIGANTE", "LIGANTE ACRILICO", "8", "KG", 50);
    w.article("TINTA-AZ", "PIGMENTO AZUL", "8", "KG", 0);
    w.article("PAPEL", "PAPEL SILICONADO", "9", "M", 10, 0); // factor 0: stock kept as it is
    w.article("FILME", "FILME PROTECTOR", "9", "M", qQNaN());
    w.article("COLA", "COLA SPRAY", "9", "L", -1); // negative stock: one more to request
    w.article("FIO", "FIO POLIESTER", "9", "KG", 0);
    w.article("LINHA", "LINHA ALGODAO", "9", "KG", 0);

    const QDate day = kWorkingDate;
    w.orderLine(1001, 1, 1, "EST-100", 60, 60, day);
    w.orderLine(1001, 2, 1, "EST-100", 40, 30, day);
    w.orderLine(1001, 3, 1, "EST-100", 1000, 1000, day, "T"); // not an article line
    w.orderLine(1002, 1, 2, "EST-200", 120, 120, day);
    w.orderLine(1002, 2, 2, "EST-300", 30, 30, day);
    w.orderLine(1003, 1, 1, "EST-400", 10, 10, day);
    w.orderLine(1004, 1, 1, "EST-100", 5, 5, day.addDays(1));
    w.orderLine(1005, 1, 2, "EST-200", 7, 7, day, "A", "S"); // delivered
    w.orderLine(1006, 1, 2, "EST-500", 9, 9, day, "T");

    // Frame 1: two materials and two service lines, one of them under an article's code.
    w.frameLine(1, "P", "TELA", 0.5);
    w.frameLine(1, "P", "LIGANTE", 0.25);
    w.frameLine(1, "S", "SERIG", 3);
    w.frameLine(1, "S", "TELA", 7);
    // Paste 10: 60 % pigment, 40 % binder and a service.
    w.pasteLine(10, "P", "TINTA-AZ", 60);
    w.pasteLine(10, "P", "LIGANTE", 40);
    w.pasteLine(10, "S", "MOAGEM", 50);

    // Sheet 100 has two components, both for EST-100, on frame 1 (2 frames and 1 frame).
    w.sheet(100, 1, "EST-100", 1, 2);
    w.sheet(100, 2, "est-100", 1, 1); // the sheet names the article in another letter case
    w.colour(100, 1, 5, 1, 0.2, 10);
    w.colour(100, 1, 6, 2, 0, 10); // no quantity: adds nothing
    w.colour(100, 2, 5, 1, 0.1, 10);
    w.machine(100, 1, 1, "PAPEL", 0.01, "FILME", 0.02, "COLA", 0.03);
    w.machine(100, 2, 1, "PAPEL", 0.5);
    w.machine(100, 2, 2, "FILME", 0.04);
    w.sheet(200, 1, "EST-200", 0, 0);
    w.machine(200, 1, 1, "FIO", 1);
    w.sheet(300, 1, "EST-300", 0, 0);
    w.machine(300, 1, 1, "LINHA", 3);
    w.sheet(400, 1, "EST-400", 0, 0);
    w.machine(400, 1, 1, "LINHA", 1);

    w.supplierOrder(501, 30, "FORNECEDOR UM");
    w.supplierLine(501, 1, "TELA", 40, 30);
    w.supplierLine(501, 2, "LIGANTE", 20, 20);
    w.supplierLine(501, 3, "LIGANTE", 100, 100, "S"); // received in full
    w.supplierLine(501, 4, "LIGANTE", 10, 0);         // nothing left to receive
    w.supplierOrder(502, 31, "FORNECEDOR DOIS");
    w.supplierLine(502, 1, "FIO", 100, 100);
    w.supplierLine(502, 2, "FIO", 50, 50);

    w.requisitionLine("OUTRO", 1, 1, "TELA", 5, "N");
    w.requisitionLine("OUTRO", 1, 2, "FILME", 2, QVariant()); // not yet approved
    w.requisitionLine(kUser, 1, 1, "FIO", 50, "N");
    w.requisitionLine(kUser, 2, 1, "FIO", 999, "S"); // approved: no longer pending
}

// One material, CX57001, on two supplier-order lines and two pending requisition lines, each pair
// naming it once in capitals and once in small letters: 20 + 5 ordered, 3 + 2 requisitioned. The
// need: 2 EST-CX ordered x 20 on frame 1 = 40, against no stock.
inline void writeCodesInTwoLetterCases()
{
    Writer w;
    w.parameters();
    w.customer(1, QStringLiteral("CLIENTE"), QStringLiteral("CLI"));
    w.article("EST-CX", "ESTAMPADO CAIXA", "3", "UN", 0);
    w.article("CX57001", "CAIXA CARTAO", "9", "UN", 0);
    w.orderLine(1, 1, 1, "EST-CX", 2, 2, kWorkingDate);
    w.sheet(1, 1, "EST-CX", 1, 1);
    w.frameLine(1, "P", "CX57001", 20);
    w.supplierOrder(601, 30, "FORNECEDOR UM");
    w.supplierLine(601, 1, "CX57001", 20, 20);
    w.supplierLine(601, 2, "cx57001", 5, 5);
    w.requisitionLine(kUser, 1, 1, "CX57001", 3, "N");
    w.requisitionLine(kUser, 1, 2, "cx57001", 2, "N");
}

// The user's edit between pre-selection and calculation: EST-400 unticked.
inline void untickEst400(const QString &user = kUser)
{
    data::execute(program(), "UPDATE LOGSELENC SET PROCESSAR = 'N' WHERE UTIL = :U AND ARTIGO = 'EST-400'",
                  {{"U", user}});
}

struct ExpectedNeed {
    const char *article;
    const char *level;
    double consumption, stock, supplierOrders, requisitions, toRequest;
};

// The needs of the works once EST-100 (90) and EST-200 (120) are exploded, EST-400 being
// unticked. Frame TELA: 2 x 0.5 x 90 + 1 x 0.5 x 90; paste TINTA-AZ: 60 x 0.2 / 100 x 90 +
// 60 x 0.1 / 100 x 90; each material's supply (converted stock + open supplier orders + pending
// requisitions) covers its rows in level order.
inline const QList<ExpectedNeed> &expectedNeeds()
{
    static const QList<ExpectedNeed> rows = {
        {"COLA", "MAQUINAS", 2.7, -1, 0, 0, 3.7},
        {"FILME", "MAQUINAS", 3.6, 0, 0, 2, 1.6}, // slot 1 of machine row 2 of component 2
        {"FILME", "MAQUINAS", 1.8, 0, 0, 2, 1.8}, // slot 2 of machine row 1 of component 1
        {"FIO", "MAQUINAS", 120, 0, 150, 50, 0},
        {"LIGANTE", "QUADROS", 67.5, 50, 20, 0, 0},
        {"LIGANTE", "PASTAS", 10.8, 50, 20, 0, 8.3},
        {"PAPEL", "MAQUINAS", 45.9, 10, 0, 0, 35.9},
        {"TELA", "QUADROS", 135, 50, 30, 5, 50},
        {"TINTA-AZ", "PASTAS", 16.2, 0, 0, 0, 16.2},
    };
    return rows;
}

inline QString needText(const QString &article, const QString &level, double c, double s, double o, double r, double n)
{
    auto f = [](double v) { return QString::number(v, 'f', 6); };
    return QStringLiteral("%1 %2: consumo %3 exist %4 encfrn %5 req %6 aprocessar %7")
        .arg(article, level, f(c), f(s), f(o), f(r), f(n));
}

// The need of writeCodesInTwoLetterCases: both lines of each pair count.
inline QString codesInTwoLetterCasesNeed()
{
    return needText("CX57001", "QUADROS", 40, 0, 25, 5, 10);
}

inline QStringList expectedNeedTexts()
{
    QStringList out;
    for (const ExpectedNeed &e : expectedNeeds())
        out << needText(QLatin1String(e.article), QLatin1String(e.level), e.consumption, e.stock, e.supplierOrders,
                        e.requisitions, e.toRequest);
    return out;
}

inline QStringList needTexts(const QList<planning::NeedRow> &rows)
{
    QStringList out;
    for (const planning::NeedRow &r : rows)
        out << needText(r.article, r.level, r.consumption, r.stock, r.supplierOrders, r.requisitions, r.toRequest);
    return out;
}

inline bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

// "ARTIGO/CLINRO=QUANTIDADE/PROCESSAR" of the user's pre-selection, in key order.
inline QStringList preSelection(const QString &user = kUser)
{
    data::Query q(
        program(),
        "SELECT CLINRO, ARTIGO, QUANTIDADE, PROCESSAR FROM LOGSELENC WHERE UTIL = :U ORDER BY CLINRO, ARTIGO");
    q.bind("U", user).exec();
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1/%2=%3/%4")
                   .arg(q.value(0).toString(), q.value(1).toString(), QString::number(q.value(2).toDouble()),
                        q.value(3).toString());
    return out;
}

// Every column of the user's rows of a work table, one text per row, sorted: a snapshot to compare.
inline QStringList workRows(const char *table, const QString &user = kUser, const QSqlDatabase &db = program())
{
    data::Query q(db, QStringLiteral("SELECT * FROM %1 WHERE UTIL = :U").arg(QLatin1String(table)));
    q.bind("U", user).exec();
    QStringList out;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.raw().record().count(); ++i)
            fields << q.value(i).toString();
        out << fields.join(u'|');
    }
    out.sort();
    return out;
}

inline QStringList allWorkRows(const QString &user = kUser, const QSqlDatabase &db = program())
{
    return workRows("LOGSELENC", user, db) + workRows("LOGARTIGOS", user, db) + workRows("LOGFRNENC", user, db);
}

} // namespace planfixture
