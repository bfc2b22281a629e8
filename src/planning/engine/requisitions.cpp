/*
 * Turns the needs of the requirements calculation into an internal requisition, by way of the
 * table TESSARIL..LOGARTGFORN. buildAssignment() refills the user's rows there, the functions on
 * AssignmentRow apply the rules of an edited cell in memory, and saveAssignment() stores the rows.
 * process() works from the table and not from the caller's rows, so edits must be saved before it
 * is called. It checks the rows, then write() creates header, lines and total in one transaction,
 * repeated when another processing of the same user took the number. Line amounts are computed in
 * whole cents through the money functions.
 */
#include "planning/engine/requisitions.h"

#include "data/dataset_format.h"
#include "data/sql.h"

#include <QLocale>
#include <cmath>
#include <utility>

namespace planning {

namespace money {

namespace {

// A decimal number as an integer of units of 10^-scale.
struct Decimal {
    // 128 bits because two values of up to nine decimals are multiplied: 1000.123456789 alone
    // needs 13 digits, and the product of two such values exceeds 64 bits.
    __int128 units = 0;
    int scale = 0;
};

__int128 power10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The decimal value a stored number stands for: the shortest text that reads back as it, so that
// 1.333 is 1333 thousandths and not the binary neighbour just below.
Decimal decimal(double value)
{
    // Nine decimals are written and the zeros at the end dropped: 1.333 becomes "1.333000000",
    // then "1.333", thus units 1333 and scale 3. What lies beyond the ninth decimal is rounded
    // away here.
    QString text = QString::number(value, 'f', 9);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.')) text.chop(1);
    }
    const bool negative = text.startsWith(u'-');
    if (negative) text.remove(0, 1);
    Decimal d;
    const qsizetype point = text.indexOf(u'.');
    d.scale = point < 0 ? 0 : int(text.size() - point - 1);
    for (const QChar c : text)
        if (c.isDigit()) d.units = d.units * 10 + (c.unicode() - u'0');
    if (negative) d.units = -d.units;
    return d;
}

// `units` / 10^`drop`, halves away from zero.
__int128 roundDown(__int128 units, int drop)
{
    // A negative `drop` means more places are wanted than given: 5 with scale 0 in cents has drop
    // -2 and gives 500.
    if (drop <= 0) return units * power10(-drop);
    const __int128 divisor = power10(drop);
    const __int128 half = divisor / 2;
    // Integer division cuts towards zero, so the half is added to the magnitude: 1005 with drop 1
    // gives 101 and -1005 gives -101.
    return units >= 0 ? (units + half) / divisor : -((-units + half) / divisor);
}

} // namespace

// Multiplies the decimal values exactly and rounds once. 3 at 1.335 is 3 * 1335 = 4005 with scale
// 3; dropping one place gives 401 cents, where a product of doubles could fall just below 4.005.
qint64 grossCents(double quantity, double price)
{
    const Decimal q = decimal(quantity), p = decimal(price);
    return qint64(roundDown(q.units * p.units, q.scale + p.scale - 2));
}

qint64 discountCents(qint64 gross, double percent)
{
    // Written as a negation so that NaN, like zero and negative percentages, gives no discount.
    if (!(percent > 0)) return 0;
    const Decimal d = decimal(percent);
    // The extra 2 divides by 100 for the percentage: 12.5 % of 401 cents is 401 * 125 = 50125, and
    // dropping three places gives 50.
    return qint64(roundDown(__int128(gross) * d.units, d.scale + 2));
}

double rounded(double value, int decimals)
{
    // 1.23456 to four decimals is 123456 with drop 1, so 12346 and then 1.2346.
    const Decimal d = decimal(value);
    return double(roundDown(d.units, d.scale - decimals)) / double(power10(decimals));
}

QString discountText(double percent)
{
    if (percent == 0) return {};
    return data::formatNumber(percent, QStringLiteral("0.00")) + QStringLiteral(" %");
}

} // namespace money

// Starts with the supplier's general discount and lets each reached tier replace it, so the last
// matching tier wins. With a general discount of 2 and tiers of 5 from 10 and 8 from 50, a
// quantity of 20 gives 5 and 60 gives 8. A tier quantity of zero counts as unused.
double quantityDiscount(const ArticleSupplier &row, double quantity)
{
    double discount = row.discount;
    for (size_t i = 0; i < row.tierQuantities.size(); ++i)
        if (row.tierQuantities[i] > 0 && quantity >= row.tierQuantities[i]) discount = row.tierDiscounts[i];
    return discount;
}

namespace {

// The values of a user's assignment row that its insert and its update both write.
data::Query &bindAssignment(data::Query &q, const QString &user, const AssignmentRow &r)
{
    // Returns the query so that the caller can go on binding: the insert adds the designation,
    // while the update uses :U and :A as its key. A name added here has to appear in both
    // statements.
    return q.bind(QStringLiteral("U"), user)
        .bind(QStringLiteral("A"), r.article)
        .bind(QStringLiteral("N"), r.supplierName)
        .bind(QStringLiteral("F"), r.supplier)
        .bind(QStringLiteral("Q"), r.quantity)
        .bind(QStringLiteral("P"), r.price)
        .bind(QStringLiteral("DS"), r.discount)
        .bind(QStringLiteral("V"), r.supplierReference)
        .bind(QStringLiteral("S"), r.process)
        .bind(QStringLiteral("E"), r.delivery);
}

// Takes the row out of the requisition but keeps the supplier number, the discount and the
// reference.
void dropSupplier(AssignmentRow &row)
{
    row.process = QStringLiteral("N");
    row.supplierName.clear();
    row.price = 0;
}

} // namespace

// A quantity of zero leaves nothing to request. Any other quantity leaves the process mark as it
// was.
CellOutcome quantityLeft(AssignmentRow &row)
{
    if (row.quantity == 0) dropSupplier(row);
    return {};
}

// The order of the tests matters: an emptied supplier is accepted silently, a missing quantity is
// told before any lookup, and `find` is asked last.
CellOutcome supplierLeft(AssignmentRow &row, const std::function<std::optional<QString>(int)> &find)
{
    if (row.supplier == 0) {
        dropSupplier(row);
        return {};
    }
    if (row.quantity == 0) {
        dropSupplier(row);
        return {kNoQuantityToRequest, false};
    }
    if (const std::optional<QString> name = find(row.supplier)) {
        // The price is not looked at here; a row marked S with price zero is held back later by
        // checkRows().
        row.supplierName = *name;
        row.process = QStringLiteral("S");
        return {};
    }
    row.supplier = 0;
    return {kSupplierMissing, true};
}

CellOutcome priceLeft(AssignmentRow &row)
{
    if (row.supplier != 0 && row.price == 0) return {kEnterPrice, true};
    row.process = QStringLiteral("S");
    return {};
}

// Copies the supplier's terms, with the discount for the row's present quantity, so the quantity
// has to be set before. A price then passes through priceLeft(), which marks the row S; a price of
// zero leaves the mark alone.
CellOutcome takeArticleSupplier(AssignmentRow &row, const ArticleSupplier &chosen)
{
    row.supplier = chosen.supplier;
    row.supplierName = chosen.name;
    row.price = chosen.price;
    row.supplierReference = chosen.reference;
    row.discount = quantityDiscount(chosen, row.quantity);
    return row.price != 0 ? priceLeft(row) : CellOutcome{};
}

void takeSupplier(AssignmentRow &row, const Supplier &chosen)
{
    row.supplier = chosen.code;
    row.supplierName = chosen.name;
}

// Stops at the first faulty row and reports its index, article and first gap, tested as quantity,
// price, supplier. Rows without S are not looked at, so they may be incomplete.
RowCheck checkRows(const QList<AssignmentRow> &rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        const AssignmentRow &r = rows[i];
        if (r.process != u"S") continue;
        if (r.quantity == 0) return {i, r.article, kRowWithoutQuantity};
        if (r.price == 0) return {i, r.article, kRowWithoutPrice};
        if (r.supplier == 0) return {i, r.article, kRowWithoutSupplier};
    }
    return {};
}

namespace {

// Appended to comparisons of article codes, which makes them ignore letter case but not accents.
constexpr const char *kCollate = " COLLATE SQL_Latin1_General_CP1_CI_AS";
// Tries of a processing whose number another processing of the same user took meanwhile.
constexpr int kNumberAttempts = 5;

const QString kNumberTakenElsewhere =
    QStringLiteral("Outra requisição deste utilizador está a ser gravada ao mesmo tempo; tente de novo");

// Rows to request as the lines of a requisition.
bool toRequest(const AssignmentRow &r)
{
    return r.process == u"S" && r.price != 0 && r.quantity != 0 && !r.supplierName.isEmpty();
}

// ISO-8601 year and week of a day missing from the calendar.
std::pair<QString, QString> isoWeek(const QDate &day)
{
    if (!day.isValid()) return {};
    int year = 0;
    // The ISO year can differ from the calendar year: 1 January on a Friday belongs to the last
    // week of the year before.
    const int week = day.weekNumber(&year);
    return {QString::number(year), QString::number(week)};
}

QDateTime dayStart(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

} // namespace

RequisitionService::RequisitionService(PlanSession session, QSqlDatabase commercial)
    : m_db(std::move(commercial)), m_session(std::move(session))
{
}

QString RequisitionService::buildAssignment()
{
    // Tested before anything is deleted, so a refusal keeps the earlier assignment. An empty
    // return value means success.
    if (!data::scalar(m_db, QStringLiteral("SELECT NRO FROM UTILIZADORES WHERE NRO = :WUtil"),
                      {{"WUtil", m_session.user}})
             .isValid())
        return kCommercialUserMissing;

    // Delete and inserts belong together: a failure on the way brings the user's former rows back.
    data::Transaction tx(m_db);
    data::execute(m_db, QStringLiteral("DELETE FROM TESSARIL..LOGARTGFORN WHERE UTIL = :WUtil"),
                  {{"WUtil", m_session.user}});
    // A material has one need row per source: the assignment has one row per material.
    data::Query needs(m_db, QStringLiteral("SELECT ARTIGO, MAX(DESIGN), SUM(QTDAENC) FROM TESSARIL..LOGARTIGOS"
                                           " WHERE UTIL = :WUtil GROUP BY ARTIGO ORDER BY ARTIGO"));
    needs.bind(QStringLiteral("WUtil"), m_session.user).exec();
    QList<AssignmentRow> rows;
    const QDateTime now = QDateTime::currentDateTime();
    while (needs.next()) {
        AssignmentRow r;
        r.article = needs.value(0).toString();
        r.designation = needs.value(1).toString();
        r.quantity = needs.value(2).toDouble();
        r.delivery = now;
        rows << r;
    }
    data::Query article(
        m_db,
        QStringLiteral("SELECT CUSTOPADRAO, PMCUSTO FROM ARTIGOSCLS WHERE CODIGO = :A%1").arg(QLatin1String(kCollate)));
    for (AssignmentRow &r : rows) {
        // Of several supplier rows of the article, the one with the lowest supplier number.
        if (const QList<ArticleSupplier> offers = articleSuppliers(r.article); !offers.isEmpty()) {
            const ArticleSupplier &o = offers.first();
            r.supplier = o.supplier;
            r.supplierName = o.name;
            r.discount = o.discount;
            r.supplierReference = o.reference;
            r.price = money::rounded(o.price, 4);
        }
        article.bind(QStringLiteral("A"), r.article).exec();
        if (article.next()) {
            // The price falls back from the supplier to CUSTOPADRAO and then to PMCUSTO. Each is
            // rounded to four decimals before the test, so 0.00004 counts as zero and lets the
            // next one in.
            if (r.price == 0) r.price = money::rounded(article.value(0).toDouble(), 4);
            if (r.price == 0) r.price = money::rounded(article.value(1).toDouble(), 4);
        }
        // These are the conditions of toRequest() with a supplier number besides, so a row
        // proposed here is one that write() would take.
        const bool proposed = r.price != 0 && r.supplier > 0 && !r.supplierName.isEmpty() && r.quantity != 0;
        r.process = proposed ? QStringLiteral("S") : QStringLiteral("N");
    }
    data::Query insert(m_db, QStringLiteral("INSERT INTO TESSARIL..LOGARTGFORN (UTIL, ARTIGO, DESIGN, NOME, FORNECEDOR,"
                                            " QUANTIDADE, PRECO, DESCTO, VOSREF, PROCESSAR, DATAENTRG, TIPOREG)"
                                            " VALUES (:U, :A, :D, :N, :F, :Q, :P, :DS, :V, :S, :E, 'A')"));
    for (const AssignmentRow &r : rows)
        bindAssignment(insert, m_session.user, r).bind(QStringLiteral("D"), r.designation).exec();
    tx.commit();
    return {};
}

QList<AssignmentRow> RequisitionService::assignment() const
{
    // COALESCE keeps rows whose PROCESSAR is null, as a null compared with 'T' would drop them.
    // The order by supplier and article becomes the order of the requisition's lines in write().
    data::Query q(m_db, QStringLiteral("SELECT ARTIGO, DESIGN, NOME, FORNECEDOR, QUANTIDADE, PRECO, DESCTO, VOSREF,"
                                       " PROCESSAR, DATAENTRG FROM TESSARIL..LOGARTGFORN"
                                       " WHERE UTIL = :WUtil AND COALESCE(PROCESSAR, '') <> 'T'"
                                       " ORDER BY UTIL, FORNECEDOR, ARTIGO"));
    q.bind(QStringLiteral("WUtil"), m_session.user).exec();
    QList<AssignmentRow> rows;
    while (q.next()) {
        AssignmentRow r;
        r.article = q.value(0).toString();
        r.designation = q.value(1).toString();
        r.supplierName = q.value(2).toString();
        r.supplier = q.value(3).toInt();
        r.quantity = q.value(4).toDouble();
        r.price = q.value(5).toDouble();
        r.discount = q.value(6).toDouble();
        r.supplierReference = q.value(7).toString();
        r.process = q.value(8).toString();
        r.delivery = q.value(9).toDateTime();
        rows << r;
    }
    return rows;
}

void RequisitionService::saveAssignment(const QList<AssignmentRow> &rows)
{
    data::Transaction tx(m_db);
    // User and article identify one row, because buildAssignment() groups the needs by article.
    // The designation is not written back.
    data::Query update(m_db, QStringLiteral("UPDATE TESSARIL..LOGARTGFORN SET NOME = :N, FORNECEDOR = :F,"
                                            " QUANTIDADE = :Q, PRECO = :P, DESCTO = :DS, VOSREF = :V,"
                                            " PROCESSAR = :S, DATAENTRG = :E WHERE UTIL = :U AND ARTIGO = :A"));
    for (const AssignmentRow &r : rows)
        bindAssignment(update, m_session.user, r).exec();
    tx.commit();
}

QList<ArticleSupplier> RequisitionService::articleSuppliers(const QString &article) const
{
    // buildAssignment() proposes the first row returned, so it relies on this ORDER BY.
    data::Query q(m_db, QStringLiteral("SELECT CODFORN, NOME, PRECO, PRCDESC, DESCQTD1, DESCQTD2, DESCQTD3, DESCQTD4,"
                                       " DESCPRCDESC1, DESCPRCDESC2, DESCPRCDESC3, DESCPRCDESC4, VOSREF"
                                       " FROM STKARTGFORN WHERE CODARTG = :A%1 ORDER BY CODFORN")
                            .arg(QLatin1String(kCollate)));
    q.bind(QStringLiteral("A"), article).exec();
    QList<ArticleSupplier> out;
    while (q.next()) {
        ArticleSupplier s;
        s.supplier = q.value(0).toInt();
        s.name = q.value(1).toString();
        s.price = q.value(2).toDouble();
        s.discount = q.value(3).toDouble();
        for (int i = 0; i < 4; ++i) {
            // Columns 4 to 7 hold the tier quantities and 8 to 11 their discounts, paired by
            // index.
            s.tierQuantities[size_t(i)] = q.value(4 + i).toDouble();
            s.tierDiscounts[size_t(i)] = q.value(8 + i).toDouble();
        }
        s.reference = q.value(12).toString();
        out << s;
    }
    return out;
}

QList<Supplier> RequisitionService::suppliers(bool byName) const
{
    data::Query q(m_db, byName ? QStringLiteral("SELECT CODIGO, NOME FROM FORNECEDORES ORDER BY NOME, CODIGO")
                               : QStringLiteral("SELECT CODIGO, NOME FROM FORNECEDORES ORDER BY CODIGO"));
    q.exec();
    QList<Supplier> out;
    while (q.next())
        out << Supplier{q.value(0).toInt(), q.value(1).toString()};
    return out;
}

std::optional<QString> RequisitionService::supplierName(int code) const
{
    const QVariant name =
        data::scalar(m_db, QStringLiteral("SELECT NOME FROM FORNECEDORES WHERE CODIGO = :C"), {{"C", code}});
    return name.isValid() ? std::optional<QString>(data::trimmedValue(name).toString()) : std::nullopt;
}

ProcessOutcome RequisitionService::process(const NumberTaken &numberTaken)
{
    ProcessOutcome outcome;
    outcome.check = checkRows(assignment());
    if (!outcome.check.ok()) return outcome;
    for (int attempt = 1;; ++attempt) {
        // Set back to 0 for each attempt, so that the handler can tell a failure before the number
        // was read from one after it.
        int number = 0;
        try {
            return write(numberTaken, number);
        } catch (const data::BusyError &) {
            // SQLite: another writer committed since this transaction read the numbers.
            if (attempt >= kNumberAttempts) throw data::DatabaseError(kNumberTakenElsewhere);
        } catch (const data::DatabaseError &) {
            // The key refused the header: another processing of the user committed this number.
            const bool taken = number > 0 && data::scalar(m_db,
                                                          QStringLiteral("SELECT REQNRO FROM FRNREQMAS"
                                                                         " WHERE UTILIZADOR = :U AND REQNRO = :R"),
                                                          {{"U", m_session.user}, {"R", number}})
                                                 .isValid();
            // By now the failed transaction is gone, so a header with this number comes from
            // another processing. Without one the error had another cause and goes on to the
            // caller.
            if (!taken) throw;
            if (attempt >= kNumberAttempts) throw data::DatabaseError(kNumberTakenElsewhere);
        }
    }
}

// `number` is a reference so that process() still knows the number when an exception ends this
// method.
ProcessOutcome RequisitionService::write(const NumberTaken &numberTaken, int &number)
{
    ProcessOutcome outcome;
    data::Query insertHeader(m_db, QStringLiteral("INSERT INTO FRNREQMAS (UTILIZADOR, REQNRO, DATEMI, VALMERC,"
                                                  " DEPARTAMENTO, ANO, PRINTE, EMAIL)"
                                                  " VALUES (:U, :R, :D, 0, :DP, :A, 'N', 'N')"));
    data::Query article(m_db, QStringLiteral("SELECT COMPRIM, LARGURA, ALTURA, CORDES, TAMDES, UNVENDA, FACTCONV"
                                             " FROM ARTIGOSCLS WHERE CODIGO = :A%1")
                                  .arg(QLatin1String(kCollate)));
    data::Query calendar(m_db, QStringLiteral("SELECT ANO, SEMANA FROM CALENDARIO WHERE DATA = :D"));
    data::Query supplier(m_db, QStringLiteral("SELECT CNDPGT, MOEDA FROM FORNECEDORES WHERE CODIGO = :F"));
    data::Query line(
        m_db,
        QStringLiteral("INSERT INTO FRNREQDET (UTILIZADOR, REQNRO, DETAIL, ANO, SEMANA, DATAENTRG, FRNNRO, FRNNOM,"
                       " CNDPGT, MOEDA, ARTIGO, DESIGNACAO, VOSREF, COMPRI, LARGUR, ALTURA, CORDES, TAMDES,"
                       " PRECOVENDA, QUANTID, UNVEND, CODDES, PRCDESC, PRCDESCRI, VALLIQUIDO, VALILIQUIDO, TIPOREG,"
                       " APROVADO, UTILAPROV, ENCNRO, APROV_NIVEL, QTD_CONV) VALUES (:U, :R, :DT, :AN, :SM, :E, :F,"
                       " :FN, :CP, :MO, :A, :DS, :V, :CO, :LA, :AL, :CD, :TD, :P, :Q, :UN, 0, :PD, :PT, :NET,"
                       " :GR, 'A', 'N', '', 0, '', :QC)"));
    // The statements are prepared before the transaction and freed after it has ended, so that
    // none is freed inside a transaction that a failed statement aborted.
    data::Transaction tx(m_db);
    // Numbers run per user: with no requisition yet MAX is null, reads as 0 and gives 1. Two runs
    // can read the same maximum; the key then refuses one header and process() tries again.
    number = data::scalar(m_db, QStringLiteral("SELECT MAX(REQNRO) FROM FRNREQMAS WHERE UTILIZADOR = :U"),
                          {{"U", m_session.user}})
                 .toInt() +
             1;
    const QString department =
        data::trimmedValue(
            data::scalar(m_db, QStringLiteral("SELECT DEPARTAMENTO FROM TESSARIL..PARGER WHERE CODIGO = 1")))
            .toString()
            .left(20);
    // Called before the header is inserted, and again with the number of the new attempt when
    // process() repeats.
    if (numberTaken) numberTaken(number);
    insertHeader.bind(QStringLiteral("U"), m_session.user)
        .bind(QStringLiteral("R"), number)
        .bind(QStringLiteral("D"), dayStart(m_session.workingDate))
        .bind(QStringLiteral("DP"), department)
        .bind(QStringLiteral("A"), m_session.year)
        .exec();

    // Sums the line values already rounded to cents and before discount, so VALMERC equals the sum
    // of VALILIQUIDO: lines of 4.01 and 0.50 give 451, stored as 4.51.
    qint64 totalCents = 0;
    for (const AssignmentRow &r : assignment()) {
        if (!toRequest(r)) continue;
        const qint64 gross = money::grossCents(r.quantity, r.price);
        const qint64 discount = money::discountCents(gross, r.discount);
        totalCents += gross;

        // A delivery day missing from the calendar takes its ISO year and week.
        const QDate day = r.delivery.date();
        auto [year, week] = isoWeek(day);
        calendar.bind(QStringLiteral("D"), dayStart(day)).exec();
        if (calendar.next()) {
            year = calendar.value(0).toString();
            week = calendar.value(1).toString();
        }
        supplier.bind(QStringLiteral("F"), r.supplier).exec();
        // Without a supplier row the terms and currency are stored as null, and an empty currency
        // makes the printed line use the stock parameters' decimals.
        const bool hasSupplier = supplier.next();
        article.bind(QStringLiteral("A"), r.article).exec();
        const bool hasArticle = article.next();
        // A missing article gives null values, and so a converted quantity of 0, but the line is
        // still written.
        auto articleValue = [&](int i) { return hasArticle ? article.value(i) : QVariant(); };

        // The count is raised before use, so DETAIL runs from 1 without gaps for the rows skipped
        // above.
        line.bind(QStringLiteral("U"), m_session.user)
            .bind(QStringLiteral("R"), number)
            .bind(QStringLiteral("DT"), ++outcome.lines)
            .bind(QStringLiteral("AN"), year)
            .bind(QStringLiteral("SM"), week)
            .bind(QStringLiteral("E"), r.delivery)
            .bind(QStringLiteral("F"), r.supplier)
            .bind(QStringLiteral("FN"), r.supplierName)
            .bind(QStringLiteral("CP"), hasSupplier ? supplier.value(0) : QVariant())
            .bind(QStringLiteral("MO"), hasSupplier ? supplier.value(1) : QVariant())
            .bind(QStringLiteral("A"), r.article)
            .bind(QStringLiteral("DS"), r.designation)
            // The supplier's reference is one character wider in the assignment than in the line.
            .bind(QStringLiteral("V"), r.supplierReference.left(15))
            .bind(QStringLiteral("CO"), articleValue(0))
            .bind(QStringLiteral("LA"), articleValue(1))
            .bind(QStringLiteral("AL"), articleValue(2))
            .bind(QStringLiteral("CD"), articleValue(3))
            .bind(QStringLiteral("TD"), articleValue(4))
            .bind(QStringLiteral("P"), r.price)
            .bind(QStringLiteral("Q"), r.quantity)
            .bind(QStringLiteral("UN"), articleValue(5))
            .bind(QStringLiteral("PD"), r.discount)
            .bind(QStringLiteral("PT"), money::discountText(r.discount))
            .bind(QStringLiteral("NET"), double(gross - discount) / 100)
            .bind(QStringLiteral("GR"), double(gross) / 100)
            .bind(QStringLiteral("QC"), r.quantity * articleValue(6).toDouble())
            .exec();
    }
    if (outcome.lines == 0) return outcome; // rolled back: no header without lines
    outcome.total = double(totalCents) / 100;
    data::execute(m_db, QStringLiteral("UPDATE FRNREQMAS SET VALMERC = :V WHERE UTILIZADOR = :U AND REQNRO = :R"),
                  {{"V", outcome.total}, {"U", m_session.user}, {"R", number}});
    tx.commit();
    // Set after the commit, so a number in the outcome stands for a stored requisition.
    outcome.number = number;
    return outcome;
}

} // namespace planning
