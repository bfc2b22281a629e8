// The data modules of a session, created by sign-in in a fixed order and released when the main
// window closes (the company's connections last).
#pragma once

#include "app/version_scripts.h"
#include "data/company_modules.h"
#include "data/config.h"
#include "data/database_module.h"
#include "data/tess_module.h"

#include <memory>

namespace app {

class DataModules {
public:
    ~DataModules() { release(); }

    // TDTDATABASE (connecting the company's databases), TDTTESS, TDTVERSAO, TDTEMPRESAS,
    // TDTTABELAS, TDTFILES, TDTSTKPRD, TDTGTS. Throws data::DatabaseError; what was created
    // before the failure stays until release().
    void create(const data::Config &config, const data::TDTDATABASE::Aliases &aliases, const data::Login &login);
    // create() in two steps, for sign-in to read from the company's databases in between:
    // TDTDATABASE alone (releasing any modules first), then the others in their order.
    // `whenOpen` as for TDTDATABASE.
    void connect(const data::Config &config, const data::TDTDATABASE::Aliases &aliases, const data::Login &login,
                 const std::function<void(const QSqlDatabase &)> &whenOpen = {});
    // connect() with the three connections data::TDTDATABASE::connectAll opened before.
    void takeOverConnections();
    void createOthers();
    // TDTTESS, TDTEMPRESAS, TDTTABELAS, TDTFILES, TDTSTKPRD, TDTGTS, TDTDATABASE; the version
    // scripts go with them.
    void release();
    bool created() const { return bool(database); }

    std::unique_ptr<data::TDTDATABASE> database;
    std::unique_ptr<data::TDTTESS> tess;
    std::unique_ptr<TDTVERSAO> versao;
    std::unique_ptr<data::TDTEMPRESAS> empresas;
    std::unique_ptr<data::TDTTABELAS> tabelas;
    std::unique_ptr<data::TDTFILES> files;
    std::unique_ptr<data::TDTSTKPRD> stkprd;
    std::unique_ptr<data::TDTGTS> gts;
};

} // namespace app
