// A sketch saved by one instance loads into a fresh instance of a freshly loaded module,
// which then plays the same MIDI.
#include "ClapPluginFixture.h"
#include "support/ClapInstance.h"
#include "support/StateBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace vt::test;

namespace
{
/** A short sketch with bends, pressure and a CC lane, played by the transport. */
std::string sketchDocument()
{
    std::string notes;
    for (int i = 0; i < 8; ++i)
    {
        // Notes start every 0.5 and last 0.75, so each overlaps the next and neighbours sound
        // together. Keys climb in threes from 48 to 69, velocities in sevens from 60 to 109, which
        // makes every note distinct in the output.
        notes += "<Note nn=\"" + std::to_string (48 + i * 3) + "\" start=\"" + std::to_string (i * 0.5) + "\" len=\"0.75\" vel=\""
                 + std::to_string (60 + i * 7) + "\">";
        // The second point's pitch runs through -1, 0, 1 as i goes up, so notes 1, 4 and 7 stay
        // level and the other five bend.
        notes += "<PP t=\"0\" p=\"0\"/><PP t=\"0.5\" p=\"" + std::to_string (i % 3 - 1) + "\" hix=\"-0.1\" hiy=\"0\" hox=\"0.1\" hoy=\"0\"/>";
        notes += "<PressP t=\"0\" v=\"0.2\"/><PressP t=\"1\" v=\"0.9\"/></Note>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Veltrancio version=\"0.9.9.1\" useBuiltInSynth=\"1\"><Notes>" + notes
           + "</Notes><CCLanes><CCLane id=\"1\" cc=\"1\" ch=\"1\" name=\"\" color=\"-1\" defVal=\"0.5\"><CCP t=\"0\" v=\"0\"/>"
             "<CCP t=\"4\" v=\"1\"/></CCLane></CCLanes></Veltrancio>";
}

// Holds copies only, so it stays usable after the instance and its module are gone.
struct Session
{
    std::vector<std::string> midi; ///< "block:time:bytes" of every MIDI event played
    std::vector<char> saved;       ///< the state saved after playing
    float peak = 0.0f;             ///< the loudest output sample
};

/** Loads the module, makes one instance, restores the state, plays four bars at 120 BPM,
    saves the state and unloads the module again. */
Session playInFreshModule (const std::vector<char>& state)
{
    Session session;
    ClapInstance instance;
    // ASSERT macros need a function returning void, so this one uses EXPECT and leaves by hand
    // when there is no instance to work with.
    const auto problem = instance.load();
    EXPECT_EQ (problem, "");
    if (! problem.empty())
        return session;
    auto& host = instance.host;
    const auto* plugin = instance.plugin;

    ByteSource source { state };
    EXPECT_TRUE (extension<clap_plugin_state_t> (plugin, CLAP_EXT_STATE)->load (plugin, &source.stream));

    EXPECT_TRUE (plugin->activate (plugin, testSampleRate, 1, testBlockSize));
    host.audioThread = std::this_thread::get_id();
    EXPECT_TRUE (plugin->start_processing (plugin));

    // 512 frames at 48000 Hz last 0.01067 seconds, or 0.02133 beats at two beats a second. The 400
    // blocks therefore cover about 8.5 beats, well past the end of the last note at 3.5 + 0.75 =
    // 4.25.
    const double beatsPerBlock = testBlockSize / testSampleRate * 2.0; // 120 BPM
    for (int block = 0; block < 400; ++block)
    {
        clap_event_transport_t t {};
        t.header = { sizeof (t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0 };
        t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_IS_PLAYING;
        t.tempo = 120.0;
        // CLAP carries beats as fixed-point integers, hence the factor. The position is worked out
        // from the block number instead of being summed up, so rounding errors do not build up
        // over the run.
        t.song_pos_beats = static_cast<clap_beattime> (block * beatsPerBlock * CLAP_BEATTIME_FACTOR);
        InputEvents in;
        OutputEvents out;
        StereoOutput audio (testBlockSize);
        processBlock (plugin, testBlockSize, in, out, audio, &t, block * (int64_t) testBlockSize);
        // The peak is kept across all blocks and both channels, so one loud sample anywhere in the
        // run shows.
        for (uint32_t i = 0; i < testBlockSize; ++i)
            session.peak = std::max ({ session.peak, std::abs (audio.left[i]), std::abs (audio.right[i]) });
        for (const auto& ev : out.events)
        {
            if (ev.header().type != CLAP_EVENT_MIDI)
                continue;
            clap_event_midi_t m;
            // The event is held as raw bytes; copying it into a local struct gives properly
            // aligned fields to read.
            std::memcpy (&m, ev.bytes.data(), sizeof (m));
            // A note-on for key 48 with velocity 60 on channel 2, at frame 17 of block 3, becomes
            // "3:17:145,48,60". parse() relies on this layout, so the two have to change together.
            session.midi.push_back (std::to_string (block) + ":" + std::to_string (m.header.time) + ":" + std::to_string (m.data[0])
                                    + "," + std::to_string (m.data[1]) + "," + std::to_string (m.data[2]));
        }
    }

    plugin->stop_processing (plugin);
    // Clears the audio thread before deactivate() and save(), which CLAP expects on the main
    // thread.
    host.audioThread = {};
    plugin->deactivate (plugin);

    ByteSink sink;
    EXPECT_TRUE (extension<clap_plugin_state_t> (plugin, CLAP_EXT_STATE)->save (plugin, &sink.stream));
    session.saved = sink.bytes;
    return session;
}
} // namespace

TEST (ClapState, SavedSketchPlaysTheSameInAFreshlyLoadedModule)
{
    // The first run turns the handwritten document into the plug-in's own saved form. The second
    // run starts from that form, so the comparison is between two states the plug-in wrote itself.
    const auto first = playInFreshModule (stateBlock (sketchDocument()));
    ASSERT_FALSE (first.saved.empty());
    // Keeps the comparison below from passing on two empty lists. Eight notes alone give 16
    // messages from their note-ons and note-offs, so more than that must have been played.
    EXPECT_GT (first.midi.size(), 16u);

    const auto second = playInFreshModule (first.saved);
    EXPECT_EQ (second.saved, first.saved);
    // The strings include block and frame, so the timing has to match as well as the messages.
    EXPECT_EQ (second.midi, first.midi);
}

namespace
{
struct Midi
{
    int status, d1, d2;
};

// Skips past the second colon and turns the commas into spaces so that the stream reads three
// integers: "3:17:145,48,60" gives status 145, d1 48 and d2 60.
Midi parse (const std::string& line)
{
    // "block:time:status,d1,d2"
    auto rest = line.substr (line.find (':', line.find (':') + 1) + 1);
    std::replace (rest.begin(), rest.end(), ',', ' ');
    std::istringstream in (rest);
    Midi m {};
    in >> m.status >> m.d1 >> m.d2;
    return m;
}
} // namespace

// The whole road: a sketch in the state, the host's transport playing, MPE out of the
// module and the built-in synthesiser sounding.
TEST (ClapPlayback, SketchPlaysAsMpeAndTheBuiltInSynthSounds)
{
    const auto session = playInFreshModule (stateBlock (sketchDocument()));
    // Has to be an ASSERT: the loop below indexes the first four entries without checking the
    // size.
    ASSERT_GT (session.midi.size(), 90u);

    // The MPE configuration message opens the first playing block.
    const Midi config[] = { { 0xB0, 0x65, 0x00 }, { 0xB0, 0x64, 0x06 }, { 0xB0, 0x06, 0x0E }, { 0xB0, 0x26, 0x00 } };
    // Controllers 0x65 and 0x64 select registered parameter 6, the MPE configuration, and 0x06
    // sets its value to 0x0E, or 14 member channels. Sent on channel 1, this makes channels 2 to
    // 15 the members, the range checked further down.
    for (size_t i = 0; i < std::size (config); ++i)
    {
        const auto m = parse (session.midi[i]);
        EXPECT_EQ (m.status, config[i].status) << i;
        EXPECT_EQ (m.d1, config[i].d1) << i;
        EXPECT_EQ (m.d2, config[i].d2) << i;
    }

    int memberNoteOns = 0, bendsOffCentre = 0;
    for (const auto& line : session.midi)
    {
        const auto m = parse (line);
        // Status holds the channel from 0, while MPE counts from 1: 0x91 is channel 2.
        const int channel = (m.status & 0x0F) + 1;
        if ((m.status & 0xF0) == 0x90 && m.d2 > 0)
        {
            EXPECT_GE (channel, 2);
            EXPECT_LE (channel, 15);
            ++memberNoteOns;
        }
        // A bend is a 14-bit number with the low seven bits first. Data 0x00, 0x40 gives 64 * 128
        // = 8192, the centre; 0x00, 0x50 gives 10240, a bend upwards.
        if ((m.status & 0xF0) == 0xE0 && channel >= 2 && channel <= 15 && (m.d1 | (m.d2 << 7)) != 8192)
            ++bendsOffCentre;
    }
    // The sketch has eight notes and the transport runs past its end, so a dropped, repeated or
    // looped note changes this count.
    EXPECT_EQ (memberNoteOns, 8);
    EXPECT_GT (bendsOffCentre, 0) << "the curved notes bend on their member channels";
    EXPECT_GT (session.peak, 0.01f) << "the built-in synthesiser is heard";
    EXPECT_LE (session.peak, 1.0f);
}

TEST (ClapState, DamagedStateIsRefusedAndTheInstanceKeepsWorking)
{
    ClapInstance instance;
    ASSERT_EQ (instance.load(), "");
    const auto* plugin = instance.plugin;
    const auto* state = instance.extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    // A valid sketch goes in first, so there is known content that the refused load could spoil.
    ByteSource good { stateBlock (sketchDocument()) };
    ASSERT_TRUE (state->load (plugin, &good.stream));
    ByteSink before;
    ASSERT_TRUE (state->save (plugin, &before.stream));

    auto truncated = before.bytes;
    // Half of a state the plug-in wrote itself: the beginning is genuine and only the rest is
    // missing, so checking the first bytes alone would not reveal the damage.
    truncated.resize (truncated.size() / 2);
    ByteSource damaged { truncated };
    EXPECT_FALSE (state->load (plugin, &damaged.stream)) << "a damaged state is reported, not taken";

    ByteSink after;
    ASSERT_TRUE (state->save (plugin, &after.stream));
    // Loading has to be all or nothing: a load that changed something before finding the damage
    // would save different bytes here.
    EXPECT_EQ (after.bytes, before.bytes);
}

namespace
{
// Covers gestures as well as values, since a begin or end alone would already tell the host that
// the user is editing.
bool isParameterEvent (const EventCopy& ev)
{
    const auto type = ev.header().type;
    return type == CLAP_EVENT_PARAM_VALUE || type == CLAP_EVENT_PARAM_GESTURE_BEGIN || type == CLAP_EVENT_PARAM_GESTURE_END;
}
} // namespace

// A host opening its project restores the plug-in's state: that is no edit of
// the user's, so the host hears no gesture, no value and no flush request, only
// a rescan of the values.
TEST (ClapState, HostLoadIsNotAnEdit)
{
    ClapInstance instance;
    ASSERT_EQ (instance.load(), "");
    auto& host = instance.host;
    const auto* plugin = instance.plugin;
    const auto* state = instance.extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    const auto* params = instance.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    const std::string mappings = "<ParamMappings><Slot index=\"2\" hostedParam=\"2\" name=\"Attack\" value=\"0.25\"/>"
                                 "<Slot index=\"5\" hostedParam=\"5\" name=\"Release\" value=\"0.75\"/></ParamMappings>";
    for (int load = 0; load < 2; ++load) // the second load moves "_internal" the other way
    {
        SCOPED_TRACE ("load " + std::to_string (load));
        // Only the rescans are cleared, so each load has to bring its own. The flush and dirty
        // counters run on, and their checks for 0 cover both loads.
        host.rescans.clear();
        ByteSource source { stateBlock (stateDocument (mappings)) };
        ASSERT_TRUE (state->load (plugin, &source.stream));
        // The rescan may come only once the host's main loop has run, so the test pumps until it
        // arrives. The flags are a bit mask, so the values bit is tested by itself.
        ASSERT_TRUE (host.pumpUntil (plugin, [&] {
            return std::any_of (host.rescans.begin(), host.rescans.end(), [] (uint32_t f) { return (f & CLAP_PARAM_RESCAN_VALUES) != 0; });
        })) << "the host hears of the new values";
        host.pumpFor (plugin, 30); // anything else the load asks for has come by now
        EXPECT_EQ (host.flushRequests, 0);
        EXPECT_EQ (host.dirtyMarks, 0) << "the host's own state is not modified by loading it";

        OutputEvents flushed;
        InputEvents none;
        // A queued parameter event could leave by flush() or by the next process(), so both routes
        // are emptied and checked in turn.
        params->flush (plugin, none.get(), flushed.get());
        for (const auto& ev : flushed.events)
            EXPECT_FALSE (isParameterEvent (ev)) << "event type " << ev.header().type;

        ASSERT_TRUE (plugin->activate (plugin, testSampleRate, 1, testBlockSize));
        ASSERT_TRUE (plugin->start_processing (plugin));
        OutputEvents out;
        StereoOutput audio (testBlockSize);
        processBlock (plugin, testBlockSize, none, out, audio);
        for (const auto& ev : out.events)
            EXPECT_FALSE (isParameterEvent (ev)) << "event type " << ev.header().type;
        // The plug-in is inactive again before the next pass, so its load and flush() run under
        // the same conditions as the first.
        plugin->stop_processing (plugin);
        plugin->deactivate (plugin);
    }

    // The restored values are there for the host to read.
    clap_param_info_t info {};
    // get_info() takes an index but get_value() an id, so the id is looked up first. Index 5 is
    // the slot that the mappings above set to 0.75.
    ASSERT_TRUE (params->get_info (plugin, 5, &info));
    double value = 0.0;
    ASSERT_TRUE (params->get_value (plugin, info.id, &value));
    EXPECT_NEAR (value, 0.75, 1e-4);
}
