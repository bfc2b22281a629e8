// The access-levels window: the rights rows a user lacks are created with the defaults of an
// ordinary user or a supervisor, once per user and company; a click toggles a flag, saved when the
// focus leaves the rights grid; a refused save goes to the update-error dialog.
#include "support/grid_exports.h"
#include "test_useradmin_fixture.h"
#include "ui/application.h"
#include "ui/update_error_form.h"
#include "useradmin/access_levels.h"
#include "useradmin/rights_seeding.h"

#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>

using testsupport::Installation;
using useradmin::TZEPHTESSFUTIL003;

namespace {

// Drives the access-levels window over a fresh SQLite installation and checks its effects by
// reading the tables back with SQL of its own. The setup before each test seeds the catalogue and
// adds one ordinary user and one supervisor. Each test opens the window through open(), then
// clicks in three grids: users in DBGrid1, chapters in DBGrid4 and flags in DBGridWorkDet. A flag
// clicked is pending at first, so its stored value is compared after a click elsewhere or a close.
// The shared recorder answers the window's dialogs and keeps their texts.
ui::RecordingPrompter *recorder = nullptr;

QSqlDatabase db()
{
    return uatest::adminDb();
}

// The order is tied to the strings in newUserGetsDefaultRows_data(): letter i is the expected
// value of flag i. In "SNSNNNNSN" the letters S stand at 0, 2 and 7, that is INSERIR, IMPRIMIR and
// ACEDER. A flag added here needs a letter in both strings and a higher loop bound in the test.
const char *kFlags[] = {"INSERIR",  "ELIMINAR", "IMPRIMIR", "IMPORTAR", "SCANNER",
                        "ARQUIVAR", "MAIL",     "ACEDER",   "ALTERAR"};

int rightsRows(const QString &user, int company)
{
    return uatest::count(db(), "SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = :U AND EMPNRO = :E",
                         {{"U", user}, {"E", company}});
}

QString flag(const QString &user, const QString &program, const char *column, int company = 1)
{
    // A column name cannot be a bound value, so it is put into the text of the statement; callers
    // pass names from this file. User, program and company are bound.
    return uatest::text(db(),
                        QStringLiteral("SELECT %1 FROM APLICACAODET WHERE UTIL = :U AND PROGRAMA = :P AND EMPNRO = :E")
                            .arg(QLatin1String(column)),
                        {{"U", user}, {"P", program}, {"E", company}});
}

void addUser(const QString &code, const QString &name, const QString &supervisor)
{
    data::execute(db(), "INSERT INTO UTILIZADORES (NRO, NOM, SUPUTIL) VALUES (:N, :M, :S)",
                  {{"N", code}, {"M", name}, {"S", supervisor}});
}

// The rights grid's column of each flag shown.
int columnOf(const char *flagName)
{
    // The position in this list is the grid's column number, so the list must follow the grid's
    // order: ELIMINAR gives 3. A flag the grid does not show, such as MAIL, gives -1.
    const QStringList shown{"PROGRAMA", "ACEDER", "INSERIR", "ELIMINAR", "IMPRIMIR", "SCANNER"};
    return int(shown.indexOf(QLatin1String(flagName)));
}

} // namespace

class TestAccessLevels : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newUserGetsDefaultRows_data();
    void newUserGetsDefaultRows();
    void choosingAgainKeepsChangedFlags();
    void anotherCompanyGetsItsOwnRows();
    void chapterShowsItsProgramsByName();
    void everyGridExportsItsRows();
    void failedSaveShowsUpdateErrorDialog();
    void withoutUsersNothingIsCreated();

private:
    bool open(int company = 1);
    void chooseUser(const QString &code);
    void chooseChapter(const QString &chapter);

    std::unique_ptr<Installation> m_inst;
    std::unique_ptr<TZEPHTESSFUTIL003> m_window;
};

void TestAccessLevels::init()
{
    recorder = uatest::installRecorder();
    m_inst = Installation::sqlite();
    uatest::openProgramDatabase(*m_inst);
    // The counts of 15 rights rows in the tests rest on this catalogue, which must be there before
    // a window creates rows from it.
    useradmin::seedRightsCatalogue(db());
    // In name order ANA comes first.
    addUser("ANA", "Ana", "N");
    addUser("RUI", "Rui", "S");
}

void TestAccessLevels::cleanup()
{
    // The window goes first because it works on the connection, and the connection is closed
    // before the installation that holds its database is released.
    m_window.reset();
    data::closeConnection(useradmin::programConnection());
    m_inst.reset();
}

bool TestAccessLevels::open(int company)
{
    // The new window is built before the assignment destroys the one held so far. A test that
    // opens a second window must therefore have closed the first, so that its pending change is
    // stored.
    m_window = std::make_unique<TZEPHTESSFUTIL003>(company);
    if (!uatest::showActive(*m_window)) return false;
    return uatest::focused() == u"DBGrid1";
}

void TestAccessLevels::chooseUser(const QString &code)
{
    uatest::clickCell(*m_window, "DBGrid1", uatest::rowOf(*m_window, "DBGrid1", "NRO", code));
    // A failed QCOMPARE in a helper marks the test as failed but returns from the helper only; the
    // calling test runs on.
    QCOMPARE(m_window->currentUser(), code);
}

void TestAccessLevels::chooseChapter(const QString &chapter)
{
    uatest::clickCell(*m_window, "DBGrid4", uatest::rowOf(*m_window, "DBGrid4", "CAPITULO", chapter));
    QCOMPARE(m_window->currentChapter(), chapter);
}

void TestAccessLevels::newUserGetsDefaultRows_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("defaults"); // the flags of kFlags, in order
    QTest::newRow("ordinary") << "ANA"
                              << "SNSNNNNSN";
    QTest::newRow("supervisor") << "RUI"
                                << "SSSSSSSSS";
}

void TestAccessLevels::newUserGetsDefaultRows()
{
    QFETCH(QString, user);
    QFETCH(QString, defaults);
    QVERIFY(open());
    chooseUser(user);
    QCOMPARE(rightsRows(user, 1), 15);
    // One program from each of the three chapters, which shows that choosing a user creates the
    // rows of the whole catalogue and not just those of the chapter on view.
    for (const char *program : {"Parametros Gerais", "Quadros", "Calculo de Necessidades"})
        for (int i = 0; i < 9; ++i)
            QVERIFY2(flag(user, program, kFlags[i]) == defaults.at(i), kFlags[i]);
    // The grid shows the ticks of the first chapter's rows.
    const QAbstractItemModel *model = uatest::child<ui::DbGrid>(*m_window, "DBGridWorkDet")->model();
    QCOMPARE(model->rowCount(), uatest::count(db(), "SELECT COUNT(*) FROM APLICACAOMST WHERE CAPITULO = :C",
                                              {{"C", m_window->currentChapter()}}));
    const auto ticked = [&](const char *f) {
        return model->index(0, columnOf(f)).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    };
    QVERIFY(ticked("ACEDER") && ticked("INSERIR") && ticked("IMPRIMIR"));
    // ELIMINAR and SCANNER are the flags on view whose defaults differ between the two users, N
    // for ANA and S for RUI.
    QCOMPARE(ticked("ELIMINAR"), user == u"RUI");
    QCOMPARE(ticked("SCANNER"), user == u"RUI");
}

void TestAccessLevels::choosingAgainKeepsChangedFlags()
{
    QVERIFY(open());
    QCOMPARE(m_window->currentUser(), QString("ANA")); // the first user, chosen at activation
    QCOMPARE(rightsRows("ANA", 1), 15);
    const QString program = m_window->chapterRights().value(0, "PROGRAMA").toString();
    // One click ticks "Eliminar"; it is saved when the focus leaves the rights grid.
    uatest::clickCell(*m_window, "DBGridWorkDet", 0, columnOf("ELIMINAR"));
    QCOMPARE(uatest::focused(), QString("DBGridWorkDet"));
    // The tick is in the grid, but the focus has not left it, so the table still holds the
    // default.
    QCOMPARE(flag("ANA", program, "ELIMINAR"), QString("N"));
    // Two clicks take ACEDER from S to N and back to S, so the save must leave it as it was.
    uatest::clickCell(*m_window, "DBGridWorkDet", 0, columnOf("ACEDER"));
    uatest::clickCell(*m_window, "DBGridWorkDet", 0, columnOf("ACEDER")); // and back
    // The click in the users grid takes the focus from the rights grid, and that is what saves
    // ANA's change.
    chooseUser("RUI");
    QCOMPARE(flag("ANA", program, "ELIMINAR"), QString("S"));
    QCOMPARE(flag("ANA", program, "ACEDER"), QString("S"));
    QVERIFY(recorder->asked().isEmpty());

    // A program added to the catalogue since gets its row; nothing else is created or changed.
    data::execute(db(), "INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) "
                        "VALUES ('GESTAO TESSARIL', 'Planeamento', 'Novo Programa')");
    chooseUser("ANA");
    QCOMPARE(rightsRows("ANA", 1), 16);
    QCOMPARE(flag("ANA", program, "ELIMINAR"), QString("S"));
    QCOMPARE(flag("ANA", "Novo Programa", "ACEDER"), QString("S"));
    // RUI has not been chosen since the program was added, so his count stays at 15 while ANA's
    // goes from 15 to 16.
    QCOMPARE(rightsRows("RUI", 1), 15);
}

void TestAccessLevels::anotherCompanyGetsItsOwnRows()
{
    QVERIFY(open());
    const QString program = m_window->chapterRights().value(0, "PROGRAMA").toString();
    uatest::clickCell(*m_window, "DBGridWorkDet", 0, columnOf("ACEDER"));
    m_window->close(); // closing saves the pending change
    QVERIFY(open(2));
    QCOMPARE(rightsRows("ANA", 2), 15);
    QCOMPARE(rightsRows("ANA", 1), 15);
    // Company 2 starts from the default S; the N saved for company 1 is not carried over.
    QCOMPARE(flag("ANA", program, "ACEDER", 2), QString("S"));
    QCOMPARE(flag("ANA", program, "ACEDER", 1), QString("N"));
    // The grid shows this company's rows only.
    QCOMPARE(m_window->chapterRights().value(0, "EMPNRO").toInt(), 2);
}

void TestAccessLevels::chapterShowsItsProgramsByName()
{
    QVERIFY(open());
    chooseChapter("Fichas Tecnicas");
    // Held by reference on purpose: the later choice of Planeamento is read through the same name,
    // and a copy would go on showing the seven rows of Fichas Tecnicas.
    const data::Dataset &rows = m_window->chapterRights();
    QStringList programs;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QCOMPARE(rows.value(r, "CAPITULO").toString(), QString("Fichas Tecnicas"));
        programs << rows.value(r, "PROGRAMA").toString();
    }
    QStringList sorted = programs;
    sorted.sort();
    QCOMPARE(programs, sorted);
    QCOMPARE(programs.size(), 7);
    chooseChapter("Planeamento");
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, "PROGRAMA").toString(), QString("Calculo de Necessidades"));
}

void TestAccessLevels::everyGridExportsItsRows()
{
    QVERIFY(open());
    chooseChapter("Fichas Tecnicas");
    QTemporaryDir dir;
    QStringList grids, faults;
    for (QTableView *grid : m_window->findChildren<QTableView *>()) {
        grids << grid->objectName();
        // An empty text means the export was right. Faults are gathered rather than stopping at
        // the first, so one run names every grid that fails.
        if (const QString fault = testsupport::exportedGridFault(grid, QDir(dir.path())); !fault.isEmpty())
            faults << fault;
    }
    // Without this check the test would also pass if the loop had found no grid at all.
    QVERIFY2(grids.contains("DBGrid1") && grids.contains("DBGrid4") && grids.contains("DBGridWorkDet"),
             qPrintable(grids.join(u',')));
    QCOMPARE(faults, QStringList());
}

void TestAccessLevels::failedSaveShowsUpdateErrorDialog()
{
    QVERIFY(open());
    const QString program = m_window->chapterRights().value(0, "PROGRAMA").toString();
    uatest::clickCell(*m_window, "DBGridWorkDet", 0, columnOf("SCANNER"));
    // Another administrator deletes the row meanwhile.
    data::execute(db(), "DELETE FROM APLICACAODET WHERE UTIL = 'ANA' AND PROGRAMA = :P", {{"P", program}});
    QString kind;
    // The answer has to be waiting before the click that brings up the dialog. It reads the label
    // while the dialog exists, and kind outlives the call.
    recorder->answerDialog([&kind](QDialog &d) {
        kind = d.findChild<QLabel *>("UpdateType")->text();
        return int(ui::TUpdateErrorForm::Abort);
    });
    const QString chapter = m_window->currentChapter();
    // Choosing another chapter moves the focus and starts the save, which finds no row to update
    // because it was deleted above.
    uatest::clickCell(*m_window, "DBGrid4", 1);
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Dialog), QStringList{"Erro de actualização no Servidor"});
    QCOMPARE(kind, QString("Modified"));
    // Aborted: the change stays in the grid, which keeps the focus.
    QCOMPARE(uatest::focused(), QString("DBGridWorkDet"));
    QVERIFY(m_window->chapterRights().updatesPending());
    QCOMPARE(m_window->currentChapter(), chapter);
    // Skipped: the change is dropped and the focus moves on.
    recorder->answerDialog([](QDialog &) { return int(ui::TUpdateErrorForm::Skip); });
    uatest::clickCell(*m_window, "DBGrid4", 1);
    QCOMPARE(uatest::focused(), QString("DBGrid4"));
    // 15 rows less the deleted one: neither skipping the change nor choosing a chapter creates it
    // again.
    QCOMPARE(rightsRows("ANA", 1), 14);
}

void TestAccessLevels::withoutUsersNothingIsCreated()
{
    // This has to come before open(), because the window chooses the first user and creates the
    // rows as it is activated.
    data::execute(db(), "DELETE FROM UTILIZADORES");
    QVERIFY(open());
    QCOMPARE(uatest::count(db(), "SELECT COUNT(*) FROM APLICACAODET"), 0);
    QCOMPARE(m_window->chapterRights().rowCount(), 0);
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestAccessLevels test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_access_levels.moc"
