/*
 * Drives a curve editor through made-up mouse events and checks the points it holds, how often it
 * reports a change, and what it paints. A fixture owns one 320 by 200 canvas and a counter raised
 * by its change callback. A test loads points, which zeroes the counter, then presses, drags and
 * releases, often at positions taken from the canvas's own time and value mapping. Some tests also
 * read or set the canvas's selection and drag fields directly, so they depend on those fields as
 * well as on the gestures.
 */
#include "generators/widgets/WaveformCanvas.h"
#include "../MouseEvents.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using namespace vt::test;

namespace
{
struct CanvasFixture : ::testing::Test
{
    WaveformCanvas canvas { 0xff6366f1 };
    int changes = 0;

    void SetUp() override
    {
        canvas.setSize (320, 200);
        canvas.onChange = [this] { ++changes; };
    }

    void use (std::vector<PitchPoint> pts)
    {
        canvas.setPoints (std::move (pts));
        // Zeroed after the load, so a count covers only the gestures that follow, whether or not
        // loading reports a change.
        changes = 0;
    }

    juce::Point<float> at (double t, double v) const { return { canvas.xOf (t), canvas.yOf (v) }; }
    void down (juce::Point<float> p, int mods = left) { canvas.mouseDown (mouseAt (canvas, p.x, p.y, mods)); }
    void drag (juce::Point<float> p, int mods = left) { canvas.mouseDrag (mouseAt (canvas, p.x, p.y, mods)); }
    void up (juce::Point<float> p, int mods = left) { canvas.mouseUp (mouseAt (canvas, p.x, p.y, mods)); }

    // Equal times pass; only a step backwards counts as out of order.
    bool sorted() const
    {
        for (size_t i = 1; i < canvas.points.size(); ++i)
            if (canvas.points[i].t < canvas.points[i - 1].t)
                return false;
        return true;
    }
};

std::vector<PitchPoint> line() { return { PitchPoint (0, 0), PitchPoint (0.5, 0.5), PitchPoint (1, 0) }; }
} // namespace

TEST_F (CanvasFixture, ClicksAddSortedPointsInsideTheEnds)
{
    use (line());
    down ({ 0.0f, 30.0f });
    up ({ 0.0f, 30.0f });
    // 319 / 320 is 0.997, which is pulled back to 0.99, just as the press at x 0 is pushed up to
    // 0.01. The end points so stay first and last.
    down ({ 319.0f, 10.0f });
    up ({ 319.0f, 10.0f });
    down ({ 240.0f, 150.0f });
    ASSERT_EQ (canvas.points.size(), 6u);
    EXPECT_TRUE (sorted());
    EXPECT_DOUBLE_EQ (canvas.points[1].t, 0.01);
    EXPECT_DOUBLE_EQ (canvas.points[4].t, 0.99);
    // The new point is selected and dragged by the same press.
    EXPECT_EQ (canvas.selectedIndex, 3);
    EXPECT_NEAR (canvas.points[3].t, 0.75, 1e-6);
    // Y 400 lies below the 200 pixel canvas, so the value stops at the minimum.
    drag ({ 250.0f, 400.0f });
    EXPECT_EQ (canvas.points[3].value, canvas.minValue);
    // Three presses that add and one drag; the two releases report nothing.
    EXPECT_EQ (changes, 4);
}

TEST_F (CanvasFixture, EndPointsMoveOnlyInValueAndFollowTheTie)
{
    use (line());
    down (at (0, 0));
    // The 120 pixels across are ignored: an end keeps its time and takes only the height.
    drag ({ 120.0f, canvas.yOf (0.5) });
    EXPECT_EQ (canvas.points[0].t, 0.0);
    EXPECT_NEAR (canvas.points[0].value, 0.5, 0.01);
    EXPECT_EQ (canvas.points[2].value, 0.0);
    up ({});

    canvas.tiedEndpoints = true;
    down (at (1, 0));
    drag ({ 100.0f, canvas.yOf (-0.75) });
    EXPECT_EQ (canvas.points[2].t, 1.0);
    EXPECT_NEAR (canvas.points[2].value, -0.75, 0.01);
    EXPECT_EQ (canvas.points[0].value, canvas.points[2].value);
}

TEST_F (CanvasFixture, RightClickDeletesOnlyInteriorPoints)
{
    use (line());
    down (at (0, 0), right);
    down (at (1, 0), right);
    EXPECT_EQ (canvas.points.size(), 3u);
    EXPECT_EQ (changes, 0);
    // A press 8 pixels beside the point still hits it.
    down (at (0.5, 0.5) + juce::Point<float> (8.0f, 0.0f), right);
    EXPECT_EQ (canvas.points.size(), 2u);
    EXPECT_EQ (changes, 1);

    // With two points a right press selects and drags, never adds or deletes.
    down (at (1, 0), right);
    EXPECT_EQ (canvas.selectedIndex, 1);
    drag ({ 300.0f, canvas.yOf (0.5) }, right);
    EXPECT_NEAR (canvas.points[1].value, 0.5, 0.01);
    up ({}, right);
    down ({ 150.0f, 20.0f }, right);
    EXPECT_EQ (canvas.points.size(), 2u);
}

TEST_F (CanvasFixture, TieToggleSetsTheLastValueOnlyWhenSwitchedOn)
{
    use ({ PitchPoint (0, 0.25), PitchPoint (1, -0.5) });
    // The icon's rectangle is read after a paint, and the test stops if it is still empty, as a
    // press at its centre would then miss the icon.
    paintToImage (canvas, 320, 200);
    ASSERT_GT (canvas.linkIconBounds.getWidth(), 0.0f);
    const auto icon = canvas.linkIconBounds.getCentre();
    down (icon);
    EXPECT_TRUE (canvas.tiedEndpoints);
    EXPECT_EQ (canvas.points[1].value, 0.25);
    // Made unequal by hand so that switching off can be seen to leave the last value alone. This
    // write is not reported, hence two changes for two presses.
    canvas.points[1].value = -0.5;
    down (icon);
    EXPECT_FALSE (canvas.tiedEndpoints);
    EXPECT_EQ (canvas.points[1].value, -0.5);
    EXPECT_EQ (changes, 2);
}

TEST_F (CanvasFixture, MiddleButtonStraightensOrPullsMirroredHandles)
{
    auto pts = line();
    pts[1].hix = -0.1;
    pts[1].hox = 0.1;
    use (pts);
    down (at (0.5, 0.5), middle);
    up (at (0.5, 0.5), middle);
    EXPECT_FALSE (canvas.points[1].hasHandles());

    down (at (0.5, 0.5), middle);
    // 200 pixels are 0.625 of the width, well past the cap; 30 pixels up give a positive value
    // offset.
    drag (at (0.5, 0.5) + juce::Point<float> (200.0f, -30.0f), middle);
    const auto& p = canvas.points[1];
    EXPECT_DOUBLE_EQ (p.hox, 0.25); // never beyond a quarter of the width
    EXPECT_GT (p.hoy, 0.0);
    EXPECT_DOUBLE_EQ (p.hix, -p.hox);
    EXPECT_DOUBLE_EQ (p.hiy, -p.hoy);
    // A release after a pull must keep the handles, although a middle click without a drag clears
    // them.
    up ({}, middle);
    EXPECT_TRUE (canvas.points[1].hasHandles());
}

TEST_F (CanvasFixture, ShiftLocksAHandleToTheAxisItFirstMovesAlong)
{
    auto pts = line();
    pts[1].hix = -0.05;
    pts[1].hox = 0.05;
    use (pts);
    canvas.selectedIndex = 1;
    // The out handle lies 0.05 of 320 pixels, so 16 pixels, right of its point. The assertion
    // below makes sure that the press took the handle and not the point.
    const auto out = at (0.5, 0.5) + juce::Point<float> (0.05f * 320.0f, 0.0f);
    down (out);
    ASSERT_EQ (canvas.dragTarget, 1);
    // 3 pixels are too few to settle an axis. At 5 across and 2 up the larger move wins, so the
    // later 40 pixels up change nothing until Shift is let go.
    drag (out + juce::Point<float> (3.0f, 0.0f), left | shift);
    EXPECT_FALSE (canvas.axisLockDecided);
    drag (out + juce::Point<float> (5.0f, -2.0f), left | shift);
    EXPECT_TRUE (canvas.axisLockDecided);
    EXPECT_TRUE (canvas.axisLockHorizontal);
    drag (out + juce::Point<float> (10.0f, -40.0f), left | shift);
    EXPECT_EQ (canvas.points[1].hoy, 0.0);
    drag (out + juce::Point<float> (10.0f, -40.0f), left);
    EXPECT_GT (canvas.points[1].hoy, 0.0);

    // Alt breaks the pair for good.
    drag (out + juce::Point<float> (10.0f, -20.0f), left | alt);
    EXPECT_TRUE (canvas.points[1].broken);
    const double hiy = canvas.points[1].hiy;
    drag (out + juce::Point<float> (10.0f, 20.0f), left);
    EXPECT_EQ (canvas.points[1].hiy, hiy);
}

TEST_F (CanvasFixture, DoubleClickTogglesHandlesOfTheSelectedPoint)
{
    use (line());
    // X 80 is a quarter of the width, so the new point lands at index 1, between times 0 and 0.5.
    down ({ 80.0f, 60.0f });
    up ({ 80.0f, 60.0f });
    ASSERT_EQ (canvas.selectedIndex, 1) << canvas.points.size();
    canvas.mouseDoubleClick (mouseAt (canvas, 80.0f, 60.0f, left, 2));
    const auto& p = canvas.points[static_cast<size_t> (canvas.selectedIndex)];
    EXPECT_EQ (p.hix, -0.08);
    EXPECT_EQ (p.hox, 0.08);
    canvas.mouseDoubleClick (mouseAt (canvas, 80.0f, 60.0f, left, 2));
    EXPECT_FALSE (canvas.points[static_cast<size_t> (canvas.selectedIndex)].hasHandles());
}

TEST_F (CanvasFixture, InteriorDragsSnapAndKeepTheOrder)
{
    use ({ PitchPoint (0, 0), PitchPoint (0.2, 0), PitchPoint (0.5, 0), PitchPoint (1, 0) });
    down (at (0.5, 0));
    // 0.33 is 5.28 sixteenths and snaps to 5; the value 0.3 snaps to 0.25.
    drag ({ 0.33f * 320.0f, canvas.yOf (0.3) }, left | shift);
    EXPECT_DOUBLE_EQ (canvas.points[2].t, 5.0 / 16.0);
    EXPECT_DOUBLE_EQ (canvas.points[2].value, 0.25);
    // Aimed at time 0, the point stops 0.005 after its neighbour at 0.2: the gap outranks the grid
    // even with Shift held.
    drag ({ 0.0f, canvas.yOf (0.0) }, left | shift);
    EXPECT_DOUBLE_EQ (canvas.points[2].t, 0.205);
    up ({});

    // Neighbours closer than 0.01: the point sits half-way and never passes one.
    use ({ PitchPoint (0, 0), PitchPoint (0.5, 0), PitchPoint (0.502, 0.5), PitchPoint (0.504, 0), PitchPoint (1, 0) });
    canvas.selectedIndex = 2;
    canvas.dragging = true;
    drag ({ 10.0f, canvas.yOf (0.5) });
    EXPECT_DOUBLE_EQ (canvas.points[2].t, 0.502);
    EXPECT_TRUE (sorted());
}

TEST_F (CanvasFixture, FlipMirrorsTimesAndSwapsHandles)
{
    auto pts = line();
    pts[0].hox = 0.1;
    pts[0].hoy = 0.3;
    use (pts);
    canvas.flipHorizontal();
    EXPECT_EQ (changes, 1);
    ASSERT_EQ (canvas.points.size(), 3u);
    EXPECT_EQ (canvas.points[2].t, 1.0);
    // The first point's out handle becomes the last point's in handle: its time offset changes
    // sign, its value offset does not.
    EXPECT_EQ (canvas.points[2].hix, -0.1);
    EXPECT_EQ (canvas.points[2].hiy, 0.3);
    EXPECT_EQ (canvas.points[2].hox, 0.0);
}

TEST_F (CanvasFixture, GridLinesAreBrighterOnHalvesAndQuarters)
{
    // A curve at value -1 stays low, away from pixel row 3 where the grid lines are sampled.
    use ({ PitchPoint (0, -1), PitchPoint (1, -1) });
    const auto image = paintToImage (canvas, 320, 200);
    const auto brightness = [&] (int x) { return image.getPixelAt (x, 3).getBrightness(); };
    // Of 320 pixels, 160 is the half, 80 a quarter, 40 an eighth and 20 a sixteenth; 30 falls
    // between two lines and shows the bare background.
    const float centre = brightness (160), quarter = brightness (80), even = brightness (40), odd = brightness (20),
                none = brightness (30);
    EXPECT_GT (centre, quarter);
    EXPECT_GT (quarter, even);
    EXPECT_GT (even, odd);
    EXPECT_GT (odd, none);
}

TEST_F (CanvasFixture, TinyCanvasPaintsAndEditsNothing)
{
    use (line());
    canvas.setSize (1, 1);
    const auto image = paintToImage (canvas, 1, 1);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    down ({ 0.0f, 0.0f });
    EXPECT_EQ (canvas.points.size(), 3u);
    EXPECT_EQ (changes, 0);
}
