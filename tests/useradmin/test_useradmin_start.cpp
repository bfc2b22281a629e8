// UTILTESSARIL's start and company link: the company dialog with its checks, the program database
// of the chosen company, the rights catalogue seeded once however often a company is chosen, the
// close box that chooses nothing, "&Terminar" that ends the program, and a start without the
// general database's login.
#include "data/rights_catalogue.h"
#include "test_useradmin_fixture.h"
#include "ui/application.h"
#include "useradmin/admin_window.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>

using testsupport::Installation;
using useradmin::TZEPHTESSFMENUUTIL;

namespace {

// init() sets this before each test, so answerCompany() and dialogsAsked() reach the prompter of
// the running test. It does not own the prompter.
ui::RecordingPrompter *recorder = nullptr;

// The three ways out of the company dialog. Terminate also ends the program, while CloseBox leaves
// things as they were.
enum class How { Select, Terminate, CloseBox };

// Answers the company dialog: the cursor on company `number` (0: where the dialog put it), then
// "&Selec.", "&Terminar" or the close box. A refused "&Selec." leaves the dialog open, which is
// then closed with the close box; `stayed` tells whether that happened.
void answerCompany(int number, How how, bool *stayed = nullptr)
{
    // Only registers the answer: the function runs later, when the window opens its dialog, so
    // this must be called before the step that opens it. The arguments are captured by value
    // because answerCompany() has returned by then, and `stayed` must point to a variable that is
    // still alive at that time.
    recorder->answerDialog([=](QDialog &d) {
        d.show();
        // -1 is neither Accepted (1) nor Rejected (0), so a dialog that never appeared or a
        // company that was not found does not pass for a real answer.
        if (!QTest::qWaitForWindowExposed(&d)) return -1;
        auto *grid = d.findChild<ui::DbGrid *>("DBGrid1");
        if (number > 0 && !grid->dataset()->locate("EMPNRO", {number})) return -1;
        switch (how) {
        case How::Select:
            uatest::click(d, "BotSelect");
            // Read before the close below, which would hide the dialog in either case. The other
            // two ways out leave `stayed` untouched.
            if (stayed) *stayed = d.isVisible();
            if (d.isVisible()) d.close();
            break;
        case How::Terminate:
            uatest::click(d, "BitTerminar");
            break;
        case How::CloseBox:
            d.close();
            break;
        }
        // The result the dialog itself has set, so the window reacts as it would to an operator.
        return d.result();
    });
}

// The dialogs in the order in which they were asked, so a comparison with a list also catches one
// too many.
QStringList dialogsAsked()
{
    return recorder->texts(ui::RecordingPrompter::Kind::Dialog);
}

} // namespace

// Each test builds the window itself, after its changes to the database or the credential file,
// because those must be in place when the company is chosen.
class TestUseradminStart : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void choosingSeedsTheCatalogueOnce();
    void refusedChoices_data();
    void refusedChoices();
    void closeBoxChoosesNothing();
    void terminarEndsTheProgram_data();
    void terminarEndsTheProgram();
    void returnFromWindowsAsksNoCompanyAgain();
    void refusedConnectionLeavesNoCompany();
    void withoutCredentialsTheProgramEnds();

private:
    // The installer's own connection. It serves before the window has opened the program
    // connection, so the tests can prepare rows and count them independently of the window.
    QSqlDatabase program() { return m_inst->installer().program(); }
    // The program-wide state of "no company in force", as the operator sees it.
    void verifyNoCompany();

    // Declared before the window, so the window is destroyed first, the same order as in
    // cleanup().
    std::unique_ptr<Installation> m_inst;
    std::unique_ptr<TZEPHTESSFMENUUTIL> m_window;
};

void TestUseradminStart::init()
{
    recorder = uatest::installRecorder();
    m_inst = Installation::sqlite();
}

void TestUseradminStart::cleanup()
{
    // The window goes first because it works on the databases of the installation.
    m_window.reset();
    m_inst.reset();
}

// A failed check in here returns from this helper only; the calling test carries on.
void TestUseradminStart::verifyNoCompany()
{
    QVERIFY(!m_window->companyChosen());
    QVERIFY(!m_window->terminated());
    QCOMPARE(uatest::child<QLabel>(*m_window, "Panel_EmpNome")->text(), QString("Nenhuma Empresa Seleccionada"));
    for (const char *name : {"BotUtil", "BotAcessos"})
        QVERIFY(!uatest::child<QWidget>(*m_window, name)->isEnabled());
    for (const char *name : {"BUtilizadores1", "CAcessos1"})
        QVERIFY(!m_window->findChild<QAction *>(name)->isEnabled());
    // An open connection without a company would let the windows work on a database nobody chose.
    QVERIFY(!data::isConnected(useradmin::programConnection()));
}

void TestUseradminStart::choosingSeedsTheCatalogueOnce()
{
    // A chapter and a program that the main program's start has already ensured, and rows of
    // another application with the same names.
    data::execute(program(),
                  "INSERT INTO APLICACAOCAP (APLICACAO, CAPITULO) VALUES ('GESTAO TESSARIL', 'Planeamento')");
    // The seeding must leave this row as it is and add the rest around it; a second copy would
    // make the count below 2.
    data::execute(program(), "INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) "
                             "VALUES ('GESTAO TESSARIL', 'Planeamento', 'Calculo de Necessidades')");
    data::execute(program(), "INSERT INTO APLICACAOCAP (APLICACAO, CAPITULO) VALUES ('OUTRA', 'Planeamento')");
    // If the seeding looked for existing rows by chapter and program alone, it would take this one
    // for its own and leave the program out for GESTAO TESSARIL.
    data::execute(
        program(),
        "INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES ('OUTRA', 'Fichas Tecnicas', 'Quadros')");

    m_window = std::make_unique<TZEPHTESSFMENUUTIL>();
    QCOMPARE(m_window->application(), QString("GESTAO TESSARIL"));
    answerCompany(1, How::Select);
    // Called directly, so the test does not depend on the window system activating the window. The
    // answer registered above is used up inside this call.
    m_window->FormActivate();
    QCOMPARE(dialogsAsked(), QStringList{"Seleccione a Empresa"}); // no login for an embedded database
    QVERIFY(m_window->companyChosen());
    QCOMPARE(m_window->companyNumber(), 1);
    QCOMPARE(m_window->programAlias(), QString("TESS01"));
    QCOMPARE(uatest::child<QLabel>(*m_window, "Panel_EmpNome")->text(), QString("EMPRESA DE TESTE"));
    QVERIFY(data::isConnected(useradmin::programConnection()));
    QVERIFY(uatest::child<QWidget>(*m_window, "BotUtil")->isEnabled());

    // The first run checks the state after the start, the second after the same company has been
    // chosen again from the menu.
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            answerCompany(1, How::Select);
            m_window->findChild<QAction *>("AMudarEmpresa1")->trigger();
            QVERIFY(m_window->companyChosen());
        }
        // Exactly 1 catches both a chapter left out and one inserted twice.
        for (const QString &chapter : data::rightsChapters())
            QCOMPARE(uatest::count(program(),
                                   "SELECT COUNT(*) FROM APLICACAOCAP WHERE APLICACAO = 'GESTAO TESSARIL' "
                                   "AND CAPITULO = :C",
                                   {{"C", chapter}}),
                     1);
        for (const data::RightsProgram &p : data::rightsPrograms())
            QCOMPARE(uatest::count(program(),
                                   "SELECT COUNT(*) FROM APLICACAOMST WHERE APLICACAO = 'GESTAO TESSARIL' "
                                   "AND CAPITULO = :C AND PROGRAMA = :P",
                                   {{"C", p.chapter}, {"P", p.program}}),
                     1);
        // The totals catch rows outside the catalogue, which the loops above do not look for. They
        // include the row of OUTRA: 4 chapters are 3 and that one, 16 programs are 15 and that
        // one.
        QCOMPARE(uatest::count(program(), "SELECT COUNT(*) FROM APLICACAOCAP"), 4);
        QCOMPARE(uatest::count(program(), "SELECT COUNT(*) FROM APLICACAOMST"), 16);
        QCOMPARE(uatest::count(program(), "SELECT COUNT(*) FROM APLICACAOMST WHERE APLICACAO = 'OUTRA'"), 1);
    }
}

void TestUseradminStart::refusedChoices_data()
{
    QTest::addColumn<QString>("change"); // on the general database
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("beeps");
    const QString pick = "Seleccione a Empresa !!!";
    const QString noDatabase = "Base de Dados Gestão de Tessaril Inexistente !!!";
    // With the table empty the grid has no current row, and the choice is refused like an invalid
    // number.
    QTest::newRow("no company under the cursor") << "DELETE FROM EMPRESAS" << pick << 0;
    // 10000 and 0 lie just outside the accepted range of 1 to 9999. Both are refused without a
    // beep.
    QTest::newRow("number above 9999") << "UPDATE EMPRESAS SET EMPNRO = 10000" << pick << 0;
    QTest::newRow("number 0") << "UPDATE EMPRESAS SET EMPNRO = 0" << pick << 0;
    // An empty text and NULL must be treated alike, each with one beep.
    QTest::newRow("empty program database") << "UPDATE EMPRESAS SET BDESPECIF01 = ''" << noDatabase << 1;
    QTest::newRow("no program database") << "UPDATE EMPRESAS SET BDESPECIF01 = NULL" << noDatabase << 1;
}

void TestUseradminStart::refusedChoices()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(int, beeps);
    data::execute(m_inst->installer().general(), change);
    m_window = std::make_unique<TZEPHTESSFMENUUTIL>();
    bool stayed = false;
    // 0 leaves the cursor where the dialog put it: several of the changes remove or renumber
    // company 1, so looking it up would fail.
    answerCompany(0, How::Select, &stayed);
    m_window->FormActivate();
    // Also proves that the dialog was shown at all, since the flag remains false when the answer
    // gives up early.
    QVERIFY(stayed);
    QCOMPARE(recorder->messages(), QStringList{message});
    QCOMPARE(recorder->beeps(), beeps);
    verifyNoCompany();
}

void TestUseradminStart::closeBoxChoosesNothing()
{
    m_window = std::make_unique<TZEPHTESSFMENUUTIL>();
    answerCompany(1, How::CloseBox);
    m_window->FormActivate();
    verifyNoCompany();
    // Nothing was tried with empty company values.
    QVERIFY(recorder->texts(ui::RecordingPrompter::Kind::Error).isEmpty());
    // The menu entry chooses a company later.
    answerCompany(1, How::Select);
    // The menu entry runs the same company change as the start, this time without an activation.
    m_window->findChild<QAction *>("AMudarEmpresa1")->trigger();
    QVERIFY(m_window->companyChosen());
    // Closing the dialog again keeps the company in force.
    answerCompany(1, How::CloseBox);
    m_window->findChild<QAction *>("AMudarEmpresa1")->trigger();
    QVERIFY(m_window->companyChosen());
    QVERIFY(data::isConnected(useradmin::programConnection()));
    QCOMPARE(uatest::child<QLabel>(*m_window, "Panel_EmpNome")->text(), QString("EMPRESA DE TESTE"));
    QVERIFY(recorder->messages().isEmpty());
}

void TestUseradminStart::terminarEndsTheProgram_data()
{
    QTest::addColumn<bool>("companyBefore");
    QTest::newRow("at the first start") << false;
    QTest::newRow("after a company was chosen") << true;
}

void TestUseradminStart::terminarEndsTheProgram()
{
    QFETCH(bool, companyBefore);
    m_window = std::make_unique<TZEPHTESSFMENUUTIL>();
    // Shown first, otherwise the later check that the window is gone would hold from the outset.
    m_window->show();
    if (companyBefore) {
        answerCompany(1, How::Select);
        m_window->FormActivate();
        QVERIFY(m_window->companyChosen());
        answerCompany(1, How::Terminate);
        m_window->findChild<QAction *>("AMudarEmpresa1")->trigger();
    } else {
        answerCompany(1, How::Terminate);
        m_window->FormActivate();
    }
    QVERIFY(m_window->terminated());
    QVERIFY(!m_window->isVisible());
    // Unlike the close box, "&Terminar" also gives up a company already in force and closes its
    // connection.
    QVERIFY(!m_window->companyChosen());
    QVERIFY(!data::isConnected(useradmin::programConnection()));
}

void TestUseradminStart::returnFromWindowsAsksNoCompanyAgain()
{
    m_window = std::make_unique<TZEPHTESSFMENUUTIL>();
    answerCompany(1, How::Select);
    // The real activation of the window runs the company change.
    QVERIFY(uatest::showActive(*m_window));
    // Waits, because the activation is delivered through the event loop and may come after
    // showActive() has returned.
    QTRY_VERIFY(m_window->companyChosen());
    for (const char *button : {"BotUtil", "BotAcessos"}) {
        // The dialog really takes the activation, so closing it gives the main window a second
        // genuine activation, the event that could ask for the company again.
        recorder->answerDialog([](QDialog &d) {
            if (!uatest::showActive(d)) return -1;
            d.close();
            return d.result();
        });
        uatest::click(*m_window, button);
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Gives queued activation events time to run; without it a second company dialog could
        // open only after the check below.
        QTest::qWait(20);
    }
    // A repeated company question would stand here as an additional entry.
    QCOMPARE(dialogsAsked(), QStringList({"Seleccione a Empresa", "Abertura e Manutenção de Utilizadores",
                                          "Niveis de Acesso por Utilizador"}));
    QVERIFY(m_window->companyChosen());
}

void TestUseradminStart::refusedConnectionLeavesNoCompany()
{
    // The name is filled in, so this is not the refusal of a missing database: the choice goes
    // through and the opening of the connection fails.
    data::execute(m_inst->installer().general(), "UPDATE EMPRESAS SET BDESPECIF01 = 'INEXISTENTE'");
    m_window = std::make_unique<TZEPHTESSFMENUUTIL>();
    answerCompany(1, How::Select);
    m_window->FormActivate();
    // The failure comes as a single error, and the window falls back to having no company.
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Error).size(), 1);
    verifyNoCompany();
}

void TestUseradminStart::withoutCredentialsTheProgramEnds()
{
    // Removed after the installation is complete. The check also proves that the file was there.
    QVERIFY(QFile::remove(m_inst->config().credentialFile()));
    m_window = std::make_unique<TZEPHTESSFMENUUTIL>();
    m_window->show();
    // No answer is registered, because the start must fail before it gets as far as the company
    // dialog.
    m_window->FormActivate();
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Error).size(), 1);
    QVERIFY(dialogsAsked().isEmpty());
    QVERIFY(m_window->terminated());
    QVERIFY(!m_window->isVisible());
}

// Written out because the tests need ui::Application, which must exist before any widget. The
// return value is the one of qExec, nonzero when a test fails.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestUseradminStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_useradmin_start.moc"
