/*
 * Checks the arithmetic between beats, pitches and pixels, first on a plain RollGeometry and then
 * through a real roll. Zoom decides how many rows and beats are visible, and those counts in turn
 * limit the scroll. Layout heights depend on the interface scale and are refreshed by
 * updateLayoutMetrics, while a restored view is cleaned before it reaches the roll.
 */
#include "pianoroll/view/RollGeometry.h"
#include "pianoroll/RollTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Sets just the size; zoom, scroll and the panel state keep the defaults under test.
RollGeometry defaults()
{
    RollGeometry g;
    g.width = 1000;
    g.height = 650;
    return g;
}
} // namespace

TEST (RollGeometry, DefaultViewShows25RowsFromPitch72)
{
    const auto g = defaults();
    EXPECT_FLOAT_EQ (g.visibleRows(), 25.0f);
    EXPECT_FLOAT_EQ (g.visibleBeats(), 32.0f);
    EXPECT_EQ (g.yToPitch (static_cast<float> (g.gridTop)), 72);
    // Pitch rises towards the top, so half a row above the grid is one pitch higher.
    EXPECT_EQ (g.yToPitch (static_cast<float> (g.gridTop) - g.rowHeight() * 0.5f), 73);
    EXPECT_EQ (g.yToPitch (-5000.0f), 127);
    EXPECT_EQ (g.yToPitch (1.0e9f), 0);
    // A NaN position counts as row 0, which is the highest pitch, 127.
    EXPECT_EQ (g.yToPitch (std::numeric_limits<float>::quiet_NaN()), 127 - 0);
    EXPECT_FLOAT_EQ (g.pitchToY (72), static_cast<float> (g.gridTop));
}

TEST (RollGeometry, BeatToXAndBackRoundTrips)
{
    auto g = defaults();
    g.scrollX = 3.25f;
    g.zoomX = 5.0f;
    // Beats left of the scroll position are included, as the conversion must also hold off screen.
    // The tolerance allows for x being a float.
    for (const double beat : { 0.0, 1.5, 3.25, 17.125, 63.9 })
        EXPECT_NEAR (g.xToBeat (g.beatToX (beat)), beat, 1.0e-4) << beat;
}

TEST (RollGeometry, VerticalClampNeverGoesNegativeWhenAllRowsFit)
{
    auto g = defaults();
    g.zoomY = 0.5f; // 256 visible rows: more than the roll has
    EXPECT_EQ (g.maxScrollY(), 0.0f);
    EXPECT_EQ (g.clampScrollY (40.0f), 0.0f);
    EXPECT_EQ (g.clampScrollY (-3.0f), 0.0f);
    g.zoomY = 5.12f;
    // 128 / 5.12 leaves 25 rows in view, so the furthest scroll is 128 - 25 = 103.
    EXPECT_FLOAT_EQ (g.clampScrollY (500.0f), 103.0f);
}

TEST (RollGeometry, GridStopsAboveTheExpressionPanel)
{
    auto g = defaults();
    EXPECT_FLOAT_EQ (g.gridBounds().getBottom(), 650.0f - 34.0f);
    g.exprPanelExpanded = true;
    // The open panel takes 150 + 18 pixels more, which moves the grid's bottom from 616 to 448.
    // The velocity lane starts lower, at 500.
    EXPECT_FLOAT_EQ (g.gridBounds().getBottom(), 650.0f - 34.0f - 150.0f - 18.0f);
    EXPECT_FLOAT_EQ (g.velocityLaneBounds().getY(), 650.0f - 150.0f);
}

TEST (RollLayout, ToolbarAndGridTopFollowTheInterfaceScale)
{
    vt::test::RollFixture f;
    EXPECT_EQ (f.roll.toolbarHeight, 52);
    EXPECT_EQ (f.roll.gridTop, 52 + 22 + 26);

    f.world->options.uiScalePercent = 125;
    // Changing the option alone is not enough here: the roll keeps its heights in members, and
    // this call recomputes them. 52 × 1.25 = 65.
    f.roll.updateLayoutMetrics();
    EXPECT_EQ (f.roll.toolbarHeight, 65);
    EXPECT_EQ (f.roll.gridTop, 65 + 22 + 26);

    f.world->options.uiScalePercent = 175; // readers clamp to 150 %
    f.roll.navigatorFloating = true;
    f.roll.updateLayoutMetrics();
    // 52 × 1.5 = 78; without the limit, 175 % would give 91. The floating navigator also gives up
    // its 22-pixel strip above the grid.
    EXPECT_EQ (f.roll.toolbarHeight, 78);
    EXPECT_EQ (f.roll.navigatorStripHeight, 0);
    EXPECT_EQ (f.roll.gridTop, 78 + 26);
}

TEST (RollLayout, AutoScrollAt30PxInsideTheRightEdge)
{
    vt::test::RollFixture f;
    f.roll.scrollX = 4.0f;
    const auto grid = f.roll.getGridBounds();
    // The pointer is at mid-height, far from the top and bottom edges, so the horizontal edge is
    // what counts. One call moves the view by 0.0875 beats.
    f.roll.autoScrollNearEdges (grid.getRight() - 30.0f, grid.getCentreY());
    EXPECT_NEAR (f.roll.scrollX, 4.0875f, 1.0e-5f);
}

TEST (RollComponent, FreshRollHasItsDefaults)
{
    vt::test::RollFixture f;
    EXPECT_EQ (f.roll.yToPitch (static_cast<float> (f.roll.gridTop)), 72);
    EXPECT_FLOAT_EQ (f.roll.getVisibleRowCount(), 25.0f);
    EXPECT_EQ (f.roll.timelineBeats, 64);
    EXPECT_FLOAT_EQ (f.roll.getVisibleBeatCount(), 32.0f);
    EXPECT_EQ (f.roll.currentTool, RollTool::pencil);
    EXPECT_EQ (f.roll.lastSeenChangeCount, -1);

    const int toolbar = f.roll.toolbarHeight;
    f.roll.setSize (640, 480);
    EXPECT_EQ (f.roll.toolbarHeight, toolbar) << "resized changes no layout member";
}

TEST (RollComponent, CameraToolTogglesBackToThePreviousTool)
{
    vt::test::RollFixture f;
    // Brush is not the default tool, so coming back to it proves that the roll remembered it.
    f.roll.selectTool (RollTool::brush);
    f.roll.selectTool (RollTool::camera);
    EXPECT_EQ (f.roll.currentTool, RollTool::camera);
    f.roll.selectTool (RollTool::camera);
    EXPECT_EQ (f.roll.currentTool, RollTool::brush);
}

TEST (RollComponent, RestoredViewIsSanitised)
{
    struct Case
    {
        float zoomX, zoomY, scrollX, scrollY;
        int exprH;
        float wantZoomX, wantZoomY, wantScrollX, wantScrollY;
        int wantExprH;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Values that are not finite fall back to the defaults, as does a panel height of 20. Finite
    // zooms are clamped to 0.5..200 across and 0.5..32 down. The vertical scroll is then limited
    // by the clamped zoom: at 0.5 all rows fit, so 50 becomes 0; at 32 four rows show, so 200
    // becomes 128 - 4 = 124.
    const Case cases[] = {
        { 2.0f, 5.12f, 0.0f, 55.0f, 150, 2.0f, 5.12f, 0.0f, 55.0f, 150 },
        { nan, inf, nan, nan, 20, 2.0f, 5.12f, 0.0f, 55.0f, 150 },
        { 1000.0f, 0.01f, -8.0f, 50.0f, 400, 200.0f, 0.5f, 0.0f, 0.0f, 400 },
        { 0.1f, 100.0f, 4.0f, 200.0f, 150, 0.5f, 32.0f, 4.0f, 124.0f, 150 },
    };
    for (const auto& c : cases)
    {
        // A new roll for each case, so no value survives from the one before.
        vt::test::RollFixture f;
        RollViewState view;
        view.zoomX = c.zoomX;
        view.zoomY = c.zoomY;
        view.scrollX = c.scrollX;
        view.scrollY = c.scrollY;
        view.exprPanelHeight = c.exprH;
        f.roll.restoreViewState (view, RollDisplayOptions {});
        EXPECT_EQ (f.roll.zoomX, c.wantZoomX) << c.zoomX;
        EXPECT_EQ (f.roll.zoomY, c.wantZoomY) << c.zoomY;
        EXPECT_EQ (f.roll.scrollX, c.wantScrollX) << c.scrollX;
        EXPECT_EQ (f.roll.scrollY, c.wantScrollY) << c.scrollY;
        EXPECT_EQ (f.roll.exprPanelHeight, c.wantExprH);
        EXPECT_TRUE (std::isfinite (f.roll.getRowHeight()));
    }
}
