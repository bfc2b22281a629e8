#include "planning/engine/plan_command.h"

#include "data/config.h"
#include "data/connections.h"
#include "data/dataset_format.h"
#include "data/errors.h"
#include "planning/engine/headless_session.h"
#include "planning/engine/requirements.h"
#include "reports/export.h"

#include <QMap>
#include <optional>

namespace planning {

namespace {

const char *const kUsage =
    "Utilização: tessaril-plan --user UTILIZADOR [opções]\n"
    "Calcula as necessidades de materiais das encomendas em aberto, na instalação indicada por\n"
    "TESSARIL_CONFIG, com a empresa, o ano e a data de trabalho da passagem de parâmetros do utilizador.\n"
    "A palavra-passe do utilizador vem de TESSARIL_USER_PASSWORD ou, sem ela, da primeira linha da\n"
    "entrada padrão (nunca da linha de comandos); o utilizador precisa de acesso ao Cálculo de Necessidades.\n"
    "  --user UTILIZADOR        o utilizador (obrigatório)\n"
    "  --orders DE ATÉ          números de encomenda (por omissão 1 a 999999999)\n"
    "  --delivery DE ATÉ        datas de entrega, aaaa-mm-dd ou dd/mm/aaaa (por omissão a data de trabalho)\n"
    "  --customers DE ATÉ       números de cliente (por omissão 1 a 999999999)\n"
    "  --articles DE ATÉ        códigos de artigo (por omissão todos)\n"
    "  --customer-name PADRÃO   nome do cliente; % vale qualquer texto (por omissão %)\n"
    "  --article-name PADRÃO    designação do artigo; % vale qualquer texto (por omissão %)\n"
    "  --csv                    as linhas de necessidades em CSV na saída padrão, os totais na saída de erro\n"
    "  --help, -h               mostra esta ajuda\n"
    "Mostra o número de linhas da pré-selecção e de necessidades e o total a requisitar por unidade.\n"
    "Termina com 0 quando o cálculo correu, 1 quando uma verificação ou a base de dados o recusou,\n"
    "2 para argumentos inválidos. Um cálculo interrompido deixa as tabelas de trabalho como estavam.\n";

struct Arguments {
    QString user;
    std::optional<std::pair<int, int>> orders, customers;
    std::optional<std::pair<QDate, QDate>> delivery;
    std::optional<std::pair<QString, QString>> articles;
    std::optional<QString> customerName, articleName;
    bool csv = false;
    bool help = false;
};

std::optional<int> number(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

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
        const QString &opt = args[i];
        const int left = int(args.size()) - i - 1;
        auto twoValues = [&]() -> std::optional<std::pair<QString, QString>> {
            if (left < 2) return std::nullopt;
            i += 2;
            return std::pair{args[i - 1], args[i]};
        };
        auto oneValue = [&]() -> std::optional<QString> {
            if (left < 1) return std::nullopt;
            return args[++i];
        };
        if (opt == u"--help" || opt == u"-h") {
            a.help = true;
            return std::nullopt;
        }
        const QString bad = QStringLiteral("Argumento inválido: %1").arg(opt);
        if (opt == u"--csv") {
            a.csv = true;
        } else if (opt == u"--user") {
            const auto v = oneValue();
            if (!v || v->isEmpty()) return bad;
            a.user = v->toUpper();
        } else if (opt == u"--customer-name" || opt == u"--article-name") {
            const auto v = oneValue();
            if (!v) return bad;
            (opt == u"--customer-name" ? a.customerName : a.articleName) = *v;
        } else if (opt == u"--orders" || opt == u"--customers") {
            const auto v = twoValues();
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
            return bad;
        }
    }
    if (a.user.isEmpty()) return QStringLiteral("Falta --user");
    return std::nullopt;
}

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
    return readPassword ? readPassword() : QString();
}

int plan(const Arguments &a, const PasswordReader &readPassword, QTextStream &out, QTextStream &err)
{
    const data::Config config = data::Config::loadDefault();
    const PlanSession session = signIn(config, a.user, [&] { return userPassword(readPassword); });
    RequirementsService service(session, data::connection(QLatin1String(data::kCommercial)));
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

    QTextStream &summary = a.csv ? err : out;
    if (a.csv) writeCsv(out, outcome.needs);
    summary << "Linhas da pré-selecção: " << outcome.preSelectionRows << '\n'
            << "Linhas de necessidades: " << outcome.needs.size() << '\n';
    writeTotals(summary, outcome.needs);
    return 0;
}

} // namespace

int runPlanCommand(const QStringList &arguments, const PasswordReader &readPassword, QTextStream &out, QTextStream &err)
{
    Arguments a;
    if (const auto refused = parse(arguments, a)) {
        err << *refused << '\n' << kUsage;
        return 2;
    }
    if (a.help) {
        out << kUsage;
        out.flush();
        return 0;
    }
    int status = 1;
    try {
        status = plan(a, readPassword, out, err);
    } catch (const SignInError &e) {
        err << e.message() << '\n';
    } catch (const data::DatabaseError &e) {
        err << e.message() << '\n';
    }
    signOut();
    out.flush();
    err.flush();
    return status;
}

} // namespace planning
