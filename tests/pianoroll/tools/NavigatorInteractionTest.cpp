#include "pianoroll/tools/ChromePressTestSupport.h"
#include "pianoroll/tools/NavigatorGestures.h"

using namespace vt::test;

namespace
{
struct FloatingFixture : ChromeFixture
{
    FloatingFixture()
    {
        roll.navigatorFloating = true;
        roll.updateLayoutMetrics();
        roll.navigatorFloatX = 600.0f;
        roll.navigatorFloatY = 300.0f;
        paint();
    }
    juce::Rectangle<float> window() const { return roll.floatingNavigatorBounds(); }
};
} // namespace

TEST (NavigatorInteraction, FloatingWindowIsClampedBackInsideAfterTheEditorShrinks)
{
    struct Case
    {
        float x, y;
        juce::Rectangle<float> expected; // the 360 x 240 window, its size kept
    };
    // The 900 x 600 roll's room: below the 52 px toolbar, above the 34 px bottom bar.
    for (const auto& c : { Case { 1000.0f, 500.0f, { 540.0f, 326.0f, 360.0f, 240.0f } }, // past the right and bottom edges
                           Case { -50.0f, -20.0f, { 0.0f, 52.0f, 360.0f, 240.0f } },      // before the left edge, over the toolbar
                           Case { 100.0f, 80.0f, { 100.0f, 80.0f, 360.0f, 240.0f } } })   // inside: left where it is
    {
        FloatingFixture f;
        f.roll.navigatorFloatX = c.x;
        f.roll.navigatorFloatY = c.y;
        f.roll.setSize (900, 600);
        f.paint();
        EXPECT_EQ (f.window(), c.expected) << c.x << ", " << c.y;
    }
}

TEST (NavigatorInteraction, WindowMovesByItsTitleAndResizesWithinLimits)
{
    FloatingFixture f;
    const auto w = f.window();
    f.press (w.getX() + 40.0f, w.getY() + 10.0f);
    f.drag (w.getX() + 10.0f, w.getY() + 5.0f);
    f.release (w.getX() + 10.0f, w.getY() + 5.0f);
    EXPECT_FLOAT_EQ (f.roll.navigatorFloatX, w.getX() - 30.0f);
    EXPECT_FLOAT_EQ (f.roll.navigatorFloatY, w.getY() - 5.0f);

    // The room of the 1400 x 800 roll ends at x 1400 and y 766 (the bottom bar's 34 px below).
    struct Case
    {
        float x, y, dx, dy, width, height;
    };
    const Case cases[] = {
        { 570.0f, 60.0f, 5000.0f, 5000.0f, 800.0f, 500.0f },      // the largest size
        { 900.0f, 400.0f, 5000.0f, 5000.0f, 500.0f, 366.0f },     // the room's right and bottom edges
        { 570.0f, 60.0f, -5000.0f, -5000.0f, 200.0f, 120.0f },    // the smallest size
        { 570.0f, 60.0f, 20.0f, -10.0f, 380.0f, 230.0f },
    };
    for (const auto& c : cases)
    {
        f.roll.navigatorFloatX = c.x;
        f.roll.navigatorFloatY = c.y;
        f.roll.navigatorFloatW = 360.0f;
        f.roll.navigatorFloatH = 240.0f;
        f.paint(); // the window's rectangles as last drawn
        const auto start = f.window();
        const juce::Point<float> corner (start.getRight() - 3.0f, start.getBottom() - 3.0f);
        f.press (corner.x, corner.y);
        f.drag (corner.x + c.dx, corner.y + c.dy);
        f.release (corner.x + c.dx, corner.y + c.dy);
        EXPECT_FLOAT_EQ (f.roll.navigatorFloatW, c.width) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ (f.roll.navigatorFloatH, c.height) << c.x << ", " << c.y;
    }
}

TEST (NavigatorInteraction, EmptyWindowAreaIsConsumedAndOutsideIsLeftToTheRoll)
{
    FloatingFixture f;
    const auto w = f.window();
    const auto view = std::tuple (f.roll.scrollX, f.roll.scrollY, f.roll.currentTool, f.roll.playStartBeat);
    // The strip between the title and the map's left edge belongs to the window only.
    EXPECT_TRUE (f.roll.handleNavigatorClick (f.event (w.getX() + 2.0f, w.getY() + 60.0f)));
    EXPECT_EQ (view, std::tuple (f.roll.scrollX, f.roll.scrollY, f.roll.currentTool, f.roll.playStartBeat));
    EXPECT_FALSE (f.roll.handleNavigatorClick (f.event (w.getX() - 5.0f, w.getY() + 60.0f)));

    f.pressAt (f.roll.navigatorDockBounds);
    EXPECT_FALSE (f.roll.navigatorFloating);
}

TEST (NavigatorInteraction, MapClicksClampWithTheLowerBoundFirstAtEveryZoom)
{
    FloatingFixture f;
    const auto map = f.roll.navigatorMapBounds;
    f.roll.navigatorViewBox = {}; // click the map, not the box
    // Zoomed out past the content (as a view-box resize allows): the upper bounds are negative.
    f.roll.zoomY = 0.5f;
    f.roll.zoomX = 0.5f;
    for (const auto& p : { map.getTopLeft() + juce::Point<float> (2.0f, 2.0f), map.getBottomRight() - juce::Point<float> (2.0f, 2.0f) })
    {
        f.roll.scrollX = 3.0f;
        f.roll.scrollY = 3.0f;
        f.roll.timelineBeats = f.roll.computeTimelineLength();
        f.click (p.x, p.y);
        EXPECT_FLOAT_EQ (f.roll.scrollX, 0.0f);
        EXPECT_FLOAT_EQ (f.roll.scrollY, 0.0f);
    }

    f.roll.zoomY = 4.0f;
    f.roll.zoomX = 4.0f;
    f.roll.navigatorFloating = false;
    f.roll.updateLayoutMetrics();
    f.paint();
    const auto strip = f.roll.navigatorStripMapBounds;
    f.roll.navigatorViewBox = {};
    f.click (strip.getRight() - 20.0f, strip.getCentreY());
    const float V = static_cast<float> (f.roll.timelineBeats) / f.roll.zoomX;
    EXPECT_NEAR (f.roll.scrollX, f.roll.getContentEndBeat() - V, 1e-3f) << "a click at the end shows the end";
    f.click (strip.getX() + 19.0f, strip.getCentreY());
    EXPECT_FLOAT_EQ (f.roll.scrollX, 0.0f);
}

TEST (NavigatorInteraction, ViewBoxResizeGoesBeyondTheWheelLimitsAndIgnoresTinySpans)
{
    ChromeFixture f;
    f.addNote (60, 900.0, 1.0); // a long timeline: 2 beats of it is a zoom past 200
    f.roll.zoomX = 64.0f;
    f.roll.timelineBeats = f.roll.computeTimelineLength();
    f.roll.zoomX = static_cast<float> (f.roll.timelineBeats) / 16.0f;
    f.paint();
    auto box = f.roll.navigatorViewBox;
    ASSERT_FALSE (box.isEmpty());
    const float y = box.getCentreY();

    // The right edge pulled onto the left edge: a span of 2 beats or less is ignored.
    const float zoom = f.roll.zoomX;
    f.press (box.getRight() - 1.0f, y);
    EXPECT_TRUE (f.roll.navigatorViewResizing);
    f.drag (box.getX(), y);
    EXPECT_FLOAT_EQ (f.roll.zoomX, zoom);
    // Just over 2 beats wide: far past the wheel's 128, held at 200.
    const auto map = vt::roll::navigator::dockedMap (f.roll.navigatorStripMapBounds);
    const float T = static_cast<float> (f.roll.computeTimelineLength());
    f.drag (map.getX() + (f.roll.scrollX + 2.2f) / T * map.getWidth(), y);
    EXPECT_FLOAT_EQ (f.roll.zoomX, 200.0f);
    f.release (0.0f, y);
    EXPECT_FALSE (f.roll.navigatorViewResizing);

    // The left edge pulled out past the whole timeline: below the wheel's 1, held at 0.5.
    f.roll.scrollX = 0.0f;
    f.paint();
    box = f.roll.navigatorViewBox;
    f.press (box.getX() + 1.0f, y);
    ASSERT_EQ (f.roll.navigatorResizeHandle, 1);
    f.roll.zoomX = 0.5f;
    f.roll.scrollX = static_cast<float> (f.roll.timelineBeats);
    f.drag (map.getX(), y);
    EXPECT_FLOAT_EQ (f.roll.zoomX, 0.5f);
    EXPECT_FLOAT_EQ (f.roll.scrollX, 0.0f);
    f.release (0.0f, y);
}

TEST (NavigatorInteraction, ALockedCameraSwallowsMapClicksAndViewDrags)
{
    ChromeFixture f;
    f.roll.zoomX = 4.0f;
    f.paint();
    f.roll.followMode = 1;
    f.roll.isPlaying = true;
    const auto strip = f.roll.navigatorStripMapBounds;
    const auto box = f.roll.navigatorViewBox;
    const float before = f.roll.scrollX;
    f.click (strip.getRight() - 30.0f, strip.getCentreY());
    EXPECT_FLOAT_EQ (f.roll.scrollX, before);
    EXPECT_DOUBLE_EQ (f.roll.playStartBeat, 0.0) << "the click did not reach the ruler";

    f.press (box.getCentreX(), box.getCentreY());
    f.drag (box.getCentreX() + 200.0f, box.getCentreY());
    EXPECT_FLOAT_EQ (f.roll.scrollX, before);
    EXPECT_FALSE (f.roll.navigatorViewDragging);
    f.release (box.getCentreX() + 200.0f, box.getCentreY());

    f.roll.isPlaying = false;
    f.press (box.getCentreX(), box.getCentreY());
    f.drag (box.getCentreX() + 100.0f, box.getCentreY());
    EXPECT_GT (f.roll.scrollX, before) << "unlocked, the same drag moves the view";
    f.release (box.getCentreX() + 100.0f, box.getCentreY());
}

TEST (NavigatorInteraction, PopOutPlacesTheWindowAtTheGridsTopRight)
{
    ChromeFixture f;
    f.pressAt (f.roll.navigatorPopOutBounds);
    ASSERT_TRUE (f.roll.navigatorFloating);
    const auto g = f.roll.getGridBounds();
    EXPECT_FLOAT_EQ (f.roll.navigatorFloatX, g.getRight() - f.roll.navigatorFloatW - 8.0f);
    EXPECT_FLOAT_EQ (f.roll.navigatorFloatY, g.getY() + 8.0f);
}
