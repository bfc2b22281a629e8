// The demo's program database: masters, general parameters, designs, frames, dies, inks, pastes.
#include "data/schema.h"
#include "setup/demo.h"
#include "setup/demo_writers.h"
#include "setup/table_writer.h"

namespace setup::demo {

using data::schema::Database;

namespace {

// Fills the program database in two steps. writeProgramMasters writes fixed masters and parameters
// that do not depend on the scale; writeTechnicalData then writes designs, frames, pastes, dies
// and inks for each series of the Catalogue. Frames and pastes are built from composition lines,
// each a material or an operation, which lineRow prices and writeComposed stores under their
// header. Cost types and operations are found by position, so their codes must follow the order of
// the arrays.
struct CostType {
    int code;
    const char *name;
    int clas;
    int budgetHeading;
    const char *unitType;
    double waste;
};

// Code n must sit at position n - 1, because unitTypeOf indexes the array directly. The last entry
// is the one kMachinesCostType names, and the general parameters point to it.
const CostType kCostTypes[] = {
    {1, "GRAVAÇÃO E PREPARAÇÃO DE QUADROS", 1, 2, "N", 2},
    {2, "DESENVOLVIMENTO DE DESENHOS", 1, 2, "F", 0},
    {3, "PREPARAÇÃO DE PASTAS", 2, 2, "N", 3},
    {4, "CONTROLO DE CORES", 2, 3, "P", 0},
    {5, "TRANSPORTES", 3, 3, "V", 0},
    {6, "CUSTOS DE ESTRUTURA", 3, 4, "P", 0},
    {7, "CUSTO HORA DE MÁQUINAS", 4, 1, "N", 5},
};
constexpr int kMachinesCostType = 7;

// costType is a code from kCostTypes, and price applies to one unit. The unit also decides how a
// paste is priced, since operations in "%" are left out there.
struct Operation {
    int code;
    const char *name;
    int costType;
    const char *unit;
    double price;
};

// Values run from 1 to 8 in the order of kOperations. A new operation has to be added at the same
// place in both, or operation() returns the wrong row.
enum Op { Engraving = 1, Tensioning, MeshRecovery, Film, PasteLabour, ColourMatching, Delivery, Structure };

const Operation kOperations[] = {
    {Engraving, "GRAVAÇÃO DE QUADRO", 1, "UN", 12.50},
    {Tensioning, "TENSIONAMENTO DE TELA", 1, "UN", 3.20},
    {MeshRecovery, "RECUPERAÇÃO DE TELA", 1, "UN", 4.80},
    {Film, "DESENVOLVIMENTO DE FOTOLITO", 2, "UN", 15.00},
    {PasteLabour, "MÃO DE OBRA PREPARAÇÃO DE PASTA", 3, "KG", 0.35},
    // In "%": a paste's price leaves it out.
    {ColourMatching, "AFINAÇÃO DE COR", 4, "%", 5.00},
    {Delivery, "TRANSPORTE A CLIENTE", 5, "VG", 25.00},
    {Structure, "ENCARGOS DE ESTRUTURA", 6, "%", 12.00},
};

// Accepts only codes 1 to 8 and does not check them: PasteLabour is 5 and reads element 4.
const Operation &operation(int code)
{
    return kOperations[code - 1];
}

// The operation table repeats the unit type of its cost type, so it is looked up here and not
// stored again in kOperations. Cost type 3 gives "N".
QString unitTypeOf(int costType)
{
    return QLatin1String(kCostTypes[costType - 1].unitType);
}

// group is one of the five group codes that writeMachines numbers from 1. Outputs and setup times
// come in pairs and fill the numbered column pairs PRDHOR1 and PRDHOR2, TEMPO_ACERTO1 and
// TEMPO_ACERTO2.
struct Machine {
    const char *code;
    const char *name;
    const char *sigla;
    int group;
    const char *costCentre;
    double output1, output2, setup1, setup2, waste, hourlyCost;
    int interfaceCode, panel;
};

const Machine kMachines[] = {
    {"CARR01", "CARROSSEL AUTOMÁTICO 12 CORES", "CARROSSEL12", 1, "CC100", 8, 6, 45, 30, 2, 38.50, 101, 1},
    {"CARR02", "CARROSSEL AUTOMÁTICO 8 CORES", "CARROSSEL8", 1, "CC100", 7, 5, 40, 25, 2, 32.00, 102, 2},
    {"MESA01", "MESA DE ESTAMPAR MANUAL", "MESA MANUAL", 1, "CC110", 2, 1.5, 20, 15, 3, 18.00, 103, 3},
    {"EST01", "ESTUFA DE PRÉ-FIXAÇÃO", "ESTUFA PRE", 2, "CC200", 10, 8, 10, 10, 0, 9.50, 201, 4},
    {"EST02", "TÚNEL DE SECAGEM", "TUNEL", 2, "CC200", 12, 10, 15, 10, 0, 11.00, 202, 5},
    {"STR01", "MÁQUINA DE COLOCAR STRASS", "STRASS", 3, "CC300", 1.5, 1.2, 30, 20, 1, 22.00, 301, 6},
    {"AF01", "ALTA FREQUÊNCIA 8 KW", "ALTA FREQ", 4, "CC300", 3, 2.5, 25, 20, 1, 27.50, 401, 7},
    {"PRS01", "PRENSA TÉRMICA PNEUMÁTICA", "PRENSA PNEU", 5, "CC300", 4, 3, 10, 5, 1, 14.00, 501, 8},
    {"PRS02", "PRENSA TÉRMICA DUPLA", "PRENSA DUPLA", 5, "CC300", 6, 5, 10, 5, 1, 16.50, 502, 9},
};

void writeCostTypesAndOperations(const QSqlDatabase &db)
{
    TableWriter costTypes(db, Database::Program, QStringLiteral("TIPOCUSTO"),
                          {"CODIGO", "DESIGNACAO", "CLAS", "CLAS_ORC", "TU", "DESPERD"});
    for (const CostType &t : kCostTypes)
        costTypes.add({t.code, QString::fromUtf8(t.name), t.clas, t.budgetHeading, QLatin1String(t.unitType), t.waste});

    TableWriter operations(db, Database::Program, QStringLiteral("OPERACOES"),
                           {"CODIGO", "DESIGNACAO", "TC", "UNIDADE", "TU", "PRECO", "TIPOCUSTO"});
    for (const Operation &o : kOperations)
        operations.add({o.code, QString::fromUtf8(o.name), o.costType, QLatin1String(o.unit), unitTypeOf(o.costType),
                        o.price, operationReference(o.costType, o.code)});
}

// Groups are numbered by position and use the same number as machine type. The loop bound is
// written out, so another name in the array also needs a higher bound.
void writeMachines(const QSqlDatabase &db)
{
    TableWriter groups(db, Database::Program, QStringLiteral("GRUPOMAQUINAS"), {"CODIGO", "DESIGNACAO", "TIPOMAQ"});
    const char *groupNames[] = {"MÁQUINAS DE ESTAMPAR", "ESTUFAS", "COLOCAÇÃO DE PEDRAS", "ALTA FREQUÊNCIA", "PRENSAS"};
    for (int g = 1; g <= 5; ++g)
        groups.add({g, QString::fromUtf8(groupNames[g - 1]), g});

    TableWriter machines(db, Database::Program, QStringLiteral("MAQUINAS"),
                         {"CODIGO", "DESIGNACAO", "SIGLA", "GRUPO", "CCUSTO", "UNDPRD", "PRDHOR1", "PRDHOR2",
                          "TEMPO_ACERTO1", "TEMPO_ACERTO2", "DESPERDICIO", "PRECO", "INTERFACE_COD", "PAINEL"});
    for (const Machine &m : kMachines)
        machines.add({QLatin1String(m.code), QString::fromUtf8(m.name), QString::fromUtf8(m.sigla), m.group,
                      QLatin1String(m.costCentre), QStringLiteral("Und"), m.output1, m.output2, m.setup1, m.setup2,
                      m.waste, m.hourlyCost, m.interfaceCode, m.panel});
}

// Both lists take their codes from the position in the array. Designs store a print type chosen by
// printType, so reordering the second list would give existing designs another meaning.
void writeCodeTables(const QSqlDatabase &db)
{
    TableWriter components(db, Database::Program, QStringLiteral("COMPONENTES"), {"CODIGO", "DESIGNACAO"});
    const char *componentNames[] = {"FRENTE", "COSTAS", "MANGA ESQUERDA", "MANGA DIREITA", "GOLA", "BOLSO"};
    for (int c = 1; c <= 6; ++c)
        components.add({c, QString::fromUtf8(componentNames[c - 1])});

    TableWriter printTypes(db, Database::Program, QStringLiteral("TIPOESTAMP"), {"CODIGO", "DESIGNACAO"});
    const char *printNames[] = {"PIGMENTO AQUOSO",  "PLASTISOL",           "DESCARGA",       "FLOCAGEM",
                                "TRANSFER TÉRMICO", "STRASS E APLICAÇÕES", "FOIL METALIZADO"};
    for (int t = 1; t <= 7; ++t)
        printTypes.add({t, QString::fromUtf8(printNames[t - 1])});
}

// Writes the single parameter row, with code 1. Its 47 values have to line up with the column list
// by count and order; a value left out would move all later ones one column on.
void writeGeneralParameters(const QSqlDatabase &db)
{
    const QString none = QStringLiteral("");
    // Texts and numbers come in numbered groups of five, except the four remarks, and unused
    // places are filled so that the positions hold. kPriceType, Structure and kMachinesCostType
    // are the same constants used in this file, which ties the parameters to the prices and cost
    // types written here.
    TableWriter parger(db, Database::Program, QStringLiteral("PARGER"),
                       {"CODIGO",      "TIPOPRECO",    "ESTRUTURA",  "DESP_GERAL",  "MAQUINAS_TC", "DEPARTAMENTO",
                        "ORCAMNRO1",   "ORCAMNRO2",    "ORCAMNRO3",  "ORCAMNRO4",   "ORCAMNRO5",   "ORCAMVIA1",
                        "ORCAMVIA2",   "ORCAMVIA3",    "ORCAMVIA4",  "ORCAMVIA5",   "CNDPGT1",     "CNDPGT2",
                        "CNDPGT3",     "CNDPGT4",      "CNDPGT5",    "PRZENT",      "TRANSPORTE",  "OBSERV1",
                        "OBSERV2",     "OBSERV3",      "OBSERV4",    "TRS_CONSUMO", "TRS_DEVOL",   "ARMNRO",
                        "TRS_PRODUTO", "ARMZ_PRODUTO", "REQVIA1",    "REQVIA2",     "REQVIA3",     "REQVIA4",
                        "REQVIA5",     "ORDFABVIA1",   "ORDFABVIA2", "ORDFABVIA3",  "ORDFABVIA4",  "ORDFABVIA5",
                        "ORDNRO1",     "ORDNRO2",      "ORDNRO3",    "ORDNRO4",     "ORDNRO5"});
    // Movement codes and warehouses are those of the commercial demo data: 10 consumption (SCI),
    // 11 return, 20 finished-product entry; warehouse 1 materials, 2 finished products.
    parger.add({1,
                kPriceType,
                int(Structure),
                3.0,
                kMachinesCostType,
                kPurchasingDepartment,
                124,
                37,
                0,
                0,
                0,
                QStringLiteral("ORIGINAL"),
                QStringLiteral("DUPLICADO"),
                none,
                none,
                none,
                QStringLiteral("Pagamento a 30 dias da data da factura."),
                QStringLiteral("Pronto pagamento com 2% de desconto."),
                none,
                none,
                none,
                QStringLiteral("15 dias úteis após a aprovação da amostra."),
                QStringLiteral("Por conta do cliente."),
                QStringLiteral("Preços válidos por 60 dias."),
                QStringLiteral("Às quantidades encomendadas acresce uma tolerância de 3%."),
                QStringLiteral("Os quadros e fotolitos são propriedade da empresa."),
                none,
                10,
                11,
                1,
                20,
                2,
                QStringLiteral("ORIGINAL"),
                QStringLiteral("ARMAZÉM"),
                none,
                none,
                none,
                QStringLiteral("PRODUÇÃO"),
                QStringLiteral("QUALIDADE"),
                none,
                none,
                none,
                58,
                0,
                0,
                0,
                0});
}

// One composition line: a material of the catalogue or an operation.
struct Line {
    // The pointer decides the kind of line and is borrowed from the catalogue, so a Line must not
    // outlive it.
    const Article *article = nullptr; // null: the operation below
    int operation = 0;
    // The meaning depends on the use: the amount consumed in a frame, the percentage of the mix
    // for a paste's raw material, and a count for an operation.
    double quantity = 0;
};

Line material(const Article &a, double quantity)
{
    return {&a, 0, quantity};
}
Line service(int op, double quantity)
{
    return {nullptr, op, quantity};
}

// A composition line as its table holds it, and its quantity times its unit price.
struct LineRow {
    QVariantList values;
    // Kept unrounded, so that a header rounds its total only once.
    double value;
    bool rawMaterial;
    QString unit;
};

// Turns a line into its seven table values plus what the caller needs for the total. Materials are
// marked P and priced by suggestedPrice with the price type of the general parameters; operations
// are marked S and use their fixed price. Frames and pastes share this because their detail tables
// have the same columns.
LineRow lineRow(int code, const Line &l)
{
    if (l.article) {
        const double price = suggestedPrice(*l.article, kPriceType);
        return {{code, QStringLiteral("P"), l.article->code, l.article->name, l.quantity, price, l.article->buyUnit},
                l.quantity * price,
                true,
                l.article->buyUnit};
    }
    const Operation &o = operation(l.operation);
    return {{code, QStringLiteral("S"), operationReference(o.costType, o.code), QString::fromUtf8(o.name), l.quantity,
             o.price, QLatin1String(o.unit)},
            l.quantity * o.price,
            false,
            QLatin1String(o.unit)};
}

// A header with its composition. The lines have no key of their own (the database numbers them),
// so they are written with a header that is new, and a header already there keeps its lines.
void writeComposed(TableWriter &headers, const QVariantList &header, TableWriter &lines, const QList<LineRow> &rows)
{
    // A false result means that no header was added, and stopping here keeps a repeated run from
    // writing the composition twice.
    if (!headers.add(header)) return;
    for (const LineRow &r : rows)
        lines.add(r.values);
}

// Writes one design per technical sheet. The sheet's index drives the variations: two out of three
// designs are marked as developed, every other one as engraved, and three sizes take turns.
void writeDesigns(const QSqlDatabase &db, const Catalogue &c, const QDate &workingDate)
{
    TableWriter designs(db, Database::Program, QStringLiteral("DESENHO"),
                        {"CODIGO", "DATA", "NROCORES", "LARGURA", "COMPRIM", "TIPOESTAMP", "CLINRO", "DESENV",
                         "GRAVACAO", "PRECOESTAMP", "PRECODESENVOL", "OBSERV1", "OBSERV2"});
    const int sizes[][2] = {{30, 40}, {40, 60}, {25, 30}};
    for (const SheetPlan &p : c.sheets()) {
        const bool developed = p.index % 3 != 2;
        const auto &size = sizes[p.index % 3];
        // The print price is a base plus an amount per colour plus half the service price: 3
        // colours and a service at 1.00 give 0.15 + 0.30 + 0.50 = 0.95. Development costs 35 plus
        // 10 per colour, so 65 here, and 0 when not developed. The customer code serves as a
        // position in the list, which needs codes that run from 1 in list order. The remark is cut
        // to 30 characters.
        designs.add({p.design, day(designDate(p, workingDate)), p.colours, size[0], size[1], printType(p.service),
                     p.customer, developed ? QStringLiteral("S") : QStringLiteral("N"),
                     p.index % 2 == 0 ? QStringLiteral("S") : QStringLiteral("N"),
                     round2(0.15 + 0.10 * p.colours + servicePrice(p.service) / 2),
                     developed ? 35.0 + 10.0 * p.colours : 0.0,
                     (QStringLiteral("LOGOTIPO ") + c.customers().at(p.customer - 1).sigla).left(30),
                     QStringLiteral("CORES CONFORME AMOSTRA")});
    }
}

// Writes the frames of each series with their bill of materials and prices each frame as the sum
// of its lines. The rows are collected first because the header, which carries the total, is
// written before them.
void writeFrames(const QSqlDatabase &db, const Catalogue &c)
{
    TableWriter frames(db, Database::Program, QStringLiteral("QUADROS"),
                       {"CODIGO", "ARTIGO", "DESIGNACAO", "LARGURA", "COMPRIM", "CORES", "PRECO"});
    TableWriter lines(db, Database::Program, QStringLiteral("QUADROSDET"),
                      {"CODIGO", "MAT_SERV", "ARTIGO", "DESIGNACAO", "QTD", "PRECO", "UNIDADE"}, true);
    // product is the article under which the finished frame is listed, bar the one consumed to
    // make it. Width and length are in centimetres, and emulsion is the quantity used by one
    // frame.
    struct Size {
        Material product, bar;
        int width, length;
        double emulsion;
    };
    const Size sizes[] = {{Material::Frame5070, Material::FrameBar5070, 50, 70, 0.06},
                          {Material::Frame6090, Material::FrameBar6090, 60, 90, 0.08},
                          {Material::Frame4050, Material::FrameBar4050, 40, 50, 0.04}};
    for (int s = 0; s < c.scale(); ++s) {
        for (int k = 0; k < kFramesPerSeries; ++k) {
            const Size &z = sizes[k % 3];
            // The first three frames cover the three sizes with 120 mesh; the following ones go
            // through the sizes again with 90 mesh.
            const bool fine = k < 3;
            const Article &mesh = c.material(s, fine ? Material::Mesh120 : Material::Mesh90);
            // The mesh takes the frame's area plus 5 cm on each side.
            const double meshArea = (z.width + 10) * (z.length + 10) / 10000.0;
            // The mesh quantity is in square metres: a 50 x 70 frame takes 60 x 80 cm, which is
            // 0.48, and a 40 x 50 one takes 0.30.
            QList<Line> composition = {material(c.material(s, z.bar), 1),
                                       material(mesh, meshArea),
                                       material(c.material(s, Material::Emulsion), z.emulsion),
                                       material(c.material(s, Material::FrameTape), 0.04),
                                       service(Engraving, 1),
                                       service(Tensioning, 1)};
            // Only frames with 90 mesh include mesh recovery, which raises their operations from
            // 12.50 + 3.20 = 15.70 to 20.50.
            if (!fine) composition << service(MeshRecovery, 1);
            const int code = Catalogue::frameCode(s, k);
            QList<LineRow> rows;
            double total = 0;
            for (const Line &l : composition) {
                rows << lineRow(code, l);
                total += rows.last().value;
            }
            // The header shows the finished frame's article, not the bar, and its total is rounded
            // only after all lines are added.
            const Article &product = c.material(s, z.product);
            writeComposed(frames,
                          {code, product.code,
                           QStringLiteral("QUADRO %1X%2 TELA %3 FIOS").arg(z.width).arg(z.length).arg(fine ? 120 : 90),
                           z.width, z.length, 1, round2(total)},
                          lines, rows);
        }
    }
}

// Writes the pastes of each series: one per pigment colour, then plastisol, discharge, glue and
// flock. Material quantities are percentages of the mix, so they do not enter the price in the
// same way as in frames.
void writePastes(const QSqlDatabase &db, const Catalogue &c)
{
    TableWriter pastes(db, Database::Program, QStringLiteral("PASTASMAS"),
                       {"CODIGO", "ARTIGO", "DESIGNACAO", "TIPOMATPRM", "PRECO"});
    TableWriter lines(db, Database::Program, QStringLiteral("PASTASDET"),
                      {"CODIGO", "MAT_SERV", "ARTIGO", "DESIGNACAO", "QTD", "PRECO", "UNIDADE"}, true);
    const Material pigments[] = {Material::PigmentBlue,  Material::PigmentRed,   Material::PigmentYellow,
                                 Material::PigmentBlack, Material::PigmentWhite, Material::PigmentGreen};
    // Indexed by the paste number k, with the first six in the order of pigments. The rest must
    // agree with the paste constants of Catalogue, or a recipe would be stored under another
    // paste's article.
    const Material products[] = {Material::PastePigmentBlue,  Material::PastePigmentRed,   Material::PastePigmentYellow,
                                 Material::PastePigmentBlack, Material::PastePigmentWhite, Material::PastePigmentGreen,
                                 Material::PastePlastisol,    Material::PasteDischarge,    Material::PasteFlockGlue,
                                 Material::PasteFlock};
    for (int s = 0; s < c.scale(); ++s) {
        for (int k = 0; k < kPastesPerSeries; ++k) {
            auto m = [&](Material id, double percent) { return material(c.material(s, id), percent); };
            // Raw-material percentages add up to exactly 100 (whole numbers and halves).
            QList<Line> composition;
            QString kind = QStringLiteral("P");
            if (k < kPigmentColours) {
                // What the base gives up, the pigment takes, so the sum does not change: for k = 2
                // the parts are 78 + 14 + 5 + 3 = 100. The two services are not part of that sum.
                composition = {m(Material::PigmentBase, 80 - k % 3),
                               m(pigments[k], 12 + k % 3),
                               m(Material::AcrylicBinder, 5),
                               m(Material::Thickener, 3),
                               service(PasteLabour, 1),
                               service(ColourMatching, 5)};
            } else if (k == Catalogue::kPlastisolPaste) {
                composition = {m(Material::PlastisolBase, 92), m(Material::PigmentWhite, 6), m(Material::Thickener, 2),
                               service(PasteLabour, 1)};
            } else if (k == Catalogue::kDischargePaste) {
                composition = {m(Material::DischargeBase, 80), m(Material::Thickener, 10), m(Material::Fixer, 5),
                               m(Material::Softener, 5), service(PasteLabour, 1)};
            } else if (k == Catalogue::kGluePaste) {
                kind = QStringLiteral("C");
                composition = {m(Material::FlockGlue, 90), m(Material::Fixer, 7.5), m(Material::Thickener, 2.5),
                               service(PasteLabour, 1)};
            } else {
                // Every paste not named above lands here, and its recipe is a single material with
                // no labour. A new paste therefore needs its own branch before this one.
                kind = QStringLiteral("F");
                composition = {m(Material::FlockBlack, 100)};
            }
            const int code = Catalogue::pasteCode(s, k);
            // Price per kg: each raw material's share of one kg, plus the services not counted in "%".
            QList<LineRow> rows;
            double rawMaterials = 0, services = 0;
            for (const Line &l : composition) {
                rows << lineRow(code, l);
                // A material's value is percentage times price per kg, hence the division by 100:
                // 80 % of a base at 2.00 gives 160, or 1.60 per kg. Labour adds its 0.35 in full.
                // Colour matching, 5 x 5.00, is skipped because of its unit but still appears
                // among the lines.
                if (rows.last().rawMaterial)
                    rawMaterials += rows.last().value / 100;
                else if (rows.last().unit != u"%")
                    services += rows.last().value;
            }
            const Article &product = c.material(s, products[k]);
            writeComposed(pastes, {code, product.code, product.name, kind, round2(rawMaterials + services)}, lines,
                          rows);
        }
    }
}

// Writes four dies and one ink per pigment colour for each series, without compositions. Their
// price comes straight from the article's cost.
void writeDiesAndInks(const QSqlDatabase &db, const Catalogue &c)
{
    // A new die or ink proposes the article's average cost, or its standard cost when that is 0.
    auto proposed = [](const Article &a) { return a.averageCost > 0 ? a.averageCost : a.standardCost; };
    TableWriter dies(db, Database::Program, QStringLiteral("CUNHOS"),
                     {"CODIGO", "ARTIGO", "DESIGNACAO", "CORES", "PRECO"});
    const Material dieArticles[] = {Material::DieSmall, Material::DieMedium, Material::DieLarge, Material::DieEmboss};
    TableWriter inks(db, Database::Program, QStringLiteral("TINTAS"), {"CODIGO", "ARTIGO", "DESIGNACAO", "PRECO"});
    const Material inkArticles[] = {Material::PigmentBlue,  Material::PigmentRed,   Material::PigmentYellow,
                                    Material::PigmentBlack, Material::PigmentWhite, Material::PigmentGreen};
    for (int s = 0; s < c.scale(); ++s) {
        for (int k = 0; k < 4; ++k) {
            const Article &a = c.material(s, dieArticles[k]);
            // Each series takes four codes, so series 1 starts at 5. The 4 here and in the loop
            // bound must match the length of dieArticles, or codes overlap or entries are missed.
            // The colour count alternates between 1 and 2.
            dies.add({s * 4 + k + 1, a.code, a.name, 1 + k % 2, proposed(a)});
        }
        for (int k = 0; k < kPigmentColours; ++k) {
            const Article &a = c.material(s, inkArticles[k]);
            // Inks are numbered in blocks of kPigmentColours, in the same pigment order as the
            // coloured pastes.
            inks.add({s * kPigmentColours + k + 1, a.code, a.name, proposed(a)});
        }
    }
}

} // namespace

// Needs no catalogue because nothing here grows with the scale. Movement and warehouse codes in
// the parameters refer to rows that writeDemoData has committed to the commercial database before
// it calls this.
void writeProgramMasters(const QSqlDatabase &db)
{
    writeCostTypesAndOperations(db);
    writeMachines(db);
    writeCodeTables(db);
    writeGeneralParameters(db);
}

// writeDemoData runs this after the masters and before the technical sheets, within one
// transaction on the program database. Designs rely on the print types written by the masters.
void writeTechnicalData(const QSqlDatabase &db, const Catalogue &catalogue, const QDate &workingDate)
{
    writeDesigns(db, catalogue, workingDate);
    writeFrames(db, catalogue);
    writePastes(db, catalogue);
    writeDiesAndInks(db, catalogue);
}

} // namespace setup::demo
