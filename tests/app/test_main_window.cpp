// The main window signed in from the launcher's hand-off: menu rights, session row, start-up
// failures, working date and password change, through the real window and the recording prompter.
#include "app/main_window.h"
#include "session/rights.h"
#include "session/session.h"
#include "app/window_table.h"
#include "data/password.h"
#include "data/sql.h"
#include "support/installation.h"
#include "support/real_messages.h"
#include "ui/application.h"
#include "ui/prompter.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QtTest>
#include <algorithm>

using testsupport::Installation;

namespace {

// A function whose window is not built.
const app::WindowEntry kWithoutWindow{"SEMJANELAClick", "SEMJANELA", nullptr, "Sem Janela"};

// Not an owner: the installed ui::Prompter holds the object. The pointer must be set again each
// time a new recording prompter is installed, as init() does for each test and
// messageBoxIsNoReactivation() does after using the real prompter.
ui::RecordingPrompter *recorder = nullptr;

// Opening with WriteOnly empties an existing file, so the content replaces what init() wrote. The
// file is closed and flushed when f leaves scope, before any sign-in reads it. A failed QVERIFY
// returns only from this helper; the calling test goes on, already marked as failed.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The program database through the installer rather than the window, so a test can prepare rows
// before sign-in and still read them after the window has closed.
QSqlDatabase programDb(Installation &inst)
{
    return inst.installer().program();
}

} // namespace

// Qt Test runs init() and cleanup() around each data row of a slot, not just around each slot, so
// each row starts from its own installation and may damage the databases freely. A slot takes its
// rows from the slot of the same name ending in _data.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuRights_data();
    void menuRights();
    void rightsGovernTheirOwnEntries_data();
    void rightsGovernTheirOwnEntries();
    void sessionRowLifecycle();
    void startFailures_data();
    void startFailures();
    void identityFileLastLineCut();
    void missingConfigurationSaysSo();
    void upgradeAtSignIn_data();
    void upgradeAtSignIn();
    void workingDateColour();
    void passwordChange_data();
    void passwordChange();
    void functionsNotBuiltSaySo();
    void builtFunctionOpensItsWindow_data();
    void builtFunctionOpensItsWindow();
    void frameAtTopLeftOfScreen();
    void messageBoxIsNoReactivation();

private:
    // Signs ANA in on company 1 (a fresh main window, activated once).
    void signIn();

    // Declared before the window so that it is destroyed after it; cleanup() keeps the same order.
    std::unique_ptr<Installation> m_inst;
    std::unique_ptr<TFACFMENU> m_window;
};

// Builds an installation in which sign-in succeeds. The tests of refusals then break one thing
// each, so the values here have to agree: the computer name in the file with the one in the
// hand-off, the hand-off's user and password with ANA's, and the hand-off's year with the PARGER
// row.
void TestMainWindow::init()
{
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
    auto prompter = std::make_unique<ui::RecordingPrompter>();
    recorder = prompter.get();
    ui::Prompter::install(std::move(prompter));
    // The session and the rights are shared by the whole process, so what the previous test signed
    // in with has to be cleared here.
    session::current() = session::Session();
    session::rights().clear();
    m_inst = Installation::sqlite();
    writeFile(m_inst->config().computerNameFile(), "PC-TESTE\n");
    writeFile(m_inst->config().computerTypeFile(), "S\n");
    setup::Installer &i = m_inst->installer();
    i.ensureUser(m_inst->company(), {"ANA", "SEGREDO", "ANA", false, "ana_db", "", {}});
    i.ensureHandOff({"PC-TESTE", "ANA", 1, QString::number(QDate::currentDate().year()),
                     QDateTime(QDate::currentDate(), QTime(0, 0)), "SEGREDO"});
    i.ensureVersion(m_inst->company(), QDateTime::currentDateTime());
    // The year is computed, not fixed, because sign-in needs a row for the hand-off's year;
    // startFailures() shows the message that appears without it.
    data::execute(i.commercial(), "INSERT INTO PARGER (ANO, PATHFOTO, EXTFOTO) VALUES (:A, 'fotos', '.jpg')",
                  {{"A", QString::number(QDate::currentDate().year())}});
}

void TestMainWindow::cleanup()
{
    // The window goes first, while the databases it signed in to still exist.
    m_window.reset();
    m_inst.reset();
}

// Calls the activation handler directly, without showing the window, so most tests do not depend
// on the window system. On a second call in one test the new window is constructed before the old
// one is destroyed, so a test that needs the old session ended must close that window first.
void TestMainWindow::signIn()
{
    m_window = std::make_unique<TFACFMENU>();
    m_window->FormActivate();
}

// Each statement touches only the rows of 'Parametros Gerais', so the expected change is confined
// to TAB000 and its notebook row. Together the rows show what decides a right: the user, the
// application and the program must match, the company number is not considered, and of the ACEDER
// values tried only 'N' refuses.
void TestMainWindow::menuRights_data()
{
    QTest::addColumn<QString>("rows"); // statement on the user's rights rows before sign-in
    QTest::addColumn<bool>("allowed");
    QTest::newRow("granted") << "" << true;
    QTest::newRow("no row") << "DELETE FROM APLICACAODET WHERE PROGRAMA = 'Parametros Gerais'" << false;
    QTest::newRow("ACEDER N") << "UPDATE APLICACAODET SET ACEDER = 'N' WHERE PROGRAMA = 'Parametros Gerais'" << false;
    QTest::newRow("ACEDER empty still opens")
        << "UPDATE APLICACAODET SET ACEDER = '' WHERE PROGRAMA = 'Parametros Gerais'" << true;
    QTest::newRow("row of another company applies")
        << "UPDATE APLICACAODET SET EMPNRO = 9 WHERE PROGRAMA = 'Parametros Gerais'" << true;
    QTest::newRow("only the base module's row")
        << "UPDATE APLICACAODET SET APLICACAO = 'MODULO BASE' WHERE PROGRAMA = 'Parametros Gerais'" << false;
    QTest::newRow("another user's row") << "UPDATE APLICACAODET SET UTIL = 'RUI' WHERE PROGRAMA = 'Parametros Gerais'"
                                        << false;
}

void TestMainWindow::menuRights()
{
    QFETCH(QString, rows);
    QFETCH(bool, allowed);
    // Must run before signIn(), because the window sets up its menu from the rights found at
    // sign-in.
    if (!rows.isEmpty()) data::execute(programDb(*m_inst), rows);
    signIn();
    QVERIFY(!m_window->terminated());
    QCOMPARE(m_window->findChild<QAction *>("TAB000")->isEnabled(), allowed);
    // isHidden() is used because the window is never shown: isVisible() would be false for every
    // child, whereas isHidden() tells only whether the widget itself was hidden. With allowed true
    // it must return false, and the reverse.
    for (const char *name : {"Label_ParGer", "Shape_ParGer", "BotParGer"})
        QVERIFY2(m_window->findChild<QWidget *>(name)->isHidden() != allowed, name);
    // The other programs keep their full rights.
    QVERIFY(m_window->findChild<QAction *>("TAB001")->isEnabled());
    // This button belongs to the program 'Calculo de Necessidades', whose menu item is PLAN000;
    // the two names do not follow the same numbering.
    QVERIFY(!m_window->findChild<QWidget *>("BotPlano002")->isHidden());
    // Entries outside the rights are always enabled.
    QVERIFY(m_window->findChild<QAction *>("PLAN003")->isEnabled());
}

void TestMainWindow::rightsGovernTheirOwnEntries_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("row"); // "" when the function has no notebook row
    // Program as written in APLICACAODET, object name of the menu action, and the suffix shared by
    // the notebook widgets. A new program with rights needs a line here, otherwise nothing checks
    // that refusing it leaves the others alone.
    const QList<QStringList> programs{{"Parametros Gerais", "TAB000", "ParGer"},
                                      {"Tipos de Custos", "TAB001", "TipoCusto"},
                                      {"Operacoes", "TAB002", "Operacoes"},
                                      {"Grupo de Maquinas", "TAB003", "GrupoMaq"},
                                      {"Maquinas", "TAB004", "Maquinas"},
                                      {"Componentes", "TAB005", "Componentes"},
                                      {"Tipos de Estampado", "TAB006", "TipoEstamp"},
                                      {"Preparacao do Desenho", "FICTEC001", "FicTec001"},
                                      {"Quadros", "FICTEC002", "FicTec002"},
                                      {"Cunhos", "FICTEC003", "FicTec003"},
                                      {"Tintas", "FICTEC004", "FicTec004"},
                                      {"Pastas, Colas, Floco", "FICTEC005", "FicTec005"},
                                      {"Fichas Tecnicas, Estampados", "FICTEC006", "FicTec006"},
                                      {"Listagem de Ficha Tecnica", "FICTEC007", ""},
                                      {"Calculo de Necessidades", "PLAN000", "Plano002"}};
    for (const QStringList &p : programs)
        QTest::newRow(qPrintable(p[0])) << p[0] << p[1] << p[2];
}

// Refusing one program disables its menu item and hides its notebook row, and only those.
void TestMainWindow::rightsGovernTheirOwnEntries()
{
    QFETCH(QString, program);
    QFETCH(QString, item);
    QFETCH(QString, row);
    data::execute(programDb(*m_inst), "UPDATE APLICACAODET SET ACEDER = 'N' WHERE PROGRAMA = :P", {{"P", program}});
    signIn();
    QVERIFY(!m_window->terminated());
    // Actions without a name and those that open a submenu are passed over, as neither stands for
    // a function. For 'Cunhos', FICTEC003 must be disabled and each other named action enabled.
    for (QAction *a : m_window->findChildren<QAction *>())
        if (!a->objectName().isEmpty() && a->menu() == nullptr)
            QVERIFY2(a->isEnabled() == (a->objectName() != item), qPrintable(a->objectName()));
    // For 'Cunhos' only BotFicTec003 may be hidden. For 'Listagem de Ficha Tecnica' the row is
    // empty, the name compared is just "Bot", no button has it, and so all the buttons must
    // remain.
    for (QToolButton *b : m_window->findChild<QWidget *>("NB")->findChildren<QToolButton *>())
        QVERIFY2(b->isHidden() == (b->objectName() == "Bot" + row), qPrintable(b->objectName()));
}

void TestMainWindow::sessionRowLifecycle()
{
    QSqlDatabase db = programDb(*m_inst);
    // A row left by an earlier run of ANA, and a row of another user.
    data::execute(
        db, "INSERT INTO PARAMTMP (UTIL, APLICACAO, EMPNRO, EMPNOM) VALUES ('ANA', 'GESTAO TESSARIL', 1, 'ANTIGA')");
    // RUI's row has the same application and company as ANA's, so it would disappear at closing if
    // the delete were not limited to the user.
    data::execute(db,
                  "INSERT INTO PARAMTMP (UTIL, APLICACAO, EMPNRO, EMPNOM) VALUES ('RUI', 'GESTAO TESSARIL', 1, 'X')");
    signIn();
    // ANTIGA, and not the company's real name, proves that an existing row is taken over as it
    // stands instead of being rewritten.
    QCOMPARE(m_window->findChild<QLineEdit *>("Edit_EmpNom")->text(), QString("ANTIGA"));
    QCOMPARE(m_window->findChild<QToolButton *>("BotPassord")->text(), QString("ANA"));
    QCOMPARE(data::scalar(db, "SELECT EMPNOM FROM PARAMTMP WHERE UTIL = 'ANA'").toString(), QString("ANTIGA"));
    // A second activation does not sign in again.
    m_window->FormActivate();
    QCOMPARE(m_window->activationCount(), 2);
    // Two rows, one for ANA and one for RUI: the second activation added none.
    QCOMPARE(data::scalar(db, "SELECT COUNT(*) FROM PARAMTMP").toInt(), 2);
    // Closing removes the user's own row and sets the activation count back to 0.
    m_window->close();
    QCOMPARE(data::scalar(db, "SELECT COUNT(*) FROM PARAMTMP WHERE UTIL = 'ANA'").toInt(), 0);
    QCOMPARE(data::scalar(db, "SELECT COUNT(*) FROM PARAMTMP WHERE UTIL = 'RUI'").toInt(), 1);
    QCOMPARE(m_window->activationCount(), 0);

    // Without an earlier row, sign-in writes one with the session's company and date. The first
    // sign-in used the hand-off's password up: the launcher hands it over again.
    data::execute(m_inst->installer().general(), "UPDATE PARAMUTIL SET PASSWOR = 'SEGREDO'");
    signIn();
    QCOMPARE(data::scalar(db, "SELECT EMPNOM FROM PARAMTMP WHERE UTIL = 'ANA'").toString(),
             QString("EMPRESA DE TESTE"));
    QCOMPARE(m_window->findChild<QLineEdit *>("Edit_EmpNom")->text(), QString("EMPRESA DE TESTE"));
}

// The meaning of change depends on database: a statement for "general" and "commercial", but for
// "identity" the word telling which of the two computer files to overwrite.
void TestMainWindow::startFailures_data()
{
    QTest::addColumn<QString>("database"); // "general", "commercial" or "identity"
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("no hand-off") << "general"
                                 << "DELETE FROM PARAMUTIL"
                                 << "Empresa Inexistente : 0";
    // Differs from the stored password only in case, so the comparison at sign-in must be
    // case-sensitive.
    QTest::newRow("wrong password") << "general"
                                    << "UPDATE PARAMUTIL SET PASSWOR = 'segredo'"
                                    << "Palavra-passe Inválida";
    QTest::newRow("no commercial parameters of the year") << "commercial"
                                                          << "DELETE FROM PARGER"
                                                          << "Erro na Leitura Parâmetros Gerais, Gestão Comercial ...";
    QTest::newRow("empty computer name") << "identity"
                                         << "name"
                                         << "Parâmetros de Pc_Name não definidos ...";
    QTest::newRow("empty computer type") << "identity"
                                         << "type"
                                         << "Parâmetros de Tipo de Computador inválidos ...";
}

void TestMainWindow::startFailures()
{
    QFETCH(QString, database);
    QFETCH(QString, change);
    QFETCH(QString, message);
    setup::Installer &i = m_inst->installer();
    if (database == u"general") data::execute(i.general(), change);
    if (database == u"commercial") data::execute(i.commercial(), change);
    // The empty line stands between two lines with text, so neither the first nor the last filled
    // line may be taken for the value: the empty one has to count and stop the sign-in.
    if (database == u"identity")
        writeFile(change == u"name" ? m_inst->config().computerNameFile() : m_inst->config().computerTypeFile(),
                  "PC-TESTE\n\nOUTRO\n");
    signIn();
    QVERIFY(m_window->terminated());
    // Exactly one message and one beep: sign-in stops at the first failure and reports it once.
    QCOMPARE(recorder->messages(), QStringList{message});
    QCOMPARE(recorder->beeps(), 1);
    // These failures must come before the session row is written. For the commercial parameters
    // nothing is asserted about that row.
    if (database != u"commercial")
        QCOMPARE(data::scalar(programDb(*m_inst), "SELECT COUNT(*) FROM PARAMTMP").toInt(), 0);
}

void TestMainWindow::missingConfigurationSaysSo()
{
    const QString path = m_inst->dir() + QStringLiteral("/nao_ha.ini");
    // Set before signIn() creates the window, so that the window looks for its configuration at a
    // path where there is no file. The complaint is recorded as an error and must name the full
    // path.
    qputenv("TESSARIL_CONFIG", path.toUtf8());
    signIn();
    QVERIFY(m_window->terminated());
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Error),
             QStringList{QStringLiteral("O ficheiro de configuração %1 não existe.").arg(path)});
}

void TestMainWindow::identityFileLastLineCut()
{
    // Of the 40 characters the first 30 must be kept, and the line before them ignored. The name
    // reaches the session and the label even though the sign-in then fails.
    const QByteArray forty(40, 'X');
    writeFile(m_inst->config().computerNameFile(), "PRIMEIRO\n" + forty + "\n");
    signIn();
    QCOMPARE(session::current().WCompName, QString(forty.left(30)));
    QCOMPARE(m_window->findChild<QLabel *>("Label_Computador")->text(), QString(forty.left(30)));
    // No hand-off for that computer.
    QCOMPARE(recorder->messages(), QStringList{"Empresa Inexistente : 0"});
}

// An installation without a recorded version counts as an old one and is upgraded; one with a
// version the program does not know is refused. The version text also serves as the expected part
// of the error message.
void TestMainWindow::upgradeAtSignIn_data()
{
    QTest::addColumn<QString>("version"); // recorded before sign-in; "" = no row in either database
    QTest::addColumn<bool>("table");      // the program database has the version table
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("no version row") << "" << true << true;
    QTest::newRow("no version table") << "" << false << true;
    QTest::newRow("unknown version") << "01.009" << true << false;
}

void TestMainWindow::upgradeAtSignIn()
{
    QFETCH(QString, version);
    QFETCH(bool, table);
    QFETCH(bool, signedIn);
    QSqlDatabase db = programDb(*m_inst);
    // The columns are dropped so that the upgrade has real work to do: the later query on
    // UPGRADE_LICENSE would fail if sign-in only wrote the version number. Column names cannot be
    // bound as parameters, hence the text substitution.
    if (version.isEmpty()) {
        // The users' table as the first version of the program left it.
        for (const char *column : {"EMAIL1", "SMTPSERVER", "UPGRADE_LICENSE"})
            data::Query(db).execDirect(
                QStringLiteral("ALTER TABLE UTILIZADORES DROP COLUMN %1").arg(QLatin1String(column)));
        if (table)
            data::execute(db, "DELETE FROM ACTUAL_VERSAO");
        else
            data::Query(db).execDirect(QStringLiteral("DROP TABLE ACTUAL_VERSAO"));
    } else {
        data::execute(db, "UPDATE ACTUAL_VERSAO SET VERSAO = :V", {{"V", version}});
    }
    signIn();
    QCOMPARE(!m_window->terminated(), signedIn);
    if (signedIn) {
        QCOMPARE(data::scalar(db, "SELECT VERSAO FROM ACTUAL_VERSAO WHERE EMPRESA = 1").toString(), QString("01.004"));
        // The column must exist again and ANA's existing row must have a value in it, not null.
        QCOMPARE(data::scalar(db, "SELECT UPGRADE_LICENSE FROM UTILIZADORES WHERE NRO = 'ANA'").toString(),
                 QString("N"));
        QCOMPARE(session::current().WBdVersao, QString("01.004"));
    } else {
        // A refused version leaves no trace: one error that names it, the recorded version
        // unchanged and no session row.
        QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Error).size(), 1);
        QVERIFY(recorder->texts(ui::RecordingPrompter::Kind::Error).first().contains(version));
        QCOMPARE(data::scalar(db, "SELECT VERSAO FROM ACTUAL_VERSAO WHERE EMPRESA = 1").toString(), version);
        QCOMPARE(data::scalar(db, "SELECT COUNT(*) FROM PARAMTMP").toInt(), 0);
    }
}

void TestMainWindow::workingDateColour()
{
    signIn();
    auto *calendar = m_window->findChild<QCalendarWidget *>("Edit_Data");
    auto *panel = m_window->findChild<QFrame *>("PanelData");
    // Counted from today, so the date falls in a past year whenever the test runs. The handler is
    // then called directly, and both the warning colour and the session's year must follow.
    calendar->setSelectedDate(QDate(QDate::currentDate().year() - 1, 6, 15));
    m_window->Edit_DataChange();
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(255, 0, 0));
    QCOMPARE(session::current().WAno, QString::number(QDate::currentDate().year() - 1));
    // Going back to the current year shows that the red is withdrawn, not just set once.
    calendar->setSelectedDate(QDate(QDate::currentDate().year(), 2, 1));
    m_window->Edit_DataChange();
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(175, 202, 228));
    QCOMPARE(session::current().WData.date(), QDate(QDate::currentDate().year(), 2, 1));
}

void TestMainWindow::passwordChange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("stored"); // the password the row verifies afterwards
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("15 characters, lower case arrives upper")
        << "abcdefghijklmno" << true << "ABCDEFGHIJKLMNO" << QStringList();
    // Refused on leaving the field, and again by "&Confirmar".
    QTest::newRow("16 characters refused")
        << "abcdefghijklmnop" << true << "SEGREDO"
        << QStringList{"Excedeu o Nº de caracteres = 15 ...", "Excedeu o Nº de caracteres = 15 ..."};
    // The old password must still verify, since typing alone must not store anything.
    QTest::newRow("closed without confirming") << "novasenha" << false << "SEGREDO" << QStringList();
}

void TestMainWindow::passwordChange()
{
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(QString, stored);
    QFETCH(QStringList, messages);
    signIn();
    // Drops whatever the sign-in recorded, so the messages compared below come from the dialog
    // alone.
    recorder->clear();
    QString shown;
    // The recorder calls this in place of running the dialog modally, and the value returned
    // stands for the dialog's result. It captures locals by reference, which holds because the
    // click below opens the dialog while this function is still running.
    recorder->answerDialog([&](QDialog &dialog) -> int {
        dialog.show();
        // Giving up here leaves shown empty, so the first comparison after the click fails instead
        // of the test hanging.
        if (!QTest::qWaitForWindowExposed(&dialog)) return -1;
        auto *pass1 = dialog.findChild<QLineEdit *>("Edit_Pass1");
        auto *pass2 = dialog.findChild<QLineEdit *>("Edit_Pass2");
        pass1->setFocus();
        QTest::keyClicks(pass1, typed);
        // Read before Return is pressed, to show that letters become upper case while typing and
        // not only when the field is left.
        shown = pass1->text();
        QTest::keyClick(pass1, Qt::Key_Return);
        // The focus reaches the second field only if the first was accepted. With 16 characters it
        // stays behind, the second field remains empty, and the confirm button brings the same
        // message a second time.
        if (QApplication::focusWidget() == pass2) QTest::keyClicks(pass2, typed);
        if (confirm) QTest::mouseClick(dialog.findChild<QToolButton *>("BitTerminar"), Qt::LeftButton);
        const int result = dialog.result();
        dialog.hide();
        return result;
    });
    QTest::mouseClick(m_window->findChild<QToolButton *>("BotPassord"), Qt::LeftButton);
    QCOMPARE(shown, typed.toUpper());
    QCOMPARE(recorder->messages(), messages);
    const QString row =
        data::scalar(programDb(*m_inst), "SELECT PASSWOR FROM UTILIZADORES WHERE NRO = 'ANA'").toString();
    // A hash cannot be compared with the expected text, so the row is first checked to be one and
    // then verified against the password.
    QVERIFY(data::isHashedPassword(row));
    QVERIFY2(data::verifyPassword(stored, row), qPrintable(stored));
}

// Every function of the table whose window is not built yet answers its menu item and its
// notebook button with one message, and nothing else.
void TestMainWindow::functionsNotBuiltSaySo()
{
    signIn();
    QVERIFY(!m_window->terminated());
    // Counts the answers checked; zero means each function already has a window, and the made-up
    // entry is used below instead.
    int checked = 0;
    for (const app::WindowEntry &f : app::functions()) {
        if (f.open) continue;
        auto *item = m_window->findChild<QAction *>(f.menuItem);
        QVERIFY2(item && item->isEnabled(), f.menuItem);
        recorder->clear();
        item->trigger();
        // asked() is checked as well as messages(), so a dialog or question opened beside the
        // message would also fail the test.
        QCOMPARE(recorder->asked().size(), 1);
        QCOMPARE(recorder->messages(), QStringList{"Função ainda não disponível"});
        ++checked;
        // Some functions are reached only through the menu and have no button to press.
        if (!f.notebookRow) continue;
        auto *button = m_window->findChild<QToolButton *>(QStringLiteral("Bot") + QLatin1String(f.notebookRow));
        QVERIFY2(button, f.notebookRow);
        recorder->clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(recorder->asked().size(), 1);
        QCOMPARE(recorder->messages(), QStringList{"Função ainda não disponível"});
        ++checked;
    }
    // Once every function of the table has its window, one without a window still says so.
    if (checked == 0) {
        recorder->clear();
        app::openFunction(kWithoutWindow, m_window.get());
        QCOMPARE(recorder->messages(), QStringList{"Função ainda não disponível"});
    }
}

void TestMainWindow::builtFunctionOpensItsWindow_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("menu item") << true;
    QTest::newRow("notebook button") << false;
}

void TestMainWindow::builtFunctionOpensItsWindow()
{
    QFETCH(bool, fromMenu);
    signIn();
    recorder->clear();
    // Answers the window at once, so no event loop waits for a user.
    recorder->answerDialog([](QDialog &) { return int(QDialog::Rejected); });
    // TAB001 and BotTipoCusto belong to the same function, so both ways must open the same window,
    // once and without a message.
    if (fromMenu)
        m_window->findChild<QAction *>("TAB001")->trigger();
    else
        QTest::mouseClick(m_window->findChild<QToolButton *>("BotTipoCusto"), Qt::LeftButton);
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Dialog), QStringList{"Tabela de Tipos de Custo"});
    QCOMPARE(recorder->messages(), QStringList());
}

// The title bar stays on the screen: the frame, not the inner area, starts at the top-left
// corner of the screen's free area, as wide as the screen and 30 pixels shorter.
void TestMainWindow::frameAtTopLeftOfScreen()
{
    // signIn() is not used here because the window has to be on the screen first: the size of the
    // frame is known only after the platform has drawn it.
    m_window = std::make_unique<TFACFMENU>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->FormActivate();
    QVERIFY(!m_window->terminated());
    const QScreen *screen = m_window->screen();
    const QRect frame = m_window->frameGeometry();
    // Without a frame both rectangles are equal, and the test could not tell a correctly placed
    // frame from a correctly placed inner area.
    QVERIFY2(frame != m_window->geometry(), "the platform draws no frame");
    QCOMPARE(frame.topLeft(), screen->availableGeometry().topLeft());
    // The position comes from the free area but the size from the whole screen: 1920 by 1080 gives
    // a frame of 1920 by 1050.
    QCOMPARE(frame.size(), QSize(screen->geometry().width(), screen->geometry().height() - 30));
}

// Through the real activations: the first signs in; a real message box closed by a key press
// brings no new activation; another window taking the activation and giving it back does.
void TestMainWindow::messageBoxIsNoReactivation()
{
    const auto notBuilt = std::find_if(app::functions().begin(), app::functions().end(),
                                       [](const app::WindowEntry &f) { return !f.open; });
    m_window = std::make_unique<TFACFMENU>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Polls, because the activation may be handled only after the window is reported active.
    QTRY_COMPARE(m_window->activationCount(), 1);
    QVERIFY(!m_window->terminated());

    // From here until the new recorder is installed, recorder must not be used: the prompter it
    // points to has been replaced.
    ui::Prompter::install(std::make_unique<ui::QtPrompter>());
    // Arranged before the box opens, because the call that opens it does not return until the box
    // is closed. The outcome is left in the returned object and checked afterwards.
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    if (notBuilt != app::functions().end())
        m_window->runHandler(QLatin1String(notBuilt->handler));
    else
        app::openFunction(kWithoutWindow, m_window.get());
    auto prompter = std::make_unique<ui::RecordingPrompter>();
    recorder = prompter.get();
    ui::Prompter::install(std::move(prompter));
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("Função ainda não disponível"));
    QVERIFY(testsupport::reactivate(*m_window));
    // Still 1, although the real box took the focus and gave it back.
    QCOMPARE(m_window->activationCount(), 1);

    // An independent window, unlike the message box, so coming back from it must count as the
    // second activation, and it must ask the user nothing.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(testsupport::reactivate(*m_window));
    QCOMPARE(m_window->activationCount(), 2);
    QVERIFY(recorder->asked().isEmpty());
}

// Written out instead of QTEST_MAIN because the program's own application class is needed. It is
// created before the test object and so outlives any window the test still holds.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_main_window.moc"
