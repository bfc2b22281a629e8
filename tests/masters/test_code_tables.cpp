// The components window TTESSF005 and the print-types window TTESSF006: two code tables of the
// pattern read under their own rights programs, and their small-integer codes, refused above
// 32767 with the platform's range message before anything is saved.
#include "masters/components.h"
#include "masters/print_types.h"
#include "masters_fixture.h"
#include "support/user_driving.h"
#include "ui/application.h"
#include "ui/db_edit.h"

#include <QToolButton>

using masterstest::Session;
using testsupport::focused;
using testsupport::press;
using testsupport::type;
using Kind = ui::RecordingPrompter::Kind;

class TestCodeTables : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void eachWindowHasItsOwnRights();
    void codeOverSmallIntegerSavesNothing_data();
    void codeOverSmallIntegerSavesNothing();

private:
    std::unique_ptr<Session> m_session;
};

void TestCodeTables::init()
{
    // Qt Test calls init before each test function and before each data row, so every case begins
    // with a newly built session rather than the rights and messages of the previous one.
    m_session = std::make_unique<Session>();
    // The state is reached through a static call and outlives the window objects. Both are put
    // back to the default here, or what one case left behind would meet the next window opened.
    masters::TTESSF005::state() = masters::WindowState();
    masters::TTESSF006::state() = masters::WindowState();
}

void TestCodeTables::cleanup()
{
    m_session.reset();
}

void TestCodeTables::eachWindowHasItsOwnRights()
{
    // The first flag governs inserting and the third printing. "S", "N", "N" must show BotInserir
    // and hide BotPrint, and "N", "N", "S" must do the reverse, so a window reading the other's
    // rights would fail.
    m_session->grant("Componentes", "S", "N", "N");
    m_session->grant("Tipos de Estampado", "N", "N", "S");
    auto components = m_session->open<masters::TTESSF005>();
    QVERIFY(components);
    QVERIFY(components->BotInserir->isVisible());
    QVERIFY(!components->BotPrint->isVisible());
    // The first window is destroyed before the second opens, so the two are not on screen
    // together.
    components.reset();
    auto printTypes = m_session->open<masters::TTESSF006>();
    QVERIFY(printTypes);
    QVERIFY(!printTypes->BotInserir->isVisible());
    QVERIFY(printTypes->BotPrint->isVisible());
}

void TestCodeTables::codeOverSmallIntegerSavesNothing_data()
{
    QTest::addColumn<bool>("components");
    QTest::newRow("components") << true;
    QTest::newRow("print types") << false;
}

void TestCodeTables::codeOverSmallIntegerSavesNothing()
{
    QFETCH(bool, components);
    // The base-class pointer lets one body drive either window; what differs is the rights program
    // granted and the class opened.
    std::unique_ptr<masters::MaintenanceWindow> w;
    if (components) {
        m_session->grant("Componentes", "S", "S", "S");
        w = m_session->open<masters::TTESSF005>();
    } else {
        m_session->grant("Tipos de Estampado", "S", "S", "S");
        w = m_session->open<masters::TTESSF006>();
    }
    QVERIFY(w);
    // The table name comes from the open window's own description, so the queries at the end
    // follow whichever window the data row chose.
    const QString table = w->windowDescription().table;
    press(w->BotInserir);
    // 40000 lies above 32767, so Return must bring one error and one beep and keep the focus on
    // the code.
    type(w->Edit_Codigo, "40000");
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Return);
    QCOMPARE(m_session->prompter->texts(Kind::Error),
             QStringList{"Código : '40000' não é um valor válido: o valor tem de estar entre -32768 e 32767"});
    QCOMPARE(m_session->prompter->beeps(), 1);
    QCOMPARE(focused(), QString("Edit_Codigo"));
    // A code that fits goes on; nothing of the refused one reaches the table.
    type(w->Edit_Codigo, "32767");
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Return);
    QCOMPARE(focused(), QString("Edit_Designacao"));
    type(w->Edit_Designacao, "Último");
    QTest::keyClick(w->Edit_Designacao, Qt::Key_Return);
    QCOMPARE(focused(), QString("DBGrid1"));
    // The refused and the accepted code were typed in the same insertion, so one row holding 32767
    // shows that 40000 left nothing behind.
    QCOMPARE(m_session->count(table), 1);
    // A table name cannot be bound as an SQL parameter, so it is put into the text. With a single
    // row in the table no WHERE is needed.
    QCOMPARE(data::scalar(m_session->program(), QStringLiteral("SELECT CODIGO FROM %1").arg(table)).toInt(), 32767);
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestCodeTables test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_code_tables.moc"
