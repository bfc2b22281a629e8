/*
 * Keeps the rows of a select in memory with a current row and an edit state, and caches the user's
 * changes until applyUpdates sends them in one transaction. read() fills the store and buildFields
 * types its columns; edits alter the store in place, and post() records them in m_changes.
 * m_rowChange holds, for each row, the index of its change or -1, so it must gain and lose rows
 * together with the store. Operations that move the current row or send changes first post an open
 * edit through checkBrowse().
 */
#include "data/dataset.h"

#include "data/connections.h"
#include "data/dataset_format.h"
#include "data/dataset_read.h"
#include "data/schema.h"
#include "data/sql.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <optional>

namespace data {

namespace {

// One reporter serves the whole program. Being a local static it exists from the first call,
// whatever the start-up order, and an empty function means that no user interface is installed.
std::function<void(const DatabaseError &)> &errorReporter()
{
    static std::function<void(const DatabaseError &)> reporter;
    return reporter;
}

// Shows a refused statement with the standard error dialog and throws it as shown; with no dialog
// installed (no user interface) it stays an error for the caller to tell.
[[noreturn]] void throwReported(const DatabaseError &error)
{
    if (!errorReporter()) throw DatabaseError(error.message());
    errorReporter()(error);
    // Thrown after the reporter has run, so a ReportedError tells the caller that the user has
    // already seen the message.
    throw ReportedError(error);
}

UpdateErrorHandler &updateErrorDialog()
{
    static UpdateErrorHandler dialog;
    return dialog;
}

FieldType typeOfColumn(ColumnType t)
{
    switch (t) {
    case ColumnType::Text:
        return FieldType::Text;
    case ColumnType::Integer:
    case ColumnType::SmallInt:
        return FieldType::Integer;
    case ColumnType::Float:
        return FieldType::Float;
    case ColumnType::Date:
        return FieldType::Date;
    }
    return FieldType::Other;
}

// Used for columns the schema does not declare, such as expressions; buildFields replaces the
// result where a declaration is found.
FieldType typeOfDriverField(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
        return FieldType::Text;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return FieldType::Date;
    default:
        return FieldType::Other;
    }
}

// The database whose tables a connection reaches, for looking up declared column types.
std::optional<schema::Database> databaseOfConnection(const QString &connectionName)
{
    if (connectionName == QLatin1String(kProgram)) return schema::Database::Program;
    if (connectionName == QLatin1String(kCommercial)) return schema::Database::Commercial;
    if (connectionName == QLatin1String(kAccounting)) return schema::Database::Accounting;
    if (connectionName == QLatin1String(kGeneral)) return schema::Database::General;
    return std::nullopt;
}

// A known connection is searched in its own database alone. For another connection name the first
// table so named in the whole schema is taken. Null means that column types come from the driver.
const schema::Table *declaredTable(const QString &connectionName, const QString &table)
{
    if (table.isEmpty()) return nullptr;
    if (const auto db = databaseOfConnection(connectionName)) return schema::find(*db, table);
    for (const schema::Table &t : schema::tables())
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// Parameter names of a statement, in order of appearance, without the colon; text in quotes is
// not looked at.
QStringList parameterNames(const QString &sql)
{
    QStringList names;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Jumps to the closing quote. A doubled quote, as in 'a''b', is read as two quoted texts
        // side by side and so is skipped as well.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            // With no closing quote the rest of the statement is text, and the names found so far
            // are returned.
            if (end < 0) break;
            i = end;
            continue;
        }
        if (c != u':' || (i + 1 < sql.size() && sql[i + 1] == u':')) continue;
        qsizetype j = i + 1;
        while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
            ++j;
        if (j > i + 1) {
            // Spelled as in the statement, which is how the driver binds it.
            const QString name = sql.mid(i + 1, j - i - 1);
            // A parameter repeated in the statement is listed once.
            if (!names.contains(name, Qt::CaseInsensitive)) names << name;
        }
        // Stops on the name's last character because the loop's own step moves on. In "A=:COD
        // AND", i goes from the colon at 2 to the D at 5 and the scan resumes at 6.
        i = j - 1;
    }
    return names;
}

// Upper case matches the way field names and parameters are stored: "code; name" gives CODE and
// NAME.
QStringList splitFields(const QString &fields)
{
    QStringList out;
    for (const QString &f : fields.split(u';', Qt::SkipEmptyParts))
        out << f.trimmed().toUpper();
    return out;
}

} // namespace

QString updateKindName(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modified:
        return QStringLiteral("Modified");
    case UpdateKind::Inserted:
        return QStringLiteral("Inserted");
    case UpdateKind::Deleted:
        return QStringLiteral("Deleted");
    }
    return {};
}

QString conversionMessage(const QString &text, FieldType type, const QString &caption)
{
    QString message;
    switch (type) {
    case FieldType::Integer:
        message = QStringLiteral("'%1' não é um número inteiro válido").arg(text);
        break;
    case FieldType::Float:
        message = QStringLiteral("'%1' não é um número válido").arg(text);
        break;
    case FieldType::Date:
        message = QStringLiteral("'%1' não é uma data válida").arg(text);
        break;
    default:
        message = QStringLiteral("'%1' não é um valor válido").arg(text);
        break;
    }
    // With the caption "Total" and the text "abc", a Float field gives "Total : 'abc' não é um
    // número válido".
    return caption.isEmpty() ? message : caption + QStringLiteral(" : ") + message;
}

QString rowGoneMessage()
{
    return QStringLiteral("O registo já não existe no servidor: foi eliminado ou o seu código foi alterado "
                          "por outro utilizador. A alteração não foi gravada.");
}

// The base class is built before the members, so the message is composed from conflicts while it
// still holds its rows; only afterwards are they moved into m_conflicts.
RowChangedError::RowChangedError(std::vector<ColumnConflict> conflicts, QVariantList serverValues)
    : DatabaseError([&conflicts] {
          QStringList lines{QStringLiteral("O registo foi alterado por outro utilizador depois de lido.")};
          for (const ColumnConflict &c : conflicts)
              lines << QStringLiteral("%1: no servidor \"%2\", escrito \"%3\"").arg(c.field, c.server, c.typed);
          lines << QStringLiteral("Repetir grava o valor escrito; Ignorar mantém o do servidor.");
          return lines.join(u'\n');
      }()),
      m_conflicts(std::move(conflicts)), m_serverValues(std::move(serverValues))
{
}

// A statement parameter and the field whose new or old value it takes.
struct Dataset::Binding {
    // Kept as spelled in the statement, since the driver binds by that spelling.
    QString name;
    int field;
    bool old;
};

// A prepared update statement and where each of its parameters takes its value.
struct Dataset::Statement {
    std::unique_ptr<Query> query;
    // The driver the query was prepared on, compared in prepared() to notice that the connection
    // has been made anew.
    const QSqlDriver *driver = nullptr;
    std::vector<Binding> bindings;
    // A modify's read of the columns it writes, by the row's old key (null when the statement
    // is not of the form UPDATE table SET column = :param, ... WHERE ...).
    std::unique_ptr<Query> serverRead;
    std::vector<Binding> serverReadBindings;
    std::vector<int> serverReadFields; // the field of each column read
};

Dataset::Dataset(const QString &connectionName, QObject *parent) : QObject(parent), m_connectionName(connectionName) {}

// Defined in this source file because the unique_ptr members need Statement to be complete when
// they are destroyed.
Dataset::~Dataset() = default;

void Dataset::setParam(const QString &name, const QVariant &value)
{
    // ":code", "code" and "CODE" all name the same parameter. The value takes effect at the next
    // read().
    QString key = name.toUpper();
    if (key.startsWith(u':')) key.remove(0, 1);
    m_params.insert(key, value);
}

QVariant Dataset::param(const QString &name) const
{
    // The name is given without a colon here. One that was not set yields an invalid QVariant,
    // which read() would bind as it is.
    return m_params.value(name.toUpper());
}

// The field names serve twice: as fields of the master and as parameters of this select. Passing
// null detaches the dataset, and the connections to a former master are removed first, so it no
// longer triggers reads here.
void Dataset::setMaster(Dataset *master, const QString &fields)
{
    if (m_master) disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterFields = splitFields(fields);
    if (!m_master) return;
    connect(m_master, &Dataset::currentRowChanged, this, &Dataset::followMaster);
    connect(m_master, &Dataset::reset, this, &Dataset::followMaster);
}

void Dataset::setModifySql(const QString &sql)
{
    m_updateSql[int(UpdateKind::Modified)] = sql;
    // Dropping the prepared query makes the next apply prepare the new text; otherwise the old
    // statement would go on being sent.
    m_statements[int(UpdateKind::Modified)].reset();
}

void Dataset::setInsertSql(const QString &sql)
{
    m_updateSql[int(UpdateKind::Inserted)] = sql;
    m_statements[int(UpdateKind::Inserted)].reset();
}

void Dataset::setDeleteSql(const QString &sql)
{
    m_updateSql[int(UpdateKind::Deleted)] = sql;
    m_statements[int(UpdateKind::Deleted)].reset();
    // The row's key is read off the delete statement: "DELETE FROM T WHERE COD = :OLD_COD" gives
    // COD, since mid(4) cuts the prefix. currentKey() depends on this list.
    m_keyFields.clear();
    for (const QString &name : parameterNames(sql))
        if (name.toUpper().startsWith(QLatin1String("OLD_"))) m_keyFields << name.mid(4).toUpper();
}

void Dataset::setDeleteFirstSql(const QStringList &statements)
{
    m_deleteFirstSql = statements;
    m_deleteFirst.clear();
    // One empty slot per statement, at the same index as its text; execute() prepares them when a
    // delete is first sent.
    m_deleteFirst.resize(size_t(statements.size()));
}

// The field waits in m_extraFields and gets its index when buildFields runs, so one added to an
// open dataset appears after the next read.
void Dataset::addCalculatedField(const QString &name, FieldType type,
                                 std::function<QVariant(const Dataset &, int)> calculate)
{
    Field f;
    f.name = name.toUpper();
    f.kind = FieldKind::Calculated;
    f.type = type;
    f.calculate = std::move(calculate);
    m_extraFields.push_back(std::move(f));
}

// The value is worked out on demand in value(): keyField of this row is searched in lookupKeyField
// of the other dataset, and resultField of the row found is returned.
void Dataset::addLookupField(const QString &name, FieldType type, const QString &keyField, Dataset *lookup,
                             const QString &lookupKeyField, const QString &resultField)
{
    Field f;
    f.name = name.toUpper();
    f.kind = FieldKind::Lookup;
    f.type = type;
    f.keyField = keyField.toUpper();
    f.lookupDataset = lookup;
    f.lookupKeyField = lookupKeyField.toUpper();
    f.resultField = resultField.toUpper();
    m_extraFields.push_back(std::move(f));
}

// --- Opening ---

void Dataset::open()
{
    if (isOpen()) return;
    // The state changes only after the read has succeeded, so a failed select does not leave the
    // dataset in Browse.
    read();
    setState(State::Browse);
    emit currentRowChanged(m_current);
}

void Dataset::close()
{
    // A closed dataset holds no statement on its connection.
    for (auto &s : m_statements)
        s.reset();
    for (auto &s : m_deleteFirst)
        s.reset();
    dropRows();
}

// Throws away the rows together with cached and unposted changes. The state is already Inactive
// when reset is emitted, so listeners find a closed dataset, while the field list stays until the
// next read.
void Dataset::dropRows()
{
    if (!isOpen()) return;
    emit aboutToReset();
    m_store.clear();
    m_rowChange.clear();
    m_changes.clear();
    m_current = -1;
    m_editOriginal.clear();
    setState(State::Inactive);
    emit reset();
    emit currentRowChanged(m_current);
}

void Dataset::refresh()
{
    // Keeps the prepared update statements, which the next apply reuses.
    dropRows();
    // Reads with the present parameters and starts again on the first row.
    open();
}

void Dataset::read()
{
    QSqlDatabase db = connection(m_connectionName);
    if (!db.isOpen()) throw DatabaseError(QStringLiteral("A ligação %1 não está aberta.").arg(m_connectionName));
    Query q(db);
    // Rows are read once from first to last, so the driver need not keep them for going back. This
    // has to be set before the statement is executed.
    q.raw().setForwardOnly(true);
    q.prepare(m_sql);
    for (const QString &name : parameterNames(m_sql)) {
        QVariant v = m_params.value(name.toUpper());
        const int masterField = m_masterFields.indexOf(name.toUpper());
        // A master field takes precedence over a value set by setParam under the same name. A
        // master without a current row supplies an invalid QVariant in its place.
        if (m_master && masterField >= 0) {
            const int f = m_master->fieldIndex(name);
            v = (f >= 0 && m_master->currentRow() >= 0) ? m_master->value(m_master->currentRow(), f) : QVariant();
        }
        q.bind(name, v);
    }
    // Executed before the old rows are touched: when the select fails, the exception leaves the
    // store and the change cache as they were.
    q.exec();

    emit aboutToReset();
    buildFields(q.raw().record());
    m_changes.clear();
    m_rowChange.clear();
    m_editOriginal.clear();
    m_store.clear();
    QSqlQuery &raw = q.raw();
    // Some drivers, SQLite's among them, cannot tell the number of rows and return -1; the store
    // then grows as rows arrive.
    if (raw.size() > 0) m_store.reserve(raw.size());
    readRows(raw, m_store, m_connectionName);
    raw.finish();
    // Freshly read rows have no change yet. The vector must be as long as the store, because row
    // numbers index both.
    m_rowChange.assign(size_t(m_store.rowCount()), -1);
    m_current = m_store.rowCount() > 0 ? 0 : -1;
    emit reset();
}

// Lays out m_fields with the columns of the select first and the calculated and lookup fields
// after them. It must run before the rows are read, as it also gives the store its column types.
void Dataset::buildFields(const QSqlRecord &record)
{
    const schema::Table *table = declaredTable(m_connectionName, m_table);
    m_fields.clear();
    m_fieldIndex.clear();
    std::vector<FieldType> types;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        Field field;
        field.name = f.name().toUpper();
        field.type = typeOfDriverField(f);
        field.size = f.length() > 0 && field.type == FieldType::Text ? f.length() : 0;
        if (table) {
            // The declared type and width win over the driver's, so a column the schema knows has
            // the same type whatever the driver reports.
            if (const schema::Column *c = schema::findColumn(*table, field.name)) {
                field.type = typeOfColumn(c->type);
                field.size = c->width;
            }
        }
        types.push_back(field.type);
        m_fieldIndex.insert(field.name, int(m_fields.size()));
        m_fields.push_back(std::move(field));
    }
    // The dividing line used throughout the class: indexes below it are columns of the store,
    // those from it upwards are worked out in value(). With 5 columns and 2 extra fields, 0 to 4
    // are stored and 5 and 6 are not.
    m_storedCount = int(m_fields.size());
    for (const Field &f : m_extraFields) {
        m_fieldIndex.insert(f.name, int(m_fields.size()));
        m_fields.push_back(f);
    }
    m_store.setColumns(types);
}

// --- Fields ---

int Dataset::fieldIndex(const QString &name) const
{
    // Case does not matter, and -1 means that there is no such field, which callers must test
    // before using the index.
    return m_fieldIndex.value(name.toUpper(), -1);
}

int Dataset::fieldIndexOrThrow(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0) throw DatabaseError(QStringLiteral("%1: o campo %2 não existe.").arg(objectName(), name.toUpper()));
    return i;
}

const Field &Dataset::field(const QString &name) const
{
    return m_fields[size_t(fieldIndexOrThrow(name))];
}

QVariant Dataset::value(int row, int field) const
{
    // A row or field out of range yields an invalid QVariant instead of an error, so value(-1, f)
    // in an empty dataset is allowed.
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount()) return {};
    if (field < m_storedCount) return m_store.value(row, field);
    const Field &f = m_fields[size_t(field)];
    if (f.kind == FieldKind::Calculated) return f.calculate ? f.calculate(*this, row) : QVariant();
    const int key = fieldIndex(f.keyField);
    if (!f.lookupDataset || key < 0) return {};
    // The search runs again at each call, so a lookup follows changes in the other dataset at the
    // cost of a scan. The key is fetched through value(), so it may itself be a calculated field.
    const int found = f.lookupDataset->findRow(f.lookupKeyField, {value(row, key)});
    // A key without a match gives a null of the field's own type.
    return found < 0 ? nullValue(f.type) : f.lookupDataset->value(found, f.resultField);
}

void Dataset::setValue(const QString &field, const QVariant &value)
{
    setValue(fieldIndexOrThrow(field), value);
}

// Writes into the current row of the store at once; the values from before the edit are in
// m_editOriginal, from which cancel() restores them.
void Dataset::setValue(int field, const QVariant &value)
{
    requireEditing("setValue");
    if (field < 0 || field >= m_storedCount)
        throw DatabaseError(QStringLiteral("%1: só os campos guardados podem ser alterados.").arg(objectName()));
    const FieldType type = m_fields[size_t(field)].type;
    bool ok = true;
    QVariant typed = convertValue(value, type, &ok);
    // Thrown before the store is written, so text that does not convert leaves the old value in
    // place.
    if (!ok) throw ConversionError(conversionMessage(value.toString(), type));
    if (type == FieldType::Text && !typed.isNull()) typed = trimmedValue(typed);
    m_store.setValue(m_current, field, typed);
    emit valueChanged(m_current, field);
}

// --- Moving and searching ---

void Dataset::setCurrentRow(int row)
{
    if (!isOpen() || rowCount() == 0) return;
    // Out-of-range requests go to the nearest row: with 5 rows, 12 becomes 4 and -3 becomes 0.
    row = std::clamp(row, 0, rowCount() - 1);
    if (row == m_current) return;
    // The open edit is posted while m_current still points at its row, because post() takes the
    // values from there.
    checkBrowse();
    // Clamped a second time because posting emits signals, and a listener may have changed the
    // number of rows.
    m_current = std::clamp(row, 0, rowCount() - 1);
    emit currentRowChanged(m_current);
}

// Returns the first row in which the fields match their values, paired by position, as in
// "ANO;MES" with {2, 3}. The result is -1 when the counts differ, a field is unknown or a value
// does not convert to its field's type. The current row does not move.
int Dataset::findRow(const QString &fields, const QVariantList &values) const
{
    const QStringList names = splitFields(fields);
    if (names.isEmpty() || names.size() != values.size()) return -1;
    std::vector<int> index;
    QVariantList typed;
    for (int i = 0; i < names.size(); ++i) {
        const int f = fieldIndex(names[i]);
        if (f < 0) return -1;
        bool ok = true;
        QVariant v = convertValue(values[i], m_fields[size_t(f)].type, &ok);
        if (!ok) return -1;
        index.push_back(f);
        typed << v;
    }
    for (int row = 0; row < rowCount(); ++row) {
        bool match = true;
        for (size_t i = 0; i < index.size() && match; ++i) {
            const int f = index[i];
            // Stored columns are compared inside the store; calculated and lookup fields have to
            // be worked out for the row first.
            match = f < m_storedCount ? m_store.equals(row, f, typed[int(i)]) : value(row, f) == typed[int(i)];
        }
        if (match) return row;
    }
    return -1;
}

bool Dataset::locate(const QString &fields, const QVariantList &values)
{
    // An open edit is posted even when the search then finds nothing; in that case the current row
    // stays where it is.
    checkBrowse();
    const int row = findRow(fields, values);
    if (row < 0) return false;
    setCurrentRow(row);
    return true;
}

// Values in the order of the delete statement's key parameters. With no current row the entries
// are invalid QVariants, and without such parameters the list is empty.
QVariantList Dataset::currentKey() const
{
    QVariantList key;
    for (const QString &f : m_keyFields)
        key << value(m_current, fieldIndex(f));
    return key;
}

void Dataset::followMaster()
{
    if (!isOpen()) return;
    checkBrowse();
    // The detail's rows are read anew for the master's current row; changes it has cached for
    // another master row stay in the cache and are sent by the next apply.
    std::vector<Change> pending = std::move(m_changes);
    read();
    // read() empties the cache, so the changes go back only after it. The rows just read carry no
    // link to them.
    m_changes = std::move(pending);
    setState(State::Browse);
    emit currentRowChanged(m_current);
}

// --- Editing ---

void Dataset::setState(State state)
{
    // Setting the present state again emits nothing, so listeners hear real transitions alone.
    if (m_state == state) return;
    m_state = state;
    emit stateChanged(state);
}

void Dataset::requireEditing(const char *what) const
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DatabaseError(
            QStringLiteral("%1: %2 fora de edição ou inserção.").arg(objectName(), QLatin1String(what)));
}

void Dataset::checkBrowse()
{
    // Posting only caches the change; nothing is sent to the server here.
    if (m_state == State::Edit || m_state == State::Insert) post();
}

// A value's position in the list is its field index. PendingChange and execute() rely on this when
// they pick values by Binding::field.
QVariantList Dataset::storedValues(int row) const
{
    QVariantList values;
    values.reserve(m_storedCount);
    for (int f = 0; f < m_storedCount; ++f)
        values << m_store.value(row, f);
    return values;
}

void Dataset::restoreValues(int row, const QVariantList &values)
{
    for (int f = 0; f < m_storedCount; ++f) {
        // Equal values are passed over, so views are told just about the fields that really change
        // back.
        if (m_store.equals(row, f, values[f])) continue;
        m_store.setValue(row, f, values[f]);
        emit valueChanged(row, f);
    }
}

void Dataset::edit()
{
    if (!isOpen()) throw DatabaseError(QStringLiteral("%1: a tabela não está aberta.").arg(objectName()));
    if (m_state == State::Edit || m_state == State::Insert) return;
    if (m_current < 0) return; // nothing to edit in an empty dataset
    // Taken before the state allows setValue(). post() compares against this copy and cancel()
    // restores it.
    m_editOriginal = storedValues(m_current);
    setState(State::Edit);
}

// Accepts positions from 0 to rowCount(), the latter adding at the end. An open edit is posted
// first, since the new row becomes the current one.
void Dataset::addRow(int at)
{
    if (!isOpen()) throw DatabaseError(QStringLiteral("%1: a tabela não está aberta.").arg(objectName()));
    checkBrowse();
    emit aboutToInsertRow(at);
    m_store.insertRow(at);
    // Keeps the links in step with the store: rows after the new one shift by one in both. The
    // links themselves stay valid, as they index m_changes and not rows.
    m_rowChange.insert(m_rowChange.begin() + at, -1);
    m_current = at;
    emit rowInserted(at);
    setState(State::Insert);
    emit currentRowChanged(m_current);
}

void Dataset::insert()
{
    // Goes in before the current row; with none current, -1 becomes 0.
    addRow(std::max(m_current, 0));
}

void Dataset::append()
{
    addRow(rowCount());
}

void Dataset::post()
{
    if (m_state == State::Edit) {
        const QVariantList now = storedValues(m_current);
        // An edit that changed nothing sends nothing.
        bool changed = false;
        for (int f = 0; f < m_storedCount && !changed; ++f)
            changed = !m_store.equals(m_current, f, m_editOriginal[f]);
        if (changed) {
            int &link = m_rowChange[size_t(m_current)];
            // A row has one change, however often it is edited. Read as 10, posted as 12 and later
            // as 15, it keeps 10 as the old value and 15 as the new one, so the comparison with
            // the server still starts from what was read. A row inserted earlier stays an insert,
            // with newer values.
            if (link < 0) {
                m_changes.push_back({{UpdateKind::Modified, now, m_editOriginal}});
                link = int(m_changes.size()) - 1;
            } else {
                m_changes[size_t(link)].change.newValues = now;
            }
        }
    } else if (m_state == State::Insert) {
        // An inserted row is cached even if no field was filled in. It has no old values.
        m_changes.push_back({{UpdateKind::Inserted, storedValues(m_current), {}}});
        m_rowChange[size_t(m_current)] = int(m_changes.size()) - 1;
    } else {
        return;
    }
    m_editOriginal.clear();
    setState(State::Browse);
}

// Undoes the open edit or insert alone; changes already posted stay in the cache.
void Dataset::cancel()
{
    if (m_state == State::Edit) {
        restoreValues(m_current, m_editOriginal);
        m_editOriginal.clear();
        setState(State::Browse);
    } else if (m_state == State::Insert) {
        const int row = m_current;
        // Browse first: a view that moves the current row when the row goes must not post it.
        setState(State::Browse);
        emit aboutToRemoveRow(row);
        m_store.removeRow(row);
        m_rowChange.erase(m_rowChange.begin() + row);
        // The row that moves up becomes current, or the last one when the end was removed: of 3
        // rows, removing row 2 gives min(2, 1) = 1, and removing a sole row gives -1.
        m_current = std::min(row, rowCount() - 1);
        emit rowRemoved(row);
        emit currentRowChanged(m_current);
    }
}

void Dataset::remove()
{
    // A row still being inserted has no entry in the cache, so cancelling it is enough.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // Puts the values from before the edit back first, so unposted typing does not reach the
    // cached delete.
    if (m_state == State::Edit) cancel();
    if (m_current < 0) return;
    const int row = m_current;
    const int link = m_rowChange[size_t(row)];
    if (link < 0) {
        // Without a link the row has no cached change of its own, so the same values serve as new
        // and old.
        const QVariantList values = storedValues(row);
        m_changes.push_back({{UpdateKind::Deleted, values, values}});
    } else {
        Change &c = m_changes[size_t(link)];
        // The server does not know a row inserted since the last apply, so nothing has to be sent.
        // The entry is marked and not erased, because erasing would shift the indexes held by
        // other rows in m_rowChange.
        if (c.change.kind == UpdateKind::Inserted)
            c.dropped = true;
        else
            c.change.kind = UpdateKind::Deleted; // keeps the values as last read
    }
    emit aboutToRemoveRow(row);
    m_store.removeRow(row);
    m_rowChange.erase(m_rowChange.begin() + row);
    m_current = std::min(row, rowCount() - 1);
    emit rowRemoved(row);
    emit currentRowChanged(m_current);
}

// --- Change cache ---

bool Dataset::updatesPending() const
{
    // An open edit or insert counts as pending even before a value has been altered.
    if (m_state == State::Edit || m_state == State::Insert) return true;
    for (const Change &c : m_changes)
        if (!c.dropped) return true;
    return false;
}

// Copies in the order the changes were made. An edit that has not been posted is missing from the
// list.
std::vector<PendingChange> Dataset::pendingChanges() const
{
    std::vector<PendingChange> out;
    for (const Change &c : m_changes)
        if (!c.dropped) out.push_back(c.change);
    return out;
}

void Dataset::cancelUpdates()
{
    // Ends the open edit first, so that when nothing is cached the dataset need not be read again.
    // When it is, the first row becomes current.
    cancel();
    // Rows go back to their values as last read: simplest by reading them again.
    if (!m_changes.empty()) refresh();
}

void Dataset::clearCache()
{
    m_changes.clear();
    // The links must go together with the changes, or rows would point into an emptied list.
    std::fill(m_rowChange.begin(), m_rowChange.end(), -1);
}

Dataset::Statement &Dataset::statement(UpdateKind kind)
{
    return prepared(m_statements[int(kind)], m_updateSql[int(kind)], kind);
}

// Returns the statement kept in the slot, or prepares it on first use. The kind decides whether a
// modify's server read is added and is named in the error when there is no text.
Dataset::Statement &Dataset::prepared(std::unique_ptr<Statement> &s, const QString &sql, UpdateKind kind)
{
    QSqlDatabase db = connection(m_connectionName);
    // A connection opened anew has another driver object, on which the old query cannot run, so
    // the statement is then prepared again.
    if (s && s->driver == db.driver()) return *s;
    if (sql.isEmpty())
        throw DatabaseError(
            QStringLiteral("%1: não há instrução para o registo %2.").arg(objectName(), updateKindName(kind)));
    // Completed aside and moved into the slot at the end: if a parameter is unknown or preparing
    // fails, no half-made statement is left for the next apply.
    auto made = std::make_unique<Statement>();
    made->bindings = bindings(sql);
    made->query = std::make_unique<Query>(db);
    made->query->prepare(sql);
    made->driver = db.driver();
    if (kind == UpdateKind::Modified) prepareServerRead(*made, db);
    s = std::move(made);
    return *s;
}

std::vector<Dataset::Binding> Dataset::bindings(const QString &sql) const
{
    std::vector<Binding> out;
    for (const QString &name : parameterNames(sql)) {
        int f = fieldIndex(name);
        bool old = false;
        // The name as written is tried first, so a stored column really called OLD_X takes its own
        // new value. Otherwise :OLD_COD means the old value of COD.
        if ((f < 0 || f >= m_storedCount) && name.toUpper().startsWith(QLatin1String("OLD_"))) {
            f = fieldIndex(name.mid(4));
            old = true;
        }
        // Calculated and lookup fields are refused too, since the lists of old and new values hold
        // stored fields alone.
        if (f < 0 || f >= m_storedCount)
            throw DatabaseError(
                QStringLiteral("%1: o parâmetro :%2 não corresponde a nenhum campo.").arg(objectName(), name));
        out.push_back({name, f, old});
    }
    return out;
}

// The modify statement read backwards: its table, the columns it sets from fields, and its
// condition on the old key give "SELECT columns FROM table WHERE condition".
void Dataset::prepareServerRead(Statement &modify, const QSqlDatabase &db)
{
    // "UPDATE T SET A = :A, B = :B WHERE COD = :OLD_COD" splits into T, "A = :A, B = :B" and "COD
    // = :OLD_COD", from which comes "SELECT A, B FROM T WHERE COD = :OLD_COD".
    static const QRegularExpression shape(QStringLiteral(R"(^\s*UPDATE\s+(\S+)\s+SET\s+(.+?)\s+WHERE\s+(.+)$)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression assignment(
        QStringLiteral(R"(([A-Za-z_][A-Za-z0-9_]*)\s*=\s*:([A-Za-z_][A-Za-z0-9_]*))"));
    const QRegularExpressionMatch m = shape.match(m_updateSql[int(UpdateKind::Modified)]);
    // Without this shape serverRead stays null, and execute() then writes the typed values without
    // comparing them with the server's.
    if (!m.hasMatch()) return;
    QStringList columns;
    std::vector<int> fields;
    for (auto it = assignment.globalMatch(m.captured(2)); it.hasNext();) {
        const QRegularExpressionMatch a = it.next();
        const int f = fieldIndex(a.captured(2));
        // Parameters that are not stored fields have no old value to compare, so their columns are
        // left out of the read.
        if (f < 0 || f >= m_storedCount) continue;
        columns << a.captured(1);
        fields.push_back(f);
    }
    if (columns.isEmpty()) return;
    const QString where = m.captured(3);
    // Bound apart from the update itself, because the condition uses only some of the statement's
    // parameters.
    modify.serverReadBindings = bindings(where);
    modify.serverReadFields = std::move(fields);
    modify.serverRead = std::make_unique<Query>(db);
    modify.serverRead->prepare(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(QStringLiteral(", ")), m.captured(1), where));
}

// Sends one change and returns the values the row has on the server afterwards, which may differ
// from those typed. Throws RowChangedError on a conflict and DatabaseError for other failures; the
// caller owns the transaction and has to roll it back.
QVariantList Dataset::execute(Statement &s, const PendingChange &change, bool overwrite)
{
    QVariantList written = change.newValues;
    if (change.kind == UpdateKind::Modified && s.serverRead) {
        Query &read = *s.serverRead;
        for (const Binding &b : s.serverReadBindings)
            read.bind(b.name, (b.old ? change.oldValues : change.newValues).value(b.field));
        read.exec();
        // No row: the modify finds none either and says so below.
        if (read.next()) {
            QVariantList server = change.newValues;
            std::vector<ColumnConflict> conflicts;
            for (size_t c = 0; c < s.serverReadFields.size(); ++c) {
                const int f = s.serverReadFields[c];
                const FieldType type = m_fields[size_t(f)].type;
                QVariant now = storedValue(read.value(int(c)), type);
                // Starts as the typed values and takes the server's for the columns read. The
                // conflict error carries this list, so that Skip can show it in the row.
                server[f] = now;
                const QVariant &was = change.oldValues[f];
                if (sameValue(change.newValues[f], was, type)) {
                    // Read as 10, left at 10 and now 12 on the server: 12 is written back, where
                    // the cached 10 would undo the other user's work.
                    written[f] = now; // not changed here: another user's change stays
                } else if (!overwrite && !sameValue(now, was, type)) {
                    // Read as 10, typed as 15 and now 12 on the server: a conflict. If the server
                    // still has 10 there is none, and with overwrite set the 15 is written without
                    // asking.
                    conflicts.push_back(
                        {m_fields[size_t(f)].name, editText(now, type), editText(change.newValues[f], type)});
                }
            }
            // Releases the result before the update runs on the same connection or the conflict is
            // thrown.
            read.raw().finish();
            if (!conflicts.empty()) throw RowChangedError(std::move(conflicts), std::move(server));
        }
    }
    if (change.kind == UpdateKind::Deleted) {
        // These go out before the row's own delete, in the caller's transaction, so a failure
        // undoes them together. How many rows they affect is not checked.
        for (qsizetype i = 0; i < m_deleteFirstSql.size(); ++i) {
            Statement &first = prepared(m_deleteFirst[size_t(i)], m_deleteFirstSql[i], UpdateKind::Deleted);
            for (const Binding &b : first.bindings)
                first.query->bind(b.name, (b.old ? change.oldValues : change.newValues).value(b.field));
            first.query->exec();
        }
    }
    for (const Binding &b : s.bindings) {
        // New values come from written and not from change.newValues, so columns merged from the
        // server above are sent as they now stand.
        const QVariantList &values = b.old ? change.oldValues : written;
        // An insert has no old values; the size test then binds an invalid QVariant instead of
        // reading past the list.
        s.query->bind(b.name, b.field < values.size() ? values[b.field] : QVariant());
    }
    s.query->exec();
    // A modify or delete that finds no row would otherwise lose the user's change unseen.
    if (change.kind != UpdateKind::Inserted && s.query->rowsAffected() == 0) throw DatabaseError(rowGoneMessage());
    return written;
}

// Sends the cached changes in the order they were made. The cache is cleared at the very end, so
// when this throws, the changes are still there for another apply.
void Dataset::applyUpdates()
{
    checkBrowse();
    std::vector<size_t> order;
    for (size_t i = 0; i < m_changes.size(); ++i)
        if (!m_changes[i].dropped) order.push_back(i);
    if (order.empty()) {
        // What remains are inserts removed before they were sent; they are forgotten without
        // opening a transaction.
        clearCache();
        return;
    }
    QSqlDatabase db = connection(m_connectionName);
    // These lists share their indexes with m_changes and live outside the loop, so the user's
    // earlier answers hold when the changes are sent again.
    std::vector<bool> skipped(m_changes.size(), false);
    std::vector<bool> overwrite(m_changes.size(), false);
    // What each row shows once the apply is committed, where it is not what was typed.
    std::vector<std::optional<QVariantList>> shown(m_changes.size());
    // One attempt sends every change not skipped. When a statement fails, the transaction is
    // rolled back before the user is asked (no locks are held while the dialog waits); retry and
    // skip then start a new transaction that sends the earlier changes again, so the apply stays
    // one transaction on every backend (PostgreSQL refuses further statements in a transaction
    // after a failed one).
    for (;;) {
        // Optional so that it can be ended in the catch block below, before the handler runs.
        std::optional<Transaction> tx;
        try {
            tx.emplace(db);
        } catch (const DatabaseError &e) {
            throwReported(e);
        }
        bool restart = false;
        for (size_t i : order) {
            if (skipped[i]) continue;
            const PendingChange &change = m_changes[i].change;
            try {
                shown[i] = execute(statement(change.kind), change, overwrite[i]);
            } catch (const DatabaseError &e) {
                tx.reset();
                UpdateAction action = UpdateAction::Abort;
                if (m_errorHandler) {
                    // Points at the failing change only while the handler runs, and is cleared on
                    // both ways out.
                    m_applying = &change;
                    try {
                        action = m_errorHandler(*this, e, change.kind);
                    } catch (...) {
                        m_applying = nullptr;
                        throw;
                    }
                    m_applying = nullptr;
                    // The handler (the update-error dialog) has shown the error.
                    if (action == UpdateAction::Abort) throw ReportedError(e);
                } else {
                    throwReported(e);
                }
                // Retry means two things: after a conflict the typed values are to overwrite the
                // server's, after another error the change is simply sent again.
                const auto *changed = dynamic_cast<const RowChangedError *>(&e);
                if (action == UpdateAction::Skip) {
                    skipped[i] = true;
                    // The row keeps the other user's values.
                    shown[i] = changed ? std::optional(changed->serverValues()) : std::nullopt;
                } else if (changed) {
                    overwrite[i] = true;
                }
                // Of three changes, when the second fails and is retried, the first was rolled
                // back with it; the new attempt therefore begins at the first again.
                restart = true;
                break;
            }
        }
        if (restart) continue;
        try {
            tx->commit();
        } catch (const DatabaseError &e) {
            // A refused commit is not offered for retry: it is reported and thrown, with the cache
            // intact.
            throwReported(e);
        }
        break;
    }
    for (int row = 0; row < rowCount(); ++row) {
        const int link = m_rowChange[size_t(row)];
        // Shows in the row what was really stored, including columns merged from other users. A
        // change skipped for a reason other than a conflict has no list, so its row keeps the
        // typed values.
        if (link >= 0 && shown[size_t(link)]) restoreValues(row, *shown[size_t(link)]);
    }
    // Skipped changes are forgotten as well and are not offered at the next apply.
    clearCache();
}

// --- Program-wide hooks ---

void Dataset::setErrorReporter(std::function<void(const DatabaseError &)> reporter)
{
    errorReporter() = std::move(reporter);
}

// Does nothing when no reporter is installed, and unlike throwReported() it returns to the caller.
void Dataset::reportError(const DatabaseError &error)
{
    if (errorReporter()) errorReporter()(error);
}

void Dataset::setUpdateErrorDialog(UpdateErrorHandler dialog)
{
    updateErrorDialog() = std::move(dialog);
}

// Has the parameters and result of an UpdateErrorHandler. Without a dialog the error goes to the
// reporter and the answer is Abort, upon which applyUpdates ends with a ReportedError.
UpdateAction Dataset::askUpdateAction(Dataset &dataset, const DatabaseError &error, UpdateKind kind)
{
    if (updateErrorDialog()) return updateErrorDialog()(dataset, error, kind);
    reportError(error);
    return UpdateAction::Abort;
}

} // namespace data
