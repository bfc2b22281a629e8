// The focus controller under ui::Application: exit checks veto or redirect Tab, Enter and mouse
// moves before they happen, enter handlers never run for a refused move, and a modal message or
// lookup list opened over the window runs neither.
#include "ui/application.h"
#include "ui/focus_controller.h"
#include "ui/lookup_list.h"
#include "ui/prompter.h"
#include "support/real_messages.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window like a maintenance window: code, designation, a grid and a tool button.
struct Window {
    QDialog dialog;
    QLineEdit *code = new QLineEdit(&dialog);
    QLineEdit *name = new QLineEdit(&dialog);
    QTableView *grid = new QTableView(&dialog);
    QToolButton *button = new QToolButton(&dialog);
    QStandardItemModel model{3, 2};
    ui::FocusController focus{&dialog};
    QStringList log;

    Window()
    {
        code->setObjectName("Edit_Codigo");
        name->setObjectName("Edit_Designacao");
        grid->setObjectName("DBGrid1");
        grid->setModel(&model);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        button->setFocusPolicy(Qt::NoFocus);
        auto *layout = new QVBoxLayout(&dialog);
        for (QWidget *w : std::initializer_list<QWidget *>{code, name, grid, button})
            layout->addWidget(w);
        for (QWidget *w : std::initializer_list<QWidget *>{code, name, grid}) {
            focus.onEnter(w, [this, w] { log << w->objectName() + " enter"; });
        }
        // The code check: empty refuses, "DUP" sends the focus to the grid (a duplicate code).
        focus.onExit(code, [this](ui::FocusMove &m) {
            log << "Edit_Codigo exit";
            if (code->text().isEmpty())
                m.stay();
            else if (code->text() == "DUP")
                m.redirect(grid);
            else if (code->text() == "BACK")
                focus.moveFocus(code); // "put the focus back on it"
            else if (code->text().startsWith("SHOWN")) {
                // A check that tells the user first, then sends the focus on or keeps it.
                ui::prompter().message("REGISTO JÁ FOI ABERTO ... <ENTER>");
                if (code->text() == "SHOWN")
                    m.redirect(grid);
                else
                    m.stay();
            }
        });
        focus.onExit(name, [this](ui::FocusMove &) { log << "Edit_Designacao exit"; });
        dialog.resize(400, 400);
    }

    bool show()
    {
        dialog.show();
        if (!QTest::qWaitForWindowActive(&dialog)) return false;
        code->setFocus();
        QCoreApplication::processEvents();
        log.clear();
        return code->hasFocus();
    }
};

enum class Move { Tab, Enter, Click };

void perform(Window &w, Move move)
{
    switch (move) {
    case Move::Tab:
        QTest::keyClick(w.code, Qt::Key_Tab);
        break;
    case Move::Enter:
        QTest::keyClick(w.code, Qt::Key_Return);
        break;
    case Move::Click:
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.grid->visualRect(w.model.index(2, 0)).center());
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Move)

class TestFocusController : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ui::Prompter::install(std::make_unique<ui::RecordingPrompter>()); }
    void moves_data();
    void moves();
    void moveFromCodeGoesThroughTheCheck();
    void backtabAndDisabledHandlers();
    void modalChildRunsNoHandlers();
    void checkWithRealMessage_data();
    void checkWithRealMessage();
};

void TestFocusController::moves_data()
{
    QTest::addColumn<Move>("move");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QStringList>("log");
    const QStringList refused{"Edit_Codigo exit"};
    QTest::newRow("tab refused") << Move::Tab << ""
                                 << "Edit_Codigo" << refused;
    QTest::newRow("enter refused") << Move::Enter << ""
                                   << "Edit_Codigo" << refused;
    QTest::newRow("click refused") << Move::Click << ""
                                   << "Edit_Codigo" << refused;
    QTest::newRow("focus put back") << Move::Tab << "BACK"
                                    << "Edit_Codigo" << refused;
    QTest::newRow("tab allowed") << Move::Tab << "5"
                                 << "Edit_Designacao" << QStringList{"Edit_Codigo exit", "Edit_Designacao enter"};
    QTest::newRow("enter allowed") << Move::Enter << "5"
                                   << "Edit_Designacao" << QStringList{"Edit_Codigo exit", "Edit_Designacao enter"};
    QTest::newRow("click allowed") << Move::Click << "5"
                                   << "DBGrid1" << QStringList{"Edit_Codigo exit", "DBGrid1 enter"};
    QTest::newRow("tab redirected") << Move::Tab << "DUP"
                                    << "DBGrid1" << QStringList{"Edit_Codigo exit", "DBGrid1 enter"};
    QTest::newRow("click redirected") << Move::Click << "DUP"
                                      << "DBGrid1" << QStringList{"Edit_Codigo exit", "DBGrid1 enter"};
}

void TestFocusController::moves()
{
    QFETCH(Move, move);
    QFETCH(QString, code);
    QFETCH(QString, focused);
    QFETCH(QStringList, log);
    Window w;
    QVERIFY(w.show());
    w.code->setText(code);
    perform(w, move);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QCOMPARE(w.log, log);
    // A refused click never reaches the grid.
    if (move == Move::Click && focused == u"Edit_Codigo") QVERIFY(!w.grid->selectionModel()->hasSelection());
    if (move == Move::Click && code == u"5") QCOMPARE(w.grid->currentIndex().row(), 2);
}

void TestFocusController::moveFromCodeGoesThroughTheCheck()
{
    Window w;
    QVERIFY(w.show());
    QVERIFY(!w.focus.moveFocus(w.grid));
    QVERIFY(w.code->hasFocus());
    w.code->setText("7");
    QVERIFY(w.focus.moveFocus(w.grid));
    QVERIFY(w.grid->hasFocus());
    QCOMPARE(w.log, QStringList({"Edit_Codigo exit", "Edit_Codigo exit", "DBGrid1 enter"}));
    // A click on a button that takes no focus moves nothing.
    w.log.clear();
    QTest::mouseClick(w.button, Qt::LeftButton);
    QVERIFY(w.grid->hasFocus());
    QVERIFY(w.log.isEmpty());
}

void TestFocusController::backtabAndDisabledHandlers()
{
    Window w;
    QVERIFY(w.show());
    w.code->setText("1");
    QTest::keyClick(w.code, Qt::Key_Tab);
    QTest::keyClick(w.name, Qt::Key_Backtab);
    QVERIFY(w.code->hasFocus());
    QCOMPARE(w.log,
             QStringList({"Edit_Codigo exit", "Edit_Designacao enter", "Edit_Designacao exit", "Edit_Codigo enter"}));
    // Detached handlers (DisableEvents) check nothing.
    w.log.clear();
    w.code->clear();
    w.focus.setHandlersEnabled(false);
    QTest::keyClick(w.code, Qt::Key_Tab);
    QVERIFY(w.name->hasFocus());
    QVERIFY(w.log.isEmpty());
}

void TestFocusController::modalChildRunsNoHandlers()
{
    Window w;
    QVERIFY(w.show());
    w.code->setText("5");
    auto closeModalSoon = [](int result) {
        QTimer::singleShot(50, [result] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) d->done(result);
        });
    };
    ui::QtPrompter real;
    closeModalSoon(QMessageBox::Ok);
    real.message("Codigo Inválido ... <ENTER>");
    QDialog list(&w.dialog);
    list.setWindowTitle("Localizar");
    closeModalSoon(QDialog::Accepted);
    list.exec();
    // The window manager gives the window back its activation (the offscreen platform needs
    // to be told); the focus returns to the control that had it.
    w.dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
    QCoreApplication::processEvents();
    QVERIFY(w.code->hasFocus());
    QVERIFY(w.log.isEmpty());
}

void TestFocusController::checkWithRealMessage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QStringList>("log");
    // The message box has the activation when the check decides: a redirected move reaches its
    // target only when the window is active again, and that is still the target's entering.
    QTest::newRow("redirected") << "SHOWN"
                                << "DBGrid1" << QStringList{"Edit_Codigo exit", "DBGrid1 enter"};
    QTest::newRow("refused") << "SHOWN_STAY"
                             << "Edit_Codigo" << QStringList{"Edit_Codigo exit"};
}

void TestFocusController::checkWithRealMessage()
{
    QFETCH(QString, code);
    QFETCH(QString, focused);
    QFETCH(QStringList, log);
    Window w;
    QVERIFY(w.show());
    w.code->setText(code);
    ui::Prompter::install(std::make_unique<ui::QtPrompter>());
    const auto answered = testsupport::pressInNextModal(Qt::Key_Return);
    QTest::keyClick(w.code, Qt::Key_Tab);
    ui::Prompter::install(std::make_unique<ui::RecordingPrompter>());
    QVERIFY(answered->answered);
    QVERIFY(!w.dialog.isActiveWindow());
    QVERIFY(testsupport::reactivate(w.dialog));
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QCOMPARE(w.log, log);
}

int main(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TestFocusController test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_focus_controller.moc"
