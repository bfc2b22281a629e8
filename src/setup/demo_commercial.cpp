// The demo's commercial database: the masters the program reads and the open orders and
// requisitions that the requirements calculation sets against the needs.
#include "data/rights_catalogue.h"
#include "data/schema.h"
#include "setup/demo.h"
#include "setup/demo_writers.h"
#include "setup/table_writer.h"

namespace setup::demo {

using data::schema::Database;

namespace {

// Fills the commercial database with demonstration rows. writeCommercialMasters writes the
// reference tables; writeCommercialOrders writes the customer orders, supplier orders and
// requisitions that refer to them. Customers, articles, suppliers and sheets come from the
// Catalogue, while short fixed lists such as colours and payment terms sit inside the functions. A
// TableWriter is opened with a table's column names, and the values of each added row must follow
// that same order. Numbers, quantities and dates are computed from loop indexes and the working
// date, with no randomness and no clock, so the same scale and date give the same rows.
const QString kYes = QStringLiteral("S");
const QString kNo = QStringLiteral("N");
const QString kEmpty = QStringLiteral("");

// CODIGO is the customer code that writeCustomerOrders repeats in CLINRO, next to its own copy of
// the name.
void writeCustomers(const QSqlDatabase &db, const Catalogue &c)
{
    TableWriter w(db, Database::Commercial, QStringLiteral("CLIENTES"), {"CODIGO", "NOME", "SIGLA"});
    for (const Customer &cu : c.customers())
        w.add({cu.code, cu.name, cu.sigla});
}

// TAMDES is left empty for each article. A missing conversion factor is written as a null of type
// double, so that FACTCONV receives a typed null and not a bare variant or a misleading 0.
void writeArticles(const QSqlDatabase &db, const Catalogue &c)
{
    TableWriter w(db, Database::Commercial, QStringLiteral("ARTIGOSCLS"),
                  {"CODIGO", "DESIGNACAO", "TIPOARTIGO", "UNCOMPRA", "UNVENDA", "COMPRIM", "LARGURA", "ALTURA",
                   "CORDES", "TAMDES", "PMCUSTO", "PULENTRA", "CUSTOPADRAO", "EXIQTD", "FACTCONV"});
    for (const Article &a : c.articles())
        w.add({a.code, a.name, a.type, a.buyUnit, a.sellUnit, a.length, a.width, a.height, a.colour, kEmpty,
               a.averageCost, a.lastPrice, a.standardCost, a.stock,
               a.factor.isNull() ? QVariant(QMetaType::fromType<double>()) : a.factor});
}

// The price a supplier asks for an article; the second supplier is a little dearer.
double supplierPrice(const Article &a, bool second)
{
    // The first positive figure wins: last purchase price, then average cost, then standard cost.
    // With a last price of 0 and an average cost of 3.10 the base is 3.10. Price lists, supplier
    // orders and requisitions all go through here, so an article costs the same in each of them.
    const double base = a.lastPrice > 0 ? a.lastPrice : a.averageCost > 0 ? a.averageCost : a.standardCost;
    // Only the raised price is rounded, since 4 % on top can add decimals: 10.00 becomes 10.40.
    // The base goes out exactly as the catalogue holds it.
    return second ? round2(base * 1.04) : base;
}

// Joins the supplier's prefix and the article code with a hyphen and keeps the first 16
// characters, so a long code loses its end. The price list and the requisition lines both call
// this, which keeps VOSREF identical in the two tables.
QString supplierReference(const Supplier &s, const Article &a)
{
    return (s.refPrefix + u'-' + a.code).left(16);
}

// Writes the suppliers and then up to two price rows per article, one for the main supplier and
// one for the second. A supplier code of 0 on the article means there is none, and that row is
// skipped.
void writeSuppliers(const QSqlDatabase &db, const Catalogue &c)
{
    TableWriter suppliers(db, Database::Commercial, QStringLiteral("FORNECEDORES"),
                          {"CODIGO", "NOME", "CNDPGT", "MOEDA"});
    for (const Supplier &s : c.suppliers())
        suppliers.add({s.code, s.name, s.paymentTerm, s.currency});

    TableWriter prices(db, Database::Commercial, QStringLiteral("STKARTGFORN"),
                       {"CODARTG", "CODFORN", "NOME", "PRECO", "PRCDESC", "DESCQTD1", "DESCQTD2", "DESCQTD3",
                        "DESCQTD4", "DESCPRCDESC1", "DESCPRCDESC2", "DESCPRCDESC3", "DESCPRCDESC4", "VOSREF"});
    for (const Article &a : c.articles()) {
        if (a.supplier) {
            const Supplier &s = c.supplier(a.supplier);
            // Tiered discounts by quantity; packaging has none.
            const bool tiers = a.type != u"11";
            // The four quantity steps pair with the four percentages by position: from 50 the
            // discount is 3, from 100 it is 5, from 250 it is 7 and from 500 it is 10. Articles of
            // type 11 keep the general 2 % but get zeros in all eight tier columns.
            prices.add({a.code, s.code, s.name, supplierPrice(a, false), 2.0, tiers ? 50.0 : 0.0, tiers ? 100.0 : 0.0,
                        tiers ? 250.0 : 0.0, tiers ? 500.0 : 0.0, tiers ? 3.0 : 0.0, tiers ? 5.0 : 0.0,
                        tiers ? 7.0 : 0.0, tiers ? 10.0 : 0.0, supplierReference(s, a)});
        }
        if (a.secondSupplier) {
            const Supplier &s = c.supplier(a.secondSupplier);
            // The second supplier offers neither the general discount nor tiers, so the nine
            // figures after the price are 0. Together with the 4 % surcharge this leaves the main
            // supplier the cheaper choice.
            prices.add({a.code, s.code, s.name, supplierPrice(a, true), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0,
                        supplierReference(s, a)});
        }
    }
}

// Codes are not stored in the arrays but counted from 1 in array order. New entries belong at the
// end: one inserted in the middle would renumber those after it, and other tables refer to colours
// by code.
void writeColoursAndCompositions(const QSqlDatabase &db)
{
    struct Colour {
        const char *name, *sigla, *dyeCode, *shortCode;
    };
    // Codes 1, 2, 4, 6, 8, 10 and 16 are those the technical sheets print (see the catalogue).
    const Colour colours[] = {
        {"BRANCO", "BRC", "T0001", "BR"},       {"PRETO", "PRT", "T0002", "PR"},
        {"AZUL MARINHO", "AZM", "T0003", "AM"}, {"AZUL ROYAL", "AZR", "T0004", "AR"},
        {"AZUL CÉU", "AZC", "T0005", "AC"},     {"VERMELHO", "VRM", "T0006", "VM"},
        {"BORDEAUX", "BDX", "T0007", "BD"},     {"AMARELO", "AMR", "T0008", "AA"},
        {"LARANJA", "LRJ", "T0009", "LR"},      {"VERDE BANDEIRA", "VDB", "T0010", "VB"},
        {"VERDE LIMA", "VDL", "T0011", "VL"},   {"CINZA MESCLA", "CZM", "T0012", "CM"},
        {"ROSA", "RSA", "T0013", "RS"},         {"LILÁS", "LLS", "T0014", "LL"},
        {"CASTANHO", "CST", "", "CS"},          {"DOURADO", "DRD", "", ""},
    };
    TableWriter w(db, Database::Commercial, QStringLiteral("CORESBASE"),
                  {"CODIGO", "DESIGNACAO", "SIGLACOR", "CODTINTURARIA", "REDUZCODIGO", "REDUZDESIGN"});
    int code = 0;
    for (const Colour &col : colours) {
        // Names contain accented letters and are decoded as UTF-8; the short codes are plain
        // ASCII, for which QLatin1String is enough. The same name fills both the full and the
        // reduced description.
        const QString name = QString::fromUtf8(col.name);
        w.add({++code, name, QLatin1String(col.sigla), QLatin1String(col.dyeCode), QLatin1String(col.shortCode), name});
    }

    const char *compositions[][2] = {{"100% ALGODÃO", "ALG"},
                                     {"50% ALGODÃO 50% POLIÉSTER", "AP50"},
                                     {"100% POLIÉSTER", "POL"},
                                     {"95% ALGODÃO 5% ELASTANO", "AE95"},
                                     {"65% POLIÉSTER 35% ALGODÃO", "PA65"}};
    TableWriter comp(db, Database::Commercial, QStringLiteral("ARTGCOMP"),
                     {"CODIGO", "DESIGNACAO", "REDUZCODIGO", "REDUZDESIGN"});
    // The counter restarts because compositions have their own numbering, again from 1 in array
    // order.
    code = 0;
    for (const auto &row : compositions) {
        const QString name = QString::fromUtf8(row[0]);
        comp.add({++code, name, QLatin1String(row[1]), name});
    }
}

void writeTermsAndPostalCodes(const QSqlDatabase &db)
{
    // Suppliers, supplier orders and requisition lines carry a payment term in a column named like
    // this table, so the codes here have to cover the terms used by the catalogue's suppliers.
    TableWriter terms(db, Database::Commercial, QStringLiteral("CNDPGT"),
                      {"CODIGO", "NRDIAS", "DESCRI", "PRCDESC", "TIPDOC"});
    terms.add({1, 0.0, QStringLiteral("PRONTO PAGAMENTO"), 2.0, QStringLiteral("F")});
    terms.add({2, 30.0, QStringLiteral("30 DIAS"), 0.0, QStringLiteral("F")});
    terms.add({3, 60.0, QStringLiteral("60 DIAS"), 0.0, QStringLiteral("F")});
    terms.add({4, 90.0, QStringLiteral("90 DIAS"), 0.0, QStringLiteral("L")});
    terms.add({5, 30.0, QStringLiteral("30 DIAS FIM DO MÊS"), 0.0, QStringLiteral("F")});

    TableWriter postal(db, Database::Commercial, QStringLiteral("CODPOSTAL"), {"CODPOSTAL", "LOCALIDADE"});
    const char *codes[][2] = {
        {"4000-001", "PORTO"},    {"4490-001", "PÓVOA DE VARZIM"},        {"4700-001", "BRAGA"},
        {"4750-001", "BARCELOS"}, {"4760-001", "VILA NOVA DE FAMALICÃO"}, {"4800-001", "GUIMARÃES"},
        {"1000-001", "LISBOA"}};
    for (const auto &row : codes)
        postal.add({QLatin1String(row[0]), QString::fromUtf8(row[1])});
}

// Writes three users but grants rights to the demo user alone. The other two appear elsewhere as
// department heads, approvers and authors of requisitions.
void writeUsersAndRights(const QSqlDatabase &db)
{
    TableWriter users(db, Database::Commercial, QStringLiteral("UTILIZADORES"), {"NRO", "NOM", "SERIEREQ"});
    users.add({kDemoUser, QStringLiteral("UTILIZADOR DE DEMONSTRAÇÃO"), QStringLiteral("A")});
    users.add({kQualityUser, QStringLiteral("ANA SOUSA - QUALIDADE"), QStringLiteral("B")});
    users.add({kBuyerUser, QStringLiteral("RUI MARTINS - COMPRAS"), QStringLiteral("C")});

    // The commercial copy of the demo user's rights, every flag granted.
    TableWriter rights(db, Database::Commercial, QStringLiteral("APLICACAODET"),
                       {"APLICACAO", "CAPITULO", "PROGRAMA", "EMPNRO", "UTIL", "ACEDER", "INSERIR", "ALTERAR",
                        "ELIMINAR", "IMPORTAR", "IMPRIMIR", "ARQUIVAR", "MAIL", "SCANNER"});
    // Adds one rights row for a program, with the nine flags from ACEDER to SCANNER set to yes.
    // Company and user are fixed, so a caller only chooses application, chapter and program.
    auto grant = [&](const QString &app, const QString &chapter, const QString &program) {
        rights.add(
            {app, chapter, program, kDemoCompany, kDemoUser, kYes, kYes, kYes, kYes, kYes, kYes, kYes, kYes, kYes});
    };
    for (const auto &p : data::rightsPrograms())
        grant(data::kApplication, p.chapter, p.program);
    // This program is registered under the base module and not under the application, so the loop
    // above cannot produce its row.
    grant(data::kBaseModule, QStringLiteral("Tabelas"), QStringLiteral("Combinacoes de Cores"));
}

// Writes a single wide row that holds eight header lines, each with text, font, size, colour, bold
// and italic. The table stores them by attribute, not by line: eight texts first, then eight
// fonts, and so on, which makes 6 x 8 = 48 columns.
void writeDocumentTexts(const QSqlDatabase &db)
{
    // Column names are generated in the order in which the row is filled below. The first four
    // groups append 1 to 8 directly, as in LOGODES1; the last two have a 0 in their stem, giving
    // LOGOB01 to LOGOB08 and LOGOS01 to LOGOS08.
    QStringList columns;
    for (const char *group : {"LOGODES", "LOGOFONT", "LOGOTAM", "LOGOCOR"})
        for (int n = 1; n <= 8; ++n)
            columns << QLatin1String(group) + QString::number(n);
    for (const char *group : {"LOGOB0", "LOGOS0"})
        for (int n = 1; n <= 8; ++n)
            columns << QLatin1String(group) + QString::number(n);

    struct HeaderLine {
        const char *text, *font;
        int size;
        const char *colour, *bold, *italic;
    };
    // The last two lines have no text but keep a font, size and colour, because the row needs a
    // value for each of the 48 columns.
    const HeaderLine lines[8] = {
        {"ESTAMPARIA DEMONSTRAÇÃO, LDA", "Arial", 16, "Azul Escuro", "S", "N"},
        {"Estamparia e Serigrafia Têxtil", "Arial", 10, "Cinza Escuro", "N", "S"},
        {"Rua da Indústria, 120 - 4760-001 Vila Nova de Famalicão", "Arial", 9, "Preto", "N", "N"},
        {"Tel. 252 000 000 - Fax 252 000 001", "Arial", 9, "Preto", "N", "N"},
        {"NIF 500 000 000 - Capital Social 50.000,00 EUR", "Arial", 8, "Preto", "N", "N"},
        {"geral@estamparia-demo.pt", "Arial", 8, "Azul", "N", "S"},
        {"", "Arial", 8, "Preto", "N", "N"},
        {"", "Arial", 8, "Preto", "N", "N"},
    };
    QVariantList row;
    for (const HeaderLine &l : lines)
        row << QString::fromUtf8(l.text);
    for (const HeaderLine &l : lines)
        row << QLatin1String(l.font);
    for (const HeaderLine &l : lines)
        row << l.size;
    for (const HeaderLine &l : lines)
        row << QLatin1String(l.colour);
    for (const HeaderLine &l : lines)
        row << QLatin1String(l.bold);
    for (const HeaderLine &l : lines)
        row << QLatin1String(l.italic);
    TableWriter(db, Database::Commercial, QStringLiteral("FACTURAOBS"), columns).add(row);
}

// Writes the purchasing departments, the stock movement types and the warehouses. Other code
// refers to some of these by fixed value: requisitions use kPurchasingDepartment, and the
// program's general parameters name movements 10, 11 and 20 and warehouses 1 and 2.
void writeDepartmentsAndStock(const QSqlDatabase &db)
{
    TableWriter departments(db, Database::Commercial, QStringLiteral("DEP_COMPRAS"),
                            {"DEPARTAMENTO", "CHEFE", "UTIL_NIVEL1", "PLAFOND_NIVEL1", "UTIL_NIVEL2", "PLAFOND_NIVEL2",
                             "EMAIL_CHEFE", "EMAIL_UTIL1", "EMAIL_UTIL2"});
    // Each approval level is a user with the amount that goes with it. Here the demo user stands
    // at level 1 with 2500 and the buyer at level 2 with 10000.
    departments.add({kPurchasingDepartment, kBuyerUser, kDemoUser, 2500.0, kBuyerUser, 10000.0,
                     QStringLiteral("compras@estamparia-demo.pt"), QStringLiteral("demo@estamparia-demo.pt"),
                     QStringLiteral("rui.martins@estamparia-demo.pt")});
    departments.add({QStringLiteral("PRODUCAO"), kQualityUser, kQualityUser, 1000.0, kBuyerUser, 5000.0,
                     QStringLiteral("producao@estamparia-demo.pt"), QStringLiteral("ana.sousa@estamparia-demo.pt"),
                     QStringLiteral("rui.martins@estamparia-demo.pt")});
    // A department with a single approval level: the second has an empty user, an amount of 0 and
    // no mail address.
    departments.add({QStringLiteral("MANUTENCAO"), kBuyerUser, kBuyerUser, 750.0, kEmpty, 0.0,
                     QStringLiteral("manutencao@estamparia-demo.pt"), QStringLiteral("rui.martins@estamparia-demo.pt"),
                     kEmpty});

    // The text type goes to TipoMov and the direction to TrsTip, which is easy to mix up from the
    // column names. Direction is E for goods coming in and S for goods going out; the remaining
    // three flags are S for yes and N for no.
    struct Movement {
        int code;
        const char *name, *type, *direction, *isReturn, *isConsumption, *costCentre;
    };
    // Returns exist in both directions: movement 2 sends goods back to a supplier and goes out,
    // movement 11 brings consumed goods back and comes in. Only 10 and 11 ask for a cost centre.
    const Movement movements[] = {
        {1, "ENTRADA POR COMPRA", "ECF", "E", "N", "N", "N"},
        {2, "DEVOLUÇÃO A FORNECEDOR", "SDF", "S", "S", "N", "N"},
        {10, "CONSUMO INTERNO", "SCI", "S", "N", "S", "S"},
        {11, "DEVOLUÇÃO AO ARMAZÉM", "EDI", "E", "S", "N", "S"},
        {20, "ENTRADA DE PRODUTO ACABADO", "EPA", "E", "N", "N", "N"},
        {30, "TRANSFERÊNCIA ENTRE ARMAZÉNS", "TRA", "S", "N", "N", "N"},
        {40, "REGULARIZAÇÃO DE INVENTÁRIO", "REG", "E", "N", "N", "N"},
    };
    TableWriter trs(db, Database::Commercial, QStringLiteral("STKTRS"),
                    {"TrsCod", "TrsNom", "TipoMov", "TrsTip", "Devolucao", "Consumo", "CCusto"});
    for (const Movement &m : movements)
        trs.add({m.code, QString::fromUtf8(m.name), QLatin1String(m.type), QLatin1String(m.direction),
                 QLatin1String(m.isReturn), QLatin1String(m.isConsumption), QLatin1String(m.costCentre)});

    TableWriter warehouses(db, Database::Commercial, QStringLiteral("STKARMAZEM"), {"Codigo", "Nome"});
    warehouses.add({1, QStringLiteral("ARMAZÉM DE MATÉRIAS PRIMAS")});
    warehouses.add({2, QStringLiteral("ARMAZÉM DE PRODUTO ACABADO")});
    warehouses.add({3, QStringLiteral("ARMAZÉM DE TINTAS E PASTAS")});
}

// --- orders -----------------------------------------------------------------------------------

inline constexpr int kOpenOrdersPerSeries = 15;
inline constexpr int kOrdersPerSeries = kOpenOrdersPerSeries + 2; // and two delivered ones
inline constexpr int kSupplierOrdersPerSeries = 7;

// Gives each series its own block of 17 numbers, so orders of different series never collide:
// series 0 has 1 to 17 and series 1 starts at 18. This holds while k stays below kOrdersPerSeries.
// Supplier orders call it too, to name the customer order they serve.
int customerOrderNumber(int series, int k)
{
    return series * kOrdersPerSeries + k + 1;
}

// Writes 17 orders per series, the first 15 open and the last two delivered. Variety comes from
// remainders of the order index k and line index l, each with a different period, so that
// neighbouring orders differ in customer, line count, dates and quantities.
void writeCustomerOrders(const QSqlDatabase &db, const Catalogue &c, const QDate &workingDate)
{
    TableWriter headers(db, Database::Commercial, QStringLiteral("ENCCLIMAS"),
                        {"ENCNRO", "DATEMI", "CLINRO", "CLINOM", "TOTENT"});
    TableWriter lines(db, Database::Commercial, QStringLiteral("ENCCLIDET"),
                      {"ENCNRO",  "DETAIL", "DATEMI",     "DATAENTRG",  "DatEntPedida", "ANO",     "SEMANA",
                       "CLINRO",  "ARTIGO", "DESIGNACAO", "CORDES",     "TAMDES",       "TIPOREG", "TOTENT",
                       "QUANTID", "QTDCAR", "UNVEND",     "PRECOVENDA", "VALLIQCAR",    "ORCNRO"});
    // These names are also present in CORESBASE and have to stay spelled alike. They are plain
    // ASCII, as the QLatin1String conversion below requires.
    const char *garmentColours[] = {"BRANCO", "PRETO", "AZUL MARINHO", "CINZA MESCLA", "VERMELHO"};
    const char *sizes[] = {"S", "M", "L", "XL", "XXL"};
    for (int s = 0; s < c.scale(); ++s) {
        for (int k = 0; k < kOrdersPerSeries; ++k) {
            const bool delivered = k >= kOpenOrdersPerSeries;
            const int number = customerOrderNumber(s, k);
            // Customers take turns by order index. Each one needs at least one sheet in every
            // series for which its turn comes, because the lines below take a remainder by the
            // number of sheets.
            const Customer &customer = c.customers().at(k % c.customers().size());
            // A customer orders the services of its own technical sheets.
            const QList<SheetPlan> sheets = c.sheetsOf(customer.code, s);
            // Open orders were issued 3 to 31 days before the working date (k from 0 to 14),
            // delivered ones 55 and 56 days before. With 20 days to delivery, the latter were due
            // 35 and 36 days ago, well in the past.
            const QDate issued = workingDate.addDays(delivered ? -(40 + k) : -(3 + 2 * k));
            const QString fullyDelivered = delivered ? kYes : kNo;
            headers.add({number, day(issued), customer.code, customer.name, fullyDelivered});
            // Gives one to three article lines. A customer with fewer sheets than lines gets the
            // same service again, though with another quantity, colour and size.
            const int articleLines = 1 + k % 3;
            int detail = 0;
            for (int l = 0; l < articleLines; ++l) {
                const SheetPlan &sheet = sheets.at(l % sheets.size());
                const Article &service = c.service(s, sheet.service);
                // Delivery dates from the working date (the calculation's default limit) to four weeks on.
                const QDate delivery = delivered ? issued.addDays(20) : workingDate.addDays(7 * ((k + l) % 5));
                // Quantities run from 100 to 375 in steps of 25. For k = 3 and l = 0 the remainder
                // of 21 by 12 is 9, so 325 are ordered.
                const double ordered = 100 + 25 * ((7 * k + 3 * l) % 12);
                // Nothing is outstanding on a delivered order. Every fourth open order has already
                // had 50 pieces delivered, so 325 ordered leaves 275; since at least 100 are
                // ordered, the rest stays positive. The line's value is computed on this
                // outstanding quantity, not on the ordered one.
                const double toDeliver = delivered ? 0 : k % 4 == 3 ? ordered - 50 : ordered;
                const double price = servicePrice(sheet.service);
                lines.add({number,
                           ++detail,
                           day(issued),
                           day(delivery),
                           day(delivery),
                           QString::number(delivery.year()),
                           weekText(delivery.weekNumber()),
                           customer.code,
                           service.code,
                           service.name,
                           QLatin1String(garmentColours[(k + l) % 5]),
                           QLatin1String(sizes[(k + 2 * l) % 5]),
                           QStringLiteral("A"),
                           fullyDelivered,
                           ordered,
                           toDeliver,
                           service.sellUnit,
                           price,
                           round2(toDeliver * price),
                           0});
            }
            // Orders 1, 5, 9 and 13 of a series get this extra line, numbered after the article
            // lines: order 1 has two of those, so the text becomes detail 3. Its record type T,
            // empty article and zero quantities set it apart from lines of type A.
            if (k % 4 == 1) {
                // A text line: never part of the requirements.
                lines.add({number,
                           ++detail,
                           day(issued),
                           day(issued),
                           day(issued),
                           QString::number(issued.year()),
                           weekText(issued.weekNumber()),
                           customer.code,
                           kEmpty,
                           QStringLiteral("ENTREGAS PARCIAIS AUTORIZADAS PELO CLIENTE"),
                           kEmpty,
                           kEmpty,
                           QStringLiteral("T"),
                           fullyDelivered,
                           0.0,
                           0.0,
                           kEmpty,
                           0.0,
                           0.0,
                           0});
            }
        }
    }
}

// Collects the materials of one series that the supplier sells, as main or as second supplier, in
// the order of the Material values. Those must run from 0 to kMaterialCount - 1 without gaps. The
// pointers lead into the catalogue, which has to outlive the list.
QList<const Article *> materialsOf(const Catalogue &c, int series, int supplier)
{
    QList<const Article *> found;
    for (int m = 0; m < kMaterialCount; ++m) {
        const Article &a = c.material(series, Material(m));
        if (a.supplier == supplier || a.secondSupplier == supplier) found << &a;
    }
    return found;
}

// Units of the supplier's currency for one unit of the local one: a price of 10.00 becomes 8.50 in
// GBP. Any other currency counts as equal to the local one.
double exchangeRate(const Supplier &s)
{
    return s.currency == u"GBP" ? 0.85 : 1.0;
}

// Turns 2 into "2.00 %" and 0 into an empty text, so that lines without a discount show nothing.
QString discountText(double percent)
{
    return percent ? QString::number(percent, 'f', 2) + QStringLiteral(" %") : kEmpty;
}

// Writes seven orders per series, each with up to three lines, and keeps every amount twice: in
// local currency and in the supplier's. Lines are added first because the header needs their sums.
void writeSupplierOrders(const QSqlDatabase &db, const Catalogue &c, const QDate &workingDate)
{
    TableWriter headers(db, Database::Commercial, QStringLiteral("FRNENCMAS"),
                        {"ENCNRO", "DATEMI",  "FRNNRO",  "FRNNOM", "MORADA1",     "MORADA2",     "CODPOSTAL",
                         "SIGLA",  "NIF",     "CODDES",  "DESFIX", "CNDPGT",      "MOEDA",       "CAMBIO",
                         "TOTQTD", "VALMERC", "VALDESC", "VALTOT", "VALMERC_EST", "VALDESC_EST", "VALTOT_EST"});
    TableWriter lines(db, Database::Commercial, QStringLiteral("FRNENCDET"),
                      {"ENCNRO", "DETAIL", "ARTIGO", "DESIGNACAO", "DATAENTRG", "QUANTID", "QTDCAR", "UNVEND",
                       "PRCDESCRI", "PRECOVENDA", "VALLIQUIDO", "PRECOEST", "VALILIQUIDO_EST", "TIPOREG", "TOTENT",
                       "ENCCLINRO"});
    for (int s = 0; s < c.scale(); ++s) {
        for (int k = 0; k < kSupplierOrdersPerSeries; ++k) {
            // Suppliers take turns by order index; the + 1 relies on their codes running from 1
            // without gaps.
            const Supplier &supplier = c.supplier(k % c.suppliers().size() + 1);
            const bool received = k == 5; // the packaging order has arrived
            const int number = s * kSupplierOrdersPerSeries + k + 1;
            const QDate issued = workingDate.addDays(-(5 + 3 * k));
            const QList<const Article *> materials = materialsOf(c, s, supplier.code);
            const double rate = exchangeRate(supplier);
            const double discount = 2.0;
            double quantity = 0, gross = 0, discounted = 0, grossForeign = 0, discountedForeign = 0;
            // A supplier with no materials in the series gets a header with zero totals and no
            // lines. The offset s makes each series start at another material, and since l stays
            // below the list's size, no material repeats within an order.
            for (int l = 0; l < qMin(3, int(materials.size())); ++l) {
                const Article &a = *materials.at((s + l) % materials.size());
                const double ordered = 20 + 10 * l + 5 * (s % 3);
                // A received order has nothing open, orders with an even index are wholly open,
                // and the others still wait for 40 %: of 20 ordered, 8 are open.
                const double open = received ? 0 : k % 2 == 0 ? ordered : round2(ordered * 0.4);
                // materialsOf matched this supplier as main or second, so not being the main one
                // means being the second, whose price is higher.
                const bool second = a.supplier != supplier.code;
                const double price = supplierPrice(a, second);
                const double value = round2(ordered * price);
                const double net = round2(value - round2(value * discount / 100));
                // The foreign side rounds the unit price first and multiplies afterwards, so it is
                // not simply the local value times the rate. At 2.35 and 0.85 the price is 2.00,
                // and 30 units give 60.00, while converting 70.50 would give 59.93.
                const double foreignPrice = round2(price * rate);
                const double foreignValue = round2(ordered * foreignPrice);
                const double foreignNet = round2(foreignValue - round2(foreignValue * discount / 100));
                quantity += ordered;
                gross += value;
                // The discount is taken back from the rounded figures, so the header's total
                // equals the sum of the net line values. For a value of 70.50 the discount is 1.41
                // and the net 69.09.
                discounted += round2(value - net);
                grossForeign += foreignValue;
                discountedForeign += round2(foreignValue - foreignNet);
                // Only the first line names a customer order, and 0 stands for none. As k stays
                // below 7, that is always one of the open orders of the same series.
                lines.add({number, l + 1, a.code, a.name, day(workingDate.addDays(4 + 2 * k + l)), ordered, open,
                           a.buyUnit, discountText(discount), price, net, foreignPrice, foreignNet, QStringLiteral("A"),
                           received ? kYes : kNo, l == 0 ? customerOrderNumber(s, k) : 0});
            }
            headers.add({number,
                         day(issued),
                         supplier.code,
                         supplier.name,
                         supplier.address1,
                         supplier.address2,
                         supplier.postalCode,
                         supplier.currency == u"GBP" ? QStringLiteral("GB") : QStringLiteral("PT"),
                         supplier.nif,
                         0,
                         0.0,
                         supplier.paymentTerm,
                         supplier.currency,
                         rate,
                         quantity,
                         round2(gross),
                         round2(discounted),
                         round2(gross - discounted),
                         round2(grossForeign),
                         round2(discountedForeign),
                         round2(grossForeign - discountedForeign)});
        }
    }
}

struct Requisition {
    QString user;
    int number;
    int daysAgo;
    bool approved;
    QList<Material> materials;
};

// Writes three requisitions per series, two by the demo user and one by the quality user. Numbers
// count per user, so number 1 exists for both, and a requisition is identified only by user and
// number together.
void writeRequisitions(const QSqlDatabase &db, const Catalogue &c, const QDate &workingDate)
{
    TableWriter headers(db, Database::Commercial, QStringLiteral("FRNREQMAS"),
                        {"UTILIZADOR", "REQNRO", "DATEMI", "VALMERC", "DEPARTAMENTO", "ANO", "PRINTE", "EMAIL"});
    TableWriter lines(db, Database::Commercial, QStringLiteral("FRNREQDET"),
                      {"UTILIZADOR", "REQNRO",   "DETAIL",    "ANO",         "SEMANA",      "DATAENTRG", "FRNNRO",
                       "FRNNOM",     "CNDPGT",   "MOEDA",     "ARTIGO",      "DESIGNACAO",  "VOSREF",    "COMPRI",
                       "LARGUR",     "ALTURA",   "CORDES",    "TAMDES",      "PRECOVENDA",  "QUANTID",   "UNVEND",
                       "CODDES",     "PRCDESC",  "PRCDESCRI", "VALLIQUIDO",  "VALILIQUIDO", "TIPOREG",   "APROVADO",
                       "UTILAPROV",  "DATAPROV", "ENCNRO",    "APROV_NIVEL", "QTD_CONV"});
    const QDate delivery = workingDate.addDays(10);
    for (int s = 0; s < c.scale(); ++s) {
        // Requisitions are numbered per user; approved ones no longer count as pending.
        const Requisition requisitions[] = {
            {kDemoUser, 2 * s + 1, 3, false, {Material::Emulsion, Material::PigmentRed, Material::TransferFilm}},
            {kDemoUser, 2 * s + 2, 8, true, {Material::Mesh120, Material::FlockGlue}},
            {kQualityUser, s + 1, 1, false, {Material::PigmentBase, Material::Rhinestones}},
        };
        for (const Requisition &r : requisitions) {
            const QDate issued = workingDate.addDays(-r.daysAgo);
            double total = 0;
            int detail = 0;
            for (Material m : r.materials) {
                const Article &a = c.material(s, m);
                // Each material listed above needs a main supplier, since its code is looked up
                // here without a test for 0.
                const Supplier &supplier = c.supplier(a.supplier);
                // Uses the counter before the line raises it, so the lines ask for 15, 20 and 25.
                const double quantity = 15 + 5 * detail;
                const double price = supplierPrice(a, false);
                const double discount = 2.0;
                const double gross = round2(quantity * price);
                const double net = round2(gross - round2(gross * discount / 100));
                // The header's value is the sum before discount; the discounted amount appears
                // only on the lines, where VALLIQUIDO takes the net and VALILIQUIDO the gross.
                total += gross;
                // Approver, approval date and level are filled only on approved requisitions, with
                // the date two days after issue; otherwise the date is a typed null. The last
                // value is the quantity times the article's conversion factor, which is 0 for an
                // article without one.
                lines.add({r.user,
                           r.number,
                           ++detail,
                           QString::number(delivery.year()),
                           weekText(delivery.weekNumber()),
                           day(delivery),
                           supplier.code,
                           supplier.name,
                           supplier.paymentTerm,
                           supplier.currency,
                           a.code,
                           a.name,
                           supplierReference(supplier, a),
                           a.length,
                           a.width,
                           a.height,
                           a.colour,
                           kEmpty,
                           price,
                           quantity,
                           a.sellUnit,
                           0,
                           discount,
                           discountText(discount),
                           net,
                           gross,
                           QStringLiteral("A"),
                           r.approved ? kYes : kNo,
                           r.approved ? kBuyerUser : kEmpty,
                           r.approved ? QVariant(day(issued.addDays(2))) : QVariant(QMetaType::fromType<QDateTime>()),
                           0,
                           r.approved ? QStringLiteral("1") : kEmpty,
                           quantity * a.factor.toDouble()});
            }
            headers.add({r.user, r.number, day(issued), round2(total), kPurchasingDepartment,
                         QString::number(workingDate.year()), kYes, kNo});
        }
    }
}

} // namespace

// writeDemoData calls this before writeCommercialOrders, in the same transaction on the commercial
// database, so masters and orders are committed together.
void writeCommercialMasters(const QSqlDatabase &db, const Catalogue &catalogue)
{
    writeCustomers(db, catalogue);
    writeArticles(db, catalogue);
    writeSuppliers(db, catalogue);
    writeColoursAndCompositions(db);
    writeTermsAndPostalCodes(db);
    writeUsersAndRights(db);
    writeDocumentTexts(db);
    writeDepartmentsAndStock(db);
}

// Customer orders come first because supplier orders refer to their numbers.
void writeCommercialOrders(const QSqlDatabase &db, const Catalogue &catalogue, const QDate &workingDate)
{
    writeCustomerOrders(db, catalogue, workingDate);
    writeSupplierOrders(db, catalogue, workingDate);
    writeRequisitions(db, catalogue, workingDate);
}

} // namespace setup::demo
