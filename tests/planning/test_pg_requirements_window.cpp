// The requirements window on PostgreSQL: the pre-selection, a quantity typed in its grid, the
// calculation on its own connection, and the grids of the needs, of the supplier orders of a
// material reached in two letter cases and of a need's origin, as on SQLite.
#include "requirements_window_fixture.h"

#include "planning/need_origin_panel.h"
#include "planning/supplier_order_page.h"
#include "ui/application.h"
#include "ui/db_grid.h"

#include <QLabel>
#include <QTableWidget>

using namespace planfixture;
using planning::TTESSF040;
using testsupport::press;

class TestPgRequirementsWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void calculationShowsItsRows();
    void supplierLinesInAnotherLetterCase();

private:
    std::unique_ptr<TTESSF040> openWithPreSelection()
    {
        auto w = m_session->open();
        if (!w) return nullptr;
        planwindow::tabThroughLimits({}, QStringLiteral("Edit_ArtNro2"));
        return w;
    }
    bool calculate(TTESSF040 &w)
    {
        QSignalSpy ended(&w, &TTESSF040::calculationEnded);
        press(w.BotBegin);
        return planwindow::waitForCalculation(ended);
    }

    std::unique_ptr<planwindow::Session> m_session;
};

void TestPgRequirementsWindow::init()
{
    m_session = std::make_unique<planwindow::Session>(QStringLiteral("postgres"));
    if (!m_session->inst) QSKIP("no PostgreSQL test cluster (TESSARIL_TEST_PG)");
}

void TestPgRequirementsWindow::cleanup()
{
    m_session.reset();
}

void TestPgRequirementsWindow::calculationShowsItsRows()
{
    writeWorks();
    auto w = openWithPreSelection();
    QVERIFY(w);
    QCOMPARE(preSelection(), QStringList({"1/EST-100=90/S", "1/EST-400=10/S", "2/EST-200=120/S", "2/EST-300=0/N"}));
    QCOMPARE(w->ENCCLIDET2.rowCount(), 1); // the order line of the last row, 1002/2
    // EST-400 unticked from the keyboard: the engine's needs of the works.
    testsupport::clickCell(w->dbgrid1, w->LOGSELENC.findRow("ARTIGO", {"EST-400"}), 0);
    for (int c = 0; c < 7; ++c)
        QTest::keyClick(w->dbgrid1, Qt::Key_Right);
    QTest::keyClick(w->dbgrid1, Qt::Key_Space);
    QVERIFY(calculate(*w));
    QCOMPARE(m_session->prompter->messages(), QStringList());
    QVERIFY(w->calculated());
    planning::RequirementsService engine(planfixture::session(), commercial());
    QCOMPARE(needTexts(engine.needs()), expectedNeedTexts());
    QCOMPARE(w->LOGARTIGOS.rowCount(), int(expectedNeeds().size()));
    // The origin of the paste's LIGANTE adds up to its consumption.
    QVERIFY(w->LOGARTIGOS.locate("ARTIGO;FICTEC", {"LIGANTE", "PASTAS"}));
    press(w->BotOrigem);
    QCOMPARE(w->needOrigin->GridOrigem->rowCount(), 4);
    QCOMPARE(w->needOrigin->Label_TotOrigem->text(), "Total : " + data::formatNumber(10.8, "#,##0.000"));
    // The supplier lines of FIO, on order 502.
    QVERIFY(w->LOGARTIGOS.locate("ARTIGO", {"FIO"}));
    QCOMPARE(w->supplierOrders->LOGFRNENC.rowCount(), 2);
    QCOMPARE(w->supplierOrders->FRNENCMAS.value("FRNNOM").toString(), QStringLiteral("FORNECEDOR DOIS"));
    QCOMPARE(w->supplierOrders->FRNENCDET.rowCount(), 2);
}

void TestPgRequirementsWindow::supplierLinesInAnotherLetterCase()
{
    writeCodesInTwoLetterCases();
    auto w = openWithPreSelection();
    QVERIFY(w);
    QVERIFY(calculate(*w));
    QCOMPARE(m_session->prompter->messages(), QStringList());
    QCOMPARE(w->LOGARTIGOS.rowCount(), 1);
    // Both lines of the material, the one that names it in small letters included.
    QCOMPARE(w->supplierOrders->LOGFRNENC.rowCount(), 2);
    QCOMPARE(w->supplierOrders->Label_TotEncFrn->text(), QStringLiteral("25,000"));
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestPgRequirementsWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_pg_requirements_window.moc"
