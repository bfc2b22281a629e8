// The record-maintenance cycle, run over every maintenance window from one table (windows()):
// proposed and checked codes, editing on leaving the grid and saving on coming back, cancel,
// delete, close and reopen, rights, and the window's opening from the main program. Each case is
// one row per window; a new window joins the table with a line and inherits every case. A valid
// row is what each field's description says a user may type there.
#include "app/window_table.h"
#include "masters/colour_combinations.h"
#include "masters/components.h"
#include "masters/cost_types.h"
#include "masters/machines.h"
#include "masters/operations.h"
#include "masters/print_types.h"
#include "masters_fixture.h"
#include "support/real_messages.h"
#include "support/user_driving.h"
#include "support/workbook_reader.h"
#include "ui/application.h"
#include "ui/db_edit.h"
#include "reports/preview.h"
#include "ui/db_grid.h"

#include <QInputDialog>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>

using masters::MaintenanceWindow;
using masters::WindowDescription;
using masterstest::Session;
using testsupport::focused;
using testsupport::press;
using testsupport::type;
using Kind = ui::RecordingPrompter::Kind;

namespace {

struct MaintainedWindow {
    const char *name;
    const WindowDescription &(*description)();
    masters::WindowState &(*state)();
    std::unique_ptr<MaintenanceWindow> (*create)();
    const char *menuHandler; // the function of the main program that opens it
    // The rows of other tables that what a user may type in the fields refers to.
    void (*prepare)(Session &) = nullptr;
};

template <class Window>
MaintainedWindow maintained(const char *name, const char *menuHandler, void (*prepare)(Session &) = nullptr)
{
    return {name, &Window::description, &Window::state,
            [] { return std::unique_ptr<MaintenanceWindow>(std::make_unique<Window>()); }, menuHandler, prepare};
}

// Cost type 1 for an operation.
void costTypeOne(Session &s)
{
    s.addCostType(1, "Serigrafia", 1, "P");
}

// Group 1 and cost centre C1 of the working year for a machine.
void groupAndCostCentre(Session &s)
{
    data::execute(s.program(), "INSERT INTO GRUPOMAQUINAS (CODIGO, DESIGNACAO, TIPOMAQ) VALUES (1, 'Estampar', 1)");
    data::execute(data::connection(data::kAccounting),
                  "INSERT INTO CCUSTO (ANO, CODIGO, DESIGN) VALUES ('2026', 'C1', 'Estamparia')");
}

// Every maintenance window.
const QList<MaintainedWindow> &windows()
{
    static const QList<MaintainedWindow> all{
        maintained<masters::TTESSF001>("cost types", "TAB001Click"),
        maintained<masters::TTESSF002>("operations", "TAB002Click", costTypeOne),
        maintained<masters::TTESSF003>("machines", "TAB004Click", groupAndCostCentre),
        maintained<masters::TTESSF004>("machine groups", "TAB003Click"),
        maintained<masters::TTESSF005>("components", "TAB005Click"),
        maintained<masters::TTESSF006>("print types", "TAB006Click"),
        maintained<masters::TFACF022A>("colours", "TFACF022A"),
    };
    return all;
}

// The window of the current run: every case runs once per window (initTestCase_data), so the
// cases' own data rows name what to do, and the case reads the window's rules.
const MaintainedWindow &row()
{
    QFETCH_GLOBAL(int, window);
    return windows().at(window);
}

// The codes a new row is given, in the terms of the window's code rules.
enum class CodeCase { Highest, OverRange, OverColumn, Lowest, BelowRange, Negative, Existing, Empty };

void clickRow(MaintenanceWindow &w, int row)
{
    testsupport::clickCell(w.DBGrid1, row, 1);
}

// The row holding a code, in the window's order (a text code sorts "12" before "3").
int rowOf(const MaintenanceWindow &w, qlonglong code)
{
    for (int r = 0; r < w.dataset().rowCount(); ++r)
        if (w.dataset().value(r, "CODIGO").toLongLong() == code) return r;
    return -1;
}

void clickCode(MaintenanceWindow &w, qlonglong code)
{
    clickRow(w, rowOf(w, code));
}

qlonglong currentCode(const MaintenanceWindow &w)
{
    return w.dataset().value("CODIGO").toLongLong();
}

// Inserir, the code typed over the one proposed, and Enter. Where nobody types the code, Inserir
// gives the proposed one, which must be `code`.
void insertWithCode(MaintenanceWindow &w, const QString &code)
{
    press(w.BotInserir);
    if (!w.windowDescription().code.typed) {
        QCOMPARE(w.Edit_Codigo->text(), code);
        return;
    }
    type(w.Edit_Codigo, code);
    QTest::keyClick(w.Edit_Codigo, Qt::Key_Return);
}

// The fields a user types into, in tab order.
QList<masters::FieldDescription> typedFields(const WindowDescription &d)
{
    QList<masters::FieldDescription> out;
    for (const masters::FieldDescription &f : d.fields)
        if (!f.disabled && !f.readOnly) out << f;
    return out;
}

// The last of the window's edits in tab order.
QLineEdit *lastEdit(const MaintenanceWindow &w)
{
    const auto fields = typedFields(w.windowDescription());
    return fields.isEmpty() ? w.Edit_Designacao : w.edit(fields.constLast().name);
}

QString designation(const Session &s, const WindowDescription &d, qlonglong code)
{
    return data::scalar(s.databaseOf(d), QStringLiteral("SELECT DESIGNACAO FROM %1 WHERE CODIGO = :C").arg(d.table),
                        {{"C", code}})
        .toString();
}

// What the database holds once a field took `typed`: the number it reads as, the text as typed
// (upper-cased where the field does so).
bool storedAsTyped(const QVariant &stored, const masters::FieldDescription &field, const QString &typed)
{
    const QVariant expected = masterstest::typedValue(typed);
    if (typed.isEmpty()) return stored.isNull() || stored.toString().isEmpty();
    if (expected.typeId() != QMetaType::QString) return stored.toDouble() == expected.toDouble();
    return stored.toString() == (field.upperCase ? typed.toUpper() : typed);
}

} // namespace

class TestMaintenancePattern : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void proposesHighestCodePlusOne_data();
    void proposesHighestCodePlusOne();
    void codeCheck_data();
    void codeCheck();
    void codeNotAWholeNumber();
    void duplicateCodeThroughRealMessageShowsItsRow();
    void duplicateCheckIgnoresRowBeingInserted();
    void insertedRowIsSavedOnReturnToGrid();
    void leavingGridEditsAndReturningSaves();
    void failureOnReturnToGridShownOnce_data();
    void failureOnReturnToGridShownOnce();
    void cancelRestoresStoredRow();
    void cancelWhileBrowsingKeepsNextEdit();
    void cancelDuringInsertAddsNothing();
    void cancelOnEmptyTableSkipsDesignationCheck();
    void closingWhileEditingSavesNothingAndReopenStartsOnLastRow();
    void deleteAsksAndApplies();
    void rights_data();
    void rights();
    void withoutInsertRightRowsStillChange();
    void reactivationKeepsRowBeingTyped();
    void openedFromMenuWithItsReportForm();
    void gridExportsAndFindsByItsKeys();

private:
    const WindowDescription &described() const { return row().description(); }
    void addRows(const QList<int> &codes)
    {
        for (int c : codes)
            m_session->addRow(described(), c);
    }
    // The window of the current row, shown and active, the grid focused.
    std::unique_ptr<MaintenanceWindow> open() { return m_session->open(row().create()); }
    // From the focused edit to the grid by Enter, typing in each field after the designation
    // what its description says a user may type.
    void enterValidFields(MaintenanceWindow &w);

    std::unique_ptr<Session> m_session;
};

// Every case runs once per window.
void TestMaintenancePattern::initTestCase_data()
{
    QTest::addColumn<int>("window");
    for (int i = 0; i < windows().size(); ++i)
        QTest::newRow(windows()[i].name) << i;
}

void TestMaintenancePattern::init()
{
    m_session = std::make_unique<Session>();
    m_session->grant(described(), "S", "S", "S");
    if (row().prepare) row().prepare(*m_session);
    row().state() = masters::WindowState();
}

void TestMaintenancePattern::cleanup()
{
    m_session.reset();
}

void TestMaintenancePattern::enterValidFields(MaintenanceWindow &w)
{
    QTest::keyClick(w.Edit_Designacao, Qt::Key_Return);
    for (const masters::FieldDescription &field : typedFields(described())) {
        QCOMPARE(focused(), field.name);
        type(w.edit(field.name), field.validEntry());
        QTest::keyClick(w.edit(field.name), Qt::Key_Return);
    }
}

void TestMaintenancePattern::proposesHighestCodePlusOne_data()
{
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("empty table") << QList<int>{} << -1 << "1";
    QTest::newRow("highest 41, first row current") << QList<int>{3, 41, 12} << 0 << "42";
    QTest::newRow("highest 41, middle row current") << QList<int>{3, 41, 12} << 1 << "42";
}

void TestMaintenancePattern::proposesHighestCodePlusOne()
{
    QFETCH(QList<int>, codes);
    QFETCH(int, currentRow);
    QFETCH(QString, proposed);
    if (!described().code.proposed) QSKIP("Inserir proposes no code in this window");
    addRows(codes);
    auto w = open();
    QVERIFY(w);
    if (currentRow >= 0) clickRow(*w, currentRow);
    if (currentRow >= 0) QCOMPARE(w->dataset().currentRow(), currentRow);
    QVERIFY(w->BotInserir->isVisible() && w->BotInserir->isEnabled());
    press(w->BotInserir);
    QCOMPARE(w->Edit_Codigo->text(), proposed);
    // A code nobody types is checked at once: the designation is next.
    QCOMPARE(focused(), described().code.typed ? QString("Edit_Codigo") : described().designationName);
    QCOMPARE(w->dataset().state(), data::Dataset::State::Insert);
    QCOMPARE(w->windowState().insertFlag, 1);
    // Leaving the grid disabled the browse buttons; Cancelar stays.
    QVERIFY(!w->BotInserir->isEnabled() && !w->BitTerminar->isEnabled() && w->BotCancelar->isEnabled());
}

void TestMaintenancePattern::codeCheck_data()
{
    QTest::addColumn<int>("codeCase");
    QTest::newRow("highest accepted") << int(CodeCase::Highest);
    QTest::newRow("over the range") << int(CodeCase::OverRange);
    QTest::newRow("over a small-integer column") << int(CodeCase::OverColumn);
    QTest::newRow("lowest accepted") << int(CodeCase::Lowest);
    QTest::newRow("below the range") << int(CodeCase::BelowRange);
    QTest::newRow("negative") << int(CodeCase::Negative);
    QTest::newRow("existing code") << int(CodeCase::Existing);
    QTest::newRow("empty") << int(CodeCase::Empty);
}

void TestMaintenancePattern::codeCheck()
{
    QFETCH(int, codeCase);
    const masters::CodeRules &rules = described().code;
    if (!rules.typed) QSKIP("nobody types the code in this window");
    // A small-integer code column holds no more than 32767, whatever the code check lets pass.
    const bool smallInteger = rules.integer && masters::smallIntegerColumn(described().table, "CODIGO");
    if (CodeCase(codeCase) == CodeCase::OverColumn && !smallInteger) QSKIP("the code column is no small integer");
    const qlonglong highest = smallInteger ? std::min<qlonglong>(rules.maximum, 32767) : rules.maximum;
    // Outside the range: refused where the window checks it.
    const QString invalid = rules.rangeChecked ? rules.invalidMessage : QString();
    const QString outside = rules.rangeChecked ? "Edit_Codigo" : "Edit_Designacao";
    struct Expected {
        QString code;
        QString message; // empty: no message
        QString focus;
    };
    const auto [code, message, focus] = [&]() -> Expected {
        switch (CodeCase(codeCase)) {
        case CodeCase::Highest:
            return {QString::number(highest), {}, "Edit_Designacao"};
        case CodeCase::OverColumn:
            return {"32768", {}, "Edit_Codigo"};
        case CodeCase::Lowest:
            return {QString::number(rules.minimum), {}, "Edit_Designacao"};
        case CodeCase::OverRange:
            return {QString::number(rules.maximum + 1), invalid, outside};
        case CodeCase::BelowRange:
            return {QString::number(rules.minimum - 1), invalid, outside};
        case CodeCase::Negative:
            return {"-5", invalid, outside};
        case CodeCase::Existing:
            return {"41", rules.duplicateMessage, "DBGrid1"};
        case CodeCase::Empty:
            return {{}, {}, "Edit_Codigo"};
        }
        return {};
    }();
    addRows({3, 12, 41});
    auto w = open();
    QVERIFY(w);
    insertWithCode(*w, code);

    QCOMPARE(focused(), focus);
    QCOMPARE(m_session->prompter->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // The column's refusal is the platform's range message, naming the value.
    const QStringList errors = m_session->prompter->texts(Kind::Error);
    if (CodeCase(codeCase) == CodeCase::OverColumn) {
        QCOMPARE(errors, QStringList{masters::smallIntegerRangeMessage("32768", ui::fieldCaption(w->Edit_Codigo))});
        QVERIFY(errors.constFirst().contains("32768") && errors.constFirst().contains("32767"));
        QVERIFY(w->dataset().value("CODIGO").isNull());
    } else {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    }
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
    QCOMPARE(m_session->count(described()), 3);
}

void TestMaintenancePattern::codeNotAWholeNumber()
{
    if (!described().code.integer) QSKIP("the window's code is a text");
    if (!described().code.typed) QSKIP("nobody types the code in this window");
    addRows({9});
    auto w = open();
    QVERIFY(w);
    insertWithCode(*w, "12x");

    QCOMPARE(m_session->prompter->texts(Kind::Error),
             QStringList{data::conversionMessage("12x", data::FieldType::Integer, ui::fieldCaption(w->Edit_Codigo))});
    QVERIFY(m_session->prompter->texts(Kind::Error).constFirst().contains("12x"));
    QCOMPARE(focused(), QString("Edit_Codigo"));
    QVERIFY(w->dataset().value("CODIGO").isNull());
    QVERIFY(!w->windowState().rememberedCode.isValid());
    press(w->BotCancelar);
    QCOMPARE(m_session->count(described()), 1);
}

void TestMaintenancePattern::duplicateCodeThroughRealMessageShowsItsRow()
{
    if (!described().code.typed) QSKIP("nobody types the code in this window");
    addRows({3, 12, 41});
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
    QCOMPARE(answered->text, described().code.duplicateMessage);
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
    QSqlQuery q(m_session->databaseOf(described()));
    QVERIFY(q.exec(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM %1").arg(described().table)));
    QMap<qlonglong, QString> rows;
    while (q.next())
        rows.insert(q.value(0).toLongLong(), q.value(1).toString());
    QCOMPARE(rows.values(), QStringList({"Tipo 3", "Revisto", "Tipo 41"}));
}

// Going back to the code of the row being inserted and leaving it again accepts it: the new row
// holding the code is no duplicate of itself.
void TestMaintenancePattern::duplicateCheckIgnoresRowBeingInserted()
{
    if (!described().code.typed) QSKIP("nobody types the code in this window");
    addRows({3});
    auto w = open();
    QVERIFY(w);
    insertWithCode(*w, "4");
    QCOMPARE(focused(), described().designationName);
    type(w->Edit_Designacao, "Novo");
    QTest::mouseClick(w->Edit_Codigo, Qt::LeftButton);
    QCOMPARE(focused(), QString("Edit_Codigo"));
    QTest::keyClick(w->Edit_Codigo, Qt::Key_Return);

    QCOMPARE(focused(), described().designationName);
    QVERIFY(m_session->prompter->asked().isEmpty());
    QCOMPARE(w->dataset().rowCount(), 2);
    enterValidFields(*w);
    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(m_session->count(described()), 2);
    QCOMPARE(designation(*m_session, described(), 4), QString("Novo"));
}

void TestMaintenancePattern::insertedRowIsSavedOnReturnToGrid()
{
    addRows({41});
    auto w = open();
    QVERIFY(w);
    insertWithCode(*w, "42");
    type(w->Edit_Designacao, "Estampagem");
    // Enter in the last field goes on to the grid, which saves.
    enterValidFields(*w);

    QCOMPARE(focused(), QString("DBGrid1"));
    QVERIFY(m_session->prompter->asked().isEmpty());
    QCOMPARE(designation(*m_session, described(), 42), QString("Estampagem"));
    for (const masters::FieldDescription &field : typedFields(described())) {
        const QVariant stored =
            data::scalar(m_session->databaseOf(described()),
                         QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = 42").arg(field.column, described().table));
        QVERIFY2(storedAsTyped(stored, field, field.validEntry()), qPrintable(field.name + " " + stored.toString()));
    }
    QCOMPARE(currentCode(*w), 42);
    QCOMPARE(w->Edit_Codigo->text(), QString("42"));
    QCOMPARE(w->windowState().insertFlag, 0);
}

void TestMaintenancePattern::leavingGridEditsAndReturningSaves()
{
    addRows({3, 12, 41});
    auto w = open();
    QVERIFY(w);
    clickCode(*w, 12);
    QCOMPARE(currentCode(*w), 12);
    // Clicking any edit takes the row into editing and lands on the designation.
    QTest::mouseClick(lastEdit(*w), Qt::LeftButton);
    QCOMPARE(focused(), described().designationName);
    QCOMPARE(w->dataset().state(), data::Dataset::State::Edit);
    QCOMPARE(w->windowState().rememberedCode.toLongLong(), 12);
    type(w->Edit_Designacao, "Acabamento");
    // Back to the grid through the remaining fields, as the Enter key goes.
    enterValidFields(*w);
    QCOMPARE(focused(), QString("DBGrid1"));

    QCOMPARE(designation(*m_session, described(), 12), QString("Acabamento"));
    // The reload keeps the edited row current, not the one clicked.
    QCOMPARE(currentCode(*w), 12);
    QCOMPARE(w->dataset().state(), data::Dataset::State::Browse);
    QVERIFY(w->BitTerminar->isEnabled());
}

void TestMaintenancePattern::failureOnReturnToGridShownOnce_data()
{
    QTest::addColumn<QString>("designation"); // typed while editing; empty: nothing changed
    QTest::addColumn<QString>("failure");     // what the database does meanwhile to the table %1
    QTest::addColumn<int>("dialogs");         // update-error dialogs
    QTest::addColumn<int>("errors");          // standard error dialogs
    // Nothing to save; the reload finds the table gone: the window tells it, once.
    QTest::newRow("reload fails") << ""
                                  << "DROP TABLE %1" << 0 << 1;
    // The update-error dialog has shown the refusal: nothing more is said.
    QTest::newRow("save refused")
        << "Recusado"
        << "CREATE TRIGGER RECUSA BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'alteração recusada'); END" << 1 << 0;
}

void TestMaintenancePattern::failureOnReturnToGridShownOnce()
{
    QFETCH(QString, designation);
    QFETCH(QString, failure);
    QFETCH(int, dialogs);
    QFETCH(int, errors);
    // Without an update-error handler a refused save shows the database's error instead.
    if (dialogs > 0 && !described().dataset().hasUpdateErrorHandler()) std::swap(dialogs, errors);
    addRows({3, 12, 41});
    auto w = open();
    QVERIFY(w);
    clickCode(*w, 12);
    QTest::mouseClick(w->Edit_Designacao, Qt::LeftButton);
    QCOMPARE(w->dataset().state(), data::Dataset::State::Edit);
    if (!designation.isEmpty()) type(w->Edit_Designacao, designation);
    QSqlQuery q(m_session->databaseOf(described()));
    QVERIFY2(q.exec(failure.arg(described().table)), qPrintable(q.lastError().text()));
    clickCode(*w, 12);

    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(m_session->prompter->texts(Kind::Dialog).size(), dialogs);
    QCOMPARE(m_session->prompter->texts(Kind::Error).size(), errors);
    if (designation.isEmpty()) {
        QVERIFY(!w->dataset().isOpen());
    } else {
        // The refused change stays cached, the stored row as it was.
        QVERIFY(w->dataset().updatesPending());
        QCOMPARE(::designation(*m_session, described(), 12), QString("Tipo 12"));
    }
}

void TestMaintenancePattern::cancelRestoresStoredRow()
{
    addRows({3, 12});
    auto w = open();
    QVERIFY(w);
    clickCode(*w, 12);
    QTest::mouseClick(lastEdit(*w), Qt::LeftButton);
    type(w->Edit_Designacao, "");
    QTest::keyClick(w->Edit_Designacao, Qt::Key_Tab); // refused: empty designation
    QCOMPARE(m_session->prompter->messages(), QStringList{"Designação Inválida !!!"});
    QCOMPARE(focused(), described().designationName);
    press(w->BotCancelar);

    QCOMPARE(focused(), QString("DBGrid1"));
    QCOMPARE(w->Edit_Designacao->text(), QString("Tipo 12"));
    QCOMPARE(currentCode(*w), 12);
    QCOMPARE(m_session->prompter->messages().size(), 1); // the skipped check said nothing more
    QCOMPARE(designation(*m_session, described(), 12), QString("Tipo 12"));
}

void TestMaintenancePattern::cancelWhileBrowsingKeepsNextEdit()
{
    addRows({5});
    auto w = open();
    QVERIFY(w);
    press(w->BotCancelar); // with the grid focused
    QTest::mouseClick(w->Edit_Designacao, Qt::LeftButton);
    type(w->Edit_Designacao, "Depois de cancelar");
    clickRow(*w, 0);
    QCOMPARE(designation(*m_session, described(), 5), QString("Depois de cancelar"));
}

void TestMaintenancePattern::cancelDuringInsertAddsNothing()
{
    addRows({3, 12});
    auto w = open();
    QVERIFY(w);
    clickRow(*w, 0);
    insertWithCode(*w, "13");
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
    QCOMPARE(m_session->count(described()), 2);
    QVERIFY(m_session->prompter->texts(Kind::Error).isEmpty());
    QCOMPARE(designation(*m_session, described(), code), QString("Revisto"));
}

// Cancelar sets the cancel flag before it moves the focus to the grid, so leaving the empty
// designation of a new row on an empty table says nothing.
void TestMaintenancePattern::cancelOnEmptyTableSkipsDesignationCheck()
{
    auto w = open();
    QVERIFY(w);
    insertWithCode(*w, "1");
    QCOMPARE(focused(), described().designationName);
    press(w->BotCancelar);

    QCOMPARE(focused(), QString("DBGrid1"));
    QVERIFY(m_session->prompter->asked().isEmpty());
    QCOMPARE(w->dataset().rowCount(), 0);
    QCOMPARE(w->dataset().state(), data::Dataset::State::Browse);
    QCOMPARE(m_session->count(described()), 0);
}

void TestMaintenancePattern::closingWhileEditingSavesNothingAndReopenStartsOnLastRow()
{
    addRows({3, 12, 41});
    {
        auto w = open();
        QVERIFY(w);
        clickCode(*w, 12);
        QTest::mouseClick(w->Edit_Designacao, Qt::LeftButton);
        type(w->Edit_Designacao, "Nunca gravado");
        w->close(); // the system menu's close
        QVERIFY(!w->dataset().isOpen());
    }
    // A window that saves on close keeps the change; the others drop it.
    QCOMPARE(designation(*m_session, described(), 12),
             described().departures.savesOnClose ? QString("Nunca gravado") : QString("Tipo 12"));
    auto again = open();
    QVERIFY(again);
    QCOMPARE(currentCode(*again), 12);
    QCOMPARE(again->Edit_Codigo->text(), QString("12"));
    QCOMPARE(again->Edit_Designacao->text(), designation(*m_session, described(), 12));
}

void TestMaintenancePattern::deleteAsksAndApplies()
{
    addRows({3, 12, 41});
    auto w = open();
    QVERIFY(w);
    clickCode(*w, 41);
    m_session->prompter->answerConfirm(false);
    press(w->BotDelete);
    QCOMPARE(m_session->prompter->texts(Kind::Confirm), QStringList{"ELIMINAÇÃO !!! Confirma ?"});
    QCOMPARE(m_session->count(described()), 3);
    m_session->prompter->answerConfirm(true);
    press(w->BotDelete);
    QCOMPARE(m_session->count(described()), 2);
    QVERIFY(designation(*m_session, described(), 41).isEmpty());
    // The reload makes the first row current.
    QCOMPARE(w->dataset().rowCount(), 2);
    QCOMPARE(rowOf(*w, 41), -1);
    QCOMPARE(w->dataset().currentRow(), 0);
    QCOMPARE(w->Edit_Codigo->text(), w->dataset().value(0, "CODIGO").toString());
}

void TestMaintenancePattern::rights_data()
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

void TestMaintenancePattern::rights()
{
    QFETCH(QStringList, flags);
    QFETCH(QStringList, visible);
    session::rights().clear();
    if (!flags.isEmpty()) m_session->grant(described(), flags[0], flags[1], flags[2]);
    addRows({1});
    auto w = open();
    QVERIFY(w);
    QStringList shown;
    for (QToolButton *b : {w->BotInserir, w->BotCancelar, w->BotDelete, w->BotPrint, w->BitTerminar})
        if (b->isVisible()) shown << b->objectName();
    // The print button carries the window's own name for it.
    visible.replaceInStrings("BotPrint", described().print.button);
    QCOMPARE(shown, visible);
    for (QToolButton *b : w->findChildren<QToolButton *>())
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
}

void TestMaintenancePattern::withoutInsertRightRowsStillChange()
{
    session::rights().clear();
    m_session->grant(described(), "N", "N", "N");
    addRows({7});
    auto w = open();
    QVERIFY(w);
    QTest::mouseClick(lastEdit(*w), Qt::LeftButton);
    type(w->Edit_Designacao, "Alterado");
    clickRow(*w, 0);
    QCOMPARE(designation(*m_session, described(), 7), QString("Alterado"));
}

void TestMaintenancePattern::reactivationKeepsRowBeingTyped()
{
    addRows({9});
    auto w = open();
    QVERIFY(w);
    QTest::mouseClick(w->Edit_Designacao, Qt::LeftButton);
    type(w->Edit_Designacao, "");
    // The window becomes active again (back from another application) with the row being typed.
    w->FormActivate();
    QCOMPARE(focused(), described().designationName);
    QCOMPARE(w->windowState().cancelFlag, 0);
    // Its check still runs when the field is left.
    QTest::keyClick(w->Edit_Designacao, Qt::Key_Return);
    QCOMPARE(m_session->prompter->messages(), QStringList{"Designação Inválida !!!"});
    QCOMPARE(focused(), described().designationName);
}

// The main program's function opens the window with its report form: the window's print step
// reaches the live form while the window is shown, and none once the window is closed.
void TestMaintenancePattern::openedFromMenuWithItsReportForm()
{
    const app::WindowEntry *entry = app::findWindow(row().menuHandler);
    QVERIFY(entry && entry->open);
    // A window without a print dialog previews its report at once, which needs a row.
    const bool previewAtOnce = described().print.dialog.isEmpty();
    if (previewAtOnce) addRows({1});
    QStringList shown;
    m_session->prompter->answerDialog([&](QDialog &d) {
        shown << d.objectName();
        if (auto *w = qobject_cast<MaintenanceWindow *>(&d)) {
            // The recording prompter shows nothing, so no activation opened the rows to preview.
            if (previewAtOnce) w->dataset().open();
            w->BotPrintClick();
        }
        return int(QDialog::Accepted);
    });
    m_session->prompter->answerDialog([&](QDialog &d) {
        shown << (qobject_cast<reports::PreviewDialog *>(&d) ? QString("preview") : d.objectName());
        return int(QDialog::Rejected);
    });
    QWidget owner;
    entry->open(&owner);
    QCOMPARE(shown, QStringList({described().objectName, previewAtOnce ? QString("preview") : described().print.dialog}));
    QCOMPARE(m_session->prompter->texts(Kind::Dialog), QStringList({described().caption, described().caption}));
    QVERIFY(owner.findChildren<MaintenanceWindow *>().isEmpty());
    m_session->prompter->clear();
    described().print.show(&owner);
    QVERIFY(m_session->prompter->asked().isEmpty());
}

namespace {

// Once the next input dialog is up and active: what it showed first, then `text` typed over it
// and Enter. `then` runs after the answer, before the step that opened the dialog goes on.
std::shared_ptr<QString> typeInNextInput(const QString &text, std::function<void()> then = {})
{
    auto shown = std::make_shared<QString>(QStringLiteral("(no input dialog)"));
    auto *poll = new QTimer(qApp);
    auto tries = std::make_shared<int>(500);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog || QApplication::activeWindow() != dialog) {
            if (--*tries <= 0) poll->deleteLater();
            return;
        }
        poll->stop();
        poll->deleteLater();
        auto *edit = dialog->findChild<QLineEdit *>();
        *shown = dialog->windowTitle() + " | " + dialog->labelText() + (edit ? edit->text() : QString());
        if (edit && !text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, text);
        }
        if (then) then();
        QTest::keyClick(edit ? static_cast<QWidget *>(edit) : dialog, Qt::Key_Return);
    });
    poll->start(10);
    return shown;
}

} // namespace

// The grid's "Exportar" (Ctrl+E) writes the rows shown, titles in bold and codes typed, to a sheet
// named after the window; its "Localizar" (Ctrl+F, the real input dialog) goes to the next row
// holding a text whatever its case, round past the last, and offers the text last looked for; a
// text no row holds gives a real message, closed by Enter. Both are on the grid's context menu.
void TestMaintenancePattern::gridExportsAndFindsByItsKeys()
{
    addRows({3, 12, 41});
    auto w = open();
    QVERIFY(w);
    ui::DbGrid *grid = w->DBGrid1;

    QStringList menu;
    QTimer::singleShot(0, qApp, [&] {
        if (!QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }))
            return;
        if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : popup->actions())
                menu << a->text() + " " + a->shortcut().toString();
            popup->close();
        }
    });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), grid->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(grid->viewport(), &click);
    QCOMPARE(menu, QStringList({"&Exportar Ctrl+E", "&Localizar Ctrl+F"}));
    // Given back its activation once the menu is gone, as a window manager does.
    QVERIFY(testsupport::reactivate(*w));
    QCOMPARE(focused(), QString("DBGrid1"));

    QTemporaryDir dir;
    const QString path = dir.filePath("grelha.xlsx");
    grid->chooseSaveFile = [&](QWidget *, const QString &, const QString &, QString *) { return path; };
    QTest::keyClick(grid, Qt::Key_E, Qt::ControlModifier);
    const testsupport::Workbook book = testsupport::readWorkbook(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets, QStringList{ui::sheetName(described().caption)});
    QCOMPARE(book.rows.size(), 1 + w->dataset().rowCount());
    QStringList titles;
    int codeColumn = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        if (grid->datasetModel()->fieldOf(c) == w->dataset().fieldIndex("CODIGO")) codeColumn = int(titles.size());
        titles << "*text|" + grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    QCOMPARE(book.rows.first(), titles);
    if (codeColumn >= 0) {
        for (int r = 0; r < w->dataset().rowCount(); ++r) {
            const QString code = w->dataset().value(r, "CODIGO").toString();
            QCOMPARE(book.rows[r + 1].value(codeColumn),
                     QString(described().code.integer ? "number|%1|0" : "text|%1").arg(code));
        }
    }

    m_session->installRealPrompter();
    // Ctrl+F with `text` typed over the one offered; the window active again afterwards.
    const auto find = [&](const QString &text, std::function<void()> then = {}) {
        auto shown = typeInNextInput(text, std::move(then));
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        if (!testsupport::reactivate(*w)) return QString("(window not active again)");
        return *shown;
    };
    QCOMPARE(find("TIPO 12"), QString("Localizar | Texto a localizar : "));
    QCOMPARE(currentCode(*w), 12);
    QCOMPARE(w->Edit_Codigo->text(), QString("12"));
    // The text last looked for comes first; Enter takes it.
    const int after12 = (rowOf(*w, 12) + 1) % 3;
    QCOMPARE(find("tipo"), QString("Localizar | Texto a localizar : TIPO 12"));
    QCOMPARE(w->dataset().currentRow(), after12);
    QCOMPARE(find({}), QString("Localizar | Texto a localizar : tipo"));
    QCOMPARE(w->dataset().currentRow(), (after12 + 1) % 3);

    const int before = w->dataset().currentRow();
    std::shared_ptr<testsupport::AnsweredModal> answered;
    QCOMPARE(find("inexistente", [&] { answered = testsupport::pressInNextModal(Qt::Key_Return); }),
             QString("Localizar | Texto a localizar : tipo"));
    m_session->installRecordingPrompter();
    QVERIFY(answered && answered->answered);
    QCOMPARE(answered->text, QString("Texto não encontrado : inexistente"));
    QCOMPARE(w->dataset().currentRow(), before);
    QCOMPARE(focused(), QString("DBGrid1"));
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestMaintenancePattern test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_maintenance_pattern.moc"
