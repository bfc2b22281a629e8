/*
 * Builds a complete, finished installation that tests can open, and removes it afterwards. The
 * backend functions only fill in the four aliases, as SQLite files or PostgreSQL schemas; a shared
 * creation step then writes the configuration and credentials, creates the databases and registers
 * the company. The program connections are opened separately, on request. The configuration path
 * goes into the process environment, so it names the installation created last.
 */
#include "support/installation.h"

#include "data/credential_file.h"
#include "data/sql.h"

#include <QFile>
#include <QRandomGenerator>

namespace testsupport {

// Takes space separated key=value parts, so "host=db port=5433" sets the host to db and the port
// to 5433. Other keys are ignored, and a port left out stays 5432. The value is all that follows
// the first equals sign.
std::optional<PgServer> testPostgres()
{
    const QString spec = qEnvironmentVariable("TESSARIL_TEST_PG");
    if (spec.isEmpty()) return std::nullopt;
    PgServer s;
    for (const QString &part : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        const QString value = part.section(u'=', 1);
        if (key == u"host")
            s.host = value;
        else if (key == u"port")
            s.port = value.toInt();
        else if (key == u"user")
            s.user = value;
        else if (key == u"dbname")
            s.database = value;
    }
    return s;
}

std::unique_ptr<Installation> Installation::sqlite()
{
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<Installation> inst(new Installation);
    for (const auto &[alias, file] : {std::pair{"VIDAVAVUD", "geral.db"},
                                      {"TESS01", "tess01.db"},
                                      {"FACT01", "fact01.db"},
                                      {"CONT01", "cont01.db"}}) {
        data::AliasConfig a;
        a.name = QLatin1String(alias);
        a.backend = data::Backend::SQLite;
        a.file = inst->m_dir.filePath(QLatin1String(file));
        inst->m_config.setAlias(a);
    }
    inst->create();
    return inst;
}

std::unique_ptr<Installation> Installation::postgres(const PgServer &server)
{
    std::unique_ptr<Installation> inst(new Installation);
    // A stored server is what tells the destructor that there are schemas to drop.
    inst->m_pg = server;
    inst->m_login = {server.user, QString()};
    // Schemas unique to this installation, so tests never see each other's rows.
    const QString suffix = QString::number(QRandomGenerator::global()->generate() % 1000000000u);
    for (const auto &[alias, base] :
         {std::pair{"VIDAVAVUD", "geral"}, {"TESS01", "tess01"}, {"FACT01", "fact01"}, {"CONT01", "cont01"}}) {
        data::AliasConfig a;
        a.name = QLatin1String(alias);
        a.backend = data::Backend::PostgreSQL;
        a.host = server.host;
        a.port = server.port;
        a.database = server.database;
        // With suffix 42 the four schemas are geral_42, tess01_42, fact01_42 and cont01_42.
        a.schema = QLatin1String(base) + u'_' + suffix;
        // Noted before anything is created, so that if creating the databases throws, the
        // destructor still knows which schemas to drop.
        inst->m_pgSchemas << a.schema;
        inst->m_config.setAlias(a);
    }
    inst->create();
    return inst;
}

// Every name other than "sqlite" is taken as PostgreSQL.
std::unique_ptr<Installation> Installation::forBackend(const QString &backend)
{
    if (backend == u"sqlite") return sqlite();
    const auto pg = testPostgres();
    return pg ? postgres(*pg) : nullptr;
}

void Installation::create()
{
    m_configPath = m_dir.filePath(QStringLiteral("tessaril.ini"));
    m_config.setComputerNameFile(m_dir.filePath(QStringLiteral("Computador.txt")));
    m_config.setComputerTypeFile(m_dir.filePath(QStringLiteral("TipoComputador.txt")));
    m_config.setCredentialProvider(QStringLiteral(TESSARIL_TEST_CREDENTIAL_PROVIDER));
    m_config.setCredentialFile(m_dir.filePath(QStringLiteral("credentials.ini")));
    data::writeCredentialFile(m_config.credentialFile(), m_login);
    m_config.save(m_configPath);
    // From here on the settings are those read back from the file, as a program would load them.
    // The installer below is given this reloaded copy, so settings changed later must be saved
    // before this point.
    m_config = data::Config::load(m_configPath);
    // The programs and the credential provider find the installation through this variable.
    qputenv("TESSARIL_CONFIG", m_configPath.toUtf8());
    m_company = {1, QStringLiteral("EMPRESA DE TESTE"), QStringLiteral("TESS01"), QStringLiteral("FACT01"),
                 QStringLiteral("CONT01")};
    m_installer = std::make_unique<setup::Installer>(m_config, m_login);
    m_installer->createDatabases(m_company);
    m_installer->ensureCompany(m_company);
    // Finished as setup finishes an installation, so that the programs accept it.
    m_installer->markComplete(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
}

// The connection names are fixed constants, the same for every installation, so one installation
// should be disconnected before another connects in the same process.
void Installation::connectAll()
{
    using namespace data;
    openConnection(m_config, QLatin1String(kGeneral), QStringLiteral("VIDAVAVUD"), m_login);
    openConnection(m_config, QLatin1String(kCommercial), m_company.commercialAlias, m_login,
                   {{{QLatin1String(kProgramToken), m_company.programAlias}}, false});
    openConnection(m_config, QLatin1String(kAccounting), m_company.accountingAlias, m_login);
    openConnection(m_config, QLatin1String(kProgram), m_company.programAlias, m_login,
                   {{{QLatin1String(kGeneralToken), QStringLiteral("VIDAVAVUD")},
                     {QLatin1String(kCommercialToken), m_company.commercialAlias}},
                    false});
}

void Installation::disconnectAll()
{
    for (const char *n : {data::kGeneral, data::kCommercial, data::kAccounting, data::kProgram})
        data::closeConnection(QLatin1String(n));
}

// The program connections go first, then the schemas are dropped through the installer's own
// general connection, which must therefore still exist. Failed drops are swallowed, so the
// remaining schemas still get their turn and no DatabaseError from a drop leaves the destructor.
// SQLite files need no step here: they vanish with the temporary folder.
Installation::~Installation()
{
    disconnectAll();
    if (m_pg && m_installer) {
        QSqlDatabase db = m_installer->general();
        for (const QString &schema : m_pgSchemas) {
            try {
                data::Query(db).execDirect(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
            } catch (const data::DatabaseError &) {
            }
        }
    }
    // The local database handle has gone out of scope by now, so it does not outlive the
    // installer.
    m_installer.reset();
}

} // namespace testsupport
