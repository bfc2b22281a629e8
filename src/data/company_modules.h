// Data modules created at sign-in and released when the main window closes: users, rights and
// session rows of the program database (TDTEMPRESAS), and the commercial datasets shared with
// the company's commercial application (TDTTABELAS, TDTFILES; TDTSTKPRD and TDTGTS hold none
// this program uses). Only TDTEMPRESAS opens its datasets when created; windows open the rest.
#pragma once

#include "data/connections.h"
#include "data/dataset.h"
#include "data/module_instance.h"

namespace data {

class TDTEMPRESAS : public ModuleInstance<TDTEMPRESAS> {
public:
    // DTEMPRESASCreate: opens APLICACAOCAP, APLICACAOMST, APLICACAODET, APLICACAODET1, PARAMTMP.
    TDTEMPRESAS();
    // DTEMPRESASDestroy: closes them.
    ~TDTEMPRESAS();

    Dataset APLICACAOCAP{QLatin1String(kProgram)};
    Dataset APLICACAOMST{QLatin1String(kProgram)};
    Dataset APLICACAODET{QLatin1String(kProgram)};
    Dataset APLICACAODET1{QLatin1String(kCommercial)};
    Dataset PARAMTMP{QLatin1String(kProgram)};
    Dataset UTIL{QLatin1String(kProgram)}; // not opened by this program
};

class TDTTABELAS : public ModuleInstance<TDTTABELAS> {
public:
    static constexpr const char *kName = "TDTTABELAS";
    TDTTABELAS();
    Dataset FACPARGER{QLatin1String(kCommercial)};
    Dataset CNDPGT{QLatin1String(kCommercial)};
    Dataset CODPOSTAL{QLatin1String(kCommercial)};
    Dataset FACTURAOBS{QLatin1String(kCommercial)};
    Dataset CORESBASE{QLatin1String(kCommercial)};
    Dataset ARTGCOMP{QLatin1String(kCommercial)};
};

class TDTFILES : public ModuleInstance<TDTFILES> {
public:
    TDTFILES();
    Dataset CLIENTES{QLatin1String(kCommercial)};
    Dataset FORNECEDORES{QLatin1String(kCommercial)};
    Dataset STKARTGFORN{QLatin1String(kCommercial)}; // parameter :CODARTG
    Dataset ARTIGOSCLS{QLatin1String(kCommercial)};
};

class TDTSTKPRD : public ModuleInstance<TDTSTKPRD> {};
class TDTGTS : public ModuleInstance<TDTGTS> {};

} // namespace data
