/*
 * Runs one command from its argument list to an exit status. The arguments are first parsed into
 * one record and checked for combinations that cannot go together; only then does the user sign
 * in, because every mode needs the session. From there control goes to one of four branches: make
 * a requisition, print one, show the origin of the last needs, or calculate anew within the given
 * limits. Results go to `out` and refusals to `err`, except that with CSV the summary also moves
 * to `err`. Errors caught on the way become a message and status 1, followed by the sign-out.
 */
#include "planning/engine/plan_command.h"

#include "data/config.h"
#include "data/connections.h"
#include "data/dataset_format.h"
#include "data/errors.h"
#include "planning/engine/headless_session.h"
#include "planning/engine/need_origin.h"
#include "planning/engine/requirements.h"
#include "planning/engine/requisition_report.h"
#include "planning/engine/requisitions.h"
#include "reports/export.h"

#include <QMap>
#include <optional>

namespace planning {

namespace {

// Kept as UTF-8 bytes with accented letters, so it must be read through fromUtf8, as usage() does;
// a Latin-1 reading would garble the text.
const char *const kUsageHead =
    "Utilização: tessaril-plan --user UTILIZADOR [opções]\n"
    "Calcula as necessidades de materiais das encomendas em aberto, na instalação indicada por\n"
    "TESSARIL_CONFIG, com a empresa, o ano e a data de trabalho da passagem de parâmetros do utilizador.\n"
    "A palavra-passe do utilizador vem de TESSARIL_USER_PASSWORD ou, sem ela, da primeira linha da\n"
    "entrada padrão (nunca da linha de comandos); o utilizador precisa de acesso ao Cálculo de Necessidades.\n";

const char *const kUsageTail =
    "Mostra o número de linhas da pré-selecção e de necessidades e o total a requisitar por unidade.\n"
    "Termina com 0 quando o cálculo correu, 1 quando uma verificação ou a base de dados o recusou,\n"
    "2 para argumentos inválidos. Um cálculo interrompido deixa as tabelas de trabalho como estavam.\n";

// The option list between head and tail is built from planOptions(), the same table parse()
// consults, so an option's help line and its acceptance come from one place.
QString usage()
{
    return QString::fromUtf8(kUsageHead) + data::optionLines(planOptions()) + QString::fromUtf8(kUsageTail);
}

// What parse() read, before any default is applied. An empty optional means the option was not
// given, which lets limitsFor() keep its default. `user` and `pdf` use the empty string for this,
// which works because parse() refuses an empty value for both.
struct Arguments {
    QString user;
    std::optional<std::pair<int, int>> orders, customers;
    std::optional<std::pair<QDate, QDate>> delivery;
    std::optional<std::pair<QString, QString>> articles;
    std::optional<QString> customerName, articleName;
    bool csv = false;
    bool origin = false;
    bool help = false;
    bool version = false;
    bool requisition = false;
    std::optional<int> printRequisition;
    QString pdf;
    // Set by parse() for the range and name options alone; --csv does not count, since it may go
    // with --origin.
    bool limits = false; // some limit was given
};

// The whole text must be a number that fits an int: "12x" and "3000000000" both give nothing.
// Negative numbers pass, so a caller that needs a positive one tests for it.
std::optional<int> number(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Tries the two forms in turn; their separators differ, so no text can match both. "04/03/2025" is
// 4 March, and an impossible day such as "31/02/2025" gives nothing.
std::optional<QDate> date(const QString &text)
{
    for (const char *format : {"yyyy-MM-dd", "dd/MM/yyyy"}) {
        const QDate d = QDate::fromString(text, QLatin1String(format));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

// Reads the arguments; the message of the first one it cannot take, or nothing.
std::optional<QString> parse(const QStringList &args, Arguments &a)
{
    for (int i = 0; i < args.size(); ++i) {
        // A reference to the option's own element, so it still names the option after the lambdas
        // below have moved `i` on to its values.
        const QString &opt = args[i];
        const int left = int(args.size()) - i - 1;
        // Moves `i` past both values, so the loop goes on with the next option. With "--orders 5
        // 9" at i = 0, `left` is 2, `i` becomes 2 and the pair is args[1] and args[2]. With too
        // few values left, `i` stays where it is.
        auto twoValues = [&]() -> std::optional<std::pair<QString, QString>> {
            if (left < 2) return std::nullopt;
            i += 2;
            return std::pair{args[i - 1], args[i]};
        };
        auto oneValue = [&]() -> std::optional<QString> {
            if (left < 1) return std::nullopt;
            return args[++i];
        };
        // Returns at once, before the checks after the loop, so --help works without --user. An
        // argument refused earlier in the list still wins, and those after it are not read.
        if (opt == u"--help" || opt == u"-h") {
            a.help = true;
            return std::nullopt;
        }
        if (opt == u"--version") {
            a.version = true;
            return std::nullopt;
        }
        const QString bad = QStringLiteral("Argumento inválido: %1").arg(opt);
        // Only the options the help describes are taken.
        if (!data::findOption(planOptions(), opt)) return bad;
        if (opt == u"--requisition") {
            a.requisition = true;
            continue;
        }
        // Handled apart from the limits, and left through `continue`, so that `limits` stays false
        // for these options.
        if (opt == u"--print-requisition" || opt == u"--pdf") {
            const auto v = oneValue();
            if (!v || v->isEmpty()) return bad;
            if (opt == u"--pdf") {
                a.pdf = *v;
            } else if (const auto n = number(*v); n && *n > 0) {
                // Zero is refused as well as negative numbers: "--print-requisition 0" ends as an
                // invalid argument.
                a.printRequisition = *n;
            } else {
                return bad;
            }
            continue;
        }
        // Counts whatever reaches this point as a limit unless it is named here. A new option that
        // is no limit has to be added to this test or handled above it, or --origin would refuse
        // it.
        if (opt != u"--csv" && opt != u"--origin" && opt != u"--user") a.limits = true;
        if (opt == u"--csv") {
            a.csv = true;
        } else if (opt == u"--origin") {
            a.origin = true;
        } else if (opt == u"--user") {
            const auto v = oneValue();
            if (!v || v->isEmpty()) return bad;
            // Upper-cased here, so the sign-in gets the same name whichever case was typed.
            a.user = v->toUpper();
        } else if (opt == u"--customer-name" || opt == u"--article-name") {
            const auto v = oneValue();
            // An empty pattern is accepted, unlike an empty user; limitsFor() turns it into "%".
            if (!v) return bad;
            (opt == u"--customer-name" ? a.customerName : a.articleName) = *v;
        } else if (opt == u"--orders" || opt == u"--customers") {
            const auto v = twoValues();
            // When the values are missing, `from` and `to` stay empty too, so the single test
            // below covers a missing value and an unreadable one.
            const auto from = v ? number(v->first) : std::nullopt;
            const auto to = v ? number(v->second) : std::nullopt;
            if (!from || !to) return bad;
            (opt == u"--orders" ? a.orders : a.customers) = std::pair{*from, *to};
        } else if (opt == u"--delivery") {
            const auto v = twoValues();
            const auto from = v ? date(v->first) : std::nullopt;
            const auto to = v ? date(v->second) : std::nullopt;
            if (!from || !to) return bad;
            a.delivery = std::pair{*from, *to};
        } else if (opt == u"--articles") {
            const auto v = twoValues();
            if (!v) return bad;
            a.articles = *v;
        } else {
            // Reached by an option that planOptions() lists but no branch above takes.
            return bad;
        }
    }
    // Rules on the arguments as a whole wait until the loop has ended, so the order in which the
    // options are given does not matter.
    if (a.user.isEmpty()) return QStringLiteral("Falta --user");
    // Refuses either of the two without the other: a number without a file has nowhere to be
    // written, and a file without a number has nothing to hold.
    if (a.printRequisition.has_value() != !a.pdf.isEmpty())
        return QStringLiteral("--print-requisition e --pdf são dados juntos");
    // Includes --csv, which `limits` leaves out: the two requisition modes write no rows and
    // refuse it, while --origin takes it.
    const bool anyLimit =
        a.orders || a.customers || a.delivery || a.articles || a.customerName || a.articleName || a.csv;
    if ((a.requisition || a.printRequisition) && anyLimit)
        return QStringLiteral("--requisition e --print-requisition não calculam e não aceitam limites nem --csv");
    if ((a.requisition && a.printRequisition) || ((a.requisition || a.printRequisition) && a.origin))
        return QStringLiteral("--requisition, --print-requisition e --origin são dados em separado");
    if (a.origin && a.limits) return QStringLiteral("--origin mostra o último cálculo e não aceita limites");
    return std::nullopt;
}

// Starts from the defaults and replaces only what was given, so without --delivery both dates are
// the working date. Whether a range runs the right way is left to limitsError().
PlanLimits limitsFor(const Arguments &a, const QDate &workingDate)
{
    PlanLimits l = PlanLimits::defaults(workingDate);
    if (a.orders) std::tie(l.ordersFrom, l.ordersTo) = *a.orders;
    if (a.delivery) std::tie(l.deliveryFrom, l.deliveryTo) = *a.delivery;
    if (a.customers) std::tie(l.customersFrom, l.customersTo) = *a.customers;
    if (a.articles) std::tie(l.articlesFrom, l.articlesTo) = *a.articles;
    if (a.customerName) l.customerName = likePattern(*a.customerName);
    if (a.articleName) l.articleName = likePattern(*a.articleName);
    return l;
}

// Quantities as the window shows them, and in the CSV in the decimal form of the programs'
// spreadsheet export.
QString quantity(double v)
{
    return data::formatNumber(v, QStringLiteral("#,##0.000"));
}
// Three decimals like quantity(), but without the grouping of thousands.
QString csvQuantity(double v)
{
    return data::formatNumber(v, QStringLiteral("0.000"));
}

// The rows with the columns of the window's "Consumos" grid.
void writeCsv(QTextStream &out, const QList<NeedRow> &rows)
{
    out << reports::csvRow({QStringLiteral("Artigo"), QStringLiteral("Designação"), QStringLiteral("Und"),
                            QStringLiteral("Consumo"), QStringLiteral("Existência"), QStringLiteral("Encom.Forn."),
                            QStringLiteral("Requisitado"), QStringLiteral("A Processar"), QStringLiteral("Nível")});
    for (const NeedRow &r : rows)
        out << reports::csvRow({r.article, r.designation, r.unit, csvQuantity(r.consumption), csvQuantity(r.stock),
                                csvQuantity(r.supplierOrders), csvQuantity(r.requisitions), csvQuantity(r.toRequest),
                                r.level});
}

// Quantities of different units are not added together: one total per purchase unit.
void writeTotals(QTextStream &out, const QList<NeedRow> &rows)
{
    // A QMap keeps its keys sorted, so the totals come out in order of unit, with rows that have
    // no unit first.
    QMap<QString, double> byUnit;
    for (const NeedRow &r : rows)
        byUnit[r.unit] += r.toRequest;
    for (auto it = byUnit.cbegin(); it != byUnit.cend(); ++it) {
        out << "Total a requisitar: " << quantity(it.value());
        if (!it.key().isEmpty()) out << ' ' << it.key();
        out << '\n';
    }
}

// The environment's password when it is set (even empty), otherwise the reader's.
QString userPassword(const PasswordReader &readPassword)
{
    if (qEnvironmentVariableIsSet(kPasswordVariable)) return qEnvironmentVariable(kPasswordVariable);
    // An empty std::function would throw when called, so without a reader the password is the
    // empty string.
    return readPassword ? readPassword() : QString();
}

// The path of a contribution through its source, as the text shows it.
QString source(const NeedContribution &c)
{
    // Two levels are named; a contribution of any other level is described by its machine fields.
    if (c.level == u"QUADROS") return QStringLiteral("quadro %1").arg(c.frame);
    if (c.level == u"PASTAS") return QStringLiteral("cor %1 pasta %2").arg(c.colour).arg(c.paste);
    return QStringLiteral("máquina %1 linha %2 posição %3").arg(c.machine).arg(c.machineRow).arg(c.slot);
}

QString orderLine(const NeedContribution &c)
{
    if (c.order == 0) return QStringLiteral("sem linha de encomenda, cliente %1").arg(c.customer);
    return QStringLiteral("encomenda %1/%2 cliente %3 entrega %4 qtd %5")
        .arg(c.order)
        .arg(c.line)
        .arg(c.customer)
        .arg(c.delivery.toString(QStringLiteral("dd/MM/yyyy")), quantity(c.ordered));
}

// Per material its consumption (the sum of its need rows) and unit, then each contribution.
void writeOriginText(QTextStream &out, const QList<NeedContribution> &origin, const QList<NeedRow> &needs)
{
    QMap<QString, std::pair<double, QString>> consumption; // material -> (consumption, designation and unit)
    for (const NeedRow &r : needs) {
        // A material can have need rows on several levels, so their consumptions are added: 2.5 on
        // QUADROS and 1.5 on PASTAS give a heading of 4. The name and unit are those of the last
        // row read.
        auto &entry = consumption[r.article];
        entry.first += r.consumption;
        entry.second = QStringLiteral("%1 (%2)").arg(r.designation, r.unit);
    }
    QString material;
    for (const NeedContribution &c : origin) {
        // Writes a heading whenever the material changes. This relies on needOrigin() ordering by
        // material; in another order the same heading would appear repeatedly.
        if (c.material != material) {
            material = c.material;
            const auto &[total, name] = consumption.value(material);
            out << material << ' ' << name << ": consumo " << quantity(total) << '\n';
        }
        // The figures are rounded to three decimals for display only, so a line need not multiply
        // out as printed: 0.0004 x 500 shows as 0.000 x 500.000 = 0.200.
        out << "  " << c.level << ": " << orderLine(c) << " > " << c.service << " ficha " << c.sheet << '/'
            << c.component << ' ' << source(c) << ": " << quantity(c.perUnit) << " x " << quantity(c.share) << " = "
            << quantity(c.quantity) << '\n';
    }
}

void writeOriginCsv(QTextStream &out, const QList<NeedContribution> &origin)
{
    // Zero marks a field that does not apply, and its cell is left empty: a QUADROS row has no
    // colour, paste or slot. The customer, sheet and component are written even when 0.
    auto number = [](int n) { return n == 0 ? QString() : QString::number(n); };
    out << reports::csvRow({QStringLiteral("Artigo"), QStringLiteral("Nível"), QStringLiteral("Encomenda"),
                            QStringLiteral("Linha"), QStringLiteral("Cliente"), QStringLiteral("Entrega"),
                            QStringLiteral("Qtd.Enc."), QStringLiteral("Artigo Serv."), QStringLiteral("Ficha"),
                            QStringLiteral("Componente"), QStringLiteral("Quadro"), QStringLiteral("Cor"),
                            QStringLiteral("Pasta"), QStringLiteral("Máquina"), QStringLiteral("Linha Máq."),
                            QStringLiteral("Posição"), QStringLiteral("Qtd./Unid."), QStringLiteral("Parte"),
                            QStringLiteral("Contribuição")});
    for (const NeedContribution &c : origin)
        out << reports::csvRow({c.material, c.level, number(c.order), number(c.line), QString::number(c.customer),
                                c.delivery.toString(QStringLiteral("dd/MM/yyyy")),
                                c.order == 0 ? QString() : csvQuantity(c.ordered), c.service,
                                QString::number(c.sheet), QString::number(c.component), number(c.frame),
                                number(c.colour), number(c.paste), c.machine, number(c.machineRow), number(c.slot),
                                csvQuantity(c.perUnit), csvQuantity(c.share), csvQuantity(c.quantity)});
}

int showOrigin(const Arguments &a, const RequirementsService &service, const PlanSession &session, QTextStream &out,
               QTextStream &err)
{
    // No material is passed, so the contributions of all materials are listed.
    const QList<NeedContribution> origin = needOrigin(data::connection(QLatin1String(data::kCommercial)), session.user);
    // The need rows are read only for the text form, whose headings show each material's
    // consumption; the CSV has no such column.
    if (a.csv)
        writeOriginCsv(out, origin);
    else
        writeOriginText(out, origin, service.needs());
    (a.csv ? err : out) << "Linhas de origem: " << origin.size() << '\n';
    return 0;
}

// The requisition of the user's last calculation with the proposed suppliers.
int requisition(const PlanSession &session, QTextStream &out, QTextStream &err)
{
    RequisitionService service(session, data::connection(QLatin1String(data::kCommercial)));
    // An empty text means the assignment was built. It has to come before process(), which turns
    // it into the requisition.
    if (const QString refused = service.buildAssignment(); !refused.isEmpty()) {
        err << refused << '\n';
        return 1;
    }
    const ProcessOutcome outcome = service.process();
    // Number 0 means that no requisition was made, and a script sees this as status 1.
    if (outcome.number == 0) {
        err << kNothingToRequest << '\n';
        return 1;
    }
    out << "Requisição nº " << outcome.number << '\n'
        << "Linhas: " << outcome.lines << '\n'
        << "Valor: " << data::formatNumber(outcome.total, QStringLiteral("#,##0.00")) << '\n';
    return 0;
}

int printRequisition(const PlanSession &session, int number, const QString &pdf, QTextStream &out, QTextStream &err)
{
    const QSqlDatabase db = data::connection(QLatin1String(data::kCommercial));
    // The user is part of the condition, so another user's requisition is reported as not
    // existing, just like an unknown number.
    if (!data::scalar(db, QStringLiteral("SELECT REQNRO FROM FRNREQMAS WHERE UTILIZADOR = :U AND REQNRO = :N"),
                      {{"U", session.user}, {"N", number}})
             .isValid()) {
        err << QStringLiteral("Requisição nº %1 inexistente").arg(number) << '\n';
        return 1;
    }
    // Stays 0 unless print() hands over a document with pages. In that case no PDF is exported and
    // the command ends with status 1.
    int pages = 0;
    RequisitionDocument(session, db).print(
        number, [&](const QString &message, bool) { err << message << '\n'; },
        [&](const reports::Document &document) {
            pages = int(document.pages.size());
            if (pages > 0) reports::exportDocument(document, reports::ExportFormat::Pdf, pdf);
        });
    if (pages == 0) return 1;
    out << "Páginas: " << pages << '\n';
    return 0;
}

int plan(const Arguments &a, const PasswordReader &readPassword, QTextStream &out, QTextStream &err)
{
    const data::Config config = data::Config::loadDefault();
    // Comes before the choice of mode because each branch takes the session, and limitsFor() needs
    // its working date. The password is fetched through the lambda, so it is read only if signIn()
    // asks for it.
    const PlanSession session = signIn(config, a.user, [&] { return userPassword(readPassword); });
    if (a.requisition) return requisition(session, out, err);
    if (a.printRequisition) return printRequisition(session, *a.printRequisition, a.pdf, out, err);
    RequirementsService service(session, data::connection(QLatin1String(data::kCommercial)));
    if (a.origin) return showOrigin(a, service, session, out, err);
    // Only a new calculation gets this far; the three other modes work from what earlier runs
    // stored and skip the parameter and limit checks.
    const ParameterCheck check = service.checkParameters();
    if (!check.ok()) {
        err << check.failure << '\n';
        return 1;
    }
    const PlanLimits limits = limitsFor(a, session.workingDate);
    if (const QString refused = limitsError(limits); !refused.isEmpty()) {
        err << refused << '\n';
        return 1;
    }
    // As the window does when the limits are entered again, no earlier results stay behind, also
    // when nothing is within the limits.
    const PlanOutcome outcome = service.selectAndCalculate(limits);
    if (outcome.selected == 0) {
        err << kNoOrdersWithinLimits << '\n';
        return 1;
    }

    // With --csv, `out` carries nothing but the CSV rows, so it can be redirected straight into a
    // file.
    QTextStream &summary = a.csv ? err : out;
    if (a.csv) writeCsv(out, outcome.needs);
    // This count was read again after the calculation; it is not the one tested against 0 above.
    summary << "Linhas da pré-selecção: " << outcome.preSelectionRows << '\n'
            << "Linhas de necessidades: " << outcome.needs.size() << '\n';
    writeTotals(summary, outcome.needs);
    return 0;
}

} // namespace

// Serves both the help and parse(). An entry added here also needs its own branch in parse(), or
// the option would be shown in the help yet refused.
QList<data::CommandOption> planOptions()
{
    return {
        {"user", "UTILIZADOR", "o utilizador (obrigatório)"},
        {"orders", "DE ATÉ", "números de encomenda (por omissão 1 a 999999999)"},
        {"delivery", "DE ATÉ", "datas de entrega, aaaa-mm-dd ou dd/mm/aaaa (por omissão a data de trabalho)"},
        {"customers", "DE ATÉ", "números de cliente (por omissão 1 a 999999999)"},
        {"articles", "DE ATÉ", "códigos de artigo (por omissão todos)"},
        {"customer-name", "PADRÃO", "nome do cliente; % vale qualquer texto (por omissão %)"},
        {"article-name", "PADRÃO", "designação do artigo; % vale qualquer texto (por omissão %)"},
        {"csv", "", "as linhas de necessidades em CSV na saída padrão, os totais na saída de erro"},
        {"origin", "",
         "não calcula: mostra a origem das necessidades do último cálculo do utilizador, por material: cada "
         "linha de encomenda, pelo artigo de serviço, a ficha técnica e componente e o quadro, a pasta da cor ou "
         "a posição da máquina, com a quantidade com que contribui (com --csv, em CSV)"},
        {"requisition", "",
         "não calcula: atribui a cada material do último cálculo o fornecedor, o preço e o desconto propostos e "
         "grava a requisição interna dos materiais com fornecedor, preço e quantidade; mostra o seu número"},
        {"print-requisition", "N",
         "escreve o documento da requisição N do utilizador no PDF de --pdf, uma via por nome de via dos "
         "parâmetros de aprovisionamento, e marca-a impressa"},
        {"pdf", "FICHEIRO", "o ficheiro PDF de --print-requisition"},
        {"help", "", "mostra esta ajuda", "h"},
        {"version", "", "mostra a versão do programa"},
    };
}

int runPlanCommand(const QStringList &arguments, const PasswordReader &readPassword, QTextStream &out, QTextStream &err)
{
    Arguments a;
    // A refusal here returns before any sign-in, so there is no session to close.
    if (const auto refused = parse(arguments, a)) {
        err << *refused << '\n' << usage();
        return 2;
    }
    if (a.help || a.version) {
        out << (a.help ? usage() : data::versionLine(QStringLiteral("tessaril-plan")));
        out.flush();
        return 0;
    }
    // Starts as failure, so a caught exception only has to write its message.
    int status = 1;
    try {
        status = plan(a, readPassword, out, err);
    } catch (const SignInError &e) {
        err << e.message() << '\n';
    } catch (const data::DatabaseError &e) {
        err << e.message() << '\n';
    } catch (const reports::ReportError &e) {
        err << QString::fromStdString(e.what()) << '\n';
    }
    // Runs after success, after a refusal and after each error caught above, including a failed
    // sign-in.
    signOut();
    out.flush();
    err.flush();
    return status;
}

} // namespace planning
