// TDTTESS: the datasets of the program's own master and technical tables, all on the program
// database with cached updates. Created at sign-in, released when the main window closes; each
// window opens and closes the datasets it uses, reaching them through TDTTESS::instance().
#pragma once

#include "data/connections.h"
#include "data/dataset.h"
#include "data/module_instance.h"

namespace data {

class TDTTESS : public ModuleInstance<TDTTESS> {
public:
    TDTTESS();
};

} // namespace data
