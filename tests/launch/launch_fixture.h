// The way a new user meets the system, end to end on one backend: the administrator creates and
// grants the user in UTILTESSARIL's windows, the user signs in through the launcher, and TESSARIL
// or UTILTESSARIL starts on the hand-off it wrote.
#pragma once

#include "app/main_window.h"
#include "data/hand_off.h"
#include "data/rights_catalogue.h"
#include "data/sql.h"
#include "launch/launcher.h"
#include "session/rights.h"
#include "session/session.h"
#include "support/installation.h"
#include "support/user_driving.h"
#include "useradmin/admin_window.h"

#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>
#include <memory>

namespace launchtest {

using testsupport::Installation;

inline const QString kComputer = QStringLiteral("PC-TESTE");

class Fixture {
public:
    // A fresh installation of company 1 on the backend, this computer named kComputer; null when
    // the backend is not there.
    static std::unique_ptr<Fixture> create(const QString &backend)
    {
        auto inst = Installation::forBackend(backend);
        if (!inst) return nullptr;
        std::unique_ptr<Fixture> f(new Fixture(std::move(inst)));
        return f;
    }

    Installation &inst() { return *m_inst; }
    ui::RecordingPrompter &recorder() { return *m_recorder; }
    bool server() const { return m_inst->config().requireAlias("TESS01").backend != data::Backend::SQLite; }
    QSqlDatabase general() { return m_inst->installer().general(); }

    // A user stored the way setup stores one, with the test database's login.
    void addUser(const QString &code, const QString &password, bool supervisor = false)
    {
        m_inst->installer().ensureUser(m_inst->company(),
                                       {code, password, code, supervisor, loginUser(), QString(), {}});
    }

    // The administrator creates the user in UTILTESSARIL's users window (with the database login
    // on a server) and takes the access to `revoked` programs away in the access-levels window.
    void createInUtilTessaril(const QString &code, const QString &password, const QStringList &revoked)
    {
        useradmin::TZEPHTESSFMENUUTIL admin;
        m_recorder->answerDialog([](QDialog &d) {
            d.show();
            d.findChild<ui::DbGrid *>("DBGrid1")->dataset()->locate("EMPNRO", {1});
            testsupport::click(d, "BotSelect");
            return d.result();
        });
        if (server())
            m_recorder->answerDialog([this](QDialog &d) {
                d.findChild<QLineEdit *>("Edit_UserName")->setText(loginUser());
                return int(QDialog::Accepted);
            });
        admin.FormActivate();
        QVERIFY(admin.companyChosen());

        m_recorder->answerDialog([&](QDialog &users) {
            if (!testsupport::showActive(users)) return -1;
            testsupport::click(users, "BotInserir");
            testsupport::type(code);
            testsupport::tab();
            testsupport::type(code.toLower());
            testsupport::clickEdit(users, "Edit_Password");
            testsupport::type(password);
            testsupport::clickEdit(users, "Edit_SupUtil");
            testsupport::type("N");
            if (server()) {
                testsupport::clickEdit(users, "Edit_BdUserName");
                testsupport::type(loginUser());
            }
            testsupport::clickCell(users, "DBGrid1", 0);
            users.close();
            return 0;
        });
        admin.BotUtilClick();

        m_recorder->answerDialog([&](QDialog &access) {
            if (!testsupport::showActive(access)) return -1;
            testsupport::clickCell(access, "DBGrid1", testsupport::rowOf(access, "DBGrid1", "NRO", code));
            for (const data::RightsProgram &p : data::rightsPrograms()) {
                if (!revoked.contains(p.program)) continue;
                testsupport::clickCell(access, "DBGrid4", testsupport::rowOf(access, "DBGrid4", "CAPITULO", p.chapter));
                testsupport::clickCell(access, "DBGridWorkDet",
                                       testsupport::rowOf(access, "DBGridWorkDet", "PROGRAMA", p.program), 1);
            }
            testsupport::clickCell(access, "DBGrid1", 0);
            access.close();
            return 0;
        });
        admin.BotAcessosClick();
        QVERIFY2(m_recorder->texts(ui::RecordingPrompter::Kind::Error).isEmpty(),
                 qPrintable(m_recorder->texts(ui::RecordingPrompter::Kind::Error).join('\n')));
    }

    // The launcher, as the user would run it on this computer (or on another).
    std::optional<QString> launch(const QString &user, const QString &password,
                                  launch::Program program = launch::Program::Tessaril,
                                  const QString &computer = QString(), const QDate &date = QDate::currentDate())
    {
        launch::Launcher launcher(m_inst->config());
        if (!computer.isEmpty()) launcher.setComputer(computer);
        return launcher.signIn({1, user, password, QString(), date, program});
    }

    // The launcher's own program without a window, as a script runs it: the password on standard
    // input, the hand-off written and no program started. Returns what it printed when it refused.
    std::optional<QString> launchHeadless(const QString &user, const QString &password)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("TESSARIL_USER_PASSWORD"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TESSARIL_LAUNCH_PROGRAM),
                {"--company", "1", "--user", user, "--program", "TESSARIL", "--no-start"});
        if (!p.waitForStarted()) return QStringLiteral("not started");
        p.write((password + u'\n').toUtf8());
        p.closeWriteChannel();
        if (!p.waitForFinished(60000)) return QStringLiteral("did not finish");
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return std::nullopt;
        return QString::fromUtf8(p.readAllStandardError()).trimmed();
    }

    // TESSARIL started on this computer's hand-off: the main window after its first activation.
    std::unique_ptr<TFACFMENU> startTessaril()
    {
        session::current() = session::Session();
        session::rights().clear();
        auto window = std::make_unique<TFACFMENU>();
        window->FormActivate();
        return window;
    }

    QVariant handOff(const char *column, const QString &application = data::kTessarilHandOff,
                     const QString &computer = kComputer)
    {
        return data::scalar(general(),
                            QStringLiteral("SELECT %1 FROM PARAMUTIL WHERE COMP_NAME = :C AND APLICACAO = :A")
                                .arg(QLatin1String(column)),
                            {{"C", computer}, {"A", application}});
    }

    // Every row of PARAMUTIL, column by column.
    QStringList handOffTable()
    {
        QStringList rows;
        data::Query q(general(), "SELECT COMP_NAME, APLICACAO, UTIL, EMPNRO, ANO, DATA, PASSWOR FROM PARAMUTIL "
                                 "ORDER BY COMP_NAME, APLICACAO");
        q.exec();
        while (q.next()) {
            QStringList values;
            for (int c = 0; c < 7; ++c)
                values << q.value(c).toString();
            rows << values.join('|');
        }
        return rows;
    }

    QString loginUser() const { return server() ? m_inst->login().user : QStringLiteral("tessaril"); }

private:
    explicit Fixture(std::unique_ptr<Installation> inst) : m_inst(std::move(inst))
    {
        m_recorder = testsupport::installRecordingPrompter();
        writeFile(m_inst->config().computerNameFile(), kComputer.toUtf8() + "\n");
        writeFile(m_inst->config().computerTypeFile(), "S\n");
        setup::Installer &i = m_inst->installer();
        i.ensureVersion(m_inst->company(), QDateTime::currentDateTime());
        data::execute(i.commercial(), "INSERT INTO PARGER (ANO, PATHFOTO, EXTFOTO) VALUES (:A, 'fotos', '.jpg')",
                      {{"A", QString::number(QDate::currentDate().year())}});
    }
    static void writeFile(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(content);
    }

    std::unique_ptr<Installation> m_inst;
    ui::RecordingPrompter *m_recorder = nullptr;
};

} // namespace launchtest
