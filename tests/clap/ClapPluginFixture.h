/*
 * Supplies what a test needs to act as a CLAP host: audio buffers, state streams, a single
 * process() call, and a fixture that owns the module and its instances. SetUp() loads the module,
 * takes the factory and creates one instance; TearDown() destroys the instances before the module
 * goes. A test brackets its processBlock() calls with activate() and deactivate(), which also tell
 * the test host which thread counts as the audio thread.
 */
#pragma once
// A loaded module with one created and initialised plug-in instance.
#include "ClapEventLists.h"
#include "ClapModule.h"
#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace vt::test
{
inline constexpr char veltrancioId[] = "app.veltrancio.sketch";
inline constexpr double testSampleRate = 48000.0;
inline constexpr uint32_t testBlockSize = 512;

template <typename T>
const T* extension (const clap_plugin_t* plugin, const char* id)
{
    // The cast is unchecked, so T has to be the struct that belongs to id.
    return static_cast<const T*> (plugin->get_extension (plugin, id));
}

/** Opens the plug-in's editor embedded in a host window and shows it; false at the first refusal. */
inline bool embedEditor (const clap_plugin_t* plugin, const clap_plugin_gui_t* gui, unsigned long parentWindow)
{
    if (! gui->create (plugin, CLAP_WINDOW_API_X11, false))
        return false;
    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = parentWindow;
    return gui->set_parent (plugin, &window) && gui->show (plugin);
}

/** Stereo output buffers for process(). */
struct StereoOutput
{
    // The fill value of 99 lies far outside normal audio, so a sample the plug-in did not write
    // can be told from silence.
    explicit StereoOutput (uint32_t frames) : left (frames, 99.0f), right (frames, 99.0f)
    {
        // The pointers lead into this object's own vectors and array, so use it where it was
        // constructed: a copy's buffer would still refer to the original.
        channels[0] = left.data();
        channels[1] = right.data();
        buffer.data32 = channels;
        buffer.data64 = nullptr;
        buffer.channel_count = 2;
        buffer.latency = 0;
        buffer.constant_mask = 0;
    }
    std::vector<float> left, right;
    float* channels[2] {};
    clap_audio_buffer_t buffer {};
};

/** A host-side state stream that collects what the plug-in writes. */
struct ByteSink
{
    std::vector<char> bytes;
    // A lambda without captures converts to the C function pointer CLAP expects; the object is
    // reached through ctx instead. Each call takes everything offered.
    clap_ostream_t stream { this, [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t {
                               auto& sink = *static_cast<ByteSink*> (s->ctx);
                               const auto* p = static_cast<const char*> (data);
                               sink.bytes.insert (sink.bytes.end(), p, p + size);
                               return static_cast<int64_t> (size);
                           } };
};

/** A host-side state stream that hands the plug-in stored bytes. */
struct ByteSource
{
    std::vector<char> bytes;
    size_t pos = 0;
    clap_istream_t stream { this, [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t {
                               auto& src = *static_cast<ByteSource*> (s->ctx);
                               // Hands out no more than is left and returns 0 once all is read,
                               // which CLAP takes as the end of the stream. With 10 bytes stored
                               // and requests of 8, the calls return 8, 2 and 0.
                               const auto n = std::min<uint64_t> (size, src.bytes.size() - src.pos);
                               std::memcpy (data, src.bytes.data() + src.pos, n);
                               src.pos += n;
                               return static_cast<int64_t> (n);
                           } };
};

/** Runs one process() call the way a host's audio thread does. */
inline clap_process_status processBlock (const clap_plugin_t* plugin, uint32_t frames, const InputEvents& in,
                                         OutputEvents& out, StereoOutput& audio,
                                         const clap_event_transport_t* transport = nullptr, int64_t steadyTime = 0)
{
    clap_process_t p {};
    p.steady_time = steadyTime;
    p.frames_count = frames;
    p.transport = transport;
    p.audio_inputs = nullptr;
    p.audio_inputs_count = 0;
    p.audio_outputs = &audio.buffer;
    p.audio_outputs_count = 1;
    p.in_events = in.get();
    p.out_events = out.get();
    return plugin->process (plugin, &p);
}

class PluginFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp() at once; GoogleTest then skips the test body but still
        // runs TearDown(), which is why plugin may be null there.
        module = std::make_unique<ClapModule>();
        ASSERT_NE (module->handle, nullptr) << module->error;
        ASSERT_NE (module->entry, nullptr);
        ASSERT_TRUE (module->init());
        factory = module->factory();
        ASSERT_NE (factory, nullptr);
        plugin = createPlugin (host);
        ASSERT_NE (plugin, nullptr);
    }

    void TearDown() override
    {
        // Instances go first: their destroy functions live in the module, which module.reset()
        // unloads.
        for (auto* p : extraPlugins)
            p->destroy (p);
        if (plugin != nullptr)
            plugin->destroy (plugin);
        module.reset();
    }

    const clap_plugin_t* createPlugin (ClapTestHost& h)
    {
        const auto* p = factory->create_plugin (factory, h.get(), veltrancioId);
        if (p != nullptr && ! p->init (p))
        {
            p->destroy (p);
            return nullptr;
        }
        return p;
    }

    const clap_plugin_t* createExtraPlugin (ClapTestHost& h)
    {
        const auto* p = createPlugin (h);
        // Only real instances are listed, because TearDown() destroys the entries without a null
        // check.
        if (p != nullptr)
            extraPlugins.push_back (p);
        return p;
    }

    void activate (const clap_plugin_t* p)
    {
        ASSERT_TRUE (p->activate (p, testSampleRate, 1, testBlockSize));
        // CLAP expects activate() on the main thread and start_processing() on the audio thread.
        // One test thread plays both parts, so the role changes between the two calls.
        host.audioThread = std::this_thread::get_id();
        ASSERT_TRUE (p->start_processing (p));
    }

    void deactivate (const clap_plugin_t* p)
    {
        // The reverse of activate(): processing stops while this thread still counts as the audio
        // thread, and the role is given up before the main-thread call.
        p->stop_processing (p);
        host.audioThread = {};
        p->deactivate (p);
    }

    ClapTestHost host;
    std::unique_ptr<ClapModule> module;
    const clap_plugin_factory_t* factory = nullptr;
    const clap_plugin_t* plugin = nullptr;
    std::vector<const clap_plugin_t*> extraPlugins;
};
}
