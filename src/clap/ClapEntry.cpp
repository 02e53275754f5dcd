// The module's only exported symbol, clap_entry, and the plug-in factory.
#include "clap/ClapAbi.h"
#include "clap/ClapDescriptor.h"
#include "clap/ClapPlugin.h"
#include "clap/JuceLifetime.h"
#include "editor/MainEditorFactory.h"

#include <cstring>
#include <mutex>

namespace vt::clap
{
namespace
{
    constexpr const char* features[] = { CLAP_PLUGIN_FEATURE_INSTRUMENT, CLAP_PLUGIN_FEATURE_SYNTHESIZER,
                                         CLAP_PLUGIN_FEATURE_STEREO, CLAP_PLUGIN_FEATURE_NOTE_EFFECT, nullptr };

    constexpr clap_plugin_descriptor_t theDescriptor {
        CLAP_VERSION_INIT,
        pluginId,
        "Veltrancio",
        "Veltrancio",
        "",
        "",
        "",
        "0.9.91",
        "MPE sketching instrument",
        features,
    };

    // init/deinit may come more than once; the module counts them. Between the
    // first plug-in initialised and the last deinit the module holds the
    // framework itself, so instances created one after the other do not restart
    // it. Plug-in init runs on the host's main thread (creation may not), so
    // that is where the framework starts.
    std::mutex entryMutex;
    int entryInitCount = 0;
    bool moduleHoldsFramework = false;

    uint32_t getPluginCount (const clap_plugin_factory_t*) { return 1; }

    const clap_plugin_descriptor_t* getPluginDescriptor (const clap_plugin_factory_t*, uint32_t index)
    {
        return index == 0 ? &theDescriptor : nullptr;
    }

    const clap_plugin_t* createPlugin (const clap_plugin_factory_t*, const clap_host_t* host, const char* id)
    {
        if (host == nullptr || id == nullptr || std::strcmp (id, pluginId) != 0)
            return nullptr;

        {
            const std::lock_guard lock (entryMutex);
            if (entryInitCount == 0)
                return nullptr; // the host skipped init
        }
        return ClapPlugin::create (*host, theDescriptor);
    }

    constexpr clap_plugin_factory_t factory { getPluginCount, getPluginDescriptor, createPlugin };

    bool entryInit (const char*)
    {
        vt::registerMainEditorFactory();
        const std::lock_guard lock (entryMutex);
        ++entryInitCount;
        return true;
    }

    void entryDeinit()
    {
        const std::lock_guard lock (entryMutex);
        if (entryInitCount == 0 || --entryInitCount > 0)
            return;
        if (moduleHoldsFramework)
        {
            moduleHoldsFramework = false;
            juceLifetime::release(); // the framework stops here unless an instance still lives
        }
    }

    const void* getFactory (const char* factoryId)
    {
        if (factoryId != nullptr && std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) == 0)
            return &factory;
        return nullptr;
    }
}

const clap_plugin_descriptor_t& descriptor() noexcept { return theDescriptor; }

void holdFrameworkForModule()
{
    const std::lock_guard lock (entryMutex);
    if (entryInitCount > 0 && ! moduleHoldsFramework)
    {
        juceLifetime::acquire();
        moduleHoldsFramework = true;
    }
}
}

extern "C" __attribute__ ((visibility ("default"))) const clap_plugin_entry_t clap_entry {
    CLAP_VERSION_INIT,
    vt::clap::entryInit,
    vt::clap::entryDeinit,
    vt::clap::getFactory,
};
