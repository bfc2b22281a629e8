// Probes of tessaril-plan run as programs of their own on one installation, as users run it:
//
//  - kills: runs killed at random moments (a fixed seed) leave the user's LOGSELENC, LOGARTIGOS and
//    LOGFRNENC all as the earlier run left them or all as the killed run would have, and the next
//    run of the user is not held up by them;
//  - users: that many users calculating at the same moment all finish, each with the needs of a
//    run of their own alone;
//  - races: the same user starting two runs at the same moment gets one calculation and, when the
//    runs met, "Já está em curso um cálculo deste utilizador" for the other, never another error.
//
// The tests run a short form (a few kills, 4 users, a small works). The long form, for a release
// check, takes its sizes from TESSARIL_PLAN_PROBE, for example
//
//   export QTEST_FUNCTION_TIMEOUT=3600000
//   TESSARIL_PLAN_PROBE="scale=600 kills=76 users=12 races=40" build/tests/test_plan_processes
//   TESSARIL_PLAN_PROBE="scale=100 kills=40 users=12 races=40" build/tests/test_pg_plan_processes
//
// (the works of scale 600 take about two minutes to write, for each probe; the timeout lets a
// probe run longer than QtTest's five minutes). TESSARIL_PLAN_PROGRAM names another tessaril-plan
// to probe (an installed one). Each probe prints its figures on a line starting with "probe ".
#pragma once

#include "data/connections.h"
#include "data/sql.h"
#include "planning/engine/requirements.h"
#include "setup/demo_data.h"
#include "support/installation.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>
#include <memory>

namespace planprobe {

// The sizes of a probe.
struct ProbeSize {
    int scale = 10; // of the demo works
    int kills = 8;
    int users = 4;
    int races = 5;

    // The short form, changed by the "name=value" pairs of TESSARIL_PLAN_PROBE.
    static ProbeSize fromEnvironment(ProbeSize size)
    {
        for (const QString &pair : qEnvironmentVariable("TESSARIL_PLAN_PROBE").split(u' ', Qt::SkipEmptyParts)) {
            const QString name = pair.section(u'=', 0, 0);
            const int value = pair.section(u'=', 1).toInt();
            if (name == u"scale") size.scale = value;
            if (name == u"kills") size.kills = value;
            if (name == u"users") size.users = value;
            if (name == u"races") size.races = value;
        }
        return size;
    }
};

inline const QDate kWorkingDate(2026, 6, 15);
// Two calculations of different limits: the year's deliveries and the working date's.
inline const QStringList kYear{"--delivery", "2026-01-01", "2026-12-31"};
inline const QStringList kDay{};

struct Finished {
    int status = -1;
    bool killed = false;
    QString out;
    QString err;
    qint64 ms = 0;
};

// A running tessaril-plan.
class PlanRun {
public:
    PlanRun(const QString &configPath, const QString &user, const QString &password, const QStringList &limits,
            bool passwordOnInput)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TESSARIL_CONFIG"), configPath);
        env.remove(QStringLiteral("TESSARIL_USER_PASSWORD"));
        if (!passwordOnInput) env.insert(QStringLiteral("TESSARIL_USER_PASSWORD"), password);
        m_process.setProcessEnvironment(env);
        m_timer.start();
        m_process.start(qEnvironmentVariable("TESSARIL_PLAN_PROGRAM", QStringLiteral(TESSARIL_PLAN_PROGRAM)),
                        QStringList{"--user", user} + limits);
        // Written now: a QProcess writes to the program only while the caller waits on it.
        m_process.waitForStarted(-1);
        if (passwordOnInput) {
            m_process.write((password + u'\n').toUtf8());
            m_process.waitForBytesWritten(-1);
        }
        m_process.closeWriteChannel();
    }
    bool running() { return m_process.state() != QProcess::NotRunning; }
    void kill()
    {
        if (running()) {
            m_process.kill();
            m_killed = true;
        }
    }
    Finished finish()
    {
        m_process.waitForFinished(-1);
        Finished f;
        f.killed = m_killed && m_process.exitStatus() == QProcess::CrashExit;
        f.status = f.killed ? -1 : m_process.exitCode();
        f.out = QString::fromUtf8(m_process.readAllStandardOutput());
        f.err = QString::fromUtf8(m_process.readAllStandardError());
        f.ms = m_timer.elapsed();
        return f;
    }

private:
    QProcess m_process;
    QElapsedTimer m_timer;
    bool m_killed = false;
};

inline QString userCode(int i)
{
    return QStringLiteral("PROBE%1").arg(i, 2, 10, QLatin1Char('0'));
}
inline QString passwordOf(int i)
{
    return QStringLiteral("SENHA%1").arg(i);
}

// An installation with the demo works at a scale and `users` users allowed to calculate, each
// with a hand-off row of their own computer.
class Probe {
public:
    Probe(std::unique_ptr<testsupport::Installation> inst, const ProbeSize &size) : m_inst(std::move(inst))
    {
        setup::Installer &installer = m_inst->installer();
        setup::writeDemoData({installer.general(), installer.program(), installer.commercial(), installer.accounting()},
                             size.scale, kWorkingDate);
        const QString dbUser = m_inst->login().user.isEmpty() ? QStringLiteral("tessaril") : m_inst->login().user;
        const QDateTime working(kWorkingDate, QTime(0, 0));
        for (int i = 1; i <= std::max(size.users, 1); ++i) {
            installer.ensureUser(m_inst->company(), {userCode(i), passwordOf(i), QStringLiteral("UTILIZADOR %1").arg(i),
                                                     false, dbUser, m_inst->login().password, working});
            installer.ensureHandOff({QStringLiteral("PC-%1").arg(i), userCode(i), m_inst->company().number, "2026",
                                     working, passwordOf(i)});
        }
        m_inst->connectAll();
    }

    // Odd users give the password on the standard input, even ones in the environment.
    std::unique_ptr<PlanRun> start(int user, const QStringList &limits)
    {
        return std::make_unique<PlanRun>(m_inst->configPath(), userCode(user), passwordOf(user), limits, user % 2);
    }
    Finished run(int user, const QStringList &limits) { return start(user, limits)->finish(); }

    // The user's rows of the three work tables, without the user's code, sorted within each table.
    // Quantities to 12 digits: a server may add a sum's terms in another order from run to run.
    QStringList workTables(int user)
    {
        QStringList all;
        for (const char *table : {"LOGSELENC", "LOGARTIGOS", "LOGFRNENC"}) {
            data::Query q(data::connection(QLatin1String(data::kProgram)),
                          QStringLiteral("SELECT * FROM %1 WHERE UTIL = :U").arg(QLatin1String(table)));
            q.bind(QStringLiteral("U"), userCode(user)).exec();
            QStringList rows;
            while (q.next()) {
                QStringList fields;
                const QSqlRecord record = q.raw().record();
                for (int c = 0; c < record.count(); ++c)
                    if (record.fieldName(c).compare(u"UTIL", Qt::CaseInsensitive) != 0) fields << text(q.value(c));
                rows << fields.join(u'|');
            }
            rows.sort();
            all << QStringLiteral("%1: %2 rows").arg(QLatin1String(table)).arg(rows.size()) << rows;
        }
        return all;
    }

private:
    static QString text(const QVariant &v)
    {
        return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 12) : v.toString();
    }

    std::unique_ptr<testsupport::Installation> m_inst;
};

// A run that ended by itself: its status and message, for the failure text.
inline QString describe(const Finished &f)
{
    return QStringLiteral("status %1, %2").arg(f.status).arg(f.err.trimmed());
}

// The kills: the user alternates between the two calculations; each run is killed after a random
// time up to the length of a whole run, and the work tables must then be one of the two states.
inline void killedRunsLeaveWholeTables(Probe &probe, const ProbeSize &size, const QString &backend)
{
    const Finished year = probe.run(1, kYear);
    QVERIFY2(year.status == 0, qPrintable(describe(year)));
    const QStringList yearTables = probe.workTables(1);
    const Finished day = probe.run(1, kDay);
    QVERIFY2(day.status == 0, qPrintable(describe(day)));
    const QStringList dayTables = probe.workTables(1);
    QVERIFY(yearTables != dayTables);
    const qint64 whole = std::max(year.ms, day.ms);

    QRandomGenerator random(20260615);
    bool atYear = false; // the day's calculation is in the tables
    int old = 0, changed = 0, ended = 0;
    for (int k = 0; k < size.kills; ++k) {
        auto run = probe.start(1, atYear ? kDay : kYear);
        QThread::msleep(random.bounded(int(whole) + 1));
        run->kill();
        const Finished f = run->finish();
        if (!f.killed) {
            QVERIFY2(f.status == 0, qPrintable(describe(f)));
            ++ended;
        }
        const QStringList tables = probe.workTables(1);
        const QStringList &before = atYear ? yearTables : dayTables;
        const QStringList &after = atYear ? dayTables : yearTables;
        QVERIFY2(tables == before || tables == after,
                 qPrintable(QStringLiteral("kill %1 after %2 ms left a mixture: %3")
                                .arg(k + 1)
                                .arg(f.ms)
                                .arg(tables.filter(QStringLiteral(" rows")).join(QStringLiteral(", ")))));
        if (tables == after) {
            atYear = !atYear;
            ++changed;
        } else {
            ++old;
        }
    }
    // The user's next run is not held up by the killed ones.
    const Finished next = probe.run(1, kYear);
    QVERIFY2(next.status == 0, qPrintable(describe(next)));
    QCOMPARE(probe.workTables(1), yearTables);
    qInfo().noquote() << QStringLiteral("probe plan-kills-%1: %2 runs stopped at random (scale %3, a run %4 ms): "
                                        "%5 left the earlier tables, %6 the new ones (%7 had ended), 0 a mixture")
                             .arg(backend)
                             .arg(size.kills)
                             .arg(size.scale)
                             .arg(whole)
                             .arg(old)
                             .arg(changed)
                             .arg(ended);
}

// The users: all start at once; each must finish with the tables of a run alone.
inline void usersAtOnceAllFinish(Probe &probe, const ProbeSize &size, const QString &backend)
{
    const Finished alone = probe.run(1, kYear);
    QVERIFY2(alone.status == 0, qPrintable(describe(alone)));
    const QStringList expected = probe.workTables(1);

    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<PlanRun>> runs;
    for (int u = 1; u <= size.users; ++u)
        runs.push_back(probe.start(u, kYear));
    qint64 slowest = 0;
    QStringList failed;
    for (int u = 1; u <= size.users; ++u) {
        const Finished f = runs[u - 1]->finish();
        if (f.status != 0 || f.out != alone.out) failed << QStringLiteral("%1: %2").arg(userCode(u), describe(f));
        slowest = std::max(slowest, f.ms);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("%1 of %2 users did not finish as alone: %3")
                                              .arg(failed.size())
                                              .arg(size.users)
                                              .arg(failed.join(QStringLiteral("; ")))));
    for (int u = 1; u <= size.users; ++u)
        QVERIFY2(probe.workTables(u) == expected, qPrintable(userCode(u)));
    qInfo().noquote() << QStringLiteral("probe plan-users-%1: %2 users at once at scale %3 all finished in %4 ms "
                                        "(one alone: %5 ms)")
                             .arg(backend)
                             .arg(size.users)
                             .arg(size.scale)
                             .arg(slowest)
                             .arg(alone.ms);
}

// The races: two runs of one user at once, `races` times.
inline void sameUserTwiceGetsOneCalculation(Probe &probe, const ProbeSize &size, const QString &backend)
{
    const Finished alone = probe.run(1, kYear);
    QVERIFY2(alone.status == 0, qPrintable(describe(alone)));
    const QStringList expected = probe.workTables(1);
    const QString refused = planning::kCalculationInProgress + u'\n';
    int met = 0;
    QStringList failed;
    for (int r = 1; r <= size.races; ++r) {
        auto first = probe.start(1, kYear);
        auto second = probe.start(1, kYear);
        int calculated = 0;
        for (const Finished &f : {first->finish(), second->finish()}) {
            if (f.status == 0 && f.out == alone.out)
                ++calculated;
            else if (f.status == 1 && f.err == refused)
                ++met;
            else
                failed << QStringLiteral("pair %1: %2").arg(r).arg(describe(f));
        }
        if (calculated == 0) failed << QStringLiteral("pair %1: no calculation").arg(r);
        if (probe.workTables(1) != expected) failed << QStringLiteral("pair %1: other work tables").arg(r);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("%1 failures in %2 pairs: %3")
                                              .arg(failed.size())
                                              .arg(size.races)
                                              .arg(failed.join(QStringLiteral("; ")))));
    qInfo().noquote() << QStringLiteral("probe plan-races-%1: %2 pairs of runs of one user at once: %3 met and "
                                        "gave one calculation and the message, 0 failed")
                             .arg(backend)
                             .arg(size.races)
                             .arg(met);
}

} // namespace planprobe
