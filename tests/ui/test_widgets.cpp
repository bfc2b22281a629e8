// The data-aware widgets over a SQLite installation: bound edits, navigator, lookup list, the
// update-error dialog and the standard error dialog.
#include "data/test_dataset_fixture.h"
#include "ui/application.h"
#include "ui/db_edit.h"
#include "ui/db_grid.h"
#include "ui/focus_controller.h"
#include "ui/lookup_list.h"
#include "ui/navigator.h"
#include "ui/prompter.h"
#include "ui/update_error_form.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using data::Dataset;
using namespace datasettest;

// Each test starts from a new SQLite installation with three cost types and an open dataset on the
// first of them. Widgets are bound to that dataset and driven by simulated keys and clicks; the
// outcome is read from the widget, the dataset or the database. Messages and dialogs go to a
// recording prompter, except where a test uses the real one.
class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void upperCaseEditStoresCapitals();
    void numberEditRefusesText();
    void typedNumbersAreReadAsShown_data();
    void typedNumbersAreReadAsShown();
    void editShowsDisplayFormatAndFollowsRow();
    void readOnlyEditChangesNothing();
    void navigator();
    void lookupListSearchesAndKeepsRow();
    void updateErrorFormShowsStoredFields_data();
    void updateErrorFormShowsStoredFields();
    void realUpdateErrorFormAborts();
    void failureWithoutHandlerShowsErrorDialog();
    void shortMessageKeepsItsWholeTitle();

private:
    // A dialog for the widgets under test. The dialog is declared first because the focus
    // controller and the layout take its address; the layout pointer needs no delete, as the
    // dialog owns it.
    struct Window {
        QDialog dialog;
        ui::FocusController focus{&dialog};
        QVBoxLayout *layout = new QVBoxLayout(&dialog);
        // Creates a child of the dialog, which owns it. The order of the calls matters: Qt's Tab
        // order follows creation, so Tab goes from one added edit to the next.
        template <typename W> W *add(const QString &name)
        {
            auto *w = new W(&dialog);
            w->setObjectName(name);
            layout->addWidget(w);
            return w;
        }
        bool show()
        {
            dialog.show();
            // Waits for activation and not just for showing, since hasFocus() is true only in the
            // active window.
            return QTest::qWaitForWindowActive(&dialog);
        }
    };

    std::unique_ptr<testsupport::Installation> m_inst;
    // Declared after the installation, so even without cleanup() the dataset would be destroyed
    // before it.
    std::unique_ptr<Dataset> m_ds;
    // Not owned: init() hands the object over to ui::Prompter and keeps this pointer to read what
    // was asked.
    ui::RecordingPrompter *m_prompter = nullptr;
};

void TestWidgets::init()
{
    auto prompter = std::make_unique<ui::RecordingPrompter>();
    // Taken before the move, which leaves the unique_ptr empty.
    m_prompter = prompter.get();
    ui::Prompter::install(std::move(prompter));
    m_inst = testsupport::Installation::sqlite();
    m_inst->connectAll();
    addCostType(program(), 1, "MAO DE OBRA");
    addCostType(program(), 2, "ENERGIA");
    addCostType(program(), 3, "MATERIAIS");
    // Only row 1 gets this amount. Its value needs both a thousands separator and decimals when
    // shown, and the number tests expect it back when typed text is refused.
    data::execute(program(), "UPDATE TIPOCUSTO SET DESPERD = 1234.5 WHERE CODIGO = 1");
    m_ds = std::make_unique<Dataset>(QLatin1String(data::kProgram));
    configureCostTypes(*m_ds);
    // Opened after the rows are written, so all three are read and the row with CODIGO 1 is
    // current.
    m_ds->open();
}

void TestWidgets::cleanup()
{
    // The dataset works on the installation's connection, so it goes first.
    m_ds.reset();
    m_inst.reset();
}

void TestWidgets::upperCaseEditStoresCapitals()
{
    Window w;
    auto *edit = w.add<ui::DbEdit>("Edit_TU");
    edit->bind(m_ds.get(), "TU");
    edit->setUpperCase(true);
    QVERIFY(w.show());
    edit->setFocus();
    // With the old text selected, the typed letter replaces it instead of being added to it.
    edit->selectAll();
    QTest::keyClicks(edit, "p");
    QCOMPARE(edit->text(), QString("P"));
    // The keystroke alone puts the dataset in edit state and reaches the row; the edit has not
    // been left or applied.
    QCOMPARE(m_ds->state(), Dataset::State::Edit);
    QCOMPARE(m_ds->value("TU").toString(), QString("P"));
}

void TestWidgets::numberEditRefusesText()
{
    Window w;
    auto *clas = w.add<ui::DbEdit>("Edit_Clas");
    auto *name = w.add<ui::DbEdit>("Edit_Designacao");
    clas->bind(m_ds.get(), "CLAS");
    name->bind(m_ds.get(), "DESIGNACAO");
    QStringList checked;
    // Records what the dataset holds when the exit check runs, which shows whether the conversion
    // came before it.
    w.focus.onExit(clas, [&](ui::FocusMove &) { checked << m_ds->value("CLAS").toString(); });
    QVERIFY(w.show());
    clas->setFocus();
    clas->selectAll();
    // The letter is accepted while typing; the text is judged only when Tab tries to leave the
    // edit.
    QTest::keyClicks(clas, "1x");
    QTest::keyClick(clas, Qt::Key_Tab);
    QVERIFY(clas->hasFocus());
    // No label names the edit: the message names its field.
    QCOMPARE(m_prompter->texts(ui::RecordingPrompter::Kind::Error),
             QStringList({"CLAS : '1x' não é um número inteiro válido"}));
    QVERIFY(checked.isEmpty()); // the conversion refused the move before the field's check
    clas->selectAll();
    QTest::keyClicks(clas, "3");
    QTest::keyClick(clas, Qt::Key_Tab);
    QVERIFY(name->hasFocus());
    QCOMPARE(checked, QStringList({"3"})); // the check sees the new value
    QCOMPARE(m_ds->value("CLAS").toInt(), 3);
}

void TestWidgets::typedNumbersAreReadAsShown_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("error"); // empty: accepted
    // A point followed by three digits separates thousands, so "1.000" is one thousand and not
    // one.
    QTest::newRow("thousands") << "DESPERD"
                               << "1.000" << QVariant(1000.0) << "";
    QTest::newRow("decimal comma") << "DESPERD"
                                   << "1,5" << QVariant(1.5) << "";
    QTest::newRow("thousands and decimals") << "DESPERD"
                                            << "1.000,5" << QVariant(1000.5) << "";
    QTest::newRow("plain") << "DESPERD"
                           << "1000" << QVariant(1000.0) << "";
    QTest::newRow("negative") << "DESPERD"
                              << "-2,25" << QVariant(-2.25) << "";
    QTest::newRow("integer with thousands") << "CLAS"
                                            << "1.000" << QVariant(1000) << "";
    // In the refused rows the stored value is the one from before typing: 1234.5 was set in
    // init().
    QTest::newRow("letters") << "DESPERD"
                             << "abc" << QVariant(1234.5) << "Desperdício : 'abc' não é um número válido";
    // One digit after the point makes no group of thousands, and decimals take a comma, so this is
    // refused instead of being read as 15 or 1.5.
    QTest::newRow("point before decimals") << "DESPERD"
                                           << "1.5" << QVariant(1234.5) << "Desperdício : '1.5' não é um número válido";
    QTest::newRow("decimals in an integer")
        << "CLAS"
        << "1,5" << QVariant(1) << "Classificação : '1,5' não é um número inteiro válido";
}

// Typed text is read the way numbers are shown; what cannot be read is refused naming the field
// by its caption, and the row keeps its value.
void TestWidgets::typedNumbersAreReadAsShown()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, error);
    Window w;
    auto *clas = w.add<ui::DbEdit>("Edit_Clas");
    auto *waste = w.add<ui::DbEdit>("Edit_Desperd");
    auto *name = w.add<ui::DbEdit>("Edit_Designacao");
    auto *clasCaption = w.add<QLabel>("Label101");
    clasCaption->setText("Classificação : ");
    // The buddy link ties a caption to its edit. The messages expected above show it without the
    // ampersand and with a single " : ", so "&Desperdício : " gives "Desperdício : 'abc' ...".
    clasCaption->setBuddy(clas);
    auto *wasteCaption = w.add<QLabel>("Label102");
    wasteCaption->setText("&Desperdício : ");
    wasteCaption->setBuddy(waste);
    clas->bind(m_ds.get(), "CLAS");
    waste->bind(m_ds.get(), "DESPERD");
    name->bind(m_ds.get(), "DESIGNACAO");
    waste->setDisplayFormat(data::DisplayFormat::number("#,##0.00"));
    ui::DbEdit *edit = field == u"CLAS" ? clas : waste;
    QVERIFY(w.show());
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Tab);

    const QStringList errors = m_prompter->texts(ui::RecordingPrompter::Kind::Error);
    QCOMPARE(errors, error.isEmpty() ? QStringList() : QStringList{error});
    // An accepted value lets Tab move on; a refused one keeps the focus in the edit.
    QCOMPARE(edit->hasFocus(), !error.isEmpty());
    // Applied in the refused rows too, so that a wrongly kept value would reach the database and
    // be seen below.
    m_ds->applyUpdates();
    // Read from the database and not from the dataset, to check what was really written.
    const QVariant held = data::scalar(program(), field == u"CLAS" ? "SELECT CLAS FROM TIPOCUSTO WHERE CODIGO = 1"
                                                                   : "SELECT DESPERD FROM TIPOCUSTO WHERE CODIGO = 1");
    // Compared as doubles because the column may come back in another type than the expected
    // value, such as the integer 1000.
    QCOMPARE(held.toDouble(), stored.toDouble());
    // Once the focus has left, the edit returns to its display format. Only this edit has one, and
    // refused text is still being edited, so both are left out.
    if (error.isEmpty() && field == u"DESPERD")
        QCOMPARE(waste->text(), data::formatNumber(stored.toDouble(), "#,##0.00"));
}

void TestWidgets::editShowsDisplayFormatAndFollowsRow()
{
    Window w;
    auto *code = w.add<ui::DbEdit>("Edit_Codigo1");
    auto *waste = w.add<ui::DbEdit>("Edit_Desperd");
    code->bind(m_ds.get(), "CODIGO");
    waste->bind(m_ds.get(), "DESPERD");
    waste->setDisplayFormat(data::DisplayFormat::currency());
    QVERIFY(w.show());
    // The focus is put elsewhere so that the amount is shown in its display format and not as
    // typed.
    code->setFocus();
    QCOMPARE(waste->text(), QString("1.234,50 €"));
    QSignalSpy changed(code, &QLineEdit::textChanged);
    m_ds->next();
    QCOMPARE(code->text(), QString("2"));
    // A move to another row sets the text once; a second signal would mean the edit was cleared or
    // filled twice.
    QCOMPARE(changed.size(), 1);
    // Row 2 was given no amount, and that shows as an empty text, not as zero euros.
    QCOMPARE(waste->text(), QString());
    // While focused the edit shows the value as it is typed.
    m_ds->first();
    waste->setFocus();
    QCOMPARE(waste->text(), QString("1234,5"));
}

void TestWidgets::readOnlyEditChangesNothing()
{
    Window w;
    auto *edit = w.add<ui::DbEdit>("Edit_Designacao");
    edit->bind(m_ds.get(), "DESIGNACAO");
    edit->setReadOnly(true);
    QVERIFY(w.show());
    edit->setFocus();
    QTest::keyClicks(edit, "XYZ");
    // The state is checked as well as the value: keys in a read-only edit must not even start an
    // edit of the row.
    QCOMPARE(m_ds->state(), Dataset::State::Browse);
    QCOMPARE(m_ds->value("DESIGNACAO").toString(), QString("MAO DE OBRA"));
}

void TestWidgets::navigator()
{
    ui::Navigator nav;
    nav.setDataset(m_ds.get());
    const QStringList names{"First", "Prior", "Next", "Last"};
    QStringList hints;
    for (const QString &n : names) {
        QVERIFY(nav.button(n));
        // Clicking a button without focus policy leaves the focus where it was, so moving between
        // rows does not count as leaving an edit.
        QCOMPARE(nav.button(n)->focusPolicy(), Qt::NoFocus);
        hints << nav.button(n)->toolTip();
    }
    QCOMPARE(hints, QStringList({"Primeiro Registo", "Registo Anterior", "Próximo Registo", "Último Registo"}));
    // The dataset is on the first of three rows, so there is nothing before it.
    QVERIFY(!nav.button("Prior")->isEnabled());
    nav.button("Next")->click();
    QCOMPARE(m_ds->currentRow(), 1);
    nav.button("Last")->click();
    QCOMPARE(m_ds->currentRow(), 2);
    // Row index 2 is the last, so the forward button goes off while the backward ones come on.
    QVERIFY(!nav.button("Next")->isEnabled());
    QVERIFY(nav.button("First")->isEnabled());
}

void TestWidgets::lookupListSearchesAndKeepsRow()
{
    const ui::LookupColumns columns{{"DESIGNACAO", "Designação"}, {"CODIGO", "Código"}};
    // The list works on the test's own dataset, so each search moves the row that is checked
    // below.
    ui::LookupList list(*m_ds, columns);
    QCOMPARE(list.windowTitle(), QString("Localizar"));
    auto *grid = list.findChild<ui::DbGrid *>();
    QCOMPARE(grid->model()->columnCount(), 2);
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("Designação"));
    auto *search = list.findChild<QLineEdit *>("Search");
    // The search ignores case and matches the start of the text: "ma" stops at "MAO DE OBRA", the
    // first of two matches, and "mat" moves on to "MATERIAIS".
    QTest::keyClicks(search, "ma");
    QCOMPARE(m_ds->value("CODIGO").toInt(), 1);
    QTest::keyClicks(search, "t");
    QCOMPARE(m_ds->value("CODIGO").toInt(), 3);
    QCOMPARE(grid->currentIndex().row(), 2);
    QTest::keyClicks(search, "x"); // "matx" finds nothing: the row stays
    QCOMPARE(m_ds->value("CODIGO").toInt(), 3);

    // Through the real prompter, closing on a row chosen in the grid leaves that row current.
    ui::QtPrompter real;
    // lookup() blocks until its list closes, so the choice is scheduled beforehand and runs inside
    // the list's own event loop. Grid row 1 is the second row, CODIGO 2.
    QTimer::singleShot(50, [] {
        auto *open = qobject_cast<ui::LookupList *>(QApplication::activeModalWidget());
        if (!open) return;
        auto *g = open->findChild<ui::DbGrid *>();
        g->setCurrentIndex(g->model()->index(1, 0));
        open->accept();
    });
    QVERIFY(real.lookup(*m_ds, columns));
    QCOMPARE(m_ds->value("CODIGO").toInt(), 2);
}

void TestWidgets::updateErrorFormShowsStoredFields_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("server");
    // Both answers leave the server as it was; they differ in that Abort also throws.
    QTest::newRow("skip") << int(ui::TUpdateErrorForm::Skip)
                          << QStringList{"1=MAO DE OBRA", "2=ENERGIA", "3=MATERIAIS"};
    QTest::newRow("abort") << int(ui::TUpdateErrorForm::Abort)
                           << QStringList{"1=MAO DE OBRA", "2=ENERGIA", "3=MATERIAIS"};
}

// Five stored fields, one calculated and one looked up: five value rows.
void TestWidgets::updateErrorFormShowsStoredFields()
{
    QFETCH(int, answer);
    QFETCH(QStringList, server);
    QVERIFY(ui::TUpdateErrorForm::instance()); // made by ui::Application for the whole run
    Dataset ds(QLatin1String(data::kProgram));
    ds.setSql("Select CODIGO, DESIGNACAO, CLAS, TU, DESPERD From TIPOCUSTO Order By CODIGO");
    ds.addCalculatedField("DOBRO", data::FieldType::Float,
                          [](const Dataset &d, int r) { return d.value(r, "DESPERD"); });
    ds.addLookupField("NOME", data::FieldType::Text, "CODIGO", m_ds.get(), "CODIGO", "DESIGNACAO");
    // The statement changes the key itself, so the row is found by its old value: CODIGO becomes 2
    // where it was 1.
    ds.setModifySql("UPDATE TIPOCUSTO SET CODIGO = :CODIGO, DESIGNACAO = :DESIGNACAO, CLAS = :CLAS, TU = :TU, "
                    "DESPERD = :DESPERD WHERE CODIGO = :OLD_CODIGO");
    ds.setDeleteSql("DELETE FROM TIPOCUSTO WHERE CODIGO = :OLD_CODIGO");
    ds.setUpdateErrorHandler(&Dataset::askUpdateAction);
    ds.open();
    ds.edit();
    // CODIGO 2 belongs to "ENERGIA", so the update is refused and the handler opens the dialog.
    ds.setValue("CODIGO", 2); // taken
    QStringList seen;
    // Set before applyUpdates(), which asks the dialog before it returns. The function reads the
    // dialog's widgets, and its result stands for the button pressed.
    m_prompter->answerDialog([&](QDialog &dialog) {
        auto *grid = dialog.findChild<QTableWidget *>("UpdateData");
        // The order here must match the expected list below. Grid row 0 is CODIGO with new value 2
        // and old value 1; row 1 is DESIGNACAO, which did not change.
        seen << dialog.windowTitle() << dialog.findChild<QLabel *>("Label1")->text()
             << dialog.findChild<QLabel *>("UpdateType")->text() << dialog.findChild<QLabel *>("Label3")->text()
             << QString::number(grid->rowCount()) << QString::number(grid->columnCount())
             << grid->horizontalHeaderItem(0)->text() << grid->horizontalHeaderItem(1)->text()
             << grid->item(0, 0)->text() << grid->item(0, 1)->text() << grid->item(1, 0)->text();
        for (const char *b : {"BitBtn1", "BitBtn2", "BitBtn3"})
            seen << dialog.findChild<QPushButton *>(b)->text();
        // The text comes from the database driver, so only its presence is recorded.
        seen << (dialog.findChild<QLabel *>("ErrorText")->text().isEmpty() ? "no message" : "message");
        return answer;
    });
    bool failed = false;
    try {
        ds.applyUpdates();
    } catch (const data::DatabaseError &) {
        failed = true;
    }
    // Skip gives up the change without an exception, while Abort ends applyUpdates() with one.
    QCOMPARE(failed, answer == int(ui::TUpdateErrorForm::Abort));
    QCOMPARE(seen, QStringList({"Erro de actualização no Servidor", "Tipo Actualização :", "Modified",
                                "Mensagem Erro :", "5", "2", "New Value", "Old Value", "2", "1", "MAO DE OBRA",
                                "&Repetir", "&Ignorar", "&Abortar", "message"}));
    QCOMPARE(serverCostTypes(program()), server);
    // The dialog is no standard error: nothing else was shown.
    QVERIFY(m_prompter->texts(ui::RecordingPrompter::Kind::Error).isEmpty());
}

void TestWidgets::realUpdateErrorFormAborts()
{
    // Takes the place of the recording prompter from init(), so m_prompter is not used in this
    // test.
    ui::Prompter::install(std::make_unique<ui::QtPrompter>());
    m_ds->setUpdateErrorHandler(&Dataset::askUpdateAction);
    m_ds->edit();
    m_ds->setValue("CODIGO", 3);
    int shown = 0;
    for (const char *button : {"BitBtn1", "BitBtn3"}) { // retry (fails again), then abort
        // The clicks come after 50 and 150 ms and are scheduled first because applyUpdates()
        // blocks in the dialog. The key is still taken after the retry, so the dialog opens again
        // for the second click. The button name is captured by value, as the loop variable is gone
        // by then.
        QTimer::singleShot(50 + 100 * shown++, [button] {
            if (auto *form = qobject_cast<ui::TUpdateErrorForm *>(QApplication::activeModalWidget()))
                QTest::mouseClick(form->findChild<QPushButton *>(button), Qt::LeftButton);
        });
    }
    // The same form object serves both rounds, so one spy sees both answers.
    QSignalSpy answered(ui::TUpdateErrorForm::instance(), &QDialog::finished);
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, m_ds->applyUpdates());
    QCOMPARE(answered.size(), 2);
    QCOMPARE(answered[0][0].toInt(), int(ui::TUpdateErrorForm::Retry));
    // Aborting does not throw the change away; it stays in the dataset's cache.
    QVERIFY(m_ds->updatesPending());
    QVERIFY(!ui::TUpdateErrorForm::instance()->isVisible());
}

void TestWidgets::failureWithoutHandlerShowsErrorDialog()
{
    m_ds->edit();
    m_ds->setValue("CODIGO", 3);
    // With no handler set, the failure is shown as an error and still reaches the caller as an
    // exception.
    QVERIFY_THROWS_EXCEPTION(data::DatabaseError, m_ds->applyUpdates());
    const QStringList errors = m_prompter->texts(ui::RecordingPrompter::Kind::Error);
    QCOMPARE(errors.size(), 1);
    // In Portuguese, naming the database and the action; the driver's text is the detail too.
    const QString detail = m_prompter->asked().constLast().detail;
    // Checked first, because the comparison below inserts this same text and would also hold if
    // both were empty.
    QVERIFY(!detail.isEmpty());
    QCOMPARE(errors.first(), QStringLiteral("Não foi possível gravar na base de dados TESS01 (ficheiro %1).\n%2")
                                 .arg(m_inst->config().alias("TESS01")->file, detail));
    // Without a handler the update-error dialog must not appear.
    QVERIFY(m_prompter->texts(ui::RecordingPrompter::Kind::Dialog).isEmpty());
}

// A one-word message is still as wide as the program's name in its title bar, closed by Enter.
void TestWidgets::shortMessageKeepsItsWholeTitle()
{
    // Kept so the name can be put back; it is global to the application and would otherwise reach
    // later tests.
    const QString name = QApplication::applicationName();
    QApplication::setApplicationName(QStringLiteral("Tessaril, Gestão de Tessaril"));
    int shownWidth = 0;
    int titleWidth = 0;
    // message() blocks until the box closes, so a repeating timer looks for it from inside the
    // box's event loop and acts on the first tick that finds it visible.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Stopped before the key is sent, so no later tick handles the box while it closes.
        poll.stop();
        QFont bold = box->font();
        bold.setBold(true);
        shownWidth = box->width();
        // The title and, beside it, the title bar's icon and three buttons.
        titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 4 * QFontMetrics(bold).height();
        // Closes the box and lets message() return, so both widths must have been measured by now.
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start();
    ui::QtPrompter().message(QStringLiteral("OK"));
    // Restored before the checks, since a failed QVERIFY leaves the function at once.
    QApplication::setApplicationName(name);
    // Zero means that no box was measured; without this check the comparison of 0 with 0 would
    // pass.
    QVERIFY(titleWidth > 0);
    QVERIFY2(shownWidth >= titleWidth, qPrintable(QString("box %1 px, title %2 px").arg(shownWidth).arg(titleWidth)));
}

int main(int argc, char **argv)
{
    // Qt's own data for Portugal, whose thousands separator is a no-break space: the edits must
    // read numbers as the program shows them, not as Qt's default locale would.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    // Created after the default locale is set, so nothing the application builds starts from the
    // locale of the machine.
    ui::Application app(argc, argv);
    TestWidgets test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_widgets.moc"
