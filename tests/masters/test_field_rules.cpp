// The field checks a window description gives as rules that no window of the program uses yet,
// through a window over the operations table described here: a code that must exist in another
// table (TC, a cost type) and a special check (PRECO, not negative). The rule's message, the
// focus kept on the field, the referenced table open while the window is, and the checks skipped
// while Cancelar takes the focus back to the grid.
#include "data/table_dataset.h"
#include "data/tess_module.h"
#include "masters/maintenance_window.h"
#include "masters_fixture.h"
#include "support/user_driving.h"
#include "ui/application.h"
#include "ui/db_edit.h"

using masters::MaintenanceWindow;
using masterstest::Session;
using testsupport::focused;
using testsupport::press;
using testsupport::type;

namespace {

// The description's dataset function captures nothing and can reach the table only through a
// global. init points it at the test's dataset and cleanup clears it, so a window may be open only
// between the two.
data::Dataset *g_operations = nullptr;

class OperationsWindow : public masters::DescribedWindow<OperationsWindow> {
public:
    using DescribedWindow::DescribedWindow;
    static const masters::WindowDescription &description();
};

const masters::WindowDescription &OperationsWindow::description()
{
    // Built once and kept for the whole run, while each test has a new dataset. This works because
    // the description holds a function that reads g_operations on each call, not a reference to
    // one dataset.
    static const masters::WindowDescription d{
        .objectName = "OperationsWindow",
        .caption = "Operações",
        .table = "OPERACOES",
        .dataset = []() -> data::Dataset & { return *g_operations; },
        .program = "Operacoes",
        .fields = {{.name = "Edit_TC",
                    .column = "TC",
                    .caption = "Tipo de Custo : ",
                    .rule = masters::MustExist{[]() -> data::Dataset & { return data::TDTTESS::instance()->TIPOCUSTO; },
                                               "Tipo de Custo Inexistente"},
                    .validText = "4"},
                   {.name = "Edit_Preco",
                    .column = "PRECO",
                    .caption = "Preço : ",
                    .rule = masters::SpecialCheck{[](MaintenanceWindow &w, ui::FocusMove &move) {
                        // Only values below zero are refused, so a price of 0 passes. The check
                        // itself calls refuse with the pending focus move, which is how the
                        // message and the kept focus come about.
                        if (w.currentValue("PRECO").toDouble() < 0) w.refuse(move, "Preço negativo");
                    }}}},
        .grid = {{.field = "CODIGO", .title = "Código"}, {.field = "DESIGNACAO", .title = "Designação"}},
    };
    return d;
}

} // namespace

class TestFieldRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fieldRule_data();
    void fieldRule();
    void referencedTableOpenWhileWindowIs();
    void rulesSkippedWhileCancelling();

private:
    std::unique_ptr<Session> m_session;
    std::unique_ptr<data::Dataset> m_operations;
};

void TestFieldRules::init()
{
    m_session = std::make_unique<Session>();
    m_session->grant("Operacoes", "S", "S", "S");
    OperationsWindow::state() = masters::WindowState();
    // The dataset is made after the session and tied to the program database. The global is set
    // only once the table and its key are in place.
    m_operations = std::make_unique<data::Dataset>(QLatin1String(data::kProgram));
    data::useTable(*m_operations, data::schema::Database::Program, "OPERACOES", "CODIGO");
    g_operations = m_operations.get();
    // Cost type 4 is the one that exists: the stored operation refers to it, and the tests use 5
    // as the missing one.
    m_session->addCostType(4);
    data::execute(m_session->program(),
                  "INSERT INTO OPERACOES (CODIGO, DESIGNACAO, TC, PRECO) VALUES (1, 'Corte', 4, 1)");
}

void TestFieldRules::cleanup()
{
    // The order is the reverse of init: the global is cleared before its dataset is destroyed, and
    // the dataset goes before the session that holds the database.
    g_operations = nullptr;
    m_operations.reset();
    m_session.reset();
}

void TestFieldRules::fieldRule_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::newRow("existing cost type") << "Edit_TC"
                                        << "4"
                                        << "";
    QTest::newRow("missing cost type") << "Edit_TC"
                                       << "5"
                                       << "Tipo de Custo Inexistente";
    // An empty code is looked up like any other and not found, so MustExist also makes the field
    // compulsory.
    QTest::newRow("no cost type") << "Edit_TC"
                                  << ""
                                  << "Tipo de Custo Inexistente";
    QTest::newRow("special check refuses") << "Edit_Preco"
                                           << "-1"
                                           << "Preço negativo";
    // "2,5" is read with the decimal comma as 2.5, which is not negative.
    QTest::newRow("special check accepts") << "Edit_Preco"
                                           << "2,5"
                                           << "";
}

void TestFieldRules::fieldRule()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    auto w = m_session->open<OperationsWindow>();
    QVERIFY(w);
    masterstest::leaveFieldWith(*m_session->prompter, w->edit(edit), text, message);
}

void TestFieldRules::referencedTableOpenWhileWindowIs()
{
    // The dataset belongs to the shared module and not to the window, so the reference can still
    // be used after the window closes.
    data::Dataset &costTypes = data::TDTTESS::instance()->TIPOCUSTO;
    auto w = m_session->open<OperationsWindow>();
    QVERIFY(w);
    QVERIFY(costTypes.isOpen());
    // Closing the window must also close the table it opened for the rule, or the table would stay
    // open with no window using it.
    w->close();
    QVERIFY(!costTypes.isOpen());
}

void TestFieldRules::rulesSkippedWhileCancelling()
{
    auto w = m_session->open<OperationsWindow>();
    QVERIFY(w);
    ui::DbEdit *costType = w->edit("Edit_TC");
    QVERIFY(costType);
    QTest::mouseClick(costType, Qt::LeftButton);
    // As in the cost-types window, the first click out of the grid goes to the designation and the
    // second reaches the field.
    QTest::mouseClick(costType, Qt::LeftButton);
    // 5 is the code that fieldRule sees refused. Here the focus leaves through Cancelar, so the
    // same text must pass without a message.
    type(costType, "5");
    press(w->BotCancelar);

    QCOMPARE(focused(), QString("DBGrid1"));
    QVERIFY(m_session->prompter->asked().isEmpty());
    // The edit shows the stored 4 again, and the table must hold it too: the abandoned 5 reached
    // neither.
    QCOMPARE(costType->text(), QString("4"));
    QCOMPARE(data::scalar(m_session->program(), "SELECT TC FROM OPERACOES WHERE CODIGO = 1").toInt(), 4);
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    // Sets the program's own number format as Qt's default before the tests run, since the price
    // is typed with a comma.
    QLocale::setDefault(data::locale());
    TestFieldRules test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_field_rules.moc"
