/*
 * Re-costs the prices of frames and pastes, or prints the costing of one sheet or of all, from a
 * list of command-line arguments. runCostCommand parses the options, turns away wrong combinations
 * and values with status 2 before any sign-in, and hands a CostingRequest to costing, or calls
 * recost. Both sign in first, each with the rights check of its own action, and only then take
 * their connections. What they throw as a sign-in or database error becomes status 1 in
 * runCostCommand, which signs out afterwards. The request's CostingInput serves twice: costSheet
 * calculates from it, and the single-sheet writers filter by its component.
 */
#include "cost/cost_command.h"

#include "data/config.h"
#include "data/connections.h"
#include "data/dataset_format.h"
#include "data/rights_catalogue.h"
#include "data/sql.h"
#include "planning/engine/headless_session.h"
#include "planning/engine/plan_command.h"
#include "reports/export.h"
#include "techdata/composition_price.h"
#include "techsheets/costing_defaults.h"
#include "techsheets/sheet_costing.h"

#include <QCommandLineParser>
#include <optional>

namespace cost {

using namespace Qt::StringLiterals;

namespace {

// Also put in front of the arguments before parsing, because QCommandLineParser::parse takes the
// first entry for the program's name and skips it.
const QString kProgramName = u"tessaril-cost"_s;

// Ends with a line break because usage() appends the first option entry straight after it.
const QString kAbout =
    u"Recalcula os preços dos quadros e das pastas pelas suas composições, ou mostra a valorização das\n"
    "fichas técnicas, na instalação indicada por TESSARIL_CONFIG, com a empresa da passagem de parâmetros\n"
    "do utilizador. A palavra-passe do utilizador vem de TESSARIL_USER_PASSWORD ou, sem ela, da primeira\n"
    "linha da entrada padrão (nunca da linha de comandos). A valorização precisa do acesso às Fichas\n"
    "Técnicas de Estampados e não grava nada.\n"
    "Termina com 0 quando correu, 1 quando o acesso, os direitos ou a base de dados o recusaram, 2 para\n"
    "argumentos inválidos.\n"_s;

// "--name", or "-x" for a one-letter name: an option as typed.
QString typed(const QString &name)
{
    // The parser reports unknown options without their dashes, so they are put back for the
    // message: "x" becomes "-x" and "foo" becomes "--foo".
    return (name.size() == 1 ? u"-"_s : u"--"_s) + name;
}

// The usage lines, the description and one entry per option, its help beside it.
QString usage()
{
    // The option entries come from the list that also fills the parser, so they follow a change
    // there by themselves. The three lines above them are written by hand and have to be changed
    // along with it.
    return u"Utilização: tessaril-cost --user UTILIZADOR --recost\n"
           "            tessaril-cost --user UTILIZADOR --sheet N [--component C] [valores] [--csv]\n"
           "            tessaril-cost --user UTILIZADOR --all [valores] [--csv]\n"_s +
           kAbout + data::optionLines(costOptions());
}

// The environment's password when it is set (even empty), otherwise the reader's.
QString userPassword(const PasswordReader &readPassword)
{
    if (qEnvironmentVariableIsSet(planning::kPasswordVariable))
        return qEnvironmentVariable(planning::kPasswordVariable);
    // Without a reader the password is empty; calling an empty std::function would throw
    // std::bad_function_call.
    return readPassword ? readPassword() : QString();
}

// Re-costing writes every frame and paste: the user must be allowed to insert in both windows.
void recostRights(const session::RightsLookup &rights, const QString &user)
{
    // Both programs must pass. The loop throws at the first one that does not, so a user who lacks
    // both rights reads only about Quadros. Having no rights row counts the same as having one
    // that does not grant INSERIR.
    for (const char *program : {"Quadros", "Pastas, Colas, Floco"}) {
        const auto row = rights.find(data::kApplication, u"Fichas Tecnicas"_s, QString::fromUtf8(program), user);
        if (!row || !session::granted(row->INSERIR))
            throw planning::SignInError(
                u"O utilizador %1 não pode recalcular os preços: falta-lhe o direito de inserir em %2"_s.arg(
                    user, QString::fromUtf8(program)));
    }
}

// The costing reads the sheets as their window does: the user must be allowed to open it.
void sheetRights(const session::RightsLookup &rights, const QString &user)
{
    const auto row = rights.find(data::kApplication, u"Fichas Tecnicas"_s, u"Fichas Tecnicas, Estampados"_s, user);
    if (!row || !session::granted(row->ACEDER))
        throw planning::SignInError(u"O utilizador %1 não tem acesso às Fichas Técnicas de Estampados"_s.arg(user));
}

// The password goes in as a function, so standard input is read only if planning::signIn asks for
// it. The caller chooses the rights check, recostRights or sheetRights, and a refusal by either
// leaves as a SignInError.
void signIn(const QString &user, const PasswordReader &readPassword, const planning::RightsCheck &allowed)
{
    planning::signIn(
        data::Config::loadDefault(), user, [&] { return userPassword(readPassword); }, allowed);
}

// Returns 0 whenever recostPrices comes back, whatever number of prices changed; a failure leaves
// by exception and gets its status in runCostCommand.
int recost(const QString &user, const PasswordReader &readPassword, QTextStream &out)
{
    signIn(user, readPassword, recostRights);
    // Frames and pastes go in one call, not one each, since the help of --recost promises a single
    // transaction for them.
    const techdata::Recosting outcome = techdata::recostPrices(
        data::connection(QLatin1String(data::kProgram)), data::connection(QLatin1String(data::kCommercial)),
        {techdata::Composed::Frames, techdata::Composed::Pastes});
    for (const QString &line : techdata::recostingSummary(outcome))
        out << line << '\n';
    return 0;
}

// --- The costing of sheets ---

struct CostingRequest {
    // Holds the configured defaults first, then the options given on top of them. With --all its
    // sheet is not used: costing sets the code on a copy for each sheet.
    techsheets::CostingInput input;
    bool all = false;
    // Sends the warnings to the error output, so that the standard output holds table rows and
    // nothing else.
    bool csv = false;
};

// Figures as the sheet's page shows them; breakdown values with up to four decimals; the CSV's
// with four, in the decimal form of the programs' spreadsheet export.
QString figure(double v)
{
    // Rounded before it is formatted, so that the rounding rule is the one of roundedTo, as for
    // the two formats below.
    return data::formatNumber(techsheets::roundedTo(v, 2), u"#,##0.00"_s);
}
QString detailed(double v)
{
    // The last two decimals are optional: 2.5 is shown with two decimals, 0.1234 with four.
    return data::formatNumber(techsheets::roundedTo(v, 4), u"#,##0.00##"_s);
}
QString csvNumber(double v)
{
    // No thousands grouping and a fixed number of decimals: 1234.5 keeps its four digits together
    // and gets the decimals 5000.
    return data::formatNumber(techsheets::roundedTo(v, 4), u"0.0000"_s);
}

// The figures in the page's order.
QList<std::pair<QString, double>> figureRows(const techsheets::CostFigures &f)
{
    // The text blocks, the CSV figure rows and the table of --all are made from this list. A
    // figure added or moved here changes its title and its value together, as allHeader and
    // writeAll walk the same order.
    return {{u"Matéria Prima"_s, f.rawMaterials}, {u"Matérias Subsidiárias"_s, f.subsidiary},
            {u"Mão de Obra"_s, f.labour},         {u"Comercial"_s, f.commercial},
            {u"Estrutura"_s, f.structure},        {u"Margem"_s, f.margin},
            {u"Preço por Unidade"_s, f.unitPrice}};
}

// The components asked for: all, or the one of --component.
std::vector<techsheets::ComponentCost> chosen(const techsheets::CostingResult &r, const techsheets::CostingInput &in)
{
    // Keeps the order of the result. A component that the sheet lacks would give an empty list,
    // which costing rules out before it calls a writer.
    std::vector<techsheets::ComponentCost> components;
    for (const techsheets::ComponentCost &c : r.components)
        if (!in.component || c.component == *in.component) components.push_back(c);
    return components;
}

// With --component, the component blocks and the breakdown lines are narrowed to that component,
// but the whole sheet's figures and the warnings are not. The breakdown shown then need not
// account for the whole sheet's figures.
void writeSheetText(QTextStream &out, const techsheets::CostingResult &r, const techsheets::CostingInput &in)
{
    out << "Ficha técnica " << r.sheet << " (lote " << data::formatNumber(in.batchQuantity, u"#,##0.####"_s)
        << ", comercial " << data::formatNumber(in.commercialPercent, u"0.####"_s) << " %, margem "
        << data::formatNumber(in.marginPercent, u"0.####"_s) << " %)\n";
    auto block = [&](const QString &title, const techsheets::CostFigures &f) {
        out << title << ":\n";
        for (const auto &[caption, value] : figureRows(f))
            out << "  " << caption << ": " << figure(value) << '\n';
    };
    const auto components = chosen(r, in);
    for (const techsheets::ComponentCost &c : components)
        block(u"Componente %1, %2"_s.arg(c.component).arg(c.serviceArticle), c.figures);
    block(u"Ficha inteira"_s, r.wholeSheet);
    out << "Decomposição:\n";
    for (const techsheets::CostLine &l : r.lines)
        if (!in.component || l.component == *in.component)
            out << "  " << l.component << ' ' << techsheets::costKindText(l.kind) << ' ' << l.code << ' '
                << l.designation << ": " << detailed(l.quantity) << " x " << detailed(l.price) << " = "
                << detailed(l.amount) << '\n';
    if (!r.warnings.isEmpty()) out << "Avisos:\n";
    for (const QString &w : r.warnings)
        out << "  " << w << '\n';
}

// One table: the breakdown lines, then each component's figures and the whole sheet's (without
// a component), the figure's name in the kind's column.
void writeSheetCsv(QTextStream &out, const techsheets::CostingResult &r, const techsheets::CostingInput &in)
{
    out << reports::csvRow({u"Ficha"_s, u"Componente"_s, u"Tipo"_s, u"Código"_s, u"Designação"_s, u"Quantidade"_s,
                            u"Preço"_s, u"Valor"_s});
    const QString sheet = QString::number(r.sheet);
    for (const techsheets::CostLine &l : r.lines)
        if (!in.component || l.component == *in.component)
            out << reports::csvRow({sheet, QString::number(l.component), techsheets::costKindText(l.kind), l.code,
                                    l.designation, csvNumber(l.quantity), csvNumber(l.price), csvNumber(l.amount)});
    // Eight cells, like the header: the article goes under Código, and designation, quantity and
    // price stay empty so that the figure falls under Valor. The margin of component 2 reads
    // sheet, 2, Margem, article, three empty cells, value.
    auto figures = [&](const QString &component, const QString &article, const techsheets::CostFigures &f) {
        for (const auto &[caption, value] : figureRows(f))
            out << reports::csvRow(
                {sheet, component, caption, article, QString(), QString(), QString(), csvNumber(value)});
    };
    for (const techsheets::ComponentCost &c : chosen(r, in))
        figures(QString::number(c.component), c.serviceArticle, c.figures);
    figures(QString(), QString(), r.wholeSheet);
}

// Three fixed titles and the seven captions, ten columns. figureRows gets default figures because
// only the captions are read. The rows of writeAll must begin with the same three cells.
QStringList allHeader()
{
    QStringList titles{u"Ficha"_s, u"Componente"_s, u"Artigo Serv."_s};
    for (const auto &row : figureRows({}))
        titles << row.first;
    return titles;
}

// Every sheet's components and whole sheet, one row each.
void writeAll(QTextStream &out, QTextStream &warnings, const QList<techsheets::CostingResult> &results, bool csv)
{
    // Written before the loop, so a table without sheets still has its titles.
    if (csv) out << reports::csvRow(allHeader());
    for (const techsheets::CostingResult &r : results) {
        // An empty component marks the whole sheet's row: the CSV leaves its component and article
        // cells empty, the text drops the "componente" part. The text form gives only the unit
        // price, the CSV all seven figures.
        auto row = [&](const QString &component, const QString &article, const techsheets::CostFigures &f) {
            if (csv) {
                QStringList cells{QString::number(r.sheet), component, article};
                for (const auto &figureRow : figureRows(f))
                    cells << csvNumber(figureRow.second);
                out << reports::csvRow(cells);
                return;
            }
            out << "Ficha " << r.sheet;
            if (!component.isEmpty()) out << " componente " << component << " (" << article << ')';
            out << ": Preço por Unidade " << figure(f.unitPrice) << '\n';
        };
        for (const techsheets::ComponentCost &c : r.components)
            row(QString::number(c.component), c.serviceArticle, c.figures);
        row(QString(), QString(), r.wholeSheet);
        // The sheet's number goes in front because the warnings of all sheets share one stream.
        for (const QString &w : r.warnings)
            warnings << "Ficha " << r.sheet << ": " << w << '\n';
    }
}

// Returns 1 with a message on `err`, and nothing on `out`, when the single sheet or its component
// does not exist. With --all these checks do not apply, as the codes come from the table itself.
int costing(const QString &user, const PasswordReader &readPassword, const CostingRequest &request, QTextStream &out,
            QTextStream &err)
{
    signIn(user, readPassword, sheetRights);
    const QSqlDatabase program = data::connection(QLatin1String(data::kProgram));
    if (request.all) {
        QList<techsheets::CostingResult> results;
        // DISTINCT costs a sheet once even where its CODIGO stands on several rows.
        data::Query sheets(program, u"SELECT DISTINCT CODIGO FROM FICTECMAS ORDER BY CODIGO"_s);
        sheets.exec();
        // The codes are read to the end first, so that this query is not still being walked while
        // costSheet works on the same connection.
        QList<qlonglong> codes;
        while (sheets.next())
            codes << sheets.value(0).toLongLong();
        for (qlonglong code : codes) {
            // A fresh copy for each sheet: batch, commercial and margin percentages stay the same
            // and only the code changes.
            techsheets::CostingInput input = request.input;
            input.sheet = code;
            results << techsheets::costSheet(program, input);
        }
        // In text both streams are `out`, so the warnings of a sheet follow its own rows.
        writeAll(out, request.csv ? err : out, results, request.csv);
        return 0;
    }
    const techsheets::CostingResult r = techsheets::costSheet(program, request.input);
    // Tested before the component, so that a wrong sheet number is not reported as a missing
    // component.
    if (!r.sheetFound) {
        err << u"Ficha Técnica inexistente: %1"_s.arg(request.input.sheet) << '\n';
        return 1;
    }
    // Without this test the writers would find no component to show and print the whole sheet's
    // figures as if nothing were amiss.
    if (request.input.component && !r.component) {
        err << u"A ficha técnica %1 não tem o componente %2"_s.arg(request.input.sheet).arg(*request.input.component)
            << '\n';
        return 1;
    }
    if (request.csv) {
        writeSheetCsv(out, r, request.input);
        for (const QString &w : r.warnings)
            err << w << '\n';
    } else {
        writeSheetText(out, r, request.input);
    }
    return 0;
}

// Accepts "12,5" and "12.5" alike. Thousands separators are not understood: "1.234,5" becomes
// "1.234.5" and is refused, while "1.234" is read as a little over one. Empty text is refused too.
std::optional<double> decimal(const QString &text)
{
    bool ok = false;
    const double v = QString(text).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional(v) : std::nullopt;
}

// Gives nothing for zero, negative numbers, text that is not a whole number and values too large
// for qlonglong.
std::optional<qlonglong> whole(const QString &text)
{
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    return ok && v > 0 ? std::optional(v) : std::nullopt;
}

// The costing's values from the options; the message of the first one it cannot take.
std::optional<QString> readCosting(const QCommandLineParser &parser, CostingRequest &request)
{
    // Filled in with the option's name and its text as typed, so "--sheet 0" is reported as
    // "--sheet 0".
    const QString bad = u"Argumento inválido: --%1 %2"_s;
    request.all = parser.isSet(u"all"_s);
    request.csv = parser.isSet(u"csv"_s);
    techsheets::CostingInput &in = request.input;
    if (parser.isSet(u"sheet"_s)) {
        const auto n = whole(parser.value(u"sheet"_s));
        if (!n) return bad.arg(u"sheet"_s, parser.value(u"sheet"_s));
        in.sheet = *n;
    }
    if (parser.isSet(u"component"_s)) {
        const auto n = whole(parser.value(u"component"_s));
        // whole() has already turned away zero and below, so 1 to 32767 remains and the conversion
        // to int cannot lose digits.
        if (!n || *n > 32767) return bad.arg(u"component"_s, parser.value(u"component"_s));
        in.component = int(*n);
    }
    // Only options that were given are written through the pointers, which leaves the defaults
    // standing for the others.
    for (auto [name, target] :
         {std::pair{u"batch"_s, &in.batchQuantity}, std::pair{u"commercial"_s, &in.commercialPercent},
          std::pair{u"margin"_s, &in.marginPercent}}) {
        if (!parser.isSet(name)) continue;
        const auto v = decimal(parser.value(name));
        if (!v) return bad.arg(name, parser.value(name));
        *target = *v;
    }
    // Checked once everything is filled in, so values kept from the defaults are examined as well
    // as the typed ones.
    if (const QString problem = techsheets::costingInputProblem(in); !problem.isEmpty()) return problem;
    return std::nullopt;
}

} // namespace

// Fills both the parser and the help. An entry with an empty value name is a switch, as
// QCommandLineOption then expects no value. A new entry is accepted at once but does nothing until
// runCostCommand or readCosting looks at it.
QList<data::CommandOption> costOptions()
{
    return {
        {u"user"_s, u"UTILIZADOR"_s, u"o utilizador (obrigatório)"_s},
        {u"recost"_s,
         {},
         u"recalcula numa só transacção o preço de cada quadro e de cada pasta pela sua composição, as linhas de "
         "matéria prima ao custo actual do artigo pelo tipo de preço dos parâmetros gerais, e mostra quantos "
         "mudaram e a maior alteração; precisa do direito de inserir nos Quadros e nas Pastas, Colas, Floco"_s},
        {u"sheet"_s, u"N"_s,
         u"mostra a valorização por unidade da ficha técnica N, de cada componente e da ficha inteira, com a sua "
         "decomposição e os avisos"_s},
        {u"component"_s, u"C"_s, u"com --sheet, só o componente C e a ficha inteira"_s},
        {u"all"_s,
         {},
         u"a valorização de todas as fichas técnicas, uma linha por componente e uma pela ficha inteira"_s},
        {u"batch"_s, u"Q"_s,
         u"a quantidade do lote, pela qual se repartem os quadros e os tempos de acerto (por omissão "
         "batch_quantity do grupo [costing] da configuração, 1000 sem ele)"_s},
        {u"commercial"_s, u"P"_s,
         u"a percentagem comercial (por omissão commercial_percent de [costing], 0 sem ele)"_s},
        {u"margin"_s, u"M"_s, u"a percentagem de margem (por omissão margin_percent de [costing], 0 sem ele)"_s},
        {u"csv"_s, {}, u"com --sheet ou --all, em CSV na saída padrão, os avisos na saída de erro"_s},
        {u"help"_s, {}, u"mostra esta ajuda"_s, u"h"_s},
        {u"version"_s, {}, u"mostra a versão"_s, u"v"_s},
    };
}

int runCostCommand(const QStringList &arguments, const PasswordReader &readPassword, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    for (const data::CommandOption &o : costOptions()) {
        const QStringList names = o.shortName.isEmpty() ? QStringList{o.name} : QStringList{o.shortName, o.name};
        parser.addOption(QCommandLineOption(names, o.help, o.values));
    }
    auto refuse = [&](const QString &message) {
        err << message << '\n' << usage();
        err.flush();
        return 2;
    };
    // parse() hands an error back, where process() would print its own message and end the
    // program.
    if (!parser.parse(QStringList{kProgramName} + arguments)) {
        // Parsing can also fail with no unknown option, as when --sheet comes last without its
        // value; the parser's own text is used then.
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty()) return refuse(u"Argumento inválido: %1"_s.arg(parser.errorText()));
        return refuse(u"Argumento inválido: %1"_s.arg(typed(unknown.constFirst())));
    }
    auto set = [&](const char *name) { return parser.isSet(QString::fromLatin1(name)); };
    // Answered before the checks below, so neither needs --user, but after parsing, so an unknown
    // option beside --help is still refused.
    if (set("help") || set("version")) {
        out << (set("help") ? usage() : data::versionLine(kProgramName));
        out.flush();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return refuse(u"Argumento inválido: %1"_s.arg(parser.positionalArguments().constFirst()));
    // " ana " becomes "ANA", and a name of spaces alone counts as missing.
    const QString user = parser.value(u"user"_s).trimmed().toUpper();
    if (user.isEmpty()) return refuse(u"Falta --user"_s);
    // "--sheet 5 --all" counts 2 and is refused. Past these checks exactly one action is set,
    // which is why costing can take "not all" to mean a single sheet.
    const int actions = int(set("recost")) + int(set("sheet")) + int(set("all"));
    if (actions == 0) return refuse(u"Falta --recost, --sheet ou --all"_s);
    if (actions > 1) return refuse(u"--recost, --sheet e --all são dados em separado"_s);
    const bool values = set("batch") || set("commercial") || set("margin");
    if (set("recost") && (values || set("component") || set("csv")))
        return refuse(u"--recost não aceita --component, --batch, --commercial, --margin nem --csv"_s);
    // --recost has been dealt with above, so this catches --component beside --all.
    if (set("component") && !set("sheet")) return refuse(u"--component é dado com --sheet"_s);
    // The values not given start from those the costing page starts from.
    CostingRequest request;
    const techsheets::CostingDefaults defaults = techsheets::readCostingDefaults(data::Config::defaultPath());
    request.input.batchQuantity = defaults.batchQuantity;
    request.input.commercialPercent = defaults.commercialPercent;
    request.input.marginPercent = defaults.marginPercent;
    if (const auto refused = readCosting(parser, request)) return refuse(*refused);

    // Stays 1 when the action throws, because the assignment below is then never made.
    int status = 1;
    try {
        status = set("recost") ? recost(user, readPassword, out) : costing(user, readPassword, request, out, err);
    } catch (const planning::SignInError &e) {
        err << e.message() << '\n';
    } catch (const data::DatabaseError &e) {
        err << e.message() << '\n';
    }
    // Reached after a caught refusal as well as after a normal return.
    planning::signOut();
    out.flush();
    err.flush();
    return status;
}

} // namespace cost
