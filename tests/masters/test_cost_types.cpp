// The cost-types window TTESSF001 driven as a user would: the maintenance pattern (proposed and
// checked codes, editing on leaving the grid, saving on coming back, cancel, delete, close),
// rights, the cost-type field checks, highlight and hints, over a small SQLite installation.
#include "app/window_table.h"
#include "masters/cost_types.h"
#include "masters_fixture.h"
#include "support/real_messages.h"
#include "ui/application.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/status_bar.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QToolButton>

using masters::TTESSF001;
using masterstest::Session;
using Kind = ui::RecordingPrompter::Kind;

namespace {

// Replaces the edit's text as typed by the user (an empty text by deleting).
void type(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

void clickRow(TTESSF001 &w, int row)
{
    const QRect r = w.DBGrid1->visualRect(w.DBGrid1->model()->index(row, 1));
    QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
}

void press(QToolButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

QString focused()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

qlonglong currentCode(const TTESSF001 &w)
{
    return w.dataset().value("CODIGO").toLongLong();
}

} // namespace

class TestCostTypes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void proposesHighestCodePlusOne_data();
    void proposesHighestCodePlusOne();
    void codeCheck_data();
    void codeCheck();
    void duplicateCodeThroughRealMessageShowsItsRow();
    void insertedRowIsSavedOnReturnToGrid();
    void leavingGridEditsAndReturningSaves();
    void failureOnReturnToGridShownOnce_data();
    void failureOnReturnToGridShownOnce();
    void cancelRestoresStoredRow();
    void cancelWhileBrowsingKeepsNextEdit();
    void cancelDuringInsertAddsNothing();
    void closingWhileEditingSavesNothingAndReopenStartsOnLastRow();
    void deleteAsksAndApplies();
    void rights_data();
    void rights();
    void withoutInsertRightRowsStillChange();
    void fieldChecks_data();
    void fieldChecks();
    void notAWholeNumber_data();
    void notAWholeNumber();
    void reactivationKeepsRowBeingTyped();
    void highlightHintsAndLegends();
    void openedFromMenuWithItsReportForm();

private:
    // The window shown and activated, the grid focused.
    std::unique_ptr<TTESSF001> open();

    std::unique_ptr<Session> m_session;
};

void TestCostTypes::init()
{
    m_session = std::make_unique<Session>();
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

void TestCostTypes::proposesHighestCodePlusOne_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("empty table") << QList<int>{} << -1 << "1";
    QTest::newRow("highest 41, first row current") << QList<int>{3, 41, 12} << 0 << "42";
    QTest::newRow("highest 41, middle row current") << QList<int>{3, 41, 12} << 1 << "42";
}

void TestCostTypes::proposesHighestCodePlusOne()
{
    QFETCH(QList<int>, codes);
    QFETCH(int, currentRow);
    QFETCH(QString, proposed);
    for (int c : codes)
        m_session->addCostType(c);
    auto w = open();
    QVERIFY(w);
    if (currentRow >= 0) clickRow(*w, currentRow);
    if (currentRow >= 0) QCOMPARE(w->dataset().currentRow(), currentRow);
    QVERIFY(w->BotInserir->isVisible() && w->BotInserir->isEnabled());
    press(w->BotInserir);
    QCOMPARE(w->Edit_Codigo->text(), proposed);
    QCOMPARE(focused(), QString("Edit_Codigo"));
    QCOMPARE(w->dataset().state(), data::Dataset::State::Insert);
    QCOMPARE(w->windowState().insertFlag, 1);
    // Leaving the grid disabled the browse buttons; Cancelar stays.
    QVERIFY(!w->BotInserir->isEnabled() && !w->BitTerminar->isEnabled() && w->BotCancelar->isEnabled());
}

void TestCostTypes::codeCheck_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message"); // empty: no message
    QTest::addColumn<QString>("focus");
    QTest::newRow("highest accepted") << "999999"
                                      << ""
                                      << "Edit_Designacao";
    QTest::newRow("over the range") << "1000000"
                                    << "Codigo Inválido ... <ENTER>"
                                    << "Edit_Codigo";
    QTest::newRow("zero") << "0"
                          << "Codigo Inválido ... <ENTER>"
                          << "Edit_Codigo";
    QTest::newRow("negative") << "-5"
                              << "Codigo Inválido ... <ENTER>"
                              << "Edit_Codigo";
    QTest::newRow("existing code") << "41"
                                   << "REGISTO JÁ FOI ABERTO ... <ENTER>"
                                   << "DBGrid1";
    QTest::newRow("empty") << ""
                           << ""
                           << "Edit_Codigo";
}

void TestCostTypes::codeCheck()
{
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    for (int c : {3, 12, 41})
        m_session->addCostType(c);
    auto w = open();
    QVERIFY(w);
    press(w->BotInserir);
    type(w->Edit_Codigo, code);
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Return);

    QCOMPARE(focused(), focus);
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    const bool accepted = focus == u"Edit_Designacao";
    QCOMPARE(m_session->prompter->beeps(), accepted ? 0 : 1);
    if (accepted) {
        QCOMPARE(w->dataset().state(), data::Dataset::State::Insert);
        QCOMPARE(w->dataset().value("CODIGO").toLongLong(), code.toLongLong());
    } else if (focus == u"DBGrid1") {
        // The grid shows the row that has the code; nothing was inserted.
        QCOMPARE(currentCode(*w), 41);
        QCOMPARE(w->dataset().rowCount(), 3);
        QCOMPARE(w->dataset().state(), data::Dataset::State::Browse);
        QCOMPARE(w->Edit_Codigo->text(), QString("41"));
    }
    QCOMPARE(m_session->count("TIPOCUSTO"), 3);
}

void TestCostTypes::duplicateCodeThroughRealMessageShowsItsRow()
{
    for (int c : {3, 12, 41})
        m_session->addCostType(c);
    auto w = open();
    QVERIFY(w);
    press(w->BotInserir);
    type(w->Edit_Codigo, "12");
    // The message box takes the activation: the focus moves to the grid while the window is
    // inactive, and the grid is entered only when the window is active again.
    m_session->installRealPrompter();
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Tab);
    m_session->installRecordingPrompter();
    QVERIFY(answered->answered);
    QCOMPARE(answered->text, QString("REGISTO JÁ FOI ABERTO ... <ENTER>"));
    QVERIFY(testsupport::reactivate(*w));

    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(w->windowState().insertFlag, 0);
    QCOMPARE(currentCode(*w), 12);
    QCOMPARE(w->DBGrid1->currentIndex().row(), w->dataset().currentRow());
    QCOMPARE(w->Edit_Codigo->text(), QString("12"));
    QCOMPARE(w->Edit_Designacao->text(), QString("Tipo 12"));
    for (QToolButton *b : {w->BotInserir, w->BotDelete, w->BotPrint, w->BitTerminar})
        QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    // An edit made next is saved on that row.
    QTest::mouseClick(w->Edit_Designacao, Qt::LeftButton);
    type(w->Edit_Designacao, "Revisto");
    clickRow(*w, w->dataset().currentRow());
    QCOMPARE(focused(), QString("DBGrid1"));
    QVERIFY(m_session->prompter->asked().isEmpty());
    QSqlQuery q(m_session->program());
    QVERIFY(q.exec("SELECT CODIGO, DESIGNACAO FROM TIPOCUSTO ORDER BY CODIGO"));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + " " + q.value(1).toString();
    QCOMPARE(rows, QStringList({"3 Tipo 3", "12 Revisto", "41 Tipo 41"}));
}

void TestCostTypes::insertedRowIsSavedOnReturnToGrid()
{
    m_session->addCostType(41);
    auto w = open();
    QVERIFY(w);
    press(w->BotInserir);
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Return); // the proposed 42
    type(w->Edit_Designacao, "Estampagem");
    QTest::keyClick(w->Edit_Designacao, Qt::Key_Return);
    type(w->Edit_Clas, "2");
    QTest::keyClick(w->Edit_Clas, Qt::Key_Return);
    type(w->Edit_Orcam, "3");
    QTest::keyClick(w->Edit_Orcam, Qt::Key_Return);
    type(w->Edit_TU, "p");
    QTest::keyClick(w->Edit_TU, Qt::Key_Return);
    type(w->Edit_Desperd, "150");
    // Enter in the last field goes on to the grid, which saves.
    QTest::keyClick(w->Edit_Desperd, Qt::Key_Return);

    QCOMPARE(focused(), QString("DBGrid1"));
    QVERIFY(m_session->prompter->asked().isEmpty());
    QSqlQuery q(m_session->program());
    QVERIFY(q.exec("SELECT DESIGNACAO, CLAS, CLAS_ORC, TU, DESPERD FROM TIPOCUSTO WHERE CODIGO = 42") && q.next());
    QCOMPARE(q.value(0).toString(), QString("Estampagem"));
    QCOMPARE(q.value(1).toInt(), 2);
    QCOMPARE(q.value(2).toInt(), 3);
    QCOMPARE(q.value(3).toString(), QString("P"));
    QCOMPARE(q.value(4).toDouble(), 150.0);
    QCOMPARE(currentCode(*w), 42);
    QCOMPARE(w->Edit_Codigo->text(), QString("42"));
    QCOMPARE(w->windowState().insertFlag, 0);
}

void TestCostTypes::leavingGridEditsAndReturningSaves()
{
    for (int c : {3, 12, 41})
        m_session->addCostType(c);
    auto w = open();
    QVERIFY(w);
    clickRow(*w, 1);
    QCOMPARE(currentCode(*w), 12);
    // Clicking any edit takes the row into editing and lands on the designation.
    QTest::mouseClick(w->Edit_Desperd, Qt::LeftButton);
    QCOMPARE(focused(), QString("Edit_Designacao"));
    QCOMPARE(w->dataset().state(), data::Dataset::State::Edit);
    QCOMPARE(w->windowState().rememberedCode.toLongLong(), 12);
    type(w->Edit_Designacao, "Acabamento");
    // Back to the grid through the remaining fields, as the Enter key goes.
    for (QLineEdit *e : {(QLineEdit *)w->Edit_Designacao, (QLineEdit *)w->Edit_Clas, (QLineEdit *)w->Edit_Orcam,
                         (QLineEdit *)w->Edit_TU, (QLineEdit *)w->Edit_Desperd})
        QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(focused(), QString("DBGrid1"));

    QCOMPARE(data::scalar(m_session->program(), "SELECT DESIGNACAO FROM TIPOCUSTO WHERE CODIGO = 12").toString(),
             QString("Acabamento"));
    // The reload keeps the edited row current, not the one clicked.
    QCOMPARE(currentCode(*w), 12);
    QCOMPARE(w->dataset().state(), data::Dataset::State::Browse);
    QVERIFY(w->BitTerminar->isEnabled());
}

void TestCostTypes::failureOnReturnToGridShownOnce_data()
{
    QTest::addColumn<QString>("designation"); // typed while editing; empty: nothing changed
    QTest::addColumn<QString>("failure");     // what the database does meanwhile
    QTest::addColumn<int>("dialogs");         // update-error dialogs
    QTest::addColumn<int>("errors");          // standard error dialogs
    // Nothing to save; the reload finds the table gone: the window tells it, once.
    QTest::newRow("reload fails") << ""
                                  << "DROP TABLE TIPOCUSTO" << 0 << 1;
    // The update-error dialog has shown the refusal: nothing more is said.
    QTest::newRow("save refused")
        << "Recusado"
        << "CREATE TRIGGER RECUSA BEFORE UPDATE ON TIPOCUSTO BEGIN SELECT RAISE(ABORT, 'alteração recusada'); END" << 1
        << 0;
}

void TestCostTypes::failureOnReturnToGridShownOnce()
{
    QFETCH(QString, designation);
    QFETCH(QString, failure);
    QFETCH(int, dialogs);
    QFETCH(int, errors);
    for (int c : {3, 12, 41})
        m_session->addCostType(c);
    auto w = open();
    QVERIFY(w);
    clickRow(*w, 1);
    QTest::mouseClick(w->Edit_Designacao, Qt::LeftButton);
    QCOMPARE(w->dataset().state(), data::Dataset::State::Edit);
    if (!designation.isEmpty()) type(w->Edit_Designacao, designation);
    QSqlQuery q(m_session->program());
    QVERIFY2(q.exec(failure), qPrintable(q.lastError().text()));
    clickRow(*w, 1);

    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(m_session->prompter->texts(Kind::Dialog).size(), dialogs);
    QCOMPARE(m_session->prompter->texts(Kind::Error).size(), errors);
    if (designation.isEmpty()) {
        QVERIFY(!w->dataset().isOpen());
    } else {
        // The refused change stays cached, the stored row as it was.
        QVERIFY(w->dataset().updatesPending());
        QCOMPARE(data::scalar(m_session->program(), "SELECT DESIGNACAO FROM TIPOCUSTO WHERE CODIGO = 12").toString(),
                 QString("Tipo 12"));
    }
}

void TestCostTypes::cancelRestoresStoredRow()
{
    for (int c : {3, 12})
        m_session->addCostType(c);
    auto w = open();
    QVERIFY(w);
    clickRow(*w, 1);
    QTest::mouseClick(w->Edit_Clas, Qt::LeftButton);
    type(w->Edit_Designacao, "");
    QTest::keyClick(w->Edit_Designacao, Qt::Key_Tab); // refused: empty designation
    QCOMPARE(m_session->prompter->messages(), QStringList{"Designação Inválida !!!"});
    QCOMPARE(focused(), QString("Edit_Designacao"));
    press(w->BotCancelar);

    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(w->Edit_Designacao->text(), QString("Tipo 12"));
    QCOMPARE(currentCode(*w), 12);
    QCOMPARE(m_session->prompter->messages().size(), 1); // the skipped check said nothing more
    QCOMPARE(data::scalar(m_session->program(), "SELECT DESIGNACAO FROM TIPOCUSTO WHERE CODIGO = 12").toString(),
             QString("Tipo 12"));
}

void TestCostTypes::cancelWhileBrowsingKeepsNextEdit()
{
    m_session->addCostType(5);
    auto w = open();
    QVERIFY(w);
    press(w->BotCancelar); // with the grid focused
    QTest::mouseClick(w->Edit_Designacao, Qt::LeftButton);
    type(w->Edit_Designacao, "Depois de cancelar");
    clickRow(*w, 0);
    QCOMPARE(data::scalar(m_session->program(), "SELECT DESIGNACAO FROM TIPOCUSTO WHERE CODIGO = 5").toString(),
             QString("Depois de cancelar"));
}

void TestCostTypes::cancelDuringInsertAddsNothing()
{
    for (int c : {3, 12})
        m_session->addCostType(c);
    auto w = open();
    QVERIFY(w);
    clickRow(*w, 0);
    press(w->BotInserir);
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Return);
    type(w->Edit_Designacao, "Desistido");
    press(w->BotCancelar);
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(w->dataset().rowCount(), 2);
    QVERIFY(!w->dataset().updatesPending());
    // The next save sends the edit of a stored row and nothing for the dropped one.
    const qlonglong code = currentCode(*w);
    QTest::mouseClick(w->Edit_Designacao, Qt::LeftButton);
    type(w->Edit_Designacao, "Revisto");
    clickRow(*w, w->dataset().currentRow());
    QCOMPARE(m_session->count("TIPOCUSTO"), 2);
    QVERIFY(m_session->prompter->texts(Kind::Error).isEmpty());
    QCOMPARE(data::scalar(m_session->program(), "SELECT DESIGNACAO FROM TIPOCUSTO WHERE CODIGO = :C", {{"C", code}})
                 .toString(),
             QString("Revisto"));
}

void TestCostTypes::closingWhileEditingSavesNothingAndReopenStartsOnLastRow()
{
    for (int c : {3, 12, 41})
        m_session->addCostType(c);
    {
        auto w = open();
        QVERIFY(w);
        clickRow(*w, 1);
        QTest::mouseClick(w->Edit_Designacao, Qt::LeftButton);
        type(w->Edit_Designacao, "Nunca gravado");
        w->close(); // the system menu's close
        QVERIFY(!w->dataset().isOpen());
    }
    QCOMPARE(data::scalar(m_session->program(), "SELECT DESIGNACAO FROM TIPOCUSTO WHERE CODIGO = 12").toString(),
             QString("Tipo 12"));
    auto again = open();
    QVERIFY(again);
    QCOMPARE(currentCode(*again), 12);
    QCOMPARE(again->Edit_Codigo->text(), QString("12"));
    QCOMPARE(again->Edit_Designacao->text(), QString("Tipo 12"));
}

void TestCostTypes::deleteAsksAndApplies()
{
    for (int c : {3, 12, 41})
        m_session->addCostType(c);
    auto w = open();
    QVERIFY(w);
    clickRow(*w, 2);
    m_session->prompter->answerConfirm(false);
    press(w->BotDelete);
    QCOMPARE(m_session->prompter->texts(Kind::Confirm), QStringList{"ELIMINAÇÃO !!! Confirma ?"});
    QCOMPARE(m_session->count("TIPOCUSTO"), 3);
    m_session->prompter->answerConfirm(true);
    press(w->BotDelete);
    QCOMPARE(m_session->count("TIPOCUSTO"), 2);
    QCOMPARE(data::scalar(m_session->program(), "SELECT COUNT(*) FROM TIPOCUSTO WHERE CODIGO = 41").toInt(), 0);
    QCOMPARE(currentCode(*w), 3);
    QCOMPARE(w->Edit_Codigo->text(), QString("3"));
}

void TestCostTypes::rights_data()
{
    QTest::addColumn<QStringList>("flags"); // INSERIR, ELIMINAR, IMPRIMIR; empty: no rights row
    QTest::addColumn<QStringList>("visible");
    const QStringList all{"BotInserir", "BotCancelar", "BotDelete", "BotPrint", "BitTerminar"};
    QTest::newRow("every right") << QStringList{"S", "S", "S"} << all;
    QTest::newRow("no insert") << QStringList{"N", "S", "S"} << QStringList{"BotDelete", "BotPrint", "BitTerminar"};
    QTest::newRow("delete without print")
        << QStringList{"S", "S", "N"} << QStringList{"BotInserir", "BotCancelar", "BotDelete", "BitTerminar"};
    QTest::newRow("lower-case s grants nothing") << QStringList{"s", "s", "s"} << QStringList{"BitTerminar"};
    QTest::newRow("no rights row") << QStringList{} << QStringList{"BitTerminar"};
}

void TestCostTypes::rights()
{
    QFETCH(QStringList, flags);
    QFETCH(QStringList, visible);
    session::rights().clear();
    if (!flags.isEmpty()) m_session->grant("Tipos de Custos", flags[0], flags[1], flags[2]);
    m_session->addCostType(1);
    auto w = open();
    QVERIFY(w);
    QStringList shown;
    for (QToolButton *b : {w->BotInserir, w->BotCancelar, w->BotDelete, w->BotPrint, w->BitTerminar})
        if (b->isVisible()) shown << b->objectName();
    QCOMPARE(shown, visible);
    for (QToolButton *b : w->findChildren<QToolButton *>())
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
}

void TestCostTypes::withoutInsertRightRowsStillChange()
{
    session::rights().clear();
    m_session->grant("Tipos de Custos", "N", "N", "N");
    m_session->addCostType(7);
    auto w = open();
    QVERIFY(w);
    QTest::mouseClick(w->Edit_TU, Qt::LeftButton);
    type(w->Edit_Designacao, "Alterado");
    clickRow(*w, 0);
    QCOMPARE(data::scalar(m_session->program(), "SELECT DESIGNACAO FROM TIPOCUSTO WHERE CODIGO = 7").toString(),
             QString("Alterado"));
}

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
    m_session->addCostType(9, "Tipo 9", 2, "V");
    auto w = open();
    QVERIFY(w);
    auto *field = w->findChild<ui::DbEdit *>(edit);
    QVERIFY(field);
    QTest::mouseClick(field, Qt::LeftButton); // leaves the grid for the designation
    QTest::mouseClick(field, Qt::LeftButton);
    QCOMPARE(focused(), edit);
    type(field, text);
    QTest::keyClick(field, Qt::Key_Tab);

    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_session->prompter->beeps(), message.isEmpty() ? 0 : 1);
    QCOMPARE(focused() == edit, !message.isEmpty());
    const QVariant value = w->dataset().value(field->field());
    if (stored.isNull())
        QVERIFY(value.isNull());
    else if (stored.typeId() == QMetaType::QString)
        QCOMPARE(value.toString(), stored.toString());
    else
        QCOMPARE(value.toDouble(), stored.toDouble());
}

void TestCostTypes::notAWholeNumber_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::newRow("new code") << "Edit_Codigo"
                              << "12x";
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
    auto *field = w->findChild<QLineEdit *>(edit);
    QVERIFY(field);
    const bool code = edit == u"Edit_Codigo";
    if (code) {
        press(w->BotInserir);
    } else {
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::mouseClick(field, Qt::LeftButton);
    }
    type(field, text);
    QTest::keyClick(field, Qt::Key_Return);

    QCOMPARE(m_session->prompter->texts(Kind::Error),
             QStringList{data::conversionMessage(text, data::FieldType::Integer, ui::fieldCaption(field))});
    QVERIFY(m_session->prompter->texts(Kind::Error).constFirst().contains(text));
    QCOMPARE(focused(), edit);
    if (code) {
        QVERIFY(w->dataset().value("CODIGO").isNull());
        QVERIFY(!w->windowState().rememberedCode.isValid());
    } else {
        QCOMPARE(w->dataset().value(static_cast<ui::DbEdit *>(field)->field()).toInt(), edit == u"Edit_Clas" ? 2 : 1);
    }
    press(w->BotCancelar);
    QCOMPARE(m_session->count("TIPOCUSTO"), 1);
    QCOMPARE(data::scalar(m_session->program(), "SELECT CLAS FROM TIPOCUSTO WHERE CODIGO = 9").toInt(), 2);
}

void TestCostTypes::reactivationKeepsRowBeingTyped()
{
    m_session->addCostType(9, "Tipo 9", 2);
    auto w = open();
    QVERIFY(w);
    QTest::mouseClick(w->Edit_Clas, Qt::LeftButton);
    QTest::mouseClick(w->Edit_Clas, Qt::LeftButton);
    type(w->Edit_Clas, "7");
    // The window becomes active again (back from another application) with the row being typed.
    w->FormActivate();
    QCOMPARE(focused(), QString("Edit_Clas"));
    QCOMPARE(w->windowState().cancelFlag, 0);
    // Its check still runs when the field is left.
    QTest::keyClick(w->Edit_Clas, Qt::Key_Return);
    QCOMPARE(m_session->prompter->messages(), QStringList{"Digite de [1 a 4]"});
    QCOMPARE(focused(), QString("Edit_Clas"));
}

void TestCostTypes::highlightHintsAndLegends()
{
    m_session->addCostType(9);
    auto w = open();
    QVERIFY(w);
    auto *panel0 = w->StatusBar->panel(0);
    QCOMPARE(w->StatusBar->panelText(1), QString("Tessaril"));
    auto labelColour = [&](QLineEdit *e) {
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->buddy() == e) return l->palette().color(QPalette::Window);
        return QColor();
    };
    QTest::mouseClick(w->Edit_Clas, Qt::LeftButton);
    QTest::mouseClick(w->Edit_TU, Qt::LeftButton);
    QCOMPARE(panel0->text(), QString("Tipo de Unidade, [N-Numérica, P-Percentual, V-Valor Fixo, F-Preço Fixo]"));
    QCOMPARE(labelColour(w->Edit_TU), QColor(255, 255, 128));
    QCOMPARE(labelColour(w->Edit_Designacao), QColor(175, 202, 228));
    QTest::keyClick(w->Edit_TU, Qt::Key_Return);
    QCOMPARE(focused(), QString("Edit_Desperd"));
    QCOMPARE(panel0->text(), QString("Indique a % de desperdício ..."));
    QCOMPARE(labelColour(w->Edit_TU), QColor(175, 202, 228));

    // Each legend shows only while its field has the focus.
    QTest::mouseClick(w->Edit_Clas, Qt::LeftButton);
    QVERIFY(w->PanelLabel->isVisible() && !w->Panel2->isVisible());
    QTest::keyClick(w->Edit_Clas, Qt::Key_Return);
    QVERIFY(!w->PanelLabel->isVisible() && w->Panel2->isVisible());
    QCOMPARE(panel0->text(), QString());
    press(w->BotCancelar);
    QVERIFY(!w->PanelLabel->isVisible() && !w->Panel2->isVisible());
    QCOMPARE(focused(), QString("DBGrid1"));
}

void TestCostTypes::openedFromMenuWithItsReportForm()
{
    const app::WindowEntry *entry = app::findWindow("TAB001Click");
    QVERIFY(entry);
    bool reportWhileOpen = false;
    m_session->prompter->answerDialog([&](QDialog &d) {
        reportWhileOpen = masters::TTESSFPR001::instance() != nullptr && qobject_cast<TTESSF001 *>(&d);
        return int(QDialog::Accepted);
    });
    QWidget owner;
    entry->open(&owner);
    QCOMPARE(m_session->prompter->texts(Kind::Dialog), QStringList{"Tabela de Tipos de Custo"});
    QVERIFY(reportWhileOpen);
    QVERIFY(!masters::TTESSFPR001::instance());
    QVERIFY(owner.findChildren<TTESSF001 *>().isEmpty());
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestCostTypes test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_cost_types.moc"
