// The requirements window TTESSF040 driven as a user would over the planning works: the checks of
// its activation and of its limits, the pre-selection grid whose quantities and ticks the
// calculation explodes, a calculation stopped while it waits, the grids of the needs and of the
// supplier orders, the lookups and the article photograph.
#include "requirements_window_fixture.h"

#include "planning/article_photograph.h"
#include "planning/need_origin_panel.h"
#include "planning/supplier_order_page.h"
#include "support/grid_exports.h"
#include "support/real_messages.h"
#include "ui/application.h"
#include "ui/db_grid.h"
#include "ui/status_bar.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTableWidget>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>

using namespace planfixture;
using planning::TTESSF040;
using planwindow::tabThroughLimits;
using planwindow::waitForCalculation;
using testsupport::focused;
using testsupport::press;

namespace {

// One text per row of a grid, its cells as shown, joined by "|".
QStringList gridRows(const ui::DbGrid *grid)
{
    // Cells with a check state become S or N, the values the table holds for a tick. Other cells
    // give their display text, so number formats are compared too.
    QStringList rows;
    const QAbstractItemModel *m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex i = m->index(r, c);
            const QVariant check = i.data(Qt::CheckStateRole);
            cells << (check.isValid() ? (check.toInt() == Qt::Checked ? QStringLiteral("S") : QStringLiteral("N"))
                                      : i.data().toString());
        }
        rows << cells.join(u'|');
    }
    return rows;
}

// The format the grids use for quantities: 90 is shown as "90,000", with a decimal comma and three
// decimals.
QString quantity(double v)
{
    return data::formatNumber(v, QStringLiteral("#,##0.000"));
}

// The needs grid as the engine's rows of `user` would fill it.
QStringList engineNeedRows(const QString &user)
{
    // Reads the stored needs and calculates nothing, so a calculation for `user` must have run
    // before. The order of the fields has to match the columns of DBGrid21, with which the texts
    // are compared.
    planning::RequirementsService s(planfixture::session(user), commercial());
    QStringList rows;
    for (const planning::NeedRow &n : s.needs())
        rows << QStringList{n.article,
                            n.designation,
                            n.unit,
                            quantity(n.consumption),
                            quantity(n.stock),
                            quantity(n.supplierOrders),
                            quantity(n.requisitions),
                            quantity(n.toRequest),
                            n.level}
                    .join(u'|');
    return rows;
}

// Positions in dbgrid1, counted from 0. In "1|ALFA|EST-100|ESTAMPADO
// FLORES|90,000|10,000|90,000|S" the second 90,000 is cell 6, the quantity to process, and S is
// cell 7.
const int kQuantityColumn = 6;
const int kTickColumn = 7;

// A click on the row's first cell, then the arrow keys to the column.
void goToCell(ui::DbGrid *grid, int row, int column)
{
    // The click goes to column 0 so that it only selects the row; clicking the target itself could
    // already change a tick or open an editor.
    testsupport::clickCell(grid, row, 0);
    for (int c = 0; c < column; ++c)
        QTest::keyClick(grid, Qt::Key_Right);
}

} // namespace

// Each test opens the window from a new planwindow::Session and drives it with keys and clicks.
// Messages go to the session's recording prompter, where the tests read them afterwards, except in
// the test that installs the real one.
class TestRequirementsWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void activationChecks_data();
    void activationChecks();
    void emptyOrderLimitThroughRealMessage();
    void limitsRefused_data();
    void limitsRefused();
    void preSelectionWithItsOrderLines();
    void adjustedPreSelectionIsExploded_data();
    void adjustedPreSelectionIsExploded();
    void supplierOrdersOfTheCurrentMaterial();
    void supplierLinesInAnotherLetterCase();
    void stoppedCalculationLeavesTheTables();
    void originOfTheCurrentNeed();
    void everyGridExportsItsRows();
    void lookupsFillTheLimitSide_data();
    void lookupsFillTheLimitSide();
    void photographOfTheCurrentArticle_data();
    void photographOfTheCurrentArticle();
    void paymentTermText_data();
    void paymentTermText();

private:
    // The window with the pre-selection of the default limits built and the grid focused.
    std::unique_ptr<TTESSF040> openWithPreSelection()
    {
        // Null when the window does not open, which callers check. With no texts to type the
        // limits keep their defaults, and leaving the upper article, the last limit, builds the
        // pre-selection.
        auto w = m_session->open();
        if (!w) return nullptr;
        tabThroughLimits({}, QStringLiteral("Edit_ArtNro2"));
        return w;
    }
    // Runs BotBegin to its end.
    bool calculate(TTESSF040 &w)
    {
        // Created before the button is pressed: a spy records only what is emitted after its
        // construction, so a quick run could otherwise end unnoticed. False means the end was not
        // seen.
        QSignalSpy ended(&w, &TTESSF040::calculationEnded);
        press(w.BotBegin);
        return waitForCalculation(ended);
    }

    std::unique_ptr<planwindow::Session> m_session;
};

void TestRequirementsWindow::init()
{
    m_session = std::make_unique<planwindow::Session>();
}

void TestRequirementsWindow::cleanup()
{
    // The windows are locals of the test functions and are gone by now, so the session they work
    // on can be closed.
    m_session.reset();
}

// Each case takes away one of the parameters the activation asks for. Only the missing commercial
// parameters are announced with a beep.
void TestRequirementsWindow::activationChecks_data()
{
    QTest::addColumn<bool>("commercialParameters");
    QTest::addColumn<QString>("department"); // null: no row 1 in the program's parameters
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("beeps");
    QTest::newRow("all parameters") << true << "COMPRAS" << "" << 0;
    QTest::newRow("no commercial parameters of the year") << false << "COMPRAS" << planning::kNoCommercialParameters
                                                          << 1;
    // A null text and an empty one are different cases: null inserts no row at all, while "" on
    // the next row inserts one whose department is empty.
    QTest::newRow("no general parameters") << true << QString() << planning::kNoGeneralParameters << 0;
    QTest::newRow("no purchasing department") << true << "" << planning::kNoPurchasingDepartment << 0;
}

// Does not call writeWorks, so the parameters present are just those inserted here.
void TestRequirementsWindow::activationChecks()
{
    QFETCH(bool, commercialParameters);
    QFETCH(QString, department);
    QFETCH(QString, message);
    QFETCH(int, beeps);
    if (commercialParameters)
        data::execute(commercial(), "INSERT INTO PARGER (ANO, PATHFOTO, EXTFOTO) VALUES ('2026', 'fotos', '.jpg')");
    if (!department.isNull())
        data::execute(program(), "INSERT INTO PARGER (CODIGO, TIPOPRECO, DEPARTAMENTO) VALUES (1, 'PMC', :D)",
                      {{"D", department}});
    // The window object is returned even when its activation is refused; what tells the two apart
    // is whether it is visible.
    auto w = m_session->open();
    QVERIFY(w);
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_session->prompter->beeps(), beeps);
    QCOMPARE(w->isVisible(), message.isEmpty());
    // A refused activation shows no window, so there are no defaults to check.
    if (!message.isEmpty()) return;
    // The defaults of the first activation: every order, customer and article, the working day.
    QCOMPARE(focused(), QStringLiteral("Edit_EncNro1"));
    QCOMPARE(w->Edit_EncNro2->text(), QStringLiteral("999999999"));
    QCOMPARE(w->Edit_DatEnt1->text(), QStringLiteral("16/03/2026"));
    QCOMPARE(w->Edit_DatEnt2->text(), QStringLiteral("16/03/2026"));
    QCOMPARE(w->Edit_NomeCli->text(), QStringLiteral("%"));
    QCOMPARE(w->Edit_ArtNro2->text(), planning::kLastArticle);
    QCOMPARE(w->TBEncome->tabText(w->TBEncome->currentIndex()), QStringLiteral("Pré-Selecção"));
    // Nothing is pre-selected yet, so there is nothing to calculate.
    QVERIFY(!w->BotBegin->isEnabled());
    QCOMPARE(w->StatusBar->panelText(1), QStringLiteral("Tessaril"));
}

void TestRequirementsWindow::emptyOrderLimitThroughRealMessage()
{
    writeWorks();
    auto w = m_session->open();
    QVERIFY(w);
    // Installed after the window is open, so that only the message under test is shown as a real
    // dialog.
    m_session->installRealPrompter();
    testsupport::type(w->Edit_EncNro1, QString());
    // Arranged before the Tab key: the message is modal and holds up the key's processing until it
    // is answered, so an answer prepared afterwards would come too late.
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    testsupport::tab();
    QTRY_VERIFY(answered->answered);
    QCOMPARE(answered->text, planning::kInvalidOrderLimits);
    // Closing a dialog activates the window again. That must not run the first activation's work,
    // which would put back the defaults and move the focus.
    QVERIFY(testsupport::reactivate(*w));
    // The focus stayed, and the reactivation started nothing over: the typing goes on there.
    QCOMPARE(focused(), QStringLiteral("Edit_EncNro1"));
    // Typed without naming an edit, so the text lands wherever the focus really is.
    testsupport::type(QStringLiteral("1001"));
    testsupport::tab();
    QCOMPARE(focused(), QStringLiteral("Edit_EncNro2"));
    QCOMPARE(w->limits().ordersFrom, 1001);
}

// `typed` lists what is entered on the way, and "Edit=" with nothing after it empties that edit.
// `focus` is where the user must find himself after the message, not always the edit that refused.
void TestRequirementsWindow::limitsRefused_data()
{
    QTest::addColumn<QString>("typed"); // "Edit=text;Edit=text", typed on the way
    QTest::addColumn<QString>("last");  // the edit whose check refuses
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("focus");
    QTest::newRow("empty lower order") << "Edit_EncNro1=" << "Edit_EncNro1" << planning::kInvalidOrderLimits << 1
                                       << "Edit_EncNro1";
    // The pair is refused at its second edit, but the focus goes back to the first, because both
    // are cleared.
    QTest::newRow("upper order below the lower")
        << "Edit_EncNro1=1003;Edit_EncNro2=1002" << "Edit_EncNro2" << planning::kInvalidOrderLimits << 1
        << "Edit_EncNro1";
    QTest::newRow("empty upper order") << "Edit_EncNro2=" << "Edit_EncNro2" << planning::kInvalidOrderLimits << 1
                                       << "Edit_EncNro1";
    QTest::newRow("empty lower date") << "Edit_DatEnt1=" << "Edit_DatEnt1" << planning::kInvalidDate << 1
                                      << "Edit_DatEnt1";
    // Eight digits, as typed without separators: 31 February has the right form and must be
    // refused as a day.
    QTest::newRow("no such day") << "Edit_DatEnt1=31022026" << "Edit_DatEnt1" << planning::kInvalidDate << 1
                                 << "Edit_DatEnt1";
    // The one refusal in this table without a beep.
    QTest::newRow("empty upper date") << "Edit_DatEnt2=" << "Edit_DatEnt2" << planning::kInvalidDate << 0
                                      << "Edit_DatEnt2";
    QTest::newRow("upper date before the lower")
        << "Edit_DatEnt2=15032026" << "Edit_DatEnt2" << planning::kInvalidDateLimits << 1 << "Edit_DatEnt2";
    QTest::newRow("empty upper customer") << "Edit_CliNro2=" << "Edit_CliNro2" << planning::kInvalidCustomerLimits
                                          << 1 << "Edit_CliNro2";
    QTest::newRow("upper customer below the lower") << "Edit_CliNro1=2;Edit_CliNro2=1" << "Edit_CliNro2"
                                                    << planning::kInvalidCustomerLimits << 1 << "Edit_CliNro2";
    QTest::newRow("empty upper article") << "Edit_ArtNro2=" << "Edit_ArtNro2" << planning::kInvalidArticleLimits << 1
                                         << "Edit_ArtNro2";
    QTest::newRow("upper article before the lower") << "Edit_ArtNro1=EST-300;Edit_ArtNro2=EST-200" << "Edit_ArtNro2"
                                                    << planning::kInvalidArticleLimits << 1 << "Edit_ArtNro2";
    // Each limit passes its own check here. The refusal comes from the pre-selection, which finds
    // no rows once the last limit is left.
    QTest::newRow("nothing within the limits") << "Edit_NomeCli=O'NEILL%" << "Edit_ArtNro2"
                                               << planning::kNoOrdersWithinLimits << 1 << "Edit_EncNro1";
}

void TestRequirementsWindow::limitsRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, last);
    QFETCH(QString, message);
    QFETCH(int, beeps);
    QFETCH(QString, focus);
    writeWorks();
    auto w = m_session->open();
    QVERIFY(w);
    QMap<QString, QString> texts;
    // Split at the first equals sign. An emptied edit is in the map with an empty text, which is
    // not the same as an edit missing from it, which keeps its default.
    for (const QString &pair : typed.split(u';'))
        texts.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    tabThroughLimits(texts, last);
    // Exactly one message: a refusal that moved the focus and so set off a second check would show
    // up here.
    QCOMPARE(m_session->prompter->messages(), QStringList{message});
    QCOMPARE(m_session->prompter->beeps(), beeps);
    QCOMPARE(focused(), focus);
    QVERIFY(!w->BotBegin->isEnabled());
    // A refusal leaves no rows behind in the table.
    QCOMPARE(workRows("LOGSELENC"), QStringList());
    if (last == u"Edit_EncNro2") {
        // Both order limits are cleared, to be typed again.
        QCOMPARE(w->Edit_EncNro1->text(), QString());
        QCOMPARE(w->Edit_EncNro2->text(), QString());
    }
}

void TestRequirementsWindow::preSelectionWithItsOrderLines()
{
    writeWorks();
    auto w = openWithPreSelection();
    QVERIFY(w);
    QCOMPARE(m_session->prompter->messages(), QStringList());
    // With the pre-selection built, the focus goes from the limits to the grid, ready for
    // adjusting quantities and ticks.
    QCOMPARE(focused(), QStringLiteral("dbgrid1"));
    QVERIFY(w->BotBegin->isEnabled());
    QCOMPARE(gridRows(w->dbgrid1),
             QStringList({"1|ALFA|EST-100|ESTAMPADO FLORES|90,000|10,000|90,000|S",
                          "1|ALFA|EST-400|ESTAMPADO XADREZ|10,000|0,000|10,000|S",
                          "2|BETA|EST-200|ESTAMPADO RISCAS|120,000|0,000|120,000|S",
                          "2|BETA|EST-300|ESTAMPADO LISO|30,000|500,000|0,000|N"}));
    // The last row is current, in editing while the grid has the focus, with its order lines.
    QCOMPARE(w->LOGSELENC.currentRow(), 3);
    QCOMPARE(w->LOGSELENC.state(), data::Dataset::State::Edit);
    QCOMPARE(gridRows(w->DBGrid2), QStringList({"1002|01/02/2026|16/03/2026||||30,000|"}));
    // A row with lines of other days and of another type shows only those within the limits.
    testsupport::clickCell(w->dbgrid1, 0);
    // EST-100 in the first row: the lines of 60 and 40 for the working date are listed, the 5 of
    // the next day are not.
    QCOMPARE(w->ENCCLIDET2.rowCount(), 2);
    QCOMPARE(w->ENCCLIDET2.value(0, "DETAIL").toInt(), 1);
    QCOMPARE(w->ENCCLIDET2.value(1, "DETAIL").toInt(), 2);
}

// Together the cases cover a tick alone, a quantity alone, a quantity for a row that began with 0
// and no tick, and both changes on one row. Quantities are typed with a decimal comma: "12,5" is
// twelve and a half.
void TestRequirementsWindow::adjustedPreSelectionIsExploded_data()
{
    QTest::addColumn<QString>("article"); // the row adjusted in the grid
    QTest::addColumn<QString>("typed");   // a quantity typed into it, or nothing
    QTest::addColumn<bool>("untick");
    QTest::newRow("EST-400 unticked") << "EST-400" << "" << true;
    QTest::newRow("EST-100 to 45") << "EST-100" << "45" << false;
    QTest::newRow("stock above the order given a quantity") << "EST-300" << "12,5" << false;
    QTest::newRow("EST-200 to 1.000 and unticked") << "EST-200" << "1.000" << true;
}

void TestRequirementsWindow::adjustedPreSelectionIsExploded()
{
    QFETCH(QString, article);
    QFETCH(QString, typed);
    QFETCH(bool, untick);
    writeWorks();
    auto w = openWithPreSelection();
    QVERIFY(w);
    // Looked up by article, so the cases do not depend on the order of the grid's rows.
    const int row = w->LOGSELENC.findRow("ARTIGO", {article});
    QVERIFY(row >= 0);
    if (!typed.isEmpty()) {
        goToCell(w->dbgrid1, row, kQuantityColumn);
        // The first key opens the cell's editor, which takes the others.
        for (const QChar ch : typed)
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        // Sent to whatever has the focus, which is the cell's editor at this point; the key ends
        // the typing and hands the focus back to the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The typing ends in the grid.
        QCOMPARE(focused(), QStringLiteral("dbgrid1"));
    }
    if (untick) {
        // Moves to the cell again from the first column, since the typing above may have left
        // another cell current.
        goToCell(w->dbgrid1, row, kTickColumn);
        QTest::keyClick(w->dbgrid1, Qt::Key_Space);
    }
    QVERIFY(calculate(*w));
    QCOMPARE(m_session->prompter->messages(), QStringList());
    QVERIFY(w->calculated());

    // The engine's oracle: another user's pre-selection with the same change.
    const QString other = QStringLiteral("OUTRO");
    // The same change is made for a second user by SQL and calculated by the engine without the
    // window. Any difference between the two users' rows then comes from what the window did with
    // the keys.
    planning::RequirementsService engine(planfixture::session(other), commercial());
    engine.buildPreSelection(planning::PlanLimits::defaults(kWorkingDate));
    // The typed text goes through data::parseText, so this row gets the number its notation stands
    // for.
    if (!typed.isEmpty())
        data::execute(program(), "UPDATE LOGSELENC SET QUANTIDADE = :Q WHERE UTIL = :U AND ARTIGO = :A",
                      {{"Q", data::parseText(typed, data::FieldType::Float)}, {"U", other}, {"A", article}});
    if (untick)
        data::execute(program(), "UPDATE LOGSELENC SET PROCESSAR = 'N' WHERE UTIL = :U AND ARTIGO = :A",
                      {{"U", other}, {"A", article}});
    engine.calculate(planning::PlanLimits::defaults(kWorkingDate));
    QVERIFY(!engine.needs().isEmpty());
    // In this case the needs are known from the fixture, so the oracle itself is checked against
    // fixed texts and not just against the window.
    if (article == u"EST-400" && typed.isEmpty()) QCOMPARE(needTexts(engine.needs()), expectedNeedTexts());
    QCOMPARE(preSelection(), preSelection(other));
    QCOMPARE(engineNeedRows(kUser), engineNeedRows(other));
    // The window shows the needs on "Consumos", row for row as the engine reads them.
    QCOMPARE(w->TBEncome->currentIndex(), 1);
    QCOMPARE(w->TbEncomendas->tabText(w->TbEncomendas->currentIndex()), QStringLiteral("Consumos"));
    // The expected rows are read from the tables after the run, so a grid not refreshed by the
    // calculation would differ.
    QCOMPARE(gridRows(w->DBGrid21), engineNeedRows(kUser));
    // Rows left with nothing to process are gone from the grid as from the table.
    QCOMPARE(w->LOGSELENC.rowCount(), int(preSelection().size()));
    QCOMPARE(w->StatusBar->panelText(0), QString());
    QVERIFY(!w->ProgressBar->isVisible());
}

void TestRequirementsWindow::supplierOrdersOfTheCurrentMaterial()
{
    writeWorks();
    // Only order 501 gets an address, a payment term and a value. Order 502 stays without them,
    // which the end of the test relies on.
    data::execute(commercial(), "UPDATE FRNENCMAS SET MORADA1 = 'RUA DO CANAL 7', CODPOSTAL = '4700-001',"
                                " CNDPGT = 3, MOEDA = 'EUR', CAMBIO = 1, VALTOT = 412.5 WHERE ENCNRO = 501");
    data::execute(commercial(), "INSERT INTO CODPOSTAL (CODPOSTAL, LOCALIDADE) VALUES ('4700-001', 'BRAGA')");
    data::execute(commercial(),
                  "INSERT INTO CNDPGT (CODIGO, NRDIAS, DESCRI, PRCDESC, TIPDOC) VALUES (3, 30, 'DIAS DATA FACTURA', 2, 'F')");
    auto w = openWithPreSelection();
    QVERIFY(w);
    QVERIFY(calculate(*w));
    QCOMPARE(m_session->prompter->messages(), QStringList());
    // LIGANTE has two need rows, one for each level, so the article alone would not say which
    // becomes current.
    QVERIFY(w->LOGARTIGOS.locate("ARTIGO;FICTEC", {"LIGANTE", "QUADROS"}));
    w->TbEncomendas->setCurrentIndex(1);
    planning::SupplierOrderPage &page = *w->supplierOrders;
    QCOMPARE(page.Label_TotEncFrn->text(), QStringLiteral("20,000"));
    // The open lines 501/2 and 501/4 (501/3 is received), once per need row of the material.
    QCOMPARE(page.LOGFRNENC.rowCount(), 4);
    page.TbFornec->setCurrentIndex(1);
    // Finds the edit by its object name at every call, so the text read is the one shown at that
    // moment.
    auto text = [&w](const char *edit) { return testsupport::child<QLineEdit>(*w, edit)->text(); };
    QCOMPARE(text("Edit_FrnNom"), QStringLiteral("FORNECEDOR UM"));
    QCOMPARE(text("Edit_Localidade"), QStringLiteral("BRAGA"));
    // Put together from the row of CNDPGT with code 3: 30 days, type F, the description and the
    // discount of 2.
    QCOMPARE(text("Edit_CndPgtDes"), QStringLiteral("30 F DIAS DATA FACTURA 2%"));
    QCOMPARE(text("Edit_ValTot"), data::formatCurrency(412.5));
    QCOMPARE(page.FRNENCDET.rowCount(), 4);
    // Another material follows: FIO is on two lines of order 502.
    w->LOGARTIGOS.locate("ARTIGO", {"FIO"});
    QCOMPARE(page.Label_TotEncFrn->text(), QStringLiteral("150,000"));
    QCOMPARE(gridRows(page.DBGrid35), QStringList({"502|10/01/2026|30/03/2026|31|FORNECEDOR DOIS|100,000|100,000",
                                                   "502|10/01/2026|30/03/2026|31|FORNECEDOR DOIS|50,000|50,000"}));
    QCOMPARE(text("Edit_FrnNom"), QStringLiteral("FORNECEDOR DOIS"));
    // Order 502 has no payment term, so the text of 501 must be cleared and not left standing.
    QCOMPARE(text("Edit_CndPgtDes"), QString());
}

void TestRequirementsWindow::supplierLinesInAnotherLetterCase()
{
    writeCodesInTwoLetterCases();
    auto w = openWithPreSelection();
    QVERIFY(w);
    QVERIFY(calculate(*w));
    // The two spellings make one need; the page must then find the supplier lines of both, which a
    // comparison of the exact code would miss.
    QCOMPARE(w->LOGARTIGOS.rowCount(), 1);
    // Both lines of the material, the one that names it in small letters included.
    QCOMPARE(w->supplierOrders->LOGFRNENC.rowCount(), 2);
    QCOMPARE(w->supplierOrders->Label_TotEncFrn->text(), QStringLiteral("25,000"));
}

void TestRequirementsWindow::stoppedCalculationLeavesTheTables()
{
    writeWorks();
    auto w = openWithPreSelection();
    QVERIFY(w);
    QVERIFY(calculate(*w));
    // The state after a complete calculation. The stopped run and the last, complete one are both
    // compared with it.
    const QStringList before = allWorkRows();
    QVERIFY(!workRows("LOGARTIGOS").isEmpty());
    // Back on the pre-selection from the needs grid by its tab: the focus passed on along the tab
    // order enters no limit edit, so nothing is emptied.
    QTabBar *tabs = w->TBEncome->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QCOMPARE(w->TBEncome->currentIndex(), 0);
    QCOMPARE(allWorkRows(), before);
    QVERIFY(w->BotBegin->isEnabled());
    QCOMPARE(focused(), QStringLiteral("dbgrid1"));
    // Forgets the messages so far, so the check after the stop sees only those of the stopped run.
    m_session->prompter->clear();

    // Another program holds the program database: the run waits for it, and is stopped meanwhile.
    const setup::CompanyDefinition c = m_session->inst->company();
    const QString lockName = QStringLiteral("LOCK");
    // A connection of its own, because the lock has to be held by someone other than the window's
    // connections.
    QSqlDatabase lock = data::openConnection(m_session->inst->config(), lockName, c.programAlias, m_session->inst->login());
    {
        data::Transaction held(lock);
        // Matches no row and changes nothing, but in SQLite an UPDATE takes the write lock even so
        // and keeps it until the transaction ends. The calculation therefore has to wait at its
        // first write.
        data::execute(lock, "UPDATE LOGCALCULO SET UTIL = UTIL WHERE UTIL = 'NINGUEM'");
        QSignalSpy ended(w.get(), &TTESSF040::calculationEnded);
        press(w->BotBegin);
        // Pressing the button returns while the run is still waiting, which shows that the
        // calculation does not block the window.
        QVERIFY(w->calculating());
        QCOMPARE(w->StatusBar->panelText(0), planning::kCalculationRunning);
        QVERIFY(w->ProgressBar->isVisible());
        // The window goes on painting and taking events; nothing but the stop button takes input.
        QTest::qWait(100);
        QVERIFY(w->calculating());
        QVERIFY(!w->findChild<QWidget *>("PanelLimites")->isEnabled());
        QVERIFY(!w->TBEncome->isEnabled());
        // Pressed while the lock is still held, so the stop is certain to be there before the run
        // can write anything. The commit that follows frees the database and lets the run go on
        // and notice it.
        press(w->BotStop);
        held.commit();
        QVERIFY(waitForCalculation(ended));
    }
    // The handle is let go before the connection is closed, since Qt complains when a connection
    // is removed while a QSqlDatabase still refers to it. The transaction has already ended with
    // the block above.
    lock = QSqlDatabase();
    data::closeConnection(lockName);
    QCOMPARE(m_session->prompter->messages(), QStringList());
    QCOMPARE(allWorkRows(), before);
    QVERIFY(!w->calculated());
    QCOMPARE(w->StatusBar->panelText(0), QString());
    QCOMPARE(focused(), QStringLiteral("dbgrid1"));
    // The window is usable again: the next calculation runs to its end.
    QVERIFY(calculate(*w));
    QVERIFY(w->calculated());
    // The pre-selection has not changed since the first calculation, so the complete run arrives
    // at the same rows.
    QCOMPARE(allWorkRows(), before);
}

// Every grid needs rows before it is exported, hence the calculation and the opened origin panel:
// an export of an empty grid would prove little.
void TestRequirementsWindow::everyGridExportsItsRows()
{
    writeWorks();
    auto w = openWithPreSelection();
    QVERIFY(w);
    QVERIFY(calculate(*w));
    QVERIFY(w->LOGARTIGOS.rowCount() > 0);
    press(w->BotOrigem);
    QVERIFY(w->needOrigin->GridOrigem->rowCount() > 0);
    QTemporaryDir dir;
    // Faults are collected and compared at the end, so one run names each grid that fails and not
    // just the first.
    QStringList faults;
    for (const char *name : {"dbgrid1", "DBGrid2", "DBGrid21", "GridOrigem", "DBGrid35", "DBGrid36"}) {
        // Looked up as QTableView, the common base, because GridOrigem is a QTableWidget while
        // others are ui::DbGrid.
        auto *grid = w->findChild<QTableView *>(QLatin1String(name));
        if (!grid)
            faults << QLatin1String(name) + QStringLiteral(": not found");
        else if (const QString fault = testsupport::exportedGridFault(grid, QDir(dir.path())); !fault.isEmpty())
            faults << fault;
    }
    QCOMPARE(faults, QStringList());
}

void TestRequirementsWindow::originOfTheCurrentNeed()
{
    writeWorks();
    auto w = openWithPreSelection();
    QVERIFY(w);
    QVERIFY(calculate(*w));
    QVERIFY(!w->needOrigin->isVisible());
    // LIGANTE is reached through frame 1 and through paste 10: each need row shows its own paths.
    const int frameRow = w->LOGARTIGOS.findRow("ARTIGO;FICTEC", {"LIGANTE", "QUADROS"});
    QVERIFY(frameRow >= 0);
    // The middle of the row's first cell in viewport coordinates, which is what the simulated
    // clicks expect.
    const QPoint at = w->DBGrid21->visualRect(w->DBGrid21->model()->index(frameRow, 0)).center();
    QTest::mouseClick(w->DBGrid21->viewport(), Qt::LeftButton, {}, at);
    // A double click on a need opens the origin panel, as BotOrigem does; the single click before
    // it makes the row current, as a real mouse would.
    QTest::mouseDClick(w->DBGrid21->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(w->needOrigin->isVisible());
    // Reads the cells anew at each call, so the same lambda serves before and after the current
    // need changes.
    auto column = [&w](int c) {
        QStringList out;
        for (int r = 0; r < w->needOrigin->GridOrigem->rowCount(); ++r)
            out << w->needOrigin->GridOrigem->item(r, c)->text();
        return out;
    };
    // Columns of the origin grid. This kQuantityColumn hides the one at the top, which is for the
    // pre-selection grid: 10 here, 6 there.
    const int kOrder = 0, kSource = 8, kQuantityColumn = 10;
    // Sheet 100's two components on frame 1 (2 frames and 1), for order lines 1001/1 and 1001/2.
    QCOMPARE(column(kSource), QStringList(4, QStringLiteral("Quadro 1")));
    QCOMPARE(column(kOrder), QStringList({"1001", "1001", "1001", "1001"}));
    QCOMPARE(w->needOrigin->Label_TotOrigem->text(), "Total : " + quantity(67.5));
    // Following the current need: the paste's row.
    w->LOGARTIGOS.locate("ARTIGO;FICTEC", {"LIGANTE", "PASTAS"});
    QCOMPARE(column(kSource), QStringList(4, QStringLiteral("Cor 5 / Pasta 10")));
    QCOMPARE(w->needOrigin->Label_TotOrigem->text(), "Total : " + quantity(10.8));
    // The quantities as shown must add up to the total on the label. They are parsed back from
    // text and added as doubles, so they are compared with near() and not for equality.
    double sum = 0;
    for (const QString &q : column(kQuantityColumn))
        sum += data::parseText(q, data::FieldType::Float).toDouble();
    QVERIFY(near(sum, 10.8));
    // A new calculation shows the origin of its current need, also when it ran from another page.
    w->TBEncome->setCurrentIndex(0);
    // Started from the pre-selection page with the origin panel left open, so the panel has to be
    // filled again by the calculation and not by a click on a need.
    QVERIFY(calculate(*w));
    QCOMPARE(w->needOrigin->Label_Origem->text(),
             QStringLiteral("Origem de %1 (%2)")
                 .arg(w->LOGARTIGOS.value("ARTIGO").toString(), w->LOGARTIGOS.value("FICTEC").toString()));
    // Closed by its button.
    press(w->BotOrigem);
    QVERIFY(!w->needOrigin->isVisible());
}

// The key decides which list opens: Insert, Ctrl+Insert and F3 on the order limits give the same
// orders with their columns arranged differently. The titles tell which of them was shown.
void TestRequirementsWindow::lookupsFillTheLimitSide_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariant>("chosen");
    QTest::addColumn<QString>("titles");
    QTest::newRow("order by number") << "Edit_EncNro1" << int(Qt::Key_Insert) << 0 << "ENCNRO" << QVariant(1002)
                                     << "Enc.Nº|Data Emissão|Cliente Nº|Nome de Cliente";
    QTest::newRow("order by customer name")
        << "Edit_EncNro2" << int(Qt::Key_Insert) << int(Qt::ControlModifier) << "ENCNRO" << QVariant(1003)
        << "Nome de Cliente|Enc.Nº|Data Emissão";
    QTest::newRow("order by date and name") << "Edit_EncNro2" << int(Qt::Key_F3) << 0 << "ENCNRO" << QVariant(1001)
                                            << "Data Emissão|Nome de Cliente|Enc.Nº";
    QTest::newRow("article, upper side") << "Edit_ArtNro2" << int(Qt::Key_Insert) << 0 << "ARTIGO"
                                         << QVariant("EST-200") << "Artigo|Designação|Côr|Tamanho";
}

void TestRequirementsWindow::lookupsFillTheLimitSide()
{
    QFETCH(QString, edit);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, fields);
    QFETCH(QVariant, chosen);
    QFETCH(QString, titles);
    writeWorks();
    // The order lookups list headers with dates and customer names, which this adds to the
    // planning works.
    planwindow::writeOrderHeaders();
    auto w = m_session->open();
    QVERIFY(w);
    // Goes to the edit by Tab as a user would. The guard of 12 turns an edit that is never reached
    // into a failed comparison and not an endless loop.
    for (int guard = 0; guard < 12 && focused() != edit; ++guard)
        testsupport::tab();
    QCOMPARE(focused(), edit);
    m_session->prompter->clear();
    // The answer is laid down before the key is pressed, because the lookup asks for it while the
    // key is being handled.
    m_session->prompter->answerLookup(fields, {chosen});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_session->prompter->texts(ui::RecordingPrompter::Kind::Lookup), QStringList{titles});
    // The chosen value must land in the edit the key was pressed in, so an order chosen at the
    // upper limit does not fill the lower one.
    QCOMPARE(testsupport::child<QLineEdit>(*w, qPrintable(edit))->text(), chosen.toString());
}

// The name is the code without its trailing blanks, then the digit 1, then the extension: "AB100"
// gives "AB1001.jpg". A code with a slash, a backslash or two dots together gives no name, as it
// could lead out of the folder.
void TestRequirementsWindow::photographOfTheCurrentArticle_data()
{
    QTest::addColumn<QString>("article");
    QTest::addColumn<QString>("file"); // relative to the folder; empty: no photograph
    QTest::newRow("code, digit 1 and extension") << "AB100" << "AB1001.jpg";
    QTest::newRow("code with blanks after it") << "AB100   " << "AB1001.jpg";
    QTest::newRow("code with a slash") << "../AB100" << "";
    QTest::newRow("code with a backslash") << "X\\AB100" << "";
    QTest::newRow("code with two dots") << "AB..100" << "";
}

void TestRequirementsWindow::photographOfTheCurrentArticle()
{
    QFETCH(QString, article);
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString folder = dir.filePath("fotos");
    // The folder does not exist yet at this point: the function only forms the path and does not
    // ask whether the file is there.
    QCOMPARE(planning::articlePhotographFile(folder, article, ".jpg"),
             file.isEmpty() ? QString() : QDir(folder).filePath(file));
    // With no folder set there is no path either, whatever the code.
    QCOMPARE(planning::articlePhotographFile(QString(), article, ".jpg"), QString());
    if (file.isEmpty()) return;

    // The window shows it for the grid's current row, and clears the box for a row without one.
    writeWorks();
    QDir().mkpath(folder);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Only EST-100 gets a file, so the grid has rows with a photograph and rows without one.
    QVERIFY(image.save(QDir(folder).filePath("EST-1001.jpg"), "JPG"));
    // Set before the window opens, so the window never works with the folder written by the
    // fixture.
    data::execute(commercial(), "UPDATE PARGER SET PATHFOTO = :F", {{"F", folder}});
    auto w = openWithPreSelection();
    QVERIFY(w);
    QVERIFY(w->ML1->pixmap().isNull()); // EST-300, the last row, has none
    testsupport::clickCell(w->dbgrid1, 0);
    QVERIFY(!w->ML1->pixmap().isNull());
    // The second row, EST-400, has no file: the picture of the row before it must go and not stay
    // beside the wrong article.
    testsupport::clickCell(w->dbgrid1, 1);
    QVERIFY(w->ML1->pixmap().isNull());
}

// The number of days is shown without decimals and the discount with a decimal comma. A discount
// of 0 drops the whole last part, so the text ends with the description and neither "0%" nor a
// blank follows.
void TestRequirementsWindow::paymentTermText_data()
{
    QTest::addColumn<QVariant>("days");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("description");
    QTest::addColumn<double>("discount");
    QTest::addColumn<QString>("text");
    QTest::newRow("with a discount") << QVariant(30.0) << "F" << "DIAS" << 2.5 << "30 F DIAS 2,5%";
    QTest::newRow("no discount") << QVariant(60.0) << "L" << "DIAS" << 0.0 << "60 L DIAS";
}

void TestRequirementsWindow::paymentTermText()
{
    QFETCH(QVariant, days);
    QFETCH(QString, type);
    QFETCH(QString, description);
    QFETCH(double, discount);
    QFETCH(QString, text);
    QCOMPARE(planning::paymentTermText(days, type, description, discount), text);
}

// Written out because the window needs a ui::Application, where Qt's own test macro would create a
// plain one. It is built before the test object and outlives every widget; the exit code is the
// one from qExec, 0 when all tests pass.
int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestRequirementsWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_requirements_window.moc"
