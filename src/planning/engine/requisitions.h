// Supplier assignment and internal requisitions without widgets: the user's assignment rows
// (LOGARTGFORN) built from the last calculation, the rules of its cells, the supplier lists of its
// popup menu, and the processing that writes one requisition (FRNREQMAS and FRNREQDET). The page
// "Requisições Internas" of the requirements window and tessaril-plan both use it.
#pragma once

#include "data/errors.h"
#include "planning/engine/requirements.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace planning {

inline const QString kCommercialUserMissing = QStringLiteral("UTILIZADOR INEXISTENTE !!!");
inline const QString kSupplierMissing = QStringLiteral("FORNECEDOR INEXISTENTE !!!");
inline const QString kNoQuantityToRequest = QStringLiteral("Não existe quantidade a requisitar !!!");
inline const QString kEnterPrice = QStringLiteral("INSIRA O PREÇO PARA ESTE ARTIGO !!!");
inline const QString kRowWithoutQuantity = QStringLiteral("Registo sem Quantidade Inserida !!!");
inline const QString kRowWithoutPrice = QStringLiteral("Registo sem Preço Inserido !!!");
inline const QString kRowWithoutSupplier = QStringLiteral("Registo sem Fornecedor Definido !!!");
inline const QString kNothingToRequest = QStringLiteral("Não Existem Artigos a Requisitar !!");
inline const QString kAskPrint = QStringLiteral("Deseja Imprimir ?");

// Amounts of a requisition line in cents, from the decimal values of quantity, price and discount
// percentage (not their binary approximations): 7.5 x 1.333 = 9.9975 gives 1000. Halves are
// rounded away from zero.
namespace money {
qint64 grossCents(double quantity, double price);
// `percent` of `grossCents`, 0 when the percentage is not above 0.
qint64 discountCents(qint64 grossCents, double percent);
// `value` rounded to `decimals` places on its decimal value.
double rounded(double value, int decimals);
// "10,00 %" for 10; empty for 0.
QString discountText(double percent);
} // namespace money

// One row of LOGARTGFORN.
struct AssignmentRow {
    QString article;
    QString designation;
    QString supplierName; // NOME
    int supplier = 0;     // FORNECEDOR
    double quantity = 0;
    double price = 0;
    double discount = 0;                   // DESCTO, a percentage
    QString supplierReference;             // VOSREF
    QString process = QStringLiteral("N"); // PROCESSAR: "S" or "N"
    QDateTime delivery;
};

// A supplier row of an article (STKARTGFORN): "Fornecedores do Artigo".
struct ArticleSupplier {
    int supplier = 0;
    QString name;
    double price = 0;
    double discount = 0;                    // PRCDESC
    std::array<double, 4> tierQuantities{}; // DESCQTD1..4
    std::array<double, 4> tierDiscounts{};  // DESCPRCDESC1..4
    QString reference;
};

// A supplier of FORNECEDORES: "Outros Fornecedores".
struct Supplier {
    int code = 0;
    QString name;
};

// The discount of `row` for `quantity`: its own discount, replaced by each tier whose quantity the
// requested quantity reaches, the last such tier winning. A tier without a quantity is unused.
double quantityDiscount(const ArticleSupplier &row, double quantity);

// Cell rules, run when the user leaves the cell; each returns the message to show (after a beep
// where the rule asks for one), or an empty text.
struct CellOutcome {
    QString message;
    bool beep = false;
};
CellOutcome quantityLeft(AssignmentRow &row);
// `find` gives the supplier's name by its number, or nothing when there is no such supplier.
CellOutcome supplierLeft(AssignmentRow &row, const std::function<std::optional<QString>(int)> &find);
// A refused price leaves the row unchanged.
CellOutcome priceLeft(AssignmentRow &row);

// The popup lists' effect on the current row. F1 takes the supplier's price, reference and
// discount and runs the price rule when the price is not 0; F2 and F3 change only the supplier.
CellOutcome takeArticleSupplier(AssignmentRow &row, const ArticleSupplier &chosen);
void takeSupplier(AssignmentRow &row, const Supplier &chosen);

// The first row, in the order given, that is to be requested but lacks a quantity, a price or a
// supplier, its article and the message for it.
struct RowCheck {
    int row = -1;
    QString article;
    QString message;
    bool ok() const { return row < 0; }
};
RowCheck checkRows(const QList<AssignmentRow> &rows);

// What processing wrote. `number` 0: nothing was to be requested (kNothingToRequest) and nothing
// was written; `check` not ok: a row failed the checks and nothing was written.
struct ProcessOutcome {
    RowCheck check;
    int number = 0;
    int lines = 0;
    double total = 0; // VALMERC: the sum of the lines' gross values
};

// Told of each try at writing, after the requisition's number was taken and before its header is
// written (tests interleave other processings there).
using NumberTaken = std::function<void(int number)>;

// Every requisition is written in one transaction on the commercial connection, header and lines
// together. Numbers are counted per user; when another processing of the same user wrote the
// number this one took, the processing is tried again with the next number, and after a few such
// tries it throws a DatabaseError saying so.
class RequisitionService {
public:
    // `commercial` is the commercial connection, reaching the program database as TESSARIL..
    RequisitionService(PlanSession session, QSqlDatabase commercial);

    // Rebuilds the user's assignment from the user's need rows, one row per material with the sum
    // of its rows' quantity to request, a proposed supplier, price and discount. Returns the
    // message to show when the user is not a commercial user (nothing is built then), else empty.
    QString buildAssignment();
    // The rows of the grid: the user's rows not marked "T", by supplier and article.
    QList<AssignmentRow> assignment() const;
    // Writes the rows back by (user, article), in one transaction.
    void saveAssignment(const QList<AssignmentRow> &rows);

    // "Fornecedores do Artigo": the article's supplier rows by supplier number.
    QList<ArticleSupplier> articleSuppliers(const QString &article) const;
    // "Outros Fornecedores": every supplier by number, or by name.
    QList<Supplier> suppliers(bool byName) const;
    std::optional<QString> supplierName(int code) const;

    // Checks the grid rows and writes the requisition of the rows to be requested.
    ProcessOutcome process(const NumberTaken &numberTaken = {});

private:
    ProcessOutcome write(const NumberTaken &numberTaken, int &number);

    QSqlDatabase m_db;
    PlanSession m_session;
};

} // namespace planning
