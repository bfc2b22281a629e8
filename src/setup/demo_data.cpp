#include "setup/demo_data.h"

#include "data/errors.h"
#include "data/schema.h"
#include "setup/demo_writers.h"
#include "setup/table_writer.h"

namespace setup {

using data::schema::Database;

namespace {

// The years the demo covers: two before the working year and the one after it, so that the
// working date can be moved in the main window's calendar.
constexpr int kYearsBefore = 2;
constexpr int kYearsAfter = 1;
int firstYear(const QDate &workingDate)
{
    return workingDate.year() - kYearsBefore;
}
int lastYear(const QDate &workingDate)
{
    return workingDate.year() + kYearsAfter;
}

// Commercial parameters, stock parameters and the calendar of the years around the working date.
void writeYears(const QSqlDatabase &db, const QDate &workingDate)
{
    TableWriter pargerC(db, Database::Commercial, QStringLiteral("PARGER"), {"ANO", "PATHFOTO", "EXTFOTO"});
    TableWriter stkparger(db, Database::Commercial, QStringLiteral("STKPARGER"),
                          {"ANO", "PRC_DECIMAIS", "REQVIA1", "REQVIA2", "REQVIA3"});
    TableWriter calendar(db, Database::Commercial, QStringLiteral("CALENDARIO"), {"DATA", "ANO", "SEMANA"});
    for (int year = firstYear(workingDate); year <= lastYear(workingDate); ++year) {
        const QString ano = QString::number(year);
        pargerC.add({ano, QStringLiteral("fotos"), QStringLiteral(".jpg")});
        stkparger.add({ano, 4, QStringLiteral("ORIGINAL"), QStringLiteral("DUPLICADO"), QStringLiteral("ARQUIVO")});
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
            calendar.add({demo::day(d), ano, d.weekNumber()});
    }
}

// The accounting's cost centres of every year of the demo.
void writeCostCentres(const QSqlDatabase &db, const QDate &workingDate)
{
    TableWriter w(db, Database::Accounting, QStringLiteral("CCUSTO"), {"ANO", "CODIGO", "DESIGN"});
    for (int year = firstYear(workingDate); year <= lastYear(workingDate); ++year)
        for (const demo::CostCentre &c : demo::costCentres())
            w.add({QString::number(year), c.code, c.name});
}

} // namespace

QDate earliestWorkingDate()
{
    return QDate(1 + kYearsBefore, 1, 1);
}

QDate latestWorkingDate()
{
    return QDate(9999 - kYearsAfter, 12, 31);
}

void writeDemoData(const DemoDatabases &dbs, int scale, const QDate &workingDate)
{
    if (scale < 1 || scale > demo::kMaxScale)
        throw data::DatabaseError(QStringLiteral("A escala da demonstração vai de 1 a %1.").arg(demo::kMaxScale));
    if (workingDate < earliestWorkingDate() || workingDate > latestWorkingDate())
        throw data::DatabaseError(
            QStringLiteral("A data de trabalho da demonstração vai de %1 a %2.")
                .arg(earliestWorkingDate().toString(Qt::ISODate), latestWorkingDate().toString(Qt::ISODate)));
    const demo::Catalogue catalogue(scale);
    // One transaction per database: a transaction is atomic within one database only.
    {
        data::Transaction t(dbs.commercial);
        writeYears(dbs.commercial, workingDate);
        demo::writeCommercialMasters(dbs.commercial, catalogue);
        demo::writeCommercialOrders(dbs.commercial, catalogue, workingDate);
        t.commit();
    }
    {
        data::Transaction t(dbs.accounting);
        writeCostCentres(dbs.accounting, workingDate);
        t.commit();
    }
    {
        data::Transaction t(dbs.program);
        demo::writeProgramMasters(dbs.program);
        demo::writeTechnicalData(dbs.program, catalogue, workingDate);
        demo::writeTechnicalSheets(dbs.program, catalogue, workingDate);
        t.commit();
    }
}

} // namespace setup
