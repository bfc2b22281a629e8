/*
 * Costs a sheet in four reads: the general parameters, the header rows with their frames, the
 * colour rows with their pastes, and the machine rows. Each component gets one accumulator, which
 * appends breakdown lines and warnings to the shared result while it keeps running totals. The
 * order matters: the general waste is taken once the frames and pastes are in, and the figures are
 * worked out after the machine rows. A stored value that is absent becomes 0 with the rest of the
 * calculation going on, while an unusable input is refused before the first read.
 */
#include "techsheets/sheet_costing.h"

#include "data/dataset_format.h"
#include "data/sql.h"

#include <QSet>
#include <QSqlRecord>
#include <cmath>
#include <map>

namespace techsheets {

using namespace Qt::StringLiterals;

namespace {

// NULL counts as 0, so a price left empty and a price of 0 take the same path and give the same
// warning.
double number(const QVariant &value)
{
    return value.isNull() ? 0.0 : value.toDouble();
}

QString code(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// A percentage as the breakdown shows it: "2,5 %".
QString percentText(double percent)
{
    return data::formatNumber(percent, u"#,##0.######"_s) + u" %"_s;
}

// The defaults are a usable answer by themselves: no waste and no structure. An empty
// structureCode is what tells figures() to charge no structure.
struct Parameters {
    double generalWaste = 0;
    QString structureCode, structureName;
    bool structureAsPercent = false;
    double structurePrice = 0;
};

// Leaves early with whatever has been read so far. A missing operation therefore still returns the
// general waste, and a missing parameter row returns the defaults.
Parameters readParameters(const QSqlDatabase &db, QStringList &warnings)
{
    Parameters p;
    data::Query q(db, u"SELECT DESP_GERAL, ESTRUTURA FROM PARGER WHERE CODIGO = 1"_s);
    q.exec();
    if (!q.next()) {
        warnings << u"Parâmetros Gerais Inexistentes: sem desperdício geral nem estrutura"_s;
        return p;
    }
    p.generalWaste = number(q.value(0));
    const qlonglong operation = q.value(1).toLongLong();
    // NULL also converts to 0 here. Having no structure operation is a normal setting, so it gives
    // no warning, unlike a code that is not found below.
    if (operation == 0) return p;
    data::Query op(db, u"SELECT DESIGNACAO, TU, PRECO FROM OPERACOES WHERE CODIGO = :C"_s);
    op.bind(u":C"_s, operation).exec();
    if (!op.next()) {
        warnings << u"A operação de estrutura %1 não existe; a estrutura conta 0"_s.arg(operation);
        return p;
    }
    // Set only after the operation has been found, so a code that leads nowhere stays empty and
    // charges nothing.
    p.structureCode = QString::number(operation);
    p.structureName = op.value(0).toString();
    // Spaces and letter case are ignored: "p " is a percentage too. Any other unit type, NULL
    // included, makes the price an amount per unit.
    p.structureAsPercent = op.value(1).toString().trimmed().compare(u"P"_s, Qt::CaseInsensitive) == 0;
    p.structurePrice = number(op.value(2));
    return p;
}

// One component's costing: its lines are added to `lines`, its problems to `warnings`.
class ComponentCosting {
public:
    // Keeps references to the input and to the two lists, so these must outlive the object. The
    // lists are shared by the components, which is why each line and warning carries the component
    // number.
    ComponentCosting(int component, const CostingInput &input, std::vector<CostLine> &lines, QStringList &warnings)
        : m_component(component), m_input(input), m_lines(lines), m_warnings(warnings)
    {
    }

    void frame(const QVariant &frameCode, const QVariant &frames, const QVariant &designation, const QVariant &price,
               bool found)
    {
        // A row without a frame is allowed and passes silently; only a code that the join could
        // not match is reported.
        if (frameCode.isNull() || frameCode.toLongLong() == 0) return;
        const QString frame = code(frameCode);
        if (!found) return warn(u"o quadro %1 não existe; conta 0"_s.arg(frame));
        // Warns but goes on, so the breakdown still shows the frame, with amount 0. A frame that
        // does not exist gets no line.
        if (number(price) == 0) warn(u"o quadro %1 não tem preço; conta 0"_s.arg(frame));
        // The quantity is the share of one unit: 4 frames over a batch of 1000 are 0.004, which at
        // a price of 50 adds 0.20. The division relies on the batch quantity having been checked
        // by costSheet().
        add(CostKind::Frame, frame, designation.toString(), number(frames) / m_input.batchQuantity, number(price),
            m_frames);
    }

    void paste(const QVariant &pasteCode, double kg, const QVariant &designation, const QVariant &price, bool found)
    {
        const QString paste = code(pasteCode);
        if (!found) return warn(u"a pasta %1 não existe; conta 0"_s.arg(paste));
        if (number(price) == 0) warn(u"a pasta %1 não tem preço; conta 0"_s.arg(paste));
        add(CostKind::Paste, paste, designation.toString(), kg, number(price), m_frames);
    }

    // Takes its base from m_frames as it stands, so it must run once, after the last paste. A
    // paste added later would escape the waste, and a second call would add the waste again.
    void generalWaste(double percent)
    {
        if (percent == 0 || m_frames == 0) return;
        addWaste(CostKind::GeneralWaste, u"Desperdício Geral"_s, m_frames, percent, m_waste);
    }

    // One machine row: its materials and its labour. `machine` is null when the machine is not
    // in the machines table.
    void machine(const QVariantMap &row, const std::optional<QVariantMap> &machine)
    {
        const QString sequence = code(row.value(u"SEQNRO"_s));
        const QString machineCode = code(row.value(u"MAQUINA"_s));
        // Kept apart from m_subsidiary because the machine's waste applies to this row's
        // materials, not to those of earlier rows.
        double materials = 0;
        for (int slot = 1; slot <= 3; ++slot) {
            const QString article = code(row.value(u"ARTNRO%1"_s.arg(slot))).trimmed();
            const double quantity = number(row.value(u"QTD%1"_s.arg(slot)));
            const double price = number(row.value(u"PRECO%1"_s.arg(slot)));
            // A slot is skipped only when both parts are missing. A quantity without an article
            // code is still costed, and an article without a quantity gives a line with amount 0.
            if (article.isEmpty() && quantity == 0) continue;
            add(CostKind::Material, article, row.value(u"DESIGNACAO%1"_s.arg(slot)).toString(), quantity, price,
                materials);
        }
        // Added before the machine is looked at, so the materials count even when the machine is
        // unknown.
        m_subsidiary += materials;
        if (!machine) {
            warn(u"a máquina %1 não existe; a sua mão de obra e o seu desperdício contam 0"_s.arg(machineCode),
                 sequence);
            return;
        }
        // The waste goes into the same total as the materials: 2.00 of materials at 5 % adds
        // another 0.10 to the subsidiaries.
        const double waste = number(machine->value(u"DESPERDICIO"_s));
        if (waste != 0 && materials != 0)
            addWaste(CostKind::MachineWaste, u"Desperdício %1"_s.arg(machineCode), materials, waste, m_subsidiary);

        const double hourly = number(machine->value(u"PRECO"_s));
        const double output = number(row.value(u"RENDIMENTO_HR"_s));
        // Without an output the run time per unit is unknown; the set-up time does not depend on it.
        if (output == 0)
            warn(u"a máquina %1 tem rendimento 0; só o acerto conta na sua mão de obra"_s.arg(machineCode), sequence);
        double setUpMinutes = 0;
        // NULL converts to 0 and falls to the default branch, which warns and leaves the set-up at
        // 0 minutes.
        switch (row.value(u"ACERTO_MIN"_s).toInt()) {
        case 1:
            setUpMinutes = number(machine->value(u"TEMPO_ACERTO1"_s));
            break;
        case 2:
            setUpMinutes = number(machine->value(u"TEMPO_ACERTO2"_s));
            break;
        default:
            warn(u"o tempo de acerto da máquina %1 não é 1 nem 2; o acerto conta 0"_s.arg(machineCode), sequence);
        }
        // Hours for one unit. With 200 units an hour, 30 minutes of set-up and a batch of 1000
        // this is 0.005 + 0.0005 = 0.0055, so an hourly cost of 20 gives 0.11. The test on output
        // avoids a division by zero and keeps the set-up share.
        const double hours = (output == 0 ? 0 : 1 / output) + setUpMinutes / 60 / m_input.batchQuantity;
        add(CostKind::Machine, machineCode, machine->value(u"DESIGNACAO"_s).toString(), hours, hourly, m_labour);
    }

    // The assignments build on each other: base() needs the first three figures, and cost() needs
    // commercial and structure as well. With a base of 10, commercial 5 %, structure 10 % and
    // margin 20 %, the cost is 10 + 0.5 + 1 = 11.5, the margin 2.3 and the unit price 13.8.
    CostFigures figures(const Parameters &p) const
    {
        CostFigures f;
        f.rawMaterials = m_frames + m_waste;
        f.subsidiary = m_subsidiary;
        f.labour = m_labour;
        f.commercial = f.base() * m_input.commercialPercent / 100;
        if (!p.structureCode.isEmpty())
            f.structure = p.structureAsPercent ? f.base() * p.structurePrice / 100 : p.structurePrice;
        f.margin = f.cost() * m_input.marginPercent / 100;
        f.unitPrice = f.cost() + f.margin;
        return f;
    }

private:
    void add(CostKind kind, const QString &lineCode, const QString &designation, double quantity, double price,
             double &into)
    {
        // The same amount goes into the line and into the total, which keeps the breakdown in step
        // with the figures.
        const double amount = quantity * price;
        m_lines.push_back({kind, m_component, lineCode, designation.trimmed(), quantity, price, amount});
        into += amount;
    }
    // A waste line: `percent` of `base`.
    void addWaste(CostKind kind, const QString &designation, double base, double percent, double &into)
    {
        const double amount = base * percent / 100;
        // The fields change meaning here: the percentage stands as code and as price, and the base
        // as quantity. Quantity x price is therefore 100 times the amount, so take the stored
        // amount instead of multiplying again.
        m_lines.push_back({kind, m_component, percentText(percent), designation, base, percent, amount});
        into += amount;
    }

    // "Componente 1: ..." or, for a machine row, "Componente 1, sequência 2: ...".
    void warn(const QString &text, const QString &sequence = {})
    {
        const QString where = sequence.isEmpty() ? u"Componente %1"_s.arg(m_component)
                                                 : u"Componente %1, sequência %2"_s.arg(m_component).arg(sequence);
        m_warnings << where + u": "_s + text;
    }

    int m_component;
    const CostingInput &m_input;
    std::vector<CostLine> &m_lines;
    QStringList &m_warnings;
    double m_frames = 0; // frames and pastes, before the general waste
    // Held apart from m_frames so that the waste does not enlarge its own base; figures() adds the
    // two.
    double m_waste = 0;
    double m_subsidiary = 0;
    double m_labour = 0;
};

// Keys are put in upper case so that lookups do not depend on how the driver spells column names.
// Two columns of the same name would overwrite each other, hence the M-prefixed aliases in the
// machines statement, which selects F.* as well.
QVariantMap rowOf(data::Query &q)
{
    QVariantMap row;
    const QSqlRecord record = q.raw().record();
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i).toUpper(), q.value(i));
    return row;
}

} // namespace

QString costingInputProblem(const CostingInput &input)
{
    // Written as a negation so that NaN, which fails every comparison, is refused along with 0 and
    // negative values. Infinity passes the first test and is caught by the second.
    if (!(input.batchQuantity > 0) || !std::isfinite(input.batchQuantity)) return u"Quantidade do lote inválida ..."_s;
    // The percentages need only be finite; 0 and negative values are accepted.
    if (!std::isfinite(input.commercialPercent)) return u"Percentagem comercial inválida ..."_s;
    if (!std::isfinite(input.marginPercent)) return u"Margem inválida ..."_s;
    return {};
}

// Adding the unit prices directly agrees with adding the parts, since each unit price is the plain
// sum of its own parts.
CostFigures &CostFigures::operator+=(const CostFigures &o)
{
    rawMaterials += o.rawMaterials;
    subsidiary += o.subsidiary;
    labour += o.labour;
    commercial += o.commercial;
    structure += o.structure;
    margin += o.margin;
    unitPrice += o.unitPrice;
    return *this;
}

QString costKindText(CostKind kind)
{
    switch (kind) {
    case CostKind::Frame:
        return u"Quadro"_s;
    case CostKind::Paste:
        return u"Pasta"_s;
    case CostKind::GeneralWaste:
        return u"Desperdício Geral"_s;
    case CostKind::Material:
        return u"Material"_s;
    case CostKind::MachineWaste:
        return u"Desperdício Máquina"_s;
    case CostKind::Machine:
        return u"Máquina"_s;
    }
    // Reached only by a value outside the enumeration. With no default branch in the switch, a
    // compiler can warn when a new kind is left out.
    return {};
}

double roundedTo(double value, int decimals)
{
    // Through the decimal text, so that a value shown as a half (0.375 -> "0.375") goes away
    // from zero as the shown figures do.
    const double scale = std::pow(10.0, decimals);
    // Six decimals remove the binary error: 1.005 x 100 is held as 100.49999999999999, becomes
    // "100.500000" and rounds to 1.01 instead of 1.00. The rounding below works on the absolute
    // value and puts the sign back, so -0.375 at two decimals gives -0.38.
    const double scaled = QString::number(value * scale, 'f', 6).toDouble();
    return std::copysign(std::floor(std::fabs(scaled) + 0.5), scaled) / scale;
}

CostingResult costSheet(const QSqlDatabase &db, const CostingInput &input)
{
    // Checked before the database is touched, since the frame and set-up shares divide by the
    // batch quantity without testing it again.
    if (const QString problem = costingInputProblem(input); !problem.isEmpty())
        throw CostingInputError(problem.toStdString());
    CostingResult result;
    result.sheet = input.sheet;
    const Parameters p = readParameters(db, result.warnings);
    result.generalWastePercent = p.generalWaste;
    if (!p.structureCode.isEmpty()) result.structureOperation = p.structureCode + u" "_s + p.structureName;

    // The sheet's components with their frames; a frame not in its table comes without a code.
    data::Query header(db, u"SELECT F.COMPONENTE, F.ARTIGO_SERV, F.NROQUADROS, F.QUADRO, Q.CODIGO AS QCODIGO,"
                           " Q.DESIGNACAO AS QDESIGNACAO, Q.PRECO AS QPRECO FROM FICTECMAS F"
                           " LEFT JOIN QUADROS Q ON Q.CODIGO = F.QUADRO WHERE F.CODIGO = :C ORDER BY F.COMPONENTE"_s);
    header.bind(u":C"_s, input.sheet).exec();
    // Ordered by component number, and also the test of whether a colour or machine row belongs to
    // a stored header row.
    std::map<int, ComponentCosting> costings;
    while (header.next()) {
        const int component = header.value(0).toInt();
        result.components.push_back({component, header.value(1).toString(), {}});
        // The first argument is the map key, the second the constructor's component number. The
        // costing is built in place and writes straight into the lists of result.
        auto &c = costings.try_emplace(component, component, input, result.lines, result.warnings).first->second;
        // Whether the frame exists is judged by the code from QUADROS, which the left join leaves
        // NULL without a match, and not by its price, which may be NULL in an existing frame.
        c.frame(header.value(3), header.value(2), header.value(5), header.value(6), !header.value(4).isNull());
    }
    result.sheetFound = !result.components.empty();
    // Without header rows the other tables are not read, and the figures returned stay at 0.
    if (!result.sheetFound) {
        result.warnings << u"Ficha Técnica %1 sem componentes gravados"_s.arg(input.sheet);
        return result;
    }

    // The colour rows that use paste: their quantity is per unit of the service article.
    data::Query colours(db, u"SELECT F.COMPONENTE, F.CODPASTA, F.QUANTID, P.CODIGO AS PCODIGO, P.DESIGNACAO, P.PRECO"
                            " FROM FICTECFUNDO F LEFT JOIN PASTASMAS P ON P.CODIGO = F.CODPASTA"
                            " WHERE F.CODIGO = :C ORDER BY F.COMPONENTE, F.SEQCOR, F.CORFUNDO"_s);
    colours.bind(u":C"_s, input.sheet).exec();
    while (colours.next()) {
        const double kg = number(colours.value(2));
        auto c = costings.find(colours.value(0).toInt());
        // Rows that use no paste, and rows of a component without a header row, are passed over
        // without a warning.
        if (kg == 0 || c == costings.end()) continue;
        c->second.paste(colours.value(1), kg, colours.value(4), colours.value(5), !colours.value(3).isNull());
    }
    for (auto &[component, c] : costings)
        c.generalWaste(p.generalWaste);

    // The machine rows, their machines found whatever the letter case of the typed code, as the
    // sheet's machine list finds them.
    data::Query machines(db, u"SELECT F.*, M.CODIGO AS MCODIGO, M.DESIGNACAO AS MDESIGNACAO, M.PRECO AS MPRECO,"
                             " M.DESPERDICIO AS MDESPERDICIO, M.TEMPO_ACERTO1 AS MTEMPO1, M.TEMPO_ACERTO2 AS MTEMPO2"
                             " FROM FICTECMAQUINAS F LEFT JOIN MAQUINAS M"
                             " ON M.CODIGO = F.MAQUINA COLLATE SQL_Latin1_General_CP1_CI_AS"
                             " WHERE F.CODIGO = :C ORDER BY F.COMPONENTE, F.SEQNRO, M.CODIGO"_s);
    machines.bind(u":C"_s, input.sheet).exec();
    QSet<std::pair<int, int>> seen; // one machine per row, should two codes differ only in case
    while (machines.next()) {
        const QVariantMap row = rowOf(machines);
        const int component = row.value(u"COMPONENTE"_s).toInt();
        auto c = costings.find(component);
        // The left join repeats a sheet row for each machine that matches it. Counting the repeats
        // would double the row's materials and labour, so the first match in M.CODIGO order is
        // kept.
        const std::pair key{component, row.value(u"SEQNRO"_s).toInt()};
        if (c == costings.end() || seen.contains(key)) continue;
        seen.insert(key);
        // Stays empty when the join found no machine; machine() then counts the materials and
        // warns about the rest.
        std::optional<QVariantMap> machine;
        if (!row.value(u"MCODIGO"_s).isNull())
            machine = QVariantMap{{u"DESIGNACAO"_s, row.value(u"MDESIGNACAO"_s)},
                                  {u"PRECO"_s, row.value(u"MPRECO"_s)},
                                  {u"DESPERDICIO"_s, row.value(u"MDESPERDICIO"_s)},
                                  {u"TEMPO_ACERTO1"_s, row.value(u"MTEMPO1"_s)},
                                  {u"TEMPO_ACERTO2"_s, row.value(u"MTEMPO2"_s)}};
        c->second.machine(row, machine);
    }

    for (ComponentCost &component : result.components) {
        // at() finds an entry for each of these components, because the header loop filled the
        // list and the map together.
        component.figures = costings.at(component.component).figures(p);
        result.wholeSheet += component.figures;
        if (input.component && *input.component == component.component) result.component = component.figures;
    }
    // Asking for a component that the sheet lacks is not an error: the whole sheet's figures are
    // still returned.
    if (input.component && !result.component)
        result.warnings << u"Ficha Técnica %1 sem o componente %2"_s.arg(input.sheet).arg(*input.component);
    // The lines of each component together, in the order they were read within it.
    std::stable_sort(result.lines.begin(), result.lines.end(),
                     [](const CostLine &a, const CostLine &b) { return a.component < b.component; });
    return result;
}

} // namespace techsheets
