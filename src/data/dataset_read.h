// Reading an executed select's rows into a dataset's RowStore.
//
// A QVariant per cell is most of what a load costs: SQLite's driver builds one for every cell as
// it steps, PostgreSQL's parses every date-time through QDateTime. Where the driver gives its
// result handle (SQLite's statement, PostgreSQL's result) the cells are read from the handle and
// written straight into the store's arrays. A cell the direct reading does not take exactly as the
// driver would (a date written in another form, a number in a text column, a fraction finer than
// milliseconds, a type it does not know) is converted from the driver's own value, which is how
// every cell of the other drivers is read; both ways give the same values.
#pragma once

class QSqlQuery;
class QString;

namespace data {

class RowStore;

enum class RowReading {
    Direct, // from the driver's result handle, where the driver gives one
    Driver, // from the driver's values only
};

// Appends every row of `query`, executed and not yet moved to its first row, to `store`, whose
// columns are the query's. Throws DatabaseError, naming the connection's database, when a row
// cannot be read.
void readRows(QSqlQuery &query, RowStore &store, const QString &connectionName,
              RowReading reading = RowReading::Direct);

} // namespace data
