// The base-colours window TFACF022A on the commercial database driven as a user would: the code
// nobody types (the last + 1, 9999 at most), the dye-works and reduced codes that no other colour
// may have, the rights of the base module, and Imprimir previewing at once. The maintenance cycle
// it shares with every window (saving on every return to the grid and on close) is the pattern
// test's.
#include "masters/colour_combinations.h"
#include "masters_fixture.h"
#include "reports/preview.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "ui/application.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"

#include <QToolButton>

using masters::TFACF022A;
using masters::TFACFPR022A;
using masterstest::Session;
using testsupport::focused;
using testsupport::press;
using testsupport::type;
using Kind = ui::RecordingPrompter::Kind;

class TestColourCombinations : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void highestCodeRefusesInsertThroughRealMessage();
    void insertTakesLastPlusOne();
    void uniqueCodes_data();
    void uniqueCodes();
    void rightsOfTheBaseModule_data();
    void rightsOfTheBaseModule();
    void printPreviewsAtOnce();

private:
    std::unique_ptr<TFACF022A> open() { return m_session->open<TFACF022A>(); }
    // Writes a colour straight to the table, past the window's checks, so a test can set up codes
    // the window might refuse. The designation follows the code (12 gives "Cor 12"), while
    // SIGLACOR and REDUZDESIGN are the same for each colour.
    void addColour(int code, const QString &dyeWorks, const QString &reduced)
    {
        data::execute(m_session->commercial(),
                      "INSERT INTO CORESBASE (CODIGO, DESIGNACAO, SIGLACOR, CODTINTURARIA, REDUZCODIGO, REDUZDESIGN) "
                      "VALUES (:C, :D, 'S', :T, :R, 'Reduz')",
                      {{"C", code}, {"D", QStringLiteral("Cor %1").arg(code)}, {"T", dyeWorks}, {"R", reduced}});
    }
    // Counts in the database and not in the window's dataset, so it shows what was really saved.
    int colours() const { return data::scalar(m_session->commercial(), "SELECT COUNT(*) FROM CORESBASE").toInt(); }

    std::unique_ptr<Session> m_session;
    std::unique_ptr<TFACFPR022A> m_report;
};

void TestColourCombinations::init()
{
    m_session = std::make_unique<Session>();
    // The grant takes the window's description instead of a bare program name, because these
    // rights lie under the base module; rightsOfTheBaseModule shows that the name alone is not
    // enough.
    m_session->grant(TFACF022A::description(), "S", "S", "S");
    TFACF022A::state() = masters::WindowState();
    m_report = std::make_unique<TFACFPR022A>();
}

void TestColourCombinations::cleanup()
{
    // The report goes first, while the session it was made under still exists.
    m_report.reset();
    m_session.reset();
}

// With 9999 already taken the next code would be 10000, past the limit, so the insertion must stop
// at the message and leave the window browsing with its two rows.
void TestColourCombinations::highestCodeRefusesInsertThroughRealMessage()
{
    addColour(12, "", "");
    addColour(9999, "", "");
    auto w = open();
    QVERIFY(w);
    testsupport::clickCell(w->DBGrid1, 0, 1);
    m_session->installRealPrompter();
    // The key press is prepared before the button is pressed, because the modal message holds up
    // press() until it is answered. The real prompter is in place just for this step, and the
    // recording one returns right after.
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    press(w->BotInserir);
    m_session->installRecordingPrompter();
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("DIGITE DE [1] a [9999]"));
    // The message box took the activation from the window, and the focus can be checked only once
    // the window is active again.
    QVERIFY(testsupport::reactivate(*w));
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(w->dataset().rowCount(), 2);
    QCOMPARE(w->dataset().state(), data::Dataset::State::Browse);
    QVERIFY(w->BotDelete->isEnabled() && w->BitTerminar->isEnabled());
    // Returning to the grid and closing are the two moments when the window saves. Doing both here
    // would bring out a half-started insertion as a third row.
    testsupport::clickCell(w->DBGrid1, 0, 1);
    w->close();
    QCOMPARE(colours(), 2);
}

// Codes 3 and 40 give 41: the new code follows the highest one and the gap from 4 to 39 is not
// filled.
void TestColourCombinations::insertTakesLastPlusOne()
{
    addColour(3, "", "");
    addColour(40, "", "");
    auto w = open();
    QVERIFY(w);
    // The code is shown but cannot be typed or reached, which is why inserting puts the focus on
    // the designation.
    QVERIFY(w->Edit_Codigo->isReadOnly());
    QCOMPARE(w->Edit_Codigo->focusPolicy(), Qt::NoFocus);
    press(w->BotInserir);
    QCOMPARE(w->Edit_Codigo->text(), QString("41"));
    // The member Edit_Designacao carries the object name Edit_Design, and focused() answers with
    // the object name.
    QCOMPARE(focused(), QString("Edit_Design"));
    QVERIFY(!w->BotDelete->isEnabled());
    type(w->Edit_Designacao, "Azul Marinho");
    QTest::keyClick(w->Edit_Designacao, Qt::Key_Return);
    type(w->edit("DBEdit1"), "AZM");
    QTest::keyClick(w->edit("DBEdit1"), Qt::Key_Return);
    type(w->edit("Edit_CodTinturaria"), "T-41");
    QTest::keyClick(w->edit("Edit_CodTinturaria"), Qt::Key_Return);
    // Return on both reduced fields leaves them empty, which the window accepts. The second one
    // leads back to the grid, and that return saves the row.
    QTest::keyClick(w->edit("Edit_ReduzCodigo"), Qt::Key_Return);
    QTest::keyClick(w->edit("Edit_ReduzDesign"), Qt::Key_Return);
    QCOMPARE(focused(), QString("DBGrid1"));
    // Nothing may have been asked on the way: no message, no confirmation and no dialog.
    QVERIFY(m_session->prompter->asked().isEmpty());
    QCOMPARE(data::scalar(m_session->commercial(), "SELECT CODTINTURARIA FROM CORESBASE WHERE CODIGO = 41").toString(),
             QString("T-41"));
    // Scrolling the grid shows each colour's code.
    for (int row : {0, 1, 2}) {
        testsupport::clickCell(w->DBGrid1, row, 1);
        QCOMPARE(w->Edit_Codigo->text(), w->dataset().value(row, "CODIGO").toString());
    }
}

// The edited colour is 1, holding T1 and R1, while colour 2 holds T2 and R2. T1 typed again is the
// colour's own code and passes, T2 belongs to the other and is refused, and T9 belongs to none and
// passes.
void TestColourCombinations::uniqueCodes_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString dyeWorks = "Código da Tinturaria Já Existe... <Enter>";
    const QString reduced = "Descrição Reduzida para o Código Já Existe... <Enter>";
    QTest::newRow("own dye-works code unchanged") << "Edit_CodTinturaria" << "T1" << "";
    QTest::newRow("another colour's dye-works code") << "Edit_CodTinturaria" << "T2" << dyeWorks;
    QTest::newRow("new dye-works code") << "Edit_CodTinturaria" << "T9" << "";
    QTest::newRow("empty dye-works code") << "Edit_CodTinturaria" << "" << "";
    QTest::newRow("own reduced code") << "Edit_ReduzCodigo" << "R1" << "";
    QTest::newRow("another colour's reduced code") << "Edit_ReduzCodigo" << "R2" << reduced;
    QTest::newRow("empty reduced code") << "Edit_ReduzCodigo" << "" << "";
}

void TestColourCombinations::uniqueCodes()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    addColour(1, "T1", "R1");
    addColour(2, "T2", "R2");
    // Empty codes on any number of colours.
    addColour(3, "", "");
    // Colours 3 and 4 share the empty code, so the cases that clear a field on colour 1 would be
    // refused if an empty code counted as a duplicate.
    addColour(4, "", "");
    auto w = open();
    QVERIFY(w);
    masterstest::leaveFieldWith(*m_session->prompter, w->edit(edit), text, message);
    // A failed check inside the helper returns from the helper alone, so the failure has to be
    // looked for here. A refused text also ends the test, since there is no saved value to
    // compare.
    if (QTest::currentTestFailed() || !message.isEmpty()) return;
    // The click on the grid takes the focus out of the fields and so saves the row; the query
    // below reads the saved value.
    testsupport::clickCell(w->DBGrid1, 0, 1);
    QCOMPARE(focused(), QString("DBGrid1"));
    // The data rows name the edit, and the query needs the column behind it. The name comes from
    // these two constants, so it can go into the SQL text.
    const QString column = edit == "Edit_CodTinturaria" ? "CODTINTURARIA" : "REDUZCODIGO";
    QCOMPARE(data::scalar(m_session->commercial(), QStringLiteral("SELECT %1 FROM CORESBASE WHERE CODIGO = 1").arg(column))
                 .toString(),
             text);
}

void TestColourCombinations::rightsOfTheBaseModule_data()
{
    QTest::addColumn<bool>("baseModule"); // the rights row under "MODULO BASE" / "Tabelas"
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("base module") << true << QStringList{"BotInserir", "BotCancelar", "BotDelete", "BitPrint", "BitTerminar"};
    QTest::newRow("same program of the program's own application") << false << QStringList{"BitTerminar"};
}

void TestColourCombinations::rightsOfTheBaseModule()
{
    QFETCH(bool, baseModule);
    QFETCH(QStringList, visible);
    // init has already granted the base-module rights, so they are removed before the case sets
    // its own. Otherwise the second data row would find them still there and show every button.
    session::rights().clear();
    if (baseModule)
        m_session->grant(TFACF022A::description(), "S", "S", "S");
    else
        m_session->grant("Combinacoes de Cores", "S", "S", "S");
    addColour(1, "", "");
    auto w = open();
    QVERIFY(w);
    QStringList shown;
    // Tool buttons without a name starting with B, such as those Qt makes for its own widgets, are
    // left out of the comparison.
    for (QToolButton *b : w->findChildren<QToolButton *>())
        if (b->isVisible() && b->objectName().startsWith("B")) shown << b->objectName();
    // The children come in the order they were made, not in the order of the expected list, so
    // both are sorted before they are compared.
    std::sort(shown.begin(), shown.end());
    std::sort(visible.begin(), visible.end());
    QCOMPARE(shown, visible);
}

void TestColourCombinations::printPreviewsAtOnce()
{
    for (int c = 1; c <= 3; ++c)
        addColour(c, QStringLiteral("T%1").arg(c), QStringLiteral("R%1").arg(c));
    auto w = open();
    QVERIFY(w);
    reports::Document doc;
    // The answer runs while the preview is open and copies its document out, because the dialog
    // may be gone once the click returns. Rejected then closes the preview without printing.
    m_session->prompter->answerDialog([&doc](QDialog &d) {
        if (auto *preview = qobject_cast<reports::PreviewDialog *>(&d)) doc = preview->document();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w->BotPrint, Qt::LeftButton);
    // No dialog before the preview.
    QCOMPARE(m_session->prompter->texts(Kind::Dialog), QStringList{"Tabela de Côres de Base"});
    // Three colours fit on one page. An empty document would also show here, in case the dialog
    // was not a PreviewDialog and the cast gave null.
    QCOMPARE(int(doc.pages.size()), 1);
    // After the preview the user is back where he was: the grid has the focus and the dataset
    // still holds its three rows.
    QVERIFY(w->DBGrid1->hasFocus());
    QCOMPARE(w->dataset().rowCount(), 3);
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestColourCombinations test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_colour_combinations.moc"
