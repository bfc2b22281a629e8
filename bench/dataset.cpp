// Benchmark of data::Dataset beside QSqlTableModel on the same ten-column table in the same run:
// loading every row, scrolling through them in a grid model, and applying 1,000 modified rows
// in one transaction; and the peak memory of our load against the raw size of the data.
// Our load converts every cell while the model's select converts none until a cell is read
// (PostgreSQL's driver converts on each read), so the load is also set beside the model's select
// followed by one read of every cell ("dataset-load-read").
//
//   bench_dataset [--backend sqlite|postgres] [--rows N] [--changes N] [--runs N] [--load-only]
// --load-only opens our dataset --runs times and measures nothing else, for a profiler.
// PostgreSQL is reached through TESSARIL_TEST_PG ("host=... port=... user=... dbname=..."), as
// the tests do (scripts/pg-cluster start). Each timing is the best of --runs runs.
#include "support/installation.h"
#include "support/process_memory.h"
#include "data/dataset.h"
#include "data/connections.h"
#include "data/dataset_model.h"
#include "data/sql.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using testsupport::startPeak;
using testsupport::statusBytes;

namespace {

const char *kConnection = "BENCH";

double mib(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e9;
}

void printRatio(const QString &name, double ours, double reference)
{
    std::printf("bench %s: ours %.4f s, reference %.4f s, ratio %.3f\n", qPrintable(name), ours, reference,
                reference > 0 ? ours / reference : 0.0);
    std::fflush(stdout);
}

QSqlDatabase db()
{
    return data::connection(QLatin1String(kConnection));
}

// BENCHROWS: ten columns of the kinds the program's tables have. Returns the raw size of the
// data: 4 bytes per integer, 2 per small integer, 8 per float and date, the characters of texts.
qint64 createTable(int rows)
{
    const data::Dialect &d = data::dialectOf(db());
    using data::ColumnType;
    data::Query(db()).execDirect(QStringLiteral("DROP TABLE IF EXISTS BENCHROWS"));
    data::Query(db()).execDirect(
        QStringLiteral("CREATE TABLE BENCHROWS (CODIGO %1 NOT NULL PRIMARY KEY, ARTIGO %2, DESIGNACAO %3, "
                       "UNIDADE %4, TU %5, QTD %6, PRECO %6, DATA %7, CLAS %8, OBSERV %9)")
            .arg(d.columnType(ColumnType::Integer, 0), d.columnType(ColumnType::Text, 16),
                 d.columnType(ColumnType::Text, 40), d.columnType(ColumnType::Text, 3),
                 d.columnType(ColumnType::Text, 1), d.columnType(ColumnType::Float, 0),
                 d.columnType(ColumnType::Date, 0), d.columnType(ColumnType::SmallInt, 0),
                 d.columnType(ColumnType::Text, 30)));
    QRandomGenerator random(20240301);
    const QStringList units{"M", "KG", "UN", "L"};
    const QStringList words{"TELA", "TINTA", "PASTA", "COLA", "QUADRO", "MOLDE", "PAPEL", "FILME", "FIO", "MALHA"};
    qint64 raw = 0;
    data::Transaction tx(db());
    data::Query insert(
        db(), "INSERT INTO BENCHROWS (CODIGO, ARTIGO, DESIGNACAO, UNIDADE, TU, QTD, PRECO, DATA, CLAS, OBSERV) "
              "VALUES (:C, :A, :D, :U, :T, :Q, :P, :DT, :CL, :O)");
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0));
    for (int i = 1; i <= rows; ++i) {
        const QString article = QStringLiteral("ART%1").arg(i, 8, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("%1 %2 %3").arg(words[i % 10], words[(i / 10) % 10]).arg(i);
        const QString unit = units[i % 4];
        const QString tu = (i % 3) ? QStringLiteral("S") : QStringLiteral("N");
        const QString obs = (i % 5) ? QStringLiteral("OBSERVACAO %1").arg(random.bounded(100000)) : QString();
        insert.bind("C", i).bind("A", article).bind("D", name).bind("U", unit).bind("T", tu);
        insert.bind("Q", random.bounded(1000.0)).bind("P", random.bounded(100.0));
        insert.bind("DT", start.addDays(i % 1500)).bind("CL", i % 7);
        insert.bind("O", obs.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(obs));
        insert.exec();
        raw += 4 + 2 + 8 + 8 + 8 + article.size() + name.toUtf8().size() + unit.size() + tu.size() + obs.size();
    }
    tx.commit();
    return raw;
}

void configure(data::Dataset &ds)
{
    ds.setSql("Select * From BENCHROWS Order By CODIGO");
    ds.setModifySql("UPDATE BENCHROWS SET CODIGO = :CODIGO, ARTIGO = :ARTIGO, DESIGNACAO = :DESIGNACAO, "
                    "UNIDADE = :UNIDADE, TU = :TU, QTD = :QTD, PRECO = :PRECO, DATA = :DATA, CLAS = :CLAS, "
                    "OBSERV = :OBSERV WHERE CODIGO = :OLD_CODIGO");
    ds.setDeleteSql("DELETE FROM BENCHROWS WHERE CODIGO = :OLD_CODIGO");
}

// Reads every cell a grid shows while it is scrolled from the first row to the last, a page
// of 30 rows at a time.
qint64 scroll(const QAbstractItemModel &model)
{
    qint64 chars = 0;
    const int rows = model.rowCount(), columns = model.columnCount();
    for (int top = 0; top < rows; top += 30)
        for (int r = top; r < std::min(rows, top + 30); ++r)
            for (int c = 0; c < columns; ++c)
                chars += model.data(model.index(r, c)).toString().size();
    return chars;
}

struct Figures {
    double load = 1e9, loadRead = 1e9, scroll = 1e9, apply = 1e9;
};

// Reads every cell of the model once, as a value.
qint64 readEveryCell(const QAbstractItemModel &model)
{
    qint64 valid = 0;
    const int rows = model.rowCount(), columns = model.columnCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            valid += model.data(model.index(r, c)).isValid();
    return valid;
}

void runOurs(Figures &best, int changes, int run, qint64 *peak)
{
    const qint64 base = peak ? startPeak() : 0;
    data::Dataset ds{QLatin1String(kConnection)};
    configure(ds);
    data::DatasetModel model(&ds);
    best.load = std::min(best.load, seconds([&] { ds.open(); }));
    best.loadRead = best.load;
    if (peak) *peak = statusBytes("VmHWM:") - base;
    best.scroll = std::min(best.scroll, seconds([&] { scroll(model); }));
    const int step = std::max(1, ds.rowCount() / changes);
    best.apply = std::min(best.apply, seconds([&] {
                              const int name = ds.fieldIndex("DESIGNACAO");
                              for (int i = 0; i < changes; ++i) {
                                  ds.setCurrentRow(i * step);
                                  ds.edit();
                                  ds.setValue(name, QStringLiteral("ALTERADO %1 %2").arg(run).arg(i));
                                  ds.post();
                              }
                              ds.applyUpdates();
                          }));
}

void runReference(Figures &best, int changes, int run, qint64 *peak)
{
    const qint64 base = peak ? startPeak() : 0;
    QSqlTableModel model(nullptr, db());
    model.setEditStrategy(QSqlTableModel::OnManualSubmit);
    model.setTable(data::dialectOf(db()).driverTableName(QStringLiteral("BENCHROWS")));
    model.setSort(0, Qt::AscendingOrder);
    const double load = seconds([&] {
        model.select();
        while (model.canFetchMore())
            model.fetchMore();
    });
    best.load = std::min(best.load, load);
    if (peak) *peak = statusBytes("VmHWM:") - base;
    best.loadRead = std::min(best.loadRead, load + seconds([&] { readEveryCell(model); }));
    best.scroll = std::min(best.scroll, seconds([&] { scroll(model); }));
    const int step = std::max(1, model.rowCount() / changes);
    const int name = 2; // DESIGNACAO
    best.apply =
        std::min(best.apply, seconds([&] {
                     for (int i = 0; i < changes; ++i)
                         model.setData(model.index(i * step, name), QStringLiteral("REFERENCIA %1 %2").arg(run).arg(i));
                     // The same single transaction as our apply.
                     QSqlDatabase conn = db();
                     conn.transaction();
                     if (!model.submitAll())
                         std::fprintf(stderr, "submitAll: %s\n", qPrintable(model.lastError().text()));
                     conn.commit();
                 }));
}

bool connect(const QString &backend, const QTemporaryDir &dir)
{
    data::AliasConfig alias;
    alias.name = QLatin1String(kConnection);
    data::Login login;
    if (backend == u"postgres") {
        const auto server = testsupport::testPostgres();
        if (!server) {
            std::fprintf(stderr, "bench_dataset: TESSARIL_TEST_PG is not set (scripts/pg-cluster start)\n");
            return false;
        }
        alias.backend = data::Backend::PostgreSQL;
        alias.host = server->host;
        alias.port = server->port;
        alias.database = server->database;
        login.user = server->user;
        alias.schema = QStringLiteral("bench_dataset");
    } else {
        alias.backend = data::Backend::SQLite;
        alias.file = dir.filePath(QStringLiteral("bench.db"));
    }
    data::Config config;
    config.setAlias(alias);
    data::OpenOptions options;
    options.create = true;
    data::openConnection(config, QLatin1String(kConnection), alias.name, login, options);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({"backend", "sqlite or postgres", "name", "sqlite"});
    p.addOption({"rows", "rows in the table", "n", "100000"});
    p.addOption({"changes", "rows modified and applied", "n", "1000"});
    p.addOption({"runs", "runs of each measurement (best kept)", "n", "3"});
    p.addOption({"load-only", "only open our dataset, --runs times (for a profiler)"});
    p.addHelpOption();
    p.process(app);
    const QString backend = p.value("backend");
    const int rows = p.value("rows").toInt(), changes = p.value("changes").toInt(), runs = p.value("runs").toInt();

    QTemporaryDir dir;
    try {
        if (!connect(backend, dir)) return 2;
        const qint64 raw = createTable(rows);
        // A first full read, so that both sides find the table in the server's cache.
        data::scalar(db(), "SELECT COUNT(*) FROM BENCHROWS WHERE DESIGNACAO IS NOT NULL");
        if (p.isSet("load-only")) {
            for (int run = 0; run < runs; ++run) {
                data::Dataset ds{QLatin1String(kConnection)};
                configure(ds);
                std::printf("bench dataset-load-only%s: %.4f s\n", qPrintable(u'-' + backend),
                            seconds([&] { ds.open(); }));
            }
            data::closeConnection(QLatin1String(kConnection));
            return 0;
        }
        Figures ours, reference;
        qint64 ourPeak = 0, referencePeak = 0;
        for (int run = 0; run < runs; ++run) {
            runOurs(ours, changes, run, run == 0 ? &ourPeak : nullptr);
            runReference(reference, changes, run, run == 0 ? &referencePeak : nullptr);
        }
        const QString suffix = u'-' + backend;
        printRatio("dataset-load" + suffix, ours.load, reference.load);
        printRatio("dataset-load-read" + suffix, ours.loadRead, reference.loadRead);
        printRatio("dataset-scroll" + suffix, ours.scroll, reference.scroll);
        printRatio("dataset-apply" + suffix, ours.apply, reference.apply);
        std::printf("bench dataset-load%s: peak %.1f MiB\n", qPrintable(suffix), mib(ourPeak));
        std::printf("bench dataset-load-reference%s: peak %.1f MiB\n", qPrintable(suffix), mib(referencePeak));
        std::printf("# %d rows, %d changes; raw data %.1f MiB; our peak is %.2f times the raw data\n", rows, changes,
                    mib(raw), raw > 0 ? double(ourPeak) / double(raw) : 0.0);
        if (backend == u"postgres") data::Query(db()).execDirect(QStringLiteral("DROP TABLE IF EXISTS BENCHROWS"));
    } catch (const data::DatabaseError &e) {
        std::fprintf(stderr, "bench_dataset: %s\n", qPrintable(e.message()));
        return 1;
    }
    data::closeConnection(QLatin1String(kConnection));
    return 0;
}
