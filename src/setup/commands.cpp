/*
 * Turns the arguments of tessaril-setup into one command and an exit code. runSetup builds a
 * parser from setupOptions, wraps it in Arguments and passes that to the function named by the
 * first positional argument. The commands check what they were given and then call the installer,
 * demo, maintenance or key functions that do the work. A bad argument leaves through refuse as a
 * Refusal, which runSetup turns into kRefused, while a DatabaseError becomes kFailed. Length
 * limits for stored values come from the database schema, and passwords from the environment.
 */
#include "setup/commands.h"

#include "data/command_line.h"
#include "data/config.h"
#include "data/connections.h"
#include "data/errors.h"
#include "data/schema.h"
#include "setup/demo.h"
#include "setup/demo_catalogue.h"
#include "setup/demo_data.h"
#include "setup/installer.h"
#include "setup/maintenance.h"
#include "setup/update_keys.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <tuple>

namespace setup {

namespace {

using data::schema::Database;

// The text has three markers for usage to fill: %1 is the largest scale, %2 and %3 the first and
// last working date. A percent sign followed by a digit anywhere else in it would be taken for a
// marker too.
const QString kUsage = QStringLiteral(
    "Utilização:\n"
    "  tessaril-setup demo PASTA [--scale N] [--date AAAA-MM-DD] [--computer NOME]\n"
    "                 [--backend sqlite|postgres] [--pg-host H] [--pg-port P] [--pg-database D] [--pg-user U]\n"
    "      Cria a instalação de demonstração numa pasta nova ou vazia. --scale de 1 a %1; --date de %2 a %3.\n"
    "  tessaril-setup create [--config FICHEIRO] --company N --name NOME --program-alias A\n"
    "                 --commercial-alias B --accounting-alias C [--user U [--user-name NOME] [--db-user X]]\n"
    "                 [--db-owner O] [--computer NOME]\n"
    "      Cria o que falta: bases de dados, tabelas, a empresa e o seu primeiro utilizador (--db-user é o\n"
    "      login de base de dados desse utilizador; sem ele fica sem login) e marca cada base de dados\n"
    "      concluída. Correr de novo acrescenta o que falta, marca incluída, e não altera o resto.\n"
    "  tessaril-setup ddl --dialect mssql|postgres|sqlite [--database all|general|program|commercial|accounting]\n"
    "  tessaril-setup check [PASTA | --config FICHEIRO] [--db-owner O]\n"
    "      Verifica cada base de dados da instalação: integridade (SQLite), tabelas e colunas no catálogo,\n"
    "      marca de instalação concluída.\n"
    "  tessaril-setup backup [PASTA | --config FICHEIRO] --to DESTINO\n"
    "      Cópia de segurança de uma instalação SQLite, também com os programas a correr. DESTINO é uma\n"
    "      pasta nova ou vazia; recebe um ficheiro ALIAS.db por base de dados (cópia consistente pela\n"
    "      cópia em linha do SQLite) e, no fim, backup.ini, que indica o ficheiro e o papel de cada alias.\n"
    "  tessaril-setup restore [PASTA | --config FICHEIRO] --from DESTINO\n"
    "      Repõe uma cópia feita por backup nos ficheiros que a configuração indica para cada alias;\n"
    "      recusa enquanto um programa tiver sessão aberta (linhas de PARAMTMP).\n"
    "  tessaril-setup keygen --key FICHEIRO\n"
    "      Cria o par de chaves Ed25519 do editor das actualizações: a chave secreta em FICHEIRO (legível só\n"
    "      pelo dono) e a pública em FICHEIRO.pub, para public_key em [update] do tessaril.ini. Nunca\n"
    "      substitui uma chave que já exista.\n"
    "  tessaril-setup sign-update --key FICHEIRO PROGRAMA\n"
    "      Assina o programa de instalação PROGRAMA com a chave secreta FICHEIRO: escreve PROGRAMA.sig, a\n"
    "      assinatura que o servidor de actualizações publica ao lado do programa.\n"
    "PASTA é a pasta de uma instalação, com o seu tessaril.ini. Sem PASTA nem --config vale o ficheiro\n"
    "indicado por TESSARIL_CONFIG, ou tessaril.ini na pasta de configuração do utilizador.\n"
    "As palavras-passe vêm do ambiente, nunca da linha de comandos: TESSARIL_DB_PASSWORD (login com que\n"
    "o tessaril-setup trabalha: --db-owner, ou --pg-user na demonstração), TESSARIL_USER_PASSWORD\n"
    "(palavra-passe do utilizador do programa), TESSARIL_USER_DB_PASSWORD (a do login --db-user).\n"
    "Saída: 0 feito, 1 falhou (ou check encontrou problemas), 2 argumentos recusados, nada escrito.\n");

QString usage()
{
    // Each arg call replaces the lowest markers left, so the number must come first to take %1;
    // the two dates then take %2 and %3 together. The option lines are appended afterwards and so
    // are not searched for markers.
    return kUsage.arg(demo::kMaxScale)
               .arg(earliestWorkingDate().toString(Qt::ISODate), latestWorkingDate().toString(Qt::ISODate)) +
           QStringLiteral("Opções:\n") + data::optionLines(setupOptions());
}

// Arguments refused before anything is written; the message names the option.
struct Refusal {
    QString message;
};

// Never returns, so callers carry on below it as if the check had passed: ddl, for instance,
// dereferences its backend right after the test for a missing one. Refusal has no base class, so a
// handler for std::exception would not catch it; runSetup catches it by its own type.
[[noreturn]] void refuse(const QString &message)
{
    throw Refusal{message};
}

// Reads the limit from the schema, so an option's maximum length follows the column when that is
// widened or narrowed. Both names must exist in the schema of `db`, because the results are
// dereferenced directly.
int columnWidth(Database db, const char *table, const char *column)
{
    return data::schema::findColumn(*data::schema::find(db, QLatin1String(table)), QLatin1String(column))->width;
}

// The width of the narrowest of the columns a value is written into.
int narrowest(std::initializer_list<std::tuple<Database, const char *, const char *>> columns)
{
    // Starts at the largest int so that the first column replaces it; widths 15, 10 and 12 would
    // give 10. An empty list would leave this maximum, which amounts to no limit.
    int width = std::numeric_limits<int>::max();
    for (const auto &[db, table, column] : columns)
        width = std::min(width, columnWidth(db, table, column));
    return width;
}

// Gives the commands option values that are already checked: wholeNumber, text, secret and date
// either return a usable value or refuse. value and positional return what was typed, and their
// callers do the checking.
class Arguments {
public:
    explicit Arguments(const QCommandLineParser &parser) : m_p(parser) {}

    bool isSet(const char *option) const { return m_p.isSet(QLatin1String(option)); }

    // Stops at the first missing option in the order listed, so the user is told of one at a time.
    // It asks only whether the option was given; an empty value, as in --name "", passes here and
    // is refused later by text.
    void require(std::initializer_list<const char *> options) const
    {
        for (const char *option : options)
            if (!isSet(option)) refuse(QStringLiteral("Falta a opção --%1.").arg(QLatin1String(option)));
    }

    // Both bounds are allowed values: with 1 and 9999, "1" and "9999" pass while "0" and "10000"
    // are refused.
    int wholeNumber(const char *option, int low, int high) const
    {
        const QString text = m_p.value(QLatin1String(option)).trimmed();
        bool ok = false;
        // Parsed as 64 bits, so a number too large for an int, such as 3000000000, still parses
        // and is then refused by the range test. Text such as "12x" or an empty value clears `ok`
        // instead.
        const qlonglong value = text.toLongLong(&ok);
        if (!ok || value < low || value > high)
            refuse(QStringLiteral("--%1 tem de ser um número inteiro de %2 a %3 (recebido \"%4\").")
                       .arg(QLatin1String(option))
                       .arg(low)
                       .arg(high)
                       .arg(text));
        // Cannot lose digits, since the value lies between two ints.
        return int(value);
    }

    // A text option that fits `width` characters; an empty value only when `mayBeEmpty`.
    QString text(const char *option, int width, bool mayBeEmpty = false) const
    {
        // Trimmed before both tests, so a value of spaces alone counts as empty and outer spaces
        // do not use up the width. An option that was not given also arrives here as empty text,
        // which is why optional ones pass `mayBeEmpty`.
        const QString value = m_p.value(QLatin1String(option)).trimmed();
        if (value.isEmpty() && !mayBeEmpty)
            refuse(QStringLiteral("--%1 não pode estar vazio.").arg(QLatin1String(option)));
        if (value.size() > width)
            refuse(QStringLiteral("--%1 tem no máximo %2 caracteres (recebidos %3).")
                       .arg(QLatin1String(option))
                       .arg(width)
                       .arg(value.size()));
        return value;
    }

    // A password from the environment that fits `width` characters.
    static QString secret(const char *variable, int width)
    {
        // An unset variable gives empty text, which is accepted here; create refuses it itself
        // where a password is needed. The value is not trimmed, because spaces may belong to a
        // password, and the message leaves it out.
        const QString value = qEnvironmentVariable(variable);
        if (value.size() > width)
            refuse(QStringLiteral("%1 tem no máximo %2 caracteres.").arg(QLatin1String(variable)).arg(width));
        return value;
    }

    // Both limits are themselves accepted. A day that does not exist, such as 2023-02-30, parses
    // to an invalid date and gets the same message as one out of range.
    QDate date(const char *option, const QDate &earliest, const QDate &latest) const
    {
        const QString text = m_p.value(QLatin1String(option)).trimmed();
        const QDate value = QDate::fromString(text, Qt::ISODate);
        if (!value.isValid() || value < earliest || value > latest)
            refuse(QStringLiteral("--%1 tem de ser uma data AAAA-MM-DD de %2 a %3 (recebido \"%4\").")
                       .arg(QLatin1String(option), earliest.toString(Qt::ISODate), latest.toString(Qt::ISODate), text));
        return value;
    }

    // Untrimmed text, empty when the option was not given, since runSetup defines no default
    // values.
    QString value(const char *option) const { return m_p.value(QLatin1String(option)); }
    QStringList positional() const { return m_p.positionalArguments(); }

private:
    // A reference, not a copy: the parser must outlive this object and be parsed before any getter
    // is called.
    const QCommandLineParser &m_p;
};

// The installation a maintenance command works on: PASTA/tessaril.ini, --config FILE or the
// default configuration.
data::Config installationConfig(const Arguments &a)
{
    // The first positional argument is the command's own name, so a PASTA makes two and anything
    // from the third on is surplus.
    const QStringList args = a.positional();
    if (args.size() > 2) refuse(QStringLiteral("Argumentos a mais: %1.").arg(args.mid(2).join(u' ')));
    if (args.size() == 2 && a.isSet("config"))
        refuse(QStringLiteral("Indique a instalação pela PASTA ou por --config, não pelas duas."));
    // Stays in force only when neither PASTA nor --config is given.
    QString path = data::Config::defaultPath();
    if (args.size() == 2) {
        if (args[1].trimmed().isEmpty()) refuse(QStringLiteral("O nome da PASTA da instalação está vazio."));
        path = QDir(args[1]).filePath(QStringLiteral("tessaril.ini"));
    } else if (a.isSet("config")) {
        // The largest int as width means no length limit; text is used for its trimming and its
        // refusal of an empty value.
        path = a.text("config", std::numeric_limits<int>::max());
    }
    // isFile is also false for a folder, so a --config that names one is refused here as well.
    if (!QFileInfo(path).isFile()) refuse(QStringLiteral("A configuração %1 não existe.").arg(path));
    return data::Config::load(path);
}

// Refuses nothing: without --db-owner or the variable, that part of the login is empty and is
// passed on that way.
data::Login ownerLogin(const Arguments &a)
{
    return {a.value("db-owner"), qEnvironmentVariable("TESSARIL_DB_PASSWORD")};
}

int ddl(const Arguments &a, QTextStream &out)
{
    a.require({"dialect"});
    const auto backend = data::backendFromName(a.value("dialect"));
    if (!backend) refuse(QStringLiteral("--dialect tem de ser mssql, postgres ou sqlite."));
    // Lower-cased before it is compared, so ALL works like all. Leaving the option out means every
    // database.
    const QString which = a.isSet("database") ? a.value("database").trimmed().toLower() : QStringLiteral("all");
    // Scripts are printed in this order, whatever is asked for.
    const Database all[] = {Database::General, Database::Program, Database::Commercial, Database::Accounting};
    if (which != u"all" && std::none_of(std::begin(all), std::end(all),
                                        [&](Database db) { return data::schema::databaseName(db) == which; }))
        refuse(QStringLiteral("--database tem de ser all, general, program, commercial ou accounting."));
    auto dialect = data::Dialect::create(*backend);
    for (Database db : all) {
        // The name was checked above, so at least one database gets past this filter and the
        // output is never silently empty.
        if (which != u"all" && which != data::schema::databaseName(db)) continue;
        out << "-- " << data::schema::databaseName(db) << " database\n" << data::schema::ddlScript(db, *dialect);
    }
    return kDone;
}

int demoCommand(const Arguments &a, QTextStream &out)
{
    const QStringList args = a.positional();
    if (args.size() < 2) refuse(QStringLiteral("Falta a PASTA da demonstração."));
    if (args.size() > 2) refuse(QStringLiteral("Argumentos a mais: %1.").arg(args.mid(2).join(u' ')));
    // Checked before the options are read, so an unsuitable folder is reported first. The function
    // returns a message only when there is something wrong.
    if (const auto problem = demoFolderProblem(args[1])) refuse(*problem);
    // Options that are not given keep the defaults of DemoOptions; the lines below overwrite only
    // what was set.
    DemoOptions o;
    o.dir = args[1];
    if (a.isSet("scale")) o.scale = a.wholeNumber("scale", 1, demo::kMaxScale);
    if (a.isSet("date")) o.workingDate = a.date("date", earliestWorkingDate(), latestWorkingDate());
    if (a.isSet("computer")) o.computer = a.text("computer", columnWidth(Database::General, "PARAMUTIL", "COMP_NAME"));
    if (a.isSet("backend")) {
        const auto backend = data::backendFromName(a.value("backend"));
        // SQL Server is a known backend name, as ddl shows, but the demo does not offer it, so it
        // is refused together with unknown names.
        if (!backend || *backend == data::Backend::SqlServer)
            refuse(QStringLiteral("--backend tem de ser sqlite ou postgres."));
        o.backend = *backend;
    }
    // The --pg options are read only for this backend. Of them --pg-database is required; an empty
    // or absent --pg-user is accepted.
    if (o.backend == data::Backend::PostgreSQL) {
        a.require({"pg-database"});
        o.pgDatabase = a.text("pg-database", 63);
        o.pgHost = a.value("pg-host");
        if (a.isSet("pg-port")) o.pgPort = a.wholeNumber("pg-port", 1, 65535);
        // The demo user's database login is the demo's own.
        o.pgUser = a.text("pg-user", columnWidth(Database::General, "UTILPASSWORD", "BDUSERNAME"), true);
        o.pgPassword =
            Arguments::secret("TESSARIL_DB_PASSWORD", columnWidth(Database::General, "UTILPASSWORD", "BDPASSWORD"));
    }
    // Everything that can be refused has been refused by now, so the demo is created only from
    // checked options.
    const QString ini = createDemo(o);
    out << "Instalação de demonstração pronta. Use-a com:\n  export TESSARIL_CONFIG=" << ini << "\n";
    return kDone;
}

int create(const Arguments &a, QTextStream &out)
{
    a.require({"company", "name", "program-alias", "commercial-alias", "accounting-alias"});
    const int number = a.wholeNumber("company", 1, 9999);
    // The three empty texts are the aliases, filled in below once the configuration they are
    // checked against has been loaded.
    CompanyDefinition company{number, a.text("name", columnWidth(Database::General, "EMPRESAS", "NOME")), {}, {}, {}};

    QString configPath = data::Config::defaultPath();
    if (a.isSet("config")) configPath = a.text("config", std::numeric_limits<int>::max());
    const data::Config config = data::Config::load(configPath);
    config.requireSafe();
    // One column's width limits all three aliases.
    const int aliasWidth = columnWidth(Database::General, "EMPRESAS", "BDESPECIF01");
    // Upper-cases the name, looks it up in the configuration in that form and returns it so:
    // "loja" is looked up, reported and kept as "LOJA". An alias the configuration does not define
    // is refused before any database is touched.
    auto alias = [&](const char *option) {
        const QString name = a.text(option, aliasWidth).toUpper();
        if (!config.alias(name))
            refuse(QStringLiteral("--%1: o alias %2 não está definido em %3.")
                       .arg(QLatin1String(option), name, configPath));
        return name;
    };
    company.programAlias = alias("program-alias");
    company.commercialAlias = alias("commercial-alias");
    company.accountingAlias = alias("accounting-alias");
    // This alias has a fixed name and no option of its own, so only the configuration can supply
    // it.
    if (!config.alias(kGeneralAlias))
        refuse(QStringLiteral("O alias %1 da base de dados geral não está definido em %2.")
                   .arg(kGeneralAlias, configPath));

    // Both stay empty without --user, and install then gets a company with no user and no
    // hand-off. With --user both are set together.
    std::optional<UserDefinition> user;
    std::optional<HandOff> handOff;
    // Read once, so the hand-off's year and date agree with the date given to install even if
    // midnight passes meanwhile.
    const QDate today = QDate::currentDate();
    if (a.isSet("user")) {
        // The code goes into the users, their logins and rights, and the launcher's hand-off.
        const int codeWidth = narrowest({{Database::Program, "UTILIZADORES", "NRO"},
                                         {Database::Program, "APLICACAODET", "UTIL"},
                                         {Database::General, "UTILPASSWORD", "UTIL"},
                                         {Database::General, "PARAMUTIL", "UTIL"}});
        // Must fit the narrowest of the four columns, or one table could not hold the code that
        // the others do. Upper-cased, so "ana" becomes "ANA" in the user and the hand-off alike.
        const QString code = a.text("user", codeWidth).toUpper();
        const QString password =
            Arguments::secret("TESSARIL_USER_PASSWORD", columnWidth(Database::General, "PARAMUTIL", "PASSWOR"))
                .toUpper();
        // secret lets an empty password through, so the rule that a program user must have one is
        // kept here.
        if (password.isEmpty())
            refuse(QStringLiteral("TESSARIL_USER_PASSWORD não está definida: o utilizador precisa de palavra-passe."));
        // --computer is read only along with --user, because the hand-off is the only thing that
        // uses it.
        const QString computer = a.isSet("computer")
                                     ? a.text("computer", columnWidth(Database::General, "PARAMUTIL", "COMP_NAME"))
                                     : thisComputerName();
        // The initialisers follow the order of the struct's fields, so a field added or moved
        // there must be matched here. --user-name and --db-user may be absent and then give empty
        // text; an empty login leads to the note printed at the end.
        user = UserDefinition{code,
                              password,
                              a.text("user-name", columnWidth(Database::Program, "UTILIZADORES", "NOM"), true),
                              true,
                              a.text("db-user", columnWidth(Database::General, "UTILPASSWORD", "BDUSERNAME"), true),
                              Arguments::secret("TESSARIL_USER_DB_PASSWORD",
                                                columnWidth(Database::General, "UTILPASSWORD", "BDPASSWORD")),
                              {}};
        // On 5 March 2024 this holds the year "2024" and that day at 00:00. It carries the same
        // upper-cased code and password as the user above.
        handOff =
            HandOff{computer, code, number, QString::number(today.year()), QDateTime(today, QTime(0, 0)), password};
    } else if (a.isSet("user-name") || a.isSet("db-user")) {
        // These options would have no effect without --user, so they are refused rather than
        // ignored.
        refuse(QStringLiteral("--user-name e --db-user dizem respeito ao utilizador de --user, que falta."));
    }

    // The order matters: the databases must exist before install fills them, and the completion
    // mark comes last. If either earlier step throws, markComplete is not reached and this run
    // leaves no new mark.
    Installer installer(config, ownerLogin(a));
    installer.createDatabases(company);
    installer.install(company, user, handOff, QDateTime(today, QTime(0, 0)));
    installer.markComplete(QDateTime::currentDateTime());
    out << "Empresa " << company.number << " pronta em " << configPath << ".\n";
    if (user && user->dbUser.isEmpty())
        out << "O utilizador " << user->code
            << " não tem login de base de dados: volte a correr o create com --db-user para lho dar.\n";
    return kDone;
}

// The Portuguese word for a database's role in the report of check. The switch has no default, so
// a compiler can warn when a new role lacks a case; the empty text after it serves values outside
// the enum.
QString roleText(Database role)
{
    switch (role) {
    case Database::General:
        return QStringLiteral("geral");
    case Database::Program:
        return QStringLiteral("programa");
    case Database::Commercial:
        return QStringLiteral("comercial");
    case Database::Accounting:
        return QStringLiteral("contabilidade");
    }
    return {};
}

int check(const Arguments &a, QTextStream &out)
{
    const data::Config config = installationConfig(a);
    // Goes false at the first database with problems and never back, while the loop goes on so
    // that every database is reported.
    bool sound = true;
    for (const DatabaseCheck &c : checkInstallation(config, ownerLogin(a))) {
        out << c.database.alias << " (" << roleText(c.database.role) << "): ";
        if (c.problems.isEmpty()) {
            out << "em ordem\n";
            continue;
        }
        sound = false;
        // The count picks the word: 1 gives "problema", 2 gives "problemas".
        out << c.problems.size() << (c.problems.size() == 1 ? " problema\n" : " problemas\n");
        for (const QString &p : c.problems)
            out << "  - " << p << "\n";
    }
    // kFailed here can mean that the check itself ran well but found something, so scripts can
    // test the exit code without reading the text.
    return sound ? kDone : kFailed;
}

int backup(const Arguments &a, QTextStream &out)
{
    const data::Config config = installationConfig(a);
    a.require({"to"});
    const QString folder = a.text("to", std::numeric_limits<int>::max());
    const QFileInfo target(folder);
    // A path that does not exist yet is accepted; one that does must be a folder with nothing in
    // it. Hidden entries count, so a folder holding just a dot file is refused and no existing
    // file gets mixed with the copy.
    if (target.exists() &&
        (!target.isDir() || !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
        refuse(QStringLiteral("--to: %1 não é uma pasta nova ou vazia.").arg(folder));
    backupInstallation(config, folder);
    out << "Cópia de segurança feita em " << folder << ".\n";
    return kDone;
}

int restore(const Arguments &a, QTextStream &out)
{
    const data::Config config = installationConfig(a);
    a.require({"from"});
    const QString folder = a.text("from", std::numeric_limits<int>::max());
    // Here only the folder's name has been checked, for being empty; whether it holds a usable
    // copy is left to this call.
    restoreInstallation(config, folder);
    out << "Cópia de segurança " << folder << " reposta.\n";
    return kDone;
}

int keygen(const Arguments &a, QTextStream &out)
{
    a.require({"key"});
    const QStringList args = a.positional();
    // keygen takes no argument besides its own name, so surplus starts at the second one, not at
    // the third as in demo or sign-update.
    if (args.size() > 1) refuse(QStringLiteral("Argumentos a mais: %1.").arg(args.mid(1).join(u' ')));
    const QString key = a.text("key", std::numeric_limits<int>::max());
    // The returned public key is printed below, ready to paste into the configuration. For the
    // secret key only the file name is shown.
    const QByteArray publicKey = writeKeyPair(key);
    out << "Chave secreta em " << key << " (guarde-a fora do servidor de actualizações); chave pública em " << key
        << ".pub.\nNo tessaril.ini de cada posto:\n  [update]\n  public_key=" << publicKey << "\n";
    return kDone;
}

int signUpdate(const Arguments &a, QTextStream &out)
{
    a.require({"key"});
    const QStringList args = a.positional();
    if (args.size() < 2) refuse(QStringLiteral("Falta o PROGRAMA de instalação a assinar."));
    if (args.size() > 2) refuse(QStringLiteral("Argumentos a mais: %1.").arg(args.mid(2).join(u' ')));
    // The arguments were counted first because args[1], the program to sign, exists only when
    // there are two.
    const QString signature = signSetup(a.text("key", std::numeric_limits<int>::max()), args[1]);
    out << "Assinatura escrita em " << signature << ".\n";
    return kDone;
}

} // namespace

// One list serves both the parser in runSetup and the help printed by usage, so an option added
// here is accepted and listed at once. The second field names the value; left empty, as for help
// and version, it makes a switch that takes none. The fourth is an optional short name.
QList<data::CommandOption> setupOptions()
{
    // The same limits demoCommand enforces for --date, so the help cannot drift from the check.
    const QString dates =
        QStringLiteral("de %1 a %2")
            .arg(earliestWorkingDate().toString(Qt::ISODate), latestWorkingDate().toString(Qt::ISODate));
    return {
        {"scale", "N", QStringLiteral("demo: o tamanho dos dados, de 1 a %1 (por omissão 1)").arg(demo::kMaxScale)},
        {"date", "AAAA-MM-DD", "demo: a data de trabalho, " + dates + " (por omissão hoje)"},
        {"backend", "sqlite|postgres", "demo: onde ficam as bases de dados (por omissão sqlite, na PASTA)"},
        {"pg-host", "H", "demo em postgres: o servidor, ou a pasta do seu socket"},
        {"pg-port", "P", "demo em postgres: a porta do servidor"},
        {"pg-database", "D", "demo em postgres: a base de dados (obrigatória), um esquema por alias"},
        {"pg-user", "U",
         "demo em postgres: o login com que trabalha, também o do utilizador de demonstração "
         "(palavra-passe em TESSARIL_DB_PASSWORD)"},
        {"computer", "NOME", "demo e create: o computador da passagem de parâmetros (por omissão este)"},
        {"company", "N", "create: o número da empresa, de 1 a 9999"},
        {"name", "NOME", "create: o nome da empresa"},
        {"program-alias", "A", "create: o alias da base de dados do programa"},
        {"commercial-alias", "B", "create: o alias da base de dados comercial"},
        {"accounting-alias", "C", "create: o alias da base de dados da contabilidade"},
        {"user", "U", "create: o primeiro utilizador (palavra-passe em TESSARIL_USER_PASSWORD)"},
        {"user-name", "NOME", "create: o nome desse utilizador"},
        {"db-user", "X", "create: o seu login de base de dados (palavra-passe em TESSARIL_USER_DB_PASSWORD)"},
        {"db-owner", "O", "create e check: o login com que trabalha (palavra-passe em TESSARIL_DB_PASSWORD)"},
        {"dialect", "mssql|postgres|sqlite", "ddl: o dialecto do SQL"},
        {"database", "all|general|program|commercial|accounting", "ddl: a base de dados (por omissão all)"},
        {"config", "FICHEIRO", "create, check, backup, restore: o tessaril.ini da instalação"},
        {"to", "DESTINO", "backup: a pasta nova ou vazia que recebe a cópia"},
        {"from", "DESTINO", "restore: a pasta da cópia a repor"},
        {"key", "FICHEIRO", "keygen e sign-update: a chave secreta do editor das actualizações"},
        {"help", "", "mostra esta ajuda", "h"},
        {"version", "", "mostra a versão do programa"},
    };
}

int runSetup(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("command"),
                                 QStringLiteral("demo, create, ddl, check, backup, restore, keygen, sign-update"));
    for (const data::CommandOption &option : setupOptions()) {
        QStringList names{option.name};
        // The parser treats all names in the list as one option: help becomes "h" and "help", and
        // isSet("help") is true for either.
        if (!option.shortName.isEmpty()) names.prepend(option.shortName);
        // Giving a value name is what makes the parser expect a value after the option; without
        // one it is a plain switch.
        parser.addOption(option.values.isEmpty() ? QCommandLineOption(names)
                                                 : QCommandLineOption(names, option.help, option.values));
    }
    // Starts as refused so that a call with no command, which only prints the usage to `err`,
    // returns 2 without setting it.
    int status = kRefused;
    try {
        // parse takes the first entry for the program's name and skips it, so one is put in front
        // of the arguments. Unlike process, it returns false on an error instead of ending the
        // program, which lets the error go through refuse.
        if (!parser.parse(QStringList{QStringLiteral("tessaril-setup")} + arguments)) refuse(parser.errorText() + u'.');
        const Arguments a(parser);
        const QStringList args = parser.positionalArguments();
        // Tested before the command, so "create --help" prints the usage and creates nothing.
        if (parser.isSet(QStringLiteral("help"))) {
            out << usage();
            status = kDone;
        } else if (parser.isSet(QStringLiteral("version"))) {
            out << data::versionLine(QStringLiteral("tessaril-setup"));
            status = kDone;
        } else if (args.isEmpty()) {
            err << usage();
        } else if (args[0] == u"ddl") {
            status = ddl(a, out);
        } else if (args[0] == u"demo") {
            status = demoCommand(a, out);
        } else if (args[0] == u"create") {
            status = create(a, out);
        } else if (args[0] == u"check") {
            status = check(a, out);
        } else if (args[0] == u"backup") {
            status = backup(a, out);
        } else if (args[0] == u"restore") {
            status = restore(a, out);
        } else if (args[0] == u"keygen") {
            status = keygen(a, out);
        } else if (args[0] == u"sign-update") {
            status = signUpdate(a, out);
        } else {
            refuse(QStringLiteral("Comando desconhecido: %1.").arg(args[0]));
        }
    } catch (const Refusal &r) {
        // Adds the pointer to --help, which a DatabaseError does not get because there the
        // arguments were not the trouble.
        err << "tessaril-setup: " << r.message << "\n(tessaril-setup --help mostra a utilização)\n";
        status = kRefused;
    } catch (const data::DatabaseError &e) {
        // The command had started, so unlike a refusal this does not promise that nothing was
        // written. Exceptions of other types pass on to the caller.
        err << "tessaril-setup: " << e.message() << "\n";
        status = kFailed;
    }
    // Both streams buffer their text; flushing here gets it out before the caller acts on the exit
    // code.
    out.flush();
    err.flush();
    return status;
}

} // namespace setup
