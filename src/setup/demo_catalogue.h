// The demo works' catalogue: customers, suppliers, articles and the plan of its technical sheets,
// built in memory before anything is written, so that the program's tables (compositions, sheets)
// and the commercial ones (articles, orders) agree. Deterministic for a given scale.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace setup::demo {

// Two decimals, halves away from zero (the rounding of composition prices and order values).
double round2(double value);

// The price type of the demo's general parameters: average cost first.
inline const QString kPriceType = QStringLiteral("PMC");
// The purchasing department of internal requisitions.
inline const QString kPurchasingDepartment = QStringLiteral("COMPRAS");

struct Customer {
    int code;
    QString name;
    QString sigla;
};

struct Supplier {
    int code;
    QString name;
    int paymentTerm;
    QString currency; // empty: prices in the company's currency, printed with the stock decimals
    QString address1;
    QString address2;
    QString postalCode;
    QString nif;
    QString refPrefix; // start of the supplier's own article references
};

struct Article {
    QString code;
    QString name;
    QString type; // TIPOARTIGO: "3" printing service, "6" to "11" materials
    QString buyUnit;
    QString sellUnit;
    double length = 0;
    double width = 0;
    double height = 0;
    QString colour;
    QString size;
    double averageCost = 0;  // PMCUSTO
    double lastPrice = 0;    // PULENTRA
    double standardCost = 0; // CUSTOPADRAO
    double stock = 0;        // EXIQTD
    QVariant factor;         // FACTCONV; null for an article without one
    int supplier = 0;        // main supplier
    int secondSupplier = 0;  // 0: none
};

// The materials of one series of the catalogue; every series repeats them under its own codes.
enum class Material {
    // bases and chemicals (type 6)
    PigmentBase,
    AcrylicBinder,
    Thickener,
    Fixer,
    PlastisolBase,
    DischargeBase,
    Softener,
    // pigments (type 7), in the order of the six pigment colours
    PigmentBlue,
    PigmentRed,
    PigmentYellow,
    PigmentBlack,
    PigmentWhite,
    PigmentGreen,
    // frame materials (type 8)
    FrameBar5070,
    FrameBar6090,
    FrameBar4050,
    Mesh120,
    Mesh90,
    Emulsion,
    FrameTape,
    // machine consumables and dies (type 9)
    SiliconePaper,
    TransferFilm,
    Rhinestones,
    GoldFoil,
    AdhesivePowder,
    DieSmall,
    DieMedium,
    DieLarge,
    DieEmboss,
    // glues and flock (type 10)
    FlockGlue,
    FlockBlack,
    FlockWhite,
    TableGlue,
    // packaging (type 11)
    PlasticBag,
    CardboardBox,
    TissuePaper,
    // the works' own products: engraved frames (type 8), pastes (type 6), glue and flock (type 10)
    Frame5070,
    Frame6090,
    Frame4050,
    PastePigmentBlue,
    PastePigmentRed,
    PastePigmentYellow,
    PastePigmentBlack,
    PastePigmentWhite,
    PastePigmentGreen,
    PastePlastisol,
    PasteDischarge,
    PasteFlockGlue,
    PasteFlock,
    Count
};
inline constexpr int kMaterialCount = int(Material::Count);
inline constexpr int kPigmentColours = 6;

// The printing services of one series (type 3); each decides the recipe of its sheets.
enum class Service {
    FrontPigment,
    FrontAndBack,
    Plastisol,
    Discharge,
    Flock,
    Transfer,
    Rhinestones,
    Foil,
    Sleeve,
    Pocket,
    Count
};
inline constexpr int kServiceCount = int(Service::Count);

// One technical sheet of the plan: its service, customer and design.
struct SheetPlan {
    int code;
    int series;
    int index; // within the series
    Service service;
    int customer;
    int design;
    int colours; // number of colours, also the number of frames used
    int frame;   // QUADROS.CODIGO
};

// CORESBASE codes of the six pigment colours (in pigment order), and of white, black and gold.
inline constexpr int kPigmentBaseColour[kPigmentColours] = {4, 6, 8, 2, 1, 10};
inline constexpr int kWhite = 1, kBlack = 2, kGold = 16;

// Users of the commercial application besides the demo user: quality and purchasing.
inline const QString kQualityUser = QStringLiteral("ANA");
inline const QString kBuyerUser = QStringLiteral("RUI");

// Selling price of a service and the print type (TIPOESTAMP) of its designs.
double servicePrice(Service s);
int printType(Service s);

struct CostCentre {
    QString code;
    QString name;
};
// The accounting's cost centres, the same every year; the machines are charged to them.
const QList<CostCentre> &costCentres();

// The largest scale: composition lines are numbered by a 16-bit identity over the whole table,
// and the pastes of 600 series take 30000 of its 32767 numbers.
inline constexpr int kMaxScale = 600;

inline constexpr int kSheetsPerSeries = 12;
inline constexpr int kFramesPerSeries = 6;
inline constexpr int kPastesPerSeries = 10;

class Catalogue {
public:
    explicit Catalogue(int scale);

    int scale() const { return m_scale; }
    const QList<Customer> &customers() const { return m_customers; }
    const QList<Supplier> &suppliers() const { return m_suppliers; }
    const Supplier &supplier(int code) const;
    // Every article: the services, then the materials, series by series.
    const QList<Article> &articles() const { return m_articles; }
    const Article &material(int series, Material m) const;
    const Article &service(int series, Service s) const;
    const QList<SheetPlan> &sheets() const { return m_sheets; }
    // The sheets of a customer within one series.
    QList<SheetPlan> sheetsOf(int customer, int series) const;

    // Codes of the program's masters per series.
    static int frameCode(int series, int index) { return series * kFramesPerSeries + index + 1; }
    static int pasteCode(int series, int index) { return series * kPastesPerSeries + index + 1; }
    static int pigmentPaste(int colour) { return colour; } // paste index of a pigment colour
    static constexpr int kPlastisolPaste = 6, kDischargePaste = 7, kGluePaste = 8, kFlockPaste = 9;

private:
    int m_scale;
    QList<Customer> m_customers;
    QList<Supplier> m_suppliers;
    QList<Article> m_articles;
    int m_firstMaterial = 0; // index in m_articles of series 0's first material
    QList<SheetPlan> m_sheets;
};

// The day a sheet was opened; its design was prepared some days before.
QDate openingDate(const SheetPlan &sheet, const QDate &workingDate);
QDate designDate(const SheetPlan &sheet, const QDate &workingDate);

// The unit price a composition line or a sheet's material slot proposes for an article under a
// price type: the named cost when above 0, otherwise the first cost above 0 of average cost,
// last purchase price and standard cost, otherwise 0.
double suggestedPrice(const Article &article, const QString &priceType);

// An operation's reference: "X", its cost type in two digits and its code in four, 7 characters.
QString operationReference(int costType, int code);

// Week number of a date as the two-character texts of the commercial tables.
QString weekText(int week);

} // namespace setup::demo
