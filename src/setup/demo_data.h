// Data of the demo works: customers, articles, suppliers, orders, the program's masters, frames,
// pastes and technical sheets. Deterministic for a given working date and scale.
#pragma once

#include <QDate>
#include <QSqlDatabase>

namespace setup {

struct DemoDatabases {
    QSqlDatabase general;
    QSqlDatabase program;
    QSqlDatabase commercial;
    QSqlDatabase accounting;
};

// The working dates a demo can be written for: its calendar covers the two years before the
// working year and the one after it, and dates run from year 1 to 9999.
QDate earliestWorkingDate();
QDate latestWorkingDate();

// Writes the demo rows that are missing. `scale` multiplies orders, articles, sheets and
// composition lines.
void writeDemoData(const DemoDatabases &dbs, int scale, const QDate &workingDate);

} // namespace setup
