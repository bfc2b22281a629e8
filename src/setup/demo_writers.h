// The demo data of each database, written from the catalogue. Each function writes what is
// missing of its tables through TableWriter; the caller holds the database's transaction.
#pragma once

#include "setup/demo_catalogue.h"

#include <QDate>
#include <QSqlDatabase>

namespace setup::demo {

// Customers, articles, suppliers and their prices, colours, payment terms, postal codes, users
// and their rights copy, document texts, purchasing departments, stock movements, warehouses.
void writeCommercialMasters(const QSqlDatabase &db, const Catalogue &catalogue);
// Open customer orders (and a few delivered ones), supplier orders and internal requisitions.
void writeCommercialOrders(const QSqlDatabase &db, const Catalogue &catalogue, const QDate &workingDate);

// The program's master tables and its general parameters.
void writeProgramMasters(const QSqlDatabase &db);
// Designs, frames and pastes with their compositions, dies and inks.
void writeTechnicalData(const QSqlDatabase &db, const Catalogue &catalogue, const QDate &workingDate);
// Technical sheets: header rows per component, colour rows and machine rows.
void writeTechnicalSheets(const QSqlDatabase &db, const Catalogue &catalogue, const QDate &workingDate);

// A date of the demo as the databases hold it: midnight of the day.
inline QDateTime day(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace setup::demo
