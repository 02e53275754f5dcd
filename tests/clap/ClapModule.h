/*
 * Opens a shared library, finds its clap_entry symbol and hands out the plug-in factory, undoing
 * these steps in reverse on destruction. The constructor reports failure only through handle,
 * entry and error, so a caller checks those, then calls init(), and calls factory() only after
 * init() has returned true.
 */
#pragma once
// Loads the built module the way a host does: dlopen, clap_entry, init.
#include "clap/ClapAbi.h"

#include <dlfcn.h>

#include <string>

namespace vt::test
{
class ClapModule
{
public:
    explicit ClapModule (const char* path = VT_CLAP_PATH)
    {
        handle = ::dlopen (path, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            const char* err = ::dlerror();
            error = err != nullptr ? err : "dlopen failed";
            return;
        }
        entry = static_cast<const clap_plugin_entry_t*> (::dlsym (handle, "clap_entry"));
    }

    ~ClapModule()
    {
        deinit();
        if (handle != nullptr)
            ::dlclose (handle);
    }

    ClapModule (const ClapModule&) = delete;
    ClapModule& operator= (const ClapModule&) = delete;

    bool init (const char* path = VT_CLAP_PATH)
    {
        // The short-circuit leaves initialised false when entry is null, so deinit() has nothing
        // to call through.
        initialised = entry != nullptr && entry->init (path);
        return initialised;
    }

    void deinit()
    {
        if (initialised)
            entry->deinit();
        initialised = false;
    }

    const clap_plugin_factory_t* factory() const
    {
        return static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    }

    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    std::string error;
    bool initialised = false;
};
}
