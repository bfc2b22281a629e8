// The dataset in memory: the change cache, moving and searching, calculated and looked-up
// fields, display formats and typed-text conversion, and the grid model.
#include "data/dataset_format.h"
#include "data/dataset_model.h"
#include "test_dataset_fixture.h"

#include <QtTest>

using data::Dataset;
using data::UpdateKind;
using namespace datasettest;

// Every test starts with the same three cost types, codes 1 to 3, in a new SQLite installation,
// and with m_ds open on the first of them. Rows count from 0, so code 2 is at row 1 and code 3 at
// row 2. Changes stay in the dataset's cache until applyUpdates(), so the tests look at
// pendingChanges() for the cache and at serverCostTypes() for what reached the database.
class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup()
    {
        // The dataset goes before the installation whose connection it works on.
        m_ds.reset();
        m_inst.reset();
    }

    void cacheKeepsOneChangePerRow();
    void deletingRows();
    void cancelRestoresTheRow();
    void locateIsExactAndMovingPosts();
    void calculatedAndLookedUpFields();
    void applyWithEmptyCacheSendsNothing();
    void textsKeepEveryCharacter_data();
    void textsKeepEveryCharacter();

    void formatNumber_data();
    void formatNumber();
    void parseText_data();
    void parseText();
    void shownTextReadsBack_data();
    void shownTextReadsBack();

    void modelColumns();
    void checkBoxColumnStoresSN();

private:
    std::unique_ptr<testsupport::Installation> m_inst;
    std::unique_ptr<Dataset> m_ds;
};

// The cost types are inserted before open(), which reads them into memory; rows added to the table
// later are not seen until a refresh().
void TestDataset::init()
{
    m_inst = testsupport::Installation::sqlite();
    m_inst->connectAll();
    addCostType(program(), 1, "MAO DE OBRA");
    addCostType(program(), 2, "ENERGIA");
    addCostType(program(), 3, "MATERIAIS");
    m_ds = std::make_unique<Dataset>(QLatin1String(data::kProgram));
    configureCostTypes(*m_ds);
    m_ds->open();
}

// Two posted edits of one row must merge into a single change that keeps the values first read and
// the values last set. Here code 2 becomes 20, then the name changes, and the one entry holds old
// code 2 and new code 20.
void TestDataset::cacheKeepsOneChangePerRow()
{
    Dataset &ds = *m_ds;
    // An edit that changes nothing sends nothing.
    ds.edit();
    ds.post();
    QVERIFY(!ds.updatesPending());
    ds.locate("CODIGO", {2});
    ds.edit();
    ds.setValue("CODIGO", 20);
    ds.post();
    ds.edit();
    ds.setValue("DESIGNACAO", "ELECTRICIDADE");
    ds.post();
    const auto pending = ds.pendingChanges();
    QCOMPARE(pending.size(), size_t(1));
    QCOMPARE(pending[0].kind, UpdateKind::Modified);
    // The server still has the row under code 2 at this point, so the old key must survive the
    // second edit for the update to find it.
    QCOMPARE(pending[0].oldValues[ds.fieldIndex("CODIGO")].toInt(), 2);
    QCOMPARE(pending[0].newValues[ds.fieldIndex("CODIGO")].toInt(), 20);
    ds.applyUpdates();
    QCOMPARE(serverCostTypes(program()), QStringList({"1=MAO DE OBRA", "3=MATERIAIS", "20=ELECTRICIDADE"}));
    // After the apply the row's last-read values are the ones written.
    ds.edit();
    ds.setValue("DESIGNACAO", "LUZ");
    // Applied without a post(): the open edit is sent as well. It reaches the row only if the old
    // key is now 20, since no row with code 2 is left on the server.
    ds.applyUpdates();
    QCOMPARE(serverCostTypes(program()).last(), QString("20=LUZ"));
}

void TestDataset::deletingRows()
{
    Dataset &ds = *m_ds;
    // A row inserted and deleted before any apply never reaches the server.
    ds.append();
    ds.setValue("CODIGO", 9);
    ds.post();
    // The insert and the delete cancel each other out, leaving no entry in the cache.
    ds.remove();
    QVERIFY(!ds.updatesPending());
    // A row whose key was changed and then deleted is deleted by the key it was read with.
    ds.locate("CODIGO", {3});
    ds.edit();
    ds.setValue("CODIGO", 30);
    ds.post();
    ds.remove();
    QCOMPARE(ds.rowCount(), 2);
    // The deleted row was the last one, at row 2, so the current row falls back to the new last
    // row, 1.
    QCOMPARE(ds.currentRow(), 1);
    const auto pending = ds.pendingChanges();
    QCOMPARE(pending.size(), size_t(1));
    QCOMPARE(pending[0].kind, UpdateKind::Deleted);
    // The key is 3 and not 30: the change to 30 was only in the cache, and a delete by 30 would
    // match nothing on the server.
    QCOMPARE(pending[0].oldValues[ds.fieldIndex("CODIGO")].toInt(), 3);
    ds.applyUpdates();
    QCOMPARE(serverCostTypes(program()), QStringList({"1=MAO DE OBRA", "2=ENERGIA"}));
}

// Covers both kinds of cancel: after an edit the old values come back, after an insert the blank
// row disappears and the dataset returns to the row it stood on.
void TestDataset::cancelRestoresTheRow()
{
    Dataset &ds = *m_ds;
    ds.next();
    ds.edit();
    ds.setValue("DESIGNACAO", "OUTRA");
    ds.cancel();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.value("DESIGNACAO").toString(), QString("ENERGIA"));
    ds.insert();
    QCOMPARE(ds.rowCount(), 4);
    // insert() puts the blank row at the current position, so ENERGIA moves from row 1 to row 2
    // until the cancel.
    QCOMPARE(ds.currentRow(), 1);
    QVERIFY(ds.value("CODIGO").isNull());
    ds.cancel();
    QCOMPARE(ds.rowCount(), 3);
    QCOMPARE(ds.value("CODIGO").toInt(), 2);
    QVERIFY(!ds.updatesPending());
    // Closing drops the cache.
    ds.edit();
    ds.setValue("DESIGNACAO", "PERDIDA");
    // Closed with the edit still open and never posted; the reopened dataset has nothing pending
    // and the server keeps ENERGIA.
    ds.close();
    ds.open();
    QVERIFY(!ds.updatesPending());
    QCOMPARE(serverCostTypes(program())[1], QString("2=ENERGIA"));
}

// Field names match in either case, but values must match whole and in the same case. A text that
// converts, such as "2", finds the integer 2; one that does not, such as "dois", gives false
// instead of an exception. A failed search leaves the current row alone, which is why row 2 is
// checked again after three misses.
void TestDataset::locateIsExactAndMovingPosts()
{
    Dataset &ds = *m_ds;
    QVERIFY(ds.locate("codigo;designacao", {3, "MATERIAIS"}));
    QCOMPARE(ds.currentRow(), 2);
    QVERIFY(!ds.locate("DESIGNACAO", {"ENERG"}));
    QVERIFY(!ds.locate("DESIGNACAO", {"energia"}));
    QVERIFY(!ds.locate("CODIGO", {"dois"}));
    QCOMPARE(ds.currentRow(), 2);
    QVERIFY(ds.locate("CODIGO", {"2"}));
    QCOMPARE(ds.currentRow(), 1);
    ds.edit();
    ds.setValue("DESIGNACAO", "GAS");
    // Moving away posts the open edit: the state goes back to Browse and the change is in the
    // cache without a call to post().
    ds.next();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.pendingChanges().size(), size_t(1));
    ds.refresh();
    // refresh() goes back to the first row. A caller that wants to stay on its record takes
    // currentKey() before and passes it to relocate() afterwards.
    QCOMPARE(ds.currentRow(), 0);
    QVERIFY(ds.relocate({3}));
    QCOMPARE(ds.currentKey(), QVariantList({3}));
    QVERIFY(!ds.relocate({99}));
    QCOMPARE(ds.currentRow(), 2);
}

// The two operations cover a lookup that finds its row and one that does not: TC 2 leads to
// ENERGIA, while TC 7 has no cost type and must give null, not an error.
void TestDataset::calculatedAndLookedUpFields()
{
    data::execute(program(), "INSERT INTO OPERACOES (CODIGO, DESIGNACAO, TC, PRECO) VALUES (1, 'CORTE', 2, 1.5)");
    data::execute(program(), "INSERT INTO OPERACOES (CODIGO, DESIGNACAO, TC, PRECO) VALUES (2, 'COLAGEM', 7, 2)");
    Dataset ops(QLatin1String(data::kProgram));
    ops.setSql("Select CODIGO, DESIGNACAO, TC, PRECO From OPERACOES Order By CODIGO");
    // The value of TC in this dataset is searched in CODIGO of m_ds and the DESIGNACAO found there
    // is shown. m_ds must be open and outlive ops, which holds here because ops is local.
    ops.addLookupField("TIPO", data::FieldType::Text, "TC", m_ds.get(), "CODIGO", "DESIGNACAO");
    ops.addCalculatedField("DOBRO", data::FieldType::Float,
                           [](const Dataset &d, int row) { return d.value(row, "PRECO").toDouble() * 2; });
    ops.open();
    // Four selected columns plus the lookup and the calculated field.
    QCOMPARE(ops.fieldCount(), 6);
    QCOMPARE(ops.field("TIPO").kind, data::FieldKind::Lookup);
    QCOMPARE(ops.value("TIPO").toString(), QString("ENERGIA"));
    QCOMPARE(ops.value("DOBRO").toDouble(), 3.0);
    QVERIFY(ops.value(1, "TIPO").isNull()); // no cost type 7
    QVERIFY(ops.locate("TIPO", {"ENERGIA"}));
    ops.edit();
    // Still in edit mode, so the refusal comes from the field being a lookup and not from the
    // dataset's state.
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, ops.setValue("TIPO", "X"));
    QVERIFY_THROWS_EXCEPTION(data::ConversionError, ops.setValue("PRECO", "muito"));
}

void TestDataset::applyWithEmptyCacheSendsNothing()
{
    // No statement is needed (and none prepared) while there is nothing to send.
    Dataset ds(QLatin1String(data::kProgram));
    // Only the Select is set, with no statements for changes, so the first applyUpdates() passes
    // and the one with a modified row must throw.
    ds.setSql("Select * From TIPOCUSTO Order By CODIGO");
    ds.open();
    ds.applyUpdates();
    ds.edit();
    ds.setValue("DESIGNACAO", "SEM INSTRUCAO");
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, ds.applyUpdates());
    // A failed apply keeps the change in the cache, so the user's typing is not lost.
    QVERIFY(ds.updatesPending());
}

void TestDataset::textsKeepEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("shorter") << "GAS";
    QTest::newRow("longer") << "ENERGIA ELECTRICA DA REDE PUBLICA";
    QTest::newRow("accents") << "CONFECÇÕES ÁGUA SÃO JOÃO";
    // Ã takes two bytes in UTF-8, so these 300 characters need 600 bytes, more than a length kept
    // in one byte could tell.
    QTest::newRow("over 255 bytes") << QString(300, u'Ã');
    QTest::newRow("empty") << "";
}

// Texts are kept as UTF-8 and overwritten in place when they fit: every kind of value reads
// back, is found exactly, and its neighbours are untouched.
void TestDataset::textsKeepEveryCharacter()
{
    QFETCH(QString, text);
    Dataset &ds = *m_ds;
    // The first pass replaces the name read in init(); the second sets the same text again over
    // the row as it came back from the server.
    for (int pass = 0; pass < 2; ++pass) {
        ds.locate("CODIGO", {2});
        ds.edit();
        ds.setValue("DESIGNACAO", text);
        ds.post();
        QCOMPARE(ds.value("DESIGNACAO").toString(), text);
        QCOMPARE(ds.value(0, "DESIGNACAO").toString(), QString("MAO DE OBRA"));
        QCOMPARE(ds.value(2, "DESIGNACAO").toString(), QString("MATERIAIS"));
        // Moves off the row first, so that the search has to find it by its text.
        ds.first();
        QVERIFY(ds.locate("DESIGNACAO", {text}));
        QCOMPARE(ds.value("CODIGO").toInt(), 2);
        ds.applyUpdates();
        // Reads the table again, so the next pass and the final check see the text as the server
        // stored it.
        ds.refresh();
    }
    QVERIFY(ds.locate("CODIGO", {2}));
    QCOMPARE(ds.value("DESIGNACAO").toString(), text);
}

// In the patterns a # shows a digit only when there is one and a 0 always shows one, while the
// result uses the Portuguese point for thousands and comma for decimals. So 0.5 gives ",5" under
// "#,###.########", and 12 gives "12,000" under "#,##0.000".
void TestDataset::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::newRow("thousands and decimals") << 1234567.125 << "#,###.########"
                                            << "1.234.567,125";
    // With no 0 in the pattern nothing is left to show, not even the comma.
    QTest::newRow("zero is blank") << 0.0 << "#,###.########"
                                   << "";
    QTest::newRow("below one") << 0.5 << "#,###.########"
                               << ",5";
    QTest::newRow("negative") << -1234.5 << "#,###.########"
                              << "-1.234,5";
    QTest::newRow("eight decimals") << 1.123456789 << "#,###.########"
                                    << "1,12345679";
    // The nearest double to 2.675 lies slightly below it, so rounding the binary value would give
    // 2,67. The expected 2,68 needs rounding on the decimal digits.
    QTest::newRow("half away from zero") << 2.675 << "0.00"
                                         << "2,68";
    // Rounding halves to the even digit would give -2 here.
    QTest::newRow("negative half") << -2.5 << "0"
                                   << "-3";
    QTest::newRow("fixed decimals") << 12.0 << "#,##0.000"
                                    << "12,000";
    // The carry runs through every digit and adds a new one, so the thousands point has to be
    // placed after rounding.
    QTest::newRow("round up carries") << 999.9996 << "#,##0.000"
                                      << "1.000,000";
}

void TestDataset::formatNumber()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(data::formatNumber(value, pattern), text);
}

// An empty error means the text must convert to value; otherwise the conversion must fail with
// exactly that message, and value is not looked at.
void TestDataset::parseText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<data::FieldType>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("error");
    using data::FieldType;
    QTest::newRow("integer") << "42" << FieldType::Integer << QVariant(42) << "";
    QTest::newRow("integer with thousands") << "1.000" << FieldType::Integer << QVariant(1000) << "";
    QTest::newRow("integer, millions") << "-1.000.000" << FieldType::Integer << QVariant(-1000000) << "";
    QTest::newRow("not an integer") << "4x" << FieldType::Integer << QVariant()
                                    << "'4x' não é um número inteiro válido";
    QTest::newRow("decimals in an integer")
        << "1,5" << FieldType::Integer << QVariant() << "'1,5' não é um número inteiro válido";
    QTest::newRow("thousands") << "1.000" << FieldType::Float << QVariant(1000.0) << "";
    QTest::newRow("decimal comma") << "1,5" << FieldType::Float << QVariant(1.5) << "";
    QTest::newRow("thousands and decimals") << "1.000,5" << FieldType::Float << QVariant(1000.5) << "";
    QTest::newRow("millions") << "1.234.567,25" << FieldType::Float << QVariant(1234567.25) << "";
    QTest::newRow("plain") << "1000" << FieldType::Float << QVariant(1000.0) << "";
    QTest::newRow("negative") << "-2,25" << FieldType::Float << QVariant(-2.25) << "";
    QTest::newRow("no leading zero") << ",5" << FieldType::Float << QVariant(0.5) << "";
    QTest::newRow("spaces around") << " 7,5 " << FieldType::Float << QVariant(7.5) << "";
    QTest::newRow("not a number") << "abc" << FieldType::Float << QVariant() << "'abc' não é um número válido";
    // A point only ever separates thousands.
    QTest::newRow("point as decimals") << "1.5" << FieldType::Float << QVariant() << "'1.5' não é um número válido";
    // A group after a point needs three digits. Dropping the points without checking would turn
    // this into 1234.
    QTest::newRow("thousands misplaced") << "12.34" << FieldType::Float << QVariant()
                                         << "'12.34' não é um número válido";
    QTest::newRow("two commas") << "1,2,3" << FieldType::Float << QVariant() << "'1,2,3' não é um número válido";
    // Qt's own number conversion accepts "inf", so it has to be kept out separately.
    QTest::newRow("infinity") << "inf" << FieldType::Float << QVariant() << "'inf' não é um número válido";
    QTest::newRow("date") << "31/12/2024" << FieldType::Date << QVariant(QDateTime(QDate(2024, 12, 31), QTime(0, 0)))
                          << "";
    // The day comes first: this is 1 February, not 2 January.
    QTest::newRow("date, short day and month")
        << "1/2/2024" << FieldType::Date << QVariant(QDateTime(QDate(2024, 2, 1), QTime(0, 0))) << "";
    // Refused, not rolled over into March.
    QTest::newRow("not a date") << "31/02/2024" << FieldType::Date << QVariant()
                                << "'31/02/2024' não é uma data válida";
    QTest::newRow("month first") << "12/31/2024" << FieldType::Date << QVariant()
                                 << "'12/31/2024' não é uma data válida";
    // An emptied edit clears the field: the result is null and not zero.
    QTest::newRow("empty is null") << "" << FieldType::Integer << QVariant(QMetaType::fromType<qlonglong>()) << "";
}

void TestDataset::parseText()
{
    QFETCH(QString, text);
    QFETCH(data::FieldType, type);
    QFETCH(QVariant, value);
    QFETCH(QString, error);
    try {
        const QVariant v = data::parseText(text, type);
        // Reached only when nothing was thrown, so a row that expects an error fails here.
        QVERIFY2(error.isEmpty(), "conversion accepted");
        QCOMPARE(v.isNull(), value.isNull());
        if (!value.isNull()) QCOMPARE(v, value);
    } catch (const data::ConversionError &e) {
        // Serves both kinds of row: where a conversion was expected, error is empty and cannot
        // equal the message thrown.
        QCOMPARE(e.message(), error);
    }
}

// With a pattern the text is what a grid shows, grouped and padded; without one it is the text an
// edit starts from, with no thousands points, such as "1234,5".
void TestDataset::shownTextReadsBack_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<data::FieldType>("type");
    QTest::addColumn<QString>("pattern"); // empty: the text typed in an edit
    QTest::addColumn<QString>("shown");
    using data::FieldType;
    QTest::newRow("grouped thousands") << QVariant(1234567.5) << FieldType::Float << "#,##0.00"
                                       << "1.234.567,50";
    QTest::newRow("one thousand") << QVariant(1000.0) << FieldType::Float << "#,###.########"
                                  << "1.000";
    QTest::newRow("below one") << QVariant(0.5) << FieldType::Float << "#,###.########"
                               << ",5";
    QTest::newRow("negative") << QVariant(-2.25) << FieldType::Float << "0.00"
                              << "-2,25";
    QTest::newRow("typed decimals") << QVariant(1234.5) << FieldType::Float << ""
                                    << "1234,5";
    // Small values appear with an exponent, so parseText() has to accept that form as well.
    QTest::newRow("typed small value") << QVariant(0.00001) << FieldType::Float << ""
                                       << "1E-05";
    QTest::newRow("typed integer") << QVariant(qlonglong(-1234567)) << FieldType::Integer << ""
                                   << "-1234567";
    QTest::newRow("typed date") << QVariant(QDateTime(QDate(2024, 2, 1), QTime(0, 0))) << FieldType::Date << ""
                                << "01/02/2024";
}

// What an edit or a grid shows is read back as the value shown, whatever Qt's default locale.
void TestDataset::shownTextReadsBack()
{
    QFETCH(QVariant, value);
    QFETCH(data::FieldType, type);
    QFETCH(QString, pattern);
    QFETCH(QString, shown);
    const QString text = pattern.isEmpty() ? data::editText(value, type)
                                           : data::displayText(value, type, data::DisplayFormat::number(pattern));
    QCOMPARE(text, shown);
    // As doubles, QCOMPARE allows for a tiny relative difference; the other types must come back
    // as equal variants.
    if (type == data::FieldType::Float)
        QCOMPARE(data::parseText(text, type).toDouble(), value.toDouble());
    else
        QCOMPARE(data::parseText(text, type), value);
}

// The table is changed directly, behind the dataset, so the refresh() is what brings 1234.5 into
// the model, which was created before it.
void TestDataset::modelColumns()
{
    data::execute(program(), "UPDATE TIPOCUSTO SET DESPERD = 1234.5 WHERE CODIGO = 1");
    data::DatasetModel model(m_ds.get());
    model.addColumn("CODIGO", "Código");
    model.addColumn("DESIGNACAO", "Designação");
    model.addColumn("DESPERD", "Desperdício", data::DisplayFormat::currency());
    m_ds->refresh();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Designação"));
    QCOMPARE(model.data(model.index(0, 2)).toString(), QString("1.234,50 €"));
    // Masked because the role may also carry a vertical alignment; only the horizontal part
    // matters here.
    QCOMPARE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, int(Qt::AlignLeft));
    // Rows follow the dataset.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    m_ds->append();
    // One appended row must be announced exactly once, or an attached view would lose step with
    // the dataset.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(model.rowCount(), 4);
    m_ds->setValue("DESIGNACAO", "NOVO");
    // The value shows in the grid while the row is still being entered, before any post.
    QCOMPARE(model.data(model.index(3, 1)).toString(), QString("NOVO"));
    m_ds->cancel();
    QCOMPARE(model.rowCount(), 3);
}

// A click on the box is a complete edit: setData() moves the dataset to that row, stores S or N
// and posts, so the state is Browse again. The server sees it only after applyUpdates().
void TestDataset::checkBoxColumnStoresSN()
{
    data::DatasetModel model(m_ds.get());
    model.addColumn("CODIGO", "Código");
    model.addColumn("TU", "T.U.", data::DisplayFormat::checkBox());
    // Row 1 and column 1: the TU field of cost type 2, while the dataset itself still stands on
    // row 0.
    const QModelIndex tu = model.index(1, 1);
    QVERIFY(model.flags(tu) & Qt::ItemIsUserCheckable);
    QCOMPARE(model.data(tu, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(model.setData(tu, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(m_ds->currentRow(), 1);
    QCOMPARE(m_ds->state(), Dataset::State::Browse);
    QCOMPARE(m_ds->value("TU").toString(), QString("S"));
    QCOMPARE(model.data(tu, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    m_ds->applyUpdates();
    QCOMPARE(data::scalar(program(), "SELECT TU FROM TIPOCUSTO WHERE CODIGO = 2").toString(), QString("S"));
    QVERIFY(model.setData(tu, Qt::Unchecked, Qt::CheckStateRole));
    // Unchecking writes N instead of going back to an empty value, although an untouched box also
    // shows as unchecked.
    QCOMPARE(m_ds->value("TU").toString(), QString("N"));
    m_ds->applyUpdates();
    QCOMPARE(data::scalar(program(), "SELECT TU FROM TIPOCUSTO WHERE CODIGO = 2").toString(), QString("N"));
}

// The default locale is set before the application and the tests, so all of them run under it. The
// expected texts with points, such as "1.234.567,125", would not match if the code took its
// separator from that locale.
int main(int argc, char **argv)
{
    // Qt's own data for Portugal, as a Portuguese desktop gives it: its thousands separator is a
    // no-break space, so showing and reading must not lean on Qt's default locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    QCoreApplication app(argc, argv);
    TestDataset test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_dataset.moc"
