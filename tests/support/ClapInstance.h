#pragma once
// One loaded module with one created and initialised plug-in, for tests that
// drive whole lives of the module; failures come back as text.
#include "clap/ClapModule.h"
#include "clap/ClapTestHost.h"

#include <memory>
#include <string>

namespace vt::test
{
inline constexpr char clapPluginId[] = "app.veltrancio.sketch";

class ClapInstance
{
public:
    ClapInstance() = default;
    explicit ClapInstance (ClapTestHost::Options options) : host (options) {}
    ClapInstance (const ClapInstance&) = delete;
    ClapInstance& operator= (const ClapInstance&) = delete;

    ~ClapInstance() { unload(); }

    /** Loads the module, inits its entry, creates and inits one plug-in. Empty when it worked. */
    std::string load()
    {
        module = std::make_unique<ClapModule>();
        if (module->handle == nullptr)
            return "dlopen: " + module->error;
        if (module->entry == nullptr || ! module->init())
            return "entry init failed";
        factory = module->factory();
        if (factory == nullptr)
            return "no plug-in factory";
        plugin = factory->create_plugin (factory, host.get(), clapPluginId);
        if (plugin == nullptr)
            return "create_plugin refused";
        if (! plugin->init (plugin))
            return "plugin init failed";
        return {};
    }

    /** Destroys the plug-in, deinits and unloads the module. */
    void unload()
    {
        if (plugin != nullptr)
            plugin->destroy (plugin);
        plugin = nullptr;
        module.reset();
    }

    template <typename T>
    const T* extension (const char* id) const
    {
        return static_cast<const T*> (plugin->get_extension (plugin, id));
    }

    ClapTestHost host;
    std::unique_ptr<ClapModule> module;
    const clap_plugin_factory_t* factory = nullptr;
    const clap_plugin_t* plugin = nullptr;
};
} // namespace vt::test
