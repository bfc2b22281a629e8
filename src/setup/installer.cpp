/*
 * Prepares the four databases of an installation and fills in the rows that tie a company, its
 * user and its program version together. createDatabases has to run first: it opens one named
 * connection per database, and the other methods find these again through the accessors. install
 * then writes the program rows and the general rows in two separate transactions, and markComplete
 * records the finished state in each database. The connections are the state the methods share,
 * and the destructor closes them.
 */
#include "setup/installer.h"

#include "data/installation_mark.h"
#include "data/password.h"
#include "data/rights_catalogue.h"
#include "data/schema.h"
#include "data/sql.h"
#include "setup/table_writer.h"

#include <QFile>
#include <QFileInfo>

namespace setup {

using data::schema::Database;

namespace {

// Setup uses its own connection names, so it can run inside a program's process (tests).
const QString kSetupGeneral = QStringLiteral("SETUP_GERAL");
const QString kSetupProgram = QStringLiteral("SETUP_TESS");
const QString kSetupCommercial = QStringLiteral("SETUP_FACTUR");
const QString kSetupAccounting = QStringLiteral("SETUP_CONTAB");

// Other backends return at once. The collation compares at ICU level 2, so "A" equals "a" while
// "a" and "á" stay different; PostgreSQL accepts such equality only from a non-deterministic
// collation. IF NOT EXISTS lets setup run again on the same database.
void ensurePostgresCollation(const QSqlDatabase &db)
{
    if (data::dialectOf(db).backend() != data::Backend::PostgreSQL) return;
    data::Query(db).execDirect(QStringLiteral("CREATE COLLATION IF NOT EXISTS public.%1 (provider = icu, locale = "
                                              "'und-u-ks-level2', deterministic = false)")
                                   .arg(QLatin1String(data::kPostgresCiCollation)));
}

// SQLite would create a missing file readable by everyone; it is created empty and owner-only
// first, and SQLite keeps that mode for its journal files.
void createOwnerOnlyFile(const data::Config &config, const QString &alias)
{
    const data::AliasConfig a = config.requireAlias(alias);
    // An existing file is left as it is, with its content and mode.
    if (a.backend != data::Backend::SQLite || a.file.isEmpty() || QFileInfo::exists(a.file)) return;
    QFile file(a.file);
    // The mode is given at creation, so the file never exists with wider permissions. NewOnly
    // makes the open fail if the file has appeared since the check above. The empty file left
    // behind is a valid start, since SQLite treats zero bytes as a new database.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw data::DatabaseError(
            QStringLiteral("Base de dados \"%1\": não foi possível criar o ficheiro %2.").arg(a.name, a.file));
}

// The steps depend on their order: the file must exist with its mode before the driver opens it,
// and the collation must be there before the schema is created, so that table definitions can
// refer to it.
QSqlDatabase openAndCreate(const data::Config &config, const QString &name, const QString &alias,
                           const data::Login &login, Database role)
{
    createOwnerOnlyFile(config, alias);
    data::OpenOptions options;
    options.create = true;
    QSqlDatabase db = data::openConnection(config, name, alias, login, options);
    ensurePostgresCollation(db);
    data::schema::createMissing(db, data::dialectOf(db), role);
    return db;
}

} // namespace

Installer::Installer(data::Config config, data::Login login) : m_config(std::move(config)), m_login(std::move(login)) {}

// Connection names are shared by the whole process, so handles taken from the accessors must no
// longer be used after this, and two installers should not be alive at once.
Installer::~Installer()
{
    for (const QString &n : {kSetupGeneral, kSetupProgram, kSetupCommercial, kSetupAccounting})
        data::closeConnection(n);
}

// The general database has a fixed alias, while the other three come from the company. The
// returned handles can be dropped because Qt keeps a connection registered under its name.
void Installer::createDatabases(const CompanyDefinition &company)
{
    openAndCreate(m_config, kSetupGeneral, kGeneralAlias, m_login, Database::General);
    openAndCreate(m_config, kSetupProgram, company.programAlias, m_login, Database::Program);
    openAndCreate(m_config, kSetupCommercial, company.commercialAlias, m_login, Database::Commercial);
    openAndCreate(m_config, kSetupAccounting, company.accountingAlias, m_login, Database::Accounting);
}

// Like the three accessors below, looks the connection up by name on each call and opens nothing
// itself.
QSqlDatabase Installer::general() const
{
    return data::connection(kSetupGeneral);
}
QSqlDatabase Installer::program() const
{
    return data::connection(kSetupProgram);
}
QSqlDatabase Installer::commercial() const
{
    return data::connection(kSetupCommercial);
}
QSqlDatabase Installer::accounting() const
{
    return data::connection(kSetupAccounting);
}

// Stores the aliases, not file paths or servers, so the configuration must go on defining these
// names.
void Installer::ensureCompany(const CompanyDefinition &company)
{
    TableWriter w(general(), Database::General, QStringLiteral("EMPRESAS"),
                  {"EMPNRO", "NOME", "BDESPECIF01", "BDFACTURA", "BDCONTAB"});
    w.add({company.number, company.name, company.programAlias, company.commercialAlias, company.accountingAlias});
}

// Writes to two databases without opening a transaction. install calls the two halves itself, so
// that each runs inside the transaction of its own database.
void Installer::ensureUser(const CompanyDefinition &company, const UserDefinition &user)
{
    ensureUserLogin(company, user);
    ensureProgramUser(company, user);
}

void Installer::ensureUserLogin(const CompanyDefinition &company, const UserDefinition &user)
{
    // A user without a database login of their own gets no row here.
    if (user.dbUser.isEmpty()) return;
    TableWriter logins(general(), Database::General, QStringLiteral("UTILPASSWORD"),
                       {"UTIL", "EMPRESA", "BDUSERNAME", "BDPASSWORD"});
    logins.add({user.code, company.number, user.dbUser, user.dbPassword});
}

// Writes the user, then the chapters and programs that rights refer to, and last the user's rights
// for this company. The catalogue rows are the same for every user, so they are offered again on
// each call.
void Installer::ensureProgramUser(const CompanyDefinition &company, const UserDefinition &user)
{
    const QString flag = QStringLiteral("S");
    TableWriter users(program(), Database::Program, QStringLiteral("UTILIZADORES"),
                      {"NRO", "PASSWOR", "NOM", "DATABERT", "SUPUTIL", "SPECIAL", "SMTPSERVER", "UPGRADE_LICENSE"});
    users.add({user.code, data::hashPassword(user.password), user.name,
               user.opened.isValid() ? user.opened : QDateTime::currentDateTime(),
               user.supervisor ? flag : QStringLiteral("N"), QStringLiteral("N"), QString(), QStringLiteral("N")});

    TableWriter chapters(program(), Database::Program, QStringLiteral("APLICACAOCAP"), {"APLICACAO", "CAPITULO"});
    for (const QString &c : data::rightsChapters())
        chapters.add({data::kApplication, c});
    TableWriter programs(program(), Database::Program, QStringLiteral("APLICACAOMST"),
                         {"APLICACAO", "CAPITULO", "PROGRAMA"});
    for (const auto &p : data::rightsPrograms())
        programs.add({data::kApplication, p.chapter, p.program});

    TableWriter rights(program(), Database::Program, QStringLiteral("APLICACAODET"),
                       {"APLICACAO", "CAPITULO", "PROGRAMA", "EMPNRO", "UTIL", "ACEDER", "INSERIR", "ALTERAR",
                        "ELIMINAR", "IMPORTAR", "IMPRIMIR", "ARQUIVAR", "MAIL", "SCANNER"});
    // Sets all nine rights, from ACEDER to SCANNER, to "S" for one program. This does not look at
    // user.supervisor, which only affects the user's own row.
    auto grantAll = [&](const QString &app, const QString &chapter, const QString &programName) {
        rights.add({app, chapter, programName, company.number, user.code, flag, flag, flag, flag, flag, flag, flag,
                    flag, flag});
    };
    for (const auto &p : data::rightsPrograms())
        grantAll(data::kApplication, p.chapter, p.program);
    // The colour combinations are governed by the base module's rights.
    grantAll(data::kBaseModule, QStringLiteral("Tabelas"), QStringLiteral("Combinacoes de Cores"));
}

void Installer::ensureHandOff(const HandOff &h)
{
    TableWriter w(general(), Database::General, QStringLiteral("PARAMUTIL"),
                  {"COMP_NAME", "APLICACAO", "UTIL", "EMPNRO", "ANO", "DATA", "PASSWOR"});
    // The computer name is cut to 30 characters, so whoever looks the row up by name has to cut it
    // the same way.
    w.add({h.computer.left(30), kHandOffApplication, h.user, h.company, h.year, h.date, h.password});
}

void Installer::ensureVersion(const CompanyDefinition &company, const QDateTime &date)
{
    TableWriter w(program(), Database::Program, QStringLiteral("ACTUAL_VERSAO"),
                  {"EMPRESA", "PROGRAMA", "VERSAO", "DATULTACT"});
    w.add({company.number, QStringLiteral("TESS"), kProgramVersion, date});
}

// The two databases cannot share a transaction. If the general part fails, the program rows are
// already committed and stay; the company is not entered in the general database before its
// program side is stored. Without a user or a hand-off, those rows are skipped.
void Installer::install(const CompanyDefinition &company, const std::optional<UserDefinition> &user,
                        const std::optional<HandOff> &handOff, const QDateTime &versionDate)
{
    {
        // The inner block ends this transaction before the one on the general database begins.
        data::Transaction t(program());
        if (user) ensureProgramUser(company, *user);
        ensureVersion(company, versionDate);
        t.commit();
    }
    data::Transaction t(general());
    ensureCompany(company);
    if (user) ensureUserLogin(company, *user);
    if (handOff) ensureHandOff(*handOff);
    t.commit();
}

// To be called once everything else has been written, as it opens no transaction and each mark
// stands by itself.
void Installer::markComplete(const QDateTime &date)
{
    // The general database comes last, so its mark is written after those of the other three.
    const std::pair<QSqlDatabase, Database> databases[] = {{commercial(), Database::Commercial},
                                                           {accounting(), Database::Accounting},
                                                           {program(), Database::Program},
                                                           {general(), Database::General}};
    for (const auto &[db, role] : databases) {
        TableWriter mark(db, role, QLatin1String(data::kCompletionTable), {"BASEDADOS", "VERSAO", "DATA"});
        mark.add({data::schema::databaseName(role), kProgramVersion, date});
    }
}

} // namespace setup
