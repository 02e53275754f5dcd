/*
 * Drives the roll's wheel handler with the Stamp tool chosen and checks which chord family, index
 * and inversion come out. The tests write the chord state straight into the roll, send wheel
 * movements through the fixture and read the state back, or click and read the placed pitches from
 * the store. The scratch application data leaves the custom family empty, and the expected family
 * steps depend on that. The last test reads the built-in chord tables directly and then the
 * fallbacks for an empty family and for an index past the end.
 */
#include "StampTestSupport.h"

#include "pianoroll/tools/ChordTables.h"

#include <set>

using namespace vt::test;

namespace
{
// The base and the members are built before the constructor body runs, so the scratch folder is
// already in place when the Stamp tool is selected.
struct WheelFixture : PointerFixture
{
    ScratchAppData appData; ///< no custom chords
    WheelFixture() { roll.selectTool (RollTool::stamp); }

    void wheel (float dy, juce::ModifierKeys m = {}) { roll.applyWheel (hover (xAt (1.0), yAt (60), m), 0.0f, dy); }

    std::multiset<int> pitches() const
    {
        std::multiset<int> out;
        for (const auto& n : store.getNotes())
            out.insert (n.nn);
        return out;
    }
};
} // namespace

TEST (StampWheel, SmallTicksAddUpToOneChordStepAndLeaveNothingOver)
{
    WheelFixture f;
    const float zoomX = f.roll.zoomX, zoomY = f.roll.zoomY;
    // Two ticks of 0.05 add up to 0.10, which is not enough; the third makes 0.15 and steps once.
    // The sum then restarts from zero, so the fourth tick leaves exactly 0.05 in the accumulator.
    f.wheel (0.05f);
    f.wheel (0.05f);
    EXPECT_EQ (f.roll.chordIndex, 0);
    f.wheel (0.05f);
    EXPECT_EQ (f.roll.chordIndex, 1) << "the third tick steps";
    f.wheel (0.05f);
    EXPECT_EQ (f.roll.chordIndex, 1);
    EXPECT_FLOAT_EQ (f.roll.stampWheelAccumulator, 0.05f);
    EXPECT_EQ (f.roll.zoomX, zoomX);
    EXPECT_EQ (f.roll.zoomY, zoomY) << "the Stamp wheel does not zoom or scroll";

    // The chord the wheel chose is the one a click places: Minor over C4.
    f.click (f.xAt (1.0), f.yAt (60));
    EXPECT_EQ (f.pitches(), (std::multiset<int> { 60, 63, 67 }));
}

TEST (StampWheel, ChordsWrapFamiliesWrapOrStopAtAnEmptyOneAndInversionsStop)
{
    struct Case
    {
        const char* what;
        int family, index, inversion;
        float dy;
        juce::ModifierKeys mods;
        int wantFamily, wantIndex, wantInversion;
    };
    // Triads (2) have indices 0 to 5 and 7ths (3) have 0 to 8, so going back from 3 to 2 turns
    // index 8 into 5. A triad's last inversion is 2, so inversion 3 of a seventh is cut to 2.
    // Custom (6) is passed by nothing here: from 5 the wheel stays at 5, while from 6 it wraps to
    // 0.
    const Case cases[] = {
        { "last triad up wraps to the first", 2, 5, 0, 1.0f, {}, 2, 0, 0 },
        { "first triad down wraps to the last", 2, 0, 0, -1.0f, {}, 2, 5, 0 },
        { "Ctrl: next family keeps a fitting index", 2, 1, 0, 1.0f, ctrl, 3, 1, 0 },
        { "Ctrl: a shorter family clamps the index", 3, 8, 0, -1.0f, ctrl, 2, 5, 0 },
        { "Ctrl: the empty Custom family is not entered", 5, 0, 0, 1.0f, ctrl, 5, 0, 0 },
        { "Ctrl: from Custom on to Single", 6, 3, 0, 1.0f, ctrl, 0, 0, 0 },
        { "Ctrl: a family change trims the inversion", 3, 0, 3, -1.0f, ctrl, 2, 0, 2 },
        { "Shift: one inversion up", 2, 0, 0, 1.0f, shift, 2, 0, 1 },
        { "Shift: stops at the last inversion", 2, 0, 2, 1.0f, shift, 2, 0, 2 },
        { "Shift: stops at root", 2, 0, 0, -1.0f, shift, 2, 0, 0 },
    };
    for (const auto& c : cases)
    {
        WheelFixture f;
        f.roll.chordFamily = c.family;
        f.roll.chordIndex = c.index;
        f.roll.chordInversion = c.inversion;
        f.wheel (c.dy, c.mods);
        EXPECT_EQ (f.roll.chordFamily, c.wantFamily) << c.what;
        EXPECT_EQ (f.roll.chordIndex, c.wantIndex) << c.what;
        EXPECT_EQ (f.roll.chordInversion, c.wantInversion) << c.what;
    }
}

TEST (StampWheel, AltWheelStillZoomsAndOtherToolsIgnoreTheChords)
{
    WheelFixture f;
    const float zoomY = f.roll.zoomY;
    f.wheel (1.0f, alt);
    EXPECT_NE (f.roll.zoomY, zoomY);
    EXPECT_EQ (f.roll.chordIndex, 0);

    f.roll.selectTool (RollTool::pencil);
    f.wheel (1.0f);
    EXPECT_EQ (f.roll.chordIndex, 0);
}

TEST (StampWheel, EveryBuiltInChordStartsOnItsRootAndRisesAndCustomIsEmpty)
{
    for (int family = 0; family < 6; ++family)
        for (const auto& chord : vt::roll::builtInChordFamily (family))
        {
            ASSERT_FALSE (chord.intervals.empty()) << chord.name;
            EXPECT_EQ (chord.intervals.front(), 0) << chord.name;
            // is_sorted accepts equal neighbours, so this catches a falling interval but not a
            // repeated one.
            EXPECT_TRUE (std::is_sorted (chord.intervals.begin(), chord.intervals.end())) << chord.name;
        }
    EXPECT_EQ (vt::roll::builtInChordFamily (3).size(), 9u);
    WheelFixture f;
    f.roll.chordFamily = vt::roll::customChordFamily;
    EXPECT_EQ (f.roll.getCurrentChordIntervals(), (std::vector<int> { 0 })) << "an empty family stamps one note";
    f.roll.chordFamily = 3;
    f.roll.chordIndex = 99;
    EXPECT_EQ (f.roll.getCurrentChordIntervals(), (std::vector<int> { 0, 3, 7, 9 })) << "past the end: the last chord";
}
