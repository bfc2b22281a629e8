// The page "Requisições Internas" of the requirements window driven as a buyer would after a
// calculation of the planning works, alike on SQLite and PostgreSQL: cells typed in the grid and
// refused by their rules, the supplier lists of F1 and F2, the navigator over the grid's rows,
// "&Processar" writing a requisition, and the print question.
#pragma once

#include "requirements_window_fixture.h"
#include "requisition_fixture.h"

#include "planning/requisition_page.h"
#include "support/real_messages.h"
#include "ui/navigator.h"

#include <QLabel>
#include <QTableView>
#include <QToolButton>

namespace reqpage {

using namespace planfixture;
using planning::AssignmentModel;
using planning::TTESSF040;
using testsupport::press;
using Kind = ui::RecordingPrompter::Kind;

// Types `text` into a cell of the page's grid and leaves the cell with Enter.
inline void typeInCell(QTableView *grid, int row, int column, const QString &text)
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

inline int rowOf(const AssignmentModel &model, const QString &article)
{
    for (int r = 0; r < model.rowCount(); ++r)
        if (model.rows().at(r).article == article) return r;
    return -1;
}

inline int highestRequisition()
{
    data::Query q(commercial(), "SELECT MAX(REQNRO) FROM FRNREQMAS WHERE UTILIZADOR = :U");
    q.bind("U", kUser).exec();
    return q.next() ? q.value(0).toInt() : 0;
}

// The cases, each on a window of its own over a fresh installation of one backend.
class PageCases {
public:
    // False when the backend is not there (no PostgreSQL test cluster).
    bool start(const QString &backend)
    {
        m_session = std::make_unique<planwindow::Session>(backend);
        return m_session->inst != nullptr;
    }
    void stop() { m_session.reset(); }

    void cellRulesRefuseWithTheirMessages();
    void otherSupplierKeepsPriceAndDiscount();
    void navigatorMovesOverTheRows();
    void enterMovesToTheNextCell();
    static void cellTextsReadAsShown_data();
    void cellTextsReadAsShown();
    void checkStopsOnTheRowAsTheGridShowsIt();
    static void processWritesTheRequisitionAndAsksToPrint_data();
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

inline void PageCases::cellRulesRefuseWithTheirMessages()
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

inline void PageCases::otherSupplierKeepsPriceAndDiscount()
{
    auto w = openOnThePage();
    QVERIFY(w);
    const int tela = rowOf(model(*w), QStringLiteral("TELA"));
    QVERIFY(tela >= 0);
    QTableView *grid = w->requisitions->DbGridEnc;
    grid->setFocus();
    // The lists belong to the supplier, price and delivery cells: none opens on the quantity.
    grid->setCurrentIndex(model(*w).index(tela, AssignmentModel::Quantity));
    m_session->prompter->clear();
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(m_session->prompter->texts(Kind::Lookup), QStringList());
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

inline void PageCases::navigatorMovesOverTheRows()
{
    auto w = openOnThePage();
    QVERIFY(w);
    QTableView *grid = w->requisitions->DbGridEnc;
    const int rows = model(*w).rowCount();
    QVERIFY(rows >= 3);
    ui::Navigator *nav = w->requisitions->DBNavigator1;
    const auto enabled = [nav] {
        QString out;
        for (const char *name : {"First", "Prior", "Next", "Last"})
            out += nav->button(QLatin1String(name))->isEnabled() ? u'1' : u'0';
        return out;
    };
    QSignalSpy articles(w->requisitions, &planning::RequisitionPage::articleChanged);
    const auto article = [&](int row) { return model(*w).rows().at(row).article; };

    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(enabled(), QStringLiteral("0011"));
    press(nav->button("Last"));
    QCOMPARE(grid->currentIndex().row(), rows - 1);
    QCOMPARE(grid->currentIndex().column(), int(AssignmentModel::Quantity));
    QCOMPARE(enabled(), QStringLiteral("1100"));
    QCOMPARE(articles.last().at(0).toString(), article(rows - 1)); // the photograph follows
    press(nav->button("Prior"));
    QCOMPARE(grid->currentIndex().row(), rows - 2);
    QCOMPARE(enabled(), QStringLiteral("1111"));
    press(nav->button("First"));
    QCOMPARE(grid->currentIndex().row(), 0);
    QVERIFY(grid->hasFocus());

    // A quantity being typed is taken, with its rule, when the navigator leaves the row.
    const int tela = rowOf(model(*w), QStringLiteral("TELA"));
    QVERIFY(tela >= 0);
    grid->setCurrentIndex(model(*w).index(tela, AssignmentModel::Quantity));
    QTest::keyClicks(grid, QStringLiteral("0"));
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    press(nav->button(tela == rows - 1 ? "Prior" : "Next"));
    QCOMPARE(grid->currentIndex().row(), tela == rows - 1 ? tela - 1 : tela + 1);
    const planning::AssignmentRow row = model(*w).rows().at(tela);
    QCOMPARE(std::tuple(row.quantity, row.process, row.supplierName, row.price),
             std::tuple(0.0, QStringLiteral("N"), QString(), 0.0));
    QVERIFY(grid->hasFocus());
}

inline void PageCases::enterMovesToTheNextCell()
{
    auto w = openOnThePage();
    QVERIFY(w);
    QTableView *grid = w->requisitions->DbGridEnc;
    const auto at = [grid] { return std::pair(grid->currentIndex().row(), grid->currentIndex().column()); };
    QVERIFY(grid->hasFocus());
    QCOMPARE(at(), std::pair(0, int(AssignmentModel::Quantity)));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(at(), std::pair(0, int(AssignmentModel::Supplier)));
    QTest::keyClick(grid, Qt::Key_Backtab);
    QCOMPARE(at(), std::pair(0, int(AssignmentModel::Quantity)));
    // From the row's last cell to the next row's first; the grid keeps the focus and the window
    // its calculation.
    grid->setCurrentIndex(model(*w).index(0, AssignmentModel::Process));
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(at(), std::pair(1, int(AssignmentModel::Article)));
    QVERIFY(grid->hasFocus());
    QVERIFY(w->calculated());
    QCOMPARE(w->TbEncomendas->currentWidget(), w->requisitions);
}

inline void PageCases::cellTextsReadAsShown_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("told");
    const int quantity = AssignmentModel::Quantity, price = AssignmentModel::Price;
    QTest::newRow("thousands") << quantity << "1.250"
                               << "1250,000" << QStringList();
    QTest::newRow("decimal comma") << quantity << "7,5"
                                   << "7,500" << QStringList();
    QTest::newRow("price to four places") << price << "1,3333"
                                          << "1,3333" << QStringList();
    QTest::newRow("not a number") << quantity << "7x"
                                  << "50,000" << QStringList{"Quantidade : '7x' não é um número válido"};
    QTest::newRow("not a day") << int(AssignmentModel::Delivery) << "31/02/2026"
                               << "16/03/2026" << QStringList{"Entrega : '31/02/2026' não é uma data válida"};
    QTest::newRow("day typed") << int(AssignmentModel::Delivery) << "1/4/2026"
                               << "01/04/2026" << QStringList();
    QTest::newRow("supplier name typed") << int(AssignmentModel::SupplierName) << "SUL, FILIAL"
                                         << "SUL, FILIAL" << QStringList();
}

inline void PageCases::cellTextsReadAsShown()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QStringList, told);
    auto w = openOnThePage();
    QVERIFY(w);
    const int tela = rowOf(model(*w), QStringLiteral("TELA"));
    QVERIFY(tela >= 0);
    // The delivery is proposed for today: make it the works' day, as the refused cases expect.
    planning::AssignmentRow row = model(*w).rows().at(tela);
    row.delivery = QDateTime(kWorkingDate, QTime(10, 0));
    model(*w).replaceRow(tela, row);
    m_session->prompter->clear();
    typeInCell(w->requisitions->DbGridEnc, tela, column, typed);
    QCOMPARE(m_session->prompter->texts(Kind::Error) + m_session->prompter->messages(), told);
    QCOMPARE(model(*w).index(tela, column).data().toString(), shown);
}

inline void PageCases::checkStopsOnTheRowAsTheGridShowsIt()
{
    auto w = openOnThePage();
    QVERIFY(w);
    QTableView *grid = w->requisitions->DbGridEnc;
    // The first row, without a supplier or a price, gets the supplier with the highest number:
    // stored, it sorts after TELA, while the grid keeps showing it first.
    QCOMPARE(std::pair(model(*w).rows().at(0).supplier, model(*w).rows().at(0).price), std::pair(0, 0.0));
    const QString first = model(*w).rows().at(0).article;
    typeInCell(grid, 0, AssignmentModel::Supplier, QStringLiteral("20"));
    QCOMPARE(model(*w).rows().at(0).process, QStringLiteral("S"));
    grid->setCurrentIndex(model(*w).index(model(*w).rowCount() - 1, AssignmentModel::Quantity));
    const int before = highestRequisition();
    m_session->prompter->clear();
    press(w->requisitions->BotProcessar);
    QCOMPARE(m_session->prompter->messages(), QStringList{planning::kRowWithoutPrice});
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(model(*w).rows().at(0).article, first);
    QCOMPARE(highestRequisition(), before);
}

inline void PageCases::processWritesTheRequisitionAndAsksToPrint_data()
{
    QTest::addColumn<bool>("print");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

inline void PageCases::processWritesTheRequisitionAndAsksToPrint()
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
    QSignalSpy ended(w.get(), &TTESSF040::calculationEnded);
    press(w->requisitions->BotProcessar);
    QCOMPARE(m_session->prompter->messages() + m_session->prompter->texts(Kind::Error), QStringList());

    const int number = highestRequisition();
    QCOMPARE(number, before + 1);
    QCOMPARE(w->requisitions->LabelRequisicao->text(), QStringLiteral("Requisição nº : %1").arg(number));
    QCOMPARE(m_session->prompter->texts(Kind::Confirm), QStringList{planning::kAskPrint});
    // TELA alone has a supplier: 50 x 1.3333 = 66.665, rounded on its decimal value. (The reads
    // are done before the window goes on: an unfinished one would hold its snapshot of the file.)
    {
        data::Query lines(commercial(),
                          "SELECT ARTIGO, VALILIQUIDO FROM FRNREQDET WHERE UTILIZADOR = :U AND REQNRO = :R");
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
    if (!print) {
        QVERIFY(!w->calculating());
        QCOMPARE(ended.count(), 0);
        return;
    }

    // Once the preview is closed the needs are calculated anew, the new requisition now covering
    // TELA, without the window being left and activated again.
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

inline void PageCases::rowWithoutQuantityThroughRealMessage()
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

} // namespace reqpage
