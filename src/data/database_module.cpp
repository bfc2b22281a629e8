/*
 * Opens and closes the three connections as one group, with a single login and a single callback.
 * The connections are kept under fixed names outside the object, so the static connectAll can open
 * them before an object exists, and the destructor closes them whichever constructor was used.
 */
#include "data/database_module.h"

namespace data {

TDTDATABASE::TDTDATABASE(const Config &config, const Aliases &aliases, const Login &login,
                         const std::function<void(const QSqlDatabase &)> &whenOpen)
{
    connectAll(config, aliases, login, whenOpen);
}

void TDTDATABASE::connectAll(const Config &config, const Aliases &aliases, const Login &login,
                             const std::function<void(const QSqlDatabase &)> &whenOpen, Order order)
{
    // Statements on the commercial connection reach the program database as TESSARIL..,
    // those on the program connection the general database as VIDAVAVUD.. and the commercial one
    // as FACTURACAO..
    const ConnectionRequest commercial{QLatin1String(kCommercial), aliases.commercial, login,
                                       {{{QLatin1String(kProgramToken), aliases.program}}, false}, whenOpen};
    // The empty braces mean that this request maps no token to another database.
    const ConnectionRequest accounting{QLatin1String(kAccounting), aliases.accounting, login, {}, whenOpen};
    const ConnectionRequest program{QLatin1String(kProgram), aliases.program, login,
                                    {{{QLatin1String(kGeneralToken), aliases.general},
                                      {QLatin1String(kCommercialToken), aliases.commercial}},
                                     false},
                                    whenOpen};
    if (order == Order::AtOnce) {
        openConnections(config, {commercial, accounting, program});
        return;
    }
    // This call has to succeed before the other two connections are tried.
    openConnections(config, {program});
    try {
        openConnections(config, {commercial, accounting});
    } catch (...) {
        // The program connection came from the earlier call, so it has to be closed here for a
        // failure to leave none open; the error is then passed on unchanged.
        closeConnection(QLatin1String(kProgram));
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
