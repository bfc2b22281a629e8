// Numbers typed in a maintenance window are read the way the window shows them, through the
// cost-types window TTESSF001: what the database holds once the row is saved on the return to
// the grid, and the refusal of text that is not a number.
#include "data/dataset_format.h"
#include "masters/cost_types.h"
#include "masters_fixture.h"
#include "support/user_driving.h"
#include "ui/application.h"
#include "ui/db_edit.h"

#include <QLineEdit>
#include <QToolButton>

using masters::TTESSF001;
using masterstest::Session;
using testsupport::focused;
using testsupport::type;
using Kind = ui::RecordingPrompter::Kind;

class TestNumberEntry : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_session = std::make_unique<Session>();
        m_session->grant("Tipos de Custos", "S", "S", "S");
        TTESSF001::state() = masters::WindowState();
    }
    void cleanup() { m_session.reset(); }

    void wasteIsReadAsShown_data();
    void wasteIsReadAsShown();
    void codeIsReadAsShown_data();
    void codeIsReadAsShown();

private:
    std::unique_ptr<Session> m_session;
};

void TestNumberEntry::wasteIsReadAsShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::newRow("thousands") << "1.000" << 1000.0 << "";
    QTest::newRow("decimal comma") << "1,5" << 1.5 << "";
    QTest::newRow("thousands and decimals") << "1.000,5" << 1000.5 << "";
    QTest::newRow("letters") << "abc" << 0.0 << "Desperdício : 'abc' não é um número válido";
    QTest::newRow("point before decimals") << "1.5" << 0.0 << "Desperdício : '1.5' não é um número válido";
}

void TestNumberEntry::wasteIsReadAsShown()
{
    QFETCH(QString, typed);
    QFETCH(double, stored);
    QFETCH(QString, error);
    for (int c : {3, 12, 41})
        m_session->addCostType(c);
    auto w = m_session->openCostTypes();
    QVERIFY(w);
    ui::DbEdit *waste = w->edit("Edit_Desperd");
    QVERIFY(waste);
    testsupport::clickCell(w->DBGrid1, 1, 1);
    // Leaving the grid lands on the designation; Enter goes on to the waste.
    QTest::mouseClick(waste, Qt::LeftButton);
    for (const char *e : {"Edit_Designacao", "Edit_Clas", "Edit_Orcam", "Edit_TU"})
        QTest::keyClick(testsupport::child<QLineEdit>(*w, e), Qt::Key_Return);
    QCOMPARE(focused(), QString("Edit_Desperd"));
    type(waste, typed);
    QTest::keyClick(waste, Qt::Key_Return);

    const auto held = [this] {
        return data::scalar(m_session->program(), "SELECT DESPERD FROM TIPOCUSTO WHERE CODIGO = 12").toDouble();
    };
    if (error.isEmpty()) {
        QVERIFY(m_session->prompter->texts(Kind::Error).isEmpty());
        QCOMPARE(focused(), QString("DBGrid1"));
        QCOMPARE(held(), stored);
        // Shown again the way it was read.
        QCOMPARE(waste->text(), data::formatNumber(stored, "#,##0.00"));
        return;
    }
    QCOMPARE(m_session->prompter->texts(Kind::Error), QStringList{error});
    QCOMPARE(focused(), QString("Edit_Desperd"));
    QCOMPARE(w->dataset().value("DESPERD").toDouble(), 0.0);
    // Cancelling the row saves nothing.
    QTest::mouseClick(w->BotCancelar, Qt::LeftButton);
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(held(), stored);
    QCOMPARE(m_session->count("TIPOCUSTO"), 3);
}

void TestNumberEntry::codeIsReadAsShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error"); // empty: accepted as code 1000
    QTest::newRow("thousands") << "1.000"
                               << "";
    QTest::newRow("letters") << "12x"
                             << "Código : '12x' não é um número inteiro válido";
}

void TestNumberEntry::codeIsReadAsShown()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    m_session->addCostType(3);
    auto w = m_session->openCostTypes();
    QVERIFY(w);
    QTest::mouseClick(w->BotInserir, Qt::LeftButton);
    type(w->Edit_Codigo, typed);
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Return);
    QCOMPARE(m_session->prompter->texts(Kind::Error), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(focused(), error.isEmpty() ? QString("Edit_Designacao") : QString("Edit_Codigo"));
    if (error.isEmpty())
        QCOMPARE(w->dataset().value("CODIGO").toLongLong(), 1000);
    else
        QVERIFY(w->dataset().value("CODIGO").isNull());
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    // As the program does at its start.
    QLocale::setDefault(data::locale());
    TestNumberEntry test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_number_entry.moc"
