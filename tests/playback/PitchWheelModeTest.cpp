// Pitch-wheel mode: every note on channel 1, one shared wheel led by one note.
#include "EngineTestSupport.h"
#include "playback/MpeValueConversions.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vt::test;

namespace
{
bool isNoteOn (const Ev& e) { return e.status() == 0x90; }
bool isNoteOff (const Ev& e) { return e.status() == 0x80; }
bool isBend (const Ev& e) { return e.status() == 0xE0; }
int bendValue (const Ev& e) { return e.bytes[1] | (e.bytes[2] << 7); }

MpeOutputEngine& wheelEngine (MpeOutputEngine& engine)
{
    engine.setOutputMode (OutputMode::pitchWheel);
    render (engine, {}, 0.0, 0.0, 512, false); // the switch itself ends the notes of both modes
    return engine;
}
} // namespace

TEST (PitchWheelMode, ConfigurationAndResync)
{
    MpeOutputEngine engine;
    wheelEngine (engine).setMonoBendRange (2.0);
    auto lead = makeNote (1, 60, 0.0, 8.0, 90);
    lead.PP = flat (1.0);
    const std::vector<NoteData> notes { lead, makeNote (2, 64, 0.0, 8.0, 0) };
    const auto all = render (engine, notes, 0.5, 1.0);
    const std::vector<Ev> expected {
        ev (0, { 0xB0, 0x65, 0 }), ev (0, { 0xB0, 0x64, 0 }), ev (0, { 0xB0, 0x06, 2 }), ev (0, { 0xB0, 0x26, 0 }),
        ev (0, { 0xE0, 0, 0x40 }),
        ev (0, { 0xB0, 0x7B, 0 }), ev (0, { 0xB0, 0x78, 0 }), ev (0, { 0xE0, 0, 0x40 }), ev (0, { 0xD0, 0 }),
        ev (0, { 0xB0, 74, 64 }), ev (0, { 0xB0, 10, 64 }),
        ev (0, { 0xE0, 12288 & 0x7F, 12288 >> 7 }), // the lead (with a curve) at +1 of 2 semitones
        ev (1, { 0x90, 60, 90 }), ev (1, { 0x90, 64, 1 }),
    };
    EXPECT_EQ (all, expected);
    EXPECT_EQ (engine.getActiveVoices(), 2);
}

TEST (PitchWheelMode, GlideOfMoreThan85UnitsGetsAtMostEightSteps)
{
    MpeOutputEngine engine;
    wheelEngine (engine);
    auto high = makeNote (2, 67, 100.0 / 512.0, 4.0);
    high.PP = flat (6.0); // 8192 + 4096 at a range of 12
    auto nearby = makeNote (3, 69, 300.0 / 512.0, 4.0);
    nearby.PP = flat (6.0 + 12.0 * 80.0 / 8192.0); // 80 units away: no glide
    const std::vector<NoteData> notes { makeNote (1, 60, 0.0, 4.0), high, nearby };
    render (engine, notes, -1.0, 0.0);
    const auto bends = filter (render (engine, notes, 0.0, 1.0), isBend);

    std::vector<Ev> expected;
    expected.push_back (ev (0, { 0xE0, 0, 0x40 })); // note 1's own start value
    for (int j = 1; j <= 8; ++j)
    {
        const int v = 8192 + 4096 * j / 9;
        expected.push_back (ev (99 - 8 + j - 1, { 0xE0, v & 0x7F, v >> 7 }));
    }
    expected.push_back (ev (99, { 0xE0, 12288 & 0x7F, 12288 >> 7 }));
    expected.push_back (ev (299, { 0xE0, 12368 & 0x7F, 12368 >> 7 }));
    // From the next expression step the wheel follows the lead, the latest note with a curve.
    ASSERT_GE (bends.size(), expected.size());
    EXPECT_EQ (std::vector<Ev> (bends.begin(), bends.begin() + static_cast<std::ptrdiff_t> (expected.size())), expected);

    // A set-up sample below 8 shortens the glide.
    MpeOutputEngine early;
    wheelEngine (early);
    auto soon = makeNote (1, 60, 5.0 / 512.0, 4.0);
    soon.PP = flat (-12.0);
    const std::vector<NoteData> one { soon };
    render (early, one, -1.0, 0.0);
    const auto earlyBends = filter (render (early, one, 0.0, 1.0), isBend);
    ASSERT_GE (earlyBends.size(), 5u);
    EXPECT_EQ (earlyBends[0].sample, 0);
    EXPECT_EQ (earlyBends[3].sample, 3);
    EXPECT_EQ (bendValue (earlyBends[4]), 0);
    EXPECT_EQ (earlyBends[4].sample, 4);
}

TEST (PitchWheelMode, LeadPrefersANoteWithACurve)
{
    MpeOutputEngine engine;
    wheelEngine (engine);
    auto curved = makeNote (1, 60, 0.0, 8.0);
    curved.PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 8.0) };
    auto plain = makeNote (2, 64, 1.0, 8.0);           // later, but without a curve
    const std::vector<NoteData> notes { curved, plain };
    render (engine, notes, 0.0, 1.0);
    EXPECT_EQ (engine.pickPitchWheelLead (notes), 1);
    const auto bends = filter (render (engine, notes, 1.0, 2.0), isBend);
    // The plain note pulls the wheel to 8192 at its set-up; the steps return it to the curve.
    ASSERT_GE (bends.size(), 2u);
    EXPECT_EQ (bends.back().sample, 15 * 32);
    EXPECT_EQ (bendValue (bends.back()), vt::mpe::wheelBend (curved.pitchOffsetAt (1.0 + 15.0 / 16.0), 12.0));

    // Between two notes without curves the later start leads; on a tie the higher key.
    MpeOutputEngine tie;
    wheelEngine (tie);
    const std::vector<NoteData> flatNotes { makeNote (5, 60, 0.0, 8.0), makeNote (9, 62, 0.0, 8.0), makeNote (7, 64, 0.0, 8.0) };
    render (tie, flatNotes, 0.0, 1.0);
    EXPECT_EQ (tie.pickPitchWheelLead (flatNotes), 9);
}

TEST (PitchWheelMode, NotesEndAtTheSampleOfTheirEnd)
{
    MpeOutputEngine engine;
    wheelEngine (engine);
    auto n = makeNote (1, 60, 0.0, 1.25, 100);
    n.relVel = 300; // clamped
    n.noteOffBeat = 5.0; // not consulted in this mode
    const std::vector<NoteData> notes { n };
    render (engine, notes, 0.0, 1.0);
    EXPECT_EQ (filter (render (engine, notes, 1.0, 2.0), isNoteOff), (std::vector<Ev> { ev (128, { 0x80, 60, 127 }) }));
    EXPECT_EQ (engine.getActiveVoices(), 0);

    // A note that disappears from the list ends at sample 0 of the current block.
    render (engine, notes, 0.0, 1.0, 512, false);
    render (engine, notes, 0.0, 1.0);
    const std::vector<NoteData> none;
    EXPECT_EQ (filter (render (engine, none, 1.0, 2.0), isNoteOff), (std::vector<Ev> { ev (0, { 0x80, 60, 0 }) }));
}

// A copy cut short by its runtime note-off beat (a trigger pass ending at its window's end) is
// released on that beat's sample, inside the block; a later note-off beat changes nothing.
TEST (PitchWheelMode, ARuntimeNoteOffBeforeTheEndReleasesTheNoteThere)
{
    struct Case
    {
        double noteOffBeat;
        int sample; // in the block 1..2
    };
    for (const auto c : { Case { 1.125, 64 }, Case { 1.0625, 32 }, Case { 1.5, 128 }, Case { 5.0, 128 }, Case { -1.0, 128 } })
    {
        SCOPED_TRACE (c.noteOffBeat);
        MpeOutputEngine engine;
        wheelEngine (engine);
        auto n = makeNote (1, 60, 0.0, 1.25, 100);
        n.noteOffBeat = c.noteOffBeat;
        const std::vector<NoteData> notes { n };
        render (engine, notes, 0.0, 1.0);
        EXPECT_EQ (filter (render (engine, notes, 1.0, 2.0), isNoteOff), (std::vector<Ev> { ev (c.sample, { 0x80, 60, 64 }) }));
        EXPECT_EQ (engine.getActiveVoices(), 0);
    }
}

TEST (PitchWheelMode, SeventeenthNoteStealsTheEarliest)
{
    MpeOutputEngine engine;
    wheelEngine (engine);
    std::vector<NoteData> notes;
    for (int k = 0; k < 17; ++k)
        notes.push_back (makeNote (k + 1, 40 + k, k / 32.0, 8.0));
    render (engine, notes, -1.0, 0.0);
    const auto all = render (engine, notes, 0.0, 1.0);
    EXPECT_EQ (filter (all, isNoteOff), (std::vector<Ev> { ev (256, { 0x80, 40, 0 }) }));
    EXPECT_EQ (filter (all, isNoteOn).size(), 17u);
    EXPECT_EQ (engine.getActiveVoices(), 16);
    EXPECT_TRUE (filter (render (engine, notes, 1.0, 2.0), isNoteOn).empty());
}

TEST (PitchWheelMode, GlideNeedsMoreThan85UnitsAndTwoSamplesOfRoom)
{
    // One note on a centred wheel; its start value `units` away is reached
    // through min(setup, 8) intermediate bends when the step is above 85 and
    // the set-up sample (start sample - 1) is at least 2.
    struct Case
    {
        int units, startSample, intermediates;
    };
    const Case cases[] = {
        { 85, 100, 0 }, { 86, 100, 8 }, { -86, 100, 8 }, { -85, 100, 0 },
        { 4000, 4, 3 }, { 4000, 3, 2 }, { 4000, 2, 0 }, { 4000, 0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.units << " units at sample " << c.startSample);
        MpeOutputEngine engine;
        wheelEngine (engine);
        auto n = makeNote (1, 60, c.startSample / 512.0, 4.0);
        // Half a unit beyond, so that the truncating conversion lands on `units`.
        n.PP = flat (12.0 * (c.units + (c.units < 0 ? -0.5 : 0.5)) / 8192.0);
        const std::vector<NoteData> notes { n };
        render (engine, notes, -1.0, 0.0);
        const auto bends = filter (render (engine, notes, 0.0, 1.0), isBend);
        ASSERT_EQ (bends.size(), static_cast<std::size_t> (c.intermediates) + 1u);
        EXPECT_EQ (bendValue (bends.back()), 8192 + c.units);
        EXPECT_EQ (bends.back().sample, std::max (0, c.startSample - 1));
        for (std::size_t j = 0; j + 1 < bends.size(); ++j)
        {
            const int k = static_cast<int> (j) + 1;
            EXPECT_EQ (bendValue (bends[j]), 8192 + c.units * k / (c.intermediates + 1)) << k;
            EXPECT_EQ (bends[j].sample, c.startSample - 1 - c.intermediates + k - 1) << k;
        }
    }
}

TEST (PitchWheelMode, LeadExpressionTruncatesAndIsSentOnlyWhenEdited)
{
    // Unlike member channels (which round), the shared controllers truncate:
    // 0.5 gives 63. A curve that is not marked edited is not sent at all,
    // unless the note has an expression LFO.
    struct Case
    {
        const char* name;
        bool edited, lfo;
        int expected; // -1: not sent
    };
    const Case cases[] = {
        { "edited", true, false, 63 },
        { "not edited", false, false, -1 },
        { "expression LFO", false, true, 63 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MpeOutputEngine engine;
        wheelEngine (engine);
        auto n = makeNote (1, 60, 0.0, 4.0);
        n.PressP = n.SlideP = n.PanP = flat (0.5);
        n.prEd = n.slEd = n.paEd = c.edited;
        if (c.lfo)
            n.ExprLFO.push_back (ExprLfoSegment {});
        const std::vector<NoteData> notes { n };
        render (engine, notes, -1.0, 0.0); // configuration and the reset of channel 1 out of the way
        const auto all = render (engine, notes, 0.0, 1.0);

        const auto pressure = filter (all, [] (const Ev& e) { return e.status() == 0xD0; });
        const auto slide = filter (all, [] (const Ev& e) { return e.status() == 0xB0 && e.bytes[1] == 74; });
        const auto pan = filter (all, [] (const Ev& e) { return e.status() == 0xB0 && e.bytes[1] == 10; });
        if (c.expected < 0)
        {
            EXPECT_TRUE (pressure.empty());
            EXPECT_TRUE (slide.empty());
            EXPECT_TRUE (pan.empty());
        }
        else
        {
            EXPECT_EQ (pressure, (std::vector<Ev> { ev (0, { 0xD0, c.expected }) }));
            EXPECT_EQ (slide, (std::vector<Ev> { ev (0, { 0xB0, 74, c.expected }) }));
            EXPECT_EQ (pan, (std::vector<Ev> { ev (0, { 0xB0, 10, c.expected }) }));
        }
    }
}

TEST (PitchWheelMode, WheelReturnsToTheLeadAfterAPlainNoteStarts)
{
    // A held note bent +2 semitones (9557 at a range of 12) keeps the wheel: a
    // plain note starting at sample 100 pulls it to 8192 for its own set-up,
    // and the next expression step brings it back. Once the bent note has been
    // released before the plain one starts, the wheel follows the plain note.
    constexpr int bent = 8192 + 1365;
    struct Case
    {
        const char* name;
        double heldLength; // beats of the bent note from beat 0
        int wheelAfter;
    };
    const Case cases[] = { { "bent note held", 8.0, bent }, { "bent note released first", 1.1, 8192 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MpeOutputEngine engine;
        wheelEngine (engine);
        auto held = makeNote (1, 60, 0.0, c.heldLength);
        held.PP = flat (2.0);
        const std::vector<NoteData> notes { held, makeNote (2, 64, 1.0 + 100.0 / 512.0, 4.0) };

        render (engine, notes, 0.0, 1.0);
        const auto block = render (engine, notes, 1.0, 2.0);
        const auto bends = filter (block, isBend);
        ASSERT_FALSE (bends.empty());
        const auto noteOn = filter (block, isNoteOn);
        ASSERT_EQ (noteOn.size(), 1u);
        EXPECT_EQ (noteOn[0].sample, 100);
        // The plain note's own start value comes at its set-up sample...
        const auto setup = std::find_if (bends.begin(), bends.end(), [] (const Ev& e) { return e.sample == 99; });
        ASSERT_NE (setup, bends.end());
        EXPECT_EQ (bendValue (*setup), 8192);
        // ...and the wheel the block leaves is the lead's, from the next step on.
        EXPECT_EQ (bendValue (bends.back()), c.wheelAfter);
        if (c.wheelAfter != 8192)
        {
            EXPECT_EQ (bends.back().sample, 128);
        }

        // Later blocks leave the wheel where the lead wants it: nothing to send.
        for (int b = 2; b < 4; ++b)
            EXPECT_TRUE (filter (render (engine, notes, b, b + 1.0), isBend).empty()) << "block " << b;
    }
}
