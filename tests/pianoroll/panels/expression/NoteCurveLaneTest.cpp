/*
 * Edits a note's pressure curve through the panel with clicks, drags and menu answers, then reads
 * the curve back from the store. The fixture makes a four-beat note active with the pressure lane
 * shown, and at() and pointAt() turn curve positions into pixels. Selected points are indices into
 * the curve of the note named by exprSelectionNoteId, so tests that preset a selection set both
 * fields.
 */
#include "ExpressionPanelTestSupport.h"

#include <cmath>

using namespace vt::test;

namespace
{
/** An active note over beats 0..4 whose pressure curve is given, the panel on pressure. */
struct CurveLaneFixture : PanelFixture
{
    explicit CurveLaneFixture (std::vector<PitchPoint> pressure = { { 0.0, 0.5 }, { 0.5, 0.5 }, { 1.0, 0.5 } })
    {
        roll.zoomX = 4.0f; // the note spans half the width
        NoteData n;
        n.nn = 60;
        n.len = 4.0;
        n.PressP = std::move (pressure);
        id = store.insertNote (n);
        // The roll has to know the inserted note before it is made active.
        roll.syncFromStore();
        roll.activeNoteId = id;
        roll.exprLaneMode = 1;
    }

    // Reads the store on each call, so pointAt() finds a point where the last gesture left it.
    const std::vector<PitchPoint> curve() const { return stored (id).PressP; }
    // Curve times are fractions of the note, which starts at beat 0 and is four beats long: time
    // 0.25 lies at beat 1.
    juce::Point<float> at (double t, double v) const { return { xAt (4.0 * t), roll.laneValueToY (v) }; }
    juce::Point<float> pointAt (int i) const
    {
        const auto c = curve();
        return at (c[static_cast<size_t> (i)].t, c[static_cast<size_t> (i)].value);
    }

    int id = -1;
};
} // namespace

TEST (NoteCurveLane, NewPointsSnapToTheValueStepOfTheAreaHeight)
{
    struct Case
    {
        int height;
        double step;
    };
    // A taller area gives finer steps. The starting value 0.5 is a multiple of all three, so the
    // whole curve can be checked after each click, old points included.
    for (const auto c : { Case { 150, 0.25 }, Case { 180, 0.1 }, Case { 300, 0.05 } })
    {
        CurveLaneFixture f ({ { 0.0, 0.5 }, { 1.0, 0.5 } });
        f.roll.exprPanelHeight = c.height;
        f.roll.updateLayoutMetrics();
        const auto v = f.value();
        // One number sets both places of a click: 0.23 means beat 1.53, at 23 percent of the
        // area's height.
        for (const float k : { 0.23f, 0.41f, 0.67f })
        {
            const double before = f.curve().size();
            f.clickAt ({ f.xAt (1.3 + k), v.getBottom() - v.getHeight() * k });
            ASSERT_EQ (f.curve().size(), before + 1);
            // std::remainder measures the signed distance to the nearest multiple, so a value a
            // hair below a step passes as well as one just above it.
            for (const auto& p : f.curve())
                EXPECT_NEAR (std::remainder (p.value, c.step), 0.0, 1e-9) << "height " << c.height << " value " << p.value;
        }
        // Alt leaves the value where the pointer is.
        f.clickAt ({ f.xAt (3.1), v.getBottom() - v.getHeight() * 0.43f }, alt);
        // The points made so far all lie on a step, so one that is off it must be the point added
        // with Alt.
        bool unsnapped = false;
        for (const auto& p : f.curve())
            unsnapped = unsnapped || std::abs (std::remainder (p.value, c.step)) > 1e-6;
        EXPECT_TRUE (unsnapped) << c.height;
    }
}

TEST (NoteCurveLane, ADraggedPointStopsShortOfItsNeighbours)
{
    CurveLaneFixture f ({ { 0.0, 0.5 }, { 0.25, 0.5 }, { 0.5, 0.5 }, { 1.0, 0.5 } });
    f.dragPath (f.pointAt (1), { f.xAt (3.5), f.pointAt (1).y });
    // Beat 3.5 would be time 0.875, but the next point at 0.5 holds the dragged one at 0.499.
    // Pulled the other way it stops at 0.001, just after the first point.
    EXPECT_NEAR (f.curve()[1].t, 0.499, 1e-9);
    f.dragPath (f.pointAt (1), { f.xAt (-3.0), f.pointAt (1).y });
    EXPECT_NEAR (f.curve()[1].t, 0.001, 1e-9);
    f.dragPath (f.pointAt (3), { f.xAt (9.0), f.pointAt (3).y });
    EXPECT_DOUBLE_EQ (f.curve()[3].t, 1.0) << "the last point reaches the end";
    // Neighbours closer than 0.002: the point keeps its time.
    CurveLaneFixture tight ({ { 0.0, 0.5 }, { 0.5, 0.2 }, { 0.5005, 0.5 }, { 0.501, 0.5 }, { 1.0, 0.5 } });
    tight.roll.exprSnapOn = false;
    // The pointer also rises 20 px, so the value changes and the drag is still recorded as an undo
    // step although the time cannot move.
    tight.dragPath (tight.pointAt (2), { tight.xAt (3.0), tight.pointAt (2).y - 20.0f });
    EXPECT_DOUBLE_EQ (tight.curve()[2].t, 0.5005);
    EXPECT_EQ (tight.store.getUndoDepth(), 1u) << "one drag, one step";
}

TEST (NoteCurveLane, AGroupDraggedPastANeighbourKeepsItsOrder)
{
    CurveLaneFixture f ({ { 0.0, 0.5 }, { 0.2, 0.5 }, { 0.3, 0.5 }, { 0.6, 0.5 }, { 1.0, 0.5 } });
    f.roll.exprSelectionNoteId = f.id;
    f.roll.exprSelectedPoints = { 1, 2 };
    // The pull to beat 3.9 is cut to a shift of 0.299: the two points go from 0.2 and 0.3 to 0.499
    // and 0.599, short of the one at 0.6.
    f.dragPath (f.pointAt (1), { f.xAt (3.9), f.pointAt (1).y });
    const auto c = f.curve();
    ASSERT_EQ (c.size(), 5u);
    for (size_t i = 1; i < c.size(); ++i)
        EXPECT_LT (c[i - 1].t, c[i].t) << i;
    EXPECT_NEAR (c[2].t, 0.599, 1e-9) << "the group stops 0.001 before the unselected point";
    EXPECT_NEAR (c[2].t - c[1].t, 0.1, 1e-9) << "and keeps its shape";
}

TEST (NoteCurveLane, RightClickOnAnUnselectedPointOffersItsOwnMenu)
{
    CurveLaneFixture f ({ { 0.0, 1.0 }, { 1.0, 1.0 } });
    f.roll.exprSelectionNoteId = f.id;
    f.roll.exprSelectedPoints = { 0 };
    f.rightPress (f.pointAt (1));
    EXPECT_EQ (f.lastMenuItems(), (std::vector<juce::String> { "Delete 1 point", "Copy value (127)" }));
    // A right press on an unselected point moves the selection to it, so the menu acts on the
    // point under the pointer and not on point 0.
    EXPECT_EQ (f.roll.exprSelectedPoints, std::set<int> { 1 });
    f.menus->answer (1);
    EXPECT_EQ (f.curve().size(), 2u) << "a curve keeps two points";
    // Item 2 copies the value, shown as 127 for 1.0. That fills the clipboard, which is why the
    // next menu has a paste item too.
    f.menus->answer (2);
    f.rightPress (f.pointAt (0));
    EXPECT_EQ (f.lastMenuItems(), (std::vector<juce::String> { "Delete 1 point", "Copy value (127)", "Paste value (127) to 1 point" }));
}

TEST (NoteCurveLane, DeleteAndPasteActOnTheSelection)
{
    CurveLaneFixture f ({ { 0.0, 0.1 }, { 0.25, 0.2 }, { 0.5, 0.3 }, { 0.75, 0.4 }, { 1.0, 0.5 } });
    f.roll.exprSelectionNoteId = f.id;
    f.roll.exprSelectedPoints = { 1, 2, 3 };
    // Point 2 is already selected, so the press keeps all three points and the menu counts them.
    f.rightPress (f.pointAt (2));
    const auto items = f.lastMenuItems();
    ASSERT_FALSE (items.empty());
    EXPECT_EQ (items.front(), "Delete 3 points");
    EXPECT_EQ (items.back(), "Simplify 3 points  (Ctrl+Q)");
    f.roll.exprValueClipboard = 0.9;
    // The menu is opened again after the clipboard is filled, which makes paste the third item.
    f.rightPress (f.pointAt (2));
    f.menus->answer (3);
    const auto c = f.curve();
    EXPECT_DOUBLE_EQ (c[1].value, 0.9);
    EXPECT_DOUBLE_EQ (c[3].value, 0.9);
    EXPECT_DOUBLE_EQ (c[4].value, 0.5);
    f.rightPress (f.pointAt (2));
    f.menus->answer (1);
    // Deleting three of the five points leaves the first and the last, the two that a curve needs.
    EXPECT_EQ (f.curve().size(), 2u);
}

TEST (NoteCurveLane, ADoubleClickRemovesInnerPointsButNeverTheFirst)
{
    CurveLaneFixture f;
    f.doubleClick (f.pointAt (0));
    EXPECT_EQ (f.curve().size(), 3u);
    f.doubleClick (f.pointAt (1));
    EXPECT_EQ (f.curve().size(), 2u);
    // With the inner point gone, index 1 is now the last point, and it has to stay.
    f.doubleClick (f.pointAt (1));
    EXPECT_EQ (f.curve().size(), 2u) << "never fewer than two";
}

TEST (NoteCurveLane, AltClickStraightensAPointWithHandles)
{
    PitchPoint bent { 0.5, 0.5 };
    bent.hox = 0.1;
    bent.hoy = 0.2;
    bent.hix = -0.1;
    bent.hiy = -0.2;
    CurveLaneFixture f ({ { 0.0, 0.5 }, bent, { 1.0, 0.5 } });
    f.clickAt (f.pointAt (1), alt);
    EXPECT_FALSE (f.curve()[1].hasHandles());
    EXPECT_EQ (f.store.getUndoDepth(), 1u);
}

TEST (NoteCurveLane, RulerRangesSelectPointsAndTinyOnesVanish)
{
    CurveLaneFixture f ({ { 0.0, 0.5 }, { 0.25, 0.5 }, { 0.5, 0.5 }, { 1.0, 0.5 } });
    const float y = f.layout().ruler.getCentreY();
    const juce::ModifierKeys rightAlt (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier);
    // Beats 0.9 to 2.1 are times 0.225 to 0.525, which take in the points at 0.25 and 0.5 but
    // neither end.
    f.roll.onPress ({ { f.xAt (0.9), y }, rightButton, 1 });
    f.roll.onDrag ({ { f.xAt (2.1), y }, rightButton, 1 });
    f.roll.onRelease ({ { f.xAt (2.1), y }, rightButton, 1 });
    EXPECT_TRUE (f.roll.exprRangeShown);
    EXPECT_EQ (f.roll.exprSelectedPoints, (std::set<int> { 1, 2 }));
    f.roll.exprSelectedPoints.clear();
    f.roll.onPress ({ { f.xAt (1.0), y }, rightAlt, 1 });
    // The limit of 0.005 of the note is 0.02 beat here. Half a pixel stays below that, so the
    // gesture leaves neither a range nor a selection.
    f.roll.onDrag ({ { f.xAt (1.0) + 0.5f, y }, rightAlt, 1 });
    f.roll.onRelease ({ { f.xAt (1.0) + 0.5f, y }, rightAlt, 1 });
    EXPECT_FALSE (f.roll.exprRangeShown) << "under 0.005 of the note";
    EXPECT_TRUE (f.roll.exprSelectedPoints.empty());

    f.roll.timeSnapOn = true;
    // Time snap is on to show that Alt overrides it: beat 1.37 is time 0.3425, and the cursor must
    // lie within 0.002 of it.
    f.clickAt ({ f.xAt (1.37), y }, alt);
    EXPECT_TRUE (f.roll.exprCursorShown);
    EXPECT_NEAR (f.roll.exprCursorTime, 1.37 / 4.0, 0.002) << "Alt: exactly under the pointer";
}

TEST (NoteCurveLane, TheSegmentsLfoItemOpensTheLfoDialogOnThatCurve)
{
    CurveLaneFixture f;
    // The curve is flat at 0.5, so a press at 0.95 is well away from its points and brings up the
    // menu of the segment instead of a point's.
    f.rightPress (f.at (0.1, 0.95));
    ASSERT_EQ (f.lastMenuItems(), (std::vector<juce::String> { "Add LFO..." }));
    juce::PopupMenu::MenuItemIterator it (f.menus->menus.back());
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().isEnabled);
    f.menus->answer (1);
    EXPECT_NE (f.roll.lfoDialog, nullptr);
}
