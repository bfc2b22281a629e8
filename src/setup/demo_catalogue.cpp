/*
 * Turns two fixed tables, materials and services, into a works' catalogue held in memory,
 * repeating them once per series with changed codes, names and costs. The Catalogue constructor
 * fills its lists in a strict order, and the accessors find an entry by arithmetic on series and
 * enum value instead of searching. Table rows, enum values and the counts per series therefore
 * have to change together. The free functions derive prices, dates, print types and reference
 * texts from these records and keep no state beyond one constant list.
 */
#include "setup/demo_catalogue.h"

#include <cmath>

namespace setup::demo {

double round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

namespace {

// A row of the material table. Rows must stand in the order of the Material enum, because
// Catalogue::material uses the enum value as an offset. The id shows a reader which row is which;
// the constructor does not read it.
struct MaterialBase {
    Material id;
    // Start of the article code, completed by the series number. It must differ from the other
    // stems, those of the services included, or two articles would share a code.
    const char *stem;
    const char *name;
    const char *type;
    const char *buyUnit;
    const char *sellUnit;
    double averageCost, lastPrice, standardCost;
    // Counted in the selling unit: the tape's 330 are metres, which makes 5 rolls of 66.
    double stock;
    // Selling units in one buying unit, such as 66 metres to a roll. A 0, as the softener has, is
    // passed on as 0; a negative value becomes a null.
    double factor; // < 0: no conversion factor recorded
    // Codes from the supplier list in the constructor; 0 stands for none.
    int supplier, secondSupplier;
    // The longer side is the length, so a 50X70 frame has length 70 and width 50. Rows with a
    // colour but no size must spell out the three zeros, because the colour comes after them.
    double length = 0, width = 0, height = 0;
    const char *colour = "";
};

// One series of materials. Some costs are 0 on purpose: the price rules fall back to the next
// cost, and a new frame or die proposes the standard cost when the average cost is 0.
const MaterialBase kMaterials[] = {
    {Material::PigmentBase, "BPA", "BASE PIGMENTO AQUOSA", "6", "KG", "KG", 3.20, 3.35, 3.10, 180, 1, 1, 0},
    {Material::AcrylicBinder, "LAC", "LIGANTE ACRÍLICO", "6", "KG", "KG", 4.10, 4.25, 4.00, 60, 1, 1, 7},
    {Material::Thickener, "ESP", "ESPESSANTE SINTÉTICO", "6", "KG", "KG", 6.80, 7.00, 6.50, 15, -1, 1, 0},
    {Material::Fixer, "FIX", "FIXADOR", "6", "KG", "KG", 5.40, 0, 5.20, 0, 1, 1, 0},
    {Material::PlastisolBase, "PLB", "PLASTISOL BASE BRANCA", "6", "KG", "KG", 7.90, 8.10, 7.50, 75, 1, 1, 0},
    {Material::DischargeBase, "PDB", "PASTA DE DESCARGA BASE", "6", "KG", "KG", 9.50, 9.80, 9.00, 40, 1, 1, 0},
    {Material::Softener, "AMA", "AMACIADOR DE TOQUE", "6", "KG", "KG", 3.80, 3.90, 3.60, 0, 0, 1, 0},
    {Material::PigmentBlue, "TPAZ", "TINTA PIGMENTO AZUL", "7", "KG", "KG", 18.50, 19.00, 18.00, 12, 1, 2, 7, 0, 0, 0,
     "AZUL"},
    {Material::PigmentRed, "TPVM", "TINTA PIGMENTO VERMELHO", "7", "KG", "KG", 21.30, 21.90, 20.80, 8, 1, 2, 7, 0, 0, 0,
     "VERMELHO"},
    {Material::PigmentYellow, "TPAM", "TINTA PIGMENTO AMARELO", "7", "KG", "KG", 16.90, 17.20, 16.50, 0, 1, 2, 7, 0, 0,
     0, "AMARELO"},
    {Material::PigmentBlack, "TPPR", "TINTA PIGMENTO PRETO", "7", "KG", "KG", 14.20, 14.60, 14.00, 25, 1, 2, 7, 0, 0, 0,
     "PRETO"},
    {Material::PigmentWhite, "TPBR", "TINTA PIGMENTO BRANCO", "7", "KG", "KG", 12.80, 13.10, 12.50, 30, 1, 2, 7, 0, 0,
     0, "BRANCO"},
    {Material::PigmentGreen, "TPVD", "TINTA PIGMENTO VERDE", "7", "KG", "KG", 19.40, 0, 19.00, 5, 1, 2, 7, 0, 0, 0,
     "VERDE"},
    {Material::FrameBar5070, "CX57", "CAIXILHO ALUMÍNIO 50X70", "8", "UN", "UN", 28.00, 28.50, 27.00, 10, 1, 3, 0, 70,
     50},
    {Material::FrameBar6090, "CX69", "CAIXILHO ALUMÍNIO 60X90", "8", "UN", "UN", 36.50, 37.00, 35.00, 4, 1, 3, 0, 90,
     60},
    {Material::FrameBar4050, "CX45", "CAIXILHO ALUMÍNIO 40X50", "8", "UN", "UN", 22.00, 22.40, 21.50, 0, 1, 3, 0, 50,
     40},
    {Material::Mesh120, "T120", "TELA POLIÉSTER 120 FIOS", "8", "M2", "M2", 9.60, 9.90, 9.20, 35, 1, 3, 0},
    {Material::Mesh90, "T090", "TELA POLIÉSTER 90 FIOS", "8", "M2", "M2", 0, 8.40, 8.10, 20, 1, 3, 0},
    {Material::Emulsion, "EMF", "EMULSÃO FOTOSSENSÍVEL", "8", "KG", "KG", 32.00, 33.00, 31.00, 3, 1, 3, 0},
    // Stock is counted in metres, bought in rolls of 66 m.
    {Material::FrameTape, "FAQ", "FITA ADESIVA DE QUADROS", "8", "ROL", "MT", 6.60, 6.80, 6.40, 330, 66, 3, 0},
    {Material::SiliconePaper, "PSL", "PAPEL SILICONADO", "9", "M2", "M2", 0.85, 0.90, 0.80, 400, 1, 4, 0},
    {Material::TransferFilm, "PTR", "PELÍCULA TRANSFER", "9", "MT", "MT", 1.90, 1.95, 1.85, 150, 1, 4, 0},
    // Stock is counted in stones, bought by the thousand.
    {Material::Rhinestones, "STR", "STRASS CRISTAL SS10", "9", "MIL", "UN", 12.00, 12.40, 11.50, 25000, 1000, 4, 0},
    {Material::GoldFoil, "FOD", "FOIL DOURADO", "9", "MT", "MT", 0.75, 0.78, 0.70, 0, 1, 4, 0},
    {Material::AdhesivePowder, "PAD", "PÓ ADESIVO", "9", "KG", "KG", 11.20, 11.50, 11.00, 6, 1, 4, 0},
    {Material::DieSmall, "CLP", "CUNHO LATÃO LOGOTIPO PEQUENO", "9", "UN", "UN", 45.00, 46.00, 44.00, 0, 1, 4, 0},
    {Material::DieMedium, "CLM", "CUNHO LATÃO LOGOTIPO MÉDIO", "9", "UN", "UN", 65.00, 66.50, 63.00, 0, 1, 4, 0},
    {Material::DieLarge, "CLG", "CUNHO LATÃO LOGOTIPO GRANDE", "9", "UN", "UN", 90.00, 92.00, 88.00, 0, 1, 4, 0},
    {Material::DieEmboss, "CRL", "CUNHO DE RELEVO", "9", "UN", "UN", 0, 0, 120.00, 0, 1, 4, 0},
    {Material::FlockGlue, "CFL", "COLA PARA FLOCAGEM", "10", "KG", "KG", 8.70, 8.90, 8.50, 20, 1, 5, 0},
    {Material::FlockBlack, "FLP", "FLOCO POLIAMIDA PRETO", "10", "KG", "KG", 24.00, 24.50, 23.00, 4, 1, 5, 0, 0, 0, 0,
     "PRETO"},
    {Material::FlockWhite, "FLB", "FLOCO POLIAMIDA BRANCO", "10", "KG", "KG", 23.50, 24.00, 22.80, 0, 1, 5, 0, 0, 0, 0,
     "BRANCO"},
    {Material::TableGlue, "CME", "COLA DE MESA", "10", "KG", "KG", 5.10, 5.20, 5.00, 12, 1, 5, 0},
    // Bags and tissue paper are counted by the piece and bought by the box and the ream.
    {Material::PlasticBag, "SPL", "SACO PLÁSTICO 30X40", "11", "CX", "UN", 14.00, 14.50, 13.50, 800, 100, 6, 0, 40, 30},
    {Material::CardboardBox, "CXC", "CAIXA DE CARTÃO 60X40X40", "11", "UN", "UN", 1.20, 1.25, 1.10, 150, 1, 6, 0, 60,
     40, 40},
    {Material::TissuePaper, "PSE", "PAPEL DE SEDA", "11", "RES", "FL", 18.00, 18.50, 17.00, 1000, 500, 6, 0},
    // The works' own products: no supplier.
    {Material::Frame5070, "QG57", "QUADRO GRAVADO 50X70", "8", "UN", "UN", 0, 0, 60.00, 0, 1, 0, 0, 70, 50},
    {Material::Frame6090, "QG69", "QUADRO GRAVADO 60X90", "8", "UN", "UN", 72.00, 74.00, 70.00, 0, 1, 0, 0, 90, 60},
    {Material::Frame4050, "QG45", "QUADRO GRAVADO 40X50", "8", "UN", "UN", 48.50, 0, 47.00, 0, 1, 0, 0, 50, 40},
    {Material::PastePigmentBlue, "PPAZ", "PASTA PIGMENTO AZUL", "6", "KG", "KG", 4.90, 0, 4.80, 0, 1, 0, 0, 0, 0, 0,
     "AZUL"},
    {Material::PastePigmentRed, "PPVM", "PASTA PIGMENTO VERMELHO", "6", "KG", "KG", 5.20, 0, 5.10, 0, 1, 0, 0, 0, 0, 0,
     "VERMELHO"},
    {Material::PastePigmentYellow, "PPAM", "PASTA PIGMENTO AMARELO", "6", "KG", "KG", 4.70, 0, 4.60, 0, 1, 0, 0, 0, 0,
     0, "AMARELO"},
    {Material::PastePigmentBlack, "PPPR", "PASTA PIGMENTO PRETO", "6", "KG", "KG", 4.40, 0, 4.30, 0, 1, 0, 0, 0, 0, 0,
     "PRETO"},
    {Material::PastePigmentWhite, "PPBR", "PASTA PIGMENTO BRANCO", "6", "KG", "KG", 4.20, 0, 4.10, 0, 1, 0, 0, 0, 0, 0,
     "BRANCO"},
    {Material::PastePigmentGreen, "PPVD", "PASTA PIGMENTO VERDE", "6", "KG", "KG", 5.00, 0, 4.90, 0, 1, 0, 0, 0, 0, 0,
     "VERDE"},
    {Material::PastePlastisol, "PPLS", "PASTA PLASTISOL BRANCA", "6", "KG", "KG", 8.60, 0, 8.40, 0, 1, 0, 0},
    {Material::PasteDischarge, "PPDS", "PASTA DE DESCARGA PREPARADA", "6", "KG", "KG", 10.40, 0, 10.10, 0, 1, 0, 0},
    {Material::PasteFlockGlue, "PCFL", "COLA DE FLOCAGEM PREPARADA", "10", "KG", "KG", 9.30, 0, 9.10, 0, 1, 0, 0},
    {Material::PasteFlock, "PFLP", "FLOCO PRETO PREPARADO", "10", "KG", "KG", 24.50, 0, 24.00, 0, 1, 0, 0, 0, 0, 0,
     "PRETO"},
};
// Catches a row too many or too few, but not two rows in the wrong order.
static_assert(std::size(kMaterials) == kMaterialCount);

// A row of the service table, in the order of the Service enum: both servicePrice and
// Catalogue::service use the enum value as a position.
struct ServiceBase {
    const char *stem;
    const char *name;
    double price;
    double stock;
};

const ServiceBase kServices[] = {
    {"SEFP", "ESTAMPAGEM FRENTE PIGMENTO", 0.55, 0},
    {"SEFC", "ESTAMPAGEM FRENTE E COSTAS", 0.95, 0},
    {"SEPL", "ESTAMPAGEM PLASTISOL", 0.80, 0},
    {"SEDS", "ESTAMPAGEM DESCARGA", 1.10, 0},
    {"SEFL", "FLOCAGEM DE LOGOTIPO", 1.25, 0},
    {"SETR", "TRANSFER TÉRMICO", 0.70, 0},
    {"SEST", "APLICAÇÃO DE STRASS", 1.60, 0},
    {"SEFO", "ESTAMPAGEM FOIL DOURADO", 1.35, 0},
    {"SEMG", "ESTAMPAGEM DE MANGAS", 0.40, 0},
    // Pre-printed pockets in stock: their orders arrive in the pre-selection with nothing to process.
    {"SEBO", "ESTAMPAGEM DE BOLSO", 0.35, 2000},
};
static_assert(std::size(kServices) == kServiceCount);

// Series count from 0 but codes from 1: "BPA" gives BPA001 for series 0 and BPA600 for series 599.
// The padding does not shorten longer numbers, so codes keep one length up to series 998.
QString seriesCode(const char *stem, int series)
{
    return QLatin1String(stem) + QString::number(series + 1).rightJustified(3, u'0');
}

// The names contain accented letters and are read as UTF-8, whereas the stems are plain ASCII.
// Series 0 keeps the bare name and series 1 gives "FIXADOR (2)". The cut to 40 comes after the
// suffix, so a base name close to 40 characters would lose its number and look alike in all
// series.
QString seriesName(const char *name, int series)
{
    const QString base = QString::fromUtf8(name);
    return (series == 0 ? base : QStringLiteral("%1 (%2)").arg(base).arg(series + 1)).left(40);
}

// Costs of later series differ a little from the first one's.
double seriesCost(double cost, int series)
{
    // The rise runs through 0, 2, 4, 6 and 8 percent and starts again at series 5. A cost of 4.10
    // in series 3 becomes 4.346, rounded to 4.35. A cost of 0 stays 0, so the deliberate gaps in
    // the table appear in every series.
    return round2(cost * (1.0 + 0.02 * (series % 5)));
}

// The index varies the count where a service allows it: front pigment sheets at index 0 and 10 get
// 1 and 3 colours. Results stay between 1 and 4, below the six frames of a series, which matters
// because the count is also the number of frames used.
int coloursOf(Service s, int index)
{
    switch (s) {
    case Service::FrontPigment:
        return 1 + index % 4;
    case Service::FrontAndBack:
    case Service::Plastisol:
    case Service::Flock:
        return 2;
    case Service::Sleeve:
        return 1 + index % 2;
    default:
        return 1;
    }
}

} // namespace

// A scale below 1 is raised to 1, so series 0 exists in any catalogue. The upper limit kMaxScale
// is not applied here.
Catalogue::Catalogue(int scale) : m_scale(qMax(1, scale))
{
    // Codes run from 1 without gaps, because the sheet plan computes a customer's code from the
    // size of this list.
    m_customers = {
        {1, QStringLiteral("CONFECÇÕES AVENIDA, LDA"), QStringLiteral("AVENIDA")},
        {2, QStringLiteral("CONFECÇÕES RIBA D'AVE, SA"), QStringLiteral("RIBADAVE")},
        {3, QStringLiteral("MALHAS DO MINHO, LDA"), QStringLiteral("MALHASMINHO")},
        {4, QStringLiteral("CONFECÇÕES SÃO JOÃO, LDA"), QStringLiteral("SAOJOAO")},
        {5, QStringLiteral("TÊXTEIS BARCELOS, SA"), QStringLiteral("TXBARCELOS")},
        {6, QStringLiteral("CONFECÇÕES GUIMARÃES & FILHOS, LDA"), QStringLiteral("GUIMARAES")},
        {7, QStringLiteral("MODA FAMALICÃO, LDA"), QStringLiteral("MODAFAM")},
        {8, QStringLiteral("CONFECÇÕES PÓVOA, LDA"), QStringLiteral("POVOA")},
        {9, QStringLiteral("DESPORTO TÊXTIL, SA"), QStringLiteral("DESPTEXTIL")},
        {10, QStringLiteral("CONFECÇÕES ESTRELA DO NORTE, LDA"), QStringLiteral("ESTRELA")},
    };
    // A supplier's code must equal its position plus one, since supplier() looks it up that way.
    // The material table refers to these codes, so renumbering here means changing its rows too.
    m_suppliers = {
        {1, QStringLiteral("QUÍMICA TÊXTIL DO NORTE, LDA"), 2, QStringLiteral("EUR"),
         QStringLiteral("RUA DA QUÍMICA, 45"), QStringLiteral("ZONA INDUSTRIAL DE RUILHE"), QStringLiteral("4700-001"),
         QStringLiteral("501234560"), QStringLiteral("QTN")},
        {2, QStringLiteral("TINTAS E PIGMENTOS IBÉRICA, SA"), 3, QStringLiteral("EUR"),
         QStringLiteral("AV. DA LIBERDADE, 210"), QStringLiteral(""), QStringLiteral("4000-001"),
         QStringLiteral("502345671"), QStringLiteral("TPI")},
        {3, QStringLiteral("SERIGRAFIA TÉCNICA QUADROS E TELAS, LDA"), 2, QStringLiteral("EUR"),
         QStringLiteral("RUA DOS SERIGRAFOS, 7"), QStringLiteral("LUGAR DA PONTE"), QStringLiteral("4760-001"),
         QStringLiteral("503456782"), QStringLiteral("STQ")},
        {4, QStringLiteral("TRANSFER & ACESSÓRIOS TÊXTEIS, LDA"), 1, QStringLiteral("EUR"),
         QStringLiteral("RUA NOVA, 118"), QStringLiteral(""), QStringLiteral("4800-001"), QStringLiteral("504567893"),
         QStringLiteral("TAT")},
        {5, QStringLiteral("FLOCOS E COLAS EUROPA, SA"), 4, QStringLiteral("EUR"),
         QStringLiteral("PARQUE INDUSTRIAL, LOTE 12"), QStringLiteral(""), QStringLiteral("4750-001"),
         QStringLiteral("505678904"), QStringLiteral("FCE")},
        {6, QStringLiteral("EMBALAGENS DO AVE, LDA"), 2, QStringLiteral(""), QStringLiteral("RUA DO RIO AVE, 3"),
         QStringLiteral(""), QStringLiteral("4490-001"), QStringLiteral("506789015"), QStringLiteral("EDA")},
        {7, QStringLiteral("COLOR CHEMICALS LTD"), 3, QStringLiteral("GBP"), QStringLiteral("12 DYE STREET"),
         QStringLiteral("MANCHESTER M1 1AA"), QStringLiteral(""), QStringLiteral("GB123456789"), QStringLiteral("CCL")},
    };

    // The services of all series come first, then the materials of all series. With scale 2 the
    // list holds 20 services followed by 98 materials; service() and material() rely on this
    // layout.
    for (int s = 0; s < m_scale; ++s) {
        for (const ServiceBase &b : kServices) {
            Article a;
            a.code = seriesCode(b.stem, s);
            a.name = seriesName(b.name, s);
            a.type = QStringLiteral("3");
            a.buyUnit = a.sellUnit = QStringLiteral("UN");
            // Cost taken as 60 percent of the selling price: 0.55 gives 0.33 in series 0 and 0.34
            // in series 1. The average cost and last price of a service remain 0, so
            // suggestedPrice falls back to this value.
            a.standardCost = seriesCost(b.price * 0.6, s);
            a.stock = b.stock;
            a.factor = 1.0;
            m_articles << a;
        }
    }
    // Has to be taken between the two loops, when the list holds nothing but services.
    m_firstMaterial = int(m_articles.size());
    for (int s = 0; s < m_scale; ++s) {
        for (const MaterialBase &b : kMaterials) {
            Article a;
            a.code = seriesCode(b.stem, s);
            a.name = seriesName(b.name, s);
            a.type = QLatin1String(b.type);
            a.buyUnit = QLatin1String(b.buyUnit);
            a.sellUnit = QLatin1String(b.sellUnit);
            a.length = b.length;
            a.width = b.width;
            a.height = b.height;
            a.colour = QLatin1String(b.colour);
            a.averageCost = seriesCost(b.averageCost, s);
            a.lastPrice = seriesCost(b.lastPrice, s);
            a.standardCost = seriesCost(b.standardCost, s);
            a.stock = b.stock;
            a.factor = b.factor < 0 ? QVariant() : QVariant(b.factor);
            a.supplier = b.supplier;
            a.secondSupplier = b.secondSupplier;
            m_articles << a;
        }
    }

    for (int s = 0; s < m_scale; ++s) {
        for (int i = 0; i < kSheetsPerSeries; ++i) {
            SheetPlan p;
            // Numbered from 1 without gaps across the series: index 0 of series 1 is sheet 13.
            p.code = s * kSheetsPerSeries + i + 1;
            p.series = s;
            p.index = i;
            // Twelve sheets share ten services, so index 10 and 11 take up the first two again.
            p.service = Service(i % kServiceCount);
            // Steps of 3 through ten customers, which share no factor, so the first ten sheets go
            // to ten different customers: 1, 4, 7, 10, 3, 6, 9, 2, 5, 8. Index 10 and 11 return to
            // 1 and 4. A list whose length is a multiple of 3 would leave customers without
            // sheets.
            p.customer = (3 * i) % int(m_customers.size()) + 1;
            p.design = 1000 + p.code;
            p.colours = coloursOf(p.service, i);
            // Sheets six places apart start from the same frame: index 1 and 7 of series 1 both
            // get frame 8.
            p.frame = frameCode(s, i % kFramesPerSeries);
            m_sheets << p;
        }
    }
}

// Valid from 1 to the number of suppliers. The works' own products carry supplier 0, so a caller
// has to test for that first.
const Supplier &Catalogue::supplier(int code) const
{
    return m_suppliers.at(code - 1);
}

// Position without a search: with scale 2, the fixer (value 3) of series 1 is at 20 + 49 + 3 = 72.
// The series must be below scale().
const Article &Catalogue::material(int series, Material m) const
{
    return m_articles.at(m_firstMaterial + series * kMaterialCount + int(m));
}

// The series must be below scale(). One beyond it is not caught here, because the materials follow
// directly: with scale 1, series 1 would return the first material as if it were a service.
const Article &Catalogue::service(int series, Service s) const
{
    return m_articles.at(series * kServiceCount + int(s));
}

// Looks through the twelve consecutive plans of that series and returns copies in index order.
// Customer 1 gets index 0 and 10; a customer without sheets gets an empty list.
QList<SheetPlan> Catalogue::sheetsOf(int customer, int series) const
{
    QList<SheetPlan> found;
    for (int i = 0; i < kSheetsPerSeries; ++i) {
        const SheetPlan &p = m_sheets.at(series * kSheetsPerSeries + i);
        if (p.customer == customer) found << p;
    }
    return found;
}

// The same price in every series, unlike the costs, which vary. Service::Count is not a valid
// argument, as it would read past the table.
double servicePrice(Service s)
{
    return kServices[int(s)].price;
}

// Front pigment, front and back, sleeve and pocket share type 1 through the default. A service
// added to the enum also gets 1 until it has a case of its own.
int printType(Service s)
{
    switch (s) {
    case Service::Plastisol:
        return 2;
    case Service::Discharge:
        return 3;
    case Service::Flock:
        return 4;
    case Service::Transfer:
        return 5;
    case Service::Rhinestones:
        return 6;
    case Service::Foil:
        return 7;
    default:
        return 1;
    }
}

const QList<CostCentre> &costCentres()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const QList<CostCentre> all = {
        {QStringLiteral("CC100"), QStringLiteral("ESTAMPARIA AUTOMÁTICA")},
        {QStringLiteral("CC110"), QStringLiteral("ESTAMPARIA MANUAL")},
        {QStringLiteral("CC200"), QStringLiteral("ESTUFAS E SECAGEM")},
        {QStringLiteral("CC300"), QStringLiteral("ACABAMENTOS, PRENSAS E STRASS")},
        {QStringLiteral("CC400"), QStringLiteral("GRAVAÇÃO DE QUADROS")},
        {QStringLiteral("CC500"), QStringLiteral("LABORATÓRIO DE CORES")},
        {QStringLiteral("CC900"), QStringLiteral("ESTRUTURA E ADMINISTRAÇÃO")},
    };
    return all;
}

// In a series, index 0 and 6 fall on the working date. The others go back by an amount that grows
// with the index and varies with the series: 13 days for index 1 of series 0, and at most 10 + 33
// + 19 = 62 days.
QDate openingDate(const SheetPlan &p, const QDate &workingDate)
{
    // Every sixth sheet was opened on the working date, so the sheet listing's default limits find it.
    return p.index % 6 == 0 ? workingDate : workingDate.addDays(-(10 + 3 * p.index + p.series % 20));
}

// Between 5 and 24 days before the opening, depending on the sheet's code: sheet 13 gives 18 days
// and sheet 20 gives 5. The design therefore comes before its sheet in all cases.
QDate designDate(const SheetPlan &p, const QDate &workingDate)
{
    return openingDate(p, workingDate).addDays(-(5 + p.code % 20));
}

// A named cost of 0 counts as missing, and an unknown price type goes straight to the general
// order. The 90-thread mesh under "PMC" has no average cost and yields its last price, 8.40 in
// series 0; the embossing die has just a standard cost and yields 120.
double suggestedPrice(const Article &a, const QString &priceType)
{
    if (priceType == u"PUE" && a.lastPrice > 0) return a.lastPrice;
    if (priceType == u"PMC" && a.averageCost > 0) return a.averageCost;
    if (priceType == u"CUP" && a.standardCost > 0) return a.standardCost;
    for (double cost : {a.averageCost, a.lastPrice, a.standardCost})
        if (cost > 0) return cost;
    return 0;
}

// Cost type 3 with code 25 gives X030025. The cut to 7 characters drops digits from the right, so
// code 12345 would give X031234, the same as code 1234. References stay distinct for cost types
// from 0 to 99 and codes from 0 to 9999.
QString operationReference(int costType, int code)
{
    const QString tc = costType < 10 ? u'0' + QString::number(costType) : QString::number(costType);
    const QString number = code >= 1000 ? QString::number(code) : QString::number(code).rightJustified(4, u'0');
    return (u'X' + tc + number).left(7);
}

// Week 7 becomes "07", so that the texts sort in the order of the weeks within a year.
QString weekText(int week)
{
    return QString::number(week).rightJustified(2, u'0');
}

} // namespace setup::demo
