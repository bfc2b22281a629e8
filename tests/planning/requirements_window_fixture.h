// The requirements window over the planning works (plan_fixture.h) in a signed-in session: the
// session's user is the works' planner, its working date the works' day, and the session names
// the company's databases and login, which the calculation connects to on its own.
#pragma once

#include "app/data_modules.h"
#include "session/rights.h"
#include "session/session.h"
#include "support/installation.h"
#include "plan_fixture.h"
#include "planning/requirements_window.h"
#include "support/user_driving.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace planwindow {

struct Session {
    std::unique_ptr<testsupport::Installation> inst;
    app::DataModules modules;
    ui::RecordingPrompter *prompter = nullptr;

    // On SQLite, or on the test PostgreSQL cluster ("postgres"; check `inst` for null).
    explicit Session(const QString &backend = QStringLiteral("sqlite"))
        : inst(testsupport::Installation::forBackend(backend))
    {
        if (!inst) return;
        const setup::CompanyDefinition c = inst->company();
        data::openConnection(inst->config(), QLatin1String(data::kGeneral), QStringLiteral("VIDAVAVUD"), inst->login());
        modules.create(inst->config(), {c.programAlias, c.commercialAlias, c.accountingAlias}, inst->login());
        session::Session &s = session::current();
        s = session::Session();
        s.WUtil = planfixture::kUser;
        s.WEmpNro = 1;
        s.WAno = planfixture::kYear;
        s.WData = QDateTime(planfixture::kWorkingDate, QTime(0, 0));
        s.WExtFoto = QStringLiteral(".jpg");
        s.WDbLogin = inst->login();
        s.programAlias = c.programAlias;
        s.commercialAlias = c.commercialAlias;
        s.accountingAlias = c.accountingAlias;
        s.footerMark = QStringLiteral("Tessaril");
        s.dataModules = true;
        session::rights().clear();
        installRecordingPrompter();
    }
    ~Session()
    {
        modules.release();
        data::closeConnection(QLatin1String(data::kGeneral));
    }

    void installRecordingPrompter() { prompter = testsupport::installRecordingPrompter(); }
    void installRealPrompter()
    {
        prompter = nullptr;
        testsupport::installRealPrompter();
    }

    // The window shown and active with its activation run: on Edit_EncNro1, or closed by it.
    std::unique_ptr<planning::TTESSF040> open()
    {
        auto w = std::make_unique<planning::TTESSF040>();
        w->show();
        if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
        (void)QTest::qWaitFor([&w] { return !w->isVisible() || testsupport::focused() == u"Edit_EncNro1"; }, 2000);
        QCoreApplication::processEvents();
        return w;
    }
};

// The open customer orders' headers of the works, for the order lookups.
inline void writeOrderHeaders()
{
    for (auto [order, customer, name] : {std::tuple{1001, 1, "CONFECÇÕES ALFA, LDA"}, std::tuple{1002, 2, "MALHAS BETA"},
                                         std::tuple{1003, 1, "CONFECÇÕES ALFA, LDA"}})
        data::execute(planfixture::commercial(),
                      "INSERT INTO ENCCLIMAS (ENCNRO, DATEMI, CLINRO, CLINOM, TOTENT) VALUES (:E, :D, :C, :N, 'N')",
                      {{"E", order}, {"D", planfixture::at(QDate(2026, 2, order - 1000))}, {"C", customer}, {"N", name}});
}

// Tabs from Edit_EncNro1 through the limit edits, typing `typed` (edit name -> text) into those
// named, until `last` has been left (or a check kept the focus).
inline void tabThroughLimits(const QMap<QString, QString> &typed, const QString &last)
{
    for (int guard = 0; guard < 12; ++guard) {
        const QString here = testsupport::focused();
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (edit && typed.contains(here)) testsupport::type(edit, typed.value(here));
        testsupport::tab();
        if (here == last || testsupport::focused() == here) return;
    }
}

// Waits for the calculation the window runs to end.
inline bool waitForCalculation(QSignalSpy &ended)
{
    return ended.count() > 0 || ended.wait(20000);
}

} // namespace planwindow
