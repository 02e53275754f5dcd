// Appending a block's events to another buffer in one go: the same bytes, in the same
// order, as adding them one by one; and the engine's ready configuration following the
// bend range and landing before anything later in the buffer.
#include "EngineTestSupport.h"
#include "playback/MidiWriter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vt::test;

namespace
{
using Notes = std::vector<std::pair<int, int>>; // sample, note

// Builds a buffer of note-ons at velocity 100, where { 5, 3 } becomes the bytes 90 03 64 at sample
// 5. The note number serves as a label, so a comparison also shows the order of events that share
// a sample.
juce::MidiBuffer bufferOf (const Notes& sampleAndNote)
{
    juce::MidiBuffer b;
    for (const auto& [sample, note] : sampleAndNote)
        vt::midi::noteOn (b, 0, note, 100, sample);
    return b;
}
} // namespace

// The framework's own addEvents is the reference; its length of -1 takes everything to the end.
// Where samples tie, the added events come after those already there: in the fourth case the notes
// run 10, 1, 11, 2, 3.
TEST (MidiAppend, AppendsWhatAddingOneByOneWould)
{
    struct Case
    {
        const char* name;
        Notes out;
        Notes events;
    };
    const Case cases[] {
        { "into an empty buffer", {}, { { 0, 1 }, { 0, 2 }, { 5, 3 } } },
        { "after earlier events", { { 0, 10 }, { 2, 11 } }, { { 3, 1 }, { 7, 2 } } },
        { "after events at the same sample", { { 0, 10 }, { 4, 11 } }, { { 4, 1 }, { 4, 2 } } },
        { "around a later event", { { 0, 10 }, { 6, 11 } }, { { 0, 1 }, { 6, 2 }, { 9, 3 } } },
        { "before a later event", { { 9, 10 } }, { { 0, 1 }, { 1, 2 } } },
        { "nothing to add", { { 3, 10 } }, {} },
    };
    for (const auto& c : cases)
    {
        auto expected = bufferOf (c.out);
        expected.addEvents (bufferOf (c.events), 0, -1, 0);
        auto out = bufferOf (c.out);
        vt::midi::appendEvents (out, bufferOf (c.events));
        EXPECT_EQ (events (out), events (expected)) << c.name;
    }
}

TEST (MidiAppend, AppendsAStretchWhereAddingItShiftedWould)
{
    struct Case
    {
        const char* name;
        Notes out;
        Notes events;
        int shift;
    };
    // With shift 3, events at 0 and 6 land on 3 and 9, so the fourth case gives note 10 at 0, 1 at
    // 3, 11 at 9 and 2 at 9. The shift of 100000 is more than 16 bits can hold.
    const Case cases[] {
        { "into an empty buffer", {}, { { 0, 1 }, { 0, 2 }, { 5, 3 } }, 7 },
        { "after the earlier stretch", { { 0, 10 }, { 2, 11 } }, { { 0, 1 }, { 3, 2 } }, 3 },
        { "on the sample where the earlier stretch ends", { { 0, 10 }, { 4, 11 } }, { { 0, 1 }, { 0, 2 } }, 4 },
        { "around a later event", { { 0, 10 }, { 9, 11 } }, { { 0, 1 }, { 6, 2 } }, 3 },
        { "long events", {}, { { 0, 1 } }, 100000 },
    };
    for (const auto& c : cases)
    {
        auto expected = bufferOf (c.out);
        expected.addEvents (bufferOf (c.events), 0, -1, c.shift);
        auto out = bufferOf (c.out);
        vt::midi::appendShifted (out, bufferOf (c.events), c.shift);
        EXPECT_EQ (events (out), events (expected)) << c.name;
        std::vector<int> samples, expectedSamples;
        for (const auto meta : out)
            samples.push_back (meta.samplePosition);
        for (const auto meta : expected)
            expectedSamples.push_back (meta.samplePosition);
        EXPECT_EQ (samples, expectedSamples) << c.name;
    }
}

TEST (MidiAppend, ConfigurationFollowsTheRangeAndPrecedesLaterEvents)
{
    MpeOutputEngine engine;
    // Collects the values of controller 6 on channels 2 and up; channel 1 is left out so that its
    // own data entry does not mix with the ranges.
    const auto rangeBytes = [] (const juce::MidiBuffer& b) {
        std::vector<int> ranges;
        for (const auto& e : events (b))
            if (e.status() == 0xB0 && (e.bytes[0] & 0x0F) >= 1 && e.bytes[1] == 0x06)
                ranges.push_back (e.bytes[2]);
        return ranges;
    };
    // One engine serves the whole sequence, so a configuration kept from an earlier range would
    // show. The repeated 24 covers an unchanged range, the last 48 a return to an earlier one.
    for (const double range : { 48.0, 24.0, 24.0, 96.0, 1.0, 48.0 })
    {
        engine.setBendRange (range);
        juce::MidiBuffer out;
        engine.sendMpeConfiguration (out);
        EXPECT_EQ (rangeBytes (out), std::vector<int> (14, static_cast<int> (range))) << range;
        EXPECT_EQ (out.getNumEvents(), 4 + 14 * 6) << range;
    }

    // A buffer already holding a later event gets the configuration before it.
    auto out = bufferOf ({ { 0, 1 }, { 5, 2 } });
    // The configuration is stamped at sample 0, so it goes behind the note already there and
    // before the one at 5.
    engine.sendMpeConfiguration (out);
    const auto all = events (out);
    ASSERT_EQ (all.size(), 2u + 4u + 84u);
    EXPECT_EQ (all.front(), ev (0, { 0x90, 1, 100 }));
    EXPECT_EQ (all.back(), ev (5, { 0x90, 2, 100 }));
    // The last note is at index 89, so index 88 holds the final configuration event, on channel
    // 15.
    EXPECT_EQ (all[all.size() - 2], ev (0, { 0xBE, 0x64, 0x7F }));
}
