/*
 * Covers the Select and Cut tools on the note grid: rubber-band selection, group moves and copies,
 * stretching by box handles, and splitting notes along a line. Most tests add notes, send a press,
 * drag and release, and then compare the store's notes, the selection and the undo depth; a few
 * call the selecting or slicing method directly. Edits made straight in the store have to be
 * synced into the roll before the pointer acts on them. A gesture that changes notes is expected
 * to cost one undo step, and one that changes nothing should cost none.
 */
#include "PointerTestSupport.h"

#include "generators/BuiltInTunings.h"
#include "generators/TuningSnap.h"

#include <cmath>

using namespace vt::test;

namespace
{
struct SelectFixture : PointerFixture
{
    SelectFixture() { roll.selectTool (RollTool::select); }
};

/** Tuning Snap on with 31-EDO. */
void snapTo31Edo (PianoRollEditor& roll)
{
    const auto tunings = getBuiltInTunings();
    // Looks the tuning up by name, so the tests do not depend on its place in the list.
    for (size_t i = 0; i < tunings.size(); ++i)
        if (tunings[i].name == "31-EDO")
            roll.tuningIndex = static_cast<int> (i);
    // Fails if the name was not found. A fatal assertion returns from this helper alone, so the
    // calling test carries on after it.
    ASSERT_EQ (tunings[static_cast<size_t> (roll.tuningIndex)].name, "31-EDO");
    roll.tuningSnapOn = true;
}

/** Whether every point of a note's curve sounds on a 31-EDO step (and it has a curve). */
::testing::AssertionResult on31Edo (const NoteData& n)
{
    // An empty curve has to fail explicitly, since the loop below would find nothing wrong with
    // it.
    if (n.PP.empty())
        return ::testing::AssertionFailure() << "pitch " << n.nn << " has no curve";
    // What sounds is the row plus the curve value. A 31-EDO step is 12 / 31, about 0.387
    // semitones, so at most one in twelve whole-semitone pitches lies on a step without an offset.
    for (const auto& p : n.PP)
        if (std::abs (n.nn + p.value - vt::nearestEdoGridPitch (n.nn + p.value, 31)) > 1.0e-6)
            return ::testing::AssertionFailure() << "pitch " << n.nn << " + " << p.value << " is off the tuning";
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (SelectTool, TheRubberBandSelectsWhatItTouchesButNeverAGhost)
{
    SelectFixture f;
    const int a = f.addNote (60, 1.0, 1.0);
    const int b = f.addNote (62, 2.0, 1.0);
    // Lies well inside the band, so being ghosted is what keeps it out of the selection.
    const int ghost = f.addNote (61, 1.5, 1.0);
    f.store.setGhosted (ghost, true);
    f.roll.syncFromStore();
    f.addNote (70, 1.0, 1.0); // outside the band

    f.press (f.xAt (0.5), f.yAt (63));
    EXPECT_TRUE (f.roll.marqueeActive);
    // The band ends at beat 2.5, halfway through the second note: partial cover is enough to
    // select.
    f.drag (f.xAt (2.5), f.yAt (59));
    f.release (f.xAt (2.5), f.yAt (59));
    EXPECT_FALSE (f.roll.marqueeActive);
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> { a, b }));
    // The active note is the selected one with the lowest id.
    EXPECT_EQ (f.roll.activeNoteId, std::min (a, b));

    // The first band's selection is still in place here, so an empty band must clear it and not
    // just add nothing.
    f.press (f.xAt (5.0), f.yAt (52));
    f.drag (f.xAt (6.0), f.yAt (50));
    f.release (f.xAt (6.0), f.yAt (50));
    EXPECT_TRUE (f.roll.selectedNoteIds.empty());
    EXPECT_EQ (f.roll.activeNoteId, -1) << "a band that selected nothing leaves no active note";
}

TEST (SelectTool, ACurveThroughTheBandIsSelectedAndAnEdgeGrazeIsNot)
{
    SelectFixture f;
    const int curved = f.addNote (60, 1.0, 2.0);
    // The peak is pitch 66 at beat 2, the middle of the note, which is where the first band below
    // is placed.
    f.store.setPitchCurve (curved, { { 0.0, 0.0 }, { 0.5, 6.0 }, { 1.0, 0.0 } });
    const int plain = f.addNote (50, 1.0, 1.0);
    f.roll.syncFromStore();
    // The band covers the curve's peak rows but not the note's own row.
    f.roll.marqueeSelect (f.xAt (1.8), f.yAt (67), f.xAt (2.2), f.yAt (65), false);
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> { curved }));
    // Only the outer 2 px of the plain note's right edge.
    f.roll.marqueeSelect (f.xAt (2.0) - 1.0f, f.yAt (50), f.xAt (2.5), f.yAt (50), false);
    EXPECT_TRUE (f.roll.selectedNoteIds.empty());
    // Four pixels reach past the 2 px margin at the note's edge, so the same band now selects it.
    f.roll.marqueeSelect (f.xAt (2.0) - 4.0f, f.yAt (50), f.xAt (2.5), f.yAt (50), false);
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> { plain }));
}

TEST (SelectTool, AGroupMoveIsOneStoreChangePerStepAndOneUndo)
{
    SelectFixture f;
    const int a = f.addNote (60, 1.0, 1.0);
    const int b = f.addNote (64, 2.0, 1.0);
    f.roll.selectedNoteIds = { a, b };
    const auto depth = f.store.getUndoDepth();
    f.press (f.xAt (1.5), f.yAt (60));
    EXPECT_TRUE (f.roll.groupMoveActive);
    // Taken after the press, so that only the drag step's change is counted.
    const auto before = f.store.getChangeCounter();
    // One beat right and two rows up from the press point; both selected notes must shift by that
    // same amount.
    f.drag (f.xAt (2.5), f.yAt (62));
    EXPECT_EQ (f.store.getChangeCounter(), before + 1);
    f.release (f.xAt (2.5), f.yAt (62));
    EXPECT_EQ (f.stored (a).nn, 62);
    EXPECT_DOUBLE_EQ (f.stored (a).start, 2.0);
    EXPECT_EQ (f.stored (b).nn, 66);
    EXPECT_DOUBLE_EQ (f.stored (b).start, 3.0);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    f.store.undo();
    EXPECT_DOUBLE_EQ (f.stored (a).start, 1.0);
    EXPECT_EQ (f.stored (b).nn, 64);
}

TEST (SelectTool, AShiftDragCopiesFromFivePixelsAndTheSourcesStay)
{
    SelectFixture f;
    const int a = f.addNote (60, 1.0, 1.0);
    const int b = f.addNote (64, 2.0, 1.0);
    f.roll.selectedNoteIds = { a, b };
    f.press (f.xAt (1.5), f.yAt (60), shift);
    // Three pixels is under the threshold, so no copies exist yet.
    f.drag (f.xAt (1.5) + 3.0f, f.yAt (60), shift);
    EXPECT_EQ (f.store.getNumNotes(), 2u);
    f.drag (f.xAt (2.5), f.yAt (60), shift);
    // Shift is already up at the release, and the copies remain.
    f.release (f.xAt (2.5), f.yAt (60));
    ASSERT_EQ (f.store.getNumNotes(), 4u);
    EXPECT_DOUBLE_EQ (f.stored (a).start, 1.0);
    EXPECT_DOUBLE_EQ (f.stored (b).start, 2.0);
    // The selection has passed from the sources to the copies, so the drag moves the copies.
    EXPECT_EQ (f.roll.selectedNoteIds.count (a), 0u);
    // The copies belong at beats 2 and 3; one left lying on its source at beat 1 would fail.
    for (const int id : f.roll.selectedNoteIds)
        EXPECT_GE (f.stored (id).start, 2.0) << "the copies moved";
}

TEST (SelectTool, BoxHandlesStretchTimeAndPitch)
{
    SelectFixture f;
    const int id = f.addNote (60, 1.0, 1.0);
    f.store.setPitchCurve (id, { { 0.0, 0.0 }, { 1.0, 3.0 } });
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = { id };
    const auto box = f.roll.getSelectedNotesBounds();
    // The box includes the curve: row 60 plus the end value 3 gives 63.
    EXPECT_DOUBLE_EQ (box.maxPitch, 63.0);
    const float r = f.roll.getRowHeight();
    // Top edge of a pitch's row, for pitches that need not be whole.
    const auto rowY = [&] (double pitch) { return static_cast<float> (f.roll.gridTop) + r * (127.0f - static_cast<float> (pitch) - f.roll.scrollY); };
    const float midX = (f.xAt (1.0) + f.xAt (2.0)) * 0.5f;
    // The box's upper edge lies 15 % into the top row, so the handle is aimed at there and not at
    // the row's edge.
    const float top = rowY (63.0) + 0.15f * r;
    // Handle 1 is the one at the middle of the top edge. Asserted first, because a press that
    // missed it would start another gesture.
    ASSERT_EQ (f.roll.hitTestNoteSelectionHandle (midX, top), 1);

    f.press (midX, top);
    f.drag (midX, rowY (66.0)); // the box's top goes to pitch 66: twice the height
    f.release (midX, rowY (66.0));
    // The height above pitch 60 grows from 3 to 6 semitones, so the end value is scaled by 2. The
    // note's own row stays put.
    EXPECT_NEAR (f.stored (id).PP.back().value, 6.0, 1e-4) << "the curve doubled";
    EXPECT_EQ (f.stored (id).nn, 60);

    // The right handle dragged past the left edge stops at a quarter beat.
    const auto now = f.roll.getSelectedNotesBounds();
    // Halfway between the box's upper edge, 15 % into its top row, and its lower edge, 85 % into
    // its bottom row. The bounds were read again because the first stretch made the box taller.
    const float midY = (rowY (now.maxPitch) + 0.15f * r + rowY (now.minPitch) + 0.85f * r) * 0.5f;
    ASSERT_EQ (f.roll.hitTestNoteSelectionHandle (f.xAt (2.0), midY), 3);
    f.press (f.xAt (2.0), midY);
    // The pointer ends a full beat left of the note's start. The length stops at its minimum, and
    // the start does not move.
    f.drag (f.xAt (0.0), midY);
    f.release (f.xAt (0.0), midY);
    EXPECT_DOUBLE_EQ (f.stored (id).len, 0.25);
    EXPECT_DOUBLE_EQ (f.stored (id).start, 1.0);
}

TEST (SelectTool, ThePencilsCtrlBandArmsTheBoxAndAPressOnTheSelectionMovesIt)
{
    PointerFixture f;
    const int a = f.addNote (60, 1.0, 1.0);
    const int b = f.addNote (62, 2.0, 1.0);
    // With the Pencil, Ctrl turns a drag over empty grid into a selection band where a plain one
    // would draw.
    f.press (f.xAt (0.5), f.yAt (63), ctrl);
    f.drag (f.xAt (3.5), f.yAt (59), ctrl);
    f.release (f.xAt (3.5), f.yAt (59), ctrl);
    EXPECT_EQ (f.store.getNumNotes(), 2u) << "the band adds no note";
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> { a, b }));
    EXPECT_TRUE (f.roll.selectAllActive);
    // A plain press on one selected note, with the box armed, carries both notes one beat along.
    f.press (f.xAt (1.5), f.yAt (60));
    f.drag (f.xAt (2.5), f.yAt (60));
    f.release (f.xAt (2.5), f.yAt (60));
    EXPECT_DOUBLE_EQ (f.stored (a).start, 2.0);
    EXPECT_DOUBLE_EQ (f.stored (b).start, 3.0);
}

TEST (SelectTool, WithTuningSnapAGroupMoveOfEveryToolEndsOnTheTuningInOneUndo)
{
    // The Select tool, the Pencil on its selection box and the Stamp tool share the move.
    for (const auto tool : { RollTool::select, RollTool::pencil, RollTool::stamp })
    {
        SCOPED_TRACE (static_cast<int> (tool));
        PointerFixture f;
        f.roll.selectTool (tool);
        snapTo31Edo (f.roll);
        const int a = f.addNote (60, 1.0, 1.0);
        const int b = f.addNote (64, 2.0, 1.0);
        f.roll.selectedNoteIds = { a, b };
        f.roll.activeNoteId = a;
        // The Pencil case arms its selection box; the other two tools start the group move with it
        // off.
        f.roll.selectAllActive = tool == RollTool::pencil;
        const auto depth = f.store.getUndoDepth();
        f.press (f.xAt (1.5), f.yAt (60));
        ASSERT_TRUE (f.roll.groupMoveActive);
        // Every step lands on the tuning, not only the release.
        for (const int row : { 63, 61 })
        {
            // The rows go up to 63 and then back to 61. The retuning done for the first step must
            // not carry over into the second.
            f.drag (f.xAt (1.5), f.yAt (row));
            EXPECT_EQ (f.stored (a).nn, row);
            EXPECT_TRUE (on31Edo (f.stored (a))) << "while dragging to row " << row;
            EXPECT_TRUE (on31Edo (f.stored (b))) << "while dragging to row " << row;
        }
        f.release (f.xAt (1.5), f.yAt (61));
        EXPECT_EQ (f.stored (a).nn, 61);
        // The interval of four rows between the two notes is kept; the tuning offset goes into the
        // curve, not the row.
        EXPECT_EQ (f.stored (b).nn, 65);
        EXPECT_TRUE (on31Edo (f.stored (a)));
        EXPECT_TRUE (on31Edo (f.stored (b)));
        EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
        f.store.undo();
        EXPECT_EQ (f.stored (a).nn, 60);
        EXPECT_EQ (f.stored (b).nn, 64);
        // Neither note had a curve before the gesture, so any point left here would be a leftover
        // of the retuning.
        EXPECT_TRUE (f.stored (a).PP.empty() && f.stored (b).PP.empty()) << "one undo takes back move and retuning";
    }
}

TEST (SelectTool, WithTuningSnapAMoveOfManyNotesRetunesEachOneAndNothingElse)
{
    // Enough notes that the move and the retuning index the sketch rather than search it.
    SelectFixture f;
    snapTo31Edo (f.roll);
    std::vector<int> moved;
    // Lays 24 quarter-beat notes end to end from beat 1, cycling through rows 60 to 64.
    for (int i = 0; i < 24; ++i)
        moved.push_back (f.store.addNote (60 + i % 5, 1.0 + 0.25 * i, 0.25));
    // Outside the selection and before the moved notes, to reveal a retuning that touches the
    // whole store.
    const int still = f.store.addNote (64, 0.0, 0.5);
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = std::set<int> (moved.begin(), moved.end());
    // Beat 1.1 on row 60 falls inside the first note, which spans 1.0 to 1.25.
    f.press (f.xAt (1.1), f.yAt (60));
    ASSERT_TRUE (f.roll.groupMoveActive);
    f.drag (f.xAt (2.1), f.yAt (61));
    for (int i = 0; i < 24; ++i)
    {
        const auto n = f.stored (moved[static_cast<size_t> (i)]);
        // For example note 7 starts on row 62 at beat 2.75 and has to arrive on row 63 at beat
        // 3.75.
        EXPECT_EQ (n.nn, 61 + i % 5) << "note " << i;
        EXPECT_NEAR (n.start, 2.0 + 0.25 * i, 1e-9) << "note " << i;
        EXPECT_TRUE (on31Edo (n)) << "note " << i;
    }
    f.release (f.xAt (2.1), f.yAt (61));
    EXPECT_EQ (f.stored (still).nn, 64);
    EXPECT_TRUE (f.stored (still).PP.empty()) << "a note that did not move keeps its pitch";
}

TEST (SelectTool, WithTuningSnapAShiftDragRetunesOnlyTheCopies)
{
    SelectFixture f;
    snapTo31Edo (f.roll);
    const int a = f.addNote (60, 1.0, 1.0);
    const int b = f.addNote (64, 2.0, 1.0);
    f.roll.selectedNoteIds = { a, b };
    f.press (f.xAt (1.5), f.yAt (60), shift);
    f.drag (f.xAt (2.5), f.yAt (61), shift);
    f.release (f.xAt (2.5), f.yAt (61), shift);
    ASSERT_EQ (f.store.getNumNotes(), 4u);
    // The sources had no curve, and turning Tuning Snap on does not give them one unless they
    // move.
    EXPECT_TRUE (f.stored (a).PP.empty());
    EXPECT_TRUE (f.stored (b).PP.empty());
    // Without this, an empty selection would let the loop below pass without checking anything.
    ASSERT_EQ (f.roll.selectedNoteIds.size(), 2u);
    for (const int id : f.roll.selectedNoteIds)
        EXPECT_TRUE (on31Edo (f.stored (id)));
}

TEST (SelectTool, AGroupMoveShowsTheMoveCursorThenTheDragCursorThenTheTools)
{
    for (const auto tool : { RollTool::select, RollTool::stamp })
    {
        PointerFixture f;
        f.roll.selectTool (tool);
        const int a = f.addNote (60, 1.0, 1.0);
        const int b = f.addNote (64, 2.0, 1.0);
        f.roll.selectedNoteIds = { a, b };
        f.press (f.xAt (1.5), f.yAt (60));
        ASSERT_TRUE (f.roll.groupMoveActive);
        // Entry 9 is shown from the press on, and entry 8 once the drag moves.
        EXPECT_TRUE (f.roll.getMouseCursor() == f.roll.toolCursors[9]);
        f.drag (f.xAt (2.5), f.yAt (60));
        EXPECT_TRUE (f.roll.getMouseCursor() == f.roll.toolCursors[8]);
        f.release (f.xAt (2.5), f.yAt (60));
        EXPECT_TRUE (f.roll.getMouseCursor() == f.roll.getToolCursor());
        // Makes the check above meaningful: if the tool's own cursor were the drag cursor, one
        // that was never reset would pass.
        EXPECT_FALSE (f.roll.getToolCursor() == f.roll.toolCursors[8]);
    }
}

TEST (CutTool, ALineSplitsEachNoteWhereItCrossesIt)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::cut);
    f.addNote (60, 1.0, 2.0);
    f.addNote (61, 1.0, 2.0);
    f.addNote (62, 1.0, 2.0);
    const auto depth = f.store.getUndoDepth();
    // A diagonal, unsnapped: each note is cut at the middle of its own crossing.
    f.press (f.xAt (1.5), f.yAt (63), alt);
    // Four rows in one beat is a quarter beat per row, so the cuts fall near beats 1.75, 2.0 and
    // 2.25, from row 62 down to row 60.
    f.drag (f.xAt (2.5), f.yAt (59), alt);
    f.release (f.xAt (2.5), f.yAt (59), alt);
    EXPECT_EQ (f.store.getNumNotes(), 6u);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    std::set<double> cutBeats;
    // The first pieces keep their start at beat 1, so a later start marks a second piece, and that
    // start is the cut beat.
    for (const auto& n : f.store.getNotes())
        if (n.start > 1.0)
            cutBeats.insert (n.start);
    EXPECT_EQ (cutBeats.size(), 3u) << "three different cut beats";
    f.store.undo();
    EXPECT_EQ (f.store.getNumNotes(), 3u);
}

TEST (CutTool, ShortLinesAndCutsNearTheEndsChangeNothing)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::cut);
    f.addNote (60, 1.0, 2.0);
    const auto depth = f.store.getUndoDepth();
    f.press (f.xAt (2.0), f.yAt (60) - 2.0f, alt);
    f.drag (f.xAt (2.0), f.yAt (60) + 2.0f, alt);
    f.release (f.xAt (2.0), f.yAt (60) + 2.0f, alt);
    EXPECT_EQ (f.store.getNumNotes(), 1u) << "4 px is too short";
    EXPECT_EQ (f.store.getUndoDepth(), depth);
    // Calls the slicing directly, so the distance from the note's start is tested and not the
    // length of a drawn line.
    f.roll.sliceNotes (f.xAt (1.04), f.yAt (61), f.xAt (1.04), f.yAt (59));
    EXPECT_EQ (f.store.getNumNotes(), 1u) << "0.04 beat after the start";
    f.roll.sliceNotes (f.xAt (2.0), f.yAt (62), f.xAt (2.0), f.yAt (62) + 5.0f);
    EXPECT_EQ (f.store.getNumNotes(), 1u) << "a line that misses the row";
}

TEST (CutTool, ACurvedNoteIsCutWhereTheLineCrossesItsCurveAndItsRowFollows)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 2.0);
    // The curve reaches two semitones at the middle and holds it to the end, so at beat 2.5 the
    // note sounds at 62.
    f.store.setPitchCurve (id, { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 2.0 } });
    f.roll.syncFromStore();
    // A vertical line at 75 % through the curve two rows up, not through the note's row.
    f.roll.sliceNotes (f.xAt (2.5), f.yAt (63), f.xAt (2.5), f.yAt (61));
    ASSERT_EQ (f.store.getNumNotes(), 2u);
    const auto pieces = f.store.getNotes();
    // Picked by start time, so the test does not depend on the order in which the store keeps the
    // pieces.
    const auto& second = pieces[0].start > pieces[1].start ? pieces[0] : pieces[1];
    EXPECT_NEAR (second.start, 2.5, 0.02);
    EXPECT_EQ (second.nn, 62) << "the second piece's row follows the curve";
    // The sounding pitch at the cut is unchanged: it was 60 + 2 and is now 62 + 0.
    EXPECT_NEAR (second.PP.front().value, 0.0, 1e-9);
}

TEST (CutTool, ALineAcrossEmptyGridPushesNoUndoAndKeepsTheRedo)
{
    PointerFixture f;
    const int id = f.addNote (60, 1.0, 2.0);
    // Snapshot, move and undo together leave a redo entry waiting, which is what the cut must not
    // destroy.
    f.store.pushUndoSnapshot();
    f.store.moveNote (id, 62, 1.0);
    f.store.undo();
    f.roll.syncFromStore();
    ASSERT_TRUE (f.store.canRedo());
    f.roll.selectTool (RollTool::cut);
    const auto depth = f.store.getUndoDepth();
    f.press (f.xAt (5.0), f.yAt (50), alt);
    f.drag (f.xAt (6.0), f.yAt (45), alt);
    f.release (f.xAt (6.0), f.yAt (45), alt);
    EXPECT_EQ (f.store.getNumNotes(), 1u);
    // Recording an undo step for a cut that hits nothing would add to the depth, and new undo
    // steps usually discard the redo list.
    EXPECT_EQ (f.store.getUndoDepth(), depth);
    ASSERT_TRUE (f.store.canRedo());
    f.store.redo();
    EXPECT_EQ (f.stored (id).nn, 62) << "the redo still works";
}

TEST (CutTool, ACutKeepsAnLfoOnItsPieceLaidOutOverItsNewSpan)
{
    PointerFixture f;
    const int id = f.addNote (60, 0.0, 4.0);
    f.store.setPitchCurve (id, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    LfoSegment lfo;
    // Covers the second half of the note, beats 2 to 4.
    lfo.t0 = 0.5;
    lfo.t1 = 1.0;
    // The two indices name the curve points at 0.5 and 1.0, matching the LFO's own time span.
    lfo.ai0 = 1;
    lfo.ai1 = 2;
    lfo.cy = 4.0;
    lfo.dp = 1.0;
    lfo.SP = { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } };
    f.store.addPitchLfo (id, lfo);
    // Builds the generated points from the shape and stores them with the note; the assertions
    // below make sure they exist before the cut.
    f.roll.regeneratePitchLfos (id);
    f.roll.syncFromStore();
    ASSERT_FALSE (f.stored (id).LFO.empty());
    ASSERT_FALSE (f.stored (id).LFO.front().GP.empty());

    f.roll.selectTool (RollTool::cut);
    f.press (f.xAt (1.0), f.yAt (62), alt); // 25 % of the note
    f.drag (f.xAt (1.0), f.yAt (58), alt);
    f.release (f.xAt (1.0), f.yAt (58), alt);
    ASSERT_EQ (f.store.getNumNotes(), 2u);
    const auto pieces = f.store.getNotes();
    const auto& first = pieces[0].start < pieces[1].start ? pieces[0] : pieces[1];
    const auto& second = pieces[0].start < pieces[1].start ? pieces[1] : pieces[0];
    EXPECT_NEAR (second.start, 1.0, 0.02);
    // The first piece is beats 0 to 1 and ends before the LFO begins, so it gets none.
    EXPECT_TRUE (first.LFO.empty());
    ASSERT_EQ (second.LFO.size(), 1u);
    const auto& moved = second.LFO.front();
    // The second piece runs from beat 1 to 4, so the LFO's start at beat 2 is now (2 - 1) / 3 of
    // the way in, where it was 0.5 before.
    EXPECT_NEAR (moved.t0, 1.0 / 3.0, 0.01) << "beat 2 of the piece's three beats";
    EXPECT_NEAR (moved.t1, 1.0, 1e-9);
    ASSERT_FALSE (moved.GP.empty());
    EXPECT_NEAR (moved.GP.front().t, moved.t0, 1e-6) << "the generated points span the new t0..t1";
    EXPECT_NEAR (moved.GP.back().t, moved.t1, 1e-6);
}
