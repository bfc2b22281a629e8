// The demo's technical sheets: one header row per component, its background colours with their
// pastes and its machine sequence with up to three materials per machine.
#include "data/schema.h"
#include "setup/demo.h"
#include "setup/demo_writers.h"
#include "setup/table_writer.h"

namespace setup::demo {

using data::schema::Database;

namespace {

const QString kYes = QStringLiteral("S");
const QString kNo = QStringLiteral("N");
const QString kEmpty = QStringLiteral("");

// The values go straight into the COMPONENTE columns and also take part in the colour arithmetic
// of coloursOf, so renumbering changes both the keys and the colours of the sheets.
enum Component { Front = 1, Back, LeftSleeve, RightSleeve, Collar, Pocket };

// All three row writers walk this list, which is what keeps header, colour and machine rows on the
// same CODIGO and COMPONENTE pairs. A new service with several parts needs its own case here, or
// it falls to the single front.
QList<int> componentsOf(const SheetPlan &p)
{
    switch (p.service) {
    case Service::FrontAndBack:
        return {Front, Back};
    case Service::Sleeve:
        return {LeftSleeve, RightSleeve};
    case Service::Pocket:
        return {Pocket};
    default:
        // Sheet 10 gets a pocket beside its front, provided its service has no case above, so one
        // sheet mixes a large and a small print.
        return p.index == 10 ? QList<int>{Front, Pocket} : QList<int>{Front};
    }
}

// One background colour of a component. The position in the list returned by coloursOf becomes
// SEQCOR, so list order is printing order.
struct ColourRow {
    int colour;
    int paste;       // index of the paste within the series
    double quantity; // kg per printed piece
    QString remark;
};

QList<ColourRow> coloursOf(const SheetPlan &p, int component)
{
    // One index k picks both the colour and the paste, so the two stay matched. Adding c moves one
    // place along the cycle for each further colour, and adding the component shifts the start: on
    // sheet 10 the front starts from 10 + 0 + 1 = 11 and the pocket from 10 + 0 + 6 = 16, each
    // taken modulo kPigmentColours.
    auto pigment = [&](int c, double kg) {
        const int k = (p.index + c + component) % kPigmentColours;
        return ColourRow{kPigmentBaseColour[k], Catalogue::pigmentPaste(k), kg, kEmpty};
    };
    switch (p.service) {
    case Service::Plastisol:
        return {{kWhite, Catalogue::kPlastisolPaste, 0.015, QStringLiteral("BASE BRANCA")}, pigment(1, 0.010)};
    case Service::Discharge:
        return {{kWhite, Catalogue::kDischargePaste, 0.020, kEmpty}};
    case Service::Flock:
        // The glue has to come first, because the flock in the second row is applied onto it.
        return {{kBlack, Catalogue::kGluePaste, 0.012, kEmpty},
                {kBlack, Catalogue::kFlockPaste, 0.006, QStringLiteral("APLICAR FLOCO SOBRE A COLA")}};
    case Service::Foil:
        return {{kGold, Catalogue::kGluePaste, 0.008, QStringLiteral("COLA PARA O FOIL")}};
    case Service::Transfer: {
        // The alternative colour is listed for the printer but has no consumption.
        ColourRow alternative = pigment(1, 0);
        alternative.remark = QStringLiteral("COR ALTERNATIVA, SEM CONSUMO");
        return {pigment(0, 0.006), alternative};
    }
    default: {
        // Testing the component as well as the service catches the pocket of sheet 10, whose
        // service is not Pocket.
        const bool small = p.service == Service::Sleeve || p.service == Service::Pocket || component == Pocket;
        QList<ColourRow> rows;
        // Small prints take a flat 0.004 kg per colour. On larger ones each colour takes 0.002
        // more than the one before: 0.008, 0.010 and 0.012 for three colours. With p.colours at
        // zero the component gets no colour rows.
        for (int c = 0; c < p.colours; ++c)
            rows << pigment(c, small ? 0.004 : 0.008 + 0.002 * c);
        return rows;
    }
    }
}

struct Slot {
    Material material;
    double quantity; // per printed piece, in the article's purchase unit
};

// One stop of the route. The machine code points to a string literal, so nothing has to free it.
struct MachineStep {
    const char *machine;
    double output; // pieces per hour
    // At most three entries: writeMachineRows reads the first three and would drop a fourth
    // without notice.
    QList<Slot> materials;
};

// The order of the steps becomes SEQNRO. The route depends on the service alone, so every
// component of a sheet runs through the same machines, and writeHeaders derives its equipment
// flags from this same list.
QList<MachineStep> routeOf(Service s)
{
    switch (s) {
    case Service::Plastisol:
        return {{"CARR02", 250, {}}, {"EST01", 500, {}}, {"EST02", 480, {}}};
    case Service::Flock:
        return {{"MESA01", 90, {}}, {"EST01", 500, {}}, {"PRS01", 180, {{Material::SiliconePaper, 0.08}}}};
    case Service::Transfer:
        return {{"PRS01", 200, {{Material::TransferFilm, 0.35}, {Material::SiliconePaper, 0.10}}}};
    case Service::Rhinestones:
        // The fullest step of the table: its three materials take up all the slots a machine row
        // has.
        return {{"STR01",
                 60,
                 {{Material::Rhinestones, 0.12}, {Material::AdhesivePowder, 0.002}, {Material::SiliconePaper, 0.05}}},
                {"PRS02", 240, {{Material::SiliconePaper, 0.05}}}};
    case Service::Foil:
        return {{"CARR02", 250, {}}, {"PRS02", 220, {{Material::GoldFoil, 0.30}, {Material::SiliconePaper, 0.05}}}};
    case Service::Sleeve:
        return {{"MESA01", 120, {}}, {"EST02", 480, {}}};
    case Service::Pocket:
        return {{"MESA01", 150, {}}, {"EST02", 480, {}}, {"AF01", 160, {{Material::AdhesivePowder, 0.001}}}};
    default:
        return {{"CARR01", 300, {}}, {"EST02", 480, {}}};
    }
}

// Compares only the start of the machine code, so "PRS" finds both PRS01 and PRS02. The match is
// case-sensitive, and an empty route gives false.
bool routeUses(const QList<MachineStep> &route, const char *prefix)
{
    for (const MachineStep &m : route)
        if (QLatin1String(m.machine).startsWith(QLatin1String(prefix))) return true;
    return false;
}

// The values are positional and must follow the FICTECMAS column list in writeTechnicalSheets one
// for one, 43 in all; a column added there needs its value at the same place here. The test
// outcome depends only on the sheet's index, so components of one sheet agree.
void writeHeaders(TableWriter &w, const Catalogue &c, const SheetPlan &p, const QDate &workingDate)
{
    const QDate opened = openingDate(p, workingDate);
    const QList<MachineStep> route = routeOf(p.service);
    // Sheets whose index is a multiple of 6 stay untested, and so have neither approval nor
    // quality remarks.
    const bool tested = p.index % 6 != 0;
    // Sheet 5 counts as tested, since 5 % 6 is not 0, but fails the first time. It is rejected two
    // days after opening and passes the second approval on day six, while the other tested sheets
    // pass the first approval on day three.
    const bool rejected = p.index == 5;
    // Typed nulls: a date or text that does not apply is written as NULL of the column's kind, not
    // as an empty string or a made-up date.
    const QVariant noDate(QMetaType::fromType<QDateTime>());
    const QVariant noText(QMetaType::fromType<QString>());
    for (int component : componentsOf(p)) {
        const bool approved = tested && !rejected;
        w.add({p.code,
               component,
               (c.customers().at(p.customer - 1).sigla + u'-' + QString::number(p.design)).left(20),
               p.customer,
               c.service(p.series, p.service).code,
               p.design,
               p.colours,
               p.frame,
               day(opened),
               kDemoUser,
               QStringLiteral("ESTAMPAR SOBRE MALHA 100% ALGODÃO"),
               QStringLiteral("CONFIRMAR AS CORES COM A AMOSTRA APROVADA PELO CLIENTE"),
               kEmpty,
               kEmpty,
               routeUses(route, "AF") ? kYes : kNo,
               routeUses(route, "PRS") ? kYes : kNo,
               routeUses(route, "STR") ? kYes : kNo,
               kNo,
               tested ? kYes : kNo,
               approved ? kYes : kNo,
               approved ? QVariant(kQualityUser) : noText,
               approved ? QVariant(day(opened.addDays(3))) : noDate,
               rejected ? kYes : kNo,
               rejected ? QVariant(QStringLiteral("BNC-%1").arg(p.code)) : noText,
               rejected ? QVariant(day(opened.addDays(2))) : noDate,
               rejected ? kYes : kNo,
               rejected ? QVariant(kQualityUser) : noText,
               rejected ? QVariant(day(opened.addDays(6))) : noDate,
               p.index % 4 == 0 ? kYes : kNo,
               tested ? kYes : kNo,
               kNo,
               kYes,
               kYes,
               kNo,
               kYes,
               kNo,
               kNo,
               tested ? QStringLiteral("LAVAGEM A 40º SEM ALTERAÇÃO DE COR") : kEmpty,
               tested ? QStringLiteral("SOLIDEZ À FRICÇÃO: GRAU 4") : kEmpty,
               kEmpty,
               kEmpty,
               kEmpty,
               kEmpty});
    }
}

void writeColours(TableWriter &w, const SheetPlan &p)
{
    for (int component : componentsOf(p)) {
        // Numbering restarts for each component, so SEQCOR is unique only together with CODIGO and
        // COMPONENTE.
        int sequence = 0;
        // The increment inside the braces is well defined, because a braced list is evaluated left
        // to right. The later 1 + sequence % 2 therefore sees the new number and gives 2 for the
        // first colour, 1 for the second, 2 for the third.
        for (const ColourRow &r : coloursOf(p, component))
            w.add({p.code, component, r.colour, ++sequence, r.quantity, Catalogue::pasteCode(p.series, r.paste),
                   r.remark, 1 + sequence % 2, 3.5});
    }
}

// Writes one row per component and machine. Each row must end up with 22 values, the 7 fixed ones
// and 5 groups of 3, to match the FICTECMAQUINAS columns.
void writeMachineRows(TableWriter &w, const Catalogue &c, const SheetPlan &p)
{
    for (int component : componentsOf(p)) {
        int sequence = 0;
        for (const MachineStep &m : routeOf(p.service)) {
            // Raised before the row is built, so SEQNRO starts at 1 and the two alternating values
            // use the same number. On sheet 10 the first machine gets 1 + 1 % 2 = 2 and 1 + 11 % 2
            // = 2.
            ++sequence;
            QVariantList row = {
                p.code,  component, sequence, QLatin1String(m.machine), 1 + sequence % 2, 1 + (p.index + sequence) % 2,
                m.output};
            // Slots are filled in order; the unused ones stay empty, as the sheet window leaves them.
            QVariantList codes, names, units, quantities, prices;
            // Runs three times whatever the step holds, since a shorter row would shift the
            // columns that follow.
            for (int n = 0; n < 3; ++n) {
                if (n < m.materials.size()) {
                    // The article is looked up by the sheet's series, so the same route can lead
                    // to different articles on different sheets.
                    const Article &a = c.material(p.series, m.materials[n].material);
                    codes << a.code;
                    names << a.name;
                    units << a.buyUnit;
                    quantities << m.materials[n].quantity;
                    prices << suggestedPrice(a, kPriceType);
                } else {
                    codes << kEmpty;
                    names << kEmpty;
                    units << kEmpty;
                    quantities << 0.0;
                    prices << 0.0;
                }
            }
            // Appending a list adds its elements one by one rather than nesting it. The columns
            // are grouped by field, not by slot: three codes, then three names, and so on.
            row << codes << names << units << quantities << prices;
            w.add(row);
        }
    }
}

} // namespace

// Opens the three writers once and reuses them for all sheets. The column lists below fix the
// order in which the row functions must supply their values.
void writeTechnicalSheets(const QSqlDatabase &db, const Catalogue &c, const QDate &workingDate)
{
    TableWriter headers(db, Database::Program, QStringLiteral("FICTECMAS"),
                        {"CODIGO",         "COMPONENTE",     "REFERENCIA",     "CLIENTE",        "ARTIGO_SERV",
                         "DESENHO",        "NROQUADROS",     "QUADRO",         "DATAABERTURA",   "UTILABERTURA",
                         "OBSERV1",        "OBSERV2",        "OBSERV3",        "OBSERV4",        "ALTAFREQ",
                         "PRENSAS",        "PEDRAS",         "SPRAY",          "EXECUTADO",      "APROVADO",
                         "APROVRESP",      "APROVDATA",      "REJEITADO",      "REJEITBNCNRO",   "REJEITDATA",
                         "APROVADO1",      "APROVRESP1",     "APROVDATA1",     "PEDIDOPAINEIS",  "APROVAMOSTRA",
                         "LAVAG_CORROSAO", "LAVAGEM01",      "LAVAGEM02",      "LAVAGEM03",      "LAVAGEM04",
                         "LAVAGEM05",      "LAVAGEM06",      "OBSERVQUALID01", "OBSERVQUALID02", "OBSERVQUALID03",
                         "OBSERVQUALID04", "OBSERVQUALID05", "OBSERVQUALID06"});
    TableWriter colours(
        db, Database::Program, QStringLiteral("FICTECFUNDO"),
        {"CODIGO", "COMPONENTE", "CORFUNDO", "SEQCOR", "QUANTID", "CODPASTA", "OBSERVACOES", "RECLADAS", "PRESSAO"});
    TableWriter machines(db, Database::Program, QStringLiteral("FICTECMAQUINAS"),
                         {"CODIGO",        "COMPONENTE", "SEQNRO",   "MAQUINA",  "DIFICULDADE", "ACERTO_MIN",
                          "RENDIMENTO_HR", "ARTNRO1",    "ARTNRO2",  "ARTNRO3",  "DESIGNACAO1", "DESIGNACAO2",
                          "DESIGNACAO3",   "UNIDADE1",   "UNIDADE2", "UNIDADE3", "QTD1",        "QTD2",
                          "QTD3",          "PRECO1",     "PRECO2",   "PRECO3"});
    // Header, colours and machines are written sheet by sheet, from the same plan, so the three
    // tables describe the same components.
    for (const SheetPlan &p : c.sheets()) {
        writeHeaders(headers, c, p, workingDate);
        writeColours(colours, p);
        writeMachineRows(machines, c, p);
    }
}

} // namespace setup::demo
