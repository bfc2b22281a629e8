// Applying a dataset's cached changes on SQLite and on PostgreSQL: keys found by their old
// value, retry / skip / abort of a refused change, a second user's insert and delete, master and
// detail, dates; rows read from the driver's result handle as the driver's own values give them.
#include "data/dataset_read.h"
#include "test_dataset_fixture.h"

#include <QtTest>
#include <ctime>
#include <optional>

using data::Dataset;
using data::UpdateAction;
using data::UpdateKind;
using namespace datasettest;

namespace {

// The one name under which the tests open the second connection, so cleanup can close it by name
// whether or not the test used it.
const char *kSecond = "SEGUNDA";

// An error handler that records what it was asked and answers from a list (abort when empty).
struct ScriptedHandler {
    // Each call takes the first answer away. With {Retry}, a statement refused a second time finds
    // the list empty and gets Abort, so a test cannot loop on retries.
    QList<UpdateAction> answers;
    // Filled before the check of the failing row, together with messages, so its size is the
    // number of times the handler was called, including calls that end in the early Abort.
    QList<UpdateKind> kinds;
    QStringList messages;
    // Runs after the call is recorded and before the answer is given, which lets a test change the
    // database while applyUpdates is waiting. Left empty, it is skipped.
    std::function<void()> beforeAnswer;

    // The returned closure keeps a pointer to this object, so the object must stay alive and in
    // place for as long as the dataset may call the handler.
    data::UpdateErrorHandler handler()
    {
        return [this](Dataset &ds, const data::DatabaseError &e, UpdateKind kind) {
            kinds << kind;
            messages << e.message();
            // The handler sees the failing row.
            if (!ds.applyingChange() || ds.applyingChange()->kind != kind) return UpdateAction::Abort;
            if (beforeAnswer) beforeAnswer();
            return answers.isEmpty() ? UpdateAction::Abort : answers.takeFirst();
        };
    }
};

} // namespace

// Qt Test pairs each slot with the slot of the same name plus _data and runs it once per row found
// there. cleanup follows each of these runs, also after a failed or skipped one, so connections,
// the installation and the time zone are put back there and not at the end of a test.
class TestPgDataset : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void backends_data();
    void keyChangeFindsRowByOldKey_data() { backends_data(); }
    void keyChangeFindsRowByOldKey();
    void refusedChange_data();
    void refusedChange();
    void retryRunsTheStatementAgain_data() { backends_data(); }
    void retryRunsTheStatementAgain();
    void withoutHandlerReportsAndKeepsCache_data() { backends_data(); }
    void withoutHandlerReportsAndKeepsCache();
    void keyInsertedMeanwhile_data() { backends_data(); }
    void keyInsertedMeanwhile();
    void rowChangedMeanwhile_data();
    void rowChangedMeanwhile();
    void detailFollowsMaster_data() { backends_data(); }
    void detailFollowsMaster();
    void datesSurfaceAsDateTime_data() { backends_data(); }
    void datesSurfaceAsDateTime();
    void datesKeepTheirWallClockInEveryZone_data();
    void datesKeepTheirWallClockInEveryZone();
    void directReadingGivesTheDriversValues_data();
    void directReadingGivesTheDriversValues();
    void directReadingOfManyRows_data() { backends_data(); }
    void directReadingOfManyRows();

private:
    // Fills m_inst for the current data row and connects it. False means that the backend is not
    // available, and then m_inst is null.
    bool openInstallation();
    QSqlDatabase second();

    // Made anew for each data row and dropped in cleanup, so rows and tables left by one run are
    // not seen by the next.
    std::unique_ptr<testsupport::Installation> m_inst;
    // The process's TZ (null when unset) while a test runs in another zone.
    std::optional<QByteArray> m_zone;
};

void TestPgDataset::backends_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << "sqlite";
    QTest::newRow("postgres") << "postgres";
}

void TestPgDataset::init() {}

void TestPgDataset::cleanup()
{
    // The environment belongs to the whole process, so a zone left behind would carry over into
    // the tests that follow. An empty optional means that the test did not touch TZ, whereas a
    // null array inside it means that TZ was unset before.
    if (m_zone) {
        if (m_zone->isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", *m_zone);
        // The C library keeps its own copy of the zone rules; tzset makes it take up the TZ just
        // restored.
        tzset();
        m_zone.reset();
    }
    // The second connection is closed before the installation goes, because it was opened on that
    // installation's database.
    data::closeConnection(QLatin1String(kSecond));
    m_inst.reset();
}

bool TestPgDataset::openInstallation()
{
    // QFETCH reads the current data row, so each test that opens an installation needs a QString
    // column named backend.
    QFETCH(QString, backend);
    m_inst = testsupport::Installation::forBackend(backend);
    if (!m_inst) return false;
    m_inst->connectAll();
    return true;
}

// Another user's connection to the same program database.
QSqlDatabase TestPgDataset::second()
{
    // Opened on first use and then reused, so several calls within one test speak for the same
    // other user. It takes its settings from m_inst, which openInstallation must have filled.
    if (!data::isConnected(QLatin1String(kSecond)))
        data::openConnection(m_inst->config(), QLatin1String(kSecond), m_inst->company().programAlias, m_inst->login());
    return data::connection(QLatin1String(kSecond));
}

// A macro because QSKIP works by returning from the function it stands in: inside a helper it
// would leave the helper alone and the test would go on with a null m_inst.
#define OPEN_INSTALLATION()                                                                                            \
    if (!openInstallation()) QSKIP("TESSARIL_TEST_PG is not set")

void TestPgDataset::keyChangeFindsRowByOldKey()
{
    OPEN_INSTALLATION();
    addCostType(program(), 1, "MAO DE OBRA");
    addCostType(program(), 2, "ENERGIA");
    Dataset ds(QLatin1String(data::kProgram));
    configureCostTypes(ds);
    ds.open();
    QVERIFY(ds.locate("CODIGO", {2}));
    ds.edit();
    // The server still has this row under key 2, so an UPDATE looking for the new key 7 would
    // match nothing. The statement has to search by the value read at open.
    ds.setValue("CODIGO", 7);
    ds.setValue("DESIGNACAO", "ELECTRICIDADE");
    ds.applyUpdates();
    QCOMPARE(serverCostTypes(program()), QStringList({"1=MAO DE OBRA", "7=ELECTRICIDADE"}));
    QVERIFY(!ds.updatesPending());
    ds.refresh();
    // Row index 1 was being edited, yet after refresh the cursor stands on the first row. Going
    // back to the edited row takes relocate with the new key.
    QCOMPARE(ds.currentRow(), 0);
    QVERIFY(ds.relocate({7}));
    QCOMPARE(ds.value("DESIGNACAO").toString(), QString("ELECTRICIDADE"));
}

void TestPgDataset::refusedChange_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<UpdateAction>("answer");
    // Two backends by two answers give four rows.
    for (const char *backend : {"sqlite", "postgres"}) {
        QTest::addRow("%s skip", backend) << backend << UpdateAction::Skip;
        QTest::addRow("%s abort", backend) << backend << UpdateAction::Abort;
    }
}

// Two pending rows, the second refused by the server (its new key is taken).
void TestPgDataset::refusedChange()
{
    OPEN_INSTALLATION();
    QFETCH(UpdateAction, answer);
    for (int code : {1, 2, 3})
        addCostType(program(), code, QStringLiteral("TIPO %1").arg(code));
    Dataset ds(QLatin1String(data::kProgram));
    configureCostTypes(ds);
    ScriptedHandler handler;
    handler.answers = {answer};
    ds.setUpdateErrorHandler(handler.handler());
    ds.open();
    // Row 2 is edited first so that it stands first among the pending changes. The server has then
    // accepted one change when it refuses the other, and the two answers differ in what becomes of
    // the accepted one.
    ds.locate("CODIGO", {2});
    ds.edit();
    ds.setValue("DESIGNACAO", "SEGUNDO");
    ds.locate("CODIGO", {1}); // posts the first change
    ds.edit();
    // Key 3 belongs to the third row, so the UPDATE of row 1 breaks the unique key.
    ds.setValue("CODIGO", 3);

    if (answer == UpdateAction::Skip) {
        // Skip gives up the refused change alone: row 2 is stored, row 1 stays as it was on the
        // server, and the cache ends up empty.
        ds.applyUpdates();
        QCOMPARE(serverCostTypes(program()), QStringList({"1=TIPO 1", "2=SEGUNDO", "3=TIPO 3"}));
        QVERIFY(!ds.updatesPending());
        // The skipped edit is gone from the cache, so reading again brings back key 1 and its old
        // text.
        ds.refresh();
        QCOMPARE(ds.value("CODIGO").toInt(), 1);
        QCOMPARE(ds.value("DESIGNACAO").toString(), QString("TIPO 1"));
    } else {
        // Abort undoes the whole batch: "2=TIPO 2" below shows that the change accepted before the
        // refusal was taken back as well.
        QVERIFY_THROWS_EXCEPTION(data::DatabaseError, ds.applyUpdates());
        QCOMPARE(serverCostTypes(program()), QStringList({"1=TIPO 1", "2=TIPO 2", "3=TIPO 3"}));
        const auto pending = ds.pendingChanges();
        QCOMPARE(pending.size(), size_t(2));
        // Column positions are looked up by name because oldValues and newValues are indexed by
        // field position.
        const int code = ds.fieldIndex("CODIGO"), name = ds.fieldIndex("DESIGNACAO");
        QCOMPARE(pending[0].newValues[name].toString(), QString("SEGUNDO"));
        QCOMPARE(pending[1].newValues[code].toInt(), 3);
        // The old key survives the failed attempt. Without it a later applyUpdates could not find
        // the row, which the server still knows as 1.
        QCOMPARE(pending[1].oldValues[code].toInt(), 1);
        // The rows keep what the user typed.
        QCOMPARE(ds.value("CODIGO").toInt(), 3);
    }
    // One entry, though two changes were sent: the handler is not asked about a change the server
    // accepts.
    QCOMPARE(handler.kinds, QList<UpdateKind>({UpdateKind::Modified}));
    QVERIFY(!handler.messages.first().isEmpty());
}

void TestPgDataset::retryRunsTheStatementAgain()
{
    OPEN_INSTALLATION();
    for (int code : {1, 2, 3})
        addCostType(program(), code, QStringLiteral("TIPO %1").arg(code));
    Dataset ds(QLatin1String(data::kProgram));
    configureCostTypes(ds);
    ScriptedHandler handler;
    // A single Retry. If the second run were refused too, the handler would answer Abort and
    // applyUpdates would throw.
    handler.answers = {UpdateAction::Retry};
    // While the dialog waits, another user frees the code.
    handler.beforeAnswer = [&] { data::execute(second(), "DELETE FROM TIPOCUSTO WHERE CODIGO = 3"); };
    ds.setUpdateErrorHandler(handler.handler());
    ds.open();
    ds.locate("CODIGO", {2});
    ds.edit();
    ds.setValue("DESIGNACAO", "SEGUNDO");
    ds.locate("CODIGO", {1});
    ds.edit();
    ds.setValue("CODIGO", 3);
    // The first attempt to turn 1 into 3 collides, the handler deletes row 3 through the second
    // connection, and the repeated UPDATE succeeds. SQLite admits one writer at a time, so that
    // delete can go through only if the dataset holds no write lock while the handler runs.
    ds.applyUpdates();
    QCOMPARE(handler.kinds.size(), 1);
    // Both edits arrive: the change to row 2, sent before the refusal, is not lost by the retry,
    // and the former row 1 now holds key 3.
    QCOMPARE(serverCostTypes(program()), QStringList({"2=SEGUNDO", "3=TIPO 1"}));
}

void TestPgDataset::withoutHandlerReportsAndKeepsCache()
{
    OPEN_INSTALLATION();
    addCostType(program(), 1, "A");
    addCostType(program(), 2, "B");
    QStringList reported;
    // The reporter is static, hence shared by all datasets, and this one captures a local list by
    // reference. It must be taken out again before the function returns.
    Dataset::setErrorReporter([&](const data::DatabaseError &e) { reported << e.message(); });
    Dataset ds(QLatin1String(data::kProgram));
    configureCostTypes(ds);
    ds.open();
    ds.last();
    ds.edit();
    ds.setValue("DESIGNACAO", "BB");
    ds.first();
    ds.edit();
    // Key 2 is held by the row edited just before, so this second change is refused after the
    // first was accepted.
    ds.setValue("CODIGO", 2);
    QString thrown;
    // Caught by hand because the message is needed for comparison with the reported one, and
    // because the reporter has to be removed whatever happens.
    try {
        ds.applyUpdates();
    } catch (const data::DatabaseError &e) {
        thrown = e.message();
    }
    // Removed before the first check, since a failing check returns from the test at once and
    // would leave the reporter pointing at a dead list.
    Dataset::setErrorReporter({});
    QVERIFY(!thrown.isEmpty());
    // The error is reported exactly once and also thrown, with the same text both times.
    QCOMPARE(reported, QStringList({thrown}));
    QCOMPARE(serverCostTypes(program()), QStringList({"1=A", "2=B"}));
    QCOMPARE(ds.pendingChanges().size(), size_t(2));
    // Once the user mends the row, the same cache applies.
    ds.first();
    ds.edit();
    // The row already has a pending change from 1 to 2. The new value replaces the 2, while the
    // row is still searched by key 1, so the server ends with "5=A".
    ds.setValue("CODIGO", 5);
    ds.applyUpdates();
    QCOMPARE(serverCostTypes(program()), QStringList({"2=BB", "5=A"}));
}

void TestPgDataset::keyInsertedMeanwhile()
{
    OPEN_INSTALLATION();
    addCostType(program(), 1, "A");
    Dataset ds(QLatin1String(data::kProgram));
    configureCostTypes(ds);
    ScriptedHandler handler;
    // The handler has no answers listed, so it records the refusal and aborts.
    ds.setUpdateErrorHandler(handler.handler());
    ds.open();
    // Inserted after open, so the dataset has not read key 5 and the clash shows up only when the
    // server is asked.
    addCostType(second(), 5, "DO OUTRO");
    ds.append();
    ds.setValue("CODIGO", 5);
    ds.setValue("DESIGNACAO", "MEU");
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, ds.applyUpdates());
    QCOMPARE(handler.kinds, QList<UpdateKind>({UpdateKind::Inserted}));
    QCOMPARE(serverCostTypes(program()), QStringList({"1=A", "5=DO OUTRO"}));
    // The user's own row stays in the cache after the abort, while the other user's row on the
    // server is untouched.
    QVERIFY(ds.updatesPending());
}

void TestPgDataset::rowChangedMeanwhile_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("otherUser");
    QTest::addColumn<bool>("deleteRow");
    // Whether the error handler must be asked. The column after it lists what the server holds
    // once applyUpdates has returned.
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QStringList>("server");
    const char *deleteRow = "DELETE FROM TIPOCUSTO WHERE CODIGO = 2";
    // With the key moved from 2 to 9, a search for the old key 2 finds nothing, so this counts as
    // a vanished row just as a deletion does.
    const char *changeKey = "UPDATE TIPOCUSTO SET CODIGO = 9 WHERE CODIGO = 2";
    const char *changeOther = "UPDATE TIPOCUSTO SET CLAS = 5 WHERE CODIGO = 2";
    for (const char *b : {"sqlite", "postgres"}) {
        QTest::addRow("%s modify of a deleted row", b) << b << deleteRow << false << true << QStringList{"1=A"};
        QTest::addRow("%s delete of a deleted row", b) << b << deleteRow << true << true << QStringList{"1=A"};
        QTest::addRow("%s modify of a row whose key changed", b)
            << b << changeKey << false << true << QStringList{"1=A", "9=B"};
        // A row whose other columns changed meanwhile takes the change without a question.
        QTest::addRow("%s modify of a row changed meanwhile in another column", b)
            << b << changeOther << false << false << QStringList{"1=A", "2=MEU"};
    }
}

void TestPgDataset::rowChangedMeanwhile()
{
    OPEN_INSTALLATION();
    QFETCH(QString, otherUser);
    QFETCH(bool, deleteRow);
    QFETCH(bool, reported);
    QFETCH(QStringList, server);
    addCostType(program(), 1, "A");
    addCostType(program(), 2, "B");
    Dataset ds(QLatin1String(data::kProgram));
    configureCostTypes(ds);
    ScriptedHandler handler;
    // Skip lets applyUpdates return normally, so the state of the server can be compared in the
    // reported cases too.
    handler.answers = {UpdateAction::Skip};
    ds.setUpdateErrorHandler(handler.handler());
    ds.open();
    // Must come after open: the dataset then still holds row 2 as it was, and locate finds it
    // although the server may have lost it.
    data::execute(second(), otherUser);
    ds.locate("CODIGO", {2});
    if (deleteRow) {
        ds.remove();
    } else {
        ds.edit();
        ds.setValue("DESIGNACAO", "MEU");
    }
    ds.applyUpdates();
    if (reported) {
        QCOMPARE(handler.kinds, QList<UpdateKind>({deleteRow ? UpdateKind::Deleted : UpdateKind::Modified}));
        // For the database an UPDATE or DELETE that matches no row is no error. The dataset has to
        // notice the zero count itself and raise its own message.
        QCOMPARE(handler.messages, QStringList({data::rowGoneMessage()}));
    } else {
        QVERIFY(handler.kinds.isEmpty());
    }
    QCOMPARE(serverCostTypes(program()), server);
}

void TestPgDataset::detailFollowsMaster()
{
    OPEN_INSTALLATION();
    for (int code : {10, 11})
        data::execute(program(), "INSERT INTO QUADROS (CODIGO, DESIGNACAO) VALUES (:C, 'QUADRO')", {{"C", code}});
    for (const auto &[code, article] : {std::pair{10, "TELA"}, {10, "TINTA"}, {11, "COLA"}})
        data::execute(program(), "INSERT INTO QUADROSDET (CODIGO, ARTIGO, QTD) VALUES (:C, :A, 1)",
                      {{"C", code}, {"A", article}});
    Dataset master(QLatin1String(data::kProgram));
    master.setSql("Select * From QUADROS Order By CODIGO");
    Dataset detail(QLatin1String(data::kProgram));
    // The :CODIGO parameter takes its value from the master's current row, through the field named
    // in setMaster.
    detail.setSql("Select * From QUADROSDET Where CODIGO = :CODIGO Order By DETAIL");
    detail.setMaster(&master, "CODIGO");
    // The master is opened first so that it has a current row to supply the parameter when the
    // detail opens.
    master.open();
    detail.open();
    // Reads whatever rows the detail holds at the moment of the call, so calling it again after a
    // master move shows whether the detail was reloaded.
    auto articles = [&] {
        QStringList out;
        for (int r = 0; r < detail.rowCount(); ++r)
            out << detail.value(r, "ARTIGO").toString();
        return out;
    };
    QCOMPARE(articles(), QStringList({"TELA", "TINTA"}));
    // Only the master is moved. The detail must fetch the rows of code 11 by itself and put its
    // cursor on the first of them.
    master.next();
    QCOMPARE(articles(), QStringList({"COLA"}));
    QCOMPARE(detail.currentRow(), 0);
    master.first();
    QCOMPARE(articles(), QStringList({"TELA", "TINTA"}));
    master.refresh();
    QCOMPARE(articles(), QStringList({"TELA", "TINTA"}));
}

void TestPgDataset::datesSurfaceAsDateTime()
{
    OPEN_INSTALLATION();
    const QDateTime day(QDate(2024, 3, 1), QTime(0, 0));
    data::execute(program(), "INSERT INTO DESENHO (CODIGO, DATA, NROCORES) VALUES (1, :D, 4)", {{"D", day}});
    Dataset ds(QLatin1String(data::kProgram));
    ds.setSql("Select CODIGO, DATA, NROCORES From DESENHO Order By CODIGO");
    ds.setTable("DESENHO");
    // :OLD_CODIGO stands for the key as it was read, while the plain names stand for the values
    // after the edit.
    ds.setModifySql("UPDATE DESENHO SET DATA = :DATA, NROCORES = :NROCORES WHERE CODIGO = :OLD_CODIGO");
    ds.setDeleteSql("DELETE FROM DESENHO WHERE CODIGO = :OLD_CODIGO");
    ds.open();
    // SQLite has no storage class for dates, so the field type and the QDateTime value below are
    // checked there as well as on PostgreSQL.
    QCOMPARE(ds.field("DATA").type, data::FieldType::Date);
    QCOMPARE(ds.value("DATA").typeId(), int(QMetaType::QDateTime));
    QCOMPARE(ds.value("DATA").toDateTime(), day);
    // The name is given in lower case on purpose: fields are found without regard to case.
    QCOMPARE(ds.field("nrocores").type, data::FieldType::Integer);
    ds.edit();
    // A bare QDate is accepted and comes back as a QDateTime at midnight, the same form as a value
    // read from the server.
    ds.setValue("DATA", QDate(2024, 12, 31));
    ds.applyUpdates();
    ds.refresh();
    QCOMPARE(ds.value("DATA").toDateTime(), QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
}

void TestPgDataset::datesKeepTheirWallClockInEveryZone_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("written");
    // The two times sit near either end of a day, where a shift through UTC changes the date.
    // Midnight in Tokyo is 15:00 of the previous day in UTC, and 23:45 in New York in June is
    // 03:45 of the next.
    const QDateTime midnight(QDate(2024, 3, 1), QTime(0, 0));
    const QDateTime evening(QDate(2024, 6, 30), QTime(23, 45, 30, 250));
    for (const char *backend : {"sqlite", "postgres"})
        for (const char *zone : {"UTC", "Asia/Tokyo", "America/New_York"}) {
            QTest::addRow("%s %s midnight", backend, zone) << backend << QByteArray(zone) << midnight;
            QTest::addRow("%s %s evening", backend, zone) << backend << QByteArray(zone) << evening;
        }
}

// A date is stored, compared and read back as the wall-clock value written, whatever the
// machine's time zone.
void TestPgDataset::datesKeepTheirWallClockInEveryZone()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, written);
    // Saved before TZ is overwritten, so that cleanup can restore it even when a check below
    // fails.
    m_zone = qEnvironmentVariableIsSet("TZ") ? qgetenv("TZ") : QByteArray();
    qputenv("TZ", zone);
    tzset();
    // The value the test binds is a local time of the zone.
    written = QDateTime(written.date(), written.time());
    // The installation is opened once the zone is in force, so connecting, writing and reading all
    // happen in the same zone.
    OPEN_INSTALLATION();
    data::execute(program(), "INSERT INTO DESENHO (CODIGO, DATA, NROCORES) VALUES (1, :D, 4)", {{"D", written}});
    const QString day = data::dialectOf(program()).datePart(data::DatePart::Day, QStringLiteral("DATA"));
    // Here the server takes the day out of the stored value. A midnight of 1 March sent from Tokyo
    // as UTC would give 29, and the evening of 30 June sent from New York would give 1.
    QCOMPARE(data::scalar(program(), QStringLiteral("SELECT %1 FROM DESENHO").arg(day)).toInt(), written.date().day());
    // The same value bound again must equal the stored one down to the 250 milliseconds, or a
    // search by date would miss the row.
    QCOMPARE(data::scalar(program(), "SELECT COUNT(*) FROM DESENHO WHERE DATA = :D", {{"D", written}}).toInt(), 1);
    QCOMPARE(data::scalar(program(), "SELECT DATA FROM DESENHO").toDateTime(), written);
    Dataset ds(QLatin1String(data::kProgram));
    ds.setSql("Select CODIGO, DATA From DESENHO");
    ds.open();
    QCOMPARE(ds.value("DATA").toDateTime(), written);
}

namespace {

// The rows of a select read one way into a store of the given column types.
data::RowStore readStore(const QString &sql, const std::vector<data::FieldType> &types, data::RowReading reading)
{
    data::Query q(program(), sql);
    // Takes effect only if set before exec. Both ways of reading go through the rows once, from
    // first to last.
    q.raw().setForwardOnly(true);
    q.exec();
    data::RowStore store;
    // The store needs its column types before any row is read, since they decide what each value
    // is turned into.
    store.setColumns(types);
    data::readRows(q.raw(), store, QLatin1String(data::kProgram), reading);
    // Gives up the result set, so that no open select stands in the way of later statements on
    // this connection.
    q.raw().finish();
    return store;
}

// Every cell of two stores alike: null or not, type and value.
void compareStores(const data::RowStore &direct, const data::RowStore &driver)
{
    // Checked first so that the loops cannot ask the second store for a row it lacks. A failed
    // check leaves this helper alone: the test is marked as failed, but its caller carries on.
    QCOMPARE(direct.rowCount(), driver.rowCount());
    for (int r = 0; r < direct.rowCount(); ++r)
        for (int c = 0; c < direct.columnCount(); ++c) {
            const QVariant a = direct.value(r, c), b = driver.value(r, c);
            // Null state and type are compared apart from the value because QVariant's equality is
            // lenient: a whole number 5 and a floating 5.0 count as equal.
            QVERIFY2(a.isNull() == b.isNull() && a.typeId() == b.typeId() && a == b,
                     qPrintable(QStringLiteral("row %1 column %2: %3 / %4")
                                    .arg(r)
                                    .arg(c)
                                    .arg(a.toString(), b.toString())));
        }
}

} // namespace

void TestPgDataset::directReadingGivesTheDriversValues_data()
{
    using data::ColumnType;
    using data::FieldType;
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("columnType"); // "" for the dialect's type of `kind`
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<FieldType>("type");
    QTest::addColumn<QVariant>("expected");
    const auto at = [](int h, int m, int s, int ms) { return QTime(h, m, s, ms); };
    const QDate day(2024, 3, 1);
    struct Case {
        const char *name;
        const char *columnType;
        ColumnType kind;
        QString literal;
        FieldType type;
        QVariant expected;
    };
    // Several values sit just past a limit. 9007199254740993 is 2^53 + 1, which a double would
    // round to ...992; 300 times Ã takes 600 bytes in UTF-8; .123456 seconds is cut to 123
    // milliseconds, the finest QTime can hold. Blanks are dropped at the end of a text but kept at
    // its start.
    const std::vector<Case> cases{
        {"text", "", ColumnType::Text, "'MAO DE OBRA'", FieldType::Text, QString("MAO DE OBRA")},
        {"text right-trimmed", "", ColumnType::Text, "'TELA   '", FieldType::Text, QString("TELA")},
        {"text leading blanks kept", "", ColumnType::Text, "'  TELA'", FieldType::Text, QString("  TELA")},
        {"fixed-width text", "CHAR(8)", ColumnType::Text, "'TU'", FieldType::Text, QString("TU")},
        {"empty text", "", ColumnType::Text, "''", FieldType::Text, QString("")},
        {"multibyte text", "", ColumnType::Text, "'CONFECÇÕES ÁGUA São João'", FieldType::Text,
         QString("CONFECÇÕES ÁGUA São João")},
        {"four-byte characters", "", ColumnType::Text, "'印花 🎨 ok'", FieldType::Text, QString("印花 🎨 ok")},
        {"text over 255 bytes", "", ColumnType::Text, "'" + QString(300, u'Ã') + "'", FieldType::Text,
         QString(300, u'Ã')},
        {"number in a text field", "", ColumnType::Integer, "12", FieldType::Text, QString("12")},
        {"integer", "", ColumnType::Integer, "-2147483647", FieldType::Integer, qlonglong(-2147483647)},
        {"small integer", "", ColumnType::SmallInt, "7", FieldType::Integer, qlonglong(7)},
        {"big integer", "BIGINT", ColumnType::Integer, "9007199254740993", FieldType::Integer,
         qlonglong(9007199254740993LL)},
        {"float", "", ColumnType::Float, "0.1", FieldType::Float, 0.1},
        {"float with exponent", "", ColumnType::Float, "-1.5e+20", FieldType::Float, -1.5e20},
        {"whole float", "", ColumnType::Float, "3", FieldType::Float, 3.0},
        {"numeric", "NUMERIC(12,4)", ColumnType::Float, "1234.5678", FieldType::Float, 1234.5678},
        {"integer in a float field", "", ColumnType::Integer, "5", FieldType::Float, 5.0},
        {"midnight", "", ColumnType::Date, "'2024-03-01 00:00:00'", FieldType::Date, QDateTime(day, at(0, 0, 0, 0))},
        {"fraction of a second", "", ColumnType::Date, "'2024-06-30 23:45:30.25'", FieldType::Date,
         QDateTime(QDate(2024, 6, 30), at(23, 45, 30, 250))},
        {"milliseconds as bound", "", ColumnType::Date, "'2024-06-30T23:45:30.125'", FieldType::Date,
         QDateTime(QDate(2024, 6, 30), at(23, 45, 30, 125))},
        {"microseconds", "", ColumnType::Date, "'2024-06-30 23:45:30.123456'", FieldType::Date,
         QDateTime(QDate(2024, 6, 30), at(23, 45, 30, 123))},
        {"date only", "", ColumnType::Date, "'2024-12-31'", FieldType::Date, QDateTime(QDate(2024, 12, 31), at(0, 0, 0, 0))},
        {"day of a clock change", "", ColumnType::Date, "'2024-03-31 02:30:00'", FieldType::Date,
         QDateTime(QDate(2024, 3, 31), at(2, 30, 0, 0))},
    };
    for (const char *backend : {"sqlite", "postgres"})
        for (const Case &c : cases)
            QTest::addRow("%s %s", backend, c.name)
                << backend << c.columnType << int(c.kind) << c.literal << c.type << c.expected;
}

// A value written by the server or by hand reads the same from the driver's result handle as from
// the driver's values, and as the value written, in every time zone (scripts/test runs this in
// zones east and west of UTC); a NULL of every type stays null.
void TestPgDataset::directReadingGivesTheDriversValues()
{
    QFETCH(QString, columnType);
    QFETCH(int, kind);
    QFETCH(QString, literal);
    QFETCH(data::FieldType, type);
    QFETCH(QVariant, expected);
    OPEN_INSTALLATION();
    // The kind counts only when no column type is spelled out. Width 400 leaves room for the
    // longest text, 300 characters.
    const QString declared = columnType.isEmpty()
                                 ? data::dialectOf(program()).columnType(data::ColumnType(kind), 400)
                                 : columnType;
    data::Query(program()).execDirect(QStringLiteral("CREATE TABLE FASTREAD (N INTEGER, V %1)").arg(declared));
    // The value is put into the statement as SQL text and not bound, so the server parses it and
    // the driver's way of sending values plays no part.
    data::Query(program()).execDirect(QStringLiteral("INSERT INTO FASTREAD (N, V) VALUES (1, %1)").arg(literal));
    data::Query(program()).execDirect(QStringLiteral("INSERT INTO FASTREAD (N, V) VALUES (2, NULL)"));
    // The order makes the value row 0 and the NULL row 1, which the checks below rely on.
    const QString select = QStringLiteral("SELECT N, V FROM FASTREAD ORDER BY N");
    const std::vector<data::FieldType> types{data::FieldType::Integer, type};
    const data::RowStore direct = readStore(select, types, data::RowReading::Direct);
    const data::RowStore driver = readStore(select, types, data::RowReading::Driver);
    compareStores(direct, driver);
    QCOMPARE(direct.rowCount(), 2);
    // Agreement between the two readings is not enough, since both could be wrong in the same way,
    // so the result is also held against a fixed value.
    QCOMPARE(direct.value(0, 1), expected);
    QCOMPARE(direct.value(0, 1).typeId(), data::nullValue(type).typeId());
    // Matters most for the empty text, which must stay distinct from the NULL in the next row.
    QCOMPARE(direct.value(0, 1).isNull(), false);
    QVERIFY(direct.isNull(1, 1));
    // A null still carries the type of its field, so callers can rely on the type of a cell
    // without looking at its content.
    QCOMPARE(direct.value(1, 1).typeId(), data::nullValue(type).typeId());
}

// Thousands of rows of every kind, beyond the store's first chunks and text blocks, read back
// alike both ways, and a select without rows gives none.
void TestPgDataset::directReadingOfManyRows()
{
    OPEN_INSTALLATION();
    const data::Dialect &d = data::dialectOf(program());
    using data::ColumnType;
    data::Query(program()).execDirect(
        QStringLiteral("CREATE TABLE FASTREAD (N %1, T %2, Q %3, D %4, O %5)")
            .arg(d.columnType(ColumnType::Integer, 0), d.columnType(ColumnType::Text, 400),
                 d.columnType(ColumnType::Float, 0), d.columnType(ColumnType::Date, 0),
                 d.columnType(ColumnType::Text, 10)));
    {
        // One transaction around all inserts spares a commit per row. The block ends it, and the
        // insert query with it, before the table is read.
        data::Transaction tx(program());
        data::Query insert(program(), "INSERT INTO FASTREAD (N, T, Q, D, O) VALUES (:N, :T, :Q, :D, :O)");
        const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
        for (int i = 0; i < 9000; ++i) {
            // Every 97th text has 200 to 299 characters of two bytes each; the others end in two
            // blanks to be trimmed. Every 11th is NULL, which wins where both apply, as for row 0.
            const QString text = i % 97 == 0 ? QString(200 + i % 100, u'Ç') : QStringLiteral("ARTIGO %1  ").arg(i);
            insert.bind("N", i).bind("T", i % 11 == 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(text));
            // Eighths are exact in binary, so the floats can be compared for equality. Steps of
            // 3607 seconds move the time of day along and spread the dates over about 375 days.
            insert.bind("Q", i / 8.0).bind("D", start.addSecs(i * 3607).addMSecs(i % 1000));
            insert.bind("O", QStringLiteral("S"));
            insert.exec();
        }
        tx.commit();
    }
    using data::FieldType;
    // O is an ordinary text column read as Other, so the treatment of a field without a specific
    // type is compared too.
    const std::vector<FieldType> types{FieldType::Integer, FieldType::Text, FieldType::Float, FieldType::Date,
                                       FieldType::Other};
    const QString select = QStringLiteral("SELECT N, T, Q, D, O FROM FASTREAD ORDER BY N");
    const data::RowStore direct = readStore(select, types, data::RowReading::Direct);
    compareStores(direct, readStore(select, types, data::RowReading::Driver));
    QCOMPARE(direct.rowCount(), 9000);
    QCOMPARE(direct.value(8999, 1).toString(), QStringLiteral("ARTIGO 8999"));
    // 8924 is 92 * 97, so this row has the long text, with 200 + 24 = 224 characters. It is not a
    // multiple of 11, hence not NULL.
    QCOMPARE(direct.value(8924, 1).toString(), QString(224, u'Ç'));
    QCOMPARE(direct.value(8999, 3).toDateTime(),
             QDateTime(QDate(2020, 1, 1), QTime(8, 0)).addSecs(8999 * 3607).addMSecs(999));
    // replace changes the string it is called on, so it works on a copy of the select. N starts at
    // 0, so no row matches.
    QCOMPARE(readStore(QString(select).replace("ORDER BY", "WHERE N < 0 ORDER BY"), types, data::RowReading::Direct).rowCount(),
             0);
}

// Needs no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestPgDataset)
#include "test_pg_dataset.moc"
