// Benchmark of the technical-sheet report: every sheet of a demo installation read, laid out and
// written to a PDF file (ours), against painting the same text items straight onto a QPdfWriter
// (the reference), in the same run, on SQLite.
//
//   bench_sheet_listing [--scale N] [--runs R]
//
// The demo holds 12 sheets per unit of scale (84: 1,008 sheets, one row per component). Each
// figure is the fastest of R runs, ours and the reference in turn; the peak is the resident memory
// our run adds at its highest.
#include "app/data_modules.h"
#include "data/connections.h"
#include "reports/paint.h"
#include "session/session.h"
#include "setup/demo.h"
#include "support/process_memory.h"
#include "techsheets/sheet_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <limits>

using testsupport::startPeak;
using testsupport::statusBytes;

namespace {

const QDate kWorkingDate(2026, 6, 15);

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e9;
}

// Ours: the listing read, the report laid out over it and written to a PDF file; `laidOut` gets
// the seconds until the pages were laid out.
reports::Document runOurs(techsheets::TTESSFPR026 &report, const QString &pdf, double &laidOut)
{
    QElapsedTimer t;
    t.start();
    techsheets::SheetLimits limits = techsheets::SheetLimits::defaults(kWorkingDate);
    limits.dateFrom = QDate(2000, 1, 1);
    limits.dateTo = QDate(2100, 1, 1);
    report.open(limits);
    reports::Document doc = report.document();
    laidOut = t.nsecsElapsed() / 1e9;
    reports::writePdf(doc, pdf);
    report.close();
    return doc;
}

// The reference: the text items of the same pages, each painted in its font at its place.
void runReference(const reports::Document &doc, const QString &pdf)
{
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(doc.paper, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    QPainter painter(&writer);
    const qreal scale = writer.logicalDpiX() / 25.4;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        if (p > 0) writer.newPage();
        for (const reports::PageItem &item : doc.pages[p].items) {
            if (item.kind != reports::Element::Kind::Text) continue;
            QFont font(QGuiApplication::font().family());
            font.setPointSizeF(item.style.pointSize);
            font.setBold(item.style.bold);
            painter.setFont(font);
            const QRectF r = item.rect;
            painter.drawText(QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale),
                             int(item.style.align), item.text);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int scale = 84, runs = 3;
    QStringList args = app.arguments().mid(1);
    while (!args.isEmpty()) {
        bool ok = args.size() >= 2;
        if (ok && args[0] == u"--scale")
            scale = args[1].toInt(&ok);
        else if (ok && args[0] == u"--runs")
            runs = args[1].toInt(&ok);
        else
            ok = false;
        if (!ok || scale < 1 || runs < 1) {
            QTextStream(stderr) << "bench_sheet_listing [--scale N] [--runs R]\n";
            return 2;
        }
        args = args.mid(2);
    }

    try {
        QTemporaryDir dir;
        setup::DemoOptions o;
        o.dir = dir.filePath(QStringLiteral("demo"));
        o.scale = scale;
        o.workingDate = kWorkingDate;
        o.computer = QStringLiteral("BENCH");
        const data::Config config = data::Config::load(setup::createDemo(o));
        data::openConnection(config, QLatin1String(data::kGeneral), QStringLiteral("VIDAVAVUD"), {});
        app::DataModules modules;
        modules.create(config, {QStringLiteral("TESS01"), QStringLiteral("FACT01"), QStringLiteral("CONT01")}, {});
        session::Session &s = session::current();
        s.WEmpNom = QStringLiteral("ESTAMPARIA DEMONSTRAÇÃO, LDA");
        s.WData = QDateTime(kWorkingDate, QTime(0, 0));
        s.dataModules = true;

        techsheets::TTESSFPR026 report;
        const QString ourPdf = dir.filePath(QStringLiteral("ours.pdf"));
        const QString referencePdf = dir.filePath(QStringLiteral("reference.pdf"));
        reports::Document doc;
        double ours = std::numeric_limits<double>::max(), reference = ours, laidOut = 0;
        qint64 peak = 0;
        for (int run = 0; run < runs; ++run) {
            const qint64 base = startPeak();
            double layoutSeconds = 0;
            const double total = seconds([&] { doc = runOurs(report, ourPdf, layoutSeconds); });
            if (total < ours) {
                ours = total;
                laidOut = layoutSeconds;
            }
            peak = std::max(peak, statusBytes("VmHWM:") - base);
            reference = std::min(reference, seconds([&] { runReference(doc, referencePdf); }));
        }
        QSet<QString> sheets;
        int rows = 0;
        for (const reports::Page &page : doc.pages)
            for (size_t i = 0; i + 1 < page.items.size(); ++i)
                if (page.items[i].text == u"Cód. Estampado : ") {
                    sheets.insert(page.items[i + 1].text);
                    ++rows;
                }
        out() << "bench sheet-listing: " << sheets.size() << " sheets, " << rows << " sheet rows, " << doc.pages.size()
              << " pages, PDF of " << QFile(ourPdf).size() / 1024 << " KiB (scale " << scale << ", fastest of " << runs
              << ")\n";
        out() << "bench sheet-listing: ours " << QString::number(ours, 'f', 3) << " s, reference "
              << QString::number(reference, 'f', 3) << " s, ratio " << QString::number(ours / reference, 'f', 2)
              << "\n";
        out() << "bench sheet-listing: of ours, " << QString::number(laidOut, 'f', 3)
              << " s reading and laying out, the rest painting\n";
        out() << "bench sheet-listing: peak " << QString::number(double(peak) / (1024.0 * 1024.0), 'f', 1) << " MiB\n";
        modules.release();
        data::closeConnection(QLatin1String(data::kGeneral));
    } catch (const data::DatabaseError &e) {
        QTextStream(stderr) << "bench_sheet_listing: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
