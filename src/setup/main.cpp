// tessaril-setup: creates installations, the demo installation and prints the server DDL.
#include "data/config.h"
#include "data/connections.h"
#include "data/errors.h"
#include "data/schema.h"
#include "setup/demo.h"
#include "setup/installer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}
QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

int usage()
{
    err() << "Usage:\n"
             "  tessaril-setup demo DIR [--scale N] [--backend sqlite|postgres] [--pg-host H] [--pg-port P]\n"
             "                 [--pg-database D] [--pg-user U] [--date YYYY-MM-DD] [--computer NAME]\n"
             "  tessaril-setup create --company N --name NAME --program-alias A --commercial-alias B\n"
             "                 --accounting-alias C [--user U --user-name NAME] [--db-user X] [--computer NAME]\n"
             "  tessaril-setup ddl --dialect mssql|postgres|sqlite [--database "
             "all|general|commercial|accounting|program]\n"
             "Passwords come from the environment, never from the command line: TESSARIL_DB_PASSWORD (database\n"
             "login), TESSARIL_USER_PASSWORD (the program user's password). The configuration is the file named\n"
             "by TESSARIL_CONFIG, or tessaril.ini in the user's configuration folder.\n";
    return 2;
}

int ddl(const QCommandLineParser &p)
{
    const auto backend = data::backendFromName(p.value("dialect"));
    if (!backend) return usage();
    auto dialect = data::Dialect::create(*backend);
    const QString which = p.value("database").isEmpty() ? QStringLiteral("all") : p.value("database").toLower();
    using data::schema::Database;
    for (Database db : {Database::General, Database::Program, Database::Commercial, Database::Accounting}) {
        if (which != u"all" && which != data::schema::databaseName(db)) continue;
        out() << "-- " << data::schema::databaseName(db) << " database\n" << data::schema::ddlScript(db, *dialect);
    }
    return 0;
}

int demo(const QCommandLineParser &p, const QStringList &args)
{
    if (args.size() < 2) return usage();
    setup::DemoOptions o;
    o.dir = args[1];
    if (p.isSet("scale")) o.scale = qMax(1, p.value("scale").toInt());
    if (p.isSet("backend")) {
        const auto b = data::backendFromName(p.value("backend"));
        if (!b) return usage();
        o.backend = *b;
    }
    o.pgHost = p.value("pg-host");
    if (p.isSet("pg-port")) o.pgPort = p.value("pg-port").toInt();
    o.pgDatabase = p.value("pg-database");
    o.pgUser = p.value("pg-user");
    o.pgPassword = qEnvironmentVariable("TESSARIL_DB_PASSWORD");
    if (p.isSet("date")) o.workingDate = QDate::fromString(p.value("date"), Qt::ISODate);
    if (!o.workingDate.isValid()) return usage();
    o.computer = p.value("computer");
    const QString ini = setup::createDemo(o);
    out() << "Demo installation ready. Use it with:\n  export TESSARIL_CONFIG=" << ini << "\n";
    return 0;
}

int create(const QCommandLineParser &p)
{
    for (const char *required : {"company", "name", "program-alias", "commercial-alias", "accounting-alias"})
        if (!p.isSet(required)) return usage();
    const data::Config config = data::Config::loadDefault();
    const QString dbPassword = qEnvironmentVariable("TESSARIL_DB_PASSWORD");
    setup::Installer installer(config, {p.value("db-user"), dbPassword});
    setup::CompanyDefinition company{p.value("company").toInt(), p.value("name"), p.value("program-alias"),
                               p.value("commercial-alias"), p.value("accounting-alias")};
    installer.createDatabases(company);
    installer.ensureCompany(company);
    if (p.isSet("user")) {
        const QString code = p.value("user").toUpper().left(15);
        const QString password = qEnvironmentVariable("TESSARIL_USER_PASSWORD").toUpper();
        if (password.isEmpty()) {
            err() << "TESSARIL_USER_PASSWORD is not set: the user needs a password.\n";
            return 2;
        }
        installer.ensureUser(company, {code, password, p.value("user-name"), true, p.value("db-user"), dbPassword});
        const QDate today = QDate::currentDate();
        const QString computer = p.isSet("computer") ? p.value("computer") : setup::thisComputerName();
        installer.ensureHandOff(
            {computer, code, company.number, QString::number(today.year()), QDateTime(today, QTime(0, 0)), password});
    }
    installer.ensureVersion(company, QDateTime(QDate::currentDate(), QTime(0, 0)));
    out() << "Company " << company.number << " ready on " << config.path() << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addPositionalArgument("command", "demo, create or ddl");
    for (const char *opt : {"scale", "backend", "pg-host", "pg-port", "pg-database", "pg-user", "date", "computer",
                            "company", "name", "program-alias", "commercial-alias", "accounting-alias", "user",
                            "user-name", "db-user", "dialect", "database"})
        p.addOption(QCommandLineOption(QString::fromLatin1(opt), QString(), QStringLiteral("value")));
    p.addHelpOption();
    p.process(app);
    const QStringList args = p.positionalArguments();
    if (args.isEmpty()) return usage();
    try {
        if (args[0] == u"ddl") return ddl(p);
        if (args[0] == u"demo") return demo(p, args);
        if (args[0] == u"create") return create(p);
    } catch (const data::DatabaseError &e) {
        err() << "tessaril-setup: " << e.message() << "\n";
        return 1;
    }
    return usage();
}
