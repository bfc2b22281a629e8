/*
 * Computes what a frame or a paste costs from its composition lines and keeps the stored prices in
 * step with the articles' costs. A single composition is priced by summing its lines and rounding
 * to cents, and storeCompositionPrice writes the result to its header row. recostPrices does this
 * in bulk: it reads article costs from the commercial database, updates the raw-material lines,
 * then recomputes each header price from them. It gathers counts and the largest change in a
 * Recosting, which recostingSummary turns into text.
 */
#include "techdata/composition_price.h"

#include "data/dataset_format.h"
#include "data/sql.h"

#include <QHash>
#include <charconv>
#include <cmath>

namespace techdata {

using namespace Qt::StringLiterals;

namespace {

double sumOf(const QSqlDatabase &program, const QString &sql, const QVariant &code)
{
    // A composition without matching lines sums to NULL, which reads as 0.
    return data::scalar(program, sql, {{"WCODIGO", code}}).toDouble();
}

double compositionTotal(const QSqlDatabase &program, Composed kind, const QVariant &code)
{
    if (kind == Composed::Frames)
        return sumOf(program, u"SELECT SUM(QTD*PRECO) AS VALOR FROM QUADROSDET WHERE CODIGO = :WCODIGO"_s, code);
    // A paste's material quantity is a percentage, hence the division by 100, while a service
    // counts in full unless its unit is '%'. Materials of 60% at 2.00 and 40% at 5.00 give 1.20 +
    // 2.00, and a service of 2 units at 0.50 adds 1.00, making 4.20.
    return sumOf(program,
                 u"SELECT SUM((QTD*PRECO)/100) AS VALOR FROM PASTASDET WHERE CODIGO = :WCODIGO AND MAT_SERV = 'P'"_s,
                 code) +
           sumOf(program,
                 u"SELECT SUM(QTD*PRECO) AS VALOR FROM PASTASDET WHERE CODIGO = :WCODIGO AND MAT_SERV = 'S' "
                 "AND UNIDADE <> '%'"_s,
                 code);
}

// The price type of the general parameters' row 1, which composition lines are priced by.
QString priceType(const QSqlDatabase &program)
{
    data::Query q(program, u"SELECT TIPOPRECO FROM PARGER WHERE CODIGO = 1"_s);
    q.exec();
    if (!q.next()) throw data::DatabaseError(u"Parâmetros Gerais Inexistentes ..."_s);
    return q.value(0).toString().trimmed();
}

// Article code (case-folded, as the databases compare codes) -> the unit price a line proposes.
QHash<QString, double> articlePrices(const QSqlDatabase &commercial, const QString &type)
{
    QHash<QString, double> prices;
    data::Query q(commercial, compositionArticlesSelect() + u"CODIGO"_s);
    q.exec();
    // Columns 3, 4 and 5 are PULENTRA, PMCUSTO and CUSTOPADRAO, so this depends on the column
    // order in compositionArticlesSelect.
    while (q.next())
        prices.insert(q.value(0).toString().toCaseFolded(),
                      suggestedPrice(type, q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()));
    return prices;
}

// The raw-material lines of one table whose article's proposed price differs from theirs get it.
int repriceLines(const QSqlDatabase &program, Composed kind, const QHash<QString, double> &prices)
{
    struct Line {
        QVariant code, detail;
        double price;
    };
    // The changes are collected first and written after the loop, so the table is not updated
    // while it is still being read.
    QList<Line> stale;
    data::Query q(program,
                  u"SELECT CODIGO, DETAIL, ARTIGO, PRECO FROM %1 WHERE MAT_SERV = 'P'"_s.arg(linesTable(kind)));
    q.exec();
    while (q.next()) {
        const auto found = prices.constFind(q.value(2).toString().toCaseFolded());
        // An article without any cost proposes 0: the price typed for its line stays.
        if (found == prices.cend() || *found == 0) continue;
        if (q.value(3).isNull() || q.value(3).toDouble() != *found) stale.append({q.value(0), q.value(1), *found});
    }
    const QString update =
        u"UPDATE %1 SET PRECO = :WPreco WHERE CODIGO = :WCODIGO AND DETAIL = :WDetail"_s.arg(linesTable(kind));
    for (const Line &line : stale)
        data::execute(program, update, {{"WPreco", line.price}, {"WCODIGO", line.code}, {"WDetail", line.detail}});
    return int(stale.size());
}

// Every price of one table recomputed from its lines; the changed ones written.
void reprice(const QSqlDatabase &program, Composed kind, Recosting &outcome)
{
    QList<std::pair<QVariant, QVariant>> rows; // code, stored price
    data::Query q(program, u"SELECT CODIGO, PRECO FROM %1 ORDER BY CODIGO"_s.arg(headerTable(kind)));
    q.exec();
    while (q.next())
        rows.append({q.value(0), q.value(1)});
    for (const auto &[code, stored] : rows) {
        const double price = compositionPrice(program, kind, code);
        ++outcome.priced;
        // A row without a stored price is written even when the computed price is 0. An equal
        // price is counted as priced but not as changed.
        if (!stored.isNull() && stored.toDouble() == price) continue;
        data::execute(program, u"UPDATE %1 SET PRECO = :WValor WHERE CODIGO = :WCODIGO"_s.arg(headerTable(kind)),
                      {{"WValor", price}, {"WCODIGO", code}});
        ++outcome.changed;
        const PriceChange change{kind, code.toLongLong(), stored.toDouble(), price};
        // The comparison is strict, so the first of two equal changes is kept. The outcome is
        // shared by the kinds, so the largest change is found across both tables. A missing
        // earlier price counts as 0.
        if (!outcome.largest ||
            std::fabs(change.after - change.before) > std::fabs(outcome.largest->after - outcome.largest->before))
            outcome.largest = change;
    }
}

QString money(double v)
{
    return data::formatNumber(v, u"#,##0.00"_s);
}

} // namespace

// Rounds halves away from zero on the decimal digits, not on the binary value. 1.005 is stored
// slightly below itself, so multiplying by 100 and rounding could give 1.00; here the digits "1"
// and "005" make 100 cents, the third decimal 5 adds one, and the result is 1.01.
double roundedToCents(double total)
{
    // The shortest fixed form that reads back as the same double: the decimal the user meant.
    char text[400];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, std::fabs(total), std::chars_format::fixed);
    if (ec != std::errc()) return std::round(total * 100) / 100;
    const std::string_view digits(text, size_t(end - text));
    const size_t point = digits.find('.');
    const std::string_view whole = digits.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    long long cents = 0;
    for (char c : whole)
        cents = cents * 10 + (c - '0');
    // Missing decimals count as zeros: 12.5 becomes 1250 cents and 7 becomes 700.
    for (size_t i = 0; i < 2; ++i)
        cents = cents * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > 2 && fraction[2] >= '5') ++cents;
    const double rounded = double(cents) / 100;
    return total < 0 ? -rounded : rounded;
}

// The cost named by the price type wins if it is above 0. Otherwise, or for another type, the
// first positive one of average, last entry and standard is used. With PUE, a last entry of 0 and
// an average of 3.20, the result is 3.20.
double suggestedPrice(const QString &priceType, double lastEntry, double averageCost, double standardCost)
{
    if (priceType == u"PUE"_s && lastEntry > 0) return lastEntry;
    if (priceType == u"PMC"_s && averageCost > 0) return averageCost;
    if (priceType == u"CUP"_s && standardCost > 0) return standardCost;
    for (double cost : {averageCost, lastEntry, standardCost})
        if (cost > 0) return cost;
    return 0;
}

QString compositionArticlesSelect()
{
    // The text is incomplete until the caller appends the sort field.
    return u"Select CODIGO, DESIGNACAO, TIPOARTIGO, PULENTRA, PMCUSTO, CUSTOPADRAO, UNCOMPRA "
           "From ARTIGOSCLS Where TIPOARTIGO IN ('6', '7', '8', '9', '10', '11') Order By "_s;
}

QString headerTable(Composed kind)
{
    return kind == Composed::Frames ? u"QUADROS"_s : u"PASTASMAS"_s;
}

QString linesTable(Composed kind)
{
    return kind == Composed::Frames ? u"QUADROSDET"_s : u"PASTASDET"_s;
}

double compositionPrice(const QSqlDatabase &program, Composed kind, const QVariant &code)
{
    return roundedToCents(compositionTotal(program, kind, code));
}

// Uses the line prices as they are stored and does not refresh them from the articles.
void storeCompositionPrice(const QSqlDatabase &program, Composed kind, const QVariant &code)
{
    data::execute(program, u"UPDATE %1 SET PRECO = :WValor WHERE CODIGO = :WCODIGO"_s.arg(headerTable(kind)),
                  {{"WValor", compositionPrice(program, kind, code)}, {"WCODIGO", code}});
}

Recosting recostPrices(const QSqlDatabase &program, const QSqlDatabase &commercial, const QList<Composed> &kinds)
{
    // Read before the transaction: the costs are in the commercial database, which it does not
    // write.
    const QHash<QString, double> prices = articlePrices(commercial, priceType(program));
    Recosting outcome;
    data::Transaction transaction(program);
    for (Composed kind : kinds) {
        // The lines must be repriced before the headers, whose prices are summed from them.
        outcome.linesRepriced += repriceLines(program, kind, prices);
        reprice(program, kind, outcome);
    }
    // Reached only when every kind has gone through without an exception, so lines and headers are
    // committed together.
    transaction.commit();
    return outcome;
}

QStringList recostingSummary(const Recosting &outcome)
{
    QString largest = u"nenhuma"_s;
    if (const auto &c = outcome.largest)
        largest = u"%1 %2, de %3 para %4"_s.arg(c->kind == Composed::Frames ? u"quadro"_s : u"pasta"_s)
                      .arg(c->code)
                      .arg(money(c->before), money(c->after));
    return {u"Preços recalculados: %1"_s.arg(outcome.priced), u"Preços alterados: %1"_s.arg(outcome.changed),
            u"Maior alteração: %1"_s.arg(largest),
            u"Linhas de composição com novo preço: %1"_s.arg(outcome.linesRepriced)};
}

} // namespace techdata
