/*
 * Checks how rows are named and marked and how pitches are pulled into a scale. The naming and
 * scale functions take their settings as arguments; the last test goes through the roll, which
 * passes its own scale and division members to the same rules.
 */
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/panels/ScaleTable.h"
#include "pianoroll/view/RowNames.h"

#include <gtest/gtest.h>

using namespace vt::roll;

TEST (RowNames, NamesForDivisions)
{
    EXPECT_EQ (noteName (60), "C5");
    EXPECT_EQ (noteName (0), "C0");
    EXPECT_EQ (rowName (61, 24), "C#5");
    // Pitch class 1 of 12 falls nearest to step 1 of 7, which has no note name here, so the row
    // shows step and octave.
    EXPECT_EQ (rowName (61, 7), juce::String (juce::CharPointer_UTF8 ("1\xc2\xb7" "5")));
    EXPECT_EQ (rowName (62, 19), "D5");
    // A given name replaces the computed one.
    EXPECT_EQ (rowName (60, 12, "Kick"), "Kick");
}

TEST (RowNames, RowClasses)
{
    juce::String marked;
    for (int p = 60; p < 72; ++p)
        if (isBlackKeyRow (p, 12))
            marked << noteName (p) << " ";
    EXPECT_EQ (marked, "C#5 D#5 F#5 G#5 A#5 ");
    // Other divisions mark odd steps: with 24 divisions pitch class 1 is step 2 (even).
    EXPECT_FALSE (isBlackKeyRow (61, 24));
    EXPECT_TRUE (isBlackKeyRow (61, 7));
}

TEST (ScaleSnap, NearestInScalePitchWithStrongerDegreeOnATie)
{
    const ScaleSettings cMajor { true, true, 0, 0 };
    // 60 and 62 are both one semitone from 61, so distance cannot decide and the degree does.
    EXPECT_EQ (snapPitchToScale (61, cMajor), 60) << "root beats the second";
    EXPECT_EQ (snapPitchToScale (66, cMajor), 67) << "fifth beats the fourth";
    EXPECT_EQ (snapPitchToScale (64, cMajor), 64);
    EXPECT_EQ (snapPitchToScale (68, cMajor), 67) << "fifth beats the sixth";
    const ScaleSettings cPentatonicMinor { true, true, 0, 10 };
    // The next scale pitch up is 3, two away, so 0 is simply the nearest.
    EXPECT_EQ (snapPitchToScale (1, cPentatonicMinor), 0);
    EXPECT_EQ (snapPitchToScale (127, cPentatonicMinor), 127);
    EXPECT_EQ (snapPitchToScale (126, cPentatonicMinor), 127) << "the fifth above beats the fourth below";

    ScaleSettings off = cMajor;
    off.lock = false;
    EXPECT_EQ (snapPitchToScale (61, off), 61);

    // B major pentatonic has no pitch above 127 near the top: the lower one is used.
    const ScaleSettings dPentatonic { true, true, 2, 9 };
    EXPECT_FALSE (isPitchInScale (127, dPentatonic));
    // Root 2 has pitch class 6 in this scale but not 7, so 127 drops to 126.
    EXPECT_EQ (snapPitchToScale (127, dPentatonic), 126);
}

TEST (ScaleSnap, RollUsesItsScaleMembers)
{
    vt::test::RollFixture f;
    f.roll.setScaleHighlight (true, 0, 0);
    f.roll.scaleLock = true;
    EXPECT_EQ (f.roll.snapPitchToScale (66), 67);
    EXPECT_TRUE (f.roll.isPitchInScale (67));
    f.roll.pitchDivision = 24;
    EXPECT_EQ (f.roll.getRowName (61), "C#5");
}
