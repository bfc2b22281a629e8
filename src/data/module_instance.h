// The live instance of a data module: modules are created at sign-in and released when the main
// window closes; windows reach their shared datasets through Module::instance().
#pragma once

namespace data {

template <typename Module> class ModuleInstance {
public:
    static Module *instance() { return s_current; }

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
