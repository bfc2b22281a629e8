// A throwaway installation for tests: the general database and one company's three databases,
// on SQLite files in a temporary folder or on schemas of the test PostgreSQL cluster.
#pragma once

#include "data/config.h"
#include "data/connections.h"
#include "setup/installer.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace testsupport {

// Parameters of the test cluster from TESSARIL_TEST_PG ("host=... port=... user=... dbname=..."),
// or nothing when the tests run without one.
struct PgServer {
    QString host;
    int port = 5432;
    QString user;
    QString database;
};
std::optional<PgServer> testPostgres();

class Installation {
public:
    // Creates the databases and tables of company 1 (aliases TESS01, FACT01, CONT01).
    static std::unique_ptr<Installation> sqlite();
    static std::unique_ptr<Installation> postgres(const PgServer &server);
    // "sqlite" or "postgres"; null for "postgres" when the tests run without a cluster.
    static std::unique_ptr<Installation> forBackend(const QString &backend);
    ~Installation();

    const data::Config &config() const { return m_config; }
    QString configPath() const { return m_configPath; }
    QString dir() const { return m_dir.path(); }
    data::Login login() const { return m_login; }
    setup::Installer &installer() { return *m_installer; }
    setup::CompanyDefinition company() const { return m_company; }

    // Opens the four program connections the way sign-in does: the commercial connection reaches
    // the program database (TESSARIL..) and the program connection the general one (VIDAVAVUD..).
    void connectAll();
    void disconnectAll();

private:
    Installation() = default;
    void create();

    QTemporaryDir m_dir;
    data::Config m_config;
    QString m_configPath;
    data::Login m_login;
    setup::CompanyDefinition m_company;
    std::unique_ptr<setup::Installer> m_installer;
    QStringList m_pgSchemas;
    std::optional<PgServer> m_pg;
};

} // namespace testsupport
