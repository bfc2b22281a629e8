// The cost-types window TTESSF001 driven as a user would: its field checks (classification and
// budget heading from 1 to 4, the unit type one of N, P, V, F, the waste free), numbers that are
// not whole, the highlight, hints and legends. The maintenance cycle it shares with every window
// is the pattern test's (test_maintenance_pattern.cpp).
#include "masters/cost_types.h"
#include "masters_fixture.h"
#include "support/user_driving.h"
#include "ui/application.h"
#include "ui/db_edit.h"
#include "ui/status_bar.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using masters::TTESSF001;
using masterstest::Session;
using testsupport::focused;
using testsupport::press;
using testsupport::type;
using Kind = ui::RecordingPrompter::Kind;

class TestCostTypes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fieldChecks_data();
    void fieldChecks();
    void notAWholeNumber_data();
    void notAWholeNumber();
    void highlightHintsAndLegends();

private:
    // The window shown and activated, the grid focused.
    std::unique_ptr<TTESSF001> open();

    std::unique_ptr<Session> m_session;
};

void TestCostTypes::init()
{
    m_session = std::make_unique<Session>();
    // All three rights are given, so no button is missing for want of a right and the tests can
    // deal with the fields alone.
    m_session->grant("Tipos de Custos", "S", "S", "S");
    TTESSF001::state() = masters::WindowState();
}

void TestCostTypes::cleanup()
{
    m_session.reset();
}

std::unique_ptr<TTESSF001> TestCostTypes::open()
{
    return m_session->openCostTypes();
}

// A refused number or unit is still written to the field: class 0 is refused with the range
// message, yet the dataset holds 0. The stored column therefore gives the value after the check
// for refused and accepted texts alike.
void TestCostTypes::fieldChecks_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QVariant>("stored"); // the field's value after the check
    const QString range = "Digite de [1 a 4]";
    const QString unit = "Digite [N]/[P]/[V]/[F]";
    QTest::newRow("class 0") << "Edit_Clas"
                             << "0" << range << QVariant(0);
    QTest::newRow("class 5") << "Edit_Clas"
                             << "5" << range << QVariant(5);
    // An empty number is refused with a message of its own, not the range message, and the field
    // becomes null instead of 0.
    QTest::newRow("class empty") << "Edit_Clas"
                                 << ""
                                 << "Valor Inválido" << QVariant();
    QTest::newRow("class 1") << "Edit_Clas"
                             << "1"
                             << "" << QVariant(1);
    QTest::newRow("class 4") << "Edit_Clas"
                             << "4"
                             << "" << QVariant(4);
    QTest::newRow("budget 0") << "Edit_Orcam"
                              << "0" << range << QVariant(0);
    QTest::newRow("budget 5") << "Edit_Orcam"
                              << "5" << range << QVariant(5);
    QTest::newRow("budget empty") << "Edit_Orcam"
                                  << ""
                                  << "Valor Inválido" << QVariant();
    QTest::newRow("budget 4") << "Edit_Orcam"
                              << "4"
                              << "" << QVariant(4);
    // A lower-case p is turned into P before the check, so it passes and the capital is what the
    // dataset holds.
    QTest::newRow("unit p upper-cased") << "Edit_TU"
                                        << "p"
                                        << "" << QVariant("P");
    QTest::newRow("unit X") << "Edit_TU"
                            << "X" << unit << QVariant("X");
    QTest::newRow("unit empty") << "Edit_TU"
                                << "" << unit << QVariant("");
    QTest::newRow("waste 0") << "Edit_Desperd"
                             << "0"
                             << "" << QVariant(0.0);
    // The text uses the decimal comma, so "250,5" becomes 250.5. A waste above 100 is accepted, as
    // no range applies to this field.
    QTest::newRow("waste over 100") << "Edit_Desperd"
                                    << "250,5"
                                    << "" << QVariant(250.5);
}

void TestCostTypes::fieldChecks()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QVariant, stored);
    // The row starts with class 2 and unit V, which no data row types, so an expected class or
    // unit in the dataset must come from the edit and not from the stored row.
    m_session->addCostType(9, "Tipo 9", 2, "V");
    auto w = open();
    QVERIFY(w);
    ui::DbEdit *field = w->edit(edit);
    // The helper types the text, leaves the field and checks the message, so what follows looks
    // just at the value.
    masterstest::leaveFieldWith(*m_session->prompter, field, text, message);
    if (QTest::currentTestFailed()) return;
    const QVariant value = w->dataset().value(field->field());
    if (stored.isNull())
        QVERIFY(value.isNull());
    else if (stored.typeId() == QMetaType::QString)
        QCOMPARE(value.toString(), stored.toString());
    else
        QCOMPARE(value.toDouble(), stored.toDouble());
}

// The two ways a text can fail to be a whole number: "abc" is no number at all, and "1,5" is a
// number with a fraction.
void TestCostTypes::notAWholeNumber_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::newRow("classification") << "Edit_Clas"
                                    << "abc";
    QTest::newRow("budget heading") << "Edit_Orcam"
                                    << "1,5";
}

void TestCostTypes::notAWholeNumber()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    m_session->addCostType(9, "Tipo 9", 2);
    auto w = open();
    QVERIFY(w);
    ui::DbEdit *field = w->edit(edit);
    QVERIFY(field);
    QTest::mouseClick(field, Qt::LeftButton); // leaves the grid for the designation
    // The first click only gets as far as the designation, so the second is what reaches the
    // field.
    QTest::mouseClick(field, Qt::LeftButton);
    type(field, text);
    QTest::keyClick(field, Qt::Key_Return);

    // The expected text is built by the same function and caption the program uses, so a fault
    // common to both would go unseen. The next check therefore asks separately that the rejected
    // text appears in the message.
    QCOMPARE(m_session->prompter->texts(Kind::Error),
             QStringList{data::conversionMessage(text, data::FieldType::Integer, ui::fieldCaption(field))});
    QVERIFY(m_session->prompter->texts(Kind::Error).constFirst().contains(text));
    QCOMPARE(focused(), edit);
    // An unconverted text leaves the field as it was: 2 for the class given above, 1 for the
    // budget heading. This differs from the range checks, where the refused number does reach the
    // field.
    QCOMPARE(w->dataset().value(field->field()).toInt(), edit == u"Edit_Clas" ? 2 : 1);
    // Cancelling must get out of the field although its text is still wrong, and the row in the
    // table must keep class 2.
    press(w->BotCancelar);
    QCOMPARE(m_session->count("TIPOCUSTO"), 1);
    QCOMPARE(data::scalar(m_session->program(), "SELECT CLAS FROM TIPOCUSTO WHERE CODIGO = 9").toInt(), 2);
}

void TestCostTypes::highlightHintsAndLegends()
{
    m_session->addCostType(9);
    auto w = open();
    QVERIFY(w);
    ui::DbEdit *clas = w->edit("Edit_Clas"), *unit = w->edit("Edit_TU");
    QFrame *classes = w->legend("PanelLabel"), *budget = w->legend("Panel2");
    QVERIFY(clas && unit && classes && budget);
    auto *panel0 = w->StatusBar->panel(0);
    QCOMPARE(w->StatusBar->panelText(1), QString("Tessaril"));
    // Finds the label tied to an edit as its buddy and reads its background. If no label belongs
    // to the edit the result is an invalid colour, which equals none of the expected ones, so a
    // missing label fails the test.
    auto labelColour = [&](QLineEdit *e) {
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->buddy() == e) return l->palette().color(QPalette::Window);
        return QColor();
    };
    // This first click leaves the grid, as in notAWholeNumber; the second can then go straight to
    // the unit.
    QTest::mouseClick(clas, Qt::LeftButton);
    QTest::mouseClick(unit, Qt::LeftButton);
    QCOMPARE(panel0->text(), QString("Tipo de Unidade, [N-Numérica, P-Percentual, V-Valor Fixo, F-Preço Fixo]"));
    // The label of the field with the focus turns yellow, and the others keep the blue. Once the
    // focus moves on, the unit's label must be blue again.
    QCOMPARE(labelColour(unit), QColor(255, 255, 128));
    QCOMPARE(labelColour(w->Edit_Designacao), QColor(175, 202, 228));
    QTest::keyClick(unit, Qt::Key_Return);
    QCOMPARE(focused(), QString("Edit_Desperd"));
    QCOMPARE(panel0->text(), QString("Indique a % de desperdício ..."));
    QCOMPARE(labelColour(unit), QColor(175, 202, 228));

    // Each legend shows only while its field has the focus.
    QTest::mouseClick(clas, Qt::LeftButton);
    QVERIFY(classes->isVisible() && !budget->isVisible());
    // Return moves from the class to the budget heading, so one legend must go as the other comes.
    QTest::keyClick(clas, Qt::Key_Return);
    QVERIFY(!classes->isVisible() && budget->isVisible());
    // The budget heading has no hint, so the panel must be emptied and not keep the hint of the
    // field before.
    QCOMPARE(panel0->text(), QString());
    // Cancelling moves the focus to the grid, which has no legend, so both must be hidden.
    press(w->BotCancelar);
    QVERIFY(!classes->isVisible() && !budget->isVisible());
    QCOMPARE(focused(), QString("DBGrid1"));
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestCostTypes test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_cost_types.moc"
