// TDTDATABASE: the company's three database connections, opened at sign-in and kept until the
// main window closes.
#pragma once

#include "data/config.h"
#include "data/connections.h"

namespace data {

class TDTDATABASE {
public:
    struct Aliases {
        QString program;    // BDESPECIF01
        QString commercial; // BDFACTURA
        QString accounting; // BDCONTAB
        QString general = QStringLiteral("VIDAVAVUD");
    };

    // DTDATABASECreate: connects DbFacturacao, DbContab and DbTess, in this order, with the
    // user's database login. Throws DatabaseError at the first that fails (none stays open).
    TDTDATABASE(const Config &config, const Aliases &aliases, const Login &login);
    // DTDATABASEDestroy: disconnects the three.
    ~TDTDATABASE();
    TDTDATABASE(const TDTDATABASE &) = delete;
    TDTDATABASE &operator=(const TDTDATABASE &) = delete;

    QSqlDatabase DbFacturacao() const { return connection(QLatin1String(kCommercial)); }
    QSqlDatabase DbContab() const { return connection(QLatin1String(kAccounting)); }
    QSqlDatabase DbTess() const { return connection(QLatin1String(kProgram)); }

private:
    static void disconnectAll();
};

} // namespace data
