#include "setup/demo_data.h"

#include "data/schema.h"
#include "setup/table_writer.h"

namespace setup {

using data::schema::Database;

namespace {

// Commercial parameters, stock parameters and the calendar of the years around the working date.
void writeYears(const DemoDatabases &dbs, const QDate &workingDate)
{
    TableWriter pargerC(dbs.commercial, Database::Commercial, QStringLiteral("PARGER"), {"ANO", "PATHFOTO", "EXTFOTO"});
    TableWriter stkparger(dbs.commercial, Database::Commercial, QStringLiteral("STKPARGER"),
                          {"ANO", "PRC_DECIMAIS", "REQVIA1", "REQVIA2", "REQVIA3"});
    TableWriter calendar(dbs.commercial, Database::Commercial, QStringLiteral("CALENDARIO"), {"DATA", "ANO", "SEMANA"});
    for (int year = workingDate.year() - 2; year <= workingDate.year() + 1; ++year) {
        const QString ano = QString::number(year);
        pargerC.add({ano, QStringLiteral("fotos"), QStringLiteral(".jpg")});
        stkparger.add({ano, 4, QStringLiteral("ORIGINAL"), QStringLiteral("DUPLICADO"), QStringLiteral("ARQUIVO")});
        for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
            calendar.add({QDateTime(d, QTime(0, 0)), ano, d.weekNumber()});
    }
}

} // namespace

void writeDemoData(const DemoDatabases &dbs, int scale, const QDate &workingDate)
{
    Q_UNUSED(scale);
    data::Transaction tc(dbs.commercial);
    writeYears(dbs, workingDate);
    tc.commit();
}

} // namespace setup
