#include "../tools/PointerTestSupport.h"

#include "model/SketchStore.h"

#include <gtest/gtest.h>

using namespace vt::test;

// Copy, paste and Delete on the expression panel: a CC lane's range and points, a note's
// expression range and points.
namespace
{
juce::KeyPress ctrlKey (char upper) { return juce::KeyPress (upper, ctrl, 0); }
const juce::KeyPress deleteKey (juce::KeyPress::deleteKey);

struct PanelFixture : PointerFixture
{
    PanelFixture()
    {
        roll.exprPanelExpanded = true;
        roll.exprLaneMode = 4;
    }

    int addLane (std::vector<PitchPoint> points)
    {
        const int id = store.addLane (11, "Expression");
        store.editLane (id, [&points] (CCLane& l) { l.CCP = std::move (points); });
        roll.activeCcLaneId = id;
        roll.syncFromStore();
        return id;
    }

    int addCurvedNote (double start, double len, std::vector<PitchPoint> pressure)
    {
        NoteData n;
        n.nn = 60;
        n.start = start;
        n.len = len;
        n.PressP = std::move (pressure);
        const int id = store.insertNote (n);
        roll.syncFromStore();
        return id;
    }

    std::vector<PitchPoint> lanePoints (int laneId) const { return store.findLane (laneId)->CCP; }
};

std::vector<double> timesOf (const std::vector<PitchPoint>& pts)
{
    std::vector<double> out;
    for (const auto& p : pts)
        out.push_back (p.t);
    return out;
}

void expectTimes (const std::vector<PitchPoint>& pts, const std::vector<double>& expected, const char* name)
{
    ASSERT_EQ (pts.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (pts[i].t, expected[i], 1e-9) << name << " point " << i;
}
} // namespace

// The copied lane range keeps its shape relative to its start; it lands on the lane range,
// else at the lane cursor, else at the marker, replacing the points inside.
TEST (EditPointClipboards, LaneRangeCopyAndPaste)
{
    struct Case
    {
        const char* name;
        bool cursor;          // the lane cursor at beat 20
        bool range;           // the lane range 30..31 (half the copied length)
        std::vector<double> times;
        std::vector<double> values;
    };
    const std::vector<Case> cases {
        { "at the marker", false, false, { 9.0, 10.0, 11.0, 12.0005 }, { 0.1, 2.0 / 3.0, 1.0, 2.0 / 3.0 } },
        { "at the cursor", true, false, { 9.0, 11.0, 12.0005, 20.0, 21.0, 22.0 }, { 0.1, 0.9, 0.3, 2.0 / 3.0, 1.0, 2.0 / 3.0 } },
        { "into a narrower range", true, true, { 9.0, 11.0, 12.0005, 30.0, 30.5, 31.0 }, { 0.1, 0.9, 0.3, 2.0 / 3.0, 1.0, 2.0 / 3.0 } },
    };
    for (const auto& c : cases)
    {
        PanelFixture f;
        const int source = f.addLane ({ { 0.0, 0.0 }, { 3.0, 1.0 }, { 6.0, 0.0 } });
        // The range's ends in either order.
        f.roll.ccRangeShown = true;
        f.roll.ccRangeStart = 4.0;
        f.roll.ccRangeEnd = 2.0;
        EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('C'))) << c.name;
        ASSERT_EQ (f.roll.laneClipboard.size(), 3u) << c.name;
        EXPECT_DOUBLE_EQ (f.roll.laneClipboard[1].t, 0.5) << c.name;
        EXPECT_DOUBLE_EQ (f.roll.laneClipboardSpan, 2.0) << c.name;
        EXPECT_EQ (f.roll.laneClipboardLaneId, source) << c.name;

        // A point at 11 inside the target goes; 12.0005 is within reach of the placed end
        // point and only takes its value.
        const int target = f.addLane ({ { 9.0, 0.1 }, { 11.0, 0.9 }, { 12.0005, 0.3 } });
        f.roll.ccRangeShown = c.range;
        f.roll.ccRangeStart = 30.0;
        f.roll.ccRangeEnd = 31.0;
        f.roll.ccCursorShown = c.cursor;
        f.roll.ccCursorBeat = 20.0;
        f.roll.playStartBeat = 10.0;
        const auto depth = f.store.getUndoDepth();
        EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('V'))) << c.name;
        EXPECT_EQ (f.store.getUndoDepth(), depth + 1) << c.name;
        const auto pts = f.lanePoints (target);
        expectTimes (pts, c.times, c.name);
        for (size_t i = 0; i < pts.size() && i < c.values.size(); ++i)
            EXPECT_NEAR (pts[i].value, c.values[i], 1e-9) << c.name << " value " << i;
        EXPECT_EQ (f.roll.ccLanes.size(), 2u);
        EXPECT_EQ (timesOf (f.roll.ccLanes.back().CCP), timesOf (pts)) << c.name << ": the roll's copy follows";
        EXPECT_EQ (f.roll.selectedNoteIds.size(), 0u) << c.name << ": no notes pasted";

        f.roll.keyPressed (ctrlKey ('Z'));
        expectTimes (f.lanePoints (target), { 9.0, 11.0, 12.0005 }, c.name);
    }
}

// With the lane range shown the copy key is the lane's, also when it finds nothing to copy.
TEST (EditPointClipboards, LaneCopyOfNothingLeavesTheNoteClipboard)
{
    PanelFixture f;
    f.addLane ({ { 0.0, 0.2 } });
    const int note = f.addNote (60, 1.0, 1.0);
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = { note };
    f.roll.ccRangeShown = true;
    f.roll.ccRangeStart = f.roll.ccRangeEnd = 2.0;
    EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('C')));
    EXPECT_TRUE (f.roll.laneClipboard.empty());
    EXPECT_TRUE (f.roll.noteClipboard.empty());

    // Cut still takes the notes.
    f.roll.ccRangeEnd = 3.0;
    EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('X')));
    EXPECT_EQ (f.roll.noteClipboard.size(), 1u);
    EXPECT_FALSE (f.store.findNote (note).has_value());
}

// An expression range is copied as fractions of its note and scaled into the target range
// with its handles; into a range of its own length the shape comes back unchanged.
TEST (EditPointClipboards, ExpressionRangeScalesIntoTheTarget)
{
    PanelFixture f;
    f.roll.exprLaneMode = 1;
    PitchPoint peak (0.5, 0.8);
    peak.hix = -0.1;
    peak.hox = 0.1;
    peak.hoy = 0.05;
    const int source = f.addCurvedNote (0.0, 4.0, { { 0.0, 0.2 }, peak, { 1.0, 0.2 } });
    const int target = f.addCurvedNote (8.0, 4.0, { { 0.0, 1.0 }, { 1.0, 0.4 } });
    f.roll.exprRangeShown = true;
    f.roll.exprRangeNoteId = source;
    f.roll.exprRangeStart = 0.75;
    f.roll.exprRangeEnd = 0.25;
    EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('C')));
    ASSERT_EQ (f.roll.curveClipboard.size(), 3u);
    EXPECT_EQ (f.roll.curveClipboardSource, 1);
    EXPECT_DOUBLE_EQ (f.roll.curveClipboardSpan, 0.5);
    EXPECT_EQ (f.roll.laneClipboardLaneId, -1) << "the lane clipboard gets a copy";
    EXPECT_NEAR (f.roll.curveClipboard[0].value, 0.5, 1e-9) << "the value at the range's start";

    // Into the target's range 0..0.25: half the copied length.
    f.roll.activeNoteId = target;
    f.roll.exprRangeNoteId = target;
    f.roll.exprRangeStart = 0.0;
    f.roll.exprRangeEnd = 0.25;
    const auto depth = f.store.getUndoDepth();
    EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('V')));
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    auto pts = f.stored (target).PressP;
    expectTimes (pts, { 0.0, 0.125, 0.25, 1.0 }, "narrower range");
    ASSERT_EQ (pts.size(), 4u);
    EXPECT_NEAR (pts[0].value, 0.5, 1e-9) << "the point at 0 gives way to the placed start";
    EXPECT_NEAR (pts[1].value, 0.8, 1e-9);
    EXPECT_NEAR (pts[1].hix, -0.05, 1e-9);
    EXPECT_NEAR (pts[1].hox, 0.05, 1e-9);
    EXPECT_NEAR (pts[1].hoy, 0.05, 1e-9) << "value offsets stay";
    EXPECT_NEAR (pts[3].value, 0.4, 1e-9);
    EXPECT_EQ (f.stored (source).PressP.size(), 3u);

    // No range on the target: from its cursor, for the copied length.
    f.roll.exprRangeShown = false;
    f.roll.exprCursorShown = true;
    f.roll.exprCursorNoteId = target;
    f.roll.exprCursorTime = 0.5;
    f.roll.keyPressed (ctrlKey ('V'));
    pts = f.stored (target).PressP;
    expectTimes (pts, { 0.0, 0.125, 0.25, 0.5, 0.75, 1.0 }, "from the cursor");
    ASSERT_EQ (pts.size(), 6u);
    EXPECT_NEAR (pts[4].hix, -0.1, 1e-9) << "the same length gives the same handles";
    EXPECT_NEAR (pts[5].value, 0.5, 1e-9);

    // Without a cursor on the note: from the marker, a tenth into it.
    f.roll.exprCursorShown = false;
    f.roll.playStartBeat = 8.4;
    f.roll.keyPressed (ctrlKey ('V'));
    expectTimes (f.stored (target).PressP, { 0.0, 0.1, 0.35, 0.6, 0.75, 1.0 }, "from the marker");
    EXPECT_EQ (f.store.getNumNotes(), 2u) << "no notes pasted";
}

// Delete takes the selected expression points, never below 2; a 2-point curve lets the key
// go on to the notes.
TEST (EditPointClipboards, DeleteExpressionPoints)
{
    PanelFixture f;
    f.roll.exprLaneMode = 1;
    const int id = f.addCurvedNote (0.0, 2.0, { { 0.0, 0.2 }, { 0.5, 0.8 }, { 1.0, 0.2 } });
    f.roll.activeNoteId = id;
    f.roll.exprSelectedPoints = { 1, 2 };
    f.roll.exprSelectionNoteId = id;
    const auto depth = f.store.getUndoDepth();
    EXPECT_TRUE (f.roll.keyPressed (deleteKey));
    EXPECT_EQ (timesOf (f.stored (id).PressP), (std::vector<double> { 0.0, 0.5 })) << "only the higher one goes";
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    EXPECT_TRUE (f.roll.exprSelectedPoints.empty());
    EXPECT_EQ (f.roll.exprSelectionNoteId, -1);

    f.roll.exprSelectedPoints = { 0, 1 };
    f.roll.exprSelectionNoteId = id;
    f.roll.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_FALSE (f.store.findNote (id).has_value()) << "a 2-point curve: the key deletes the active note";
}

// Delete takes the selected points of the shown lane as its menu does, not the active note.
TEST (EditPointClipboards, DeleteLanePoints)
{
    PanelFixture f;
    const int lane = f.addLane ({ { 0.0, 0.1 }, { 1.0, 0.2 }, { 2.0, 0.3 }, { 3.0, 0.4 } });
    const int note = f.addNote (60, 0.0, 1.0);
    f.roll.syncFromStore();
    f.roll.activeNoteId = note;
    f.roll.ccSelectedPoints = { 0, 2, 3 };
    f.roll.ccSelectionLaneId = lane;
    const auto depth = f.store.getUndoDepth();
    EXPECT_TRUE (f.roll.keyPressed (deleteKey));
    EXPECT_EQ (timesOf (f.lanePoints (lane)), (std::vector<double> { 0.0, 1.0 }));
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    EXPECT_TRUE (f.roll.ccSelectedPoints.empty());
    EXPECT_TRUE (f.store.findNote (note).has_value());
    f.roll.keyPressed (ctrlKey ('Z'));
    EXPECT_EQ (f.lanePoints (lane).size(), 4u);
}

// Deselect switches off the panel's ranges and cursors; Ctrl+Q on selected expression points
// opens the expression Simplify.
TEST (EditPointClipboards, DeselectAndSimplify)
{
    PanelFixture f;
    f.roll.ccRangeShown = f.roll.ccCursorShown = f.roll.exprRangeShown = f.roll.exprCursorShown = true;
    EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('D')));
    EXPECT_FALSE (f.roll.ccRangeShown);
    EXPECT_FALSE (f.roll.ccCursorShown);
    EXPECT_FALSE (f.roll.exprRangeShown);
    EXPECT_FALSE (f.roll.exprCursorShown);

    std::vector<std::pair<juce::String, int>> launched;
    f.roll.transformLauncher = [&launched] (const juce::String& name, int id, int, int) { launched.emplace_back (name, id); };
    f.roll.exprLaneMode = 1;
    const int id = f.addCurvedNote (0.0, 2.0, { { 0.0, 0.2 }, { 0.5, 0.8 }, { 1.0, 0.2 } });
    f.roll.selectedNoteIds = { id };
    f.roll.exprSelectedPoints = { 0, 1 };
    f.roll.exprSelectionNoteId = id;
    EXPECT_TRUE (f.roll.keyPressed (ctrlKey ('Q')));
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (launched[0].first, "showSimplifyExpressionDialog");
    EXPECT_EQ (launched[0].second, id);
}
