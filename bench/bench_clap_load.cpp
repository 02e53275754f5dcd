// Cost of bringing the CLAP module up the way a host does: dlopen, entry init,
// factory create, plug-in init and activate at 48 kHz / 512 (and tearing it down
// again, which a host pays as well).
#include "BenchClapHost.h"
#include "clap/ClapAbi.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>


namespace
{
constexpr char pluginId[] = "app.veltrancio.sketch";

struct Loaded
{
    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_t* plugin = nullptr;
};

bool load (Loaded& m)
{
    m.handle = ::dlopen (VT_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
    if (m.handle == nullptr)
        return false;
    m.entry = static_cast<const clap_plugin_entry_t*> (::dlsym (m.handle, "clap_entry"));
    return m.entry != nullptr && m.entry->init (VT_CLAP_PATH);
}

bool createAndActivate (Loaded& m, const clap_host_t& host)
{
    const auto* factory = static_cast<const clap_plugin_factory_t*> (m.entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr)
        return false;
    m.plugin = factory->create_plugin (factory, &host, pluginId);
    return m.plugin != nullptr && m.plugin->init (m.plugin) && m.plugin->activate (m.plugin, 48000.0, 1, 512);
}

void destroyPlugin (Loaded& m)
{
    if (m.plugin != nullptr)
    {
        m.plugin->deactivate (m.plugin);
        m.plugin->destroy (m.plugin);
        m.plugin = nullptr;
    }
}

void unload (Loaded& m)
{
    destroyPlugin (m);
    if (m.entry != nullptr)
        m.entry->deinit();
    if (m.handle != nullptr)
        ::dlclose (m.handle);
    m = {};
}

// The whole cold path a host takes when it opens a project with the plug-in.
void BM_ClapLoadCreateActivate (benchmark::State& state)
{
    const auto host = makeBenchHost();
    for (auto _ : state)
    {
        Loaded m;
        if (! load (m) || ! createAndActivate (m, host))
        {
            state.SkipWithError ("module failed to load, create or activate");
            unload (m);
            break;
        }
        benchmark::DoNotOptimize (m.plugin);
        state.PauseTiming();
        unload (m);
        state.ResumeTiming();
    }
}
BENCHMARK (BM_ClapLoadCreateActivate)->Unit (benchmark::kMillisecond)->Iterations (10);

// A further instance in an already loaded module (a second track).
void BM_ClapCreateActivateInLoadedModule (benchmark::State& state)
{
    const auto host = makeBenchHost();
    Loaded m;
    if (! load (m))
    {
        state.SkipWithError ("module failed to load");
        return;
    }
    for (auto _ : state)
    {
        if (! createAndActivate (m, host))
        {
            state.SkipWithError ("create or activate failed");
            break;
        }
        state.PauseTiming();
        destroyPlugin (m);
        state.ResumeTiming();
    }
    unload (m);
}
BENCHMARK (BM_ClapCreateActivateInLoadedModule)->Unit (benchmark::kMillisecond)->Iterations (20);

// Teardown: deactivate, destroy, deinit and dlclose.
void BM_ClapFullUnload (benchmark::State& state)
{
    const auto host = makeBenchHost();
    for (auto _ : state)
    {
        state.PauseTiming();
        Loaded m;
        const bool ok = load (m) && createAndActivate (m, host);
        state.ResumeTiming();
        if (! ok)
        {
            state.SkipWithError ("module failed to load, create or activate");
            unload (m);
            break;
        }
        unload (m);
    }
}
BENCHMARK (BM_ClapFullUnload)->Unit (benchmark::kMillisecond)->Iterations (10);
}
