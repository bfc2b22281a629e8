// The page "Requisições Internas" of the requirements window driven as a buyer would after a
// calculation of the planning works: cells typed in the grid and refused by their rules, the
// supplier lists of F1 and F2, "&Processar" writing a requisition, and the print question.
#include "requirements_window_fixture.h"
#include "requisition_fixture.h"

#include "planning/requisition_page.h"
#include "support/real_messages.h"
#include "ui/application.h"

#include <QLabel>
#include <QTableView>
#include <QToolButton>

using namespace planfixture;
using planning::AssignmentModel;
using planning::TTESSF040;
using testsupport::press;

namespace {

using Kind = ui::RecordingPrompter::Kind;

// Types `text` into a cell of the page's grid and leaves the cell with Enter.
void typeInCell(QTableView *grid, int row, int column, const QString &text)
{
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(row, column));
    // The first key opens the cell's editor with it; the rest is typed into the editor.
    QTest::keyClicks(grid, text.left(1));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}

int rowOf(const AssignmentModel &model, const QString &article)
{
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.rows().at(r).article == article) return r;
    return -1;
}

int highestRequisition()
{
    data::Query q(commercial(), "SELECT MAX(REQNRO) FROM FRNREQMAS WHERE UTILIZADOR = :U");
    q.bind("U", kUser).exec();
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

class TestRequisitionPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cellRulesRefuseWithTheirMessages();
    void otherSupplierKeepsPriceAndDiscount();
    void processWritesTheRequisitionAndAsksToPrint_data();
    void processWritesTheRequisitionAndAsksToPrint();
    void rowWithoutQuantityThroughRealMessage();

private:
    // The window after a calculation with default limits, on the page "Requisições Internas".
    std::unique_ptr<TTESSF040> openOnThePage()
    {
        writeWorks();
        reqfixture::commercialUser();
        reqfixture::supplier(10, QStringLiteral("TECIDOS SUL"));
        reqfixture::supplier(20, QStringLiteral("TECIDOS NORTE"));
        reqfixture::articleSupplier(QStringLiteral("TELA"), 20, QStringLiteral("TECIDOS NORTE"), 1.4);
        reqfixture::articleSupplier(QStringLiteral("TELA"), 10, QStringLiteral("TECIDOS SUL"), 1.33333, 10, 100, 5);
        auto w = m_session->open();
        if (!w) return nullptr;
        planwindow::tabThroughLimits({}, QStringLiteral("Edit_ArtNro2"));
        QSignalSpy ended(w.get(), &TTESSF040::calculationEnded);
        press(w->BotBegin);
        if (!planwindow::waitForCalculation(ended) || !w->calculated()) return nullptr;
        w->TbEncomendas->setCurrentIndex(2);
        return w;
    }
    AssignmentModel &model(TTESSF040 &w) { return *w.requisitions->model(); }

    std::unique_ptr<planwindow::Session> m_session;
};

void TestRequisitionPage::init()
{
    m_session = std::make_unique<planwindow::Session>();
}

void TestRequisitionPage::cleanup()
{
    m_session.reset();
}

void TestRequisitionPage::cellRulesRefuseWithTheirMessages()
{
    auto w = openOnThePage();
    QVERIFY(w);
    const int tela = rowOf(model(*w), QStringLiteral("TELA"));
    QVERIFY(tela >= 0);
    // The lowest supplier number of the article is proposed, at its price rounded to 4 decimals.
    QCOMPARE(model(*w).rows().at(tela).supplier, 10);
    QCOMPARE(model(*w).rows().at(tela).price, 1.3333);
    QCOMPARE(model(*w).rows().at(tela).process, QStringLiteral("S"));
    m_session->prompter->clear();

    typeInCell(w->requisitions->DbGridEnc, tela, AssignmentModel::Price, QStringLiteral("0"));
    QCOMPARE(m_session->prompter->messages(), QStringList{planning::kEnterPrice});
    QCOMPARE(model(*w).rows().at(tela).price, 1.3333);

    m_session->prompter->clear();
    typeInCell(w->requisitions->DbGridEnc, tela, AssignmentModel::Supplier, QStringLiteral("99"));
    QCOMPARE(m_session->prompter->messages(), QStringList{planning::kSupplierMissing});
    QCOMPARE(model(*w).rows().at(tela).supplier, 0);

    m_session->prompter->clear();
    typeInCell(w->requisitions->DbGridEnc, tela, AssignmentModel::Supplier, QStringLiteral("20"));
    QCOMPARE(m_session->prompter->messages(), QStringList());
    QCOMPARE(model(*w).rows().at(tela).supplierName, QStringLiteral("TECIDOS NORTE"));
}

void TestRequisitionPage::otherSupplierKeepsPriceAndDiscount()
{
    auto w = openOnThePage();
    QVERIFY(w);
    const int tela = rowOf(model(*w), QStringLiteral("TELA"));
    QVERIFY(tela >= 0);
    QTableView *grid = w->requisitions->DbGridEnc;
    grid->setFocus();
    grid->setCurrentIndex(model(*w).index(tela, AssignmentModel::Supplier));

    m_session->prompter->answerLookup(QStringLiteral("CODIGO"), {20});
    QTest::keyClick(grid, Qt::Key_F2);
    planning::AssignmentRow row = model(*w).rows().at(tela);
    QCOMPARE(m_session->prompter->texts(Kind::Lookup), QStringList{QStringLiteral("Fornecedor|Nome")});
    QCOMPARE(std::tuple(row.supplier, row.supplierName, row.price, row.discount),
             std::tuple(20, QStringLiteral("TECIDOS NORTE"), 1.3333, 10.0));

    // F1 takes the article's supplier row with its own price and discount.
    m_session->prompter->answerLookup(QStringLiteral("CODFORN"), {20});
    QTest::keyClick(grid, Qt::Key_F1);
    row = model(*w).rows().at(tela);
    QCOMPARE(std::tuple(row.supplier, row.price, row.discount), std::tuple(20, 1.4, 0.0));
}

void TestRequisitionPage::processWritesTheRequisitionAndAsksToPrint_data()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void TestRequisitionPage::processWritesTheRequisitionAndAsksToPrint()
{
    QFETCH(bool, print);
    auto w = openOnThePage();
    QVERIFY(w);
    // The works' requisitions of the user get their headers: the next number follows them.
    reqfixture::header(kUser, 1);
    reqfixture::header(kUser, 2);
    data::execute(commercial(), "INSERT INTO STKPARGER (ANO, PRC_DECIMAIS, REQVIA1) VALUES (:A, 2, 'ORIGINAL')",
                  {{"A", kYear}});
    const int before = highestRequisition();
    m_session->prompter->clear();
    m_session->prompter->answerConfirm(print);
    press(w->requisitions->BotProcessar);
    QCOMPARE(m_session->prompter->messages() + m_session->prompter->texts(Kind::Error), QStringList());

    const int number = highestRequisition();
    QCOMPARE(number, before + 1);
    QCOMPARE(w->requisitions->LabelRequisicao->text(), QStringLiteral("Requisição nº : %1").arg(number));
    QCOMPARE(m_session->prompter->texts(Kind::Confirm), QStringList{planning::kAskPrint});
    // TELA alone has a supplier: 50 x 1.3333 = 66.665, rounded on its decimal value. (The reads
    // are done before the window goes on: an unfinished one would hold its snapshot of the file.)
    {
        data::Query lines(commercial(), "SELECT ARTIGO, VALILIQUIDO FROM FRNREQDET WHERE UTILIZADOR = :U AND REQNRO = :R");
        lines.bind("U", kUser).bind("R", number).exec();
        QVERIFY(lines.next());
        QCOMPARE(lines.value(0).toString(), QStringLiteral("TELA"));
        QCOMPARE(lines.value(1).toDouble(), 66.67);
        QVERIFY(!lines.next());
        data::Query header(commercial(), "SELECT PRINTE FROM FRNREQMAS WHERE UTILIZADOR = :U AND REQNRO = :R");
        header.bind("U", kUser).bind("R", number).exec();
        QVERIFY(header.next());
        QCOMPARE(header.value(0).toString(), print ? QStringLiteral("S") : QStringLiteral("N"));
    }
    QCOMPARE(m_session->prompter->texts(Kind::Dialog).size(), print ? 1 : 0); // the preview
    if (!print) return;

    // Back from the print the needs are calculated anew, the new requisition now covering TELA.
    QSignalSpy ended(w.get(), &TTESSF040::calculationEnded);
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.hide();
    QVERIFY(testsupport::reactivate(*w));
    QVERIFY(planwindow::waitForCalculation(ended));
    QVERIFY(w->calculated());
    QCOMPARE(w->TbEncomendas->currentWidget(), w->requisitions);
    QVERIFY(w->LOGARTIGOS.locate("ARTIGO", {"TELA"}));
    QCOMPARE(w->LOGARTIGOS.value("QTDREQINT").toDouble(), 55.0);
    QCOMPARE(w->LOGARTIGOS.value("QTDAENC").toDouble(), 0.0);
    // The page is built again from the new calculation: TELA has nothing left to request.
    QCOMPARE(m_session->prompter->texts(Kind::Error), QStringList());
    for (const planning::AssignmentRow &row : w->requisitions->model()->rows())
        QVERIFY2(row.article != QStringLiteral("TELA") || row.quantity == 0, qPrintable(row.article));
}

void TestRequisitionPage::rowWithoutQuantityThroughRealMessage()
{
    auto w = openOnThePage();
    QVERIFY(w);
    const int tela = rowOf(model(*w), QStringLiteral("TELA"));
    QVERIFY(tela >= 0);
    typeInCell(w->requisitions->DbGridEnc, tela, AssignmentModel::Quantity, QStringLiteral("0"));
    typeInCell(w->requisitions->DbGridEnc, tela, AssignmentModel::Process, QStringLiteral("S"));
    const int before = highestRequisition();

    m_session->installRealPrompter();
    auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    press(w->requisitions->BotProcessar);
    QVERIFY(QTest::qWaitFor([&] { return answered->answered; }, 5000));
    QCOMPARE(answered->text, planning::kRowWithoutQuantity);
    QCOMPARE(highestRequisition(), before);
    QCOMPARE(w->requisitions->DbGridEnc->currentIndex().row(), tela);
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestRequisitionPage test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_requisition_page.moc"
