// TDTDATABASE: the company's three database connections, opened at sign-in and kept until the
// main window closes.
#pragma once

#include "data/config.h"
#include "data/connections.h"

#include <functional>

namespace data {

class TDTDATABASE {
public:
    struct Aliases {
        QString program;    // BDESPECIF01
        QString commercial; // BDFACTURA
        QString accounting; // BDCONTAB
        QString general = QStringLiteral("VIDAVAVUD");
    };

    // DTDATABASECreate: connects DbFacturacao, DbContab and DbTess with the user's database
    // login. Throws the DatabaseError of the first that fails in this order (none stays open).
    // The three are made at the same time; `whenOpen` runs for each, on the thread that made it,
    // as soon as it is open: reads the caller may start at once (they must show and write nothing).
    TDTDATABASE(const Config &config, const Aliases &aliases, const Login &login,
                const std::function<void(const QSqlDatabase &)> &whenOpen = {});
    // Takes over the three connections that connectAll opened earlier, as they are.
    struct OpenedAhead {};
    explicit TDTDATABASE(OpenedAhead) {}
    // DTDATABASEDestroy: disconnects the three.
    ~TDTDATABASE();
    TDTDATABASE(const TDTDATABASE &) = delete;
    TDTDATABASE &operator=(const TDTDATABASE &) = delete;

    QSqlDatabase DbFacturacao() const { return connection(QLatin1String(kCommercial)); }
    QSqlDatabase DbContab() const { return connection(QLatin1String(kAccounting)); }
    QSqlDatabase DbTess() const { return connection(QLatin1String(kProgram)); }

    // What the first constructor does, leaving the connections to a later TDTDATABASE(OpenedAhead)
    // or disconnectAll(). ProgramFirst connects the program database before the other two, for
    // work that waits for it alone; a failure is then not necessarily the first in their order.
    enum class Order { AtOnce, ProgramFirst };
    static void connectAll(const Config &config, const Aliases &aliases, const Login &login,
                           const std::function<void(const QSqlDatabase &)> &whenOpen = {},
                           Order order = Order::AtOnce);
    static void disconnectAll();
};

} // namespace data
