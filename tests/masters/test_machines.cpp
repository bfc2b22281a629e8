// The machines window TTESSF003 and the machine groups window TTESSF004 driven as a user would:
// the group and cost-centre checks (the cost centres of the working year only) with their
// designation labels and lookups, the hourly cost, a new machine's code and production unit, the
// groups window opened from the machines window by rights, and the machine type of a group. The
// maintenance cycle they share with every window is the pattern test's.
#include "masters/machines.h"
#include "masters_fixture.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "ui/application.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>

using masters::TTESSF003;
using masters::TTESSF004;
using masterstest::Session;
using testsupport::focused;
using testsupport::press;
using testsupport::type;
using Kind = ui::RecordingPrompter::Kind;

// The cases open a window on a session freshly filled by init(), send it clicks and keys, and
// check the focus, the labels, the messages the recording prompter kept and the rows in the
// database. The slots ending in _data feed their namesakes through QFETCH. Expected codes, row
// counts and labels rest on the rows init() inserts, so a change there reaches into the cases.
// Answers to dialogs and lookups are queued before the key or press that opens them, because that
// call does not return until the dialog is done. Reading the database instead of the window is
// what proves that a row was saved.
class TestMachines : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fieldChecks_data();
    void fieldChecks();
    void newMachineCodeAndUnit_data();
    void newMachineCodeAndUnit();
    void costCentresOfTheWorkingYear();
    void lookupsFillTheLabels();
    void groupAddedFromMachinesWindowFoundAtOnce();
    void groupsButtonByRights_data();
    void groupsButtonByRights();
    void machineType_data();
    void machineType();
    void missingGroupThroughRealMessage();
    void gridSelection_data();
    void gridSelection();

private:
    // The caller owns the window and tests it with QVERIFY before use. Being a local of the test
    // function, it is destroyed before cleanup() drops the session it works on.
    std::unique_ptr<TTESSF003> openMachines() { return m_session->open<TTESSF003>(); }
    // Writes straight to the table, so call it before the window opens if its grid is to show the
    // row. The unit 'm' differs from the "Und" a new machine gets, which keeps the two
    // distinguishable.
    void addMachine(const QString &code, int group, const QString &costCentre)
    {
        data::execute(m_session->program(),
                      "INSERT INTO MAQUINAS (CODIGO, DESIGNACAO, SIGLA, GRUPO, CCUSTO, UNDPRD, PRECO) "
                      "VALUES (:C, :D, 'S', :G, :K, 'm', 10)",
                      {{"C", code}, {"D", "Máquina " + code}, {"G", group}, {"K", costCentre}});
    }
    // Cost centres live in the accounting connection, not the program's, and a code counts
    // together with its year.
    void addCostCentre(const QString &year, const QString &code, const QString &name)
    {
        data::execute(data::connection(data::kAccounting),
                      "INSERT INTO CCUSTO (ANO, CODIGO, DESIGN) VALUES (:A, :C, :D)",
                      {{"A", year}, {"C", code}, {"D", name}});
    }
    // Reads the database, not the window's dataset, so an unsaved edit does not show here. The
    // column name is spliced in because SQL cannot bind a name; pass literals. The code is bound.
    QString stored(const QString &column, const QString &code) const
    {
        return data::scalar(m_session->program(), QStringLiteral("SELECT %1 FROM MAQUINAS WHERE CODIGO = :C").arg(column),
                            {{"C", code}})
            .toString();
    }

    // Replaced by init() for each data row, so that no case sees rows another one added.
    std::unique_ptr<Session> m_session;
};

void TestMachines::init()
{
    m_session = std::make_unique<Session>();
    m_session->grant("Maquinas", "S", "S", "S");
    // The groups window has its own right: without this one the machines window's groups button is
    // disabled.
    m_session->grant("Grupo de Maquinas", "S", "S", "S");
    // The state belongs to the window class and outlives the window object. Left alone, a code
    // remembered in one case would decide the row on which the next one starts.
    TTESSF003::state() = masters::WindowState();
    TTESSF004::state() = masters::WindowState();
    // Groups 1 and 2 make 3 the next code proposed, and type 1 on group 1 is what a refused type
    // must leave stored.
    data::execute(m_session->program(), "INSERT INTO GRUPOMAQUINAS (CODIGO, DESIGNACAO, TIPOMAQ) VALUES (1, 'Rotativas', 1)");
    data::execute(m_session->program(), "INSERT INTO GRUPOMAQUINAS (CODIGO, DESIGNACAO, TIPOMAQ) VALUES (2, 'Estufas', 2)");
    addCostCentre("2026", "C1", "Estamparia");
    addCostCentre("2026", "C2", "Acabamentos");
    // C9 exists, but in another year: refusing it under 2026 shows that the year is filtered, not
    // merely that the code is unknown.
    addCostCentre("2025", "C9", "Antiga Secção");
    addMachine("M1", 1, "C1");
}

void TestMachines::cleanup()
{
    m_session.reset();
}

void TestMachines::fieldChecks_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("label");   // the designation beside the field after the check
    // M1 starts with group 1 and centre C1, so the accepted rows use group 2 and C2: a label that
    // was not refreshed would still show the old designation.
    QTest::newRow("group 2") << "Edit_GrupoMaquinas" << "2" << "" << "Estufas";
    QTest::newRow("group empty") << "Edit_GrupoMaquinas" << "" << "Grupo de Máquinas Inválido !!!" << "";
    QTest::newRow("group missing") << "Edit_GrupoMaquinas" << "7" << "Grupo de Máquinas Inexistente ..." << "";
    QTest::newRow("cost centre C2") << "Edit_CCusto" << "C2" << "" << "Acabamentos";
    QTest::newRow("cost centre empty") << "Edit_CCusto" << "" << "Centro de Custo Inválido !!!" << "";
    QTest::newRow("cost centre of another year") << "Edit_CCusto" << "C9" << "CCusto Inexistente ..." << "";
    QTest::newRow("hourly cost 0") << "Edit_Preco" << "0" << "Custo Hora Inválido" << "";
    QTest::newRow("hourly cost empty") << "Edit_Preco" << "" << "Custo Hora Inválido" << "";
    // The decimal comma is the one a user types. One half also shows that the check does not cut
    // to a whole number, which would make it 0 and refuse it.
    QTest::newRow("hourly cost one half") << "Edit_Preco" << "0,5" << "" << "";
}

void TestMachines::fieldChecks()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, label);
    auto w = openMachines();
    QVERIFY(w);
    masterstest::leaveFieldWith(*m_session->prompter, w->edit(edit), text, message);
    // A failed check inside the helper returns from the helper alone, so the case has to stop
    // itself here.
    if (QTest::currentTestFailed()) return;
    const QString labelName = edit == "Edit_GrupoMaquinas" ? "Label_GrupoMaquinas" : "Label_CCusto";
    // For Edit_Preco the name above falls through to Label_CCusto, which shows M1's centre, and
    // comparing it with the empty expected label would fail.
    if (edit != "Edit_Preco") QCOMPARE(w->findChild<QLabel *>(labelName)->text(), label);
}

void TestMachines::newMachineCodeAndUnit_data()
{
    QTest::addColumn<QString>("typed"); // empty: the code left as Inserir leaves it
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("code");
    QTest::newRow("code left unchanged") << "" << "Registo já foi aberto ... <ENTER>" << "M1";
    // Of the 12 characters typed the first 10 stay: "ROTATIVA-" is 9, and the "1" is the tenth.
    QTest::newRow("twelve characters keep ten") << "ROTATIVA-123" << "" << "ROTATIVA-1";
    // The case counts: "m1" is another machine.
    QTest::newRow("other case") << "m1" << "" << "m1";
}

void TestMachines::newMachineCodeAndUnit()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, code);
    auto w = openMachines();
    QVERIFY(w);
    press(w->BotInserir);
    // Inserir proposes no code here: the edit still shows that of the current machine, so Enter
    // without typing meets the duplicate check.
    QCOMPARE(w->Edit_Codigo->text(), QString("M1"));
    if (!typed.isEmpty()) type(w->Edit_Codigo, typed);
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Return);
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // A duplicate sends the focus back to the grid and drops the new row, leaving M1 alone; there
    // are no further fields to walk through.
    if (!message.isEmpty()) {
        QCOMPARE(focused(), QString("DBGrid1"));
        QCOMPARE(w->dataset().rowCount(), 1);
        return;
    }
    QCOMPARE(focused(), QString("Edit_Designacao"));
    QCOMPARE(w->dataset().value("CODIGO").toString(), code);
    // The unit is a default of the new row and not a copy of the current machine's, which is 'm'.
    QCOMPARE(w->edit("Edit_UndProd")->text(), QString("Und"));
    type(w->Edit_Designacao, "Nova");
    // This is the tab order, and Enter must reach the twelve fields one after another. Group, cost
    // centre and hourly cost are filled in because their checks refuse an empty field; the others
    // let the row's own content pass.
    for (const char *name : {"Edit_Designacao", "DBEdit1", "Edit_GrupoMaquinas", "Edit_CCusto", "Edit_UndProd",
                             "Edit_PrdHora1", "Edit_PrdHora2", "Edit_Tempo_Acerto1", "Edit_Tempo_Acerto2", "Edit_Preco",
                             "Edit_InterfaceCod", "Edit_Painel"}) {
        QCOMPARE(focused(), QString(name));
        if (QString(name) == "Edit_GrupoMaquinas") type(w->edit(name), "1");
        if (QString(name) == "Edit_CCusto") type(w->edit(name), "C1");
        if (QString(name) == "Edit_Preco") type(w->edit(name), "12,5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Enter in the last field goes on to the grid, and arriving there saves the row; the stored
    // values below depend on that.
    QCOMPARE(focused(), QString("DBGrid1"));
    QVERIFY(m_session->prompter->asked().isEmpty());
    QCOMPARE(stored("UNDPRD", code), QString("Und"));
    QCOMPARE(stored("PRECO", code).toDouble(), 12.5);
    // The new machine stays current after the save instead of the grid falling back to M1.
    QCOMPARE(w->dataset().value("CODIGO").toString(), code);
}

// The query reads the working year when the window opens: after the year changes, the window
// opened again takes the centres of the new year.
void TestMachines::costCentresOfTheWorkingYear()
{
    {
        auto w = openMachines();
        QVERIFY(w);
        QCOMPARE(w->findChild<QLabel *>("Label_CCusto")->text(), QString("Estamparia"));
        QCOMPARE(w->CCUSTO.rowCount(), 2);
        w->close();
        // Closing the window closes the query too, so the centres of 2026 cannot be carried over
        // into the next opening.
        QVERIFY(!w->CCUSTO.isOpen());
    }
    session::current().WAno = "2025";
    auto w = openMachines();
    QVERIFY(w);
    QCOMPARE(w->CCUSTO.rowCount(), 1);
    // M1 still holds C1, which has no row in 2025, so its designation is blank although the code
    // is stored.
    QVERIFY(w->findChild<QLabel *>("Label_CCusto")->text().isEmpty());
    masterstest::leaveFieldWith(*m_session->prompter, w->edit("Edit_CCusto"), "C9", "");
    QCOMPARE(w->findChild<QLabel *>("Label_CCusto")->text(), QString("Antiga Secção"));
}

void TestMachines::lookupsFillTheLabels()
{
    auto w = openMachines();
    QVERIFY(w);
    // The first click takes the row out of browsing and lands on the designation whichever edit
    // was clicked; the second one reaches the field. The cost centre below needs one click, as the
    // row is already being edited.
    QTest::mouseClick(w->edit("Edit_GrupoMaquinas"), Qt::LeftButton);
    QTest::mouseClick(w->edit("Edit_GrupoMaquinas"), Qt::LeftButton);
    m_session->prompter->answerLookup("CODIGO", {2});
    QTest::keyClick(w->edit("Edit_GrupoMaquinas"), Qt::Key_Insert);
    QTest::mouseClick(w->edit("Edit_CCusto"), Qt::LeftButton);
    m_session->prompter->answerLookup("CODIGO", {"C2"});
    QTest::keyClick(w->edit("Edit_CCusto"), Qt::Key_Insert);
    QCOMPARE(m_session->prompter->texts(Kind::Lookup),
             QStringList({"Código|Designação|Tipo de Máquina", "C.Custo Nº|Designação"}));
    QCOMPARE(w->findChild<QLabel *>("Label_GrupoMaquinas")->text(), QString("Estufas"));
    QCOMPARE(w->findChild<QLabel *>("Label_CCusto")->text(), QString("Acabamentos"));
    // Going back to the grid saves the row; until then the codes picked in the lookups are not in
    // the table.
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->visualRect(w->DBGrid1->model()->index(0, 1)).center());
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(stored("GRUPO", "M1").toInt(), 2);
    QCOMPARE(stored("CCUSTO", "M1"), QString("C2"));
}

// The groups window opened from the machines window adds a group; the machines window reads the
// groups again when it closes, so the group check finds the new one at once.
void TestMachines::groupAddedFromMachinesWindowFoundAtOnce()
{
    auto w = openMachines();
    QVERIFY(w);
    QTest::mouseClick(w->edit("Edit_GrupoMaquinas"), Qt::LeftButton);
    QTest::mouseClick(w->edit("Edit_GrupoMaquinas"), Qt::LeftButton);
    QCOMPARE(focused(), QString("Edit_GrupoMaquinas"));
    QVERIFY(w->BotGrupoMaquinas->isEnabled());
    QString opened;
    // The handler stands in for the modal run, so it has to show the window itself. It reports
    // trouble by returning Rejected, since the QTest macros return without a value and do not fit
    // a lambda that returns int; the checks after the press then fail.
    m_session->prompter->answerDialog([&](QDialog &d) {
        auto *groups = qobject_cast<TTESSF004 *>(&d);
        if (!groups) return int(QDialog::Rejected);
        opened = d.windowTitle();
        groups->show();
        if (!QTest::qWaitForWindowActive(groups)) return int(QDialog::Rejected);
        // The window reads its rows once it is active; a press before they show would be lost, which a
        // loaded machine makes likely.
        if (!QTest::qWaitFor([&] { return groups->DBGrid1->hasFocus() && !groups->Edit_Codigo->text().isEmpty(); }))
            return int(QDialog::Rejected);
        press(groups->BotInserir);
        QTest::keyClick(groups->Edit_Codigo, Qt::Key_Return); // the proposed 3
        type(groups->Edit_Designacao, "Prensas Novas");
        QTest::keyClick(groups->Edit_Designacao, Qt::Key_Return);
        // Enter in the type field goes on to the grid, which saves the group before the window is
        // closed.
        type(groups->edit("Edit_TipoMaq"), "5");
        QTest::keyClick(groups->edit("Edit_TipoMaq"), Qt::Key_Return);
        groups->close();
        return int(QDialog::Accepted);
    });
    press(w->BotGrupoMaquinas);
    QCOMPARE(opened, QString("Grupo de Máquinas"));
    QCOMPARE(data::scalar(m_session->program(), "SELECT DESIGNACAO FROM GRUPOMAQUINAS WHERE CODIGO = 3").toString(),
             QString("Prensas Novas"));
    // The groups window took the activation, and keys and focus checks need the machines window
    // active again.
    QVERIFY(testsupport::reactivate(*w));
    // Forgets what was recorded while the groups window was up, so the messages read below come
    // from the group check alone.
    m_session->prompter->clear();
    // The focus stayed in the group edit: the button takes none.
    QCOMPARE(focused(), QString("Edit_GrupoMaquinas"));
    type(w->edit("Edit_GrupoMaquinas"), "3");
    QTest::keyClick(w->edit("Edit_GrupoMaquinas"), Qt::Key_Tab);
    QCOMPARE(m_session->prompter->messages(), QStringList());
    QCOMPARE(w->findChild<QLabel *>("Label_GrupoMaquinas")->text(), QString("Prensas Novas"));
}

void TestMachines::groupsButtonByRights_data()
{
    QTest::addColumn<QString>("access"); // ACEDER for "Grupo de Maquinas"; empty: no rights row
    QTest::addColumn<bool>("enabled");
    QTest::newRow("access") << "S" << true;
    QTest::newRow("access N") << "N" << false;
    QTest::newRow("no rights row") << "" << false;
}

void TestMachines::groupsButtonByRights()
{
    QFETCH(QString, access);
    QFETCH(bool, enabled);
    // init() has granted both rights; they must go first, or the case without a rights row would
    // still find one.
    session::rights().clear();
    m_session->grant("Maquinas", "S", "S", "S");
    if (!access.isEmpty())
        session::rights().add("GESTAO TESSARIL", "Tabelas Especificas", "Grupo de Maquinas", masterstest::kUser,
                              {access, "S", "S", "S", "N", "S"});
    auto w = openMachines();
    QVERIFY(w);
    QCOMPARE(w->BotGrupoMaquinas->isEnabled(), enabled);
    QCOMPARE(w->BotGrupoMaquinas->toolTip(), QString("Abertura Grupo de Máquinas"));
}

void TestMachines::machineType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // through a message box
    QTest::addColumn<QString>("error");   // through the standard error dialog
    // Types 5 and 6 sit on either side of the upper limit, and 0 is just below the lower one.
    QTest::newRow("type 5") << "5" << "" << "";
    QTest::newRow("type 6") << "6" << "Tipo de Máquina Inválida ..." << "";
    QTest::newRow("type 0") << "0" << "Tipo de Máquina Inválida ..." << "";
    QTest::newRow("empty") << "" << "Tipo de Máquina Inválida ..." << "";
    // A small-integer column holds no more: refused before the database sees it.
    QTest::newRow("over the small integers") << "32768" << ""
                                             << "Tipo Máquina : '32768' não é um valor válido: o valor tem de "
                                                "estar entre -32768 e 32767";
}

void TestMachines::machineType()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, error);
    auto w = m_session->open<TTESSF004>();
    QVERIFY(w);
    // This local hides testsupport::type, which is why the call further down is qualified.
    auto *type = w->edit("Edit_TipoMaq");
    // Taken before the legend appears, to be compared once the pending layout events have run.
    const QRect grid = w->DBGrid1->geometry();
    QTest::mouseClick(type, Qt::LeftButton);
    QTest::mouseClick(type, Qt::LeftButton);
    QVERIFY(w->legend("PanelLabel")->isVisible());
    // The legend, taller than the fields, has its room: the grid does not move.
    QCoreApplication::processEvents();
    QCOMPARE(w->DBGrid1->geometry(), grid);
    testsupport::type(type, text);
    QTest::keyClick(type, Qt::Key_Tab);
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_session->prompter->texts(Kind::Error), error.isEmpty() ? QStringList() : QStringList{error});
    const bool refused = !message.isEmpty() || !error.isEmpty();
    // Compares two truths, so it fails both when a refused type lets the focus go and when an
    // accepted one holds it.
    QCOMPARE(focused() == "Edit_TipoMaq", refused);
    // Cancelar drops the refused text and skips the check, letting the focus reach the grid.
    if (refused) press(w->BotCancelar);
    QCOMPARE(focused(), QString("DBGrid1"));
    testsupport::clickCell(w->DBGrid1, 0, 1);
    QCOMPARE(data::scalar(m_session->program(), "SELECT TIPOMAQ FROM GRUPOMAQUINAS WHERE CODIGO = 1").toString(),
             refused ? QString("1") : text);
}

void TestMachines::missingGroupThroughRealMessage()
{
    addMachine("M2", 2, "C2");
    auto w = openMachines();
    QVERIFY(w);
    QTest::mouseClick(w->edit("Edit_GrupoMaquinas"), Qt::LeftButton);
    QTest::mouseClick(w->edit("Edit_GrupoMaquinas"), Qt::LeftButton);
    type(w->edit("Edit_GrupoMaquinas"), "9");
    m_session->installRealPrompter();
    // Armed before the Tab: the real message box blocks that key call until something answers it.
    // The recording prompter returns before the checks, as a failed one leaves the function.
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    QTest::keyClick(w->edit("Edit_GrupoMaquinas"), Qt::Key_Tab);
    m_session->installRecordingPrompter();
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("Grupo de Máquinas Inexistente ..."));
    QVERIFY(testsupport::reactivate(*w));
    QCOMPARE(focused(), QString("Edit_GrupoMaquinas"));
    // M1 had a group with a designation, so a blank label shows that the failed check cleared it.
    QVERIFY(w->findChild<QLabel *>("Label_GrupoMaquinas")->text().isEmpty());
}

// Written out instead of using QTEST_MAIN, which would create a plain QApplication and not the
// program's own ui::Application. The exit code is qExec's, zero when nothing failed.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestMachines test;
    return QTest::qExec(&test, argc, argv);
}

// The machines grid selects the cell clicked, the groups grid the whole row, also once the row
// moves by the dataset.
void TestMachines::gridSelection_data()
{
    QTest::addColumn<bool>("machines");
    QTest::addColumn<int>("selectedCells");
    QTest::newRow("machines: one cell") << true << 1;
    // Three cells are the whole row of the groups grid; a further visible column there would
    // change this number.
    QTest::newRow("groups: the row") << false << 3;
}

void TestMachines::gridSelection()
{
    QFETCH(bool, machines);
    QFETCH(int, selectedCells);
    // Gives the machines grid a second row to click; the groups grid already has two.
    addMachine("M2", 2, "C2");
    std::unique_ptr<masters::MaintenanceWindow> w;
    if (machines)
        w = openMachines();
    else
        w = m_session->open<TTESSF004>();
    QVERIFY(w);
    ui::DbGrid *grid = w->DBGrid1;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
    QCOMPARE(w->dataset().currentRow(), 1);
    // Moves from row 1 to row 0 through the dataset, without a click, so the grid has to follow
    // and select by its own rule. The column clicked, 1, must survive the move.
    w->dataset().setCurrentRow(0);
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), selectedCells);
    for (const QModelIndex &index : selected)
        QCOMPARE(index.row(), 0);
    QCOMPARE(grid->currentIndex().column(), 1);
}

#include "test_machines.moc"
