// Qt's standard dialogs in Portuguese once the programs' translations are installed: the
// buttons of a confirmation, of a button box, of the print dialog and of the file dialog.
#include "ui/translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

namespace {

// The data table carries these as int, and standardButtons() casts them back.
enum class Button { ConfirmYes, ConfirmNo, BoxSave, BoxCancel, PrintDialogPrint, FileDialogSave };

QString withoutMnemonic(QString text)
{
    // Qt marks a button's shortcut letter with an ampersand, so "&Gravar" becomes "Gravar". The
    // expected texts are then independent of which letter is marked.
    return text.remove(u'&');
}

// The text of the button as the dialog shows it.
QString shownText(Button which)
{
    // Each case builds its dialog without showing it and returns a copy of the text, which
    // outlives the dialog.
    switch (which) {
    case Button::ConfirmYes:
    case Button::ConfirmNo: {
        QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("Confirma ?"),
                        QMessageBox::Yes | QMessageBox::No);
        return box.button(which == Button::ConfirmYes ? QMessageBox::Yes : QMessageBox::No)->text();
    }
    case Button::BoxSave:
    case Button::BoxCancel: {
        QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        return box.button(which == Button::BoxSave ? QDialogButtonBox::Save : QDialogButtonBox::Cancel)->text();
    }
    case Button::PrintDialogPrint: {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        auto *box = dialog.findChild<QDialogButtonBox *>();
        // With no button box the result is an empty string, which matches no expected text: the
        // row fails instead of crashing on a null pointer.
        return box ? box->button(QDialogButtonBox::Ok)->text() : QString();
    }
    case Button::FileDialogSave: {
        QFileDialog dialog;
        // Qt's own dialog is built from widgets that findChild() can reach; a platform's native
        // dialog would offer no button box to read.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The accept mode decides which button the box holds: Save here, where the default mode
        // has Open.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        auto *box = dialog.findChild<QDialogButtonBox *>();
        return box ? box->button(QDialogButtonBox::Save)->text() : QString();
    }
    }
    // Every listed value returns inside the switch, so this serves only an int cast to a value
    // outside the enum.
    return {};
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void standardButtons_data();
    void standardButtons();
};

void TestTranslations::initTestCase()
{
    // Qt Test runs this once before the data rows, and a failure here keeps them from running, so
    // missing catalogues give one clear message instead of six mismatches.
    QVERIFY2(ui::installPortugueseTranslations(), "Qt's Portuguese catalogues (qt6-translations-l10n) are missing");
}

void TestTranslations::standardButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("confirmation, yes") << int(Button::ConfirmYes) << "Sim";
    QTest::newRow("confirmation, no") << int(Button::ConfirmNo) << "Não";
    QTest::newRow("button box, save") << int(Button::BoxSave) << "Gravar";
    QTest::newRow("button box, cancel") << int(Button::BoxCancel) << "Cancelar";
    // The expected text belongs to the box's Ok button, which the print dialog labels as its print
    // action.
    QTest::newRow("print dialog") << int(Button::PrintDialogPrint) << "Imprimir";
    QTest::newRow("file dialog, save") << int(Button::FileDialogSave) << "Gravar";
}

void TestTranslations::standardButtons()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QCOMPARE(withoutMnemonic(shownText(Button(button))), text);
}

int main(int argc, char **argv)
{
    // The application object must exist before any widget is built and before initTestCase()
    // installs the translations.
    QApplication app(argc, argv);
    TestTranslations test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_translations.moc"
