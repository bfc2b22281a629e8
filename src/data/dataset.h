// The cached-update dataset every window edits.
//
// A Dataset holds the rows of one select statement in memory, with a current row and a state
// (browse, edit, insert). Changes made through edit/insert/post/remove go into a change cache
// that keeps each row's values as last read from the server; applyUpdates() sends the cache to
// the server in one transaction through the dataset's own modify, insert and delete statements.
//
// How a window uses it (the record-maintenance pattern):
//   ds.setSql("Select * From TIPOCUSTO Order By CODIGO");
//   ds.setTable("TIPOCUSTO");                      // declared column types (dates on SQLite)
//   ds.setModifySql("UPDATE TIPOCUSTO SET CODIGO = :CODIGO, ... WHERE CODIGO = :OLD_CODIGO");
//   ds.setInsertSql(...); ds.setDeleteSql("DELETE FROM TIPOCUSTO WHERE CODIGO = :OLD_CODIGO");
//   ds.setUpdateErrorHandler(&data::Dataset::askUpdateAction);  // shows TUpdateErrorForm
//   ds.open();
//   leaving the grid:  ds.edit(); remembered = ds.currentKey();
//   inserting:         ds.last(); ... ds.append(); ds.setValue("CODIGO", code);
//   back in the grid:  ds.applyUpdates(); ds.refresh(); ds.relocate(remembered);
//   cancelling:        ds.cancel();
//   deleting:          ds.remove(); ds.applyUpdates(); ds.refresh();
// A modified row is read again inside the apply's transaction before it is written: a column
// the change changes that another user changed meanwhile is a RowChangedError (asked like a
// refused statement), and the columns it does not change are written with the server's values,
// so two users changing different columns of one row both keep their change.
// applyUpdates() throws ReportedError when the apply fails and the user has seen why (chose
// "Abortar" in the update-error dialog, or the standard error dialog showed the refusal of a
// dataset without handler): the window catches it and stays as it was, with the cache intact.
// Other failures (open, refresh) throw a DatabaseError that the catcher shows.
//
// A detail dataset names its master with setMaster(master, "CODIGO"): its select statement's
// :CODIGO takes the master's current CODIGO, and it is read again on every move of the master.
//
// Field names are case-insensitive (PostgreSQL returns them in lower case) and are presented in
// upper case. Integer fields read as qlonglong, floating fields as double, dates as QDateTime,
// texts right-trimmed.
#pragma once

#include "data/dataset_store.h"
#include "data/errors.h"

#include <QHash>
#include <QObject>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QSqlDatabase;

namespace data {

class Dataset;
class Query;

enum class FieldKind { Stored, Calculated, Lookup };

struct Field {
    QString name; // upper case
    FieldKind kind = FieldKind::Stored;
    FieldType type = FieldType::Text;
    int size = 0; // width of a text column; 0 when not known
    // Calculated fields: the value for a row.
    std::function<QVariant(const Dataset &, int row)> calculate;
    // Looked-up fields: `resultField` of the row of `lookupDataset` whose `lookupKeyField`
    // equals this row's `keyField`.
    QString keyField;
    Dataset *lookupDataset = nullptr;
    QString lookupKeyField;
    QString resultField;
};

enum class UpdateKind { Modified, Inserted, Deleted };
enum class UpdateAction { Retry, Skip, Abort };
// "Modified", "Inserted", "Deleted": the words the update-error dialog shows.
QString updateKindName(UpdateKind kind);

// One cached change: the row's stored values (in field order) now and as last read.
struct PendingChange {
    UpdateKind kind = UpdateKind::Modified;
    QVariantList newValues;
    QVariantList oldValues; // empty for an inserted row
};

// A dataset's handler of a refused change; answering Abort, it has shown the error to the user.
using UpdateErrorHandler = std::function<UpdateAction(Dataset &, const DatabaseError &, UpdateKind)>;

// A text that a field of a number or date type cannot take. The message is the one shown to the
// user ("'12x' não é um número inteiro válido").
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
// "'abc' não é um número válido" (a date: "... uma data válida"); with the caption of the field
// it was typed in: "Desperdício : 'abc' não é um número válido".
QString conversionMessage(const QString &text, FieldType type, const QString &caption = {});

// The message of a modify or delete that found no row: another user deleted the row or changed
// its key since it was read. It takes the same path as a statement the server refused.
QString rowGoneMessage();

// A column that another user changed since the row was read, and that this apply changes too:
// its value on the server and the value typed, as the user types them.
struct ColumnConflict {
    QString field;
    QString server;
    QString typed;
};

// A modify refused before it was sent because another user changed, since the row was read, a
// column that this change changes. It takes the path of a refused statement: retrying writes
// the typed values over the server's, skipping keeps the server's.
class RowChangedError : public DatabaseError {
public:
    // `serverValues`: the row's stored values with the server's in every column the modify writes.
    RowChangedError(std::vector<ColumnConflict> conflicts, QVariantList serverValues);
    const std::vector<ColumnConflict> &conflicts() const { return m_conflicts; }
    const QVariantList &serverValues() const { return m_serverValues; }

private:
    std::vector<ColumnConflict> m_conflicts;
    QVariantList m_serverValues;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)

    explicit Dataset(const QString &connectionName, QObject *parent = nullptr);
    ~Dataset() override;

    // --- Set-up (before open; the statement may be replaced while closed) ---
    QString connectionName() const { return m_connectionName; }
    void setSql(const QString &select) { m_sql = select; }
    QString sql() const { return m_sql; }
    // The table whose declared column types the fields take (needed for dates on SQLite).
    void setTable(const QString &table) { m_table = table; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    // `fields` lists master fields separated by ";", each also the name of a parameter.
    void setMaster(Dataset *master, const QString &fields);
    void setModifySql(const QString &sql);
    void setInsertSql(const QString &sql);
    void setDeleteSql(const QString &sql);
    // Statements sent before each deleted row's delete statement, in the same transaction and
    // with the same values: the rows that belong to it ("DELETE FROM QUADROSDET WHERE CODIGO =
    // :OLD_CODIGO"), which finding none does not refuse.
    void setDeleteFirstSql(const QStringList &statements);
    void setDeleteFirstSql(const QString &sql) { setDeleteFirstSql(QStringList{sql}); }
    void setUpdateErrorHandler(UpdateErrorHandler handler) { m_errorHandler = std::move(handler); }
    bool hasUpdateErrorHandler() const { return bool(m_errorHandler); }
    void addCalculatedField(const QString &name, FieldType type,
                            std::function<QVariant(const Dataset &, int row)> calculate);
    void addLookupField(const QString &name, FieldType type, const QString &keyField, Dataset *lookup,
                        const QString &lookupKeyField, const QString &resultField);

    // --- Opening ---
    // Reads the rows; the first row becomes current. Throws DatabaseError.
    void open();
    // Drops the rows, the change cache and the prepared update statements.
    void close();
    // Reads the rows anew in the statement's order, the first row current; the cache is dropped
    // (what close() then open() does, but keeping the prepared update statements).
    void refresh();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // --- Fields ---
    const std::vector<Field> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString &name) const; // -1 when there is none
    const Field &field(const QString &name) const;
    // The key columns: those the delete statement finds its row by (its :OLD_ parameters).
    QStringList keyFields() const { return m_keyFields; }

    // --- Rows and moving ---
    int rowCount() const { return m_store.rowCount(); }
    bool isEmpty() const { return rowCount() == 0; }
    int currentRow() const { return m_current; } // -1 when empty
    // Moving posts a row being edited or inserted first.
    void setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void prior() { setCurrentRow(m_current - 1); }
    void next() { setCurrentRow(m_current + 1); }
    void last() { setCurrentRow(rowCount() - 1); }
    bool atFirst() const { return m_current <= 0; }
    bool atLast() const { return m_current >= rowCount() - 1; }

    QVariant value(const QString &field) const { return value(m_current, fieldIndexOrThrow(field)); }
    QVariant value(int row, const QString &field) const { return value(row, fieldIndexOrThrow(field)); }
    QVariant value(int row, int field) const;
    // Writes a field of the current row, in edit or insert state. Throws ConversionError for a
    // value the field's type cannot take.
    void setValue(const QString &field, const QVariant &value);
    void setValue(int field, const QVariant &value);

    // Exact search on "A;B;C" with one value per field; the row found becomes current.
    bool locate(const QString &fields, const QVariantList &values);
    int findRow(const QString &fields, const QVariantList &values) const;
    QVariantList currentKey() const;
    // Makes the row with this key current (after a refresh); false, the current row unchanged,
    // when no row has it.
    bool relocate(const QVariantList &key) { return locate(m_keyFields.join(u';'), key); }

    // --- Editing ---
    void edit();
    void insert(); // a new row before the current one
    void append(); // a new row at the end
    void post();
    void cancel();
    void remove(); // the current row, into the cache

    // --- Change cache ---
    bool updatesPending() const;
    std::vector<PendingChange> pendingChanges() const;
    // Posts, then sends the cache in one transaction. Throws ReportedError when the server
    // refused it and the error handler or the standard error dialog showed why, DatabaseError
    // else.
    void applyUpdates();
    void cancelUpdates();
    // The change being applied, while the error handler runs; null otherwise.
    const PendingChange *applyingChange() const { return m_applying; }

    // --- Program-wide hooks, installed by the ui layer ---
    // The standard error dialog, shown for a refused apply without handler.
    static void setErrorReporter(std::function<void(const DatabaseError &)> reporter);
    static void reportError(const DatabaseError &error);
    // The update-error dialog (TUpdateErrorForm.AskUpdateAction); data modules' handlers call
    // askUpdateAction, which shows the standard error dialog and answers abort while no dialog
    // is installed.
    static void setUpdateErrorDialog(UpdateErrorHandler dialog);
    static UpdateAction askUpdateAction(Dataset &dataset, const DatabaseError &error, UpdateKind kind);

signals:
    void stateChanged(data::Dataset::State state);
    void currentRowChanged(int row);
    void valueChanged(int row, int field);
    void aboutToReset();
    void reset();
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);

private:
    struct Change {
        PendingChange change;
        bool dropped = false; // an inserted row deleted before it was applied
    };
    struct Binding;
    struct Statement;

    int fieldIndexOrThrow(const QString &name) const;
    void read();
    void dropRows();
    void buildFields(const QSqlRecord &record);
    void setState(State state);
    void checkBrowse();
    void requireEditing(const char *what) const;
    void addRow(int at);
    QVariantList storedValues(int row) const;
    void restoreValues(int row, const QVariantList &values);
    void followMaster();
    Statement &statement(UpdateKind kind);
    Statement &prepared(std::unique_ptr<Statement> &s, const QString &sql, UpdateKind kind);
    // Where each parameter of a statement takes its value.
    std::vector<Binding> bindings(const QString &sql) const;
    void prepareServerRead(Statement &modify, const QSqlDatabase &db);
    // Sends one change; returns the row's values as written (a modify takes the server's values
    // of the columns it does not change). `overwrite`: the user chose to write over another
    // user's change.
    QVariantList execute(Statement &s, const PendingChange &change, bool overwrite);
    void clearCache();

    QString m_connectionName;
    QString m_sql;
    QString m_table;
    QHash<QString, QVariant> m_params;
    Dataset *m_master = nullptr;
    QStringList m_masterFields;
    QString m_updateSql[3];
    QStringList m_keyFields;
    UpdateErrorHandler m_errorHandler;

    std::vector<Field> m_fields;
    std::vector<Field> m_extraFields; // calculated and looked-up, after the stored ones
    QHash<QString, int> m_fieldIndex;
    int m_storedCount = 0;

    RowStore m_store;
    std::vector<int> m_rowChange; // per row: index into m_changes, or -1
    std::vector<Change> m_changes;
    int m_current = -1;
    State m_state = State::Inactive;
    QVariantList m_editOriginal;
    const PendingChange *m_applying = nullptr;
    std::unique_ptr<Statement> m_statements[3];
    QStringList m_deleteFirstSql;
    std::vector<std::unique_ptr<Statement>> m_deleteFirst;
};

} // namespace data
