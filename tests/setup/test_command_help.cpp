// Every command as built answers --help with an entry and its help for each option its parser
// takes, and --version with the version of the package.
#include "app/version_scripts.h"
#include "data/command_line.h"
#include "planning/engine/plan_command.h"
#include "setup/commands.h"
#include "setup/installer.h"
#ifdef TESSARIL_COST_PROGRAM
#include "cost/cost_command.h"
#endif

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

struct Run {
    int status;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return {-1, {}, p.errorString()};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

using Options = QList<data::CommandOption>;

// Each command, with the option table its parser takes its options from; a command parsed by
// Qt's parser has its table there, and its help lists every option Qt was given.
void addCommands()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<Options>("options");
    QTest::newRow("tessaril-setup") << QStringLiteral(TESSARIL_SETUP_PROGRAM) << setup::setupOptions();
    QTest::newRow("tessaril-plan") << QStringLiteral(TESSARIL_PLAN_PROGRAM) << planning::planOptions();
#ifdef TESSARIL_LAUNCH_PROGRAM
    QTest::newRow("tessaril-launch") << QStringLiteral(TESSARIL_LAUNCH_PROGRAM) << Options();
#endif
#ifdef TESSARIL_COST_PROGRAM
    QTest::newRow("tessaril-cost") << QStringLiteral(TESSARIL_COST_PROGRAM) << cost::costOptions();
#endif
}

// An option's entry: "  --name" or "  -x, --name", its values and its help beside it.
const QRegularExpression kEntry(QStringLiteral("^  -"));

// The help of the entry at `at`: the text two spaces or more after its names and values, or the
// line below it.
QString helpOf(const QStringList &lines, qsizetype at)
{
    const QRegularExpression beside(QStringLiteral("^  -\\S*(?: \\S+)*  +(\\S.*)$"));
    if (const auto m = beside.match(lines[at]); m.hasMatch()) return m.captured(1);
    if (at + 1 < lines.size() && !kEntry.match(lines[at + 1]).hasMatch()) return lines[at + 1].trimmed();
    return {};
}

} // namespace

class TestCommandHelp : public QObject {
    Q_OBJECT
private slots:
    void helpDescribesEveryOption_data() { addCommands(); }
    void helpDescribesEveryOption();
    void versionIsThePackages_data();
    void versionIsThePackages();
    void databaseVersionIsThePackages();
};

void TestCommandHelp::helpDescribesEveryOption()
{
    QFETCH(QString, program);
    QFETCH(Options, options);
    const Run r = run(program, {"--help"});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    const QStringList lines = r.out.split(u'\n');
    QList<qsizetype> entries;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (kEntry.match(lines[i]).hasMatch()) entries.append(i);
    QVERIFY(!entries.isEmpty());
    for (qsizetype at : std::as_const(entries))
        QVERIFY2(!helpOf(lines, at).isEmpty(), qPrintable(lines[at]));
    if (options.isEmpty()) return;

    // Exactly the table's options, each once, with the table's values and help.
    QCOMPARE(entries.size(), options.size());
    for (const data::CommandOption &o : options) {
        QVERIFY2(!o.help.trimmed().isEmpty(), qPrintable(o.name));
        const QRegularExpression head("^  --" + QRegularExpression::escape(o.name) + "(?![\\w-])(.*)$");
        QList<qsizetype> found;
        for (qsizetype at : std::as_const(entries))
            if (head.match(lines[at]).hasMatch()) found.append(at);
        QVERIFY2(found.size() == 1, qPrintable(o.name));
        const QString rest = head.match(lines[found[0]]).captured(1);
        if (!o.values.isEmpty()) QVERIFY2(rest.startsWith(' ' + o.values), qPrintable(o.name));
        if (!o.shortName.isEmpty()) QVERIFY2(rest.contains(", -" + o.shortName), qPrintable(o.name));
        const QString firstWords = o.help.section(u' ', 0, 1);
        QVERIFY2(helpOf(lines, found[0]).startsWith(firstWords), qPrintable(o.name));
    }
}

void TestCommandHelp::versionIsThePackages_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("tessaril-setup") << QStringLiteral(TESSARIL_SETUP_PROGRAM) << QStringList{"--version"};
    QTest::newRow("tessaril-plan") << QStringLiteral(TESSARIL_PLAN_PROGRAM) << QStringList{"--version"};
    QTest::newRow("tessaril-plan, after a user")
        << QStringLiteral(TESSARIL_PLAN_PROGRAM) << QStringList{"--user", "X", "--version"};
#ifdef TESSARIL_LAUNCH_PROGRAM
    QTest::newRow("tessaril-launch") << QStringLiteral(TESSARIL_LAUNCH_PROGRAM) << QStringList{"--version"};
#endif
#ifdef TESSARIL_COST_PROGRAM
    QTest::newRow("tessaril-cost") << QStringLiteral(TESSARIL_COST_PROGRAM) << QStringList{"--version"};
#endif
}

void TestCommandHelp::versionIsThePackages()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    const Run r = run(program, args);
    QCOMPARE(r.status, 0);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.out, QFileInfo(program).fileName() + ' ' + TESSARIL_TEST_VERSION + '\n');
}

// The program version the databases record ("01.004") is the package's ("1.4").
void TestCommandHelp::databaseVersionIsThePackages()
{
    const QStringList parts = data::programVersion().split(u'.');
    QCOMPARE(parts.size(), 2);
    const QString recorded =
        QStringLiteral("%1.%2").arg(parts[0].toInt(), 2, 10, QChar(u'0')).arg(parts[1].toInt(), 3, 10, QChar(u'0'));
    QCOMPARE(setup::kProgramVersion, recorded);
    QCOMPARE(app::kProgramVersion, recorded);
}

QTEST_GUILESS_MAIN(TestCommandHelp)
#include "test_command_help.moc"
