// Cost of bringing the CLAP module up the way a host does: dlopen, entry init,
// factory create, plug-in init and activate at 48 kHz / 512 (and tearing it down
// again, which a host pays as well), and the first audio block after activation
// against the blocks that follow it.
#include "BenchClapHost.h"
#include "clap/ClapAbi.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <vector>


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

/** The module loaded and one instance activated; on failure the benchmark is skipped. */
bool loadAndActivate (Loaded& m, const clap_host_t& host, benchmark::State& state)
{
    if (load (m) && createAndActivate (m, host))
        return true;
    state.SkipWithError ("module failed to load, create or activate");
    unload (m);
    return false;
}

// The whole cold path a host takes when it opens a project with the plug-in.
void BM_ClapLoadCreateActivate (benchmark::State& state)
{
    const auto host = makeBenchHost();
    for (auto _ : state)
    {
        Loaded m;
        if (! loadAndActivate (m, host, state))
            break;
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

/** One host process() call at 48 kHz with a playing transport and no events. */
class HostBlock
{
public:
    static constexpr std::uint32_t frames = 512;

    HostBlock()
    {
        channels = { left.data(), right.data() };
        audio.data32 = channels.data();
        audio.channel_count = 2;
        in.size = [] (const clap_input_events_t*) -> std::uint32_t { return 0; };
        in.get = [] (const clap_input_events_t*, std::uint32_t) -> const clap_event_header_t* { return nullptr; };
        out.try_push = [] (const clap_output_events_t*, const clap_event_header_t*) { return true; };
        transport.header = { sizeof (transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
        transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
        transport.tempo = 120.0;
    }

    /** Runs block `index` and returns how long process() took, in milliseconds. */
    double run (const clap_plugin_t* plugin, int index)
    {
        transport.song_pos_beats = static_cast<clap_beattime> (index * (frames / 24000.0) * CLAP_BEATTIME_FACTOR);
        clap_process_t p {};
        p.steady_time = static_cast<std::int64_t> (index) * frames;
        p.frames_count = frames;
        p.transport = &transport;
        p.audio_outputs = &audio;
        p.audio_outputs_count = 1;
        p.in_events = &in;
        p.out_events = &out;
        const auto start = std::chrono::steady_clock::now();
        const auto status = plugin->process (plugin, &p);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize (status);
        return took.count();
    }

private:
    std::vector<float> left = std::vector<float> (frames), right = std::vector<float> (frames);
    std::array<float*, 2> channels {};
    clap_audio_buffer_t audio {};
    clap_input_events_t in {};
    clap_output_events_t out {};
    clap_event_transport_t transport {};
};

/** The first block after start_processing (its time and the pages it touched first) and the
    mean of the ten after it; the iteration's time is the first block's. */
void timeFirstBlocks (benchmark::State& state, const clap_plugin_t* plugin, double& firstTotal, double& nextTotal,
                      double& firstFaults)
{
    HostBlock block;
    plugin->start_processing (plugin);
    const auto faults = [] {
        rusage usage {};
        ::getrusage (RUSAGE_THREAD, &usage);
        return static_cast<double> (usage.ru_minflt);
    };
    const double faultsBefore = faults();
    const double first = block.run (plugin, 0);
    firstFaults += faults() - faultsBefore;
    double next = 0.0;
    for (int b = 1; b <= 10; ++b)
        next += block.run (plugin, b);
    plugin->stop_processing (plugin);
    state.SetIterationTime (first / 1000.0);
    firstTotal += first;
    nextTotal += next / 10.0;
}

void reportFirstBlocks (benchmark::State& state, double firstTotal, double nextTotal, double firstFaults)
{
    const auto n = static_cast<double> (state.iterations());
    state.counters["first_page_faults"] = firstFaults / n;
    state.counters["first_ms"] = firstTotal / n;
    state.counters["next_ten_mean_ms"] = nextTotal / n;
    state.counters["first_over_next"] = nextTotal > 0.0 ? firstTotal / nextTotal : 0.0;
}

// The first block of the first instance of a freshly loaded module (a host opening a project).
void BM_ClapFirstBlockAfterFirstActivate (benchmark::State& state)
{
    const auto host = makeBenchHost();
    double firstTotal = 0.0, nextTotal = 0.0, firstFaults = 0.0;
    for (auto _ : state)
    {
        Loaded m;
        if (! loadAndActivate (m, host, state))
            break;
        timeFirstBlocks (state, m.plugin, firstTotal, nextTotal, firstFaults);
        unload (m);
    }
    reportFirstBlocks (state, firstTotal, nextTotal, firstFaults);
}
BENCHMARK (BM_ClapFirstBlockAfterFirstActivate)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (10);

// The first block of a further instance in an already loaded module.
void BM_ClapFirstBlockOfAFurtherInstance (benchmark::State& state)
{
    const auto host = makeBenchHost();
    Loaded m;
    if (! load (m))
    {
        state.SkipWithError ("module failed to load");
        return;
    }
    double firstTotal = 0.0, nextTotal = 0.0, firstFaults = 0.0;
    for (auto _ : state)
    {
        if (! createAndActivate (m, host))
        {
            state.SkipWithError ("create or activate failed");
            break;
        }
        timeFirstBlocks (state, m.plugin, firstTotal, nextTotal, firstFaults);
        destroyPlugin (m);
    }
    unload (m);
    reportFirstBlocks (state, firstTotal, nextTotal, firstFaults);
}
BENCHMARK (BM_ClapFirstBlockOfAFurtherInstance)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (20);
}
