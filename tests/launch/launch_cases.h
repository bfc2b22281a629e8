// The cases every backend runs, on a fresh installation each (launch_fixture.h).
#pragma once

#include "app/window_table.h"
#include "launch_fixture.h"

#include <QAction>
#include <QToolButton>

namespace launchtest {

// A fresh fixture `f` on the backend; the test is skipped without the backend.
#define LAUNCH_FIXTURE(backend)                                                                                        \
    auto fixture = launchtest::Fixture::create(backend);                                                               \
    if (!fixture) QSKIP("TESSARIL_TEST_PG is not set");                                                                \
    launchtest::Fixture &f = *fixture

inline void grantedMenu_data()
{
    // Holds names in the form of WindowEntry::rightsProgram, against which grantedMenu compares
    // each menu entry.
    QTest::addColumn<QStringList>("revoked");
    QTest::newRow("every program") << QStringList();
    QTest::newRow("one of each chapter taken away")
        << QStringList{"Tipos de Custos", "Quadros", "Calculo de Necessidades"};
    QTest::newRow("only the listing left of the sheets")
        << QStringList{"Preparacao do Desenho", "Quadros", "Cunhos", "Tintas", "Pastas, Colas, Floco",
                       "Fichas Tecnicas, Estampados"};
}

// A user made in UTILTESSARIL signs in through the launcher's command line and sees exactly the
// programs granted; the hand-off keeps no password afterwards, so a start without the launcher is
// refused.
inline void grantedMenu(const QString &backend)
{
    QFETCH(QStringList, revoked);
    LAUNCH_FIXTURE(backend);
    f.createInUtilTessaril("ANA", "SEGREDO", revoked);
    // No value means that the launcher accepted the sign-in; a refusal would return its message.
    QCOMPARE(f.launchHeadless("ANA", "SEGREDO"), std::nullopt);
    // The password waits in the hand-off row until TESSARIL starts, which is what the check after
    // the block relies on.
    QCOMPARE(f.handOff("PASSWOR").toString(), QString("SEGREDO"));
    {
        const auto window = f.startTessaril();
        QVERIFY2(!window->terminated(), qPrintable(f.recorder().messages().join('\n')));
        for (const app::WindowEntry &e : app::functions()) {
            auto *item = window->findChild<QAction *>(e.menuItem);
            QVERIFY2(item, e.menuItem);
            // Checked both ways: a revoked program must be disabled and a granted one enabled, so
            // a menu that is wholly on or wholly off fails.
            QVERIFY2(item->isEnabled() == !revoked.contains(QLatin1String(e.rightsProgram)), e.menuItem);
        }
        QCOMPARE(window->findChild<QToolButton *>("BotPassord")->text(), QString("ANA"));
    }
    // Starting has blanked the password but left the user code, so the second start knows who
    // signed in and is still refused.
    QCOMPARE(f.handOff("PASSWOR").toString(), QString());
    QCOMPARE(f.handOff("UTIL").toString(), QString("ANA"));
    // Emptied so that the final comparison sees the messages of the second start alone.
    f.recorder().clear();
    const auto again = f.startTessaril();
    QVERIFY(again->terminated());
    QCOMPARE(f.recorder().messages(), QStringList{"Palavra-passe Inválida"});
}

inline void refusedWritesNothing_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << "ANA" << "OUTRA" << "Palavra-passe Inválida";
    QTest::newRow("letter case counts") << "ANA" << "segredo" << "Palavra-passe Inválida";
    QTest::newRow("empty password") << "ANA" << "" << "Palavra-passe Inválida";
    QTest::newRow("unknown user") << "RUI" << "SEGREDO" << "Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema";
    // ZE and LU are two halves of an account: ZE is a user whose login row is deleted, LU has a
    // login row but no user. They give different messages.
    QTest::newRow("user without login row") << "ZE" << "SEGREDO"
                                            << "Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema";
    QTest::newRow("login but no user") << "LU" << "SEGREDO" << "Utilizador Inexistente : LU";
    // The code has 11 characters, one more than the hand-off takes.
    QTest::newRow("code wider than the hand-off") << "ABCDEFGHIJK" << "SEGREDO"
                                                  << "O código do utilizador tem no máximo 10 caracteres.";
}

// A refused sign-in says why at once and leaves the hand-off rows as they were.
inline void refusedWritesNothing(const QString &backend)
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    LAUNCH_FIXTURE(backend);
    f.addUser("ANA", "SEGREDO");
    f.addUser("ZE", "SEGREDO");
    // addUser has also made a login row, so ZE's is removed here to leave the user without one.
    data::execute(f.general(), "DELETE FROM UTILPASSWORD WHERE UTIL = 'ZE'");
    data::execute(f.general(), "INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, BDPASSWORD) VALUES ('LU', 1, :N, '')",
                  {{"N", f.loginUser()}});
    // An earlier hand-off of this computer.
    QCOMPARE(f.launch("ANA", "SEGREDO"), std::nullopt);
    // Taken after a successful launch, so there is a filled row that a refused attempt could
    // overwrite or blank.
    const QStringList before = f.handOffTable();
    QCOMPARE(f.launch(user, password), std::optional<QString>(message));
    // The refusal must be the same whichever program is asked for.
    QCOMPARE(f.launch(user, password, launch::Program::UtilTessaril), std::optional<QString>(message));
    QCOMPARE(f.handOffTable(), before);
}

// After a password change in TESSARIL the launcher takes the new password and not the old one.
inline void passwordChangedInTessaril(const QString &backend)
{
    LAUNCH_FIXTURE(backend);
    f.addUser("ANA", "SEGREDO");
    QCOMPARE(f.launch("ANA", "SEGREDO"), std::nullopt);
    {
        const auto window = f.startTessaril();
        QVERIFY(!window->terminated());
        // Set up before the click, because the click opens the dialog and the answer has to be
        // ready by then.
        f.recorder().answerDialog([](QDialog &dialog) -> int {
            dialog.show();
            // Keys reach a field reliably once its window is on screen. If it does not appear, -1
            // is returned and no password is typed.
            if (!QTest::qWaitForWindowExposed(&dialog)) return -1;
            auto *pass1 = dialog.findChild<QLineEdit *>("Edit_Pass1");
            pass1->setFocus();
            QTest::keyClicks(pass1, "nova");
            QTest::keyClick(pass1, Qt::Key_Return);
            QTest::keyClicks(dialog.findChild<QLineEdit *>("Edit_Pass2"), "nova");
            QTest::mouseClick(dialog.findChild<QToolButton *>("BitTerminar"), Qt::LeftButton);
            const int result = dialog.result();
            dialog.hide();
            return result;
        });
        QTest::mouseClick(window->findChild<QToolButton *>("BotPassord"), Qt::LeftButton);
    }
    QCOMPARE(f.launch("ANA", "SEGREDO"), std::optional<QString>("Palavra-passe Inválida"));
    // The start above blanked the password, and the refused launch did not write one back.
    QCOMPARE(f.handOff("PASSWOR").toString(), QString());
    // Typed as "nova" but accepted as "NOVA": the change stores capitals, and the case of letters
    // counts when signing in.
    QCOMPARE(f.launch("ANA", "NOVA"), std::nullopt);
    f.recorder().clear();
    const auto window = f.startTessaril();
    QVERIFY2(!window->terminated(), qPrintable(f.recorder().messages().join('\n')));
}

// Each computer has its own hand-off row per program; a program blanks only its own.
inline void computersAndProgramsHaveTheirOwnRows(const QString &backend)
{
    LAUNCH_FIXTURE(backend);
    f.addUser("ANA", "SEGREDO");
    f.addUser("RUI", "OUTRA", true);
    const QDate other(2026, 3, 2);
    QCOMPARE(f.launch("ANA", "SEGREDO"), std::nullopt);
    QCOMPARE(f.launch("RUI", "OUTRA", launch::Program::Tessaril, "PC-OUTRO", other), std::nullopt);
    QCOMPARE(f.launch("RUI", "OUTRA", launch::Program::UtilTessaril), std::nullopt);
    // Three launches make three rows: TESSARIL on this computer, TESSARIL on PC-OUTRO, and
    // UTILTESSARIL on this computer.
    QCOMPARE(f.handOffTable().size(), 3);
    QCOMPARE(f.handOff("UTIL", data::kTessarilHandOff, "PC-OUTRO").toString(), QString("RUI"));
    QCOMPARE(f.handOff("DATA", data::kTessarilHandOff, "PC-OUTRO").toDateTime().date(), other);
    QCOMPARE(f.handOff("ANO", data::kTessarilHandOff, "PC-OUTRO").toString(), QString("2026"));

    // This start uses up the TESSARIL row of this computer. The three checks after it show that
    // one blanked and the other two still holding their passwords.
    QVERIFY(!f.startTessaril()->terminated());
    QCOMPARE(f.handOff("PASSWOR").toString(), QString());
    QCOMPARE(f.handOff("PASSWOR", data::kTessarilHandOff, "PC-OUTRO").toString(), QString("OUTRA"));
    QCOMPARE(f.handOff("PASSWOR", data::kUsersHandOff).toString(), QString("OUTRA"));

    // UTILTESSARIL takes the company of its own hand-off, without the company dialog, once.
    f.recorder().clear();
    {
        // The form is not shown, so its activation is called by hand. The block destroys it before
        // the second one is made.
        useradmin::TZEPHTESSFMENUUTIL admin;
        admin.FormActivate();
        QVERIFY(admin.companyChosen());
        QCOMPARE(admin.companyNumber(), 1);
        // The company came from the hand-off row, so no dialog was asked for.
        QVERIFY(f.recorder().texts(ui::RecordingPrompter::Kind::Dialog).isEmpty());
    }
    QCOMPARE(f.handOff("PASSWOR", data::kUsersHandOff).toString(), QString());
    // The first form has blanked the password of this row, so a second one is refused just as a
    // second start of TESSARIL is.
    useradmin::TZEPHTESSFMENUUTIL again;
    again.FormActivate();
    QVERIFY(again.terminated());
    QCOMPARE(f.recorder().messages(), QStringList{"Palavra-passe Inválida"});
}

} // namespace launchtest
