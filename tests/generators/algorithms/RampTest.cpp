/*
 * Exercises the ramp as a curve of points on a note, along with its settings limits and its time
 * labels. A unit shape is scaled by half the depth, offset by a base value, and squeezed into the
 * share of the note that the ramp time covers. The squeezed part sits at the note's start or at
 * its end.
 */
#include "generators/algorithms/Ramp.h"

#include <gtest/gtest.h>

#include <limits>

TEST (Ramp, ShapeIsSqueezedIntoTheStartOrTheEnd)
{
    struct Case { int preset; bool fromEnd; double firstT; double firstV; double lastT; double lastV; };
    const Case cases[] = {
        { 1, false, 0.0, -3.5 + 1.0, 0.25, 1.0 },
        { 1, true, 0.75, -3.5 + 1.0, 1.0, 1.0 },
        { 2, false, 0.0, 3.5 + 1.0, 0.25, 1.0 },
        { 4, false, 0.0, -2.5, 0.25, 1.0 },
    };
    for (const auto& c : cases)
    {
        // A ramp of 1 beat on a 4-beat note spans 0.25 of it, and depth 7 gives a half depth of
        // 3.5. A shape value of -1 over base 1 becomes -3.5 + 1 = -2.5, and the curve comes back
        // to the base at its last point.
        const auto pts = buildRampCurve (vt::ramp::presetShape (c.preset), 7.0, 1.0, c.fromEnd, 4.0, 1.0);
        ASSERT_EQ (pts.size(), vt::ramp::presetShape (c.preset).size());
        EXPECT_DOUBLE_EQ (pts.front().t, c.firstT);
        EXPECT_DOUBLE_EQ (pts.front().value, c.firstV);
        EXPECT_DOUBLE_EQ (pts.back().t, c.lastT);
        EXPECT_DOUBLE_EQ (pts.back().value, c.lastV);
    }
    // Handles scale with the squeeze: time by span, value by half the depth.
    const auto s = buildRampCurve (vt::ramp::presetShape (3), 7.0, 1.0, false, 4.0, 0.0);
    EXPECT_DOUBLE_EQ (s[0].hox, 0.3 * 0.25);
    EXPECT_DOUBLE_EQ (s[1].hix, -0.3 * 0.25);
    EXPECT_FALSE (s[0].org);

    // A ramp longer than the note covers the whole note.
    const auto whole = buildRampCurve (vt::ramp::presetShape (1), 12.0, 4.0, false, 2.0, 0.0);
    EXPECT_DOUBLE_EQ (whole.back().t, 1.0);
}

TEST (Ramp, NothingForTooShortOrEmpty)
{
    // In turn: ramp time too short, note too short, a shape without points, and a time that is not
    // a number.
    EXPECT_TRUE (buildRampCurve (vt::ramp::presetShape (1), 7, 0.0005, false, 4, 0).empty());
    EXPECT_TRUE (buildRampCurve (vt::ramp::presetShape (1), 7, 1, false, 0.0005, 0).empty());
    EXPECT_TRUE (buildRampCurve ({}, 7, 1, false, 4, 0).empty());
    EXPECT_TRUE (buildRampCurve (vt::ramp::presetShape (1), 7, std::numeric_limits<double>::quiet_NaN(), false, 4, 0).empty());
}

TEST (Ramp, RestoredSettingsAreClamped)
{
    RampSettings r { 100.0, 10.0, true, true };
    const auto c = r.clamped();
    EXPECT_EQ (c.depth, 48.0);
    EXPECT_EQ (c.time, 4.0);
    EXPECT_TRUE (c.extendMidi);
    r = { 0.0, 0.0, false, false };
    EXPECT_EQ (r.clamped().depth, 1.0);
    EXPECT_EQ (r.clamped().time, 0.0625);
    r.depth = std::numeric_limits<double>::infinity();
    // A non-finite depth falls back to 7 instead of being clamped to the upper limit of 48.
    EXPECT_EQ (r.clamped().depth, 7.0);
}

TEST (Ramp, TimeLabels)
{
    // At 120 BPM a beat lasts 500 ms. From one second up the label switches to seconds, with a
    // second decimal only where it is needed, as in 1.25s.
    EXPECT_EQ (vt::ramp::timeLabel (1.0, 120.0), "500ms");
    EXPECT_EQ (vt::ramp::timeLabel (0.125, 120.0), "63ms"); // 62.5 rounds away from zero
    EXPECT_EQ (vt::ramp::timeLabel (2.0, 120.0), "1.0s");
    EXPECT_EQ (vt::ramp::timeLabel (3.0, 120.0), "1.5s");
    EXPECT_EQ (vt::ramp::timeLabel (2.5, 120.0), "1.25s");
    EXPECT_EQ (vt::ramp::timeLabel (24.0, 120.0), "12.0s");
    // A tempo of 0 gives no beat length, so a placeholder stands in for the number.
    EXPECT_EQ (vt::ramp::timeLabel (1.0, 0.0), juce::String::fromUTF8 ("\xe2\x80\x93"));
}
