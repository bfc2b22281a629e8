// The general parameters window TTESSF000 driven as a user would: the row 1 made when missing and
// saved on closing, every field check with its message and designation label, the stock checks
// only on the page "Planeamento", the lookups, the rights, and the cost-types window opened from
// its button through the main program's window table.
#include "app/window_table.h"
#include "masters/cost_types.h"
#include "masters/general_parameters.h"
#include "masters_fixture.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "ui/application.h"
#include "ui/db_edit.h"
#include "ui/status_bar.h"
#include "ui/update_error_form.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using masters::TTESSF000;
using masterstest::Session;
using testsupport::focused;
using testsupport::press;
using testsupport::type;
using Kind = ui::RecordingPrompter::Kind;

namespace {

// The order is that of the tabs: the values serve as tab indexes in showPage and are compared with
// currentIndex, so a page moved in the window must be moved here too.
enum Page { Fichas, OrcamNum, OrcamObs, Planeamento };

// Opens a window of the main program's table by its rights program, as the main program does.
void openThroughTable(const QString &program, QWidget *owner)
{
    const app::WindowEntry *entry = app::findByRightsProgram(program);
    // A failed QVERIFY returns from this function, so the entry is not dereferenced when the table
    // has no window for the program.
    QVERIFY(entry);
    app::openFunction(*entry, owner);
}

} // namespace

class TestGeneralParameters : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void missingRowIsMadeAndSavedOnClosing();
    void existingRowKeepsWhatTheWindowDoesNotShow();
    void saveRefusedOnClosing_data();
    void saveRefusedOnClosing();
    void fieldChecks_data();
    void fieldChecks();
    void labelsShowTheStoredCodes();
    void stockChecksRunOnlyOnPlaneamento();
    void lookups();
    void rights_data();
    void rights();
    void costTypeAddedThroughItsButtonIsAccepted();
    void classificationRefusedThroughRealMessage();

private:
    // The opener is what the window calls for its buttons. The default goes through the main
    // program's table, so the button test covers that table as well.
    std::unique_ptr<TTESSF000> open(TTESSF000::WindowOpener opener = openThroughTable);
    void showPage(TTESSF000 &w, Page page);
    void addParametersRow();
    // Reads the row from the database instead of the window's dataset, so it shows only what has
    // been saved.
    QVariant stored(const QString &column) const;

    std::unique_ptr<Session> m_session;
};

void TestGeneralParameters::init()
{
    m_session = std::make_unique<Session>();
    // Only the insertion right is given, and that is enough to change every field; the rights test
    // takes it away.
    m_session->grant("Parametros Gerais", "S", "N", "N");
    m_session->grant("Tipos de Custos", "S", "S", "S");
    // Type 4 is of class 4, the one accepted for the machines, and type 5 is of class 1, so it
    // exists but is refused there. No test may add another with these codes.
    m_session->addCostType(4, "MÁQUINAS DE ESTAMPAR", 4);
    m_session->addCostType(5, "TINTAS", 1);
    // The lookups span two databases: cost types, operations and the parameters row are in the
    // program's, while stock movements, warehouses and departments are in the commercial one.
    QSqlDatabase program = m_session->program(), commercial = m_session->commercial();
    data::execute(program, "INSERT INTO OPERACOES (CODIGO, DESIGNACAO, TC, UNIDADE, TU, PRECO, TIPOCUSTO) "
                           "VALUES (7, 'ESTRUTURA FABRIL', 4, 'UN', 'N', 2.5, 'X040007')");
    // One movement of each type: 10 is SCI, 11 is EDI and 20 is EPA. That lets the tests tell a
    // code that does not exist, such as 99, from one that exists with another type. The texts hold
    // accented letters, so they are decoded as UTF-8.
    for (const char *sql : {"INSERT INTO STKTRS (TrsCod, TrsNom, TipoMov) VALUES (10, 'CONSUMO INTERNO', 'SCI')",
                            "INSERT INTO STKTRS (TrsCod, TrsNom, TipoMov) VALUES (11, 'DEVOLUÇÃO AO ARMAZÉM', 'EDI')",
                            "INSERT INTO STKTRS (TrsCod, TrsNom, TipoMov) VALUES (20, 'ENTRADA DE ACABADO', 'EPA')",
                            "INSERT INTO STKARMAZEM (Codigo, Nome) VALUES (1, 'MATÉRIAS PRIMAS')",
                            "INSERT INTO STKARMAZEM (Codigo, Nome) VALUES (2, 'PRODUTO ACABADO')",
                            "INSERT INTO DEP_COMPRAS (DEPARTAMENTO) VALUES ('COMPRAS')",
                            "INSERT INTO DEP_COMPRAS (DEPARTAMENTO) VALUES ('PRODUCAO')"})
        data::execute(commercial, QString::fromUtf8(sql));
}

void TestGeneralParameters::cleanup()
{
    m_session.reset();
}

std::unique_ptr<TTESSF000> TestGeneralParameters::open(TTESSF000::WindowOpener opener)
{
    auto w = std::make_unique<TTESSF000>(std::move(opener));
    w->show();
    // Focus and keys work reliably only in an active window. A null result tells the caller that
    // the window did not come up, so each test checks it before going on.
    if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
    // The window finishes opening after it is shown, and the enabled button marks the end of that.
    // Typing before then would meet fields that are not ready.
    if (!QTest::qWaitFor([&w] { return w->BitTerminar->isEnabled(); })) return nullptr;
    QCoreApplication::processEvents();
    // Clears whatever was recorded while opening, so that each test counts only the messages it
    // causes itself.
    m_session->prompter->clear();
    return w;
}

// A click on the page's tab.
void TestGeneralParameters::showPage(TTESSF000 &w, Page page)
{
    // A real click is used, not setCurrentIndex, because the click first takes the focus from the
    // current field and so runs its check, which may hold the page back.
    QTabBar *tabs = w.TB->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
}

void TestGeneralParameters::addParametersRow()
{
    // The codes match the rows made in init: structure 7, machines 4, movements 10, 11 and 20,
    // warehouses 1 and 2. Every label thus has a designation to show at the start. ORDNRO1 and
    // ORDFABVIA1 have no edit in the window and serve to show that saving leaves them alone.
    data::execute(m_session->program(),
                  "INSERT INTO PARGER (CODIGO, TIPOPRECO, ESTRUTURA, DESP_GERAL, MAQUINAS_TC, DEPARTAMENTO, ORCAMNRO1, "
                  "ORCAMVIA1, TRS_CONSUMO, TRS_DEVOL, ARMNRO, TRS_PRODUTO, ARMZ_PRODUTO, ORDNRO1, ORDFABVIA1) "
                  "VALUES (1, 'PMC', 7, 3, 4, 'COMPRAS', 124, 'ORIGINAL', 10, 11, 1, 20, 2, 77, 'ARQUIVO')");
}

QVariant TestGeneralParameters::stored(const QString &column) const
{
    // The column is one of the table's own, named by the test.
    return data::scalar(m_session->program(), QStringLiteral("SELECT %1 FROM PARGER WHERE CODIGO = 1").arg(column));
}

// With no row in the table the window must start an insertion with the code 1 by itself, and
// closing must save it without asking anything.
void TestGeneralParameters::missingRowIsMadeAndSavedOnClosing()
{
    QCOMPARE(m_session->count("PARGER"), 0);
    auto w = open();
    QVERIFY(w);
    QCOMPARE(focused(), QString("Edit_TipoPreco"));
    QCOMPARE(w->parameters().state(), data::Dataset::State::Insert);
    QCOMPARE(w->parameters().value("CODIGO").toInt(), 1);
    type(w->Edit_TipoPreco, "cup");
    // The edit turns the letters into capitals while they are typed, before the field is left.
    QCOMPARE(w->Edit_TipoPreco->text(), QString("CUP"));
    QTest::keyClick(w->Edit_TipoPreco, Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_Estrutura_TC"));
    // A number still in the edit that has the focus is saved too.
    QTest::mouseClick(w->edit("Edit_DespGeral"), Qt::LeftButton);
    type(w->edit("Edit_DespGeral"), "2,5");
    // The waste is typed and not left with a key, so closing has to take the text from the edit
    // into the row before saving.
    press(w->BitTerminar);
    QVERIFY(!w->isVisible());
    QVERIFY(m_session->prompter->asked().isEmpty());

    QCOMPARE(m_session->count("PARGER"), 1);
    QCOMPARE(stored("TIPOPRECO").toString(), QString("CUP"));
    QCOMPARE(stored("DESP_GERAL").toDouble(), 2.5);
    // A field that was not touched is saved as null and not as 0.
    QVERIFY(stored("ESTRUTURA").isNull());
}

void TestGeneralParameters::existingRowKeepsWhatTheWindowDoesNotShow()
{
    addParametersRow();
    auto w = open();
    QVERIFY(w);
    // When row 1 exists it is edited in place. A second insertion would break the rule of a single
    // parameters row.
    QCOMPARE(w->parameters().state(), data::Dataset::State::Edit);
    QCOMPARE(w->Edit_TipoPreco->text(), QString("PMC"));
    showPage(*w, OrcamNum);
    QCOMPARE(w->TB->currentIndex(), int(OrcamNum));
    QTest::mouseClick(w->edit("Edit_OrcamNro2"), Qt::LeftButton);
    // The changes are spread over two pages and the last one is left in its edit, so one save on
    // closing must gather them all.
    type(w->edit("Edit_OrcamNro2"), "500");
    QTest::keyClick(w->edit("Edit_OrcamNro2"), Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_OrcamVia2"));
    type(w->edit("Edit_OrcamVia2"), "DUPLICADO");
    showPage(*w, OrcamObs);
    QTest::mouseClick(w->edit("Edit_Observ4"), Qt::LeftButton);
    type(w->edit("Edit_Observ4"), "Precos sem IVA");
    press(w->BitTerminar);
    QVERIFY(m_session->prompter->asked().isEmpty());

    // Still one row: the closing save updated it and did not add another.
    QCOMPARE(m_session->count("PARGER"), 1);
    QCOMPARE(stored("ORCAMNRO2").toInt(), 500);
    QCOMPARE(stored("ORCAMVIA2").toString(), QString("DUPLICADO"));
    QCOMPARE(stored("OBSERV4").toString(), QString("Precos sem IVA"));
    // The columns the window does not show, and those left alone, are as they were.
    QCOMPARE(stored("ORCAMNRO1").toInt(), 124);
    QCOMPARE(stored("ORDNRO1").toInt(), 77);
    QCOMPARE(stored("ORDFABVIA1").toString(), QString("ARQUIVO"));
    QCOMPARE(stored("TRS_CONSUMO").toInt(), 10);
}

// Retry writes the user's CUP over the other user's value; skip and abort both leave PUE in the
// table.
void TestGeneralParameters::saveRefusedOnClosing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("kept");
    QTest::newRow("retry") << int(ui::TUpdateErrorForm::Retry) << "CUP";
    QTest::newRow("skip") << int(ui::TUpdateErrorForm::Skip) << "PUE";
    QTest::newRow("abort") << int(ui::TUpdateErrorForm::Abort) << "PUE";
}

// Another user changed the price type while the window was open: the save on closing asks the
// update-error dialog, whose answer decides which value stays.
void TestGeneralParameters::saveRefusedOnClosing()
{
    QFETCH(int, answer);
    QFETCH(QString, kept);
    addParametersRow();
    auto w = open();
    QVERIFY(w);
    // Three values tell the sides apart: PMC was loaded by the window, PUE is written behind its
    // back, and CUP is typed next. The save then finds a row that no longer matches what was
    // loaded.
    data::execute(m_session->program(), "UPDATE PARGER SET TIPOPRECO = 'PUE' WHERE CODIGO = 1");
    type(w->Edit_TipoPreco, "CUP");
    QTest::keyClick(w->Edit_TipoPreco, Qt::Key_Tab);
    // The number returned stands for the button pressed in the dialog. It must be set before
    // closing, since the dialog opens during the press below.
    m_session->prompter->answerDialog([answer](QDialog &) { return answer; });
    press(w->BitTerminar);
    // The window closes whatever the answer, so a refused save does not trap the user in it.
    QVERIFY(!w->isVisible());
    QCOMPARE(m_session->prompter->texts(Kind::Dialog), QStringList{"Erro de actualização no Servidor"});
    QVERIFY(m_session->prompter->texts(Kind::Error).isEmpty());
    QCOMPARE(stored("TIPOPRECO").toString(), kept);
    QCOMPARE(m_session->count("PARGER"), 1);
}

// The two groups of checks refuse differently. Price type and cost types beep, and a refused cost
// type clears its label. The stock checks on Planeamento do not beep, and their labels keep the
// old designation.
void TestGeneralParameters::fieldChecks_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<bool>("beep");
    QTest::addColumn<QString>("label"); // the designation label and what it shows after the check
    QTest::addColumn<QString>("shown");
    const QString price = "Digite [F.T]/[CUP]/[PMC]/[PUE] ...";
    const QString costType = "Tipo de Custo Inválido ...";
    const QString noMovement = "Codigo de Movimento Inexistente ...";
    const QString noWarehouse = "Armazém Inexistente ...";
    QTest::newRow("price type other") << int(Fichas) << "Edit_TipoPreco"
                                      << "ABC" << price << true << ""
                                      << "";
    QTest::newRow("price type empty") << int(Fichas) << "Edit_TipoPreco"
                                      << "" << price << true << ""
                                      << "";
    // The small letters are turned into capitals first, so "f.t" passes as F.T.
    QTest::newRow("price type F.T") << int(Fichas) << "Edit_TipoPreco"
                                    << "f.t"
                                    << "" << false << ""
                                    << "";
    // For the machines 0 means none, as does an empty field: both are accepted without a lookup
    // message and the label is cleared.
    QTest::newRow("machines 0") << int(Fichas) << "Edit_Maquinas_TC"
                                << "0"
                                << "" << false << "Label_Maquinas_TC"
                                << "";
    QTest::newRow("machines empty") << int(Fichas) << "Edit_Maquinas_TC"
                                    << ""
                                    << "" << false << "Label_Maquinas_TC"
                                    << "";
    QTest::newRow("machines unknown") << int(Fichas) << "Edit_Maquinas_TC"
                                      << "99" << costType << true << "Label_Maquinas_TC"
                                      << "";
    // Type 5 exists but has class 1, so it gets the message about the classification and not the
    // one for an unknown code.
    QTest::newRow("machines class 1") << int(Fichas) << "Edit_Maquinas_TC"
                                      << "5"
                                      << "Escolha um Tipo de Custo para Máquinas ... Classificação =[4]" << true
                                      << "Label_Maquinas_TC"
                                      << "";
    QTest::newRow("machines class 4") << int(Fichas) << "Edit_Maquinas_TC"
                                      << "4"
                                      << "" << false << "Label_Maquinas_TC"
                                      << "MÁQUINAS DE ESTAMPAR";
    // The structure is looked up among the operations, where just 7 exists, although the message
    // speaks of a cost type.
    QTest::newRow("structure unknown") << int(Fichas) << "Edit_Estrutura_TC"
                                       << "8" << costType << true << "Label_Estrutura_TC"
                                       << "";
    QTest::newRow("structure 0") << int(Fichas) << "Edit_Estrutura_TC"
                                 << "0"
                                 << "" << false << "Label_Estrutura_TC"
                                 << "";
    QTest::newRow("structure 7") << int(Fichas) << "Edit_Estrutura_TC"
                                 << "7"
                                 << "" << false << "Label_Estrutura_TC"
                                 << "ESTRUTURA FABRIL";
    // OUTRO is not in DEP_COMPRAS and still passes: the lookup helps to fill the department but
    // does not limit it.
    QTest::newRow("department free") << int(Fichas) << "Edit_Depart"
                                     << "OUTRO"
                                     << "" << false << ""
                                     << "";
    // A refused stock code leaves the label as it was.
    QTest::newRow("consumption of another type") << int(Planeamento) << "Edit_TrsConsumo"
                                                 << "11"
                                                 << "Codigo de Movimento Inválido ..." << false << "Label_TrsConsumo"
                                                 << "CONSUMO INTERNO";
    // A code that does not exist has its own message, unlike 11 above, which exists but is not of
    // type SCI.
    QTest::newRow("consumption unknown") << int(Planeamento) << "Edit_TrsConsumo"
                                         << "99" << noMovement << false << "Label_TrsConsumo"
                                         << "CONSUMO INTERNO";
    QTest::newRow("consumption SCI") << int(Planeamento) << "Edit_TrsConsumo"
                                     << "10"
                                     << "" << false << "Label_TrsConsumo"
                                     << "CONSUMO INTERNO";
    // An empty code is the one accepted text that clears a stock label; it means that no movement
    // is set.
    QTest::newRow("consumption empty") << int(Planeamento) << "Edit_TrsConsumo"
                                       << ""
                                       << "" << false << "Label_TrsConsumo"
                                       << "";
    // The return field accepts 11, which the consumption field refuses, so the type demanded
    // depends on the field.
    QTest::newRow("return of another type") << int(Planeamento) << "Edit_TrsDevol"
                                            << "11"
                                            << "" << false << "Label_TrsDevol"
                                            << "DEVOLUÇÃO AO ARMAZÉM";
    QTest::newRow("return unknown") << int(Planeamento) << "Edit_TrsDevol"
                                    << "12" << noMovement << false << "Label_TrsDevol"
                                    << "DEVOLUÇÃO AO ARMAZÉM";
    QTest::newRow("entry unknown") << int(Planeamento) << "Edit_TrsEnt"
                                   << "21" << noMovement << false << "Label_TrsEnt"
                                   << "ENTRADA DE ACABADO";
    QTest::newRow("entry 20") << int(Planeamento) << "Edit_TrsEnt"
                              << "20"
                              << "" << false << "Label_TrsEnt"
                              << "ENTRADA DE ACABADO";
    QTest::newRow("warehouse unknown") << int(Planeamento) << "Edit_ArmNro"
                                       << "3" << noWarehouse << false << "Label_Armazem"
                                       << "MATÉRIAS PRIMAS";
    QTest::newRow("warehouse 1") << int(Planeamento) << "Edit_ArmNro"
                                 << "1"
                                 << "" << false << "Label_Armazem"
                                 << "MATÉRIAS PRIMAS";
    // Warehouse 9 does not exist. The stored one is 2, so the label must go on showing PRODUTO
    // ACABADO and not the first warehouse.
    QTest::newRow("product warehouse unknown") << int(Planeamento) << "Edit_ArmzPrd"
                                               << "9" << noWarehouse << false << "Label_ArmzPrd"
                                               << "PRODUTO ACABADO";
    QTest::newRow("product warehouse 2") << int(Planeamento) << "Edit_ArmzPrd"
                                         << "2"
                                         << "" << false << "Label_ArmzPrd"
                                         << "PRODUTO ACABADO";
}

void TestGeneralParameters::fieldChecks()
{
    QFETCH(int, page);
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(bool, beep);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    // A stored row whose labels show designations, so that a refusal is seen to clear them.
    addParametersRow();
    auto w = open();
    QVERIFY(w);
    // The page must come to the front before the click, because an edit on a hidden page cannot
    // take the focus.
    showPage(*w, Page(page));
    ui::DbEdit *field = w->edit(edit);
    QVERIFY(field);
    QTest::mouseClick(field, Qt::LeftButton);
    // Makes sure the field really has the focus; otherwise the Tab would leave some other field
    // and an accepted case could pass without any check being run.
    QCOMPARE(focused(), edit);
    type(field, text);
    QTest::keyClick(field, Qt::Key_Tab);

    // The whole list is compared, so a second message for the same refusal fails as well as a
    // missing one.
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_session->prompter->beeps(), beep ? 1 : 0);
    // Both sides are yes-or-no values: the focus is still on the field exactly when a message was
    // expected. For the refused "99" both are true, and for the accepted "4" both are false.
    QCOMPARE(focused() == edit, !message.isEmpty());
    // Cases without a designation label, such as the price type, leave the name empty and skip
    // this.
    if (!label.isEmpty()) QCOMPARE(w->findChild<QLabel *>(label)->text(), shown);
}

void TestGeneralParameters::labelsShowTheStoredCodes()
{
    addParametersRow();
    // A code that is no longer there leaves its label empty.
    data::execute(m_session->commercial(), "DELETE FROM STKARMAZEM WHERE Codigo = 2");
    // The warehouse was deleted before opening, so the missing code is met while the labels are
    // filled. open() clears the recorded messages, so this test looks at the labels alone.
    auto w = open();
    QVERIFY(w);
    // The last pair is the deleted warehouse 2. The other six show that one missing code does not
    // stop the rest from being filled.
    const QList<std::pair<QLabel *, QString>> labels{{w->Label_Estrutura_TC, "ESTRUTURA FABRIL"},
                                                     {w->Label_Maquinas_TC, "MÁQUINAS DE ESTAMPAR"},
                                                     {w->Label_TrsConsumo, "CONSUMO INTERNO"},
                                                     {w->Label_TrsDevol, "DEVOLUÇÃO AO ARMAZÉM"},
                                                     {w->Label_TrsEnt, "ENTRADA DE ACABADO"},
                                                     {w->Label_Armazem, "MATÉRIAS PRIMAS"},
                                                     {w->Label_ArmzPrd, ""}};
    for (const auto &[label, text] : labels)
        QCOMPARE(label->text(), text);
    QCOMPARE(w->StatusBar->panelText(1), QString("Tessaril"));
}

void TestGeneralParameters::stockChecksRunOnlyOnPlaneamento()
{
    addParametersRow();
    auto w = open();
    QVERIFY(w);
    showPage(*w, Planeamento);
    QTest::mouseClick(w->Edit_TrsConsumo, Qt::LeftButton);
    // 11 exists but is of type EDI, so the check has something to refuse each time it runs.
    type(w->Edit_TrsConsumo, "11");
    // Clicking another page's tab leaves the field: its check keeps the focus and the page.
    showPage(*w, Fichas);
    QCOMPARE(m_session->prompter->messages(), QStringList{"Codigo de Movimento Inválido ..."});
    // The click must not turn the page, or the user would be looking at a page without the field
    // that is in error.
    QCOMPARE(w->TB->currentIndex(), int(Planeamento));
    QCOMPARE(focused(), QString("Edit_TrsConsumo"));

    // Turned by the keyboard, the page goes with the field unchecked; on the other pages the stock
    // checks are detached.
    m_session->prompter->clear();
    // Ctrl+Tab goes to the next page, and after the last one, Planeamento, it comes round to
    // Fichas.
    QTest::keyClick(w->Edit_TrsConsumo, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(w->TB->currentIndex(), int(Fichas));
    QTest::mouseClick(w->Edit_TipoPreco, Qt::LeftButton);
    // Two fields are left one after the other on Fichas. The invalid 11 is still in its edit on
    // the other page, and it must neither raise a message nor stop these moves.
    QTest::keyClick(w->Edit_TipoPreco, Qt::Key_Tab);
    QTest::keyClick(w->Edit_Estrutura_TC, Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_DespGeral"));
    QVERIFY(m_session->prompter->messages().isEmpty());

    // Back on "Planeamento", leaving the field checks it again.
    showPage(*w, Planeamento);
    QTest::mouseClick(w->Edit_TrsConsumo, Qt::LeftButton);
    // The text was not typed again: the 11 left from before is refused now, which shows that the
    // check is attached again and that it looks at the present value.
    QTest::keyClick(w->Edit_TrsConsumo, Qt::Key_Tab);
    QCOMPARE(m_session->prompter->messages(), QStringList{"Codigo de Movimento Inválido ..."});
    QCOMPARE(focused(), QString("Edit_TrsConsumo"));
}

void TestGeneralParameters::lookups()
{
    addParametersRow();
    auto w = open();
    QVERIFY(w);
    ui::RecordingPrompter &prompter = *m_session->prompter;
    QTest::mouseClick(w->Edit_Estrutura_TC, Qt::LeftButton);
    QCOMPARE(w->StatusBar->panelText(0), QString("Tecla <INS> Localizar Operação"));
    // The answer is given before the key, because the lookup opens and closes within the key
    // press. It names the column and the value of the row to choose.
    prompter.answerLookup("CODIGO", {7});
    QTest::keyClick(w->Edit_Estrutura_TC, Qt::Key_Insert);
    QCOMPARE(prompter.texts(Kind::Lookup), QStringList{"Operação|Designação|Valor"});
    // Here the lookup fills both the code and the label at once, unlike the stock lookups further
    // down.
    QCOMPARE(w->Edit_Estrutura_TC->text(), QString("7"));
    QCOMPARE(w->Label_Estrutura_TC->text(), QString("ESTRUTURA FABRIL"));

    // Two Tabs pass over the general waste and reach the machines, and neither field objects to
    // its value.
    QTest::keyClick(w->Edit_Estrutura_TC, Qt::Key_Tab);
    QTest::keyClick(w->edit("Edit_DespGeral"), Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_Maquinas_TC"));
    prompter.answerLookup("CODIGO", {4});
    QTest::keyClick(w->Edit_Maquinas_TC, Qt::Key_Insert);
    QCOMPARE(w->Label_Maquinas_TC->text(), QString("MÁQUINAS DE ESTAMPAR"));
    QTest::keyClick(w->Edit_Maquinas_TC, Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_Depart"));
    // This lookup is keyed by text, as the department is stored by its name and has no code.
    prompter.answerLookup("DEPARTAMENTO", {"PRODUCAO"});
    QTest::keyClick(w->Edit_Depart, Qt::Key_Insert);
    QCOMPARE(w->Edit_Depart->text(), QString("PRODUCAO"));

    // The stock lookups write the code; the label follows when the field is left.
    showPage(*w, Planeamento);
    QTest::mouseClick(w->Edit_TrsEnt, Qt::LeftButton);
    // The entry field has 20 stored and takes 11, a movement of another type, so the change of
    // label can be seen.
    prompter.answerLookup("TRSCOD", {11});
    QTest::keyClick(w->Edit_TrsEnt, Qt::Key_Insert);
    QCOMPARE(w->Edit_TrsEnt->text(), QString("11"));
    // The edit already shows 11, but the label still belongs to 20 until Tab runs the check.
    QCOMPARE(w->Label_TrsEnt->text(), QString("ENTRADA DE ACABADO"));
    QTest::keyClick(w->Edit_TrsEnt, Qt::Key_Tab);
    QCOMPARE(w->Label_TrsEnt->text(), QString("DEVOLUÇÃO AO ARMAZÉM"));
    QCOMPARE(focused(), QString("Edit_ArmzPrd"));
    prompter.answerLookup("CODIGO", {1});
    QTest::keyClick(w->Edit_ArmzPrd, Qt::Key_Insert);
    // Several lookups have been recorded by now, so only the last heading is compared.
    QCOMPARE(prompter.texts(Kind::Lookup).constLast(), QString("Codigo|Nome"));
    QTest::keyClick(w->Edit_ArmzPrd, Qt::Key_Tab);
    QCOMPARE(w->Label_ArmzPrd->text(), QString("MATÉRIAS PRIMAS"));
    QVERIFY(prompter.messages().isEmpty());

    press(w->BitTerminar);
    // Values written by a lookup must be saved like typed ones, so all five are read back from the
    // database after closing.
    QCOMPARE(stored("ESTRUTURA").toInt(), 7);
    QCOMPARE(stored("MAQUINAS_TC").toInt(), 4);
    QCOMPARE(stored("DEPARTAMENTO").toString(), QString("PRODUCAO"));
    QCOMPARE(stored("TRS_PRODUTO").toInt(), 11);
    QCOMPARE(stored("ARMZ_PRODUTO").toInt(), 1);
}

// The three columns vary separately: the insertion right decides whether the fields can be
// changed, and the two access rights decide about the buttons that open other windows.
void TestGeneralParameters::rights_data()
{
    QTest::addColumn<QString>("insert");     // INSERIR of "Parametros Gerais"; empty: no row
    QTest::addColumn<QString>("operations"); // ACEDER of "Operacoes"; empty: no row
    QTest::addColumn<QString>("costTypes");  // ACEDER of "Tipos de Custos"; empty: no row
    QTest::newRow("all") << "S"
                         << "S"
                         << "S";
    QTest::newRow("read only") << "N"
                               << "S"
                               << "S";
    QTest::newRow("no operations") << "S"
                                   << "N"
                                   << "S";
    // The comparison is exact: a small s counts as no right, so everything is read only although
    // both access rights are given.
    QTest::newRow("lower-case s") << "s"
                                  << "S"
                                  << "S";
    QTest::newRow("no cost types") << "S"
                                   << "S"
                                   << "N";
    QTest::newRow("no rows") << ""
                             << ""
                             << "";
    // Access is refused by N or by a missing row, not by every value other than S. X therefore
    // enables the operations button, while the cost types, without a row, stay disabled.
    QTest::newRow("access neither S nor N") << "S"
                                            << "X"
                                            << "";
}

void TestGeneralParameters::rights()
{
    QFETCH(QString, insert);
    QFETCH(QString, operations);
    QFETCH(QString, costTypes);
    addParametersRow();
    // init has granted some of these programs, and a case without rows must really have none.
    session::rights().clear();
    // An empty access flag adds no row at all, which is how the data rows express a missing
    // program. Otherwise the first flag is the access, the second the insertion, and the rest are
    // fixed.
    const auto row = [](const QString &program, const QString &access, const QString &insertFlag) {
        if (access.isEmpty()) return;
        session::rights().add("GESTAO TESSARIL", "Tabelas Especificas", program, masterstest::kUser,
                              {access, insertFlag, "S", "S", "N", "S"});
    };
    // The program's own access is S whenever its row exists, so the cases vary the insertion flag
    // alone. Without a row the window still opens, read only.
    row("Parametros Gerais", insert.isEmpty() ? QString() : QString("S"), insert);
    row("Operacoes", operations, "S");
    row("Tipos de Custos", costTypes, "S");
    auto w = open();
    QVERIFY(w);

    // The one condition that governs all the edits, and the buttons too: a button needs it as well
    // as its own access right.
    const bool changes = insert == u"S";
    // The buttons sit on the first page, read only with the rest of it.
    QCOMPARE(w->BotOperacoes->isEnabled(), changes && !operations.isEmpty() && operations != u"N");
    QCOMPARE(w->BotTipoCusto->isEnabled(), changes && !costTypes.isEmpty() && costTypes != u"N");
    // These names were picked from different parts of the window, so a page left out when the
    // fields are made read only would be noticed.
    for (const char *name : {"Edit_TipoPreco", "Edit_OrcamNro1", "Edit_CndPgt1", "Edit_TrsConsumo", "Edit_ReqVia5"})
        QCOMPARE(w->edit(name)->isEnabled(), changes);
    QVERIFY(w->BitTerminar->isEnabled());
    // The values can be read on every page.
    showPage(*w, Planeamento);
    QCOMPARE(w->TB->currentIndex(), int(Planeamento));
    QCOMPARE(w->Edit_TrsConsumo->text(), QString("10"));
    QCOMPARE(w->Label_TrsConsumo->text(), QString("CONSUMO INTERNO"));
    QTest::mouseClick(w->Edit_TrsConsumo, Qt::LeftButton);
    // The digit is added to the stored 10 and does not replace it, giving 105. A disabled edit
    // ignores the key and the table keeps 10. 105 is not a movement, yet it is saved, since
    // closing with the button does not hold back the field.
    QTest::keyClicks(w->Edit_TrsConsumo, "5");
    press(w->BitTerminar);
    QCOMPARE(stored("TRS_CONSUMO").toInt(), changes ? 105 : 10);
}

void TestGeneralParameters::costTypeAddedThroughItsButtonIsAccepted()
{
    addParametersRow();
    auto w = open();
    QVERIFY(w);
    // Cost type 8 is of class 4 but is added only in the cost-types window opened by the button.
    QTest::mouseClick(w->Edit_Maquinas_TC, Qt::LeftButton);
    // A QVERIFY cannot be used in the answer below, which must return a number. The flag carries
    // the result out, and it also stays false if the dialog never opened.
    bool driven = false;
    m_session->prompter->answerDialog([&](QDialog &dialog) {
        auto *costTypes = qobject_cast<masters::TTESSF001 *>(&dialog);
        // The new window is driven only when it is the right one, active, and with its table open.
        // Otherwise it is dismissed at once and the flag reports the failure, so the test does not
        // hang in the dialog.
        if (!costTypes || !testsupport::showActive(dialog) ||
            !QTest::qWaitFor([costTypes] { return costTypes->dataset().isOpen(); }))
            return int(QDialog::Rejected);
        press(costTypes->BotInserir);
        type(costTypes->Edit_Codigo, "8");
        QTest::keyClick(costTypes->Edit_Codigo, Qt::Key_Tab);
        type(costTypes->Edit_Designacao, "ESTAMPADEIRAS ROTATIVAS");
        // Each turn tabs to the next field and fills it: class 4, budget heading 1, unit N and
        // waste 0. The widget with the focus is used instead of named edits, so the tab order is
        // tested as well.
        for (const char *text : {"4", "1", "N", "0"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            type(qobject_cast<QLineEdit *>(QApplication::focusWidget()), text);
        }
        // Back in the grid, the new row is saved.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Reaching the grid means that every field was accepted and the row saved; a refusal would
        // have kept the focus on its field.
        driven = focused() == u"DBGrid1";
        dialog.close();
        return int(QDialog::Accepted);
    });
    press(w->BotTipoCusto);
    QVERIFY(driven);
    QCOMPARE(m_session->prompter->texts(Kind::Dialog), QStringList{"Tabela de Tipos de Custo"});
    QVERIFY(m_session->prompter->messages().isEmpty());
    // The two cost types from init and the new one.
    QCOMPARE(m_session->count("TIPOCUSTO"), 3);

    // The closed dialog had the activation, and the keys that follow need the parameters window
    // active again.
    QVERIFY(testsupport::reactivate(*w));
    QTest::mouseClick(w->Edit_Maquinas_TC, Qt::LeftButton);
    // The check must see a row added after this window opened. Data kept from before would refuse
    // 8 as unknown.
    type(w->Edit_Maquinas_TC, "8");
    QTest::keyClick(w->Edit_Maquinas_TC, Qt::Key_Tab);
    QVERIFY(m_session->prompter->messages().isEmpty());
    QCOMPARE(w->Label_Maquinas_TC->text(), QString("ESTAMPADEIRAS ROTATIVAS"));
    // The operations were closed around that window and opened again.
    QTest::mouseClick(w->Edit_Estrutura_TC, Qt::LeftButton);
    // 7 is already the stored value; typing it again makes the check look the operation up once
    // more.
    type(w->Edit_Estrutura_TC, "7");
    QTest::keyClick(w->Edit_Estrutura_TC, Qt::Key_Tab);
    QVERIFY(m_session->prompter->messages().isEmpty());
    QCOMPARE(w->Label_Estrutura_TC->text(), QString("ESTRUTURA FABRIL"));
    press(w->BitTerminar);
    QCOMPARE(stored("MAQUINAS_TC").toInt(), 8);
}

void TestGeneralParameters::classificationRefusedThroughRealMessage()
{
    addParametersRow();
    auto w = open();
    QVERIFY(w);
    QTest::mouseClick(w->Edit_Maquinas_TC, Qt::LeftButton);
    type(w->Edit_Maquinas_TC, "5");
    // The real message box is used for this one refusal, because a box that takes the focus could
    // disturb the refused move in a way the recording prompter cannot show. As with the colours,
    // the key press is prepared first.
    m_session->installRealPrompter();
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    QTest::keyClick(w->Edit_Maquinas_TC, Qt::Key_Tab);
    m_session->installRecordingPrompter();
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("Escolha um Tipo de Custo para Máquinas ... Classificação =[4]"));
    QVERIFY(testsupport::reactivate(*w));

    // The focus stayed on the field; the next move checks it again.
    QCOMPARE(focused(), QString("Edit_Maquinas_TC"));
    // The refusal cleared the old designation, although type 5 exists and has one of its own.
    QCOMPARE(w->Label_Maquinas_TC->text(), QString());
    type(w->Edit_Maquinas_TC, "4");
    QTest::keyClick(w->Edit_Maquinas_TC, Qt::Key_Tab);
    QCOMPARE(focused(), QString("Edit_Depart"));
    // This time the recording prompter is back in place, so an empty list means that 4 was
    // accepted without a message.
    QVERIFY(m_session->prompter->messages().isEmpty());
    QCOMPARE(w->Label_Maquinas_TC->text(), QString("MÁQUINAS DE ESTAMPAR"));
    press(w->BitTerminar);
    QCOMPARE(stored("MAQUINAS_TC").toInt(), 4);
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestGeneralParameters test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_general_parameters.moc"
