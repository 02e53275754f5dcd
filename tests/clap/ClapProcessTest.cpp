// process(): host events in, MIDI and parameter events out, through the ABI.
#include "ClapPluginFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

using namespace vt::test;

namespace
{
// Reduces the output to (time, status, data 1, data 2) tuples in output order, which compare with
// ==. Events of other types are left out.
std::vector<std::tuple<uint32_t, int, int, int>> midiOf (const OutputEvents& out)
{
    std::vector<std::tuple<uint32_t, int, int, int>> result;
    for (const auto& ev : out.events)
        if (ev.header().type == CLAP_EVENT_MIDI)
        {
            const auto& m = ev.as<clap_event_midi_t>();
            result.emplace_back (m.header.time, m.data[0], m.data[1], m.data[2]);
        }
    return result;
}

class ClapProcess : public PluginFixture
{
};
}

TEST_F (ClapProcess, OutputIsSilentAndFiniteAndEventsAreWellFormed)
{
    activate (plugin);
    InputEvents in;
    // The note starts on the first block only, since the list is cleared at the end of each pass.
    // No note-off follows, so the other 19 blocks run without any input event.
    in.add (noteEvent (CLAP_EVENT_NOTE_ON, 0, 1, 64, 1.0));
    for (int block = 0; block < 20; ++block)
    {
        OutputEvents out;
        StereoOutput audio (testBlockSize);
        ASSERT_NE (processBlock (plugin, testBlockSize, in, out, audio), CLAP_PROCESS_ERROR);
        EXPECT_EQ (audio.buffer.constant_mask, 0u);
        for (uint32_t i = 0; i < testBlockSize; ++i)
        {
            ASSERT_TRUE (std::isfinite (audio.left[i]));
            ASSERT_LE (std::abs (audio.left[i]), 4.0f);
            ASSERT_NE (audio.left[i], 99.0f) << "output left unwritten";
        }
        for (const auto& ev : out.events)
        {
            EXPECT_EQ (ev.header().space_id, CLAP_CORE_EVENT_SPACE_ID);
            // Event times are frame offsets within the block, so the last valid one is 511.
            EXPECT_LT (ev.header().time, testBlockSize);
        }
        in.clear();
    }
    deactivate (plugin);
}

TEST_F (ClapProcess, NoteAndMidiEventsReachTheProcessorAtTheirOffsets)
{
    // The processor passes its input through to its MIDI output, so what comes
    // out shows what went in: offsets kept, velocities scaled, bad events dropped.
    activate (plugin);
    InputEvents in;
    // Channels count from 0 here, so channel 1 gives status 0x91. Velocity 1.0 becomes 127, and
    // 0.5 becomes 63.5, rounded to 64.
    in.add (noteEvent (CLAP_EVENT_NOTE_ON, 5, 1, 60, 1.0));
    // MIDI reads a note-on with velocity 0 as a note-off, so the expected velocity is 1, the
    // smallest that still starts a note.
    in.add (noteEvent (CLAP_EVENT_NOTE_ON, 6, 2, 62, 0.0));   // velocity 0 stays a note-on
    in.add (midiEvent (100, 0xE1, 0x00, 0x50));               // pitch bend
    in.add (noteEvent (CLAP_EVENT_NOTE_OFF, 200, 1, 60, 0.5));
    in.add (midiEvent (300, 0x40, 0x10, 0x10));               // running status: dropped
    in.add (noteEvent (CLAP_EVENT_NOTE_ON, 301, 16, 60, 1.0)); // no channel 16: dropped
    // In a block of 512 frames the last offset is 511, so this event is expected there, as status
    // 0x93 with velocity 64.
    in.add (noteEvent (CLAP_EVENT_NOTE_ON, 9999, 3, 70, 0.5)); // beyond the block: clamped to its end
    OutputEvents out;
    StereoOutput audio (testBlockSize);
    ASSERT_NE (processBlock (plugin, testBlockSize, in, out, audio), CLAP_PROCESS_ERROR);

    const auto midi = midiOf (out);
    const std::vector<std::tuple<uint32_t, int, int, int>> expected {
        { 5, 0x91, 60, 127 }, { 6, 0x92, 62, 1 }, { 100, 0xE1, 0x00, 0x50 }, { 200, 0x81, 60, 64 }, { testBlockSize - 1, 0x93, 70, 64 },
    };
    // Each expected message is looked up on its own, so the plug-in may add messages of its own
    // without failing the test.
    for (const auto& e : expected)
        EXPECT_NE (std::find (midi.begin(), midi.end(), e), midi.end())
            << "missing " << std::get<0> (e) << " " << std::get<1> (e) << " " << std::get<2> (e) << " " << std::get<3> (e);
    // The two dropped events are recognised by their offsets, which no other input event uses.
    // Offsets 300 and 301 have to stay unique if inputs are added above.
    for (const auto& m : midi)
        EXPECT_TRUE (std::get<0> (m) != 300 && std::get<0> (m) != 301) << "a malformed event got through";
    deactivate (plugin);
}

TEST_F (ClapProcess, ChokeWithWildcardsEndsNotesOnEveryChannel)
{
    activate (plugin);
    InputEvents in;
    // In CLAP a channel or key of -1 matches every channel or key, so this one event addresses all
    // notes.
    in.add (noteEvent (CLAP_EVENT_NOTE_CHOKE, 0, -1, -1, 0.0));
    OutputEvents out;
    StereoOutput audio (testBlockSize);
    ASSERT_NE (processBlock (plugin, testBlockSize, in, out, audio), CLAP_PROCESS_ERROR);
    int allNotesOff = 0;
    // Masking with 0xF0 removes the channel, so control changes on all 16 channels count.
    // Controller 123 is All Notes Off, and sixteen of them is one for each MIDI channel.
    for (const auto& [time, status, d1, d2] : midiOf (out))
        if ((status & 0xF0) == 0xB0 && d1 == 123)
            ++allNotesOff;
    EXPECT_GE (allNotesOff, 16);
    deactivate (plugin);
}

TEST_F (ClapProcess, ParameterAutomationInsideProcessSetsTheValue)
{
    const auto* params = extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
    const auto count = params->count (plugin);
    // The number is fixed on purpose: adding or removing a parameter has to change it here, and
    // the count of automated ones at the end as well.
    ASSERT_EQ (count, 130u);
    int automated = 0;

    activate (plugin);
    for (uint32_t i = 0; i < count; ++i)
    {
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (plugin, i, &info));
        if ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) == 0 || (info.flags & CLAP_PARAM_IS_READONLY) != 0)
            continue;
        SCOPED_TRACE (info.name);
        // Three quarters of the range could fall between two steps, so a stepped parameter goes to
        // its maximum, which is a valid step. A continuous one from 0 to 2 gets 1.5.
        const double target = (info.flags & CLAP_PARAM_IS_STEPPED) != 0 ? info.max_value : info.min_value + 0.75 * (info.max_value - info.min_value);
        InputEvents in;
        // Each parameter gets a block to itself, so a wrong value or an echoed event can be traced
        // to the one change just sent.
        in.add (paramEvent (0, info.id, target));
        OutputEvents out;
        StereoOutput audio (testBlockSize);
        ASSERT_NE (processBlock (plugin, testBlockSize, in, out, audio), CLAP_PROCESS_ERROR);
        double value = 0.0;
        ASSERT_TRUE (params->get_value (plugin, info.id, &value));
        // The tolerance follows the range but does not drop below 0.001: a range of 0 to 1 allows
        // 0.001, one of 0 to 100 allows 0.1.
        EXPECT_NEAR (value, target, 1e-3 * std::max (1.0, info.max_value - info.min_value));
        for (const auto& ev : out.events) // a host change is not echoed back as the plug-in's own
            EXPECT_FALSE (ev.header().type == CLAP_EVENT_PARAM_VALUE && ev.as<clap_event_param_value_t>().param_id == info.id);
        ++automated;
    }
    EXPECT_EQ (automated, 129) << "every parameter but \"_internal\"";
    deactivate (plugin);
}

TEST_F (ClapProcess, ParameterInfoTextRoundTripAndFlush)
{
    const auto* params = extension<clap_plugin_params_t> (plugin, CLAP_EXT_PARAMS);
    const auto count = params->count (plugin);
    std::vector<clap_id> ids;
    for (uint32_t i = 0; i < count; ++i)
    {
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (plugin, i, &info));
        SCOPED_TRACE (info.name);
        EXPECT_NE (info.id, CLAP_INVALID_ID);
        // The search runs before this id is added, otherwise each id would find itself.
        EXPECT_EQ (std::find (ids.begin(), ids.end(), info.id), ids.end()) << "duplicate id";
        ids.push_back (info.id);
        EXPECT_GT (std::strlen (info.name), 0u);
        EXPECT_LE (info.min_value, info.default_value);
        EXPECT_GE (info.max_value, info.default_value);

        char text[256] {};
        ASSERT_TRUE (params->value_to_text (plugin, info.id, info.default_value, text, sizeof (text)));
        double back = 0.0;
        EXPECT_TRUE (params->text_to_value (plugin, info.id, text, &back)) << text;
        // Text shows a rounded value, so the way back is held to 2% of the range, or 0.02 for
        // ranges below 1. A range of 100 may be off by 2.
        EXPECT_NEAR (back, info.default_value, 0.02 * std::max (1.0, info.max_value - info.min_value)) << text;

        // A buffer too small for most texts: the call still has to succeed, cutting the text to
        // three characters at most and ending it with a null. Without that null, strlen() would
        // run past the array.
        char tiny[4] {};
        EXPECT_TRUE (params->value_to_text (plugin, info.id, info.max_value, tiny, sizeof (tiny)));
        EXPECT_LT (std::strlen (tiny), sizeof (tiny));
        EXPECT_FALSE (params->text_to_value (plugin, info.id, "", &back));

        // Not processing: flush carries the host's change.
        InputEvents in;
        in.add (paramEvent (0, info.id, info.max_value));
        OutputEvents out;
        // This test does not activate the plug-in, so flush() is the route by which a parameter
        // event reaches it outside process().
        params->flush (plugin, in.get(), out.get());
        double value = 0.0;
        ASSERT_TRUE (params->get_value (plugin, info.id, &value));
        EXPECT_NEAR (value, info.max_value, 1e-3 * std::max (1.0, info.max_value - info.min_value));
    }

    double unused = 0.0;
    char text[16] {};
    // The checks below hold only while no parameter has this id. It differs from CLAP_INVALID_ID,
    // so it tests an ordinary id that is simply not known.
    const clap_id unknown = 0xFFFFFFF0u;
    EXPECT_FALSE (params->get_value (plugin, unknown, &unused));
    EXPECT_FALSE (params->value_to_text (plugin, unknown, 0.0, text, sizeof (text)));
    EXPECT_FALSE (params->text_to_value (plugin, unknown, "1", &unused));
    clap_param_info_t info {};
    // Valid indices run from 0 to count - 1, so count is the first one out of range.
    EXPECT_FALSE (params->get_info (plugin, count, &info));
}

TEST_F (ClapProcess, StateSurvivesPartialStreamsAndFailuresAreReported)
{
    const auto* state = extension<clap_plugin_state_t> (plugin, CLAP_EXT_STATE);

    // Serves both directions: as sink it gathers what save() writes, as source it keeps the read
    // position for load().
    struct Trickle
    {
        std::vector<char> bytes;
        size_t pos = 0;
        int calls = 0;
    } sink, source;

    // A stream that takes at most 7 bytes a call.
    clap_ostream_t out { &sink, [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t {
                            auto& t = *static_cast<Trickle*> (s->ctx);
                            // Returning less than was offered obliges save() to call again with
                            // the rest: 20 bytes arrive as 7, 7 and 6. A save() that ignored the
                            // return value would lose data here.
                            const auto n = std::min<uint64_t> (size, 7);
                            const auto* p = static_cast<const char*> (data);
                            t.bytes.insert (t.bytes.end(), p, p + n);
                            ++t.calls;
                            return static_cast<int64_t> (n);
                        } };
    ASSERT_TRUE (state->save (plugin, &out));

    // A stream that gives at most 5 bytes a call.
    source.bytes = sink.bytes;
    clap_istream_t in { &source, [] (const clap_istream_t* s, void* data, uint64_t size) -> int64_t {
                           auto& t = *static_cast<Trickle*> (s->ctx);
                           // The third limit is what remains, so the position cannot pass the end:
                           // 12 bytes are given as 5, 5 and 2, then 0 for the end of the stream.
                           const auto n = std::min<uint64_t> ({ size, 5, t.bytes.size() - t.pos });
                           std::memcpy (data, t.bytes.data() + t.pos, n);
                           t.pos += n;
                           return static_cast<int64_t> (n);
                       } };
    // A new instance has not seen the first one's state, so what it saves afterwards must come
    // from the load.
    const auto* second = createExtraPlugin (host);
    ASSERT_NE (second, nullptr);
    ASSERT_TRUE (extension<clap_plugin_state_t> (second, CLAP_EXT_STATE)->load (second, &in));
    // The whole state has to be consumed; stopping after the first short read would leave pos
    // below the size.
    EXPECT_EQ (source.pos, source.bytes.size());

    // The stream still appends to sink, so the old bytes must go before the second save. The first
    // state stays available in source.bytes.
    sink.bytes.clear();
    const std::vector<char> first = source.bytes;
    ASSERT_FALSE (first.empty());
    ASSERT_TRUE (extension<clap_plugin_state_t> (second, CLAP_EXT_STATE)->save (second, &out));
    // Comparing bytes asks two things of the plug-in: loading loses nothing, and saving the same
    // state twice gives the same bytes.
    EXPECT_EQ (sink.bytes, first);

    // A failing source is an error, not an empty state.
    clap_istream_t broken { nullptr, [] (const clap_istream_t*, void*, uint64_t) -> int64_t { return -1; } };
    // In a CLAP stream -1 is a read error and 0 the end of the data, so load() must tell the two
    // apart.
    EXPECT_FALSE (state->load (plugin, &broken));

    // A sink that fails: an error when there is anything to write.
    clap_ostream_t full { nullptr, [] (const clap_ostream_t*, const void*, uint64_t) -> int64_t { return -1; } };
    EXPECT_FALSE (state->save (plugin, &full));
    // Accepts nothing, yet reports no error. A save() that loops until all bytes are written would
    // make no progress here, so it has to treat 0 as a failure.
    clap_ostream_t stuck { nullptr, [] (const clap_ostream_t*, const void*, uint64_t) -> int64_t { return 0; } };
    EXPECT_FALSE (state->save (plugin, &stuck)); // must not spin forever
}

// Without timer or fd support and without an editor there is nothing to keep
// running: the plug-in does not keep the host's main thread busy with requests.
TEST_F (ClapProcess, BareHostWithoutEditorIsNotAskedForCallbacks)
{
    ClapTestHost bare (ClapTestHost::Options { false, false, true });
    const auto* p = createExtraPlugin (bare);
    ASSERT_NE (p, nullptr);
    EXPECT_TRUE (bare.timers.empty());
    EXPECT_TRUE (bare.fds.empty());
    // One request for each turn would add up to 200, so the limit of 2 below leaves room for
    // start-up requests but not for a plug-in that keeps asking.
    for (int turn = 0; turn < 200; ++turn)
        bare.pump (p);
    EXPECT_LE (bare.callbackRequests.load(), 2);
}
