// The price of a frame or a paste from its composition, in one place for the windows, which
// recompute the current row's price after each change of its lines, and for the re-costing of
// every price once the materials' costs have moved (the windows' "Recalcular preços" and
// tessaril-cost --recost). No widgets: the command runs it without a display.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace techdata {

// A total rounded to cents with halves away from zero, on the total's shortest decimal form
// rather than on its binary value: 0.375 gives 0.38 and 1.005 gives 1.01.
double roundedToCents(double total);

// The unit price a line proposes for an article: the cost figure that the price type ("PUE",
// "PMC", "CUP") names when it is above 0, else the first above 0 of PMC, PUE and CUP, else 0.
double suggestedPrice(const QString &priceType, double lastEntry, double averageCost, double standardCost);

// The articles a composition line may name (types "6" to "11") with their three costs and
// purchase unit; the order column is appended by the caller ("CODIGO", "DESIGNACAO").
QString compositionArticlesSelect();

// A frame costs the plain sum of quantity x unit price over its lines. A paste costs per kg each
// raw material's percentage of its unit price, plus quantity x price of the services whose unit
// is not "%".
enum class Composed { Frames, Pastes };

// "QUADROS" / "PASTASMAS", and their lines "QUADROSDET" / "PASTASDET".
QString headerTable(Composed kind);
QString linesTable(Composed kind);

// The rounded composition total of `code` from its saved lines; 0 without lines.
double compositionPrice(const QSqlDatabase &program, Composed kind, const QVariant &code);

// Stores compositionPrice as the row's price with a plain statement, outside any cached updates.
void storeCompositionPrice(const QSqlDatabase &program, Composed kind, const QVariant &code);

struct PriceChange {
    Composed kind = Composed::Frames;
    qlonglong code = 0;
    double before = 0; // 0 for a price that was empty
    double after = 0;
};

struct Recosting {
    int priced = 0;        // frames and pastes whose price was recomputed
    int changed = 0;       // of which the price changed
    int linesRepriced = 0; // raw-material lines that took a new unit price
    std::optional<PriceChange> largest;
};

// Re-costs every frame or paste of `kinds`. Each raw-material line takes the unit price that
// choosing its article again would propose (the current costs and the general parameters' price
// type); a line whose article is no longer among those of types "6" to "11", or has no cost above
// 0, keeps its price, and so does every service line, which names the operation's cost type and
// not the operation. Then each price is recomputed from its lines. One transaction on the program
// database, writing only what changes, so that a second run writes nothing. Throws
// data::DatabaseError, also with "Parâmetros Gerais Inexistentes ..." when the general
// parameters' row 1 is missing.
Recosting recostPrices(const QSqlDatabase &program, const QSqlDatabase &commercial, const QList<Composed> &kinds);

// The outcome as the window's message and the command's output show it, one line each: how many
// were recomputed, how many changed, the largest change and the lines that took a new price.
QStringList recostingSummary(const Recosting &outcome);

} // namespace techdata
