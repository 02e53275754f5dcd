// What loading a large state costs the host: the CLAP module is loaded as a host loads it,
// and state documents are fed through its state extension from a stream. Reported per case:
// load time, peak memory growth during the load and memory kept after it (resident memory,
// with freed heap handed back first), and whether the plug-in took the state.
// Targets: a note with a 1M-point pitch curve (about 25 MB of text) keeps under 125 MB,
// peaks under 250 MB and loads in under 1 s; 100,000 bare notes keep under 100 MB; a stream
// that never ends is refused with the memory of one bounded buffer.
#include "BenchClapHost.h"
#include "clap/ClapAbi.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include <dlfcn.h>
#include <malloc.h>

namespace
{
constexpr char pluginId[] = "app.veltrancio.sketch";

long statusKb (const char* field)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    const std::string key (field);
    while (std::getline (status, line))
        if (line.rfind (key, 0) == 0)
            return std::stol (line.substr (key.size()));
    return 0;
}

/** Hands freed heap back, then makes the peak start from what is resident now. */
long settleKb()
{
    malloc_trim (0);
    std::ofstream ("/proc/self/clear_refs") << "5";
    return statusKb ("VmRSS:");
}

// ---- Documents -------------------------------------------------------------------------

std::string stateBlock (const std::string& text)
{
    std::string block (8, '\0');
    const std::uint32_t magic = 0x21324356, count = static_cast<std::uint32_t> (text.size());
    std::memcpy (block.data(), &magic, 4);
    std::memcpy (block.data() + 4, &count, 4);
    block += text;
    block += '\0';
    return block;
}

const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?><Veltrancio version="0.9.9.1"><Notes>)";
const std::string tail = "</Notes></Veltrancio>";

/** One note with a pitch curve of `points` points. */
std::string longCurve (int points)
{
    std::string text = head + R"(<Note nn="60" start="0" len="64" vel="100" relVel="64">)";
    text.reserve (text.size() + static_cast<size_t> (points) * 27 + 64);
    for (int i = 0; i < points; ++i)
        text += "<PP t=\"" + std::to_string (i / double (points - 1)).substr (0, 8) + "\" p=\"" + std::to_string (i % 10) + ".5\"/>";
    return text + "</Note>" + tail;
}

/** `count` notes without curves. */
std::string bareNotes (int count)
{
    std::string text = head;
    text.reserve (text.size() + static_cast<size_t> (count) * 64);
    for (int i = 0; i < count; ++i)
        text += "<Note nn=\"" + std::to_string (36 + i % 48) + "\" start=\"" + std::to_string (i / 4) + ".25\" len=\"0.5\" vel=\"100\" relVel=\"64\"/>";
    return text + tail;
}

// ---- The module -------------------------------------------------------------------------

struct Module
{
    void* handle = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_t* plugin = nullptr;
    clap_host_t host {};

    bool open()
    {
        host = makeBenchHost();
        handle = ::dlopen (VT_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return false;
        entry = static_cast<const clap_plugin_entry_t*> (::dlsym (handle, "clap_entry"));
        if (entry == nullptr || ! entry->init (VT_CLAP_PATH))
            return false;
        const auto* factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
        plugin = factory != nullptr ? factory->create_plugin (factory, &host, pluginId) : nullptr;
        return plugin != nullptr && plugin->init (plugin) && plugin->activate (plugin, 48000.0, 1, 512);
    }

    ~Module()
    {
        if (plugin != nullptr)
        {
            plugin->deactivate (plugin);
            plugin->destroy (plugin);
        }
        if (entry != nullptr)
            entry->deinit();
        if (handle != nullptr)
            ::dlclose (handle);
    }

    /** Feeds the stream to the plug-in's state extension. */
    bool loadState (const clap_istream_t& stream) const
    {
        const auto* state = static_cast<const clap_plugin_state_t*> (plugin->get_extension (plugin, CLAP_EXT_STATE));
        return state != nullptr && state->load (plugin, &stream);
    }
};

/** A stream over a block, handed out in reads of at most 64 kB as hosts do. */
struct BlockStream
{
    const std::string* block;
    size_t pos = 0;
    clap_istream_t stream { this, [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t {
                               auto& self = *static_cast<BlockStream*> (s->ctx);
                               const auto n = std::min<uint64_t> ({ size, 65536, self.block->size() - self.pos });
                               std::memcpy (data, self.block->data() + self.pos, n);
                               self.pos += n;
                               return static_cast<int64_t> (n);
                           } };
};

/** The state header, then spaces for ever. */
struct EndlessStream
{
    bool headerSent = false;
    clap_istream_t stream { this, [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t {
                               auto& self = *static_cast<EndlessStream*> (s->ctx);
                               const auto n = std::min<uint64_t> (size, 65536);
                               std::memset (data, ' ', n);
                               if (! self.headerSent && n >= 8)
                               {
                                   const std::uint32_t magic = 0x21324356, count = 0x7fffffff;
                                   std::memcpy (data, &magic, 4);
                                   std::memcpy (static_cast<char*> (data) + 4, &count, 4);
                                   std::memcpy (static_cast<char*> (data) + 8, "<Veltrancio>", 12);
                                   self.headerSent = true;
                               }
                               return static_cast<int64_t> (n);
                           } };
};

template <typename Stream>
void measure (benchmark::State& state, Stream& source, double documentBytes, bool expectLoaded)
{
    Module m;
    if (! m.open())
    {
        state.SkipWithError ("the module did not load");
        return;
    }
    bool loaded = false;
    double seconds = 0.0, peakMb = 0.0, keptMb = 0.0;
    for (auto _ : state)
    {
        const auto before = settleKb();
        const auto start = std::chrono::steady_clock::now();
        loaded = m.loadState (source.stream);
        seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        peakMb = (statusKb ("VmHWM:") - before) / 1024.0;
        keptMb = (settleKb() - before) / 1024.0;
    }
    if (loaded != expectLoaded)
        state.SkipWithError (expectLoaded ? "the state was refused" : "the endless stream was taken");
    state.counters["documentMB"] = documentBytes / (1024.0 * 1024.0);
    state.counters["loadSeconds"] = seconds;
    state.counters["peakGrowthMB"] = peakMb;
    state.counters["keptMB"] = keptMb;
}

void BM_LoadLongPitchCurve (benchmark::State& state)
{
    const auto block = stateBlock (longCurve (static_cast<int> (state.range (0))));
    BlockStream source { &block };
    measure (state, source, static_cast<double> (block.size()), true);
}
BENCHMARK (BM_LoadLongPitchCurve)->Arg (1'000'000)->Iterations (1)->Unit (benchmark::kMillisecond);

void BM_LoadBareNotes (benchmark::State& state)
{
    const auto block = stateBlock (bareNotes (static_cast<int> (state.range (0))));
    BlockStream source { &block };
    measure (state, source, static_cast<double> (block.size()), true);
}
BENCHMARK (BM_LoadBareNotes)->Arg (100'000)->Iterations (1)->Unit (benchmark::kMillisecond);

void BM_RefuseEndlessStream (benchmark::State& state)
{
    EndlessStream source;
    measure (state, source, 0.0, false);
}
BENCHMARK (BM_RefuseEndlessStream)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace
