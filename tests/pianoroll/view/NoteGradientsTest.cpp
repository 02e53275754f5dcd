/*
 * Checks how a note gets its colours: a preset is looked up by index, a position between its stops
 * is turned into a colour, and an expression value of the note picks that position along its
 * length. GradientContext carries pointers to the presets and lanes, so the vectors they point to
 * must outlive its use.
 */
#include "pianoroll/view/NoteGradients.h"

#include <gtest/gtest.h>

using namespace vt::roll;

TEST (NoteGradients, PresetLookupFallsBackToFirstThenToWhiteGreen)
{
    const std::vector<GradientPreset> none;
    const auto& fallback = getGradientPreset (none, 3);
    EXPECT_EQ (fallback.name, "Fallback");
    ASSERT_EQ (fallback.stops.size(), 2u);
    EXPECT_EQ (fallback.stops.front().c, 0xffffffffu);
    EXPECT_EQ (fallback.stops.back().c, 0xff22c55eu);

    const std::vector<GradientPreset> two { { "A", { { 0.0f, 0xff000000 } } }, { "B", { { 0.0f, 0xff00ff00 } } } };
    EXPECT_EQ (getGradientPreset (two, 1).name, "B");
    // An index past the end and a negative one both give the first preset, so a stale index still
    // paints.
    EXPECT_EQ (getGradientPreset (two, 2).name, "A");
    EXPECT_EQ (getGradientPreset (two, -1).name, "A");
}

TEST (NoteGradients, ColourLookupClampsAndInterpolates)
{
    const std::vector<GradientStop> stops { { 0.25f, 0xff000000 }, { 0.75f, 0xffffffff } };
    EXPECT_EQ (gradientColourAt ({}, 0.3), juce::Colours::white);
    EXPECT_EQ (gradientColourAt (stops, -2.0).getARGB(), 0xff000000u);
    EXPECT_EQ (gradientColourAt (stops, 5.0).getARGB(), 0xffffffffu);
    // Half way between the stops, (0.5 - 0.25) / 0.5 = 0.5, gives 127.5; the tolerance allows
    // either rounding.
    EXPECT_NEAR (gradientColourAt (stops, 0.5).getRed(), 128, 1);
}

TEST (NoteGradients, GradientFollowsTheNotesExpression)
{
    const std::vector<GradientPreset> presets { { "P", { { 0.0f, 0xff0000ff }, { 1.0f, 0xffff0000 } } } };
    NoteData n;
    n.start = 0.0;
    n.len = 4.0;
    n.vel = 127;
    n.exprCol = 1;
    GradientContext ctx;
    ctx.presets = &presets;
    const auto flat = makeNoteGradient (n, { 0, 0, 200, 20 }, ctx);
    // Full velocity maps to 1.0, the red end, and is constant over the note, so both ends match.
    EXPECT_EQ (flat.getColourAtPosition (0.0).getARGB(), 0xffff0000u);
    EXPECT_EQ (flat.getColourAtPosition (1.0).getARGB(), 0xffff0000u);

    n.exprCol = 4;
    // Eight samples mean nine positions from 0 to 8: the two ends plus seven colours in between.
    EXPECT_EQ (makeNoteGradient (n, { 0, 0, 30, 20 }, ctx).getNumColours(), 2 + 7);
    EXPECT_EQ (makeNoteGradient (n, { 0, 0, 1000, 20 }, ctx).getNumColours(), 2 + 127);
    EXPECT_EQ (gradientSampleCount (30.0f), 8);
    EXPECT_EQ (gradientSampleCount (1000.0f), 128);

    // A CC-linked note whose lane is gone is coloured by 0.5.
    n.exprCol = 7;
    n.exprCCLane = 9;
    const std::vector<CCLane> lanes;
    ctx.lanes = &lanes;
    EXPECT_DOUBLE_EQ (expressionColourValue (n, 1.0, ctx), 0.5);
}

TEST (NoteGradients, RelativePitchRangeSpansAnOctaveForOnePitch)
{
    NoteData a, b;
    a.nn = b.nn = 60;
    const auto range = computePitchRange ({ a, b });
    EXPECT_DOUBLE_EQ (range.lo, 60.0);
    // A single pitch would leave a range of zero to divide by. With an octave the value is (60 -
    // 60) / 12 = 0.
    EXPECT_DOUBLE_EQ (range.hi, 72.0);
    a.exprCol = 3;
    GradientContext ctx;
    ctx.pitchRange = range;
    EXPECT_DOUBLE_EQ (expressionColourValue (a, 0.5, ctx), 0.0);
}
