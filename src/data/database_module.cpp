#include "data/database_module.h"

namespace data {

TDTDATABASE::TDTDATABASE(const Config &config, const Aliases &aliases, const Login &login,
                         const std::function<void(const QSqlDatabase &)> &whenOpen)
{
    connectAll(config, aliases, login, whenOpen);
}

void TDTDATABASE::connectAll(const Config &config, const Aliases &aliases, const Login &login,
                             const std::function<void(const QSqlDatabase &)> &whenOpen)
{
    // Statements on the commercial connection reach the program database as TESSARIL..,
    // those on the program connection the general database as VIDAVAVUD.. and the commercial one
    // as FACTURACAO..
    openConnections(config, {{QLatin1String(kCommercial), aliases.commercial, login,
                               {{{QLatin1String(kProgramToken), aliases.program}}, false}, whenOpen},
                              {QLatin1String(kAccounting), aliases.accounting, login, {}, whenOpen},
                              {QLatin1String(kProgram), aliases.program, login,
                               {{{QLatin1String(kGeneralToken), aliases.general},
                                 {QLatin1String(kCommercialToken), aliases.commercial}},
                                false},
                               whenOpen}});
}

TDTDATABASE::~TDTDATABASE()
{
    disconnectAll();
}

void TDTDATABASE::disconnectAll()
{
    for (const char *name : {kCommercial, kAccounting, kProgram})
        closeConnection(QLatin1String(name));
}

} // namespace data
