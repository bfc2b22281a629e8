// The page "Requisições Internas" of the requirements window on SQLite (requisition_page_cases.h).
#include "requisition_page_cases.h"

#include "ui/application.h"

// Runs the shared page cases against SQLite, with every test slot handing over to the same
// PageCases object. init() starts that object on the "sqlite" backend and cleanup() stops it,
// around each test and each data row. The _data slots are forwarded too, because Qt Test finds a
// test's rows by that name in this class.
class TestRequisitionPage : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_cases.start(QStringLiteral("sqlite"))); }
    void cleanup() { m_cases.stop(); }

    void cellRulesRefuseWithTheirMessages() { m_cases.cellRulesRefuseWithTheirMessages(); }
    void otherSupplierKeepsPriceAndDiscount() { m_cases.otherSupplierKeepsPriceAndDiscount(); }
    void navigatorMovesOverTheRows() { m_cases.navigatorMovesOverTheRows(); }
    void enterMovesToTheNextCell() { m_cases.enterMovesToTheNextCell(); }
    void cellTextsReadAsShown_data() { reqpage::PageCases::cellTextsReadAsShown_data(); }
    void cellTextsReadAsShown() { m_cases.cellTextsReadAsShown(); }
    void checkStopsOnTheRowAsTheGridShowsIt() { m_cases.checkStopsOnTheRowAsTheGridShowsIt(); }
    void processWritesTheRequisitionAndAsksToPrint_data()
    {
        reqpage::PageCases::processWritesTheRequisitionAndAsksToPrint_data();
    }
    void processWritesTheRequisitionAndAsksToPrint() { m_cases.processWritesTheRequisitionAndAsksToPrint(); }
    void rowWithoutQuantityThroughRealMessage() { m_cases.rowWithoutQuantityThroughRealMessage(); }

private:
    reqpage::PageCases m_cases;
};

int main(int argc, char **argv)
{
    // The application object has to exist before any widget, and being declared first it also
    // outlives the test object.
    ui::Application app(argc, argv);
    TestRequisitionPage test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_requisition_page.moc"
