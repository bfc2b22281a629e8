// Benchmark of the requirements calculation: the whole run (pre-selection and calculation, work
// tables and the origin of the needs written) against the bare aggregate statements over the same joins (the pre-selection
// aggregate, one select per source starting from the order lines, the supply sums), on SQLite and
// on PostgreSQL.
//
//   bench_planning [--scale N] [--backend sqlite|postgres|all] [--data demo|year|all] [--runs R]
//                  [--steps on] [--keep on] [--dump PREFIX] [--help]
//
// "demo" is the demo installation of tessaril-setup at the scale (its orders around the working
// date); "year" is a year of orders generated here, denser than the demo, at the same scale.
// PostgreSQL is reached through TESSARIL_TEST_PG (see scripts/pg-cluster), each installation in a
// database of its own that is dropped at the end; without it only SQLite runs. Each figure is the
// fastest of R runs, ours and the reference in turn; --steps prints the time of each step of our
// runs; --keep leaves the installations' folders and PostgreSQL databases in place and names
// them, to look at the statements' plans afterwards; --dump writes the work tables our last run
// left to PREFIX-<benchmark>.txt, one sorted line per row with numbers to 12 digits, to compare
// the results of two builds.
#include "support/installation.h"
#include "support/scratch_database.h"
#include "data/connections.h"
#include "data/sql.h"
#include "planning/engine/requirements.h"
#include "setup/demo.h"
#include "setup/installer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <functional>
#include <optional>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

// The demo's user; the working date places the demo's orders and the generated year.
const QString kUser = QStringLiteral("DEMO");
const QDate kWorkingDate(2026, 6, 15);

// What one unit of scale holds; --scale multiplies every count.
struct Sizes {
    int customers = 20, services = 30, materials = 60, frames = 10, pastes = 10, sheets = 30;
    int orderLines = 500, supplierLines = 100, requisitionLines = 50;
};

Sizes scaled(int scale)
{
    Sizes s;
    for (int *n : {&s.customers, &s.services, &s.materials, &s.frames, &s.pastes, &s.sheets, &s.orderLines,
                   &s.supplierLines, &s.requisitionLines})
        *n *= scale;
    return s;
}

QString material(int i)
{
    return QStringLiteral("MP%1").arg(i, 6, 10, QLatin1Char('0'));
}
QString service(int i)
{
    return QStringLiteral("SV%1").arg(i, 6, 10, QLatin1Char('0'));
}
QDateTime at(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

// Inserts rows through one prepared statement.
class Inserter {
public:
    Inserter(const QSqlDatabase &db, const QString &table, const QStringList &columns) : m_q(db), m_columns(columns)
    {
        QStringList params;
        for (const QString &c : columns)
            params << u':' + c;
        m_q.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), params.join(u',')));
    }
    void add(const QVariantList &values)
    {
        for (int i = 0; i < m_columns.size(); ++i)
            m_q.bind(m_columns[i], values[i]);
        m_q.exec();
    }

private:
    data::Query m_q;
    QStringList m_columns;
};

// A year of a works at the given scale, deterministic.
void generate(const QSqlDatabase &program, const QSqlDatabase &commercial, const Sizes &n)
{
    QRandomGenerator rnd(20260615);
    auto between = [&](int lo, int hi) { return lo + int(rnd.bounded(hi - lo + 1)); };
    auto real = [&](double lo, double hi) { return lo + rnd.generateDouble() * (hi - lo); };

    data::Transaction tc(commercial);
    data::execute(commercial, "INSERT INTO PARGER (ANO, PATHFOTO, EXTFOTO) VALUES (:A, 'fotos', '.jpg')",
                  {{"A", QString::number(kWorkingDate.year())}});
    Inserter customers(commercial, "CLIENTES", {"CODIGO", "NOME", "SIGLA"});
    for (int c = 1; c <= n.customers; ++c)
        customers.add({c, QStringLiteral("CLIENTE %1, LDA").arg(c), QStringLiteral("CLI%1").arg(c)});
    Inserter articles(commercial, "ARTIGOSCLS",
                      {"CODIGO", "DESIGNACAO", "TIPOARTIGO", "UNCOMPRA", "COMPRIM", "LARGURA", "EXIQTD", "FACTCONV"});
    for (int s = 1; s <= n.services; ++s)
        articles.add({service(s), QStringLiteral("ESTAMPADO %1").arg(s), "3", "UN", 0, 0,
                      between(0, 4) == 0 ? between(0, 200) : 0, QVariant()});
    for (int m = 1; m <= n.materials; ++m) {
        const int kind = between(0, 3);
        articles.add({material(m), QStringLiteral("MATERIA PRIMA %1").arg(m), QString::number(6 + m % 6), "KG", 1.2,
                      0.9, between(0, 2) == 0 ? QVariant() : QVariant(real(0, 500)),
                      kind == 0   ? QVariant()
                      : kind == 1 ? QVariant(0.0)
                                  : QVariant(real(0.5, 4))});
    }
    Inserter lines(commercial, "ENCCLIDET",
                   {"ENCNRO", "DETAIL", "DATEMI", "DATAENTRG", "CLINRO", "ARTIGO", "DESIGNACAO", "TIPOREG", "TOTENT",
                    "QUANTID", "QTDCAR"});
    // A printing service is the print of a customer's design: mostly that customer orders it,
    // now and then another one.
    for (int k = 0; k < n.orderLines; ++k) {
        const int s = between(1, n.services);
        const int customer = between(0, 9) == 0 ? between(1, n.customers) : 1 + (s - 1) % n.customers;
        const QDate delivery = QDate(kWorkingDate.year(), 1, 1).addDays(between(0, 364));
        const double q = between(10, 500);
        lines.add({1 + k / 5, 1 + k % 5, at(delivery.addDays(-30)), at(delivery), customer, service(s),
                   QStringLiteral("ESTAMPADO %1").arg(s), between(0, 19) == 0 ? "T" : "A",
                   between(0, 9) == 0 ? "S" : "N", q, q - between(0, 10)});
    }
    Inserter supplierOrders(commercial, "FRNENCMAS", {"ENCNRO", "DATEMI", "FRNNRO", "FRNNOM"});
    Inserter supplierLines(
        commercial, "FRNENCDET",
        {"ENCNRO", "DETAIL", "ARTIGO", "DATAENTRG", "QUANTID", "QTDCAR", "TIPOREG", "TOTENT", "ENCCLINRO"});
    for (int k = 0; k < n.supplierLines; ++k) {
        if (k % 5 == 0)
            supplierOrders.add({1 + k / 5, at(kWorkingDate.addDays(-between(1, 90))), between(1, 50), "FORNECEDOR"});
        const double q = between(10, 1000);
        supplierLines.add({1 + k / 5, 1 + k % 5, material(between(1, n.materials)),
                           at(kWorkingDate.addDays(between(1, 60))), q, between(0, 3) == 0 ? 0.0 : q / 2, "A",
                           between(0, 9) == 0 ? "S" : "N", between(1, n.orderLines / 5)});
    }
    Inserter requisitions(commercial, "FRNREQDET", {"UTILIZADOR", "REQNRO", "DETAIL", "ARTIGO", "QUANTID", "APROVADO"});
    for (int k = 0; k < n.requisitionLines; ++k)
        requisitions.add({QStringLiteral("U%1").arg(k % 7), 1 + k / 10, 1 + k % 10, material(between(1, n.materials)),
                          double(between(1, 300)), between(0, 2) == 0 ? "S" : "N"});
    tc.commit();

    data::Transaction tp(program);
    data::execute(program, "INSERT INTO PARGER (CODIGO, TIPOPRECO, DEPARTAMENTO) VALUES (1, 'PMC', 'COMPRAS')");
    Inserter frameLines(program, "QUADROSDET", {"CODIGO", "MAT_SERV", "ARTIGO", "QTD"});
    for (int f = 1; f <= n.frames; ++f) {
        for (int l = 0; l < 3; ++l)
            frameLines.add({f, "P", material(between(1, n.materials)), real(0.01, 2)});
        frameLines.add({f, "S", "SERIGR", 1.0});
    }
    Inserter pasteLines(program, "PASTASDET", {"CODIGO", "MAT_SERV", "ARTIGO", "QTD"});
    for (int p = 1; p <= n.pastes; ++p) {
        for (double share : {40.0, 30.0, 20.0, 10.0})
            pasteLines.add({p, "P", material(between(1, n.materials)), share});
        pasteLines.add({p, "S", "MOAGEM", 0.5});
    }
    Inserter sheets(program, "FICTECMAS", {"CODIGO", "COMPONENTE", "ARTIGO_SERV", "QUADRO", "NROQUADROS"});
    Inserter colours(program, "FICTECFUNDO", {"CODIGO", "COMPONENTE", "CORFUNDO", "SEQCOR", "QUANTID", "CODPASTA"});
    Inserter machines(
        program, "FICTECMAQUINAS",
        {"CODIGO", "COMPONENTE", "SEQNRO", "MAQUINA", "ARTNRO1", "QTD1", "ARTNRO2", "QTD2", "ARTNRO3", "QTD3"});
    for (int s = 1; s <= n.sheets; ++s) {
        const int components = s % 2 == 0 ? 2 : 1;
        for (int c = 1; c <= components; ++c) {
            sheets.add({s, c, service(1 + (s - 1) % n.services), between(1, n.frames), between(1, 3)});
            for (int seq = 1; seq <= 3; ++seq)
                colours.add({s, c, seq, seq, between(0, 5) == 0 ? 0.0 : real(0.01, 0.5), between(1, n.pastes)});
            for (int seq = 1; seq <= 3; ++seq)
                machines.add({s, c, seq, "M1", material(between(1, n.materials)), real(0.001, 0.2),
                              material(between(1, n.materials)), real(0.001, 0.2),
                              seq == 3 ? QVariant() : QVariant(material(between(1, n.materials))), real(0.001, 0.2)});
        }
    }
    tp.commit();
}

const char *kCollate = " COLLATE SQL_Latin1_General_CP1_CI_AS";

// The open order lines within the limits grouped per customer and article, as the pre-selection has them.
QString orderedQuantities()
{
    return QStringLiteral(
        "SELECT D.CLINRO, D.ARTIGO, C.SIGLA, A.DESIGNACAO, COALESCE(SUM(D.QUANTID), 0) - COALESCE(A.EXIQTD, 0) AS "
        "QUANTIDADE,"
        " COALESCE(SUM(D.QTDCAR), 0) AS QTDENC, COALESCE(A.EXIQTD, 0) AS EXIQTD"
        " FROM ENCCLIDET D INNER JOIN ARTIGOSCLS A ON A.CODIGO = D.ARTIGO INNER JOIN CLIENTES C ON C.CODIGO = D.CLINRO"
        " WHERE D.ENCNRO BETWEEN :WEncNro1 AND :WEncNro2 AND D.ARTIGO BETWEEN :WArtNro1 AND :WArtNro2"
        " AND D.CLINRO BETWEEN :WCliNro1 AND :WCliNro2 AND D.DATAENTRG >= :WDatEnt1 AND D.DATAENTRG < :WDatEnt2"
        " AND D.TIPOREG = 'A' AND D.TOTENT = 'N' AND COALESCE(D.DESIGNACAO, '') LIKE :WArtDes AND COALESCE(C.NOME, '') "
        "LIKE :WNomeCli"
        " GROUP BY D.CLINRO, D.ARTIGO, C.SIGLA, A.DESIGNACAO, A.EXIQTD");
}

// The reference: the same joins as aggregate selects, no work tables. Each source starts from
// the ordered quantities per service article (the pre-selection's groups, stock subtracted),
// goes through the sheets, groups per material code and meets the articles, as the calculation
// does.
QStringList referenceStatements()
{
    const QString ordered = QStringLiteral("SELECT ARTIGO, SUM(QUANTIDADE) AS QUANTIDADE FROM (%1) P"
                                           " WHERE P.QUANTIDADE > 0 GROUP BY ARTIGO")
                                .arg(orderedQuantities());
    const QString sourceSelect = QStringLiteral(
        "SELECT A.CODIGO, A.DESIGNACAO, A.COMPRIM, A.LARGURA, A.UNCOMPRA, A.EXIQTD, A.FACTCONV, SUM(X.QUANTIDADE)"
        " FROM (SELECT %1 AS ARTIGO, SUM(%2 * O.QUANTIDADE) AS QUANTIDADE"
        " FROM (%3) O INNER JOIN TESSARIL..FICTECMAS F ON F.ARTIGO_SERV = O.ARTIGO%4 %5 GROUP BY %1) X"
        " INNER JOIN ARTIGOSCLS A ON A.CODIGO = X.ARTIGO%4"
        " GROUP BY A.CODIGO, A.DESIGNACAO, A.COMPRIM, A.LARGURA, A.UNCOMPRA, A.EXIQTD, A.FACTCONV");
    const QString collate = QLatin1String(kCollate);
    QStringList sources = {
        sourceSelect.arg(
            "Q.ARTIGO", "F.NROQUADROS * Q.QTD", ordered, collate,
            " INNER JOIN TESSARIL..QUADROSDET Q ON Q.CODIGO = F.QUADRO AND COALESCE(Q.MAT_SERV, 'P') <> 'S'"),
        sourceSelect.arg("P.ARTIGO", "P.QTD * C.QUANTID / 100", ordered, collate,
                         " INNER JOIN TESSARIL..FICTECFUNDO C ON C.CODIGO = F.CODIGO AND C.COMPONENTE = F.COMPONENTE"
                         " AND C.QUANTID <> 0 INNER JOIN TESSARIL..PASTASDET P ON P.CODIGO = C.CODPASTA"
                         " AND COALESCE(P.MAT_SERV, 'P') <> 'S'")};
    for (int slot = 1; slot <= 3; ++slot)
        sources << sourceSelect.arg(
            QStringLiteral("M.ARTNRO%1").arg(slot), QStringLiteral("M.QTD%1").arg(slot), ordered, collate,
            " INNER JOIN TESSARIL..FICTECMAQUINAS M ON M.CODIGO = F.CODIGO AND M.COMPONENTE = F.COMPONENTE");
    return QStringList{orderedQuantities()} + sources +
           QStringList{
               "SELECT ARTIGO, SUM(QTDCAR) FROM FRNENCDET WHERE QTDCAR > 0 AND TOTENT = 'N' GROUP BY ARTIGO",
               "SELECT ARTIGO, SUM(QUANTID) FROM FRNREQDET WHERE COALESCE(APROVADO, 'N') <> 'S' GROUP BY ARTIGO"};
}

// Every order of the working year.
planning::PlanLimits yearLimits()
{
    planning::PlanLimits l = planning::PlanLimits::defaults(kWorkingDate);
    l.deliveryFrom = QDate(kWorkingDate.year(), 1, 1);
    l.deliveryTo = QDate(kWorkingDate.year(), 12, 31);
    return l;
}

// Runs the reference statements, reading every row; returns the total consumption of the sources.
double runReference(const QSqlDatabase &db)
{
    const planning::PlanLimits l = yearLimits();
    double consumption = 0;
    const QStringList statements = referenceStatements();
    for (int i = 0; i < statements.size(); ++i) {
        data::Query q(db, statements[i]);
        if (statements[i].contains(":WEncNro1"))
            q.bind("WEncNro1", l.ordersFrom)
                .bind("WEncNro2", l.ordersTo)
                .bind("WArtNro1", QStringLiteral(""))
                .bind("WArtNro2", l.articlesTo)
                .bind("WCliNro1", l.customersFrom)
                .bind("WCliNro2", l.customersTo)
                .bind("WDatEnt1", at(l.deliveryFrom))
                .bind("WDatEnt2", at(l.deliveryTo.addDays(1)))
                .bind("WArtDes", "%")
                .bind("WNomeCli", "%");
        q.exec();
        const bool source = i >= 1 && i <= 5;
        while (q.next())
            if (source) consumption += q.value(7).toDouble();
    }
    return consumption;
}

// Times each step of a run, for --steps.
class StepTimer : public planning::PlanObserver {
public:
    void stepStarted(planning::PlanStep step, int, int) override
    {
        report();
        m_step = int(step);
        m_timer.start();
    }
    void report()
    {
        if (m_step >= 0)
            out() << "  step " << m_step << ": " << QString::number(m_timer.nsecsElapsed() / 1e9, 'f', 3) << " s\n";
        m_step = -1;
    }

private:
    int m_step = -1;
    QElapsedTimer m_timer;
};

bool g_steps = false;
bool g_keep = false;
QString g_dumpPrefix;

// The work tables of the benchmark's user as sorted lines, numbers to 12 significant digits (a
// server may add a sum's terms in another order from run to run).
void dumpWorkTables(const QSqlDatabase &db, const QString &file)
{
    QStringList lines;
    for (const char *table : {"LOGSELENC", "LOGARTIGOS", "LOGFRNENC", "LOGORIGEM"}) {
        data::Query q(db, QStringLiteral("SELECT * FROM TESSARIL..%1 WHERE UTIL = :U").arg(QLatin1String(table)));
        q.bind("U", kUser).exec();
        while (q.next()) {
            QStringList fields{QLatin1String(table)};
            for (int i = 0; i < q.raw().record().count(); ++i) {
                const QVariant v = q.value(i);
                fields << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString());
            }
            lines << fields.join(u'|');
        }
    }
    lines.sort();
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QTextStream(&f) << lines.join(u'\n') << '\n';
}

// The whole run as the window or tessaril-plan does it; returns the total consumption of the needs.
double runOurs(const QSqlDatabase &db)
{
    planning::RequirementsService service({kUser, QString::number(kWorkingDate.year()), kWorkingDate}, db);
    const planning::PlanLimits l = yearLimits();
    StepTimer timer;
    planning::PlanObserver *observer = g_steps ? &timer : nullptr;
    service.buildPreSelection(l, observer);
    timer.report();
    service.calculate(l, observer);
    timer.report();
    double consumption = 0;
    for (const planning::NeedRow &r : service.needs())
        consumption += r.consumption;
    return consumption;
}

double seconds(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e9;
}

// The fastest time of each of the two, run in turn, so a load that comes and goes on the machine
// meets both alike.
std::pair<double, double> fastestInTurn(int runs, const std::function<void()> &first,
                                        const std::function<void()> &second)
{
    double a = 1e100, b = 1e100;
    for (int i = 0; i < runs; ++i) {
        a = std::min(a, seconds(first));
        b = std::min(b, seconds(second));
    }
    return {a, b};
}

QString tableSizes(const QSqlDatabase &db)
{
    QStringList parts;
    for (const char *t :
         {"ENCCLIDET", "ARTIGOSCLS", "CLIENTES", "FRNENCDET", "FRNREQDET", "TESSARIL..FICTECMAS",
          "TESSARIL..QUADROSDET", "TESSARIL..FICTECFUNDO", "TESSARIL..PASTASDET", "TESSARIL..FICTECMAQUINAS",
          "TESSARIL..LOGSELENC", "TESSARIL..LOGARTIGOS", "TESSARIL..LOGFRNENC", "TESSARIL..LOGORIGEM"}) {
        const int rows = data::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt();
        parts << QStringLiteral("%1 %2").arg(QString::fromLatin1(t).section(u'.', -1)).arg(rows);
    }
    return parts.join(QStringLiteral(", "));
}

using testsupport::PgServer;

// An installation to measure on: its configuration and the company's program and commercial aliases.
struct Installation {
    QTemporaryDir dir;
    std::unique_ptr<testsupport::ScratchDatabase> pg;
    data::Config config;
    data::Login login;
};

// The demo installation of tessaril-setup at the scale.
void createDemoInstallation(Installation &inst, data::Backend backend, int scale)
{
    setup::DemoOptions o;
    o.dir = inst.dir.path();
    o.scale = scale;
    o.backend = backend;
    o.workingDate = kWorkingDate;
    o.computer = QStringLiteral("BENCH");
    if (inst.pg) {
        const PgServer server = *testsupport::testPostgres();
        o.pgHost = server.host;
        o.pgPort = server.port;
        o.pgDatabase = inst.pg->name();
        o.pgUser = server.user;
        inst.login = {server.user, QString()};
    }
    inst.config = data::Config::load(setup::createDemo(o));
}

// A year of orders generated here, on a fresh installation of company 1.
void createYearInstallation(Installation &inst, data::Backend backend, int scale)
{
    for (const auto &[alias, base] :
         {std::pair{"VIDAVAVUD", "geral"}, {"TESS01", "tess01"}, {"FACT01", "fact01"}, {"CONT01", "cont01"}}) {
        data::AliasConfig a;
        a.name = QLatin1String(alias);
        a.backend = backend;
        if (backend == data::Backend::SQLite) {
            a.file = inst.dir.filePath(QLatin1String(base) + QStringLiteral(".db"));
        } else {
            const PgServer server = *testsupport::testPostgres();
            a.host = server.host;
            a.port = server.port;
            a.database = inst.pg->name();
            a.schema = QLatin1String(base);
            inst.login = {server.user, QString()};
        }
        inst.config.setAlias(a);
    }
    setup::Installer installer(inst.config, inst.login);
    const setup::CompanyDefinition company{1, "BENCH", "TESS01", "FACT01", "CONT01"};
    installer.createDatabases(company);
    installer.ensureCompany(company);
    generate(installer.program(), installer.commercial(), scaled(scale));
}

void bench(data::Backend backend, const QString &kind, int scale, int runs)
{
    const QString name = QStringLiteral("planning-%1-%2").arg(kind, data::backendName(backend));
    Installation inst;
    if (backend == data::Backend::PostgreSQL)
        inst.pg = std::make_unique<testsupport::ScratchDatabase>(*testsupport::testPostgres(),
                                                                 QStringLiteral("tessaril_bench_"));
    if (g_keep) {
        if (inst.pg) inst.pg->keep();
        inst.dir.setAutoRemove(false);
        out() << "bench_planning: folder " << inst.dir.path() << " kept\n";
    }
    QElapsedTimer t;
    t.start();
    if (kind == u"demo")
        createDemoInstallation(inst, backend, scale);
    else
        createYearInstallation(inst, backend, scale);
    out() << "bench " << name << ": installation of scale " << scale << " written in "
          << QString::number(t.elapsed() / 1000.0, 'f', 1) << " s\n";
    out().flush();
    {
        // The commercial connection as sign-in opens it.
        const QSqlDatabase db =
            data::openConnection(inst.config, QLatin1String(data::kCommercial), "FACT01", inst.login,
                                 {{{QLatin1String(data::kProgramToken), "TESS01"}}, false});
        // Statistics, as a server holds them for tables of this size.
        if (backend == data::Backend::PostgreSQL)
            for (const char *table :
                 {"ENCCLIDET", "ARTIGOSCLS", "CLIENTES", "FRNENCDET", "FRNENCMAS", "FRNREQDET", "TESSARIL..FICTECMAS",
                  "TESSARIL..QUADROSDET", "TESSARIL..FICTECFUNDO", "TESSARIL..PASTASDET", "TESSARIL..FICTECMAQUINAS"})
                data::Query(db).execDirect(QStringLiteral("ANALYZE %1").arg(QLatin1String(table)));
        double oursTotal = 0, referenceTotal = 0;
        const auto [ours, reference] = fastestInTurn(
            runs, [&] { oursTotal = runOurs(db); }, [&] { referenceTotal = runReference(db); });
        out() << "bench " << name << ": ours " << QString::number(ours, 'f', 3) << " s, reference "
              << QString::number(reference, 'f', 3) << " s, ratio " << QString::number(ours / reference, 'f', 2)
              << "\n";
        out() << "bench " << name << ": tables " << tableSizes(db) << "\n";
        if (!g_dumpPrefix.isEmpty()) dumpWorkTables(db, g_dumpPrefix + u'-' + name + QStringLiteral(".txt"));
        if (std::abs(oursTotal - referenceTotal) > 1e-6 * std::max(1.0, std::abs(referenceTotal)))
            out() << "bench " << name << ": WARNING total consumption differs: ours " << oursTotal << ", reference "
                  << referenceTotal << "\n";
        out().flush();
    }
    data::closeConnection(QLatin1String(data::kCommercial));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int scale = 100, runs = 3;
    QString backends = QStringLiteral("all"), kinds = QStringLiteral("all");
    const QStringList args = app.arguments();
    if (args.contains(u"--help")) {
        out() << "usage: bench_planning [--scale N] [--backend sqlite|postgres|all] [--data demo|year|all]"
                 " [--runs R] [--steps on] [--keep on] [--dump PREFIX]\n"
                 "Times the whole requirements calculation, the origin of the needs included, against the bare\n"
                 "aggregate statements over the same joins; each figure is the fastest of R runs (default: scale\n"
                 "100, 3 runs, every backend and data set). PostgreSQL runs when TESSARIL_TEST_PG is set.\n";
        return 0;
    }
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--scale")
            scale = qMax(1, args[i + 1].toInt());
        else if (args[i] == u"--runs")
            runs = qMax(1, args[i + 1].toInt());
        else if (args[i] == u"--backend")
            backends = args[i + 1];
        else if (args[i] == u"--data")
            kinds = args[i + 1];
        else if (args[i] == u"--steps")
            g_steps = args[i + 1] == u"on";
        else if (args[i] == u"--keep")
            g_keep = args[i + 1] == u"on";
        else if (args[i] == u"--dump")
            g_dumpPrefix = args[i + 1];
    }
    try {
        for (const QString &kind : {QStringLiteral("demo"), QStringLiteral("year")}) {
            if (kinds != u"all" && kinds != kind) continue;
            if (backends == u"all" || backends == u"sqlite") bench(data::Backend::SQLite, kind, scale, runs);
            if (backends == u"all" || backends == u"postgres") {
                if (testsupport::testPostgres())
                    bench(data::Backend::PostgreSQL, kind, scale, runs);
                else
                    out() << "bench planning-" << kind << "-postgres: skipped, TESSARIL_TEST_PG is not set\n";
            }
        }
    } catch (const data::DatabaseError &e) {
        QTextStream(stderr) << "bench_planning: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
