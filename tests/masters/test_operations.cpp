// The operations window TTESSF002 driven as a user would: the cost-type check (below 100, an
// existing cost type) with its designation label and the unit type copied from it, the lookup on
// the Insert key, and the seven-character reference made on leaving the price. The maintenance
// cycle it shares with every window is the pattern test's.
#include "masters/operations.h"
#include "masters_fixture.h"
#include "masters/lookup_keys.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "ui/application.h"
#include "ui/db_edit.h"
#include "ui/status_bar.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

using masters::TTESSF002;
using masterstest::Session;
using testsupport::focused;
using testsupport::press;
using testsupport::type;
using Kind = ui::RecordingPrompter::Kind;

// Each test opens the window on a fresh Session, drives it with clicks and keys, then reads back
// its fields, its dataset and the OPERACOES table. QTest runs init() and cleanup() around each
// test function and each data row, so no row or recorded message passes from one case to the next.
class TestOperations : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void costTypeCheck_data();
    void costTypeCheck();
    void reference_data();
    void reference();
    void changedCostTypeChangesReferenceAndLabel();
    void lookupWritesCodeAndDesignation();
    void costTypeOverRangeThroughRealMessage();

private:
    std::unique_ptr<TTESSF002> open() { return m_session->open<TTESSF002>(); }
    // Inserts the row straight into the table, with unit type N and an empty reference whatever
    // the cost type is. Any other value found there later was therefore written by the window. The
    // tests call it before open().
    void addOperation(int code, int costType)
    {
        data::execute(m_session->program(),
                      "INSERT INTO OPERACOES (CODIGO, DESIGNACAO, TC, UNIDADE, TU, PRECO, TIPOCUSTO) "
                      "VALUES (:C, :D, :T, 'm2', 'N', 1, '')",
                      {{"C", code}, {"D", QStringLiteral("Operação %1").arg(code)}, {"T", costType}});
    }
    QLabel *costTypeLabel(const TTESSF002 &w) const { return w.findChild<QLabel *>("LabelTipoCusto"); }

    std::unique_ptr<Session> m_session;
};

void TestOperations::init()
{
    m_session = std::make_unique<Session>();
    m_session->grant("Operacoes", "S", "S", "S");
    // The window state is reached without a window object, so it outlives both window and session
    // and has to be reset here for each test.
    TTESSF002::state() = masters::WindowState();
    // The four unit types differ, so the letter copied into TU tells which cost type it came from.
    m_session->addCostType(3, "Serigrafia", 1, "N");
    m_session->addCostType(41, "Percentagem", 3, "P");
    m_session->addCostType(99, "Outros Custos", 3, "V");
    m_session->addCostType(120, "Fora da Gama", 3, "F");
}

void TestOperations::cleanup()
{
    // The window is a local of the test function, so it is already gone when the session it works
    // on is destroyed.
    m_session.reset();
}

void TestOperations::costTypeCheck_data()
{
    // Refused rows expect N and an empty label: N is what addOperation() stored, so the unit type
    // stays as it was, while the label of the old cost type is cleared.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("label");
    QTest::newRow("99 exists") << "99" << "" << "V" << "Outros Custos";
    QTest::newRow("percentage type") << "41" << "" << "P" << "Percentagem";
    QTest::newRow("100") << "100" << "Digite [1..99]" << "N" << "";
    // A cost type of 100 or more is refused by the range even when it exists.
    QTest::newRow("120 exists, over the range") << "120" << "Digite [1..99]" << "N" << "";
    // Zero passes the upper limit and is refused by the lookup, so it gets the message of a
    // missing cost type and not the range one.
    QTest::newRow("0") << "0" << "Tipo de Custo Inexistente" << "N" << "";
    QTest::newRow("not a cost type") << "7" << "Tipo de Custo Inexistente" << "N" << "";
    QTest::newRow("empty") << "" << "Valor Inválido" << "N" << "";
}

void TestOperations::costTypeCheck()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, unitType);
    QFETCH(QString, label);
    addOperation(5, 3);
    auto w = open();
    QVERIFY(w);
    masterstest::leaveFieldWith(*m_session->prompter, w->edit("Edit_TC"), text, message);
    // A failed check inside the helper returns only from the helper, so the test has to stop here
    // itself.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(w->edit("Edit_TU")->text(), unitType);
    // The edit and the dataset are compared separately, since a text shown in the field does not
    // prove that the record holds it.
    QCOMPARE(w->dataset().value("TU").toString(), unitType);
    QCOMPARE(costTypeLabel(*w)->text(), label);
    // The unit type is copied, never typed.
    QVERIFY(!w->edit("Edit_TU")->isEnabled());
}

void TestOperations::reference_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("costType");
    QTest::addColumn<QString>("reference");
    // The reference is X, the cost type in two digits and the code in four, both padded with
    // zeros: 3 and 7 give X, 03, 0007.
    QTest::newRow("7 with 3") << "7" << "3" << "X030007";
    QTest::newRow("250 with 41") << "250" << "41" << "X410250";
    QTest::newRow("1000 with 99") << "1000" << "99" << "X991000";
    // The fifth digit of the code is dropped from the right: 12345 gives 1234, which keeps the
    // reference at seven characters.
    QTest::newRow("five digits keep four") << "12345" << "3" << "X031234";
}

void TestOperations::reference()
{
    QFETCH(QString, code);
    QFETCH(QString, costType);
    QFETCH(QString, reference);
    // The function is checked alone first, so that a later mismatch in the stored value points to
    // the window and not to the formula.
    QCOMPARE(masters::operationReference(costType.toLongLong(), code.toLongLong()), reference);
    auto w = open();
    QVERIFY(w);
    press(w->BotInserir);
    type(w->Edit_Codigo, code);
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Return);
    type(w->Edit_Designacao, "Lavagem");
    // Walks the Enter order: each Return must bring the focus to the next name in the list, or the
    // comparison fails at the first wrong stop. The unit is passed over without typing.
    for (const char *name : {"Edit_Designacao", "Edit_TC", "Edit_Und", "Edit_Preco"}) {
        QCOMPARE(focused(), QString(name));
        if (QString(name) == "Edit_TC") type(w->edit(name), costType);
        if (QString(name) == "Edit_Preco") type(w->edit(name), "2,5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // The unit type and the reference take no focus: from the price Enter goes to the grid.
    QCOMPARE(focused(), QString("DBGrid1"));
    QVERIFY(m_session->prompter->asked().isEmpty());
    // Read from the table and not from the window, which shows that leaving the price has also
    // saved the record.
    const QVariant stored = data::scalar(m_session->program(), "SELECT TIPOCUSTO FROM OPERACOES WHERE CODIGO = :C",
                                         {{"C", code.toLongLong()}});
    QCOMPARE(stored.toString(), reference);
    QCOMPARE(w->edit("Edit_TipoCusto")->text(), reference);
    QVERIFY(w->edit("Edit_TipoCusto")->isReadOnly());
}

void TestOperations::changedCostTypeChangesReferenceAndLabel()
{
    addOperation(12, 3);
    addOperation(13, 41);
    auto w = open();
    QVERIFY(w);
    // The record change shows the designation of the row's cost type.
    QCOMPARE(costTypeLabel(*w)->text(), QString("Serigrafia"));
    // The first number picks the grid row, counted from zero: row 1 is operation 13 with cost type
    // 41, and row 0 below goes back to operation 12.
    testsupport::clickCell(w->DBGrid1, 1, 1);
    QCOMPARE(costTypeLabel(*w)->text(), QString("Percentagem"));
    testsupport::clickCell(w->DBGrid1, 0, 1);
    QTest::mouseClick(w->edit("Edit_TC"), Qt::LeftButton);
    QTest::mouseClick(w->edit("Edit_TC"), Qt::LeftButton);
    type(w->edit("Edit_TC"), "99");
    QTest::keyClick(w->edit("Edit_TC"), Qt::Key_Return);
    QCOMPARE(costTypeLabel(*w)->text(), QString("Outros Custos"));
    QTest::keyClick(w->edit("Edit_Und"), Qt::Key_Return);
    // Leaving the price remakes the reference although the price itself was not changed: cost type
    // 99 and code 12 give X990012.
    QTest::keyClick(w->edit("Edit_Preco"), Qt::Key_Return);
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(data::scalar(m_session->program(), "SELECT TIPOCUSTO FROM OPERACOES WHERE CODIGO = 12").toString(),
             QString("X990012"));
    QCOMPARE(data::scalar(m_session->program(), "SELECT TU FROM OPERACOES WHERE CODIGO = 12").toString(),
             QString("V"));
    // Inserir clears the label.
    press(w->BotInserir);
    QVERIFY(costTypeLabel(*w)->text().isEmpty());
}

void TestOperations::lookupWritesCodeAndDesignation()
{
    addOperation(5, 3);
    auto w = open();
    QVERIFY(w);
    QTest::mouseClick(w->edit("Edit_TC"), Qt::LeftButton);
    QTest::mouseClick(w->edit("Edit_TC"), Qt::LeftButton);
    QCOMPARE(w->StatusBar->panelText(0), QString("Tecla <INSERT> Para Procurar Tipo de Custo"));
    QCOMPARE(masters::LookupKeys::of(w->edit("Edit_TC")).menu()->actions().value(0)->text(), QString("Procurar"));
    // The answer is queued before the key is pressed, because the lookup opens and closes within
    // the key click.
    m_session->prompter->answerLookup("CODIGO", {41});
    QTest::keyClick(w->edit("Edit_TC"), Qt::Key_Insert);
    QCOMPARE(m_session->prompter->texts(Kind::Lookup), QStringList{"Código|Designação|Classe"});
    // The code and the label change as soon as the lookup returns, before the field is left; only
    // the unit type waits for that.
    QCOMPARE(w->dataset().value("TC").toInt(), 41);
    QCOMPARE(w->edit("Edit_TC")->text(), QString("41"));
    QCOMPARE(costTypeLabel(*w)->text(), QString("Percentagem"));
    // The unit type follows when the field is left.
    QTest::keyClick(w->edit("Edit_TC"), Qt::Key_Return);
    QCOMPARE(w->dataset().value("TU").toString(), QString("P"));
    // A cost type of 100 or more chosen in the list is not taken.
    m_session->prompter->answerLookup("CODIGO", {120});
    QTest::mouseClick(w->edit("Edit_TC"), Qt::LeftButton);
    QTest::keyClick(w->edit("Edit_TC"), Qt::Key_Insert);
    // The value is still 41 from the first lookup, so the refused choice neither replaced nor
    // emptied it.
    QCOMPARE(w->dataset().value("TC").toInt(), 41);
}

void TestOperations::costTypeOverRangeThroughRealMessage()
{
    addOperation(5, 3);
    addOperation(6, 3);
    auto w = open();
    QVERIFY(w);
    QTest::mouseClick(w->edit("Edit_TC"), Qt::LeftButton);
    QTest::mouseClick(w->edit("Edit_TC"), Qt::LeftButton);
    type(w->edit("Edit_TC"), "100");
    // Only this part uses the real message box, to see that the focus survives an actual modal
    // window.
    m_session->installRealPrompter();
    // Must be set up before the Tab key, since the message box holds up that key click until it is
    // answered. The result is filled in meanwhile and read afterwards.
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    QTest::keyClick(w->edit("Edit_TC"), Qt::Key_Tab);
    m_session->installRecordingPrompter();
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("Digite [1..99]"));
    QVERIFY(testsupport::reactivate(*w));
    QCOMPARE(focused(), QString("Edit_TC"));
    // The refused 100 did not reach the table: operation 5 keeps the cost type it was inserted
    // with.
    QCOMPARE(data::scalar(m_session->program(), "SELECT TC FROM OPERACOES WHERE CODIGO = 5").toInt(), 3);
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestOperations test;
    // qExec returns the number of failed tests, so the process ends with zero only when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "test_operations.moc"
