/*
 * Exercises controller lanes in the expression panel, from picking a controller to drawing,
 * bending and deleting points, anchored LFOs, ruler ranges and hover texts. The fixture puts one
 * lane in the store, syncs the roll and makes that lane the shown one. Gestures are aimed with
 * beat and value converted to pixels, and outcomes are read back from the store. Edits made
 * directly in the store need syncFromStore() before the roll is used again, and selections need
 * both the lane id and the point indices.
 */
#include "ExpressionPanelTestSupport.h"

#include "pianoroll/panels/expression/LaneMaths.h"

#include <cmath>

using namespace vt::test;

namespace
{
/** A CC lane with the given points, shown in the open panel. */
struct LaneFixture : PanelFixture
{
    // Mode 4 shows a CC lane and activeCcLaneId says which, so both are set, after the sync has
    // given the roll the lane.
    explicit LaneFixture (std::vector<PitchPoint> points = {})
    {
        CCLane lane;
        lane.id = 7;
        lane.cc = 74;
        lane.color = 0xff22c55e;
        lane.CCP = std::move (points);
        store.setLanes ({ lane });
        roll.syncFromStore();
        roll.exprLaneMode = 4;
        roll.activeCcLaneId = 7;
    }

    // Reads the store afresh and returns a copy, so a test must call it again after each gesture.
    // A deleted lane comes back as an empty one.
    CCLane lane() const { return store.findLane (7).value_or (CCLane {}); }
    juce::Point<float> at (double beat, double v) const { return { xAt (beat), roll.laneValueToY (v) }; }
    // Gives the point's position as stored now. The index must exist, since it is not checked.
    juce::Point<float> pointAt (int i) const
    {
        const auto l = lane();
        return at (l.CCP[static_cast<size_t> (i)].t, l.CCP[static_cast<size_t> (i)].value);
    }
};

// Collects the texts of the choosable entries in menu order, going into submenus. Separators and
// submenu headings are left out, so front() and back() are real items.
std::vector<juce::String> allItems (const juce::PopupMenu& menu)
{
    std::vector<juce::String> out;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (! it.getItem().isSeparator && it.getItem().subMenu == nullptr)
            out.push_back (it.getItem().text);
    return out;
}
} // namespace

TEST (CcLanePicker, ItemsMapToControllersAndTheQuickListSkipsUnnamedOnes)
{
    using vt::roll::expr::pickerValue;
    // Item ids from 100 up stand for controllers as 100 + number, so 174 is controller 74. Ids 1
    // to 3 give negative values, and ids that belong to neither group give no value.
    EXPECT_EQ (pickerValue (100), 0);
    EXPECT_EQ (pickerValue (174), 74);
    EXPECT_EQ (pickerValue (227), 127);
    EXPECT_EQ (pickerValue (1), -1);
    EXPECT_EQ (pickerValue (2), -2);
    EXPECT_EQ (pickerValue (3), -99);
    EXPECT_FALSE (pickerValue (0).has_value());
    EXPECT_FALSE (pickerValue (50).has_value());

    const auto picker = vt::roll::expr::buildControllerPicker();
    std::vector<int> quick;
    // Without the recursive flag the iterator stays on the top level, so this sees the quick list
    // only. Controllers 3, 9, 14 and 15 are absent there, yet 3 is still found in the full set
    // below as "3: -".
    for (juce::PopupMenu::MenuItemIterator it (picker); it.next();)
        if (it.getItem().itemID >= 100)
            quick.push_back (it.getItem().itemID - 100);
    EXPECT_EQ (quick, (std::vector<int> { 0, 1, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13, 16, 17, 18, 19 }));
    const auto items = allItems (picker);
    EXPECT_NE (std::find (items.begin(), items.end(), "3: -"), items.end());
    EXPECT_NE (std::find (items.begin(), items.end(), "74: Brightness"), items.end());
    EXPECT_EQ (items.back(), "Channel Pressure (Aftertouch)");
}

// The menus' texts are plain letters any interface font draws; the Learn items carry their
// target as a drawn icon instead of a character the font may lack.
TEST (CcLanePicker, LearnItemsDrawTheirIconAndEveryTextIsPlain)
{
    struct Case
    {
        const char* name;
        juce::PopupMenu menu;
        const char* learnText;
        bool icon;
    };
    const Case cases[] = {
        { "picker", vt::roll::expr::buildControllerPicker(), "Learn...", true },
        { "lane menu", vt::roll::expr::buildCcLaneMenu (false, 1), "Learn", true },
        { "learning lane menu", vt::roll::expr::buildCcLaneMenu (true, 1), "Cancel Learn", false },
    };
    for (const auto& c : cases)
    {
        const juce::PopupMenu::Item* learn = nullptr;
        for (juce::PopupMenu::MenuItemIterator it (c.menu, true); it.next();)
        {
            const auto& text = it.getItem().text;
            // Printable ASCII runs from 0x20 to 0x7e; a symbol or a typographic ellipsis would
            // fail here.
            for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
                EXPECT_TRUE (*p >= 0x20 && *p < 0x7f) << c.name << ": \"" << text << "\" holds U+" << juce::String::toHexString ((int) *p);
            // Learn has id 3 in each of the three menus, so it is found by id and its text can be
            // checked separately.
            if (it.getItem().itemID == 3)
                learn = &it.getItem();
        }
        ASSERT_NE (learn, nullptr) << c.name;
        EXPECT_EQ (learn->text, c.learnText) << c.name;
        EXPECT_EQ (learn->image != nullptr, c.icon) << c.name;
    }
}

TEST (CcLaneTabs, PitchBendFromThePlusTabAddsAShownLaneThatPlaysPitchBend)
{
    PanelFixture f;
    f.paint();
    f.clickAt (f.roll.ccAddTabBounds.getCentre());
    // Answer 1 is the pitch bend item, which pickerValue turns into -1, the value the new lane
    // stores as its cc.
    f.menus->answer (1);
    const auto lanes = f.store.getLanes();
    ASSERT_EQ (lanes.size(), 1u);
    EXPECT_EQ (lanes[0].cc, -1);
    EXPECT_EQ (lanes[0].getDisplayName(), "Pitch Bend");
    EXPECT_EQ (f.roll.exprLaneMode, 4);
    EXPECT_EQ (f.roll.activeCcLaneId, lanes[0].id);
    EXPECT_EQ (f.store.getUndoDepth(), 0u) << "lane edits push no undo step";
}

TEST (CcLaneTabs, LearnFromTheLaneMenuAndCancelIt)
{
    LaneFixture f;
    f.paint();
    f.rightPress (f.roll.ccTabBounds[0].getCentre());
    ASSERT_FALSE (f.lastMenuItems().empty());
    EXPECT_EQ (f.lastMenuItems().front(), "Learn");
    f.menus->answer (3);
    EXPECT_EQ (f.roll.ccLearnLaneId, 7);
    f.rightPress (f.roll.ccTabBounds[0].getCentre());
    EXPECT_EQ (f.lastMenuItems().front(), "Cancel Learn");
    // The same id starts and cancels learning, depending on whether this lane is the one being
    // learnt.
    f.menus->answer (3);
    EXPECT_EQ (f.roll.ccLearnLaneId, -1);
    EXPECT_EQ (f.lane().cc, 74) << "the lane is left as it was";

    f.rightPress (f.roll.ccTabBounds[0].getCentre());
    // Channel items are numbered 100 + channel, so 105 sets channel 5.
    f.menus->answer (105);
    EXPECT_EQ (f.lane().ch, 5);
}

TEST (CcLaneTabs, DeletingOrUndoingAwayTheShownLaneShowsVelocity)
{
    LaneFixture f;
    f.paint();
    f.rightPress (f.roll.ccTabBounds[0].getCentre());
    f.menus->answer (2);
    EXPECT_TRUE (f.store.getLanes().empty());
    EXPECT_EQ (f.roll.exprLaneMode, 0);

    LaneFixture g;
    // Adding a lane pushes no undo step of its own, so without this snapshot the undo below would
    // have nothing to return to.
    g.store.pushUndoSnapshot(); // a state without the second lane
    g.roll.exprLaneMode = 0;
    vt::roll::expr::addCcLane (g.roll, 11);
    const int added = g.roll.activeCcLaneId;
    vt::roll::expr::startCcLearn (g.roll, added);
    g.roll.ccSelectionLaneId = added;
    g.roll.ccSelectedPoints = { 0 };
    EXPECT_EQ (g.roll.exprLaneMode, 4);
    g.store.undo();
    // Undo changes only the store. The sync has to notice that the shown lane is gone and then
    // drop the mode, active lane, learn target and point selection that still refer to it.
    g.roll.syncFromStore();
    EXPECT_EQ (g.roll.exprLaneMode, 0);
    EXPECT_EQ (g.roll.activeCcLaneId, -1);
    EXPECT_EQ (g.roll.ccLearnLaneId, -1);
    EXPECT_TRUE (g.roll.ccSelectedPoints.empty());
}

TEST (CcLaneCurve, NoPointsDrawOnlyTheGridOnePointAFlatDashedLine)
{
    LaneFixture f;
    const auto v = f.value();
    const auto probe = f.at (0.0, 0.62);
    auto image = f.paint();
    // The lane's green on either pixel row the line may cover.
    const int row = static_cast<int> (std::floor (probe.y));
    const auto greenAt = [&image, row] (int x) {
        for (const int y : { row, row + 1 })
            if (const auto c = image.getPixelAt (x, y); c.getGreen() > c.getRed() + 20 && c.getGreen() > c.getBlue() + 10)
                return true;
        return false;
    };
    int greens = 0;
    for (int x = static_cast<int> (v.getX()) + 2; x < static_cast<int> (v.getRight()) - 2; ++x)
        greens += greenAt (x);
    EXPECT_EQ (greens, 0);

    f.store.addLanePoint (7, 4.0, 0.62);
    f.roll.syncFromStore();
    image = f.paint();
    int left = 0, right = 0;
    for (int x = static_cast<int> (v.getX()) + 2; x < static_cast<int> (v.getRight()) - 2; ++x)
        if (std::abs (static_cast<float> (x) - f.xAt (4.0)) > 12.0f)
            (static_cast<float> (x) < f.xAt (4.0) ? left : right) += greenAt (x);
    // The line is dashed, so the test asks for more than 10 green columns on a side and not for an
    // unbroken run.
    EXPECT_GT (left, 10) << "the value runs to the left edge";
    EXPECT_GT (right, 10) << "and to the right";
}

TEST (CcLaneCurve, NewPointsSnapAtA150PixelArea)
{
    LaneFixture f;
    const auto v = f.value();
    int beat = 0;
    // The heights avoid the quarter lines on purpose, so an unsnapped value would show. The beats
    // go up by one each time, which keeps a click from landing on an earlier point.
    for (const float k : { 0.05f, 0.2f, 0.33f, 0.58f, 0.71f, 0.97f })
        f.clickAt ({ f.xAt (0.5 + beat++), v.getBottom() - v.getHeight() * k });
    const auto l = f.lane();
    ASSERT_EQ (l.CCP.size(), 6u);
    for (const auto& p : l.CCP)
        EXPECT_NEAR (std::remainder (p.value, 0.25), 0.0, 1e-9) << p.value;
}

TEST (CcLaneCurve, DoubleClicksDeleteInnerPointsOnly)
{
    LaneFixture f ({ { 0.0, 0.5 }, { 1.0, 0.7 }, { 2.0, 0.5 } });
    f.doubleClick (f.pointAt (0));
    f.doubleClick (f.pointAt (2));
    EXPECT_EQ (f.lane().CCP.size(), 3u);
    f.doubleClick (f.pointAt (1));
    EXPECT_EQ (f.lane().CCP.size(), 2u);
    // Only the delete that happened pushed a step; the two refused double clicks on the end points
    // left the history alone.
    EXPECT_EQ (f.store.getUndoDepth(), 1u);
}

TEST (CcLaneCurve, DeletingThreeOfFourLeavesTwo)
{
    LaneFixture f ({ { 0.0, 0.2 }, { 1.0, 0.4 }, { 2.0, 0.6 }, { 3.0, 0.8 } });
    f.roll.ccSelectionLaneId = 7;
    f.roll.ccSelectedPoints = { 1, 2, 3 };
    // A right press on a point inside the selection acts on the whole selection, hence the count
    // in the menu text.
    f.rightPress (f.pointAt (2));
    ASSERT_FALSE (f.lastMenuItems().empty());
    EXPECT_EQ (f.lastMenuItems().front(), "Delete 3 points");
    f.menus->answer (1);
    const auto l = f.lane();
    // A lane that has points is not cut below two here. Of the three selected points, the later
    // ones go and the earliest, at beat 1, is kept beside the unselected one.
    ASSERT_EQ (l.CCP.size(), 2u);
    EXPECT_DOUBLE_EQ (l.CCP[0].t, 0.0);
    EXPECT_DOUBLE_EQ (l.CCP[1].t, 1.0);
}

TEST (CcLaneCurve, AnAltBentSegmentBreaksBothPoints)
{
    LaneFixture f ({ { 0.0, 0.2 }, { 2.0, 0.2 }, { 4.0, 0.2 } });
    // Beat 1 is halfway along the first segment, away from either point, so the Alt drag takes
    // hold of the curve and pulls both facing handles up.
    f.dragPath (f.at (1.0, 0.2), f.at (1.0, 0.8), alt);
    auto l = f.lane();
    EXPECT_TRUE (l.CCP[0].broken);
    EXPECT_TRUE (l.CCP[1].broken);
    EXPECT_GT (l.CCP[0].hoy, 0.0);
    EXPECT_GT (l.CCP[1].hiy, 0.0);
    EXPECT_GT (l.valueAt (1.0), 0.3) << "the segment bulges towards the pointer";
    EXPECT_EQ (f.store.getUndoDepth(), 1u);

    // Point 0 is broken now: dragging its out handle leaves its in handle at rest.
    const float ppb = f.roll.getPixelsPerBeat();
    const auto p0 = f.pointAt (0);
    // Handles are stored as offsets from their point, in beats and in value. Beats become pixels
    // through the beat width and values through the area's height, subtracted because screen y
    // grows downwards.
    const juce::Point<float> outEnd (p0.x + static_cast<float> (l.CCP[0].hox) * ppb, p0.y - static_cast<float> (l.CCP[0].hoy) * f.value().getHeight());
    const double hoxBefore = l.CCP[0].hox;
    // Starts exactly at the handle's end so that the handle is picked up and not the point or the
    // segment.
    f.dragPath (outEnd, outEnd.translated (-30.0f, 10.0f));
    l = f.lane();
    EXPECT_NE (l.CCP[0].hox, hoxBefore);
    EXPECT_EQ (l.CCP[0].hix, 0.0);
    EXPECT_EQ (l.CCP[0].hiy, 0.0);
    EXPECT_EQ (f.store.getUndoDepth(), 2u);
}

TEST (CcLaneCurve, DraggedPointsStayInTimeOrder)
{
    LaneFixture f ({ { 0.0, 0.5 }, { 1.0, 0.5 }, { 2.0, 0.5 }, { 3.0, 0.5 }, { 4.0, 0.5 } });
    f.roll.exprSnapOn = false;
    f.dragPath (f.pointAt (1), f.at (3.5, 0.5));
    // The pointer asks for beat 3.5, but the next point is at 2.0, so the drag stops 0.001 before
    // it.
    EXPECT_NEAR (f.lane().CCP[1].t, 1.999, 1e-9);

    f.roll.ccSelectionLaneId = 7;
    f.roll.ccSelectedPoints = { 2, 3 };
    // Point 1 was left at 1.999, so the first of the group may go no lower than 1.999 + 0.001 =
    // 2.0. That is where it already stands, so the drag cannot carry the group past its neighbour.
    f.dragPath (f.pointAt (2), f.at (-5.0, 0.5));
    const auto l = f.lane();
    for (size_t i = 1; i < l.CCP.size(); ++i)
        EXPECT_LT (l.CCP[i - 1].t, l.CCP[i].t) << i;
    EXPECT_NEAR (l.CCP[2].t, 2.0, 1e-9) << "the group stops 0.001 after the unselected point";
}

TEST (CcLaneCurve, AnchoredLfosFollowTheirPointsAndAreGeneratedAgain)
{
    LaneFixture f ({ { 0.0, 0.5 }, { 2.0, 0.5 }, { 4.0, 0.5 } });
    auto seg = LfoSegment::forCcLane();
    seg.t0 = 2.0;
    seg.t1 = 4.0;
    // Ties the segment's ends to points 1 and 2, which lie at beats 2 and 4 like t0 and t1. Moving
    // a point must then move the end tied to it.
    seg.ai0 = 1;
    seg.ai1 = 2;
    seg.SP = { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } };
    // Generated once up front, so seg.GP can serve as the old curve in the comparisons during and
    // after the drag.
    vt::roll::expr::regenerateLaneLfo (seg);
    ASSERT_FALSE (seg.GP.empty());
    f.store.editLane (7, [&seg] (CCLane& l) { l.CCLFO = { seg }; });
    f.roll.syncFromStore();
    f.roll.exprSnapOn = false;

    f.press (f.pointAt (1).x, f.pointAt (1).y);
    f.drag (f.xAt (1.0), f.roll.laneValueToY (0.75)); // within 16 ms of the press: anchors move, points wait
    auto l = f.lane();
    EXPECT_NEAR (l.CCLFO[0].t0, 1.0, 1e-6);
    EXPECT_NEAR (l.CCLFO[0].p0, 0.75, 0.01);
    EXPECT_EQ (l.CCLFO[0].GP, seg.GP) << "not generated again yet";
    f.release (f.xAt (1.0), f.roll.laneValueToY (0.75));
    l = f.lane();
    // Generates again from the stored segment with its moved anchors. Equality shows that the
    // release built the curve from the final positions, without fixed numbers in the test.
    auto expected = l.CCLFO[0];
    vt::roll::expr::regenerateLaneLfo (expected);
    EXPECT_EQ (l.CCLFO[0].GP, expected.GP) << "generated once at release";
    EXPECT_NEAR (l.CCLFO[0].GP.front().t, 1.0, 1e-6);
    EXPECT_NE (l.CCLFO[0].GP, seg.GP);
}

TEST (CcLaneRuler, RangesSelectLanePointsAndShortOnesVanish)
{
    LaneFixture f ({ { 0.0, 0.5 }, { 1.0, 0.5 }, { 2.0, 0.5 }, { 3.0, 0.5 } });
    const float y = f.layout().ruler.getCentreY();
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier);
    // Beats 0.5 to 2.5 enclose the points at 1 and 2 and leave out those at 0 and 3.
    f.roll.onPress ({ { f.xAt (0.5), y }, right, 1 });
    f.roll.onDrag ({ { f.xAt (2.5), y }, right, 1 });
    f.roll.onRelease ({ { f.xAt (2.5), y }, right, 1 });
    EXPECT_TRUE (f.roll.ccRangeShown);
    EXPECT_EQ (f.roll.ccSelectedPoints, (std::set<int> { 1, 2 }));
    EXPECT_EQ (f.roll.ccSelectionLaneId, 7);
    f.roll.ccSelectedPoints.clear();
    // Press and release at one spot make a range without length, which hides the shown range and
    // selects nothing. The selection was emptied by hand just before, so any point found
    // afterwards would come from this press.
    f.roll.onPress ({ { f.xAt (1.2), y }, right, 1 });
    f.roll.onRelease ({ { f.xAt (1.2), y }, right, 1 });
    EXPECT_FALSE (f.roll.ccRangeShown);
    EXPECT_TRUE (f.roll.ccSelectedPoints.empty());
    // With Alt held the cursor stays at 1.37 and does not move to a grid position.
    f.clickAt ({ f.xAt (1.37), y }, alt);
    EXPECT_NEAR (f.roll.ccCursorBeat, 1.37, 0.01);
}

TEST (CcLaneHover, OverEmptySpaceTheStatusNamesTheLane)
{
    LaneFixture f ({ { 0.0, 0.2 }, { 4.0, 0.2 } });
    // The curve is flat at 0.2, so 0.9 is well clear of it and the hint begins with the name of
    // controller 74.
    f.roll.onMove (PointerFixture::hover (f.xAt (2.0), f.roll.laneValueToY (0.9)));
    EXPECT_TRUE (f.roll.hoverHintText.startsWith ("Brightness  |  ")) << f.roll.hoverHintText;
    // On the curve and midway between the two points, so the hint is the one for a segment and not
    // for a point.
    f.roll.onMove (PointerFixture::hover (f.xAt (2.0), f.roll.laneValueToY (0.2)));
    EXPECT_EQ (f.roll.hoverHintText, "Alt+Drag: Bend segment  |  RClick: Add LFO  |  Click: Add point");
}
