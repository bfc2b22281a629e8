// The users window: a new user's defaults, the field checks with their messages, the password kept
// only in hashed form, saving on the return to the grid and on close, cancel, and the delete of a
// user with its access rows.
#include "data/password.h"
#include "support/real_messages.h"
#include "test_useradmin_fixture.h"
#include "ui/application.h"
#include "useradmin/users_window.h"

using testsupport::Installation;
using useradmin::TZEPHTESSFUTIL001;

namespace {

// Belongs to the prompter installation, not to this file. Installing another prompter replaces the
// recorder, so the pointer must be fetched anew afterwards.
ui::RecordingPrompter *recorder = nullptr;

// The connection opened in init(), so this and the two helpers below work only between init() and
// cleanup().
QSqlDatabase db()
{
    return uatest::adminDb();
}

// A column name cannot be bound as a parameter, so it is put into the statement; the tests pass
// only literals there. The user code is bound.
QString stored(const QString &code, const char *column)
{
    return uatest::text(db(), QStringLiteral("SELECT %1 FROM UTILIZADORES WHERE NRO = :N").arg(QLatin1String(column)),
                        {{"N", code}});
}

// Counts the stored rows. The tests set it against rowCount() of the window's dataset, which also
// holds rows not saved yet.
int users()
{
    return uatest::count(db(), "SELECT COUNT(*) FROM UTILIZADORES");
}

} // namespace

// The tests act through clicks and keys, then compare three places: the edits, the window's
// dataset and the stored rows. Users needed at the start are created before open(), so the window
// finds them when it loads.
class TestUsersWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newUserIsSavedWithHashedPassword();
    void samePasswordTwoUsers();
    void fieldChecks_data();
    void fieldChecks();
    void duplicateCodeCancelsTheNewRow();
    void duplicateCodeThroughRealMessageShowsFirstUser();
    void missingPasswordIsNeverSaved();
    void editingKeepsOrReplacesTheHash();
    void refusedSaveIsShownOnce();
    void cancelRestoresTheRow();
    void closingSavesPendingChanges();
    void deleteRemovesTheUsersAccessRows_data();
    void deleteRemovesTheUsersAccessRows();

private:
    bool open();
    // Inserir, the code, the name, the password and the supervisor flag, then back to the grid.
    void createUser(const QString &code, const QString &name, const QString &password, const QString &supervisor);

    // Declared before the window, so that the window is destroyed first.
    std::unique_ptr<Installation> m_inst;
    std::unique_ptr<TZEPHTESSFUTIL001> m_window;
};

void TestUsersWindow::init()
{
    recorder = uatest::installRecorder();
    m_inst = Installation::sqlite();
    // There is no main window here to choose a company, so the connection is opened directly. It
    // must be open before the users window is built.
    uatest::openProgramDatabase(*m_inst);
}

void TestUsersWindow::cleanup()
{
    // The order matters: the window uses the connection, and the connection uses the database of
    // the installation.
    m_window.reset();
    data::closeConnection(useradmin::programConnection());
    m_inst.reset();
}

// Returns false unless the window is active with the focus in the grid, the state from which every
// test starts. A second call builds the new window before the previous one is destroyed.
bool TestUsersWindow::open()
{
    m_window = std::make_unique<TZEPHTESSFUTIL001>();
    if (!uatest::showActive(*m_window)) return false;
    // Drops whatever was recorded while opening, so the tests count only what their own steps
    // cause.
    recorder->clear();
    return uatest::focused() == u"DBGrid1";
}

void TestUsersWindow::createUser(const QString &code, const QString &name, const QString &password,
                                 const QString &supervisor)
{
    uatest::click(*m_window, "BotInserir");
    // Typing goes to whichever field has the focus, so the focus is checked before each of the
    // first two entries. A failed check leaves this helper only, not the calling test.
    QCOMPARE(uatest::focused(), QString("Edit_UtilNro"));
    uatest::type(code);
    uatest::tab();
    QCOMPARE(uatest::focused(), QString("Edit_Nome"));
    uatest::type(name);
    uatest::clickEdit(*m_window, "Edit_Password");
    uatest::type(password);
    uatest::clickEdit(*m_window, "Edit_SupUtil");
    uatest::type(supervisor);
    // Entering the grid is what saves the row; there is no save button in this sequence.
    uatest::clickCell(*m_window, "DBGrid1", 0);
    QCOMPARE(uatest::focused(), QString("DBGrid1"));
}

void TestUsersWindow::newUserIsSavedWithHashedPassword()
{
    QVERIFY(open());
    // One second of tolerance on either side, in case the opening time is kept in whole seconds.
    // Started at 10:00:00.700, the limit is 09:59:59.700, and a value cut to 10:00:00.000 still
    // passes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    uatest::click(*m_window, "BotInserir");
    uatest::type("ANA");
    uatest::tab();
    // The new row's defaults are shown as soon as the code is accepted.
    QCOMPARE(uatest::child<QLineEdit>(*m_window, "Edit_UpgradeLicense")->text(), QString("N"));
    QCOMPARE(m_window->users().value("UPGRADE_LICENSE").toString(), QString("N"));
    const QDateTime opened = m_window->users().value("DATABERT").toDateTime();
    QVERIFY(opened >= before && opened <= QDateTime::currentDateTime().addSecs(1));
    // The tab out of the code has put the focus in the name.
    uatest::type("Ana Silva");
    uatest::clickEdit(*m_window, "Edit_Password");
    uatest::type("segredo");
    uatest::clickEdit(*m_window, "Edit_SupUtil");
    uatest::type("s");
    uatest::clickCell(*m_window, "DBGrid1", 0);

    // Covers every kind of prompt: a valid user is saved without a message or a question.
    QVERIFY(recorder->asked().isEmpty());
    QCOMPARE(users(), 1);
    QCOMPARE(stored("ANA", "NOM"), QString("Ana Silva"));
    QCOMPARE(stored("ANA", "SUPUTIL"), QString("S")); // upper-cased as typed
    QCOMPARE(stored("ANA", "UPGRADE_LICENSE"), QString("N"));
    QVERIFY(data::scalar(db(), "SELECT DATABERT FROM UTILIZADORES").isValid());
    // Typed upper-cased, stored only as its hash.
    const QString hash = stored("ANA", "PASSWOR");
    QVERIFY(!hash.contains("SEGREDO", Qt::CaseInsensitive));
    QVERIFY(data::isHashedPassword(hash));
    // The field turns "segredo" into capitals before it is hashed, so the check must use the
    // capitals as well.
    QVERIFY(data::verifyPassword("SEGREDO", hash));
    // The grid shows the saved user; the code edit mirrors it.
    QCOMPARE(m_window->users().rowCount(), 1);
    // After saving, the form shows the current row of the grid again.
    QCOMPARE(uatest::child<QLineEdit>(*m_window, "Edit_UtilNro")->text(), QString("ANA"));
}

void TestUsersWindow::samePasswordTwoUsers()
{
    QVERIFY(open());
    createUser("ANA", "Ana", "SEGREDO", "N");
    createUser("RUI", "Rui", "SEGREDO", "N");
    QCOMPARE(users(), 2);
    const QString a = stored("ANA", "PASSWOR");
    const QString r = stored("RUI", "PASSWOR");
    // Equal passwords give different hashes, so a password can be checked only with
    // verifyPassword(), never by comparing two hashes. It also keeps users from seeing that they
    // share one.
    QVERIFY(a != r);
    QVERIFY(data::verifyPassword("SEGREDO", a) && data::verifyPassword("SEGREDO", r));
}

void TestUsersWindow::fieldChecks_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("beeps");
    // The fields differ in how they refuse: the supervisor flag shows a message without a beep,
    // the update permission does both, and an empty password or code only beeps.
    QTest::newRow("supervisor X") << "Edit_SupUtil"
                                  << "X" << QStringList{"DIGITE [S] ou [N]"} << 0;
    QTest::newRow("supervisor empty") << "Edit_SupUtil"
                                      << "" << QStringList{"DIGITE [S] ou [N]"} << 0;
    QTest::newRow("update permission X") << "Edit_UpgradeLicense"
                                         << "X" << QStringList{"Digite [S ... N] ..."} << 1;
    QTest::newRow("update permission empty") << "Edit_UpgradeLicense"
                                             << "" << QStringList{"Digite [S ... N] ..."} << 1;
    QTest::newRow("password empty") << "Edit_Password"
                                    << "" << QStringList{} << 1;
    QTest::newRow("code empty") << "Edit_UtilNro"
                                << "" << QStringList{} << 1;
}

void TestUsersWindow::fieldChecks()
{
    QFETCH(QString, edit);
    QFETCH(QString, value);
    QFETCH(QStringList, messages);
    QFETCH(int, beeps);
    QVERIFY(open());
    uatest::click(*m_window, "BotInserir");
    // Inserir already puts the focus in the code. The other fields are reached only after a code
    // has been accepted.
    if (edit != u"Edit_UtilNro") {
        uatest::type("ANA");
        uatest::tab();
        uatest::clickEdit(*m_window, edit.toLatin1());
        // This field starts with the default N. Without the deletion the row with an empty value
        // would leave a valid N behind and nothing would be refused.
        if (edit == u"Edit_UpgradeLicense") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    }
    QCOMPARE(uatest::focused(), edit);
    uatest::type(value);
    // Cleared after typing, so that only the attempt to leave the field is counted.
    recorder->clear();
    uatest::tab();
    QCOMPARE(uatest::focused(), edit);
    QCOMPARE(recorder->messages(), messages);
    QCOMPARE(recorder->beeps(), beeps);
    // A refused value is refused on every way out, the grid included.
    uatest::clickCell(*m_window, "DBGrid1", 0);
    // The click on the grid would save the row, so the refusal must hold the focus here as well as
    // on tab.
    QCOMPARE(uatest::focused(), edit);
    QCOMPARE(users(), 0);
}

void TestUsersWindow::duplicateCodeCancelsTheNewRow()
{
    m_inst->installer().ensureUser(m_inst->company(), {"ANA", "SEGREDO", "Ana", false, "ana_db", "", {}});
    QVERIFY(open());
    uatest::click(*m_window, "BotInserir");
    // The trailing space is deliberate: "ANA " must be recognised as the existing "ANA".
    uatest::type("ANA ");
    uatest::tab();
    QCOMPARE(recorder->messages(), QStringList{"UTILIZADOR JÁ FOI ABERTO ... <ENTER>"});
    QCOMPARE(recorder->beeps(), 1);
    QCOMPARE(uatest::focused(), QString("DBGrid1"));
    // The new row is dropped and not merely refused: the dataset is back to one row and the
    // operator is in the grid.
    QVERIFY(!m_window->inserting());
    QCOMPARE(m_window->users().rowCount(), 1);
    QCOMPARE(users(), 1);
}

void TestUsersWindow::duplicateCodeThroughRealMessageShowsFirstUser()
{
    setup::Installer &i = m_inst->installer();
    i.ensureUser(m_inst->company(), {"ANA", "A", "Ana", false, "ana_db", "", {}});
    // The code typed below belongs to this user, who is expected not to be first in the grid. That
    // way the typed code and the code of the current user can be told apart.
    i.ensureUser(m_inst->company(), {"LUIS", "L", "Luis", false, "luis_db", "", {}});
    i.ensureUser(m_inst->company(), {"RUI", "R", "Rui", false, "rui_db", "", {}});
    QVERIFY(open());
    uatest::click(*m_window, "BotInserir");
    uatest::type("LUIS");
    // The real message box takes the activation; the grid is entered when the window has it back.
    ui::Prompter::install(std::make_unique<ui::QtPrompter>());
    // Must be set up before the tab, because the message box blocks inside that call until a key
    // closes it.
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    uatest::tab();
    // Replaces the real prompter again, so that later messages are recorded and do not wait for an
    // operator.
    recorder = uatest::installRecorder();
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("UTILIZADOR JÁ FOI ABERTO ... <ENTER>"));
    QVERIFY(testsupport::reactivate(*m_window));

    // The grid entry reloads the users and the first one is current; the form shows that user,
    // its code included, not the code that was typed.
    QCOMPARE(uatest::focused(), QString("DBGrid1"));
    QVERIFY(!m_window->inserting());
    QCOMPARE(m_window->users().currentRow(), 0);
    // Taken from the dataset, so the test does not fix which user comes first, only that it is not
    // LUIS.
    const QString first = m_window->users().value("NRO").toString();
    const QString firstName = m_window->users().value("NOM").toString();
    QVERIFY(first != "LUIS");
    // Grid, dataset and form must agree on the current user; otherwise the next edit would be made
    // on one user and saved on another.
    QCOMPARE(uatest::child<ui::DbGrid>(*m_window, "DBGrid1")->currentIndex().row(), 0);
    QCOMPARE(uatest::child<QLineEdit>(*m_window, "Edit_UtilNro")->text(), first);
    QCOMPARE(uatest::child<QLineEdit>(*m_window, "Edit_Nome")->text(), firstName);
    // The cancelled insert must leave the window ready for the next action.
    for (const char *b : {"BotInserir", "BotDelete", "BitTerminar"})
        QVERIFY2(uatest::child<QToolButton>(*m_window, b)->isEnabled(), b);
    // An edit made next is saved on the user shown, and on no other.
    uatest::clickEdit(*m_window, "Edit_Nome");
    // The text is added at the end of the name, so "Ana" becomes "Ana Costa".
    uatest::type(" Costa");
    uatest::clickCell(*m_window, "DBGrid1", 1);
    QVERIFY(recorder->asked().isEmpty());
    QCOMPARE(stored(first, "NOM"), firstName + " Costa");
    // The first user has just been changed and is skipped; the other two must still have their
    // original names.
    for (const auto &[code, name] : {std::pair{"ANA", "Ana"}, {"LUIS", "Luis"}, {"RUI", "Rui"}})
        if (first != code) QCOMPARE(stored(code, "NOM"), QString(name));
    QCOMPARE(users(), 3);
}

void TestUsersWindow::missingPasswordIsNeverSaved()
{
    QVERIFY(open());
    uatest::click(*m_window, "BotInserir");
    uatest::type("ANA");
    uatest::tab();
    uatest::type("Ana");
    recorder->clear();
    // Straight back to the grid, skipping the password: the focus goes to the password instead.
    uatest::clickCell(*m_window, "DBGrid1", 0);
    // Unlike a refused value, the password was never entered here, so the check has to come from
    // the grid entry and not from leaving the field.
    QCOMPARE(uatest::focused(), QString("Edit_Password"));
    QCOMPARE(recorder->beeps(), 1);
    QCOMPARE(users(), 0);
    // Closing would save it too: the window stays open on the password.
    m_window->close();
    // A close that is refused leaves the window visible, with the unsaved row still in it.
    QVERIFY(m_window->isVisible());
    QCOMPARE(uatest::focused(), QString("Edit_Password"));
    QCOMPARE(users(), 0);
    // The focus is already in the password, so no click is needed before typing.
    uatest::type("SEGREDO");
    // Closes straight from the field, so the text just typed has to be taken over and hashed
    // before the row is saved.
    m_window->close();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(users(), 1);
    QVERIFY(data::verifyPassword("SEGREDO", stored("ANA", "PASSWOR")));
}

void TestUsersWindow::editingKeepsOrReplacesTheHash()
{
    m_inst->installer().ensureUser(m_inst->company(), {"ANA", "ANTIGA", "Ana", false, "ana_db", "", {}});
    // Read before the window opens, as the reference for both halves of the test.
    const QString oldHash = stored("ANA", "PASSWOR");
    QVERIFY(open());
    // Leaving the grid edits the current user; its code cannot be typed into.
    uatest::clickEdit(*m_window, "Edit_Nome");
    QCOMPARE(uatest::focused(), QString("Edit_Nome"));
    QVERIFY(!uatest::child<QLineEdit>(*m_window, "Edit_UtilNro")->isEnabled());
    // Clicking a field is enough to put the dataset into edit state; there is no separate button
    // for it.
    QCOMPARE(m_window->users().state(), data::Dataset::State::Edit);
    uatest::type(" Silva");
    uatest::clickEdit(*m_window, "Edit_Password"); // entered and left untouched
    uatest::clickCell(*m_window, "DBGrid1", 0);
    QCOMPARE(stored("ANA", "NOM"), QString("Ana Silva"));
    // Hashing again would show here even for the same password, because every hash comes out
    // different. An untouched field must therefore leave the stored value alone.
    QCOMPARE(stored("ANA", "PASSWOR"), oldHash);

    uatest::clickEdit(*m_window, "Edit_Password");
    uatest::type("nova");
    uatest::clickCell(*m_window, "DBGrid1", 0);
    const QString newHash = stored("ANA", "PASSWOR");
    QVERIFY(newHash != oldHash);
    // The typed text replaces the old content completely; if it were appended to what the field
    // held, this check would fail.
    QVERIFY(data::verifyPassword("NOVA", newHash));
    QVERIFY(!data::verifyPassword("ANTIGA", newHash));
    QVERIFY(recorder->asked().isEmpty());
}

void TestUsersWindow::refusedSaveIsShownOnce()
{
    m_inst->installer().ensureUser(m_inst->company(), {"ANA", "SEGREDO", "Ana", false, "ana_db", "", {}});
    QVERIFY(open());
    // Makes SQLite abort each update of the table with this text. Created after ensureUser() so
    // that the user could still be set up.
    data::execute(db(), "CREATE TRIGGER RECUSA BEFORE UPDATE ON UTILIZADORES "
                        "BEGIN SELECT RAISE(ABORT, 'alteração recusada'); END");
    uatest::clickEdit(*m_window, "Edit_Nome");
    uatest::type(" Silva");
    uatest::clickCell(*m_window, "DBGrid1", 0);
    // The standard error dialog showed the refusal as it happened; the window adds nothing.
    const QStringList errors = recorder->texts(ui::RecordingPrompter::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.constFirst().contains("alteração recusada"));
    // The change stays pending after the refusal, so the operator's entry is not lost while the
    // stored row keeps the old name.
    QVERIFY(m_window->users().updatesPending());
    QCOMPARE(stored("ANA", "NOM"), QString("Ana"));
}

void TestUsersWindow::cancelRestoresTheRow()
{
    m_inst->installer().ensureUser(m_inst->company(), {"ANA", "SEGREDO", "Ana", false, "ana_db", "", {}});
    QVERIFY(open());
    uatest::clickEdit(*m_window, "Edit_SupUtil");
    // Removes the N that is there, so that the X stands alone as an invalid value.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    uatest::type("X"); // an invalid value does not stand in the way of Cancelar
    // The grid would refuse this value, but Cancelar discards the entry and so must not be held up
    // by the field check.
    uatest::click(*m_window, "BotCancelar");
    QCOMPARE(uatest::focused(), QString("DBGrid1"));
    QCOMPARE(uatest::child<QLineEdit>(*m_window, "Edit_SupUtil")->text(), QString("N"));
    QCOMPARE(stored("ANA", "SUPUTIL"), QString("N"));
    QVERIFY(recorder->messages().isEmpty());
    // Cancelar during an insert drops the new row.
    uatest::click(*m_window, "BotInserir");
    uatest::type("RUI");
    uatest::tab();
    // The code was already accepted and the defaults set, yet nothing has been stored, so dropping
    // the row is enough.
    uatest::click(*m_window, "BotCancelar");
    QCOMPARE(users(), 1);
    QCOMPARE(m_window->users().rowCount(), 1);
    // The form returns to the user who was there before the insert.
    QCOMPARE(uatest::child<QLineEdit>(*m_window, "Edit_UtilNro")->text(), QString("ANA"));
}

void TestUsersWindow::closingSavesPendingChanges()
{
    m_inst->installer().ensureUser(m_inst->company(), {"ANA", "SEGREDO", "Ana", false, "ana_db", "", {}});
    QVERIFY(open());
    // This edit belongs to the column LOCALIDADE, which is read back below.
    uatest::clickEdit(*m_window, "DBEdit9");
    uatest::type("Porto");
    uatest::clickEdit(*m_window, "Edit_Password");
    uatest::type("NOVA"); // typed, and the window closed from the field
    // Two changes are pending: one in a field already left, one in the field that still has the
    // focus. The close must save both.
    m_window->close();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(stored("ANA", "LOCALIDADE"), QString("Porto"));
    QVERIFY(data::verifyPassword("NOVA", stored("ANA", "PASSWOR")));
    // A new row without a code yet is not saved.
    QVERIFY(open());
    uatest::click(*m_window, "BotInserir");
    // Without a code there is nothing to save, so the window closes at once. A row with a code but
    // no password keeps it open instead.
    m_window->close();
    QVERIFY(!m_window->isVisible());
    QCOMPARE(users(), 1);
}

void TestUsersWindow::deleteRemovesTheUsersAccessRows_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("refused") << false;
}

// Runs once for each answer to the question. A refusal must leave both tables as they were.
void TestUsersWindow::deleteRemovesTheUsersAccessRows()
{
    QFETCH(bool, confirmed);
    setup::Installer &i = m_inst->installer();
    i.ensureUser(m_inst->company(), {"ANA", "A", "Ana", false, "ana_db", "", {}});
    i.ensureUser(m_inst->company(), {"RUI", "R", "Rui", false, "rui_db", "", {}});
    // ANA's rows of another company in the same database go as well.
    data::execute(db(), "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER) "
                        "VALUES ('OUTRA', 'X', 'Y', 2, 'ANA', 'S')");
    // Kept for comparison after the delete. The check for more than 0 makes sure that ensureUser()
    // created access rows, without which the comparison would prove nothing.
    const int ruiRows = uatest::count(db(), "SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = 'RUI'");
    QVERIFY(ruiRows > 0);
    QVERIFY(open());
    // The delete acts on the current user, so ANA must be the current one before the click.
    QCOMPARE(m_window->users().value("NRO").toString(), QString("ANA"));
    // Set before the click, because the question is asked while the click is being handled.
    recorder->answerConfirm(confirmed);
    uatest::click(*m_window, "BotDelete");
    QCOMPARE(recorder->texts(ui::RecordingPrompter::Kind::Confirm), QStringList{"ELIMINAÇÃO !!! Confirma ?"});
    QCOMPARE(uatest::count(db(), "SELECT COUNT(*) FROM UTILIZADORES WHERE NRO = 'ANA'"), confirmed ? 0 : 1);
    // When refused, at least the row of OUTRA remains, so the count is not 0 and both sides are
    // false. When confirmed, both are true.
    QCOMPARE(uatest::count(db(), "SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = 'ANA'") == 0, confirmed);
    QCOMPARE(uatest::count(db(), "SELECT COUNT(*) FROM APLICACAODET WHERE UTIL = 'RUI'"), ruiRows);
    QCOMPARE(users(), confirmed ? 1 : 2);
    // The grid must follow the table: 1 row after a confirmed delete, 2 after a refusal.
    QCOMPARE(m_window->users().rowCount(), users());
    QCOMPARE(uatest::focused(), QString("DBGrid1"));
}

// The application object comes first because widgets need it, and being declared first it is also
// destroyed last, after the test object.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestUsersWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_users_window.moc"
