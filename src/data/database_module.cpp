#include "data/database_module.h"

namespace data {

TDTDATABASE::TDTDATABASE(const Config &config, const Aliases &aliases, const Login &login)
{
    try {
        // Statements on the commercial connection reach the program database as TESSARIL..,
        // those on the program connection the general database as VIDAVAVUD..
        openConnection(config, QLatin1String(kCommercial), aliases.commercial, login,
                       {{{QLatin1String(kProgramToken), aliases.program}}, false});
        openConnection(config, QLatin1String(kAccounting), aliases.accounting, login);
        openConnection(config, QLatin1String(kProgram), aliases.program, login,
                       {{{QLatin1String(kGeneralToken), aliases.general}}, false});
    } catch (...) {
        disconnectAll();
        throw;
    }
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
