// The machines page of the technical-sheet window, driven as a user would: the machine list that
// the grid browses and the data module's row that its edits edit, the proposed sequence, the
// sequence, machine and value checks, one machine per sequence refused before anything is sent,
// the three material slots with their article check, cost rule and emptying, saving on the return
// to the grid, cancel, delete, the lookups and the rights.
#include "data/tess_module.h"
#include "sheet_fixture.h"
#include "support/grid_exports.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "techsheets/machine_list.h"
#include "techsheets/machines_page.h"
#include "techsheets/sheet_window.h"
#include "ui/application.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using sheettest::SheetSession;
using techsheets::MachinesPage;
using techsheets::TTESSF025;
using testsupport::focused;
using testsupport::press;
using testsupport::tab;
using testsupport::type;

namespace {

struct Material {
    const char *code, *name, *type;
    double lastEntry, average, standard;
    const char *unit;
};

// T25: no average cost; T4: no last entry price; ZERO: no cost; NEG: an average cost below 0; SRV
// a service article, not a material.
const Material kMaterials[] = {{"T25", "Tinta base", "7", 2.5, 0, 3, "KG"},
                               {"T4", "Fixador", "8", 0, 4, 3, "L"},
                               {"ZERO", "Espessante", "9", 0, 0, 0, "KG"},
                               {"NEG", "Corante", "6", 0, -1.5, 0, "KG"},
                               {"SRV", "Estampagem", "3", 1, 1, 1, "UN"}};

} // namespace

class TestSheetMachines : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void materialPrice_data();
    void materialPrice();
    void listJoinsMachinesWhateverTheirCase();
    void gridRowShownInTheEdits();
    void everyGridOfTheWindowExportsItsRows();
    void machineInAnotherCaseShowsNoDesignation();
    void proposedSequence_data();
    void proposedSequence();
    void newRowWithMaterialSaved();
    void sequenceAndMachineChecks_data();
    void sequenceAndMachineChecks();
    void usedSequenceRefusedBeforeSendingThroughRealMessage();
    void machineValueChecks_data();
    void machineValueChecks();
    void articleCostRule_data();
    void articleCostRule();
    void articleChecks();
    void slotFieldChecks_data();
    void slotFieldChecks();
    void emptyingSlotEmptiesLaterSlots_data();
    void emptyingSlotEmptiesLaterSlots();
    void cancelSavesNothing();
    void newRowLeftBeforeItsMachineNotSent_data();
    void newRowLeftBeforeItsMachineNotSent();
    void subPageChangeSavesAtALaterEntry();
    void tabsTurnThePageAtOneClick();
    void deleteAsked();
    void lookups();
    void rightsShowButtons_data();
    void rightsShowButtons();

private:
    data::TDTTESS &dt() const { return data::TDTTESS::live(); }

    // The window on sheet 120, component `component`, its machines page shown by its tab, the
    // focus in the machine grid.
    std::unique_ptr<TTESSF025> openPage(int component = 1)
    {
        auto w = m_session->openSheets();
        if (!w) return nullptr;
        testsupport::clickCell(w->DBGrid1, w->header().findRow("CODIGO;COMPONENTE", {120, component}));
        if (w->header().value("COMPONENTE").toInt() != component) return nullptr;
        // The sheet row taken into editing, then the machines by their tab.
        QTest::mouseClick(w->Edit_Artigo, Qt::LeftButton);
        QTest::mouseClick(w->NB->tabBar(), Qt::LeftButton, {}, w->NB->tabBar()->tabRect(2).center());
        QCoreApplication::processEvents();
        if (w->NBCores->currentIndex() != 0 || focused() != "DBGrid3") return nullptr;
        m_session->prompter->clear();
        return w;
    }
    template <typename T = ui::DbEdit> T *edit(const TTESSF025 &w, const char *name) const
    {
        return testsupport::child<T>(w, name);
    }
    // Leaves the grid by Tab on the row of sequence `sequence`: the row in editing.
    void editRow(TTESSF025 &w, int sequence)
    {
        testsupport::clickCell(w, "DBGrid3", testsupport::rowOf(w, "DBGrid3", "SEQNRO", sequence));
        tab();
        QCOMPARE(focused(), QString("Edit_Dificuldade"));
    }
    // Tab from field to field until `name` has the focus, the fields passed left as they are.
    static void tabTo(const char *name)
    {
        for (int i = 0; i < 20 && focused() != name; ++i)
            tab();
        QCOMPARE(focused(), QString(name));
    }
    // Inserir, the sequence and the machine typed and each left by Tab.
    void insertRow(TTESSF025 &w, const QString &sequence, const QString &machine)
    {
        press(w.machinesPage->BotInserirMaquinas);
        QCOMPARE(focused(), QString("Edit_SeqNro"));
        type(edit<QLineEdit>(w, "Edit_SeqNro"), sequence);
        tab();
        QCOMPARE(focused(), QString("Edit_Maquina"));
        type(edit<QLineEdit>(w, "Edit_Maquina"), machine);
        tab();
    }
    QVariant stored(int sequence, const QString &column, int component = 1) const
    {
        return data::scalar(m_session->program(),
                            QStringLiteral("SELECT %1 FROM FICTECMAQUINAS WHERE CODIGO = 120 AND COMPONENTE = :K "
                                           "AND SEQNRO = :S")
                                .arg(column),
                            {{"K", component}, {"S", sequence}});
    }
    int machineRows() const
    {
        return data::scalar(m_session->program(), "SELECT COUNT(*) FROM FICTECMAQUINAS").toInt();
    }
    void setPriceType(const QString &type)
    {
        data::execute(m_session->program(), "UPDATE PARGER SET TIPOPRECO = :T WHERE CODIGO = 1", {{"T", type}});
    }

    std::unique_ptr<SheetSession> m_session;
};

void TestSheetMachines::init()
{
    m_session = std::make_unique<SheetSession>();
    techsheets::machinePageState() = {};
    QSqlDatabase program = m_session->program();
    data::execute(program, "INSERT INTO GRUPOMAQUINAS (CODIGO, DESIGNACAO, TIPOMAQ) VALUES (1, 'Rotativas', 1), "
                           "(2, 'Estufas', 2)");
    data::execute(program, "INSERT INTO MAQUINAS (CODIGO, DESIGNACAO, GRUPO, UNDPRD) VALUES "
                           "('M1', 'Rotativa 12 cores', 1, 'MT'), ('M2', 'Estufa de secagem', 2, 'MT'), "
                           "('M3', 'Rotativa 8 cores', 1, 'MT')");
    for (const Material &m : kMaterials)
        data::execute(m_session->commercial(),
                      "INSERT INTO ARTIGOSCLS (CODIGO, DESIGNACAO, TIPOARTIGO, PULENTRA, PMCUSTO, CUSTOPADRAO, UNCOMPRA) "
                      "VALUES (:C, :D, :T, :E, :P, :S, :U)",
                      {{"C", m.code}, {"D", m.name}, {"T", m.type}, {"E", m.lastEntry}, {"P", m.average},
                       {"S", m.standard}, {"U", m.unit}});
    // Sequences 1, 2 and 5 of component 1; the first with three materials.
    data::execute(program,
                  "INSERT INTO FICTECMAQUINAS (CODIGO, COMPONENTE, SEQNRO, MAQUINA, DIFICULDADE, ACERTO_MIN, "
                  "RENDIMENTO_HR, ARTNRO1, DESIGNACAO1, UNIDADE1, QTD1, PRECO1, ARTNRO2, DESIGNACAO2, UNIDADE2, QTD2, "
                  "PRECO2, ARTNRO3, DESIGNACAO3, UNIDADE3, QTD3, PRECO3) VALUES "
                  "(120, 1, 1, 'M1', 1, 2, 120, 'T4', 'Fixador', 'L', 2, 4, 'T25', 'Tinta base', 'KG', 0.5, 2.5, "
                  "'ZERO', 'Espessante', 'KG', 0.25, 1.75), "
                  "(120, 1, 2, 'M2', 2, 1, 80, NULL, NULL, NULL, 0, 0, NULL, NULL, NULL, 0, 0, NULL, NULL, NULL, 0, 0), "
                  "(120, 1, 5, 'M3', 1, 1, 60, NULL, NULL, NULL, 0, 0, NULL, NULL, NULL, 0, 0, NULL, NULL, NULL, 0, 0)");
}

void TestSheetMachines::cleanup()
{
    if (data::TDTTESS *t = data::TDTTESS::instance()) t->FICTECMAS.close();
    m_session.reset();
}

void TestSheetMachines::materialPrice_data()
{
    QTest::addColumn<QString>("priceType");
    QTest::addColumn<double>("lastEntry");
    QTest::addColumn<double>("average");
    QTest::addColumn<double>("standard");
    QTest::addColumn<double>("price");
    QTest::newRow("PMC without average: last entry") << "PMC" << 2.5 << 0.0 << 3.0 << 2.5;
    QTest::newRow("CUP: standard") << "CUP" << 2.5 << 0.0 << 3.0 << 3.0;
    QTest::newRow("PUE without last entry: average") << "PUE" << 0.0 << 4.0 << 3.0 << 4.0;
    QTest::newRow("PUE") << "PUE" << 1.25 << 4.0 << 3.0 << 1.25;
    QTest::newRow("no type: average first") << "" << 1.25 << 4.0 << 3.0 << 4.0;
    QTest::newRow("all 0") << "PMC" << 0.0 << 0.0 << 0.0 << 0.0;
    // Any cost but 0 counts, a cost below 0 too.
    QTest::newRow("PMC below 0") << "PMC" << 2.0 << -1.5 << 3.0 << -1.5;
    QTest::newRow("fallback below 0") << "CUP" << -2.0 << 0.0 << 0.0 << -2.0;
}

void TestSheetMachines::materialPrice()
{
    QFETCH(QString, priceType);
    QFETCH(double, lastEntry);
    QFETCH(double, average);
    QFETCH(double, standard);
    QFETCH(double, price);
    QCOMPARE(techsheets::materialPrice(priceType, lastEntry, average, standard), price);
}

void TestSheetMachines::listJoinsMachinesWhateverTheirCase()
{
    data::execute(m_session->program(), "UPDATE FICTECMAQUINAS SET MAQUINA = 'm2' WHERE SEQNRO = 2");
    data::execute(m_session->program(), "INSERT INTO FICTECMAQUINAS (CODIGO, COMPONENTE, SEQNRO, MAQUINA) "
                                        "VALUES (120, 1, 3, 'GONE'), (120, 2, 1, 'M1')");
    dt().FICTECMAS.open();
    QVERIFY(dt().FICTECMAS.locate("CODIGO;COMPONENTE", {120, 1}));
    data::Dataset list(QLatin1String(data::kProgram));
    techsheets::setUpMachineList(list, dt().FICTECMAS);
    list.open();
    QStringList rows;
    for (int r = 0; r < list.rowCount(); ++r)
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(list.value(r, "SEQNRO").toString(), list.value(r, "MAQUINA").toString(),
                         list.value(r, "MAQGRUPO").toString(), list.value(r, "MAQDES").toString());
    QCOMPARE(rows, (QStringList{"1 M1 1 Rotativa 12 cores", "2 m2 2 Estufa de secagem", "5 M3 1 Rotativa 8 cores"}));
    // It follows the sheet row.
    QVERIFY(dt().FICTECMAS.locate("CODIGO;COMPONENTE", {120, 2}));
    QCOMPARE(list.rowCount(), 1);
}

void TestSheetMachines::everyGridOfTheWindowExportsItsRows()
{
    auto w = openPage();
    QVERIFY(w);
    QTemporaryDir dir;
    QStringList grids, faults;
    for (QTableView *grid : w->findChildren<QTableView *>()) {
        grids << grid->objectName();
        if (const QString fault = testsupport::exportedGridFault(grid, QDir(dir.path())); !fault.isEmpty())
            faults << fault;
    }
    QVERIFY2(grids.contains("DBGrid1") && grids.contains("DBGrid3"), qPrintable(grids.join(u',')));
    QCOMPARE(faults, QStringList());
}

void TestSheetMachines::gridRowShownInTheEdits()
{
    auto w = openPage();
    QVERIFY(w);
    MachinesPage &p = *w->machinesPage;
    QCOMPARE(p.DBGrid3->model()->rowCount(), 3);
    testsupport::clickCell(*w, "DBGrid3", 1);
    QCOMPARE(p.Edit_SeqNro->text(), QString("2"));
    QCOMPARE(p.Edit_Maquina->text(), QString("M2"));
    QCOMPARE(p.Label_MaqDes->text(), QString("Estufa de secagem"));
    QCOMPARE(p.LabelGrupoMaquina->text(), QString("Estufas"));
    QCOMPARE(p.Edit_Dificuldade->text(), QString("2"));
    QCOMPARE(dt().FICTECMAQUINAS.value("SEQNRO").toInt(), 2);
    // Leaving the grid edits that row; sequence and machine stay as they are.
    tab();
    QCOMPARE(focused(), QString("Edit_Dificuldade"));
    QVERIFY(!p.Edit_SeqNro->isEnabled());
    QVERIFY(!p.Edit_Maquina->isEnabled());
    QVERIFY(!p.BotInserirMaquinas->isEnabled());
    QCOMPARE(dt().FICTECMAQUINAS.state(), data::Dataset::State::Edit);
    QCOMPARE(dt().FICTECMAQUINAS.value("SEQNRO").toInt(), 2);
}

// The list shows it, the exact search does not find it: its labels stay empty instead of naming
// the machine of the row shown before.
void TestSheetMachines::machineInAnotherCaseShowsNoDesignation()
{
    data::execute(m_session->program(), "UPDATE FICTECMAQUINAS SET MAQUINA = 'm2' WHERE SEQNRO = 2");
    auto w = openPage();
    QVERIFY(w);
    MachinesPage &p = *w->machinesPage;
    testsupport::clickCell(*w, "DBGrid3", 2);
    QCOMPARE(p.Label_MaqDes->text(), QString("Rotativa 8 cores"));
    testsupport::clickCell(*w, "DBGrid3", 1);
    QCOMPARE(p.Edit_Maquina->text(), QString("m2"));
    QCOMPARE(p.Label_MaqDes->text(), QString());
    QCOMPARE(p.LabelGrupoMaquina->text(), QString());
}

void TestSheetMachines::proposedSequence_data()
{
    QTest::addColumn<int>("component");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("no rows") << 2 << "1";
    QTest::newRow("after 1, 2 and 5") << 1 << "6";
}

void TestSheetMachines::proposedSequence()
{
    QFETCH(int, component);
    QFETCH(QString, proposed);
    auto w = openPage(component);
    QVERIFY(w);
    press(w->machinesPage->BotInserirMaquinas);
    QCOMPARE(focused(), QString("Edit_SeqNro"));
    QCOMPARE(w->machinesPage->Edit_SeqNro->text(), proposed);
    QVERIFY(w->machinesPage->Edit_Maquina->text().isEmpty());
}

void TestSheetMachines::newRowWithMaterialSaved()
{
    auto w = openPage();
    QVERIFY(w);
    MachinesPage &p = *w->machinesPage;
    insertRow(*w, "6", "M2");
    QCOMPARE(focused(), QString("Edit_Dificuldade"));
    QCOMPARE(p.Label_MaqDes->text(), QString("Estufa de secagem"));
    QCOMPARE(p.LabelGrupoMaquina->text(), QString("Estufas"));
    for (auto [field, text] : {std::pair{"Edit_Dificuldade", "2"}, {"Edit_TempoAcerto", "1"}, {"Edit_Rendimento", "95,5"}}) {
        QCOMPARE(focused(), QString(field));
        type(edit(*w, field), text);
        tab();
    }
    QCOMPARE(focused(), QString("Edit_ArtNro1"));
    type(edit(*w, "Edit_ArtNro1"), "T25");
    tab();
    QCOMPARE(edit(*w, "Edit_Designacao1")->text(), QString("Tinta base"));
    QCOMPARE(edit(*w, "Edit_Unidade1")->text(), QString("KG"));
    tabTo("Edit_Qtd1");
    type(edit(*w, "Edit_Qtd1"), "1,5");
    tab();
    tab(); // the proposed price
    QCOMPARE(focused(), QString("Edit_ArtNro2"));
    QCOMPARE(machineRows(), 3);
    tab(); // an empty article ends the row
    QCOMPARE(focused(), QString("DBGrid3"));
    QCOMPARE(m_session->prompter->beeps(), 0);
    QCOMPARE(machineRows(), 4);
    QCOMPARE(stored(6, "MAQUINA").toString(), QString("M2"));
    QCOMPARE(stored(6, "DIFICULDADE").toInt(), 2);
    QCOMPARE(stored(6, "ACERTO_MIN").toInt(), 1);
    QCOMPARE(stored(6, "RENDIMENTO_HR").toDouble(), 95.5);
    QCOMPARE(stored(6, "ARTNRO1").toString(), QString("T25"));
    QCOMPARE(stored(6, "DESIGNACAO1").toString(), QString("Tinta base"));
    QCOMPARE(stored(6, "QTD1").toDouble(), 1.5);
    QCOMPARE(stored(6, "PRECO1").toDouble(), 2.5);
    // The grid shows the new row.
    QCOMPARE(p.FICTECMAQUINAS.value("SEQNRO").toInt(), 6);
    QCOMPARE(p.FICTECMAQUINAS.value("MAQDES").toString(), QString("Estufa de secagem"));
    QCOMPARE(dt().FICTECMAQUINAS.value("SEQNRO").toInt(), 6);
}

void TestSheetMachines::sequenceAndMachineChecks_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<QString>("machine"); // none: the sequence alone
    QTest::addColumn<QString>("message");
    QTest::newRow("sequence 0") << "0" << QString() << "Sequência Inválida ...";
    QTest::newRow("sequence empty") << "" << QString() << "Sequência Inválida ...";
    QTest::newRow("sequence below 0") << "-3" << QString() << "Sequência Inválida ...";
    QTest::newRow("sequence 99") << "99" << QString() << "";
    // The column is a small integer.
    QTest::newRow("sequence 32767") << "32767" << QString() << "";
    QTest::newRow("sequence 32768") << "32768" << QString() << "Sequência Inválida ...";
    QTest::newRow("machine empty") << "7" << "" << "Máquina Inválida ...";
    QTest::newRow("machine 0") << "7" << "0" << "Máquina Inválida ...";
    QTest::newRow("machine unknown") << "7" << "M9" << "Máquina Inexistente ...";
    // The search is exact: the table holds M1.
    QTest::newRow("machine in lower case") << "7" << "m1" << "Máquina Inexistente ...";
    QTest::newRow("machine known") << "7" << "M3" << "";
}

void TestSheetMachines::sequenceAndMachineChecks()
{
    QFETCH(QString, sequence);
    QFETCH(QString, machine);
    QFETCH(QString, message);
    auto w = openPage();
    QVERIFY(w);
    press(w->machinesPage->BotInserirMaquinas);
    type(edit<QLineEdit>(*w, "Edit_SeqNro"), sequence);
    tab();
    const char *checked = "Edit_SeqNro";
    if (!machine.isNull()) {
        QCOMPARE(focused(), QString("Edit_Maquina"));
        type(edit<QLineEdit>(*w, "Edit_Maquina"), machine);
        tab();
        checked = "Edit_Maquina";
    }
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_session->prompter->beeps(), message.isEmpty() ? 0 : 1);
    QCOMPARE(focused() == checked, !message.isEmpty());
    // Nothing reached the database.
    QCOMPARE(machineRows(), 3);
}

void TestSheetMachines::usedSequenceRefusedBeforeSendingThroughRealMessage()
{
    auto w = openPage();
    QVERIFY(w);
    MachinesPage &p = *w->machinesPage;
    m_session->installRealPrompter();
    // Sequence 2 holds M2: another machine there is refused, the grid showing the row it has.
    press(p.BotInserirMaquinas);
    type(p.Edit_SeqNro, "2");
    tab();
    type(p.Edit_Maquina, "M1");
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    tab();
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("Registo já Existe... <Enter>"));
    QVERIFY(testsupport::reactivate(*w));
    m_session->installRecordingPrompter();
    QCOMPARE(focused(), QString("DBGrid3"));
    QCOMPARE(p.FICTECMAQUINAS.value("SEQNRO").toInt(), 2);
    QCOMPARE(p.FICTECMAQUINAS.value("MAQUINA").toString(), QString("M2"));
    QCOMPARE(dt().FICTECMAQUINAS.state(), data::Dataset::State::Browse);
    QVERIFY(!dt().FICTECMAQUINAS.updatesPending());
    QCOMPARE(machineRows(), 3);
    QCOMPARE(stored(2, "MAQUINA").toString(), QString("M2"));
    // The grid goes on as before: a next row at a free sequence is taken.
    insertRow(*w, "3", "M1");
    QCOMPARE(focused(), QString("Edit_Dificuldade"));
}

void TestSheetMachines::machineValueChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString oneOrTwo = "Digite (1..2) ...";
    const QString output = "Valor de Rendimento da Máquina inválido ...";
    QTest::newRow("andamento 3") << "Edit_Dificuldade" << "3" << oneOrTwo;
    QTest::newRow("andamento 0") << "Edit_Dificuldade" << "0" << oneOrTwo;
    QTest::newRow("andamento empty") << "Edit_Dificuldade" << "" << oneOrTwo;
    QTest::newRow("andamento 2") << "Edit_Dificuldade" << "2" << "";
    QTest::newRow("acerto 5") << "Edit_TempoAcerto" << "5" << oneOrTwo;
    QTest::newRow("acerto 1") << "Edit_TempoAcerto" << "1" << "";
    QTest::newRow("output 0") << "Edit_Rendimento" << "0" << output;
    QTest::newRow("output 0,0") << "Edit_Rendimento" << "0,0" << output;
    QTest::newRow("output empty") << "Edit_Rendimento" << "" << output;
    QTest::newRow("output 12,5") << "Edit_Rendimento" << "12,5" << "";
}

void TestSheetMachines::machineValueChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    auto w = openPage();
    QVERIFY(w);
    editRow(*w, 2);
    tabTo(qPrintable(field));
    type(edit(*w, qPrintable(field)), text);
    tab();
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_session->prompter->beeps(), message.isEmpty() ? 0 : 1);
    QCOMPARE(focused() == field, !message.isEmpty());
}

void TestSheetMachines::articleCostRule_data()
{
    QTest::addColumn<QString>("priceType");
    QTest::addColumn<QString>("article");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("priceText");
    QTest::newRow("PMC, no average") << "PMC" << "T25" << 2.5 << "2,5";
    QTest::newRow("CUP") << "CUP" << "T25" << 3.0 << "3";
    QTest::newRow("PUE, no last entry") << "PUE" << "T4" << 4.0 << "4";
    QTest::newRow("average below 0") << "PMC" << "NEG" << -1.5 << "-1,5";
    QTest::newRow("no cost") << "PMC" << "ZERO" << 0.0 << "";
}

void TestSheetMachines::articleCostRule()
{
    QFETCH(QString, priceType);
    QFETCH(QString, article);
    QFETCH(double, price);
    QFETCH(QString, priceText);
    setPriceType(priceType);
    auto w = openPage();
    QVERIFY(w);
    // Slot 1 of sequence 1 holds T4 with quantity 2: entering an article, the same or another,
    // starts the slot afresh.
    editRow(*w, 1);
    tabTo("Edit_ArtNro1");
    type(edit(*w, "Edit_ArtNro1"), article);
    tab();
    QCOMPARE(focused(), QString("Edit_Designacao1"));
    const Material *m = std::find_if(std::begin(kMaterials), std::end(kMaterials),
                                     [&](const Material &x) { return article == x.code; });
    QCOMPARE(edit(*w, "Edit_Designacao1")->text(), QString(m->name));
    QCOMPARE(edit(*w, "Edit_Unidade1")->text(), QString(m->unit));
    QCOMPARE(edit(*w, "Edit_Qtd1")->text(), QString());
    QCOMPARE(edit(*w, "Edit_Preco1")->text(), priceText);
    data::Dataset &rows = dt().FICTECMAQUINAS;
    QCOMPARE(rows.value("DESIGNACAO1").toString(), QString(m->name));
    QCOMPARE(rows.value("UNIDADE1").toString(), QString(m->unit));
    QCOMPARE(rows.value("QTD1").toDouble(), 0.0);
    QCOMPARE(rows.value("PRECO1").toDouble(), price);
    if (price == 0) {
        // Such a material needs a price typed by hand.
        tabTo("Edit_Qtd1");
        type(edit(*w, "Edit_Qtd1"), "1");
        tab();
        QCOMPARE(focused(), QString("Edit_Preco1"));
        m_session->prompter->clear();
        tab();
        QCOMPARE(focused(), QString("Edit_Preco1"));
        QCOMPARE(m_session->prompter->beeps(), 1);
    }
}

void TestSheetMachines::articleChecks()
{
    auto w = openPage();
    QVERIFY(w);
    editRow(*w, 2);
    tabTo("Edit_ArtNro1");
    for (const char *refused : {"SRV", "NONE"}) {
        m_session->prompter->clear();
        type(edit(*w, "Edit_ArtNro1"), refused);
        tab();
        QCOMPARE(m_session->prompter->messages(), QStringList{"Artigo Inexistente ..."});
        QCOMPARE(focused(), QString("Edit_ArtNro1"));
    }
}

void TestSheetMachines::slotFieldChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::newRow("designation empty") << "Edit_Designacao1" << "" << true;
    QTest::newRow("designation changed") << "Edit_Designacao1" << "Fixador forte" << false;
    QTest::newRow("unit empty") << "Edit_Unidade1" << "" << true;
    QTest::newRow("quantity empty") << "Edit_Qtd1" << "" << true;
    QTest::newRow("quantity 0") << "Edit_Qtd1" << "0" << true;
    QTest::newRow("quantity 0,00") << "Edit_Qtd1" << "0,00" << true;
    QTest::newRow("quantity 0,25") << "Edit_Qtd1" << "0,25" << false;
    QTest::newRow("price 0") << "Edit_Preco1" << "0" << true;
    QTest::newRow("price empty") << "Edit_Preco1" << "" << true;
}

void TestSheetMachines::slotFieldChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, refused);
    auto w = openPage();
    QVERIFY(w);
    editRow(*w, 1);
    // Passing the article code starts the slot afresh, its quantity empty.
    if (field == "Edit_Preco1") {
        tabTo("Edit_Qtd1");
        type(edit(*w, "Edit_Qtd1"), "1");
    }
    tabTo(qPrintable(field));
    type(edit(*w, qPrintable(field)), text);
    tab();
    QCOMPARE(m_session->prompter->messages(), QStringList());
    QCOMPARE(m_session->prompter->beeps(), refused ? 1 : 0);
    QCOMPARE(focused() == field, refused);
}

void TestSheetMachines::emptyingSlotEmptiesLaterSlots_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QStringList>("articles");
    QTest::newRow("slot 1") << 1 << QStringList{"", "", ""};
    QTest::newRow("slot 2") << 2 << QStringList{"T4", "", ""};
    QTest::newRow("slot 3") << 3 << QStringList{"T4", "T25", ""};
}

void TestSheetMachines::emptyingSlotEmptiesLaterSlots()
{
    QFETCH(int, slot);
    QFETCH(QStringList, articles);
    auto w = openPage();
    QVERIFY(w);
    editRow(*w, 1);
    // Rendimento changed on the way: the row is saved with it.
    tabTo("Edit_Rendimento");
    type(edit(*w, "Edit_Rendimento"), "150");
    // The slots before are passed again, each quantity typed anew.
    for (int n = 1; n < slot; ++n) {
        const QByteArray quantity = "Edit_Qtd" + QByteArray::number(n);
        tabTo(quantity.constData());
        type(edit(*w, quantity.constData()), "1,5");
    }
    const QByteArray code = "Edit_ArtNro" + QByteArray::number(slot);
    tabTo(code.constData());
    type(edit(*w, code.constData()), "");
    tab();
    QCOMPARE(focused(), QString("DBGrid3"));
    QCOMPARE(m_session->prompter->beeps(), 0);
    QCOMPARE(stored(1, "RENDIMENTO_HR").toDouble(), 150.0);
    for (int n = 1; n <= 3; ++n) {
        const QString i = QString::number(n);
        const bool kept = !articles[n - 1].isEmpty();
        QCOMPARE(stored(1, "ARTNRO" + i).toString(), articles[n - 1]);
        QCOMPARE(stored(1, "DESIGNACAO" + i).toString().isEmpty(), !kept);
        QCOMPARE(stored(1, "UNIDADE" + i).toString().isEmpty(), !kept);
        QCOMPARE(stored(1, "QTD" + i).toDouble(), kept ? 1.5 : 0.0);
        QCOMPARE(stored(1, "PRECO" + i).toDouble() == 0, !kept);
    }
}

void TestSheetMachines::cancelSavesNothing()
{
    auto w = openPage();
    QVERIFY(w);
    MachinesPage &p = *w->machinesPage;
    // A new row, created by its machine and given a value, then cancelled.
    insertRow(*w, "7", "M3");
    QCOMPARE(focused(), QString("Edit_Dificuldade"));
    type(p.Edit_Dificuldade, "1");
    press(p.BotCancelarMaquinas);
    QCOMPARE(focused(), QString("DBGrid3"));
    // A change of an existing row, cancelled.
    editRow(*w, 5);
    type(p.Edit_Dificuldade, "2");
    press(p.BotCancelarMaquinas);
    QCOMPARE(focused(), QString("DBGrid3"));
    QCOMPARE(m_session->prompter->beeps(), 0);
    // Nothing is sent, now or at the next save.
    editRow(*w, 2);
    tabTo("Edit_ArtNro1");
    tab();
    QCOMPARE(focused(), QString("DBGrid3"));
    QCOMPARE(machineRows(), 3);
    QCOMPARE(stored(5, "DIFICULDADE").toInt(), 1);
}

void TestSheetMachines::newRowLeftBeforeItsMachineNotSent_data()
{
    QTest::addColumn<bool>("bySubPage");
    QTest::newRow("grid clicked after the sequence") << false;
    QTest::newRow("sub-page turned and back") << true;
}

// The row Inserir starts has its key only once the machine is accepted; left before, it is not
// sent, and does not block the saves that follow.
void TestSheetMachines::newRowLeftBeforeItsMachineNotSent()
{
    QFETCH(bool, bySubPage);
    auto w = openPage();
    QVERIFY(w);
    MachinesPage &p = *w->machinesPage;
    press(p.BotInserirMaquinas);
    type(p.Edit_SeqNro, "7");
    if (bySubPage) {
        QTabBar *tabs = w->NBCores->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(w->NBCores->currentIndex(), 1);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    } else {
        testsupport::clickCell(*w, "DBGrid3", 0);
    }
    QCOMPARE(focused(), QString("DBGrid3"));
    editRow(*w, 5);
    type(p.Edit_Dificuldade, "2");
    tabTo("Edit_ArtNro1");
    tab();
    QCOMPARE(focused(), QString("DBGrid3"));
    QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::Error), QStringList());
    QVERIFY(!dt().FICTECMAQUINAS.updatesPending());
    QCOMPARE(machineRows(), 3);
    QCOMPARE(stored(5, "DIFICULDADE").toInt(), 2);
}

void TestSheetMachines::subPageChangeSavesAtALaterEntry()
{
    auto w = openPage();
    QVERIFY(w);
    editRow(*w, 2);
    tabTo("Edit_Rendimento");
    type(edit(*w, "Edit_Rendimento"), "99");
    // To the colours and back: the entry after a sub-page change does not save.
    QTabBar *tabs = w->NBCores->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(w->NBCores->currentIndex(), 1);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(focused(), QString("DBGrid3"));
    QCOMPARE(stored(2, "RENDIMENTO_HR").toDouble(), 80.0);
    // The change is kept and goes with the next save.
    editRow(*w, 5);
    tabTo("Edit_ArtNro1");
    tab();
    QCOMPARE(focused(), QString("DBGrid3"));
    QCOMPARE(stored(2, "RENDIMENTO_HR").toDouble(), 99.0);
    QCOMPARE(m_session->prompter->beeps(), 0);
}

// From the header grid the machines tab turns the page at the first click, as the colours tab does
// from an empty machine grid (component 2 has no machine rows).
void TestSheetMachines::tabsTurnThePageAtOneClick()
{
    auto w = m_session->openSheets();
    QVERIFY(w);
    testsupport::clickCell(w->DBGrid1, w->header().findRow("CODIGO;COMPONENTE", {120, 2}));
    QCOMPARE(focused(), QString("DBGrid1"));
    QTest::mouseClick(w->NB->tabBar(), Qt::LeftButton, {}, w->NB->tabBar()->tabRect(2).center());
    QCOMPARE(w->NB->currentIndex(), 2);
    QCOMPARE(focused(), QString("DBGrid3"));
    QVERIFY(w->machinesPage->FICTECMAQUINAS.isEmpty());
    QTabBar *tabs = w->NBCores->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(w->NBCores->currentIndex(), 1);
    QCOMPARE(focused(), QString("DBGrid2"));
    QCOMPARE(m_session->prompter->beeps(), 0);
}

void TestSheetMachines::deleteAsked()
{
    auto w = openPage();
    QVERIFY(w);
    MachinesPage &p = *w->machinesPage;
    testsupport::clickCell(*w, "DBGrid3", 1);
    m_session->prompter->answerConfirm(false);
    press(p.BotDeleteMaquinas);
    QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::Confirm), QStringList{"Eliminação !!! Confirma ?"});
    QCOMPARE(machineRows(), 3);
    m_session->prompter->answerConfirm(true);
    press(p.BotDeleteMaquinas);
    QCOMPARE(machineRows(), 2);
    QVERIFY(stored(2, "MAQUINA").isNull());
    QCOMPARE(p.DBGrid3->model()->rowCount(), 2);
    // The edits follow the row now current.
    QCOMPARE(p.Edit_SeqNro->text(), p.FICTECMAQUINAS.value("SEQNRO").toString());
    QCOMPARE(dt().FICTECMAQUINAS.value("SEQNRO"), p.FICTECMAQUINAS.value("SEQNRO"));
}

void TestSheetMachines::lookups()
{
    auto w = openPage();
    QVERIFY(w);
    MachinesPage &p = *w->machinesPage;
    ui::RecordingPrompter &prompter = *m_session->prompter;
    press(p.BotInserirMaquinas);
    prompter.answerLookup("CODIGO", {"M3"});
    QTest::keyClick(p.Edit_SeqNro, Qt::Key_Insert);
    QCOMPARE(prompter.texts(ui::RecordingPrompter::Kind::Lookup),
             QStringList{"Máquina Nº|Designação Máquina|Grupo Máquinas|Und.Prod."});
    QCOMPARE(focused(), QString("Edit_Maquina"));
    QCOMPARE(p.Edit_Maquina->text(), QString("M3"));
    tab();
    QCOMPARE(focused(), QString("Edit_Dificuldade"));
    QCOMPARE(dt().FICTECMAQUINAS.value("SEQNRO").toInt(), 6);
    QCOMPARE(dt().FICTECMAQUINAS.value("MAQUINA").toString(), QString("M3"));
    for (auto [field, text] : {std::pair{"Edit_Dificuldade", "1"}, {"Edit_TempoAcerto", "1"}, {"Edit_Rendimento", "10"}}) {
        type(edit(*w, field), text);
        tab();
    }
    QCOMPARE(focused(), QString("Edit_ArtNro1"));
    prompter.clear();
    prompter.answerLookup("CODIGO", {"T4"});
    QTest::keyClick(edit(*w, "Edit_ArtNro1"), Qt::Key_Insert);
    prompter.answerLookup("CODIGO", {"T25"});
    QTest::keyClick(edit(*w, "Edit_ArtNro1"), Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(prompter.texts(ui::RecordingPrompter::Kind::Lookup),
             (QStringList{"Artigo Nº|Designação|Tipo artigo|C.Padrão|P.M.C.|P.U.E.", "Designação|Artigo Nº|TA"}));
    QCOMPARE(focused(), QString("Edit_ArtNro1"));
    QCOMPARE(edit(*w, "Edit_ArtNro1")->text(), QString("T25"));
    // The check runs on leaving the code.
    tab();
    QCOMPARE(edit(*w, "Edit_Designacao1")->text(), QString("Tinta base"));
}

void TestSheetMachines::rightsShowButtons_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("remove");
    QTest::newRow("all") << "S" << "S";
    QTest::newRow("insert only") << "S" << "N";
    QTest::newRow("delete only") << "N" << "S";
    QTest::newRow("lower-case s grants nothing") << "s" << "s";
}

void TestSheetMachines::rightsShowButtons()
{
    QFETCH(QString, insert);
    QFETCH(QString, remove);
    session::rights().clear();
    m_session->grantSheets(insert, remove);
    auto w = openPage();
    QVERIFY(w);
    MachinesPage &p = *w->machinesPage;
    // Also after the grid entry, which enables them.
    QCOMPARE(p.BotInserirMaquinas->isVisible(), insert == "S");
    QCOMPARE(p.BotCancelarMaquinas->isVisible(), insert == "S");
    QCOMPARE(p.BotDeleteMaquinas->isVisible(), remove == "S");
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestSheetMachines test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sheet_machines.moc"
