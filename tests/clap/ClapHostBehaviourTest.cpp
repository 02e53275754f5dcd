// What real hosts rely on beyond the basic calls: parameter flags, reset, CLAP
// note events with wildcards, sleeping when idle, offline rendering and
// automation at its sample.
#include "ClapPluginFixture.h"
#include "support/StateBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

using namespace vt::test;

namespace
{
struct Midi
{
    uint32_t time;
    int status, d1, d2;
};

std::vector<Midi> midiOf (const OutputEvents& out)
{
    std::vector<Midi> result;
    for (const auto& ev : out.events)
        if (ev.header().type == CLAP_EVENT_MIDI)
        {
            const auto& m = ev.as<clap_event_midi_t>();
            result.push_back ({ m.header.time, m.data[0], m.data[1], m.data[2] });
        }
    return result;
}

float peakOf (const StereoOutput& audio)
{
    float peak = 0.0f;
    for (size_t i = 0; i < audio.left.size(); ++i)
        peak = std::max ({ peak, std::abs (audio.left[i]), std::abs (audio.right[i]) });
    return peak;
}

class ClapHostBehaviour : public PluginFixture
{
protected:
    const clap_plugin_params_t* params() const { return extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS); }

    clap_param_info_t infoAt (uint32_t index) const
    {
        clap_param_info_t info {};
        EXPECT_TRUE (params()->get_info (plugin, index, &info));
        return info;
    }

    clap_param_info_t infoNamed (const std::string& name) const
    {
        for (uint32_t i = 0; i < params()->count (plugin); ++i)
            if (const auto info = infoAt (i); name == info.name)
                return info;
        ADD_FAILURE() << "no parameter " << name;
        return {};
    }

    void loadState (const std::string& document)
    {
        ByteSource source { stateBlock (document) };
        ASSERT_TRUE (extension<clap_plugin_state_t> (plugin, CLAP_EXT_STATE)->load (plugin, &source.stream));
    }

    clap_process_status run (const InputEvents& in, OutputEvents& out, uint32_t frames = testBlockSize,
                             const clap_event_transport_t* transport = nullptr)
    {
        StereoOutput audio (frames);
        const auto status = processBlock (plugin, frames, in, out, audio, transport);
        lastPeak = peakOf (audio);
        return status;
    }

    float lastPeak = 0.0f;
};

constexpr uint32_t hiddenAndAutomatable = CLAP_PARAM_IS_HIDDEN | CLAP_PARAM_IS_AUTOMATABLE;
} // namespace

TEST_F (ClapHostBehaviour, HiddenParametersAreTheInternalOneAndUnmappedSlots)
{
    ASSERT_EQ (params()->count (plugin), 130u);
    for (uint32_t slot = 0; slot < 128; ++slot)
        EXPECT_EQ (infoAt (slot).flags & hiddenAndAutomatable, hiddenAndAutomatable) << "slot " << slot;
    EXPECT_EQ (infoAt (128).flags & hiddenAndAutomatable, uint32_t (CLAP_PARAM_IS_HIDDEN)) << "_internal";
    EXPECT_STREQ (infoAt (128).name, "_internal");
    EXPECT_EQ (infoAt (129).flags & hiddenAndAutomatable, uint32_t (CLAP_PARAM_IS_AUTOMATABLE)) << "Play Trigger";

    // Mapping a slot shows it to the host, which is told to read the infos again.
    host.rescans.clear();
    loadState (stateDocument ("<ParamMappings><Slot index=\"4\" hostedParam=\"4\" name=\"Sustain\" value=\"0.5\"/></ParamMappings>"));
    host.pumpFor (plugin, 20);
    ASSERT_FALSE (host.rescans.empty());
    EXPECT_TRUE ((host.rescans.back() & CLAP_PARAM_RESCAN_INFO) != 0);
    const auto mapped = infoAt (4);
    EXPECT_EQ (mapped.flags & hiddenAndAutomatable, uint32_t (CLAP_PARAM_IS_AUTOMATABLE));
    EXPECT_STREQ (mapped.name, "Sustain");
    EXPECT_EQ (infoAt (5).flags & CLAP_PARAM_IS_HIDDEN, uint32_t (CLAP_PARAM_IS_HIDDEN));
}

TEST_F (ClapHostBehaviour, ResetEndsEveryNoteAndSilences)
{
    loadState (stateDocument ("", " useBuiltInSynth=\"1\""));
    activate (plugin);
    InputEvents in;
    in.add (noteEvent (CLAP_EVENT_NOTE_ON, 0, 0, 60, 1.0));
    in.add (noteEvent (CLAP_EVENT_NOTE_ON, 0, 2, 64, 1.0));
    OutputEvents first;
    run (in, first);
    InputEvents none;
    for (int block = 0; block < 4; ++block)
    {
        OutputEvents out;
        run (none, out);
    }
    ASSERT_GT (lastPeak, 0.001f) << "the held notes sound";

    plugin->reset (plugin);
    OutputEvents afterReset;
    run (none, afterReset);
    int allNotesOff = 0;
    for (const auto& m : midiOf (afterReset))
        if ((m.status & 0xF0) == 0xB0 && m.d1 == 123)
            ++allNotesOff;
    EXPECT_EQ (allNotesOff, 16) << "every channel is told";

    // The voices die away and stay silent (well inside the release time of a second).
    int blocks = 0;
    for (; blocks < 400 && lastPeak > 0.0f; ++blocks)
    {
        OutputEvents out;
        run (none, out);
    }
    EXPECT_EQ (lastPeak, 0.0f) << "still sounding after " << blocks << " blocks";
    deactivate (plugin);
}

TEST_F (ClapHostBehaviour, NoteOffsWithWildcardsEndTheMatchingNotes)
{
    activate (plugin);
    struct Case
    {
        const char* what;
        int16_t channel, key;
        int32_t noteId;
        std::vector<std::pair<int, int>> ended; // (channel, key) of the note-offs
    };
    const Case cases[] = {
        { "any key on channel 1", 1, -1, -1, { { 1, 60 }, { 1, 64 } } },
        { "key 67 on any channel", -1, 67, -1, { { 3, 67 } } },
        { "everything", -1, -1, -1, { { 1, 60 }, { 1, 64 }, { 3, 67 } } },
        { "by note id only", -1, -1, 11, { { 1, 64 } } },
        { "an id that matches nothing", -1, -1, 99, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        InputEvents on;
        int32_t id = 10;
        for (const auto& [ch, key] : std::vector<std::pair<int16_t, int16_t>> { { 1, 60 }, { 1, 64 }, { 3, 67 } })
        {
            auto ev = noteEvent (CLAP_EVENT_NOTE_ON, 0, ch, key, 0.8);
            ev.note_id = id++;
            on.add (ev);
        }
        OutputEvents started;
        run (on, started);

        InputEvents off;
        auto ev = noteEvent (CLAP_EVENT_NOTE_OFF, 5, c.channel, c.key, 0.0);
        ev.note_id = c.noteId;
        off.add (ev);
        OutputEvents out;
        run (off, out);
        std::vector<std::pair<int, int>> ended;
        for (const auto& m : midiOf (out))
            if ((m.status & 0xF0) == 0x80 && m.time == 5)
                ended.emplace_back (m.status & 0x0F, m.d1);
        std::sort (ended.begin(), ended.end());
        EXPECT_EQ (ended, c.ended);

        // End what is left before the next case.
        InputEvents rest;
        rest.add (noteEvent (CLAP_EVENT_NOTE_OFF, 0, -1, -1, 0.0));
        OutputEvents cleared;
        run (rest, cleared);
    }
    deactivate (plugin);
}

TEST_F (ClapHostBehaviour, NotePortsAcceptTheClapDialect)
{
    const auto* ports = extension<clap_plugin_note_ports_t> (plugin, CLAP_EXT_NOTE_PORTS);
    clap_note_port_info_t in {}, out {};
    ASSERT_TRUE (ports->get (plugin, 0, true, &in));
    ASSERT_TRUE (ports->get (plugin, 0, false, &out));
    EXPECT_EQ (in.supported_dialects, uint32_t (CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI | CLAP_NOTE_DIALECT_MIDI_MPE));
    EXPECT_EQ (out.supported_dialects, uint32_t (CLAP_NOTE_DIALECT_MIDI | CLAP_NOTE_DIALECT_MIDI_MPE));
}

TEST_F (ClapHostBehaviour, PerNoteExpressionsDriveTheNotesChannel)
{
    activate (plugin);
    InputEvents in;
    in.add (noteEvent (CLAP_EVENT_NOTE_ON, 0, 4, 60, 0.8));
    const auto expression = [] (clap_note_expression id, uint32_t time, double value) {
        clap_event_note_expression_t ev {};
        ev.header = { sizeof (ev), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_EXPRESSION, 0 };
        ev.expression_id = id;
        ev.note_id = -1;
        ev.port_index = 0;
        ev.channel = -1; // the note is found by its key
        ev.key = 60;
        ev.value = value;
        return ev;
    };
    in.add (expression (CLAP_NOTE_EXPRESSION_TUNING, 10, 12.0));
    in.add (expression (CLAP_NOTE_EXPRESSION_PRESSURE, 11, 1.0));
    in.add (expression (CLAP_NOTE_EXPRESSION_BRIGHTNESS, 12, 0.5));
    in.add (expression (CLAP_NOTE_EXPRESSION_PAN, 13, 0.0));
    in.add (expression (CLAP_NOTE_EXPRESSION_VIBRATO, 14, 0.5)); // nothing direct: not taken
    OutputEvents out;
    run (in, out);
    const auto midi = midiOf (out);
    const auto has = [&midi] (uint32_t time, int status, int d1, int d2) {
        return std::any_of (midi.begin(), midi.end(), [&] (const Midi& m) {
            return m.time == time && m.status == status && m.d1 == d1 && (d2 < 0 || m.d2 == d2);
        });
    };
    EXPECT_TRUE (has (10, 0xE4, 0, 80)) << "+12 of 48 semitones: 8192 + 2048";
    EXPECT_TRUE (has (11, 0xD4, 127, -1));
    EXPECT_TRUE (has (12, 0xB4, 74, 64));
    EXPECT_TRUE (has (13, 0xB4, 10, 0));
    EXPECT_FALSE (std::any_of (midi.begin(), midi.end(), [] (const Midi& m) { return m.time == 14; }));
    deactivate (plugin);
}

TEST_F (ClapHostBehaviour, IdleInstanceLetsTheHostSleepAndWakesForPlayback)
{
    activate (plugin);
    InputEvents none;
    OutputEvents out;
    run (none, out); // the first block after activation may configure the output
    OutputEvents quiet;
    EXPECT_EQ (run (none, quiet), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET) << "host stopped, nothing playing";

    clap_event_transport_t playing {};
    playing.header = { sizeof (playing), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
    playing.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
    playing.tempo = 120.0;
    OutputEvents whilePlaying;
    EXPECT_EQ (run (none, whilePlaying, testBlockSize, &playing), CLAP_PROCESS_CONTINUE);

    // The host let it sleep; the user starts the sketch's own playback from the
    // host's parameter view: the plug-in asks to be processed again.
    plugin->stop_processing (plugin);
    const int before = host.processRequests.load();
    InputEvents start;
    start.add (paramEvent (0, infoNamed ("Play Trigger").id, 1.0));
    OutputEvents flushed;
    params()->flush (plugin, start.get(), flushed.get());
    EXPECT_GT (host.processRequests.load(), before);
    ASSERT_TRUE (plugin->start_processing (plugin));
    OutputEvents local;
    EXPECT_EQ (run (none, local), CLAP_PROCESS_CONTINUE) << "local playback runs";
    deactivate (plugin);
}

TEST_F (ClapHostBehaviour, RenderModeIsAccepted)
{
    const auto* render = extension<clap_plugin_render_t> (plugin, CLAP_EXT_RENDER);
    ASSERT_NE (render, nullptr);
    EXPECT_FALSE (render->has_hard_realtime_requirement (plugin));
    EXPECT_TRUE (render->set (plugin, CLAP_RENDER_OFFLINE));
    EXPECT_TRUE (render->set (plugin, CLAP_RENDER_REALTIME));
    EXPECT_FALSE (render->set (plugin, 7));
}

// "Play Trigger" set at sample 2048 of a long block starts the sketch's own
// playback there, not at the block's start: its first note sounds at 2048.
TEST_F (ClapHostBehaviour, AutomationTakesEffectAtItsSample)
{
    loadState (stateDocument ("<Notes><Note nn=\"60\" start=\"0\" len=\"1\" vel=\"100\"/></Notes>"));
    ASSERT_TRUE (plugin->activate (plugin, testSampleRate, 1, 4096));
    host.audioThread = std::this_thread::get_id();
    ASSERT_TRUE (plugin->start_processing (plugin));

    InputEvents none;
    OutputEvents warmUp;
    run (none, warmUp, 4096);

    const auto trigger = infoNamed ("Play Trigger").id;
    // Where playback starting at the block's first sample puts the first note-on.
    const auto noteOnAfter = [&] (uint32_t eventTime) -> int64_t {
        InputEvents in;
        in.add (paramEvent (eventTime, trigger, 1.0));
        OutputEvents out;
        run (in, out, 4096);
        const auto midi = midiOf (out);
        const auto noteOn = std::find_if (midi.begin(), midi.end(), [] (const Midi& m) { return (m.status & 0xF0) == 0x90 && m.d2 > 0; });

        InputEvents stop;
        stop.add (paramEvent (0, trigger, 0.0));
        OutputEvents stopped;
        run (stop, stopped, 4096);
        run (none, stopped, 4096);
        return noteOn == midi.end() || noteOn->d1 != 60 ? -1 : static_cast<int64_t> (noteOn->time);
    };
    const auto atStart = noteOnAfter (0);
    ASSERT_GE (atStart, 0);
    ASSERT_LT (atStart, 32);

    struct Case
    {
        uint32_t eventTime, pieceStart;
    };
    // A change closer than 32 samples to the start of its piece is applied with
    // it; one in the block's last 32 samples starts the last piece of 32.
    const Case cases[] = { { 2048, 2048 }, { 20, 0 }, { 4000, 4000 }, { 4090, 4064 } };
    for (const auto& c : cases)
        EXPECT_EQ (noteOnAfter (c.eventTime), c.pieceStart + atStart) << c.eventTime;
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
}
