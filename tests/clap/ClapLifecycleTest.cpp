// Whole lives of the module in one process: load, every extension, processing,
// state into a second instance, teardown, unload; three times over.
#include "ClapPluginFixture.h"
#include "support/ClapInstance.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <string>
#include <vector>

using namespace vt::test;

namespace
{
/** Whether the module is mapped into this process. */
bool moduleIsMapped()
{
    // The maps file lists resolved paths, so a symlink or relative part in the configured path has
    // to be resolved first or the search below would miss a loaded module.
    char resolved[PATH_MAX] {};
    // A path that cannot be resolved counts as not mapped.
    if (::realpath (VT_CLAP_PATH, resolved) == nullptr)
        return false;
    std::ifstream maps ("/proc/self/maps");
    std::string line;
    // A loaded library usually takes several lines in this listing, one per mapped segment, so the
    // first hit settles it.
    while (std::getline (maps, line))
        if (line.find (resolved) != std::string::npos)
            return true;
    return false;
}

/** One complete round, with failures reported through gtest. */
void runOneRound()
{
    // Declared before the hosts, so it is destroyed after them: locals go in reverse order. A
    // failed ASSERT below returns from this function alone, which is why a caller that goes on
    // afterwards has to ask HasFatalFailure.
    ClapModule module;
    ASSERT_NE (module.handle, nullptr) << module.error;
    ASSERT_TRUE (module.init());
    const auto* factory = module.factory();
    ASSERT_NE (factory, nullptr);

    ClapTestHost host;
    // An id the factory does not offer must give null, not the one plug-in it knows.
    EXPECT_EQ (factory->create_plugin (factory, host.get(), "org.example.foreign"), nullptr);
    const auto* plugin = factory->create_plugin (factory, host.get(), veltrancioId);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->init (plugin));

    // Every extension the processor needs from a host.
    for (const char* id : { CLAP_EXT_AUDIO_PORTS, CLAP_EXT_NOTE_PORTS, CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_TAIL,
                            CLAP_EXT_LATENCY, CLAP_EXT_GUI, CLAP_EXT_TIMER_SUPPORT, CLAP_EXT_POSIX_FD_SUPPORT })
        EXPECT_NE (plugin->get_extension (plugin, id), nullptr) << id;
    EXPECT_EQ (plugin->get_extension (plugin, "clap.no-such-extension"), nullptr);

    // The message loop is handed to the host: a timer and the framework's descriptors.
    EXPECT_EQ (host.timers.size(), 1u);
    EXPECT_FALSE (host.fds.empty());

    const auto* audioPorts = extension<clap_plugin_audio_ports_t> (plugin, CLAP_EXT_AUDIO_PORTS);
    EXPECT_EQ (audioPorts->count (plugin, true), 0u);
    ASSERT_EQ (audioPorts->count (plugin, false), 1u);
    clap_audio_port_info_t port {};
    ASSERT_TRUE (audioPorts->get (plugin, 0, false, &port));
    EXPECT_STREQ (port.name, "Output");
    EXPECT_EQ (port.channel_count, 2u);
    EXPECT_STREQ (port.port_type, CLAP_PORT_STEREO);
    EXPECT_TRUE ((port.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0);
    EXPECT_EQ (port.in_place_pair, CLAP_INVALID_ID);
    // Index 1 is one past the single output, and the input side has no port at all, so both
    // queries must be refused.
    EXPECT_FALSE (audioPorts->get (plugin, 1, false, &port));
    EXPECT_FALSE (audioPorts->get (plugin, 0, true, &port));

    const auto* notePorts = extension<clap_plugin_note_ports_t> (plugin, CLAP_EXT_NOTE_PORTS);
    for (const bool isInput : { true, false })
    {
        ASSERT_EQ (notePorts->count (plugin, isInput), 1u);
        clap_note_port_info_t info {};
        ASSERT_TRUE (notePorts->get (plugin, 0, isInput, &info));
        // The input also takes CLAP's own note events, while the output is limited to MIDI and
        // MPE. That is why the processing loop further down counts CLAP_EVENT_MIDI events.
        EXPECT_EQ (info.supported_dialects,
                   CLAP_NOTE_DIALECT_MIDI | CLAP_NOTE_DIALECT_MIDI_MPE | (isInput ? CLAP_NOTE_DIALECT_CLAP : 0u));
        EXPECT_EQ (info.preferred_dialect, CLAP_NOTE_DIALECT_MIDI_MPE);
        EXPECT_FALSE (notePorts->get (plugin, 1, isInput, &info));
    }

    const auto* params = extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
    const auto numParams = params->count (plugin);
    for (uint32_t i = 0; i < numParams; ++i)
    {
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (plugin, i, &info));
        // Starts at -1 so that, for a parameter whose range begins at 0 or above, a get_value that
        // returns true without writing anything fails the range check.
        double value = -1.0;
        ASSERT_TRUE (params->get_value (plugin, info.id, &value));
        EXPECT_GE (value, info.min_value);
        EXPECT_LE (value, info.max_value);
    }
    OutputEvents flushed;
    InputEvents none;
    // Called with an empty input list while the plug-in is still inactive, a state in which CLAP
    // allows a flush outside of process.
    params->flush (plugin, none.get(), flushed.get());

    // Active at 48 kHz, blocks of 512, notes in, MIDI out.
    ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, 512));
    // The tail is counted in samples: 480000 at 48000 Hz is ten seconds.
    EXPECT_EQ (extension<clap_plugin_tail_t> (plugin, CLAP_EXT_TAIL)->get (plugin), 480000u);
    EXPECT_EQ (extension<clap_plugin_latency_t> (plugin, CLAP_EXT_LATENCY)->get (plugin), 0u);
    ASSERT_TRUE (plugin->start_processing (plugin));

    clap_event_transport_t transport {};
    transport.header = { sizeof (transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING;
    transport.tempo = 120.0;
    transport.tsig_num = 4;
    transport.tsig_denom = 4;

    int midiOut = 0;
    // Events go in at blocks 1, 3 and 5, leaving block 0 to run before the note and blocks 6 and 7
    // to run after its release.
    for (int block = 0; block < 8; ++block)
    {
        InputEvents in;
        if (block == 1)
            in.add (noteEvent (CLAP_EVENT_NOTE_ON, 10, 1, 60, 0.8));
        // 0xB1 is a control change on the second MIDI channel, here controller 74 with value 64,
        // sent while the note is held.
        if (block == 3)
            in.add (midiEvent (100, 0xB1, 74, 64));
        if (block == 5)
            in.add (noteEvent (CLAP_EVENT_NOTE_OFF, 300, 1, 60, 0.0));
        OutputEvents out;
        StereoOutput audio (512);
        // At 120 BPM and 48 kHz a beat lasts 24000 samples, so block 3 starts at 1536 / 24000 =
        // 0.064 beats. CLAP stores beats as fixed-point integers, hence the factor before the
        // cast.
        transport.song_pos_beats = static_cast<clap_beattime> (block * 512.0 / 24000.0 * CLAP_BEATTIME_FACTOR);
        EXPECT_NE (processBlock (plugin, 512, in, out, audio, &transport, block * 512), CLAP_PROCESS_ERROR);
        for (size_t i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (audio.left[i]) && std::isfinite (audio.right[i]));
        // Event times count from the start of their block, so the order check starts again at 0
        // for each one.
        uint32_t lastTime = 0;
        for (const auto& ev : out.events)
        {
            EXPECT_LT (ev.header().time, 512u);
            EXPECT_GE (ev.header().time, lastTime); // host lists are sorted by time
            lastTime = ev.header().time;
            if (ev.header().type == CLAP_EVENT_MIDI)
                ++midiOut;
        }
    }
    EXPECT_GT (midiOut, 0);

    // State into a second instance.
    const auto* state = extension<clap_plugin_state_t> (plugin, CLAP_EXT_STATE);
    // Saved while the first instance is still active and processing, so the state has to be
    // readable without stopping it.
    ByteSink saved;
    ASSERT_TRUE (state->save (plugin, &saved.stream));

    ClapTestHost secondHost;
    const auto* second = factory->create_plugin (factory, secondHost.get(), veltrancioId);
    ASSERT_NE (second, nullptr);
    ASSERT_TRUE (second->init (second));
    ByteSource source { saved.bytes };
    ASSERT_TRUE (extension<clap_plugin_state_t> (second, CLAP_EXT_STATE)->load (second, &source.stream));
    ByteSink resaved;
    ASSERT_TRUE (extension<clap_plugin_state_t> (second, CLAP_EXT_STATE)->save (second, &resaved.stream));
    // Comparing bytes catches both a field lost in loading and a save whose output varies from one
    // instance to the next.
    EXPECT_EQ (resaved.bytes, saved.bytes);
    second->destroy (second);

    // The first instance must still cope with its message loop after the second has been
    // destroyed.
    host.pumpFor (plugin, 20);

    // CLAP fixes this order: processing stops before deactivation, and an instance is inactive
    // when it is destroyed.
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
    plugin->destroy (plugin);
    // Destroying the instance must take back the timer and descriptors it registered, or the host
    // would go on calling into code that is about to be unloaded.
    EXPECT_TRUE (host.timers.empty());
    EXPECT_TRUE (host.fds.empty());

    module.deinit();
}
}

TEST (ClapLifecycle, OneFullRound)
{
    runOneRound();
}

// Leaving runOneRound destroys its module, so each pass ends with the library closed before the
// mapping is checked.
TEST (ClapLifecycle, ThreeLoadUnloadRoundsInOneProcess)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        runOneRound();
        if (HasFatalFailure())
            return;
        // Really unloaded: the next round starts the framework from scratch.
        EXPECT_FALSE (moduleIsMapped());
    }
}

TEST (ClapLifecycle, InstanceOutlivingDeinitKeepsWorkingUntilDestroyed)
{
    ClapModule module;
    ASSERT_TRUE (module.init());
    const auto* factory = module.factory();
    ClapTestHost host;
    const auto* plugin = factory->create_plugin (factory, host.get(), veltrancioId);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->init (plugin));

    module.deinit(); // a careless host: the instance still holds the framework
    // Activation and a block of audio come after deinit on purpose: they need the framework to be
    // alive still, held by this instance.
    ASSERT_TRUE (plugin->activate (plugin, 44100.0, 32, 256));
    ASSERT_TRUE (plugin->start_processing (plugin));
    InputEvents in;
    OutputEvents out;
    StereoOutput audio (256);
    EXPECT_NE (processBlock (plugin, 256, in, out, audio), CLAP_PROCESS_ERROR);
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
    plugin->destroy (plugin);
}

TEST (ClapLifecycle, UnloadWithoutDeinitShutsDownAndReloadWorks)
{
    {
        // The inner scope ends this module's life before runOneRound loads the library again;
        // without it the second load would share the one already open.
        ClapModule module;
        ASSERT_TRUE (module.init());
        const auto* factory = module.factory();
        ClapTestHost host;
        const auto* plugin = factory->create_plugin (factory, host.get(), veltrancioId);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->init (plugin));
        host.pumpFor (plugin, 10);
        plugin->destroy (plugin);
        // With the flag cleared, the wrapper no longer regards the module as initialised when the
        // scope closes it, so shutting down is left to the unload itself.
        module.initialised = false; // the host never calls deinit before dlclose
    }
    runOneRound();
}

TEST (ClapLifecycle, TwoInstancesShareTheModule)
{
    ClapModule module;
    ASSERT_TRUE (module.init());
    const auto* factory = module.factory();
    // Each instance gets its own host, so the timers and descriptors of one are not mixed with
    // those of the other.
    ClapTestHost hostA, hostB;
    const auto* a = factory->create_plugin (factory, hostA.get(), veltrancioId);
    const auto* b = factory->create_plugin (factory, hostB.get(), veltrancioId);
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    ASSERT_TRUE (a->init (a));
    ASSERT_TRUE (b->init (b));
    a->destroy (a); // the first one gone must not stop the framework under the second
    hostB.pumpFor (b, 20);
    // Activating after the pump shows that the survivor can still change state, not merely sit
    // idle.
    ASSERT_TRUE (b->activate (b, 48000.0, 1, 128));
    b->deactivate (b);
    b->destroy (b);
}

TEST (ClapLifecycle, ProcessRefusesBlocksLargerThanAgreed)
{
    ClapInstance instance;
    ASSERT_EQ (instance.load(), "");
    const auto* plugin = instance.plugin;
    // A zero sample rate and a zero maximum block size must both be refused, and the refusals must
    // leave the instance able to accept the valid call that follows.
    EXPECT_FALSE (plugin->activate (plugin, 0.0, 1, 512));
    EXPECT_FALSE (plugin->activate (plugin, 48000.0, 1, 0));
    ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, 64));
    ASSERT_TRUE (plugin->start_processing (plugin));
    InputEvents in;
    OutputEvents out;
    StereoOutput audio (128);
    // The block of 128 is twice the maximum of 64 agreed at activation. The buffers really hold
    // 128 samples, so the refusal is about the agreement and not about memory.
    EXPECT_EQ (processBlock (plugin, 128, in, out, audio), CLAP_PROCESS_ERROR);
    // Besides reporting the error, the refused call must leave silence in the output.
    for (const float s : audio.left)
        EXPECT_EQ (s, 0.0f);
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
}
