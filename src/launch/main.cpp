// tessaril-launch: signs a user in on this computer and starts TESSARIL or UTILTESSARIL.
// Without --user it shows its window; with --user it works from the command line, the password
// read from TESSARIL_USER_PASSWORD or standard input (never from the command line).
#include "data/command_line.h"
#include "data/dataset_format.h"
#include "launch/launch_window.h"
#include "ui/application.h"
#include "ui/prompter.h"
#include "ui/translations.h"

#include <QCommandLineParser>
#include <QLocale>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The process's exit codes. kRefused covers a refused sign-in, a program that did not start and a
// database error; kUsage covers the arguments checked here. An unknown option ends inside
// QCommandLineParser::process, which exits with 1.
enum Exit { kDone = 0, kRefused = 1, kUsage = 2 };

// The option texts as typed; an option that was not given is an empty string. Checks and defaults
// are left to headless and main.
struct Options {
    QString company, user, program, year, date;
    bool noStart = false;
};

// Takes the base application class, so both the command-line and the window path can use it. For
// --help and --version process() prints and exits, so describe() has to run first.
Options parse(QCoreApplication &app)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Entrada em Tessaril: verifica a palavra-passe do utilizador, passa a empresa, o ano e a data de "
        "trabalho ao programa escolhido e inicia-o. Sem --user mostra a janela de entrada. Com --user, a "
        "palavra-passe lê-se de TESSARIL_USER_PASSWORD ou da entrada padrão."));
    p.addHelpOption();
    p.addVersionOption();
    const QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Número da empresa (EMPRESAS)."),
                                     QStringLiteral("N"));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Código do utilizador; sem janela, a partir da linha de comandos."),
                                  QStringLiteral("U"));
    const QCommandLineOption program(QStringLiteral("program"),
                                     QStringLiteral("Programa a iniciar: TESSARIL ou UTILTESSARIL (na janela, o "
                                                    "programa escolhido à partida)."),
                                     QStringLiteral("P"));
    const QCommandLineOption year(QStringLiteral("year"),
                                  QStringLiteral("Ano de trabalho (quatro algarismos); o ano da data se omitido."),
                                  QStringLiteral("Y"));
    const QCommandLineOption date(QStringLiteral("date"), QStringLiteral("Data de trabalho AAAA-MM-DD; hoje se omitida."),
                                  QStringLiteral("D"));
    const QCommandLineOption noStart(QStringLiteral("no-start"),
                                     QStringLiteral("Só verifica e passa os valores; não inicia o programa."));
    p.addOptions({company, user, program, year, date, noStart});
    p.process(app);
    if (!p.positionalArguments().isEmpty()) {
        QTextStream(stderr) << "tessaril-launch: argumentos a mais: " << p.positionalArguments().join(u' ') << "\n";
        std::exit(kUsage);
    }
    // Matched to the fields of Options by position. Five of them are strings, so two swapped
    // values would still compile.
    return {p.value(company), p.value(user), p.value(program), p.value(year), p.value(date), p.isSet(noStart)};
}

// A variable that is set but empty counts as the answer: signIn then gets an empty password and no
// line is read.
QString readPassword()
{
    if (qEnvironmentVariableIsSet("TESSARIL_USER_PASSWORD")) return qEnvironmentVariable("TESSARIL_USER_PASSWORD");
    QTextStream err(stderr);
    return data::readPasswordLine(err);
}

// The arguments are checked first, so a wrong one ends with kUsage before a connection is opened
// or a password is asked for.
int headless(const Options &o)
{
    QTextStream err(stderr);
    auto usage = [&](const QString &text) {
        err << "tessaril-launch: " << text << "\n";
        return kUsage;
    };
    bool numeric = false;
    const int company = o.company.toInt(&numeric);
    if (o.company.isEmpty() || !numeric) return usage(QStringLiteral("--company N é obrigatório com --user."));
    // There is no default program here, unlike in the window: an empty --program matches no name
    // and is refused.
    const auto program = launch::programFromName(o.program);
    if (!program) return usage(QStringLiteral("--program tem de ser TESSARIL ou UTILTESSARIL."));
    // A day that does not exist, such as 2023-02-30, gives an invalid date and is refused below.
    const QDate date = o.date.isEmpty() ? QDate::currentDate() : QDate::fromString(o.date, Qt::ISODate);
    if (!date.isValid()) return usage(QStringLiteral("--date tem de ser uma data AAAA-MM-DD."));
    try {
        launch::Launcher launcher(data::Config::loadDefault());
        // The launcher is already connected at this point, so a database that cannot be reached is
        // reported without asking for the password.
        const launch::Request request{company, o.user, readPassword(), o.year, date, *program};
        if (const auto refused = launcher.signIn(request)) {
            err << *refused << "\n";
            return kRefused;
        }
        // The hand-off row is written by now; --no-start leaves out only the start.
        if (o.noStart) return kDone;
        if (const auto failure = launch::startProgram(*program)) {
            // signIn has already stored the password in the hand-off row, so it is blanked before
            // the failure is reported.
            launcher.withdraw(*program);
            err << *failure << "\n";
            return kRefused;
        }
    } catch (const data::DatabaseError &e) {
        err << e.message() << "\n";
        return kRefused;
    }
    return kDone;
}

// With --user the launcher needs no display.
bool wantsCommandLine(int argc, char **argv)
{
    // Reads argv directly because the kind of application object must be chosen before the parser
    // can run. Comparing seven characters accepts "--user=U" but not "--username". Help and
    // version are included so that they work without a display too.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--user") == 0 || std::strncmp(argv[i], "--user=", 7) == 0 ||
            std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 ||
            std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0)
            return true;
    return false;
}

void describe()
{
    QCoreApplication::setApplicationName(QStringLiteral("tessaril-launch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARIL_VERSION));
}

} // namespace

int main(int argc, char **argv)
{
    QLocale::setDefault(data::locale());
    if (wantsCommandLine(argc, argv)) {
        QCoreApplication app(argc, argv);
        describe();
        return headless(parse(app));
    }
    ui::Application app(argc, argv);
    describe();
    const Options o = parse(app);
    // The window's messages carry the system's name, as the programs' do.
    QApplication::setApplicationName(QStringLiteral("Tessaril, Entrada"));
    ui::installPortugueseTranslations();
    // Installed before the launcher is created, because a failed connection is reported through
    // ui::prompter().
    ui::Prompter::install(std::make_unique<ui::QtPrompter>());
    launch::Program program = launch::Program::Tessaril;
    if (!o.program.isEmpty()) {
        const auto chosen = launch::programFromName(o.program);
        if (!chosen) {
            QTextStream(stderr) << "tessaril-launch: --program tem de ser TESSARIL ou UTILTESSARIL.\n";
            return kUsage;
        }
        program = *chosen;
    }
    // Declared before the window, which keeps a reference to it, so it is destroyed after the
    // window. The pointer lets the creation sit inside the try while the object lives on after it.
    std::unique_ptr<launch::Launcher> launcher;
    try {
        launcher = std::make_unique<launch::Launcher>(data::Config::loadDefault());
    } catch (const data::DatabaseError &e) {
        ui::prompter().error(e.message());
        return kRefused;
    }
    launch::TTESSLAUNCH window(*launcher, program);
    window.show();
    window.exec();
    return kDone;
}
