// The technical-sheet window and its header grid, driven as a user would: activation without the
// general parameters, the proposed sheet number, a new component of an existing sheet and a
// duplicate one, what a new row is given, the field checks and their messages, the displays of the
// design and the frame, the rights on the buttons of all three grids, a design added from the
// designs window, cancel, delete with the sheet's colour and machine rows, and the page moves.
#include "sheet_fixture.h"

#include "data/company_modules.h"
#include "data/tess_module.h"
#include "ui/application.h"
#include "ui/navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

using sheettest::SheetSession;
using sheettest::typeAndTab;
using techsheets::TTESSF025;
using testsupport::focused;
using testsupport::press;

// Each test drives a real window with clicks and keys, then checks two sides: what the window
// shows (focus, labels, dataset state) and what reached the database, read back with stored(),
// rowsOf() or a direct count. Messages go to a recording prompter that the test can question
// afterwards; the tests named ThroughRealMessage swap in the real one for the step that shows a
// modal message.
class TestSheetHeader : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() and cleanup() around each test function and around each row of its data
    // table, so every case gets its own session. The row counts below build on the session's
    // starting rows, components 1 and 2 of sheet 120.
    void init() { m_session = std::make_unique<SheetSession>(); }
    // A window opened by a test is a local of that test, so it is already destroyed when the
    // session goes.
    void cleanup() { m_session.reset(); }

    void withoutGeneralParametersClosesBeforeAnyRowThroughRealMessage();
    // Qt Test pairs a slot with the one of the same name ending in _data, and runs it once per row
    // of that table. Renaming one of the two without the other breaks the pair.
    void proposedSheetNumber_data();
    void proposedSheetNumber();
    void newSheetEnteredAndSaved();
    void newComponentOfAnExistingSheet();
    void duplicateComponentThroughRealMessage();
    void keyChecksKeepTheFocus_data();
    void keyChecksKeepTheFocus();
    void fieldChecks_data();
    void fieldChecks();
    void lookups_data();
    void lookups();
    void recordChangeShowsDesignAndFrame();
    void storedCustomerKeptUntilDesignChanges();
    void withoutRightsNoInsertCancelOrDeleteButtons();
    void tableButtonsFollowTheirWindowsRights();
    void designAddedFromBotDesenhosAcceptedAtOnce();
    void cancelDiscardsAndDoesNotSave();
    void deleteTakesColourAndMachineRows();
    void lastObservationLeadsToQualityPage();
    void reopenedWindowStartsOnTheSheetLastWorkedOn();
    void reactivationLeavesTheRowBeingTyped();

private:
    // The caller owns the window. Tests check the pointer with QVERIFY before using it, because a
    // failed check must end the test function itself.
    std::unique_ptr<TTESSF025> open()
    {
        return m_session->openSheets();
    }
    // Takes the current row into editing and leaves `field` with `text` by Tab: a click from the
    // grid lands on the page's first field, a second one on the field.
    void leaveWith(QLineEdit *field, const QString &text)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        // The second click is sent just when the first left the focus elsewhere, so the helper
        // serves both from the grid and from within the page.
        if (focused() != field->objectName()) QTest::mouseClick(field, Qt::LeftButton);
        // A failed comparison returns from this helper alone: the text is then not typed, and the
        // calling test carries on to its own checks.
        QCOMPARE(focused(), field->objectName());
        typeAndTab(field, text);
    }
    ui::RecordingPrompter &prompter() { return *m_session->prompter; }

    // Replaced for every case; prompter() and open() dereference it, so they may be used only
    // between init() and cleanup().
    std::unique_ptr<SheetSession> m_session;
};

void TestSheetHeader::withoutGeneralParametersClosesBeforeAnyRowThroughRealMessage()
{
    SheetSession::run(m_session->program(), "DELETE FROM PARGER");
    // The window is built here but not yet shown, so that the prompter, the key press and the
    // timer are all in place before show() starts the activation.
    auto w = std::make_unique<TTESSF025>();
    m_session->installRealPrompter();
    // Starts as true, so that a timer that never fires makes the test fail instead of passing
    // unnoticed.
    bool rowsReadFirst = true;
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    // Whether the sheet rows were read by the time the message is up.
    QTimer::singleShot(0, [&] { rowsReadFirst = w->header().isOpen(); });
    w->show();
    // Waits for both effects, the message answered and the window gone, since the closing may
    // follow the answer with a delay.
    QVERIFY(QTest::qWaitFor([&] { return answered->answered && !w->isVisible(); }));
    m_session->installRecordingPrompter();
    QCOMPARE(answered->text, QString("Parâmetros Gerais Inexistentes ..."));
    QVERIFY(!rowsReadFirst);
    QVERIFY(!w->header().isOpen());
}

void TestSheetHeader::proposedSheetNumber_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("empty table") << true << 0 << "1";
    // With sheet 7 added, grid row 0 is 7/1 and row 1 is 120/1. The proposal is 120 + 1 = 121 with
    // either one current, so it does not depend on the current row; a number taken from row 0
    // would give 8.
    QTest::newRow("after 120, first row current") << false << 0 << "121";
    QTest::newRow("after 120, a lower sheet current") << false << 1 << "121";
}

void TestSheetHeader::proposedSheetNumber()
{
    QFETCH(bool, empty);
    QFETCH(int, currentRow);
    QFETCH(QString, proposed);
    if (empty)
        SheetSession::run(m_session->program(), "DELETE FROM FICTECMAS");
    else
        m_session->addSheet(7, 1, 11);
    auto w = open();
    QVERIFY(w);
    // Skipped for the empty table, which has no row to click.
    if (!empty) testsupport::clickCell(w->DBGrid1, currentRow);
    press(w->BotInserir);
    QCOMPARE(focused(), QString("Edit_Codigo"));
    QCOMPARE(w->Edit_Codigo->text(), proposed);
    // Only the sheet number is proposed; the component is left for the user to enter.
    QVERIFY(w->Edit_Componente->text().isEmpty());
    QCOMPARE(w->NB->currentIndex(), 0);
}

void TestSheetHeader::newSheetEnteredAndSaved()
{
    auto w = open();
    QVERIFY(w);
    // The current row's design is 10 (customer 501); the new sheet's own design is 11 (502).
    QCOMPARE(w->header().value("DESENHO").toInt(), 10);
    // The empty code keeps the proposed number, so the sheet is stored as 121/1.
    sheettest::startSheet(*w, {}, "1");
    QCOMPARE(focused(), QString("Edit_Artigo"));
    QCOMPARE(w->Label_Componente->text(), QString("Frente"));
    typeAndTab(w->Edit_Artigo, "SRV02");
    QCOMPARE(w->Label_ArtDes->text(), QString("Estampagem costas"));
    QCOMPARE(focused(), QString("Edit_DataAbertura"));
    QCOMPARE(w->Edit_DataAbertura->text(), QString("18/12/2026"));
    // The date is already filled with the working date; Tab accepts it as it stands.
    QTest::keyClick(w->Edit_DataAbertura, Qt::Key_Tab);
    typeAndTab(w->Edit_Referencia, "CAMISOLA 7");
    typeAndTab(w->Edit_Quadro, "5");
    QCOMPARE(w->Label_Largura->text() + "x" + w->Label_Comprim->text(), QString("90x120"));
    typeAndTab(w->Edit_NroQuadros, "12");
    typeAndTab(w->Edit_Desenho, "11");
    QCOMPARE(w->Label_Cliente->text(), QString("Malhas do Sul"));
    QCOMPARE(w->Label_TipoEstamp->text(), QString("Rotativo"));
    QCOMPARE(w->Label_NroCores->text(), QString("5"));
    QCOMPARE(focused(), QString("Edit_Observ1"));
    QCOMPARE(prompter().beeps(), 0);
    // Going back to the grid is what saves the row, so stored() can find it only after this click.
    testsupport::clickCell(w->DBGrid1, 0);
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(m_session->stored(121, 1, "REFERENCIA").toString(), QString("CAMISOLA 7"));
    QCOMPARE(m_session->stored(121, 1, "ARTIGO_SERV").toString(), QString("SRV02"));
    QCOMPARE(m_session->stored(121, 1, "NROQUADROS").toInt(), 12);
    // The customer was never typed: it follows from design 11, whose customer is 502.
    QCOMPARE(m_session->stored(121, 1, "CLIENTE").toInt(), 502);
    QCOMPARE(m_session->stored(121, 1, "UTILABERTURA").toString(), sheettest::kUser);
    QCOMPARE(m_session->stored(121, 1, "DATAABERTURA").toDateTime().date(), sheettest::kWorkingDate);
    // None of these flags was touched during entry, so the N has to come from the defaults given
    // to a new row. The approval date, by contrast, stays null.
    for (const char *flag : {"ALTAFREQ", "PRENSAS", "PEDRAS", "SPRAY", "EXECUTADO", "APROVADO", "REJEITADO",
                             "APROVADO1", "PEDIDOPAINEIS", "APROVAMOSTRA", "LAVAG_CORROSAO", "LAVAGEM01", "LAVAGEM02",
                             "LAVAGEM03", "LAVAGEM04", "LAVAGEM05", "LAVAGEM06"})
        QCOMPARE(m_session->stored(121, 1, flag).toString(), QString("N"));
    QVERIFY(m_session->stored(121, 1, "APROVDATA").isNull());
}

void TestSheetHeader::newComponentOfAnExistingSheet()
{
    auto w = open();
    QVERIFY(w);
    // Here 120 replaces the proposed number. Components 1 and 2 exist already, so 3 makes a new
    // key and the entry goes on to the article.
    sheettest::startSheet(*w, "120", "3");
    QCOMPARE(focused(), QString("Edit_Artigo"));
    typeAndTab(w->Edit_Artigo, "SRV01");
    QTest::keyClick(w->Edit_DataAbertura, Qt::Key_Tab);
    typeAndTab(w->Edit_Referencia, "MANGA");
    typeAndTab(w->Edit_Quadro, "5");
    typeAndTab(w->Edit_NroQuadros, "1");
    typeAndTab(w->Edit_Desenho, "10");
    testsupport::clickCell(w->DBGrid1, 0);
    QCOMPARE(m_session->stored(120, 3, "REFERENCIA").toString(), QString("MANGA"));
    QCOMPARE(m_session->stored(120, 3, "CLIENTE").toInt(), 501);
    QCOMPARE(w->header().rowCount(), 3);
}

void TestSheetHeader::duplicateComponentThroughRealMessage()
{
    // Sheet 130 puts a row after 120/2. The rows are then 120/1, 120/2 and 130/1, so finding 120/2
    // current cannot be confused with simply landing on the last row.
    m_session->addSheet(130, 1, 11);
    auto w = open();
    QVERIFY(w);
    press(w->BotInserir);
    typeAndTab(w->Edit_Codigo, "120");
    m_session->installRealPrompter();
    // The answer must be armed before the Tab that leaves the component, because the modal message
    // holds up that call until it is answered.
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    typeAndTab(w->Edit_Componente, "2");
    QVERIFY(QTest::qWaitFor([&] { return answered->answered; }));
    // The modal message took the activation from the window; the focus checks below need it back.
    QVERIFY(testsupport::reactivate(*w));
    m_session->installRecordingPrompter();
    QCOMPARE(answered->text, QString("Ficha Técnica já existe ..."));
    // The grid shows the existing row (not the last), and nothing was inserted.
    QVERIFY(QTest::qWaitFor([] { return focused() == "DBGrid1"; }));
    QCOMPARE(w->header().value("CODIGO").toInt(), 120);
    QCOMPARE(w->header().value("COMPONENTE").toInt(), 2);
    QVERIFY(w->header().currentRow() < w->header().rowCount() - 1);
    QCOMPARE(w->header().rowCount(), 3);
    // Counts in the table as well as in the grid, since a row left in the dataset and a row
    // written to the database are different failures.
    QCOMPARE(data::scalar(m_session->program(), "SELECT COUNT(*) FROM FICTECMAS").toInt(), 3);
    QVERIFY(!w->header().updatesPending());
}

void TestSheetHeader::keyChecksKeepTheFocus_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("stays");
    // Tells two kinds of refusal apart: text that is not a number gives an error message and no
    // beep, while an empty, zero or unknown value gives one beep and no message.
    QTest::addColumn<bool>("conversionError");
    QTest::newRow("sheet empty") << "" << "" << "Edit_Codigo" << false;
    QTest::newRow("sheet 0") << "0" << "" << "Edit_Codigo" << false;
    QTest::newRow("sheet not a number") << "12A" << "" << "Edit_Codigo" << true;
    QTest::newRow("component empty") << "121" << "" << "Edit_Componente" << false;
    QTest::newRow("component 0") << "121" << "0" << "Edit_Componente" << false;
    QTest::newRow("component not in the table") << "121" << "9" << "Edit_Componente" << false;
}

void TestSheetHeader::keyChecksKeepTheFocus()
{
    QFETCH(QString, code);
    QFETCH(QString, component);
    QFETCH(QString, stays);
    QFETCH(bool, conversionError);
    auto w = open();
    QVERIFY(w);
    press(w->BotInserir);
    typeAndTab(w->Edit_Codigo, code);
    // The component is typed only in the cases where the sheet number is accepted; in the others
    // the focus has not left the sheet number.
    if (stays == "Edit_Componente") typeAndTab(w->Edit_Componente, component);
    QCOMPARE(focused(), stays);
    QVERIFY(prompter().messages().isEmpty());
    QCOMPARE(prompter().texts(ui::RecordingPrompter::Kind::Error).size(), conversionError ? 1 : 0);
    QCOMPARE(prompter().beeps(), conversionError ? 0 : 1);
    // The refused row is still being inserted, so the user can correct it. Cancelling then brings
    // the grid back to its two starting rows.
    QCOMPARE(w->header().state(), data::Dataset::State::Insert);
    // Nothing stored.
    QTest::mouseClick(w->BotCanc, Qt::LeftButton);
    QCOMPARE(w->header().rowCount(), 2);
}

void TestSheetHeader::fieldChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted; "-": refused with a beep only
    // 12 is the upper limit and is accepted, 13 is the first number refused.
    QTest::newRow("Qtd. 12") << "Edit_NroQuadros" << "12" << "";
    QTest::newRow("Qtd. 0") << "Edit_NroQuadros" << "0" << "Nºde Quadros Inválido ...";
    QTest::newRow("Qtd. empty") << "Edit_NroQuadros" << "" << "Nºde Quadros Inválido ...";
    // The text 00 is not handled like 0: it gets the range message, whereas 0 and an empty field
    // get the message for an invalid number.
    QTest::newRow("Qtd. 00") << "Edit_NroQuadros" << "00"
                             << "Digite de [1..12] Nº quadros que vai utilizar ...";
    QTest::newRow("Qtd. 13") << "Edit_NroQuadros" << "13"
                             << "Digite de [1..12] Nº quadros que vai utilizar ...";
    QTest::newRow("design 0") << "Edit_Desenho" << "0" << "Desenho Inválido ...";
    QTest::newRow("design unknown") << "Edit_Desenho" << "99" << "Desenho Inexistente ...";
    QTest::newRow("design 11") << "Edit_Desenho" << "11" << "";
    QTest::newRow("frame empty") << "Edit_Quadro" << "" << "Quadro Inválido ...";
    QTest::newRow("frame unknown") << "Edit_Quadro" << "77" << "Quadro Inexistente ...";
    QTest::newRow("reference empty") << "Edit_Referencia" << "" << "Referência Inválida ...";
    QTest::newRow("article not a service") << "Edit_Artigo" << "MP1" << "-";
    QTest::newRow("article empty") << "Edit_Artigo" << "" << "-";
    QTest::newRow("article of a service") << "Edit_Artigo" << "SRV02" << "";
}

void TestSheetHeader::fieldChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    auto w = open();
    QVERIFY(w);
    auto *edit = testsupport::child<QLineEdit>(*w, field.toLatin1().constData());
    leaveWith(edit, text);
    const bool refused = !message.isEmpty();
    // A refusal shows as the focus staying in the field, so this one comparison covers accepted
    // and refused cases.
    QCOMPARE(focused() == field, refused);
    // For example, 13 expects its range text and one beep, MP1 expects no text and one beep, and
    // 12 expects neither.
    QCOMPARE(prompter().messages(), message.isEmpty() || message == "-" ? QStringList() : QStringList{message});
    QCOMPARE(prompter().beeps(), refused ? 1 : 0);
}

void TestSheetHeader::lookups_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("alphabetic");
    QTest::addColumn<QString>("titles");
    // A variant, because articles are chosen by a text code and designs and frames by a number.
    QTest::addColumn<QVariant>("chosen");
    QTest::addColumn<QString>("column");
    QTest::newRow("article by number") << "Edit_Artigo" << false << "Artigo Nº|Designação|Tipo artigo"
                                       << QVariant("SRV02") << "ARTIGO_SERV";
    QTest::newRow("article by designation") << "Edit_Artigo" << true << "Designação|Artigo Nº" << QVariant("SRV02")
                                            << "ARTIGO_SERV";
    QTest::newRow("design") << "Edit_Desenho" << false << "Desenho Nº|Estampado|Nome do Cliente" << QVariant(11)
                            << "DESENHO";
    QTest::newRow("frame") << "Edit_Quadro" << false << "Quadro Nº|Designação|Largura|Comprim" << QVariant(5)
                           << "QUADRO";
}

void TestSheetHeader::lookups()
{
    QFETCH(QString, field);
    QFETCH(bool, alphabetic);
    QFETCH(QString, titles);
    QFETCH(QVariant, chosen);
    QFETCH(QString, column);
    // Clears article and frame and sets design 10, so that none of the fields already holds the
    // value the lookup is going to return.
    SheetSession::run(m_session->program(), "UPDATE FICTECMAS SET ARTIGO_SERV = NULL, DESENHO = 10, QUADRO = NULL");
    auto w = open();
    QVERIFY(w);
    auto *edit = testsupport::child<QLineEdit>(*w, field.toLatin1().constData());
    // The article is checked on the way: a valid one first.
    if (field != "Edit_Artigo") {
        sheettest::editCurrentRow(*w);
        typeAndTab(w->Edit_Artigo, "SRV01");
    }
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::mouseClick(edit, Qt::LeftButton);
    QCOMPARE(focused(), field);
    // The answer is queued before the key press, since the lookup is asked for while that key is
    // being handled.
    prompter().answerLookup("CODIGO", {chosen});
    // Insert opens the lookup by number; with Ctrl it opens by designation, which the order of the
    // column titles confirms.
    QTest::keyClick(edit, Qt::Key_Insert, alphabetic ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(prompter().texts(ui::RecordingPrompter::Kind::Lookup), QStringList{titles});
    QCOMPARE(edit->text(), chosen.toString());
    // The choice reaches the dataset at once, without leaving the field, and the focus stays where
    // it was.
    QCOMPARE(w->header().value(column).toString(), chosen.toString());
    QCOMPARE(focused(), field);
}

void TestSheetHeader::recordChangeShowsDesignAndFrame()
{
    // Sheet 7 sorts before 120, so it is the row current on opening and its displays are checked
    // without any click.
    m_session->addSheet(7, 2, 11);
    // No frame 77 exists, which gives the case of a stored row pointing to a missing frame. The
    // click on row 1 then shows that the frame labels fill again for 120/1.
    SheetSession::run(m_session->program(), "UPDATE FICTECMAS SET QUADRO = 77 WHERE CODIGO = 7");
    auto w = open();
    QVERIFY(w);
    QCOMPARE(w->header().value("CODIGO").toInt(), 7);
    QCOMPARE(w->Edit_Codigo->text() + "/" + w->Edit_Componente->text(), QString("7/2"));
    QCOMPARE(w->Label_Componente->text(), QString("Costas"));
    QCOMPARE(w->Label_Cliente->text(), QString("Malhas do Sul"));
    QCOMPARE(w->Label_Desenho->text(), QString("Rotativo"));
    // Its frame is not in the table: no frame shown.
    QVERIFY(w->Label_Quadro->text().isEmpty());
    testsupport::clickCell(w->DBGrid1, 1);
    QCOMPARE(w->Edit_Codigo->text() + "/" + w->Edit_Componente->text(), QString("120/1"));
    QCOMPARE(w->Label_ArtDes->text(), QString("Estampagem frente"));
    QCOMPARE(w->Label_Cliente->text(), QString("Têxteis do Norte"));
    QCOMPARE(w->Label_TipoEstamp->text(), QString("Quadro plano"));
    QCOMPARE(w->Label_NroCores->text(), QString("3"));
    QCOMPARE(w->Label_Quadro->text(), QString("Quadro 90x120"));
    QCOMPARE(w->Label_Largura->text() + "x" + w->Label_Comprim->text(), QString("90x120"));
}

void TestSheetHeader::storedCustomerKeptUntilDesignChanges()
{
    // A stored row whose customer is not its design's keeps it while its design stays.
    SheetSession::run(m_session->program(), "UPDATE FICTECMAS SET CLIENTE = 999 WHERE COMPONENTE = 1");
    auto w = open();
    QVERIFY(w);
    // Types the same design again: the field is left and the row saved, yet the stored customer
    // stays 999. Changing to design 11 afterwards replaces it with 502.
    leaveWith(w->Edit_Desenho, "10");
    testsupport::clickCell(w->DBGrid1, 0);
    QCOMPARE(m_session->stored(120, 1, "CLIENTE").toInt(), 999);
    leaveWith(w->Edit_Desenho, "11");
    testsupport::clickCell(w->DBGrid1, 0);
    QCOMPARE(m_session->stored(120, 1, "DESENHO").toInt(), 11);
    QCOMPARE(m_session->stored(120, 1, "CLIENTE").toInt(), 502);
}

void TestSheetHeader::withoutRightsNoInsertCancelOrDeleteButtons()
{
    // Rights are changed before the window is opened, here and below, so each check is made on a
    // newly opened window.
    session::rights().clear();
    auto w = open();
    QVERIFY(w);
    const char *buttons[] = {"BotInserir",         "BotCancelar",         "BotDelete",
                             "BotInserirCores",    "BotCancelarCores",    "BotDeleteCores",
                             "BotInserirMaquinas", "BotCancelarMaquinas", "BotDeleteMaquinas"};
    auto noneShown = [&] {
        // isHidden() looks at the button's own state. isVisible() would be false for the colour
        // and machine buttons whenever their page is not in front, whatever the rights.
        for (const char *name : buttons)
            if (auto *b = w->findChild<QToolButton *>(QLatin1String(name)); b && !b->isHidden()) return false;
        return true;
    };
    // noneShown() passes over a name it cannot find, so this makes sure that finding a button by
    // name works at all.
    QVERIFY(w->findChild<QToolButton *>("BotInserir"));
    QVERIFY(noneShown());
    // Leaving the grid and coming back enables the buttons, and shows none.
    sheettest::editCurrentRow(*w);
    testsupport::clickCell(w->DBGrid1, 0);
    QCOMPARE(focused(), QString("DBGrid1"));
    // Enabled and shown are separate states: coming back to the grid may enable a button that the
    // rights keep hidden.
    QVERIFY(w->BotInserir->isEnabled());
    QVERIFY(noneShown());
    // Insert and delete granted show them.
    w->close();
    m_session->grantSheets("S", "S");
    w = open();
    QVERIFY(w);
    QVERIFY(!w->BotInserir->isHidden() && !w->BotCancelar->isHidden() && !w->BotDelete->isHidden());
}

void TestSheetHeader::tableButtonsFollowTheirWindowsRights()
{
    session::rights().clear();
    m_session->grantSheets("S", "S");
    m_session->grantTable("Fichas Tecnicas", "Quadros", "N");
    m_session->grantTable("Fichas Tecnicas", "Preparacao do Desenho");
    auto w = open();
    QVERIFY(w);
    QVERIFY(!w->BotDesenhos->isHidden());
    QVERIFY(w->BotQuadros->isHidden());     // its access denied
    QVERIFY(w->BotComponentes->isHidden()); // no row
    // No right for the colour table has been given yet; this is the starting point for the two
    // steps that follow.
    QVERIFY(!w->rights().colourTable);
    w->close();
    // The colour combinations' row is read from the commercial copy of the rights rows, not
    // from the program's.
    session::rights().add("MODULO BASE", "Tabelas", "Combinacoes de Cores", sheettest::kUser,
                          {"S", "S", "S", "S", "S", "S"});
    w = open();
    QVERIFY(w);
    QVERIFY(!w->rights().colourTable);
    w->close();
    SheetSession::run(m_session->commercial(),
                      "INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER) "
                      "VALUES ('MODULO BASE', 'Tabelas', 'Combinacoes de Cores', 1, :U, 'S')",
                      {{"U", sheettest::kUser}});
    // The row was inserted by a direct statement, so the dataset has to be read again before the
    // next window can find it.
    data::TDTEMPRESAS::instance()->APLICACAODET1.refresh();
    w = open();
    QVERIFY(w);
    QVERIFY(w->rights().colourTable);
}

void TestSheetHeader::designAddedFromBotDesenhosAcceptedAtOnce()
{
    auto w = open();
    QVERIFY(w);
    sheettest::editCurrentRow(*w);
    bool opened = false;
    // The handler takes the place of the user in the dialog: it notes which window was opened and
    // adds design 12 while that window is up.
    prompter().answerDialog([&](QDialog &d) {
        opened = d.objectName() == "TTESSF020";
        // What the user adds in the designs window.
        m_session->addDesign(12, 502, 1, 2);
        return int(QDialog::Accepted);
    });
    press(w->BotDesenhos);
    QVERIFY(opened);
    // Design 12 did not exist when this window was opened. Its acceptance without a message shows
    // that the design check sees the new row without reopening.
    leaveWith(w->Edit_Desenho, "12");
    QCOMPARE(prompter().messages(), QStringList());
    QCOMPARE(focused(), QString("Edit_Observ1"));
    QCOMPARE(w->Label_Cliente->text(), QString("Malhas do Sul"));
}

void TestSheetHeader::cancelDiscardsAndDoesNotSave()
{
    auto w = open();
    QVERIFY(w);
    // The change has left the field but not the row, so it is in the dataset and not yet in the
    // database. Cancelling must restore the first and leave the second alone.
    leaveWith(w->Edit_Referencia, "MUDADA");
    QVERIFY(w->BotCanc->isVisible());
    QTest::mouseClick(w->BotCanc, Qt::LeftButton);
    QCOMPARE(focused(), QString("DBGrid1"));
    QVERIFY(!w->BotCanc->isVisible());
    QCOMPARE(m_session->stored(120, 1, "REFERENCIA").toString(), QString("REF 120/1"));
    QCOMPARE(w->header().value("REFERENCIA").toString(), QString("REF 120/1"));
    // A cancelled new sheet leaves nothing, and the next entry into the grid saves again.
    sheettest::startSheet(*w, {}, "1");
    press(w->BotCancelar);
    QCOMPARE(w->header().rowCount(), 2);
    // The test does not assume which component is current after the cancelled insert; it reads it
    // and checks the later save on that row.
    const int component = w->header().value("COMPONENTE").toInt();
    leaveWith(w->Edit_Referencia, "OUTRA");
    testsupport::clickCell(w->DBGrid1, 0);
    QCOMPARE(m_session->stored(120, component, "REFERENCIA").toString(), QString("OUTRA"));
}

void TestSheetHeader::deleteTakesColourAndMachineRows()
{
    // Both components get a machine row and a colour row, so that the delete can be shown to take
    // those of 120/1 and leave those of 120/2.
    SheetSession::run(m_session->program(),
                      "INSERT INTO FICTECMAQUINAS (CODIGO, COMPONENTE, SEQNRO, MAQUINA) VALUES (120, 1, 1, 'M1'), "
                      "(120, 2, 1, 'M1')");
    SheetSession::run(m_session->program(), "INSERT INTO FICTECFUNDO (CODIGO, COMPONENTE, CORFUNDO, SEQCOR) "
                                            "VALUES (120, 1, 4, 1), (120, 2, 4, 1)");
    auto w = open();
    QVERIFY(w);
    // The refused confirmation comes first, to prove that the row survives it; the same button is
    // then pressed again and confirmed.
    prompter().answerConfirm(false);
    press(w->BotDelete);
    QVERIFY(!m_session->stored(120, 1, "CODIGO").isNull());
    prompter().answerConfirm(true);
    press(w->BotDelete);
    QCOMPARE(prompter().texts(ui::RecordingPrompter::Kind::Confirm),
             QStringList({"Eliminação !!! Confirma ?", "Eliminação !!! Confirma ?"}));
    QVERIFY(m_session->stored(120, 1, "CODIGO").isNull());
    QCOMPARE(m_session->rowsOf("FICTECMAQUINAS", 120, 1), 0);
    QCOMPARE(m_session->rowsOf("FICTECFUNDO", 120, 1), 0);
    QCOMPARE(m_session->rowsOf("FICTECMAQUINAS", 120, 2), 1);
    QCOMPARE(m_session->rowsOf("FICTECFUNDO", 120, 2), 1);
    QCOMPARE(w->header().currentRow(), 0);
}

void TestSheetHeader::lastObservationLeadsToQualityPage()
{
    auto w = open();
    QVERIFY(w);
    leaveWith(w->Edit_Observ4, "ultima linha");
    // Leaving the last observation turns to the second page and puts the focus on its tab, not in
    // a box; the header fields are disabled while that page is in front.
    QCOMPARE(w->NB->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), w->NB->tabBar());
    QVERIFY(!w->Edit_Codigo->isEnabled());
    // Tab leads into the first box of the page.
    testsupport::tab();
    QCOMPARE(focused(), QString("Edit_AltaFreq"));
    QCOMPARE(prompter().messages(), QStringList());
}

void TestSheetHeader::reopenedWindowStartsOnTheSheetLastWorkedOn()
{
    // With sheet 7 in first place, a window that simply started on the first row would show 7, as
    // the first opening does.
    m_session->addSheet(7, 1, 11);
    auto w = open();
    QVERIFY(w);
    QCOMPARE(w->header().value("CODIGO").toInt(), 7);
    testsupport::clickCell(w->DBGrid1, 2);
    // Row 2 is 120/2. It is taken into editing and left again, so that it counts as worked on and
    // not merely selected.
    sheettest::editCurrentRow(*w);
    testsupport::clickCell(w->DBGrid1, 2);
    w->close();
    // The old window is destroyed before the new one is built, so the starting row cannot come
    // from anything the old object held.
    w.reset();
    w = open();
    QVERIFY(w);
    QCOMPARE(w->header().value("CODIGO").toInt(), 120);
}

void TestSheetHeader::reactivationLeavesTheRowBeingTyped()
{
    auto w = open();
    QVERIFY(w);
    QTest::mouseClick(w->Edit_Referencia, Qt::LeftButton);
    QTest::mouseClick(w->Edit_Referencia, Qt::LeftButton);
    // Empties the field without leaving it, so its check has not run when the activation comes.
    testsupport::type(w->Edit_Referencia, "");
    // Back from another program with the row being typed: not saved, its check still to run.
    w->FormActivate();
    QCOMPARE(focused(), QString("Edit_Referencia"));
    QCOMPARE(w->header().state(), data::Dataset::State::Edit);
    // Return leaves the field and runs the check. The single message shows both that the
    // activation did not raise it early and that it did not drop it.
    QTest::keyClick(w->Edit_Referencia, Qt::Key_Return);
    QCOMPARE(prompter().messages(), QStringList{"Referência Inválida ..."});
}

int main(int argc, char **argv)
{
    // The application object must exist before any widget is created. qExec() returns the number
    // of failed tests, which becomes the exit status, zero meaning success.
    ui::Application app(argc, argv);
    TestSheetHeader test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_sheet_header.moc"
