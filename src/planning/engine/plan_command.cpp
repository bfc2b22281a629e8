#include "planning/engine/plan_command.h"

#include "data/config.h"
#include "data/connections.h"
#include "data/errors.h"
#include "planning/engine/headless_session.h"
#include "planning/engine/requirements.h"

#include <optional>

namespace planning {

namespace {

const char *const kUsage =
    "Usage: tessaril-plan --user U [--orders FROM TO] [--delivery FROM TO] [--customers FROM TO]\n"
    "                     [--articles FROM TO] [--customer-name PATTERN] [--article-name PATTERN] [--csv]\n"
    "Dates as YYYY-MM-DD or dd/mm/yyyy; the delivery dates default to the user's working date.\n"
    "Prints the number of pre-selection and need rows and the total to request; with --csv the need\n"
    "rows go to the standard output as CSV and the totals to the standard error.\n";

struct Arguments {
    QString user;
    std::optional<std::pair<int, int>> orders, customers;
    std::optional<std::pair<QDate, QDate>> delivery;
    std::optional<std::pair<QString, QString>> articles;
    std::optional<QString> customerName, articleName;
    bool csv = false;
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

QString quantity(double v)
{
    return QString::number(v, 'f', 3);
}

QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n')) return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void writeCsv(QTextStream &out, const QList<NeedRow> &rows)
{
    out << "Artigo,Nível,Consumo,Existência,Encom.Forn.,Requisitado,A Processar\n";
    for (const NeedRow &r : rows)
        out << csvField(r.article) << ',' << csvField(r.level) << ',' << quantity(r.consumption) << ','
            << quantity(r.stock) << ',' << quantity(r.supplierOrders) << ',' << quantity(r.requisitions) << ','
            << quantity(r.toRequest) << '\n';
}

int plan(const Arguments &a, QTextStream &out, QTextStream &err)
{
    const PlanSession session = signIn(data::Config::loadDefault(), a.user);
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
    const int selected = service.buildPreSelection(limits);
    if (selected == 0) {
        err << kNoOrdersWithinLimits << '\n';
        return 1;
    }
    service.calculate(limits);
    const QList<NeedRow> rows = service.needs();
    double total = 0;
    for (const NeedRow &r : rows)
        total += r.toRequest;

    QTextStream &summary = a.csv ? err : out;
    if (a.csv) writeCsv(out, rows);
    summary << "Linhas da pré-selecção: " << service.preSelectionCount() << '\n'
            << "Linhas de necessidades: " << rows.size() << '\n'
            << "Total a requisitar: " << quantity(total) << '\n';
    return 0;
}

} // namespace

int runPlanCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    Arguments a;
    if (const auto refused = parse(arguments, a)) {
        err << *refused << '\n' << kUsage;
        return 2;
    }
    int status = 1;
    try {
        status = plan(a, out, err);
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
