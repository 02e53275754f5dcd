/*
 * Checks how wheel deltas become scrolling, zooming and row steps. A trackpad delta is first
 * scaled by its own size and the speed option, while a notched wheel's delta passes unchanged;
 * plain scrolling then moves the view by a fraction of what it shows. Shift and Ctrl skip the
 * scaling. Row stepping is separate and gathers small trackpad deltas in a variable the caller
 * keeps between calls.
 */
#include "PointerTestSupport.h"

#include "pianoroll/view/SmoothWheel.h"

#include <cmath>
#include <limits>

using namespace vt::test;

TEST (SmoothWheel, ATrackpadDeltaGrowsWithItsSizeAndTheSpeedANotchedOneStaysAsItIs)
{
    struct Case
    {
        float delta;
        bool smooth;
        float speed, expected;
    } cases[] = {
        { 0.1f, true, 4.0f, 1.0f },      // (15 × 0.1 + 1) × 0.1 × 4
        { 0.1f, false, 4.0f, 0.1f },     // a wheel with notches
        { -0.1f, true, 4.0f, -1.0f },    // the sign survives the square
        { 0.5f, true, 1.0f, 4.25f },     // (7.5 + 1) × 0.5
        { -0.02f, true, 5.0f, -0.13f },  // (0.3 + 1) × 0.02 × 5
        { 0.1f, true, 9.0f, 1.25f },     // the speed stays within 1..5
        { 0.1f, true, 0.0f, 0.25f },
        { 0.0f, true, 3.0f, 0.0f },
        { 2.0f, false, 5.0f, 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.delta) + (c.smooth ? " smooth at " : " notched at ") + juce::String (c.speed));
        EXPECT_NEAR (vt::roll::scaleSmoothWheelDelta (c.delta, c.smooth, c.speed), c.expected, 1e-5f);
    }
    // NaN goes through unchanged. It needs its own check because a NaN is not near any value,
    // itself included.
    EXPECT_TRUE (std::isnan (vt::roll::scaleSmoothWheelDelta (std::numeric_limits<float>::quiet_NaN(), true, 3.0f)));
}

// The expected columns write out fraction × scaled delta. A delta of 0.1 at speed 4 scales to 1.0,
// so the view moves by 0.1 of its visible rows. Across, the fraction is 0.06 of the visible beats.
// A positive delta lowers the scroll position.
TEST (SmoothWheel, ScrollingFollowsTheScaledDeltaOnBothAxes)
{
    struct Case
    {
        float dx, dy;
        bool smooth;
        float speed;
        float beats, rows; ///< the view's move as a fraction of what it shows
    } cases[] = {
        { 0.0f, 0.1f, true, 4.0f, 0.0f, -0.1f * 1.0f },
        { 0.0f, 0.1f, false, 4.0f, 0.0f, -0.1f * 0.1f },
        { 0.0f, -0.1f, true, 1.0f, 0.0f, 0.1f * 0.25f },
        { 0.0f, 0.1f, true, 5.0f, 0.0f, -0.1f * 1.25f },
        { 0.2f, 0.0f, true, 1.0f, -0.06f * 0.8f, 0.0f },
        { -0.2f, 0.0f, true, 5.0f, 0.06f * 4.0f, 0.0f },
        { 0.2f, 0.0f, false, 5.0f, -0.06f * 0.2f, 0.0f },
        // Both axes at once: the vertical factor is 0.12.
        { 0.1f, 0.1f, true, 4.0f, -0.06f * 1.0f, -0.12f * 1.0f },
        { 0.1f, -0.1f, false, 1.0f, -0.06f * 0.1f, 0.12f * 0.1f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.dx) + ", " + juce::String (c.dy) + (c.smooth ? " smooth at " : " notched at ")
                      + juce::String (c.speed));
        PointerFixture f;
        f.world->options.trackpadScrollSpeed = c.speed;
        f.roll.timelineBeats = 256.0;
        f.roll.zoomX = 16.0f;
        f.roll.zoomY = 2.0f;
        // Starting away from zero leaves room to scroll both ways; the expected moves take no
        // account of a limit at the edge.
        f.roll.scrollX = 100.0f;
        f.roll.scrollY = 30.0f;
        const auto g = f.roll.getGeometry();
        const float shownBeats = g.visibleBeats(), shownRows = g.visibleRows();
        f.roll.applyWheel (PointerFixture::hover (500.0f, 300.0f), c.dx, c.dy, c.smooth);
        EXPECT_NEAR (f.roll.scrollX - 100.0f, c.beats * shownBeats, 1e-3f);
        EXPECT_NEAR (f.roll.scrollY - 30.0f, c.rows * shownRows, 1e-3f);
    }
}

TEST (SmoothWheel, ModifiersKeepTheRawDelta)
{
    // Shift scrolls across and Ctrl zooms by the wheel's own delta, trackpad or not.
    for (const bool smooth : { false, true })
    {
        PointerFixture f;
        // At speed 5 a scaled 0.1 would become 1.25, so a modifier path that used the scaling by
        // mistake would miss both expected values by far.
        f.world->options.trackpadScrollSpeed = 5.0f;
        f.roll.timelineBeats = 256.0;
        f.roll.zoomX = 16.0f;
        f.roll.scrollX = 100.0f;
        const float shown = f.roll.getGeometry().visibleBeats();
        f.roll.applyWheel (PointerFixture::hover (500.0f, 300.0f, shift), 0.0f, 0.1f, smooth);
        EXPECT_NEAR (f.roll.scrollX - 100.0f, -0.08f * 0.1f * shown, 1e-3f);
        f.roll.applyWheel (PointerFixture::hover (500.0f, 300.0f, ctrl), 0.0f, 0.1f, smooth);
        // The zoom starts from 16, which also shows that the Shift scroll before it left the zoom
        // alone.
        EXPECT_NEAR (f.roll.zoomX, 16.0f * 1.03f, 1e-3f);
    }
}

TEST (SmoothWheel, RowStepsTakeANotchARowAndGatherATrackpadsTravel)
{
    // Passed by reference: it carries a trackpad's unspent travel from one call to the next.
    float pending = 0.0f;
    EXPECT_EQ (vt::roll::wheelRowSteps (pending, -0.195f, false), 1) << "a notch down: the next row";
    EXPECT_EQ (vt::roll::wheelRowSteps (pending, 0.6f, false), -1) << "a notch up, however large";
    EXPECT_EQ (vt::roll::wheelRowSteps (pending, 0.0f, false), 0);
    EXPECT_EQ (vt::roll::wheelRowSteps (pending, std::numeric_limits<float>::quiet_NaN(), true), 0);

    // A trackpad: small deltas make a row once they add up to about a notch, many rows at once
    // for a long swipe, and a turn the other way does not spend what was gathered going down.
    struct Step
    {
        float delta;
        int rows;
    };
    pending = 0.0f;
    // A travel of 0.1 gives no row and 0.15 gives one, so a row costs something in between. Upward
    // travel starts again from zero: three steps of 0.05 are needed for the -1, and the last -0.1
    // is too short for a row down.
    for (const auto s : { Step { -0.05f, 0 }, Step { -0.05f, 0 }, Step { -0.05f, 1 }, Step { -0.5f, 4 }, Step { 0.05f, 0 },
                          Step { 0.05f, 0 }, Step { 0.05f, -1 }, Step { -0.1f, 0 } })
    {
        SCOPED_TRACE (s.delta);
        EXPECT_EQ (vt::roll::wheelRowSteps (pending, s.delta, true), s.rows);
    }
}
