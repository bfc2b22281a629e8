// The quality page of the technical-sheet window, driven as a user would: the yes/no boxes, the
// approval and rejection lines enabling their fields, the responsible checked against the
// commercial users, the date boxes blank or filled from the row and written back, and the last
// washing box saving the header row and leading to the machines page.
#include "sheet_fixture.h"

#include "ui/application.h"

#include <QTabBar>

using sheettest::SheetSession;
using sheettest::typeAndTab;
using techsheets::QualityPage;
using techsheets::TTESSF025;
using testsupport::focused;

// Each case opens the window on a session of its own, works it with clicks and keys, and reads the
// outcome from the focused box, the recording prompter and the current row of header(). Focus
// tells refusal from acceptance: a refused box keeps it, an accepted one passes it on. Most cases
// reach their box through openQuality() and leaveWith(); the cases about filled dates and about
// the final save open the window themselves, because they need their own data or row. The save
// case also reads the stored columns, to tell a row that is merely edited from one that is
// written.
class TestSheetQuality : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around every data row, not just around every function, so
    // each row begins with a new session and an empty record of messages.
    void init() { m_session = std::make_unique<SheetSession>(); }
    // The window is a local of the test function, so it is already destroyed when the session it
    // was opened from goes here.
    void cleanup() { m_session.reset(); }

    void yesNoBoxes_data();
    void yesNoBoxes();
    void refusedBoxThroughRealMessage();
    void approvalLines_data();
    void approvalLines();
    void responsibleAndDate_data();
    void responsibleAndDate();
    void bulletinNumberRequired();
    void datesFilledFromTheRow();
    void responsibleLookup();
    void lastWashingBoxSavesAndOpensMachines_data();
    void lastWashingBoxSavesAndOpensMachines();

private:
    // The current row taken into editing and the quality page shown by its tab.
    std::unique_ptr<TTESSF025> openQuality()
    {
        // A null window is handed back as it is, since a QVERIFY in here could not end the caller;
        // each caller checks the result itself.
        auto w = m_session->openSheets();
        if (!w) return w;
        sheettest::editCurrentRow(*w);
        QTabBar *tabs = w->NB->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        // Whatever was recorded while opening and switching to editing is dropped, so the tests
        // can compare the whole list of messages and the exact number of beeps.
        m_session->prompter->clear();
        return w;
    }
    // Clicks the box and leaves it with `text` by Tab.
    static void leaveWith(QLineEdit *box, const QString &text)
    {
        // The click makes the box current wherever the previous step left the focus, which lets a
        // test return to a box it has already left.
        QTest::mouseClick(box, Qt::LeftButton);
        // A disabled or hidden box would not take the click, and the keys would then test nothing.
        // On failure QCOMPARE returns from this helper alone: the case is marked failed but its
        // function runs on.
        QCOMPARE(focused(), box->objectName());
        typeAndTab(box, text);
    }
    ui::RecordingPrompter &prompter() { return *m_session->prompter; }

    std::unique_ptr<SheetSession> m_session;
};

// The valid rows mix cases on purpose: "s" must be stored as "S" and "n" as "N", so the page has
// to turn the letter into upper case. An empty box counts as a wrong answer, not as a "no".
void TestSheetQuality::yesNoBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused with "Digite (S..N)"
    QTest::newRow("lower-case s") << "Edit_AltaFreq" << "s" << "S";
    QTest::newRow("N") << "Edit_Spray" << "N" << "N";
    QTest::newRow("empty") << "Edit_Prensas" << "" << "";
    QTest::newRow("another letter") << "Edit_Executado" << "X" << "";
    QTest::newRow("washing box") << "Edit_Lavagem03" << "n" << "N";
    QTest::newRow("washing box empty") << "Edit_Lavagem05" << "" << "";
}

void TestSheetQuality::yesNoBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    auto w = openQuality();
    QVERIFY(w);
    QCOMPARE(w->NB->currentIndex(), 1);
    auto *edit = testsupport::child<ui::DbEdit>(*w, box.toLatin1().constData());
    leaveWith(edit, typed);
    // One flag drives all the expectations: a refusal means one message, one beep and the focus
    // kept, an acceptance none of the three. For "X" in Edit_Executado that is "Digite (S..N)", 1
    // beep and the focus still on Edit_Executado.
    const bool refused = stored.isEmpty();
    QCOMPARE(prompter().messages(), refused ? QStringList{"Digite (S..N)"} : QStringList());
    QCOMPARE(prompter().beeps(), refused ? 1 : 0);
    QCOMPARE(focused() == box, refused);
    // The value is read from the row through the box's own field, so this proves that the letter
    // reached the data and not just the screen. After a refusal the row is not compared.
    if (!refused) QCOMPARE(w->header().value(edit->field()).toString(), stored);
}

// The same refusal with a message box that really opens and takes the focus away, which the
// recording prompter cannot show. What matters is that the focus returns to the refused box once
// the message is closed.
void TestSheetQuality::refusedBoxThroughRealMessage()
{
    auto w = openQuality();
    QVERIFY(w);
    // The page is entered by keyboard here: Tab from the tab bar must land on the first yes/no
    // box.
    QTest::keyClick(w->NB->tabBar(), Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_AltaFreq"));
    testsupport::type(w->qualityPage->Edit_AltaFreq, "Q");
    m_session->installRealPrompter();
    // The answer has to be arranged before the key that raises the message, because a modal box
    // holds up the code that opened it and nothing after that key could close it.
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    QTest::keyClick(w->qualityPage->Edit_AltaFreq, Qt::Key_Return);
    // The events are run until the message has been answered; checking at once could come before
    // it was even shown.
    QVERIFY(QTest::qWaitFor([&] { return answered->answered; }));
    // Closing the message need not make the window active again by itself, and without an active
    // window there is no focused box to compare.
    QVERIFY(testsupport::reactivate(*w));
    m_session->installRecordingPrompter();
    QCOMPARE(answered->text, QString("Digite (S..N)"));
    QCOMPARE(focused(), QString("Edit_AltaFreq"));
    // Corrected, Enter moves on to the next box.
    testsupport::type(w->qualityPage->Edit_AltaFreq, "S");
    QTest::keyClick(w->qualityPage->Edit_AltaFreq, Qt::Key_Return);
    QCOMPARE(focused(), QString("Edit_Prensas"));
}

// With "N" the focus skips the line's own fields and goes to the flag of the next line, or to
// Edit_PedidoPaineis after the last; with "S" it goes to the first field just enabled. The last
// row types a lower-case "s" to show that the enabling works on the accepted answer, whatever its
// case.
void TestSheetQuality::approvalLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("next");
    const QStringList approval{"Edit_AprovResp", "Edit_AprovData"};
    const QStringList rejection{"Edit_RejeitBncNro", "Edit_RejeitData"};
    const QStringList approval1{"Edit_AprovResp1", "Edit_AprovData1"};
    QTest::newRow("first approval N") << "Edit_Aprovado" << "N" << approval << "Edit_Rejeitado";
    QTest::newRow("first approval S") << "Edit_Aprovado" << "S" << approval << "Edit_AprovResp";
    QTest::newRow("rejection N") << "Edit_Rejeitado" << "N" << rejection << "Edit_Aprovado1";
    QTest::newRow("rejection S") << "Edit_Rejeitado" << "S" << rejection << "Edit_RejeitBncNro";
    QTest::newRow("second approval N") << "Edit_Aprovado1" << "N" << approval1 << "Edit_PedidoPaineis";
    QTest::newRow("second approval S") << "Edit_Aprovado1" << "s" << approval1 << "Edit_AprovResp1";
}

void TestSheetQuality::approvalLines()
{
    QFETCH(QString, line);
    QFETCH(QString, answer);
    QFETCH(QStringList, fields);
    QFETCH(QString, next);
    auto w = openQuality();
    QVERIFY(w);
    auto *flag = testsupport::child<QLineEdit>(*w, line.toLatin1().constData());
    // The line's fields follow the last answer: first disabled by "N", then as answered.
    leaveWith(flag, "N");
    for (const QString &f : fields)
        QVERIFY(!testsupport::child<QWidget>(*w, f.toLatin1().constData())->isEnabled());
    // Answering "N" first gives the fields a known disabled state, so finding them enabled after
    // "S" is the work of this answer and not of how the row was loaded.
    leaveWith(flag, answer);
    QCOMPARE(focused(), next);
    for (const QString &f : fields)
        QCOMPARE(testsupport::child<QWidget>(*w, f.toLatin1().constData())->isEnabled(), answer != "N");
    QCOMPARE(prompter().messages(), QStringList());
}

// The rows follow the order of the checks: the responsible must pass before the date is reached,
// so the first two stay on Edit_AprovResp and the others get as far as the date. An empty `stays`
// means that the whole line was accepted.
void TestSheetQuality::responsibleAndDate_data()
{
    QTest::addColumn<QString>("responsible");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("message"); // "-": a beep only
    QTest::addColumn<QString>("stays");
    QTest::newRow("no responsible") << "" << "" << "-" << "Edit_AprovResp";
    QTest::newRow("unknown responsible") << "ZE" << "" << "Nome de responsável inválido ..." << "Edit_AprovResp";
    QTest::newRow("blank date") << "ANA" << "" << "Insira a data da aprovação ..." << "Edit_AprovData";
    QTest::newRow("impossible date") << "ANA" << "31022026" << "" << "Edit_AprovData";
    QTest::newRow("date") << "ANA" << "05112026" << "" << "";
}

void TestSheetQuality::responsibleAndDate()
{
    QFETCH(QString, responsible);
    QFETCH(QString, date);
    QFETCH(QString, message);
    QFETCH(QString, stays);
    auto w = openQuality();
    QVERIFY(w);
    QualityPage &q = *w->qualityPage;
    leaveWith(q.Edit_Aprovado, "S");
    QCOMPARE(focused(), QString("Edit_AprovResp"));
    typeAndTab(q.Edit_AprovResp, responsible);
    // With a refused responsible the focus never gets here and the date is not typed; the checks
    // below then look at the first refusal alone.
    if (focused() == "Edit_AprovData") {
        QCOMPARE(q.Edit_AprovData->displayText(), QString("  /  /    "));
        // The box shows its separators even when blank, so the cursor is put at the start before
        // typing. The digits then fall into their places: "05112026" becomes 05/11/2026, day
        // first, which is 5 November.
        q.Edit_AprovData->home(false);
        QTest::keyClicks(q.Edit_AprovData, date);
        QTest::keyClick(q.Edit_AprovData, Qt::Key_Tab);
    }
    QCOMPARE(focused(), stays.isEmpty() ? QString("Edit_Rejeitado") : stays);
    const QStringList messages = prompter().messages();
    // An impossible date such as 31/02/2026 expects an empty list here, because it is reported as
    // an error and not as a message; the next check counts it.
    QCOMPARE(messages, message.isEmpty() || message == "-" ? QStringList() : QStringList{message});
    // An impossible date is the conversion error of the date box.
    QCOMPARE(prompter().texts(ui::RecordingPrompter::Kind::Error).size(), date == "31022026" ? 1 : 0);
    // Both values are compared in the row only after a full acceptance.
    if (stays.isEmpty()) {
        QCOMPARE(w->header().value("APROVRESP").toString(), QString("ANA"));
        QCOMPARE(w->header().value("APROVDATA").toDateTime().date(), QDate(2026, 11, 5));
    }
}

// The rejection line checks its number by presence alone: an empty one is refused with a beep and
// no text, while free text such as "BNC-17" passes. The blank date after it does bring a message,
// with the same wording as on the approval line.
void TestSheetQuality::bulletinNumberRequired()
{
    auto w = openQuality();
    QVERIFY(w);
    QualityPage &q = *w->qualityPage;
    leaveWith(q.Edit_Rejeitado, "S");
    typeAndTab(q.Edit_RejeitBncNro, "");
    QCOMPARE(focused(), QString("Edit_RejeitBncNro"));
    QCOMPARE(prompter().beeps(), 1);
    QCOMPARE(prompter().messages(), QStringList());
    typeAndTab(q.Edit_RejeitBncNro, "BNC-17");
    QCOMPARE(focused(), QString("Edit_RejeitData"));
    // Tabbing through the blank date box is refused.
    QTest::keyClick(q.Edit_RejeitData, Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_RejeitData"));
    // The list holds just this one entry, which shows again that the empty number before it had
    // added none.
    QCOMPARE(prompter().messages(), QStringList{"Insira a data da aprovação ..."});
}

void TestSheetQuality::datesFilledFromTheRow()
{
    // The date is stored before the window opens, so it comes in with the rows as they are loaded.
    // It belongs to component 2, which is row 1 of the grid.
    SheetSession::run(m_session->program(), "UPDATE FICTECMAS SET APROVDATA = :D WHERE COMPONENTE = 2",
                      {{"D", QDateTime(QDate(2026, 4, 9), QTime(0, 0))}});
    auto w = m_session->openSheets();
    QVERIFY(w);
    QualityPage &q = *w->qualityPage;
    // Moving to the row and taking it into editing is what fills the boxes; the three texts are
    // read after both steps.
    auto datesOf = [&](int row) {
        testsupport::clickCell(w->DBGrid1, row);
        sheettest::editCurrentRow(*w);
        return QStringList{q.Edit_AprovData->displayText(), q.Edit_RejeitData->displayText(),
                           q.Edit_AprovData1->displayText()};
    };
    QCOMPARE(datesOf(1), QStringList({"09/04/2026", "  /  /    ", "  /  /    "}));
    // Row 0 comes after row 1 on purpose: its dates are blank, so a box that was filled but not
    // cleared would still show 09/04/2026.
    QCOMPARE(datesOf(0), QStringList({"  /  /    ", "  /  /    ", "  /  /    "}));
    // A new sheet does not take the dates of the row current before it.
    datesOf(1);
    testsupport::clickCell(w->DBGrid1, 1);
    testsupport::press(w->BotInserir);
    QCOMPARE(q.Edit_AprovData->displayText(), QString("  /  /    "));
}

void TestSheetQuality::responsibleLookup()
{
    auto w = openQuality();
    QVERIFY(w);
    QualityPage &q = *w->qualityPage;
    leaveWith(q.Edit_Aprovado1, "S");
    QCOMPARE(focused(), QString("Edit_AprovResp1"));
    // The choice is queued before Insert is pressed, since the lookup asks for it while the key is
    // being handled.
    prompter().answerLookup("NRO", {"RUI"});
    QTest::keyClick(q.Edit_AprovResp1, Qt::Key_Insert);
    QCOMPARE(prompter().texts(ui::RecordingPrompter::Kind::Lookup), QStringList{"Utilizador|Nome"});
    QCOMPARE(q.Edit_AprovResp1->text(), QString("RUI"));
    // A name chosen from the lookup goes through the same check on leaving as a typed one, and is
    // compared in the row after that.
    QTest::keyClick(q.Edit_AprovResp1, Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_AprovData1"));
    QCOMPARE(w->header().value("APROVRESP1").toString(), QString("RUI"));
}

void TestSheetQuality::lastWashingBoxSavesAndOpensMachines_data()
{
    QTest::addColumn<int>("component");
    QTest::newRow("component 1") << 1;
    QTest::newRow("component 2") << 2;
}

void TestSheetQuality::lastWashingBoxSavesAndOpensMachines()
{
    QFETCH(int, component);
    // With another sheet added, the row to edit is found by CODIGO and COMPONENTE and not by a
    // fixed position.
    m_session->addSheet(7, 3, 11);
    auto w = m_session->openSheets();
    QVERIFY(w);
    testsupport::clickCell(w->DBGrid1, w->header().findRow("CODIGO;COMPONENTE", {120, component}));
    sheettest::editCurrentRow(*w);
    QTabBar *tabs = w->NB->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QualityPage &q = *w->qualityPage;
    // The array counts from 0 and the names from 01, so index 1 is Edit_Lavagem02, kept in
    // LAVAGEM02, and index 5 is Edit_Lavagem06.
    leaveWith(q.Edit_Lavagem[1], "S");
    typeAndTab(q.Edit_ObservQualid[0], "Lavar a 40");
    leaveWith(q.Edit_Lavagem[5], "x");
    QCOMPARE(focused(), QString("Edit_Lavagem06"));
    // LAVAGEM02 was answered "S" above, yet the stored row still has "N": leaving the earlier
    // boxes changes the row in memory, and a refused last box must not save it.
    QCOMPARE(m_session->stored(120, component, "LAVAGEM02").toString(), QString("N"));
    typeAndTab(q.Edit_Lavagem[5], "s");
    QCOMPARE(w->NB->currentIndex(), 2);
    QCOMPARE(w->NBCores->currentIndex(), 0);
    // The focus is on the page shown, not left on the hidden quality page.
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isVisible());
    QCOMPARE(m_session->stored(120, component, "LAVAGEM02").toString(), QString("S"));
    QCOMPARE(m_session->stored(120, component, "LAVAGEM06").toString(), QString("S"));
    QCOMPARE(m_session->stored(120, component, "OBSERVQUALID01").toString(), QString("Lavar a 40"));
    // Nothing may be left waiting to be written, or a later cancel could undo what the user saw as
    // saved.
    QVERIFY(!w->header().updatesPending());
    // The machines shown are the saved row's.
    QCOMPARE(w->header().value("CODIGO").toInt(), 120);
    QCOMPARE(w->header().value("COMPONENTE").toInt(), component);
    // The one message comes from the "x" above, so the save itself raised none.
    QCOMPARE(prompter().messages(), QStringList{"Digite (S..N)"});
    // With the page left, its event handling has to be off, so that changes made from other pages
    // do not set off its checks.
    QVERIFY(!w->qualityPage->eventsEnabled());
}

// The application object must exist before any widget is created. The value returned by qExec()
// becomes the exit code, so a failed case fails the program.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestSheetQuality test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_sheet_quality.moc"
