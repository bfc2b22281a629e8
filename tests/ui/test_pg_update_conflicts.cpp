// Two users editing the same row, on SQLite and on PostgreSQL: a change to a column that the other
// user changed since the row was read is shown in the update-error dialog, whose answer decides;
// changes to different columns of the row are both kept.
#include "data/table_dataset.h"
#include "data/test_dataset_fixture.h"
#include "ui/application.h"
#include "ui/prompter.h"
#include "ui/update_error_form.h"

#include <QLabel>
#include <QtTest>

using data::Dataset;
using namespace datasettest;

namespace {

// The second user's connection to the same program database.
const char *kSecondUser = "SEGUNDO_UTILIZADOR";

} // namespace

class TestUpdateConflicts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sameColumnIsAsked_data();
    void sameColumnIsAsked();
    void otherColumnsAreBothKept_data();
    void otherColumnsAreBothKept();

private:
    bool openInstallation();
    // A dataset over `table` on `connection`, asking the update-error dialog, open.
    std::unique_ptr<Dataset> openTable(const char *connection, const QString &table);
    // Changes `column` of the row with CODIGO 1 and applies.
    static void change(Dataset &ds, const QString &column, const QVariant &value);

    std::unique_ptr<testsupport::Installation> m_inst;
    ui::RecordingPrompter *m_prompter = nullptr;
};

void TestUpdateConflicts::init()
{
    auto prompter = std::make_unique<ui::RecordingPrompter>();
    m_prompter = prompter.get();
    ui::Prompter::install(std::move(prompter));
}

void TestUpdateConflicts::cleanup()
{
    data::closeConnection(QLatin1String(kSecondUser));
    m_inst.reset();
}

bool TestUpdateConflicts::openInstallation()
{
    QFETCH(QString, backend);
    m_inst = testsupport::Installation::forBackend(backend);
    if (!m_inst) return false;
    m_inst->connectAll();
    data::openConnection(m_inst->config(), QLatin1String(kSecondUser), m_inst->company().programAlias, m_inst->login());
    return true;
}

#define OPEN_INSTALLATION()                                                                                            \
    if (!openInstallation()) QSKIP("TESSARIL_TEST_PG is not set")

std::unique_ptr<Dataset> TestUpdateConflicts::openTable(const char *connection, const QString &table)
{
    auto ds = std::make_unique<Dataset>(QLatin1String(connection));
    ds->setObjectName(table);
    data::useTable(*ds, data::schema::Database::Program, table, QStringLiteral("CODIGO"));
    ds->setUpdateErrorHandler(&Dataset::askUpdateAction);
    ds->open();
    return ds;
}

void TestUpdateConflicts::change(Dataset &ds, const QString &column, const QVariant &value)
{
    QVERIFY(ds.locate(QStringLiteral("CODIGO"), {1}));
    ds.edit();
    ds.setValue(column, value);
    ds.applyUpdates();
}

void TestUpdateConflicts::sameColumnIsAsked_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("server"); // DESIGNACAO on the server afterwards
    for (const char *backend : {"sqlite", "postgres"}) {
        QTest::addRow("%s retry writes over", backend) << backend << int(ui::TUpdateErrorForm::Retry) << "DO B";
        QTest::addRow("%s skip keeps the server's", backend) << backend << int(ui::TUpdateErrorForm::Skip) << "DO A";
        QTest::addRow("%s abort changes nothing", backend) << backend << int(ui::TUpdateErrorForm::Abort) << "DO A";
    }
}

// Both read the row; A changes its designation and applies; B changes it too and applies.
void TestUpdateConflicts::sameColumnIsAsked()
{
    OPEN_INSTALLATION();
    QFETCH(int, answer);
    QFETCH(QString, server);
    addCostType(program(), 1, "LIDO");
    addCostType(program(), 2, "OUTRO");
    auto a = openTable(data::kProgram, "TIPOCUSTO");
    auto b = openTable(kSecondUser, "TIPOCUSTO");
    change(*a, "DESIGNACAO", "DO A");
    QVERIFY(m_prompter->asked().isEmpty());

    QStringList seen;
    m_prompter->answerDialog([&](QDialog &dialog) {
        seen << dialog.findChild<QLabel *>("UpdateType")->text() << dialog.findChild<QLabel *>("ErrorText")->text();
        return answer;
    });
    bool aborted = false;
    try {
        change(*b, "DESIGNACAO", "DO B");
    } catch (const data::ReportedError &) {
        aborted = true;
    }
    QCOMPARE(aborted, answer == int(ui::TUpdateErrorForm::Abort));
    QCOMPARE(seen, QStringList({"Modified", "O registo foi alterado por outro utilizador depois de lido.\n"
                                            "DESIGNACAO: no servidor \"DO A\", escrito \"DO B\"\n"
                                            "Repetir grava o valor escrito; Ignorar mantém o do servidor."}));
    QCOMPARE(serverCostTypes(program()), QStringList({"1=" + server, "2=OUTRO"}));
    // B's row shows the server's value, or still what B typed while the change waits in the cache.
    QCOMPARE(b->value("DESIGNACAO").toString(), aborted ? QString("DO B") : server);
    QCOMPARE(b->updatesPending(), aborted);
}

void TestUpdateConflicts::otherColumnsAreBothKept_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columnA");
    QTest::addColumn<QVariant>("valueA");
    QTest::addColumn<QString>("columnB");
    QTest::addColumn<QVariant>("valueB");
    const QVariant day(QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    for (const char *backend : {"sqlite", "postgres"}) {
        QTest::addRow("%s text, then number", backend)
            << backend << "TIPOCUSTO"
            << "DESIGNACAO" << QVariant("DO A") << "DESPERD" << QVariant(2.5);
        QTest::addRow("%s number, then text", backend)
            << backend << "TIPOCUSTO"
            << "DESPERD" << QVariant(2.5) << "DESIGNACAO" << QVariant("DO B");
        // The date as first written is held by SQLite in another form than the one bound.
        QTest::addRow("%s text, then date", backend) << backend << "DESENHO"
                                                     << "OBSERV1" << QVariant("DO A") << "DATA" << day;
        QTest::addRow("%s date, then text", backend) << backend << "DESENHO"
                                                     << "DATA" << day << "OBSERV1" << QVariant("DO B");
    }
}

// Both read the row; A changes one column and applies; B changes another and applies.
void TestUpdateConflicts::otherColumnsAreBothKept()
{
    OPEN_INSTALLATION();
    QFETCH(QString, table);
    QFETCH(QString, columnA);
    QFETCH(QVariant, valueA);
    QFETCH(QString, columnB);
    QFETCH(QVariant, valueB);
    if (table == u"TIPOCUSTO") {
        data::execute(program(), "INSERT INTO TIPOCUSTO (CODIGO, DESIGNACAO, CLAS, TU, DESPERD) "
                                 "VALUES (1, 'LIDO   ', 1, 'N', 1.25)");
    } else {
        data::execute(program(), "INSERT INTO DESENHO (CODIGO, DATA, OBSERV1) VALUES (1, '2024-03-01', 'LIDO')");
    }
    auto a = openTable(data::kProgram, table);
    auto b = openTable(kSecondUser, table);
    change(*a, columnA, valueA);
    change(*b, columnB, valueB);
    QVERIFY2(m_prompter->asked().isEmpty(), qPrintable(m_prompter->asked().value(0).text));
    // On the server and in B's row, both changes.
    auto reread = openTable(data::kProgram, table);
    for (Dataset *ds : {reread.get(), b.get()}) {
        QCOMPARE(ds->value(columnA), valueA);
        QCOMPARE(ds->value(columnB), valueB);
    }
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestUpdateConflicts test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pg_update_conflicts.moc"
