// The live instance of a data module: modules are created at sign-in and released when the main
// window closes; windows reach their shared datasets through Module::live() (or instance(), which
// may be null).
#pragma once

#include "data/errors.h"

namespace data {

template <typename Module> class ModuleInstance {
public:
    static Module *instance() { return s_current; }
    // The live instance; a database error when the module was not created (Module::kName names it).
    static Module &live()
    {
        if (!s_current) throw DatabaseError(QStringLiteral("%1 não foi criado.").arg(QLatin1String(Module::kName)));
        return *s_current;
    }

protected:
    ModuleInstance() { s_current = static_cast<Module *>(this); }
    ~ModuleInstance()
    {
        if (s_current == static_cast<Module *>(this)) s_current = nullptr;
    }
    ModuleInstance(const ModuleInstance &) = delete;
    ModuleInstance &operator=(const ModuleInstance &) = delete;

private:
    static inline Module *s_current = nullptr;
};

} // namespace data
