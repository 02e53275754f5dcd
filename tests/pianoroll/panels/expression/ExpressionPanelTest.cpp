/*
 * Checks the expression panel in two ways: panelLayout is fed plain inputs and its rectangles
 * compared, and a whole roll is driven with synthetic pointer events through PanelFixture. In the
 * roll tests a gesture goes in at a point taken from the current layout, and the result is read
 * back from the roll's public state, the note store or a painted image. Expanding, collapsing or
 * resizing moves the rectangles, so the layout is read again after such a change. Tests that set
 * roll fields directly call updateLayoutMetrics() or syncFromStore() where the roll has to catch
 * up before the next gesture.
 */
#include "ExpressionPanelTestSupport.h"
#include "services/SkinManager.h"

using namespace vt::test;
using vt::roll::expr::PanelLayout;
using vt::roll::expr::PanelLayoutInputs;

TEST (ExpressionPanelLayout, TabsAndHeaderFollowTheInterfaceScale)
{
    PanelLayoutInputs in;
    in.width = 1600.0f;
    in.height = 900.0f;
    in.panelTop = 700.0f;
    in.collapsedHeight = 40.0f;
    in.expanded = true;
    in.scale = 1.5f;
    // The tab width scales but the gap between tabs does not: 86 * 1.5 gives 129 px, and the next
    // tab starts 129 + 4 = 133 px further on.
    const auto l = vt::roll::expr::panelLayout (in);
    for (const auto& tab : l.laneTabs)
        EXPECT_EQ (tab.getWidth(), 129.0f);
    EXPECT_FLOAT_EQ (l.laneTabs[1].getX() - l.laneTabs[0].getX(), 86.0f * 1.5f + 4.0f);

    PanelFixture f;
    f.world->options.uiScalePercent = 150;
    // The roll takes up a changed interface scale in its timer callback, so the test calls that by
    // hand instead of waiting for a tick. Going to 150 and back to 100 shows that the collapsed
    // height follows the scale in both directions.
    f.roll.timerCallback();
    f.roll.stopTimer();
    EXPECT_EQ (f.roll.exprPanelCollapsedHeight, 40);
    f.world->options.uiScalePercent = 100;
    f.roll.timerCallback();
    f.roll.stopTimer();
    EXPECT_EQ (f.roll.exprPanelCollapsedHeight, 34);
}

TEST (ExpressionPanelLayout, ANarrowRowNarrowsTheTabsThenLeavesCcTabsOutAndNeverReachesTheButtons)
{
    struct Case
    {
        float width, scale;
        int laneMode, lanes;
    };
    // The cases cross small widths with scales from 1 to 1.5, and the velocity lane (mode 0), a
    // curve lane (mode 1) and a CC lane (mode 4) with none to eight CC tabs. These are the rows
    // with the least room to spare.
    for (const auto c : { Case { 588.0f, 1.0f, 0, 0 }, Case { 738.0f, 1.25f, 0, 0 }, Case { 588.0f, 1.0f, 4, 1 }, Case { 588.0f, 1.0f, 4, 8 },
                          Case { 888.0f, 1.5f, 0, 8 }, Case { 888.0f, 1.5f, 1, 3 }, Case { 1388.0f, 1.5f, 4, 8 } })
    {
        const auto where = juce::String (c.width) + " at " + juce::String (c.scale) + ", mode " + juce::String (c.laneMode) + ", "
                           + juce::String (c.lanes) + " lanes";
        PanelLayoutInputs in;
        in.width = c.width;
        in.height = 600.0f;
        in.panelTop = 400.0f;
        in.expanded = true;
        in.scale = c.scale;
        in.titleWidth = 72.0f;
        in.laneCount = c.lanes;
        in.laneMode = c.laneMode;
        const auto l = vt::roll::expr::panelLayout (in);

        // Left to right: lane tabs, CC tabs, "+", Strike and Release; a gap; the buttons.
        std::vector<juce::Rectangle<float>> row (l.laneTabs.begin(), l.laneTabs.end());
        row.insert (row.end(), l.ccTabs.begin(), l.ccTabs.end());
        row.push_back (l.addTab);
        // Strike and Release take up room in the velocity lane alone, so the other modes leave
        // them out of the row.
        if (c.laneMode == 0)
            row.insert (row.end(), { l.strike, l.release });
        // The button group starts at a different button in each mode: rec is the leftmost one in
        // the velocity lane, simp in the others. Comparing with the wrong one would let the tabs
        // overlap the first button unnoticed.
        const float buttons = c.laneMode == 0 ? l.rec.getX() : l.simp.getX();
        EXPECT_LE (row.back().getRight() + 8.0f, buttons) << where;
        // Neighbours may touch but not overlap. Because the row is built in drawing order,
        // comparing each item with the one before it covers the whole row.
        for (size_t i = 1; i < row.size(); ++i)
            EXPECT_LE (row[i - 1].getRight(), row[i].getX()) << where << ", item " << i;
        EXPECT_GE (l.laneTabs[0].getX(), l.arrow.getRight()) << where;
        // The least tab width grows with the scale and is rounded down: 44 px at 1, 55 px at 1.25
        // and 66 px at 1.5. The CC tabs below have a fixed least width of 40 px at any of these
        // scales.
        for (const auto& tab : l.laneTabs)
            EXPECT_GE (tab.getWidth(), std::floor (44.0f * c.scale)) << where;
        for (const auto& tab : l.ccTabs)
            EXPECT_GE (tab.getWidth(), 40.0f) << where;
        // While a CC lane is being edited at least one CC tab has to stay, however narrow the row.
        // In the other modes they may all give way.
        EXPECT_GE (l.ccTabs.size(), c.laneMode == 4 ? 1u : 0u) << where;
    }

    // Too narrow for all eight CC tabs at the smallest window: the last ones are left out.
    PanelLayoutInputs in;
    in.width = 588.0f;
    in.height = 400.0f;
    in.panelTop = 200.0f;
    in.expanded = true;
    in.titleWidth = 72.0f;
    in.laneCount = 8;
    in.laneMode = 4;
    const auto l = vt::roll::expr::panelLayout (in);
    EXPECT_FLOAT_EQ (l.laneTabs[0].getWidth(), 46.0f) << "every tab narrows before a CC tab is left out";
    // One of the eight tabs is left, which is the least that CC mode allows.
    EXPECT_EQ (l.ccTabs.size(), 1u);
}

TEST (ExpressionPanelLayout, TenLanesDrawEightTabsAndThePlusAfterAllOfThem)
{
    PanelFixture f;
    f.roll.setSize (1600, 650); // room for all eight tabs
    std::vector<CCLane> lanes (10);
    for (int i = 0; i < 10; ++i)
        lanes[static_cast<size_t> (i)].id = i + 1;
    // The roll works from its own view of the store, so new lanes need syncFromStore() before
    // painting, and painting comes before the tab bounds are read.
    f.store.setLanes (lanes);
    f.roll.syncFromStore();
    f.paint();
    ASSERT_EQ (f.roll.ccTabBounds.size(), 8u);
    // Eight tabs at 100 px each put the plus 800 px after the first tab. If the two undrawn lanes
    // still took up room it would sit at 1000 px.
    EXPECT_FLOAT_EQ (f.roll.ccAddTabBounds.getX() - f.roll.ccTabBounds.front().getX(), 800.0f);
    // The tabs as painted are the ones pressed.
    f.clickAt (f.roll.ccTabBounds[7].getCentre());
    EXPECT_EQ (f.roll.exprLaneMode, 4);
    // Ids run from 1, so the tab at index 7 stands for lane 8. An index mistaken for an id would
    // give 7 here.
    EXPECT_EQ (f.roll.activeCcLaneId, 8);
}

TEST (ExpressionPanel, TheHeaderOpensAndClosesThePanelWithoutTouchingNotes)
{
    PanelFixture f;
    f.roll.exprPanelExpanded = false;
    f.roll.updateLayoutMetrics();
    const int id = f.addNote (60, 0.0, 1.0);
    f.roll.selectedNoteIds = { id };
    const float collapsedGrid = f.roll.getGridBounds().getHeight();
    // Taken while the panel is collapsed. It stays usable for the click further down because the
    // last case leaves the panel collapsed.
    const float headerY = f.layout().header.getCentreY();

    struct Case
    {
        float x;
        bool toggles;
    };
    // The part of the header that toggles ends between x 103 and x 104, so the last two cases pin
    // its edge to the pixel.
    for (const auto c : { Case { 10.0f, true }, Case { 103.0f, true }, Case { 104.0f, false } })
    {
        // Each case starts collapsed again. Otherwise a click that toggles would close a panel
        // left open by the case before, and the expectation would be reversed.
        f.roll.exprPanelExpanded = false;
        f.roll.updateLayoutMetrics();
        f.clickAt ({ c.x, f.layout().header.getCentreY() });
        EXPECT_EQ (f.roll.exprPanelExpanded, c.toggles) << "x " << c.x;
    }
    f.roll.exprPanelExpanded = false;
    f.clickAt ({ 20.0f, headerY });
    ASSERT_TRUE (f.roll.exprPanelExpanded);
    // Opening costs the grid 18 px more than exprPanelHeight itself: with a 150 px value area it
    // loses 168 px. Closing has to give back exactly as much, which the comparison with
    // collapsedGrid checks.
    EXPECT_FLOAT_EQ (collapsedGrid - f.roll.getGridBounds().getHeight(), static_cast<float> (f.roll.exprPanelHeight) + 18.0f);
    f.clickAt ({ 20.0f, f.layout().header.getCentreY() });
    EXPECT_FALSE (f.roll.exprPanelExpanded);
    EXPECT_FLOAT_EQ (f.roll.getGridBounds().getHeight(), collapsedGrid);
    // The note, the selection and the undo depth must come through both clicks unchanged, so
    // opening the panel is not something the user can undo.
    EXPECT_EQ (f.store.getNumNotes(), 1u);
    EXPECT_EQ (f.roll.selectedNoteIds, std::set<int> { id });
    EXPECT_EQ (f.store.getUndoDepth(), 0u);
}

TEST (ExpressionPanel, TheArrowShowsWhichWayThePanelGoes)
{
    PanelFixture f;
    for (const bool expanded : { false, true })
    {
        // The field is set directly, so the layout has to be recomputed before painting, or the
        // picture and the arrow box would belong to the previous state.
        f.roll.exprPanelExpanded = expanded;
        f.roll.updateLayoutMetrics();
        const auto image = f.paint();
        const auto arrow = f.layout().arrow.toNearestInt();
        // The arrow points up when collapsed: its accent pixels lie low in its box; down when expanded, high.
        const auto accent = juce::Colour (SkinManager::getInstance().getAccentColour());
        // Compares the summed difference of the three channels with 60, so pixels slightly blended
        // with the background still count as accent.
        const auto isAccent = [&] (int x, int y) {
            const auto p = image.getPixelAt (x, y);
            return std::abs (p.getRed() - accent.getRed()) + std::abs (p.getGreen() - accent.getGreen()) + std::abs (p.getBlue() - accent.getBlue()) < 60;
        };
        int firstRow = -1, lastRow = -1;
        for (int y = arrow.getY(); y < arrow.getBottom(); ++y)
            for (int x = arrow.getX(); x < arrow.getRight(); ++x)
                if (isAccent (x, y))
                {
                    // The scan runs from top to bottom: the first hit fixes firstRow, while each
                    // later hit moves lastRow down.
                    firstRow = firstRow < 0 ? y : firstRow;
                    lastRow = y;
                }
        ASSERT_GE (firstRow, 0) << "an arrow is drawn";
        // The widths are measured one row in from each end. With a difference of 2 both would be
        // the same row, so at least 3 is needed to tell top from bottom.
        ASSERT_GT (lastRow - firstRow, 2);
        int widthTop = 0, widthBottom = 0;
        for (int x = arrow.getX(); x < arrow.getRight(); ++x)
        {
            widthTop += isAccent (x, firstRow + 1);
            widthBottom += isAccent (x, lastRow - 1);
        }
        if (expanded)
            EXPECT_GT (widthTop, widthBottom) << "down arrow: wide at the top";
        else
            EXPECT_GT (widthBottom, widthTop) << "up arrow: wide at the bottom";
    }
}

TEST (ExpressionPanel, CollapsedTheSnapChipOpensTheSnapMenuExpandedNoPressReachesATool)
{
    PanelFixture f;
    f.roll.exprPanelExpanded = false;
    f.roll.updateLayoutMetrics();
    int snapMenus = 0;
    // Replaces the presenter with a counter, so a request for a menu is noticed without a real
    // popup being shown.
    f.roll.menuPresenter = [&snapMenus] (const juce::PopupMenu&, juce::Point<int>, int, std::function<void (int)>) { ++snapMenus; };
    f.paint();
    ASSERT_FALSE (f.roll.timeSnapButtonBounds.isEmpty());
    f.clickAt (f.roll.timeSnapButtonBounds.getCentre());
    EXPECT_EQ (snapMenus, 1);
    EXPECT_FALSE (f.roll.exprPanelExpanded);

    f.roll.exprPanelExpanded = true;
    f.roll.updateLayoutMetrics();
    // With the pencil chosen, a press that got through the panel to the grid could draw a note. An
    // empty store at the end therefore shows that the panel kept the presses.
    f.roll.selectTool (RollTool::pencil);
    // The header point lies at x 600, well to the right of the part that opens and closes the
    // panel.
    for (const auto p : { f.value().getCentre(), f.layout().ruler.getCentre(), juce::Point<float> (600.0f, f.layout().header.getCentreY()) })
        f.dragPath (p, p.translated (80.0f, 0.0f));
    EXPECT_EQ (f.store.getNumNotes(), 0u);
}

TEST (ExpressionPanel, ResizingStopsAt60And400)
{
    PanelFixture f;
    const float gridBefore = f.roll.getGridBounds().getHeight();
    const float top = f.layout().header.getY();
    // A drag that starts 1 px below the header's top edge resizes the panel. The end point is far
    // outside the window, so the limit decides the height and not the distance.
    f.dragPath ({ 500.0f, top + 1.0f }, { 500.0f, -2000.0f });
    EXPECT_EQ (f.roll.exprPanelHeight, 400);
    // The panel starts at 150 px, so growing to 400 takes 250 px from the grid.
    EXPECT_FLOAT_EQ (gridBefore - f.roll.getGridBounds().getHeight(), 250.0f) << "the grid gives what the panel takes";
    // The header has moved up with the panel, so the grab point has to be taken from a fresh
    // layout.
    f.dragPath ({ 500.0f, f.layout().header.getY() + 1.0f }, { 500.0f, 5000.0f });
    EXPECT_EQ (f.roll.exprPanelHeight, 60);
    EXPECT_FALSE (f.roll.exprPanelResizing);
}

TEST (ExpressionPanel, ARestoredHeightIsKeptBetween150And400)
{
    PanelFixture f;
    // The lower limit for a restored height is 150, not the 60 that dragging allows: a saved 20
    // comes back as 150. The 260 case shows that a value within the limits passes through
    // unchanged.
    for (const auto& [saved, expected] : { std::pair { 5000, 400 }, std::pair { 20, 150 }, std::pair { 260, 260 } })
    {
        RollViewState view;
        RollDisplayOptions display;
        // Filling both structures from the roll first keeps the other view settings valid, so the
        // height is the one thing that differs on restore.
        f.roll.storeViewState (view, display);
        view.exprPanelHeight = saved;
        f.roll.restoreViewState (view, display);
        EXPECT_EQ (f.roll.exprPanelHeight, expected) << saved;
    }
}

TEST (ExpressionPanel, LaneValuesMapWithAZeroZoneAndVelocitiesSpanTheArea)
{
    PanelFixture f;
    const auto v = f.value();
    // The lowest eleventh of the area is kept for zero. In an area 150 px high, value 0 lies about
    // 13.6 px above the bottom and value 1 at the top edge, and any height below the zero line
    // reads as exactly 0.
    EXPECT_NEAR (f.roll.laneValueToY (0.0), v.getBottom() - v.getHeight() / 11.0f, 0.01f);
    EXPECT_NEAR (f.roll.laneValueToY (1.0), v.getY(), 0.01f);
    EXPECT_EQ (f.roll.laneYToValue (v.getBottom() - 2.0f), 0.0) << "the zero zone reads 0";
    EXPECT_NEAR (f.roll.laneYToValue (f.roll.laneValueToY (0.37)), 0.37, 1e-5);
    // Velocities have no zero zone: the bottom edge gives 1, since 0 is not used for a sounding
    // note, and the top edge gives 127.
    EXPECT_EQ (f.roll.velocityFromY (v.getY()), 127);
    EXPECT_EQ (f.roll.velocityFromY (v.getBottom()), 1);
}

TEST (ExpressionPanel, HeaderButtonsSwitchLanesAndArmRecording)
{
    PanelFixture f;
    const auto l = f.layout();
    // The tab order is not the numbering of exprLaneMode: the tab at index 3 selects mode 1.
    f.clickAt (l.laneTabs[3].getCentre());
    EXPECT_EQ (f.roll.exprLaneMode, 1) << "Pressure (Z)";
    // The buttons are taken from a fresh layout because their places depend on the lane mode,
    // while the lane tabs keep using the layout read at the start.
    f.clickAt (f.layout().rec.getCentre());
    EXPECT_TRUE (f.roll.recordPressure) << "the record menu's pressure tick";
    f.clickAt (f.layout().snap.getCentre());
    EXPECT_FALSE (f.roll.exprSnapOn);
    f.clickAt (l.laneTabs[0].getCentre());
    EXPECT_EQ (f.roll.exprLaneMode, 0);
    f.clickAt (f.layout().release.getCentre());
    EXPECT_EQ (f.roll.velocityLaneMode, 1);
    // What rec arms follows the lane shown: pressure in the pressure lane above, pitch here in the
    // velocity lane.
    f.clickAt (f.layout().rec.getCentre());
    EXPECT_TRUE (f.roll.recordPitch);
    EXPECT_FALSE (f.roll.recordSlide);
}

TEST (ExpressionPanel, SimplifyReachesTheTransformsOnlyWhenTheyAreThere)
{
    PanelFixture f;
    const int id = f.addNote (60, 0.0, 2.0);
    f.roll.activeNoteId = id;
    f.roll.exprLaneMode = 2;
    f.clickAt (f.layout().simp.getCentre()); // no launcher: nothing happens, nothing breaks
    juce::String launched;
    // The launcher is a replaceable callback. This one writes down the action name, the note id
    // and the first number, and the expected text shows that the number matches the lane mode, 2.
    f.roll.transformLauncher = [&launched] (const juce::String& name, int note, int first, int) {
        launched = name + " " + juce::String (note) + " " + juce::String (first);
    };
    f.clickAt (f.layout().simp.getCentre());
    EXPECT_EQ (launched, "showSimplifyForExpressionLane " + juce::String (id) + " 2");
}

TEST (ExpressionPanelHover, TextsNameWhatAClickWouldDo)
{
    PanelFixture f;
    const auto l = f.layout();
    f.roll.onMove (PointerFixture::hover (l.laneTabs[0].getCentreX(), l.laneTabs[0].getCentreY()));
    EXPECT_EQ (f.roll.hoverHintText, "Velocity  |  Note strike intensity (MIDI velocity 0-127)");
    f.roll.onMove (PointerFixture::hover (f.value().getCentreX(), f.value().getCentreY()));
    EXPECT_EQ (f.roll.hoverHintText, "Velocity  |  Click/Drag: Set velocity  |  Ctrl+A: Select all");
    // No note is active in this fixture, so a curve lane has nothing to edit and its hint asks for
    // a note. The velocity lane works on notes directly and offers the edit at once.
    f.roll.exprLaneMode = 3;
    f.roll.onMove (PointerFixture::hover (f.value().getCentreX(), f.value().getCentreY()));
    EXPECT_EQ (f.roll.hoverHintText, "Pan / X (CC10)  |  Select a note to edit expression");
}

// ---- Velocity lane ----

namespace
{
/** True when the pixel is the selected bar's blue. */
bool isSelectedBlue (const juce::Image& image, juce::Point<float> p)
{
    // Each channel may differ by up to 11, so red 45 to 67, green 178 to 200 and blue from 237
    // upwards are accepted.
    const auto c = image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
    return std::abs (c.getRed() - 0x38) < 12 && std::abs (c.getGreen() - 0xbd) < 12 && std::abs (c.getBlue() - 0xf8) < 12;
}

// Gives the point at the top of a note's bar. Velocities 1 to 127 span the area in 126 steps, so
// in a 150 px area velocity 120 lies 119 / 126 * 150, about 141.7 px, above the bottom.
juce::Point<float> barHead (PanelFixture& f, double start, int velocity)
{
    const auto v = f.value();
    return { f.xAt (start), v.getBottom() - v.getHeight() * static_cast<float> (velocity - 1) / 126.0f };
}
} // namespace

TEST (VelocityLane, NotesSharingAStartShowOneBarUntilTheSecondIsSelected)
{
    PanelFixture f;
    const int a = f.addNote (60, 1.0, 1.0);
    const int b = f.addNote (64, 1.0, 1.0);
    // Velocities far apart keep the two bar heads at clearly different heights, so a pixel or a
    // hit can be put down to one note.
    f.store.setVelocity (a, 120);
    f.store.setVelocity (b, 30);
    f.roll.syncFromStore();
    f.roll.activeNoteId = a;
    auto image = f.paint();
    EXPECT_TRUE (isSelectedBlue (image, barHead (f, 1.0, 120)));
    // With neither an active nor a selected note the shared bar loses its blue, and the quieter
    // note still has no handle of its own.
    f.roll.activeNoteId = -1;
    image = f.paint();
    EXPECT_FALSE (isSelectedBlue (image, barHead (f, 1.0, 120)));
    EXPECT_NE (f.roll.hitTestVelocityHandle (barHead (f, 1.0, 30).x, barHead (f, 1.0, 30).y), b) << "no bar, no handle";
    f.roll.selectedNoteIds = { b };
    image = f.paint();
    EXPECT_TRUE (isSelectedBlue (image, barHead (f, 1.0, 30))) << "the selected second note gets its own bar";
    EXPECT_EQ (f.roll.hitTestVelocityHandle (barHead (f, 1.0, 30).x, barHead (f, 1.0, 30).y), b);
}

TEST (VelocityLane, ASweepFromEmptySpaceIsOneUndoStep)
{
    PanelFixture f;
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back (f.addNote (60 + i, 1.0 + i, 0.5));
    const auto v = f.value();
    const float y = v.getY() + v.getHeight() * 0.5f;
    const int expected = f.roll.velocityFromY (y);
    // Guards the test itself: if the sweep happened to set 100, the velocity the notes start with,
    // a sweep that did nothing would pass.
    ASSERT_NE (expected, 100);
    f.press (f.xAt (0.5), y); // no note starts here
    EXPECT_EQ (f.store.getUndoDepth(), 0u) << "nothing changed yet";
    // Steps of 0.05 beat bring the pointer close to each note start at 1, 2 and 3. The limit of
    // 3.05 leaves room for rounding in the repeated addition, so beat 3 is still reached.
    for (double b = 0.5; b <= 3.05; b += 0.05)
        f.drag (f.xAt (b), y);
    f.release (f.xAt (3.0), y);
    for (const int id : ids)
        EXPECT_EQ (f.stored (id).vel, expected);
    // Three notes changed but one step was recorded, and a single undo has to bring all of them
    // back to 100.
    EXPECT_EQ (f.store.getUndoDepth(), 1u);
    f.store.undo();
    for (const int id : ids)
        EXPECT_EQ (f.stored (id).vel, 100);
}

TEST (VelocityLane, ReleaseSweepsReachOneAndTheTopGives127)
{
    PanelFixture f;
    const int a = f.addNote (60, 1.0, 1.0);
    const int b = f.addNote (62, 2.0, 1.0);
    f.roll.velocityLaneMode = 1;
    const auto v = f.value();
    // Far below the area the result is held at 1, so a sweep that leaves the panel still sets the
    // lowest value. Mode 1 edits relVel and must leave vel alone.
    f.press (f.xAt (1.0), v.getBottom() + 50.0f);
    f.drag (f.xAt (2.0), v.getBottom() + 50.0f);
    f.release (f.xAt (2.0), v.getBottom() + 50.0f);
    EXPECT_EQ (f.stored (a).relVel, 1);
    EXPECT_EQ (f.stored (b).relVel, 1);
    EXPECT_EQ (f.stored (a).vel, 100) << "strike untouched";
    f.roll.velocityLaneMode = 0;
    f.clickAt ({ f.xAt (1.0), v.getY() });
    EXPECT_EQ (f.stored (a).vel, 127);
}
