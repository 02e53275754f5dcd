/*
 * Checks how a controller lane is named and which value it yields at a given time. Names come from
 * a table with a numbered fallback, and a name set on the lane replaces them. Values come from the
 * first source that applies: LFO points, then the curve, then the default.
 */
#include "model/CCLane.h"
#include <gtest/gtest.h>

namespace
{
TEST (CCLane, ControllerNames)
{
    const struct
    {
        int number;
        const char* name;
    } cases[] = {
        { 0, "Bank Select" }, { 1, "Modulation Wheel" }, { 3, "CC3" }, { 7, "Volume" }, { 10, "Pan Position" },
        { 11, "Expression" }, { 64, "Sustain Pedal" }, { 65, "Portamento On/Off" }, { 74, "Brightness" },
        { 84, "Portamento Ctrl" }, { 91, "Reverb Depth" }, { 101, "RPN MSB" }, { 102, "CC102" },
        { 120, "All Sound Off" }, { 121, "Reset All Ctrl" }, { 127, "CC127" }, { 128, "CC128" }, { -5, "CC-5" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getCcName (c.number), juce::String (c.name)) << c.number;

    // Unnamed controllers have an empty table entry, for which getCcName builds the numbered form
    // such as "CC3". The sum below comes to 66 named entries.
    int named = 0;
    for (int i = 0; i < 128; ++i)
        named += *ccNameTableEntry (i) != '\0' ? 1 : 0;
    EXPECT_EQ (named, 3 + 5 + 4 + 4 + 3 + 5 + 4 + 4 + 6 + 10 + 5 + 5 + 6 + 2);
}

TEST (CCLane, DisplayName)
{
    CCLane lane;
    EXPECT_EQ (lane.cc, 11);
    EXPECT_EQ (lane.getDisplayName(), "Expression");
    lane.cc = -1;
    EXPECT_EQ (lane.getDisplayName(), "Pitch Bend");
    lane.cc = -2;
    EXPECT_EQ (lane.getDisplayName(), "Aftertouch");
    lane.name = juce::String::fromUTF8 ("Filtre \xc3\xa9t\xc3\xa9");
    EXPECT_EQ (lane.getDisplayName(), lane.name);
}

TEST (CCLane, ValueAtPrefersLfoThenCurveThenDefault)
{
    CCLane lane;
    EXPECT_DOUBLE_EQ (lane.valueAt (3.0), 0.5);
    lane.defVal = 0.2;
    EXPECT_DOUBLE_EQ (lane.valueAt (3.0), 0.2);
    // The curve rises from 0 to 1 over ten units of time and keeps its end values outside that
    // span.
    lane.CCP = { PitchPoint (0.0, 0.0), PitchPoint (10.0, 1.0) };
    EXPECT_DOUBLE_EQ (lane.valueAt (5.0), 0.5);
    EXPECT_DOUBLE_EQ (lane.valueAt (-1.0), 0.0);
    EXPECT_DOUBLE_EQ (lane.valueAt (20.0), 1.0);

    auto seg = LfoSegment::forCcLane();
    EXPECT_DOUBLE_EQ (seg.p0, 0.5);
    seg.t0 = 4.0, seg.t1 = 8.0;
    lane.CCLFO = { seg }; // no generated points: ignored
    EXPECT_DOUBLE_EQ (lane.valueAt (5.0), 0.5);
    lane.CCLFO[0].GP = { PitchPoint (4.0, 0.9), PitchPoint (8.0, 0.9) };
    EXPECT_DOUBLE_EQ (lane.valueAt (5.0), 0.9);
    // The end of the LFO span still belongs to it; the curve alone would give 0.8 here.
    EXPECT_DOUBLE_EQ (lane.valueAt (8.0), 0.9);
    EXPECT_DOUBLE_EQ (lane.valueAt (3.0), 0.3); // outside the span: the curve
}
} // namespace
