/*
 * Builds and tears down a session's modules around one database object, which must exist before
 * createOthers() and outlive what that creates.
 */
#include "app/data_modules.h"

namespace app {

void DataModules::create(const data::Config &config, const data::TDTDATABASE::Aliases &aliases,
                         const data::Login &login)
{
    connect(config, aliases, login);
    createOthers();
}

void DataModules::connect(const data::Config &config, const data::TDTDATABASE::Aliases &aliases,
                          const data::Login &login, const std::function<void(const QSqlDatabase &)> &whenOpen)
{
    // Assignment alone would construct the new TDTDATABASE while the old one still lived; if
    // construction throws now, `database` stays null.
    release();
    database = std::make_unique<data::TDTDATABASE>(config, aliases, login, whenOpen);
}

void DataModules::takeOverConnections()
{
    release();
    database = std::make_unique<data::TDTDATABASE>(data::TDTDATABASE::OpenedAhead{});
}

void DataModules::createOthers()
{
    tess = std::make_unique<data::TDTTESS>();
    // Dereferences `database`, so connect() or takeOverConnections() must have succeeded first.
    versao = std::make_unique<TDTVERSAO>(data::connection(QLatin1String(data::kGeneral)), database->DbTess());
    empresas = std::make_unique<data::TDTEMPRESAS>();
    tabelas = std::make_unique<data::TDTTABELAS>();
    files = std::make_unique<data::TDTFILES>();
    stkprd = std::make_unique<data::TDTSTKPRD>();
    gts = std::make_unique<data::TDTGTS>();
}

void DataModules::release()
{
    // Resetting an empty pointer does nothing, so this also suits a half-finished createOthers()
    // and repeated calls.
    tess.reset();
    empresas.reset();
    tabelas.reset();
    files.reset();
    stkprd.reset();
    gts.reset();
    versao.reset();
    database.reset();
}

} // namespace app
