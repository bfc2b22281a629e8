// From administration to sign-in: a user created with UTILTESSARIL's users window and given
// rights in its access-levels window signs in to TESSARIL from the launcher's hand-off and is
// offered exactly the programs granted.
#include "app/main_window.h"
#include "session/rights.h"
#include "session/session.h"
#include "test_useradmin_fixture.h"
#include "ui/application.h"
#include "useradmin/admin_window.h"

#include <QAction>
#include <QDialog>
#include <QFile>

using testsupport::Installation;

namespace {

// Follows one user, MARTA, from the administration windows to the main window's menu. The setup
// writes what exists outside administration: the machine's files, the year's parameters and the
// hand-off. The test then works the users and access-levels windows from inside the recorder's
// dialog callbacks, clears the session state and activates the main window. The table of programs
// serves both halves: it tells where to click to deny a program, and which menu item and button
// must then be off.
ui::RecordingPrompter *recorder = nullptr;

// The texts are matched exactly. Chapter and program must read as in the seeded catalogue, for
// denyAccess() finds their grid rows by them; item and button must be the object names of the main
// window's children.
struct MenuEntry {
    const char *chapter;
    const char *program;
    const char *item;
    const char *button; // notebook button; null when the program has none
};

// The fifteen programs under rights, with the menu item and notebook button each one governs.
const MenuEntry kEntries[] = {
    {"Tabelas Especificas", "Parametros Gerais", "TAB000", "BotParGer"},
    {"Tabelas Especificas", "Tipos de Custos", "TAB001", "BotTipoCusto"},
    {"Tabelas Especificas", "Operacoes", "TAB002", "BotOperacoes"},
    {"Tabelas Especificas", "Grupo de Maquinas", "TAB003", "BotGrupoMaq"},
    {"Tabelas Especificas", "Maquinas", "TAB004", "BotMaquinas"},
    {"Tabelas Especificas", "Componentes", "TAB005", "BotComponentes"},
    {"Tabelas Especificas", "Tipos de Estampado", "TAB006", "BotTipoEstamp"},
    {"Fichas Tecnicas", "Preparacao do Desenho", "FICTEC001", "BotFicTec001"},
    {"Fichas Tecnicas", "Quadros", "FICTEC002", "BotFicTec002"},
    {"Fichas Tecnicas", "Cunhos", "FICTEC003", "BotFicTec003"},
    {"Fichas Tecnicas", "Tintas", "FICTEC004", "BotFicTec004"},
    {"Fichas Tecnicas", "Pastas, Colas, Floco", "FICTEC005", "BotFicTec005"},
    {"Fichas Tecnicas", "Fichas Tecnicas, Estampados", "FICTEC006", "BotFicTec006"},
    {"Fichas Tecnicas", "Listagem de Ficha Tecnica", "FICTEC007", nullptr},
    {"Planeamento", "Calculo de Necessidades", "PLAN000", "BotPlano002"},
};

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The QFile is closed as it goes out of scope, so the content is on disk when the function
    // returns.
    f.write(content);
}

// The operator's work in the users window: a new ordinary user, the password typed in lower case.
void createUser(QDialog &w)
{
    // This runs inside a dialog callback, where a failed check only leaves this function. The test
    // therefore asks currentTestFailed() after the click that opened the dialog.
    QVERIFY(uatest::showActive(w));
    uatest::click(w, "BotInserir");
    uatest::type("MARTA");
    uatest::tab();
    uatest::type("Marta Sousa");
    uatest::clickEdit(w, "Edit_Password");
    // The hand-off written in init() carries the same word in capitals.
    uatest::type("segredo");
    uatest::clickEdit(w, "Edit_SupUtil");
    uatest::type("N");
    uatest::clickCell(w, "DBGrid1", 0);
    // The focus resting in the grid shows that the window let the last field go before it is
    // closed.
    QCOMPARE(uatest::focused(), QString("DBGrid1"));
    w.close();
}

// The operator's work in the access-levels window: MARTA chosen, "Aceder" cleared for `denied`.
void denyAccess(QDialog &w, const QStringList &denied)
{
    QVERIFY(uatest::showActive(w));
    // Choosing MARTA is what creates her rights rows, so this click matters even when nothing is
    // denied.
    uatest::clickCell(w, "DBGrid1", uatest::rowOf(w, "DBGrid1", "NRO", "MARTA"));
    for (const MenuEntry &e : kEntries) {
        if (!denied.contains(QLatin1String(e.program))) continue;
        uatest::clickCell(w, "DBGrid4", uatest::rowOf(w, "DBGrid4", "CAPITULO", e.chapter));
        // Looked up after the chapter is chosen, because the rights grid holds only that chapter's
        // programs. A negative row means the program is not there.
        const int row = uatest::rowOf(w, "DBGridWorkDet", "PROGRAMA", e.program);
        QVERIFY(row >= 0);
        // Column 1 is "Aceder". A click toggles it, so one click turns the default S into N and a
        // second would grant it again.
        uatest::clickCell(w, "DBGridWorkDet", row, 1);
        // Leaving the rights grid saves the chapter's change.
        uatest::clickCell(w, "DBGrid1", uatest::rowOf(w, "DBGrid1", "NRO", "MARTA"));
    }
    w.close();
}

} // namespace

class TestUseradminEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void grantedUserSignsIn_data();
    void grantedUserSignsIn();

private:
    std::unique_ptr<Installation> m_inst;
};

void TestUseradminEndToEnd::init()
{
    recorder = uatest::installRecorder();
    m_inst = Installation::sqlite();
    // The same machine name stands in the hand-off below.
    writeFile(m_inst->config().computerNameFile(), "PC-TESTE\n");
    writeFile(m_inst->config().computerTypeFile(), "S\n");
    setup::Installer &i = m_inst->installer();
    // One value for both the parameters and the hand-off, so that they name the same year.
    const QString year = QString::number(QDate::currentDate().year());
    i.ensureVersion(m_inst->company(), QDateTime::currentDateTime());
    data::execute(i.commercial(), "INSERT INTO PARGER (ANO, PATHFOTO, EXTFOTO) VALUES (:A, 'fotos', '.jpg')",
                  {{"A", year}});
    // Written outside the system: the launcher's hand-off and the user's database login.
    i.ensureHandOff({"PC-TESTE", "MARTA", 1, year, QDateTime(QDate::currentDate(), QTime(0, 0)), "SEGREDO"});
    data::execute(i.general(), "INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME) VALUES ('MARTA', 1, 'marta_db')");
}

void TestUseradminEndToEnd::cleanup()
{
    m_inst.reset();
}

void TestUseradminEndToEnd::grantedUserSignsIn_data()
{
    QTest::addColumn<bool>("rightsGiven"); // the user was chosen in the access-levels window
    QTest::addColumn<QStringList>("denied");
    QTest::newRow("two programs denied") << true << QStringList{"Maquinas", "Calculo de Necessidades"};
    QTest::newRow("all granted by default") << true << QStringList{};
    QTest::newRow("never given rights") << false << QStringList{};
}

void TestUseradminEndToEnd::grantedUserSignsIn()
{
    QFETCH(bool, rightsGiven);
    QFETCH(QStringList, denied);
    {
        // The window lives in a block of its own so that administration is over before the main
        // window is created.
        useradmin::TZEPHTESSFMENUUTIL admin;
        recorder->answerDialog([](QDialog &d) {
            d.show();
            d.findChild<ui::DbGrid *>("DBGrid1")->dataset()->locate("EMPNRO", {1});
            uatest::click(d, "BotSelect");
            return d.result();
        });
        admin.FormActivate();
        QVERIFY(admin.companyChosen());
        // Queued before the button is pressed, since the click on BotUtil returns only once the
        // dialog has been answered.
        recorder->answerDialog([](QDialog &d) {
            createUser(d);
            return d.result();
        });
        uatest::click(admin, "BotUtil");
        QVERIFY(!QTest::currentTestFailed());
        if (rightsGiven) {
            // The list is captured by value, so the callback does not depend on the test's
            // variable.
            recorder->answerDialog([denied](QDialog &d) {
                denyAccess(d, denied);
                return d.result();
            });
            uatest::click(admin, "BotAcessos");
            QVERIFY(!QTest::currentTestFailed());
        }
        admin.close();
    }
    // The company choice and the users window make 2, and the access-levels window makes 3. No
    // login dialog is counted on SQLite.
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Dialog).size(), rightsGiven ? 3 : 2);
    QCOMPARE(recorder->messages(), QStringList{});

    // Session and rights are shared by the whole process, so they are emptied; otherwise an
    // earlier data row could decide what the menu offers.
    session::current() = session::Session();
    session::rights().clear();
    TFACFMENU tessaril;
    tessaril.FormActivate();
    QVERIFY2(!tessaril.terminated(), qPrintable(recorder->messages().join(" | ")));
    QCOMPARE(session::current().WUtil, QString("MARTA"));
    for (const MenuEntry &e : kEntries) {
        // With "Maquinas" denied, TAB004 must be disabled and BotMaquinas hidden, while "Quadros"
        // keeps FICTEC002 and its button. A user never given rights has no rows, and every entry
        // is expected off.
        const bool granted = rightsGiven && !denied.contains(QLatin1String(e.program));
        QVERIFY2(tessaril.findChild<QAction *>(e.item)->isEnabled() == granted, e.item);
        // isHidden() tells whether the button itself was hidden. isVisible() would also be false
        // for a button whose parent is not on show, such as one on another notebook page.
        if (e.button) QVERIFY2(tessaril.findChild<QWidget *>(e.button)->isHidden() != granted, e.button);
    }
    tessaril.close();
}

int main(int argc, char **argv)
{
    // The application object must exist before the test creates a widget, and the result of
    // qExec() becomes the exit code, 0 when nothing failed.
    ui::Application app(argc, argv);
    TestUseradminEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_useradmin_end_to_end.moc"
