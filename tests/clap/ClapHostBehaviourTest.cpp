// What real hosts rely on beyond the basic calls: parameter flags, reset, CLAP
// note events with wildcards, sleeping when idle, offline rendering and
// automation at its sample.
#include "ClapPluginFixture.h"
#include "support/StateBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace vt::test;

namespace
{
// Plays the host around a running plug-in and checks what comes back: MIDI, audio level and pitch,
// status codes and host callbacks. Block tests fill an InputEvents list, pass it through run() or
// processBlock(), then read the outcome from midiOf(), which turns output events into these
// records, or from lastPeak, which run() overwrites each time. Plug-in state carries over between
// blocks, so tests that loop over cases end their notes or playback before the next case. Pitch is
// measured on audio gathered over many blocks.
struct Midi
{
    uint32_t time;
    int status, d1, d2;
};

// Keeps MIDI events in the order they were pushed and drops other types. The bytes become ints, so
// a status of 0x93 reads as 147 and splits into kind 0x90 and channel 3 with the masks 0xF0 and
// 0x0F.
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

// The largest absolute sample of both channels, and 0 for an empty buffer. The left length indexes
// both sides, so the two must be equally long.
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
        // EXPECT lets the test go on after a failure, and info starts zeroed so that the caller
        // does not read uninitialised fields.
        EXPECT_TRUE (params()->get_info (plugin, index, &info));
        return info;
    }

    clap_param_info_t infoNamed (const std::string& name) const
    {
        for (uint32_t i = 0; i < params()->count (plugin); ++i)
            if (const auto info = infoAt (i); name == info.name)
                return info;
        // Marks the test as failed without stopping it; the caller goes on with a zeroed record,
        // whose id is 0.
        ADD_FAILURE() << "no parameter " << name;
        return {};
    }

    void loadState (const std::string& document)
    {
        ByteSource source { stateBlock (document) };
        // A failed ASSERT leaves only this helper. The calling test carries on, already marked as
        // failed.
        ASSERT_TRUE (extension<clap_plugin_state_t> (plugin, CLAP_EXT_STATE)->load (plugin, &source.stream));
    }

    // Processes one block into a new buffer and keeps only its peak. Tests that need the samples
    // themselves call processBlock directly.
    clap_process_status run (const InputEvents& in, OutputEvents& out, uint32_t frames = testBlockSize,
                             const clap_event_transport_t* transport = nullptr)
    {
        StereoOutput audio (frames);
        const auto status = processBlock (plugin, frames, in, out, audio, transport);
        lastPeak = peakOf (audio);
        return status;
    }

    // Belongs to the latest run() call; a direct processBlock call leaves it as it was.
    float lastPeak = 0.0f;
};

// Masking with both flags and comparing with one of them also proves that the other is clear.
constexpr uint32_t hiddenAndAutomatable = CLAP_PARAM_IS_HIDDEN | CLAP_PARAM_IS_AUTOMATABLE;
} // namespace

TEST_F (ClapHostBehaviour, HiddenParametersAreTheInternalOneAndUnmappedSlots)
{
    // 128 mappable slots at 0 to 127, then _internal at 128 and Play Trigger at 129.
    ASSERT_EQ (params()->count (plugin), 130u);
    // An unmapped slot is hidden yet still automatable; mapping it later clears only the hidden
    // flag.
    for (uint32_t slot = 0; slot < 128; ++slot)
        EXPECT_EQ (infoAt (slot).flags & hiddenAndAutomatable, hiddenAndAutomatable) << "slot " << slot;
    EXPECT_EQ (infoAt (128).flags & hiddenAndAutomatable, uint32_t (CLAP_PARAM_IS_HIDDEN)) << "_internal";
    EXPECT_STREQ (infoAt (128).name, "_internal");
    EXPECT_EQ (infoAt (129).flags & hiddenAndAutomatable, uint32_t (CLAP_PARAM_IS_AUTOMATABLE)) << "Play Trigger";

    // Mapping a slot shows it to the host, which is told to read the infos again.
    host.rescans.clear();
    loadState (stateDocument ("<ParamMappings><Slot index=\"4\" hostedParam=\"4\" name=\"Sustain\" value=\"0.5\"/></ParamMappings>"));
    ASSERT_TRUE (host.pumpUntil (plugin, [&] {
        return std::any_of (host.rescans.begin(), host.rescans.end(), [] (uint32_t f) { return (f & CLAP_PARAM_RESCAN_INFO) != 0; });
    })) << "the host is told to read the infos again";
    const auto mapped = infoAt (4);
    EXPECT_EQ (mapped.flags & hiddenAndAutomatable, uint32_t (CLAP_PARAM_IS_AUTOMATABLE));
    EXPECT_STREQ (mapped.name, "Sustain");
    // The neighbouring slot must stay hidden, which shows that mapping slot 4 did not reveal the
    // next one.
    EXPECT_EQ (infoAt (5).flags & CLAP_PARAM_IS_HIDDEN, uint32_t (CLAP_PARAM_IS_HIDDEN));
}

TEST_F (ClapHostBehaviour, ResetEndsEveryNoteAndSilences)
{
    // The built-in synthesiser makes the plug-in produce audio, which the peak checks below depend
    // on.
    loadState (stateDocument ("", " useBuiltInSynth=\"1\""));
    activate (plugin);
    InputEvents in;
    in.add (noteEvent (CLAP_EVENT_NOTE_ON, 0, 0, 60, 1.0));
    in.add (noteEvent (CLAP_EVENT_NOTE_ON, 0, 2, 64, 1.0));
    OutputEvents first;
    run (in, first);
    InputEvents none;
    // Blocks without events keep the notes held; lastPeak then belongs to the last of them and not
    // to the attack.
    for (int block = 0; block < 4; ++block)
    {
        OutputEvents out;
        run (none, out);
    }
    ASSERT_GT (lastPeak, 0.001f) << "the held notes sound";

    plugin->reset (plugin);
    // reset() takes no output list, so the messages that end the notes can appear only in the next
    // processed block.
    OutputEvents afterReset;
    run (none, afterReset);
    int allNotesOff = 0;
    // Controller 123 is All Notes Off, expected once for each of the 16 MIDI channels.
    for (const auto& m : midiOf (afterReset))
        if ((m.status & 0xF0) == 0xB0 && m.d1 == 123)
            ++allNotesOff;
    EXPECT_EQ (allNotesOff, 16) << "every channel is told";

    // The voices die away and stay silent (well inside the release time of a second).
    int blocks = 0;
    // Ends at the first block that is exactly zero, or after 400 blocks. lastPeak still holds the
    // level of the block after the reset when the loop starts.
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
        std::vector<int> ended; // keys of the notes ended
    };
    // A field of -1 matches anything, and a note ends only if the remaining fields match. Keys 60
    // and 64 are played on host channel 1 and key 67 on channel 3.
    const Case cases[] = {
        { "any key on channel 1", 1, -1, -1, { 60, 64 } },
        { "key 67 on any channel", -1, 67, -1, { 67 } },
        { "everything", -1, -1, -1, { 60, 64, 67 } },
        { "by note id only", -1, -1, 11, { 64 } },
        { "an id that matches nothing", -1, -1, 99, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        InputEvents on;
        // Ids run 10, 11, 12 for keys 60, 64, 67, so the case with id 11 expects key 64 and id 99
        // finds nothing.
        int32_t id = 10;
        for (const auto& [ch, key] : std::vector<std::pair<int16_t, int16_t>> { { 1, 60 }, { 1, 64 }, { 3, 67 } })
        {
            auto ev = noteEvent (CLAP_EVENT_NOTE_ON, 0, ch, key, 0.8);
            ev.note_id = id++;
            on.add (ev);
        }
        OutputEvents started;
        run (on, started);
        // Each note plays on a member channel of its own, and ends there.
        std::map<int, int> channelOf;
        // The plug-in chooses the output channel, so it is read from the note-ons, by key, and the
        // expected pairs are built from it.
        for (const auto& m : midiOf (started))
            if ((m.status & 0xF0) == 0x90)
                channelOf[m.d1] = m.status & 0x0F;
        ASSERT_EQ (channelOf.size(), 3u);
        std::vector<std::pair<int, int>> expected;
        for (const int key : c.ended)
            expected.emplace_back (channelOf[key], key);
        // Both lists are sorted, because the order in which several notes end at the same sample
        // does not matter here.
        std::sort (expected.begin(), expected.end());

        InputEvents off;
        auto ev = noteEvent (CLAP_EVENT_NOTE_OFF, 5, c.channel, c.key, 0.0);
        ev.note_id = c.noteId;
        off.add (ev);
        OutputEvents out;
        run (off, out);
        std::vector<std::pair<int, int>> ended;
        // Only note-offs at sample 5, where the host sent its event, are counted. One that came
        // out at another time would show up as a missing pair.
        for (const auto& m : midiOf (out))
            if ((m.status & 0xF0) == 0x80 && m.time == 5)
                ended.emplace_back (m.status & 0x0F, m.d1);
        std::sort (ended.begin(), ended.end());
        EXPECT_EQ (ended, expected);

        // End what is left before the next case.
        InputEvents rest;
        // Wildcards in each field end whatever the case left sounding, so the next one starts
        // without held notes.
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
    // Compared for equality, so an additional dialect would fail too. The output lacks the CLAP
    // dialect: notes leave the plug-in as MIDI.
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
    // Each expression has its own sample, 10 to 14, so the time of an output message tells which
    // one caused it.
    in.add (expression (CLAP_NOTE_EXPRESSION_TUNING, 10, 12.0));
    in.add (expression (CLAP_NOTE_EXPRESSION_PRESSURE, 11, 1.0));
    in.add (expression (CLAP_NOTE_EXPRESSION_BRIGHTNESS, 12, 0.5));
    in.add (expression (CLAP_NOTE_EXPRESSION_PAN, 13, 0.0));
    in.add (expression (CLAP_NOTE_EXPRESSION_VIBRATO, 14, 0.5)); // nothing direct: not taken
    OutputEvents out;
    run (in, out);
    const auto midi = midiOf (out);
    const auto noteOn = std::find_if (midi.begin(), midi.end(), [] (const Midi& m) { return (m.status & 0xF0) == 0x90 && m.d1 == 60; });
    // Stops here when there is no note-on, because the next line dereferences the iterator.
    ASSERT_NE (noteOn, midi.end());
    const int channel = noteOn->status & 0x0F;
    EXPECT_GE (channel, 1) << "a member channel (MIDI 2..15), whatever the host's channel";
    EXPECT_LE (channel, 14);
    // A negative d2 means that the second data byte is not compared.
    const auto has = [&midi] (uint32_t time, int status, int d1, int d2) {
        return std::any_of (midi.begin(), midi.end(), [&] (const Midi& m) {
            return m.time == time && m.status == status && m.d1 == d1 && (d2 < 0 || m.d2 == d2);
        });
    };
    // The sum is 10240, or 80 x 128 + 0. Pitch bend sends the low seven bits first, hence data
    // bytes 0 and 80.
    EXPECT_TRUE (has (10, 0xE0 | channel, 0, 80)) << "+12 of 48 semitones: 8192 + 2048";
    // Full pressure becomes 127. Channel pressure has a single data byte, so the second is left
    // unchecked.
    EXPECT_TRUE (has (11, 0xD0 | channel, 127, -1));
    // Brightness goes to controller 74, and 0.5 x 127 = 63.5 is expected as 64.
    EXPECT_TRUE (has (12, 0xB0 | channel, 74, 64));
    // A pan of 0.0 is fully left, which is value 0 of controller 10.
    EXPECT_TRUE (has (13, 0xB0 | channel, 10, 0));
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
    // The status of the first block was not checked; from the second on, an idle instance must let
    // the host stop calling.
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
    // Requests may have come in earlier, so the test looks for an increase and not for a fixed
    // count.
    const int before = host.processRequests.load();
    InputEvents start;
    start.add (paramEvent (0, infoNamed ("Play Trigger").id, 1.0));
    OutputEvents flushed;
    // flush() delivers parameter changes while no blocks are processed.
    params()->flush (plugin, start.get(), flushed.get());
    EXPECT_GT (host.processRequests.load(), before);
    ASSERT_TRUE (plugin->start_processing (plugin));
    OutputEvents local;
    // No transport is passed to this block, so the reason to continue has to be the plug-in's own
    // playback.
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
    // 7 is neither of the two render modes, and an unknown mode must be refused.
    EXPECT_FALSE (render->set (plugin, 7));
}

// "Play Trigger" set at sample 2048 of a long block starts the sketch's own
// playback there, not at the block's start: its first note sounds at 2048.
TEST_F (ClapHostBehaviour, AutomationTakesEffectAtItsSample)
{
    // The note starts at position 0 of the sketch, so its note-on marks where playback began.
    loadState (stateDocument ("<Notes><Note nn=\"60\" start=\"0\" len=\"1\" vel=\"100\"/></Notes>"));
    // Activated by hand to allow blocks of 4096 frames, so the next line must also name this
    // thread as the host's audio thread.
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
        // A note-on with velocity 0 means note-off in MIDI, so it does not count.
        const auto noteOn = std::find_if (midi.begin(), midi.end(), [] (const Midi& m) { return (m.status & 0xF0) == 0x90 && m.d2 > 0; });

        // Setting the trigger back to 0 and running an empty block puts playback at rest, so the
        // next call is again a change from 0 to 1.
        InputEvents stop;
        stop.add (paramEvent (0, trigger, 0.0));
        OutputEvents stopped;
        run (stop, stopped, 4096);
        run (none, stopped, 4096);
        // -1 stands for no note-on at all or a first one with another key; sample times are never
        // negative.
        return noteOn == midi.end() || noteOn->d1 != 60 ? -1 : static_cast<int64_t> (noteOn->time);
    };
    // The delay from the start of playback to the note-on, measured once. The cases below add it
    // to the start of their piece.
    const auto atStart = noteOnAfter (0);
    ASSERT_GE (atStart, 0);
    ASSERT_LT (atStart, 32);

    struct Case
    {
        // eventTime is where the host sets the trigger; pieceStart is the first sample of the part
        // of the block in which it takes effect.
        uint32_t eventTime, pieceStart;
    };
    // A change closer than 32 samples to the start of its piece is applied with
    // it; one in the block's last 32 samples starts the last piece of 32.
    const Case cases[] = { { 2048, 2048 }, { 20, 0 }, { 4000, 4000 }, { 4090, 4064 } };
    // 2048 and 4000 start pieces of their own. 20 is below 32, so it applies from 0; 4090 lies
    // beyond 4096 - 32 = 4064, so its piece starts at 4064.
    for (const auto& c : cases)
        EXPECT_EQ (noteOnAfter (c.eventTime), c.pieceStart + atStart) << c.eventTime;
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
}

namespace
{
/** The frequency of the strongest partial within 100 cents of `near`: a Hann-windowed
    spectrum read in 0.05 Hz steps. */
double frequencyNear (const std::vector<float>& signal, double rate, double near)
{
    const double pi = 3.14159265358979323846;
    // The signal needs at least two samples, as the window divides by n - 1.
    const auto n = signal.size();
    std::vector<double> windowed (n);
    // The Hann window fades both ends to zero, which keeps other partials, such as a second held
    // note, from leaking into the search range.
    for (size_t i = 0; i < n; ++i)
        windowed[i] = signal[i] * (0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) (n - 1)));
    // Starting below zero lets the first step always win. For pure silence each power is 0, so the
    // result stays 100 cents low and a check within one cent fails.
    double best = near, bestPower = -1.0;
    // For 440 Hz this runs from about 415.3 to 466.2 Hz. A step of 0.05 Hz is about 0.2 cents
    // there, finer than the one cent the test allows.
    for (double f = near * std::pow (2.0, -100.0 / 1200.0); f < near * std::pow (2.0, 100.0 / 1200.0); f += 0.05)
    {
        // Goertzel at f.
        const double w = 2.0 * std::cos (2.0 * pi * f / rate);
        // The two previous outputs of the resonator; they must start from zero for each frequency.
        double s1 = 0.0, s2 = 0.0;
        for (const double x : windowed)
        {
            const double s0 = x + w * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // The squared magnitude at f, taken from the last two outputs without complex arithmetic.
        const double power = s1 * s1 + s2 * s2 - w * s1 * s2;
        if (power > bestPower)
        {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

// Positive when a is the higher pitch: 880 against 440 gives 1200. Both must be above zero.
double centsBetween (double a, double b) { return 1200.0 * std::log2 (a / b); }

// Addresses the note by its id alone; channel and key stay wildcards.
clap_event_note_expression_t noteExpression (clap_note_expression id, uint32_t time, int32_t noteId, double value)
{
    clap_event_note_expression_t ev {};
    ev.header = { sizeof (ev), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_EXPRESSION, 0 };
    ev.expression_id = id;
    ev.note_id = noteId;
    ev.port_index = 0;
    ev.channel = -1;
    ev.key = -1;
    ev.value = value;
    return ev;
}

clap_event_note_t noteOnWithId (int16_t channel, int16_t key, int32_t id)
{
    auto ev = noteEvent (CLAP_EVENT_NOTE_ON, 0, channel, key, 0.8);
    ev.note_id = id;
    return ev;
}
} // namespace

// Notes on channel 0, as most hosts send them, each follow their own tuning: the built-in
// synthesiser plays A4 +2, +12 and -7 semitones within a cent, and a second note held beside
// the tuned one keeps its own pitch while the first gets tuning and pressure.
TEST_F (ClapHostBehaviour, NoteExpressionsOnChannelZeroTuneOnlyTheirOwnNote)
{
    loadState (stateDocument ("", " useBuiltInSynth=\"1\""));
    activate (plugin);
    const auto a4 = 440.0;
    for (const double tuning : { 2.0, 12.0, -7.0 })
    {
        SCOPED_TRACE (testing::Message() << "tuning " << tuning);
        InputEvents in;
        // Keys 69 and 76 share host channel 0, so the expressions below can tell the notes apart
        // only by id.
        in.add (noteOnWithId (0, 69, 1));
        in.add (noteOnWithId (0, 76, 2)); // E5, left alone
        in.add (noteExpression (CLAP_NOTE_EXPRESSION_TUNING, 1, 1, tuning));
        in.add (noteExpression (CLAP_NOTE_EXPRESSION_PRESSURE, 2, 1, 0.9));
        OutputEvents first;
        run (in, first);
        // The pressure went to the tuned note's channel only.
        std::map<int, int> channelOf;
        int pressures = 0, pressureChannel = -1;
        for (const auto& m : midiOf (first))
        {
            if ((m.status & 0xF0) == 0x90)
                channelOf[m.d1] = m.status & 0x0F;
            // Sample 2 is where the expression was sent, so pressure messages at other times are
            // not counted.
            if ((m.status & 0xF0) == 0xD0 && m.time == 2)
            {
                ++pressures;
                pressureChannel = m.status & 0x0F;
            }
        }
        ASSERT_EQ (channelOf.size(), 2u);
        // Pitch bend acts on a whole channel, so separate tuning requires the two notes to be on
        // different ones.
        EXPECT_NE (channelOf[69], channelOf[76]);
        EXPECT_EQ (pressures, 1);
        EXPECT_EQ (pressureChannel, channelOf[69]);

        std::vector<float> played;
        InputEvents none;
        for (int block = 0; block < 60; ++block)
        {
            OutputEvents out;
            StereoOutput audio (testBlockSize);
            processBlock (plugin, testBlockSize, none, out, audio);
            // Keeps blocks 10 to 59 of the left channel, 50 blocks in all, as one continuous
            // signal.
            if (block >= 10) // past the attack
                played.insert (played.end(), audio.left.begin(), audio.left.end());
        }
        // +2 semitones gives about 493.9 Hz, +12 gives 880 Hz and -7 about 293.7 Hz.
        const double tuned = a4 * std::pow (2.0, tuning / 12.0);
        // E5 lies 7 semitones above A4, about 659.3 Hz. That is at least 500 cents from each tuned
        // pitch, so the two search ranges do not overlap.
        const double other = a4 * std::pow (2.0, 7.0 / 12.0);
        EXPECT_NEAR (centsBetween (frequencyNear (played, testSampleRate, tuned), tuned), 0.0, 1.0);
        EXPECT_NEAR (centsBetween (frequencyNear (played, testSampleRate, other), other), 0.0, 1.0);

        // The wildcard note-off ends both; the output falls silent within the release.
        InputEvents off;
        off.add (noteEvent (CLAP_EVENT_NOTE_OFF, 0, -1, -1, 0.0));
        OutputEvents ended;
        // Also sets lastPeak again, which the direct processBlock calls above did not touch; the
        // loop below depends on it.
        run (off, ended);
        int offs = 0;
        for (const auto& m : midiOf (ended))
            offs += (m.status & 0xF0) == 0x80 ? 1 : 0;
        EXPECT_EQ (offs, 2);
        int blocks = 0;
        // Waiting for full silence also keeps this round's tail out of the next round's
        // measurement.
        for (; blocks < 400 && lastPeak > 0.0f; ++blocks)
        {
            OutputEvents out;
            run (none, out);
        }
        EXPECT_EQ (lastPeak, 0.0f) << "still sounding after " << blocks << " blocks";
    }

    // A choke of everything ends notes held on member channels too.
    InputEvents in;
    in.add (noteOnWithId (0, 69, 5));
    in.add (noteOnWithId (0, 72, 6));
    OutputEvents started;
    run (in, started);
    InputEvents choke;
    choke.add (noteEvent (CLAP_EVENT_NOTE_CHOKE, 0, -1, -1, 0.0));
    OutputEvents choked;
    run (choke, choked);
    std::set<int> ended;
    // The choke is expected to come out as ordinary note-offs. The set compares only the keys,
    // whatever their channels and order.
    for (const auto& m : midiOf (choked))
        if ((m.status & 0xF0) == 0x80)
            ended.insert (m.d1);
    EXPECT_EQ (ended, (std::set<int> { 69, 72 }));
    deactivate (plugin);
}
