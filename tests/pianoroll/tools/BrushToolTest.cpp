/*
 * Follows brush strokes from pointer events to stored notes, and tests the fitting functions
 * behind them on plain point lists. A press starts a stroke, drags extend it and the release turns
 * it into a note, with a pitch rounded from the stroke and a curve holding the offsets from that
 * pitch. Modifier keys and the right button change the stroke while it runs, so the order of
 * events matters in these tests. The last test covers Highlight Select, which works on notes
 * without painting.
 */
#include "PointerTestSupport.h"

#include "pianoroll/tools/StrokeFitting.h"
#include "pianoroll/tools/HitTesting.h"

#include <algorithm>

using namespace vt::test;

namespace
{
// Fetches the single note a stroke should have left. EXPECT doesn't stop the test, so an empty
// store gives a default note instead of calling front() on an empty vector.
NoteData brushed (PointerFixture& f)
{
    EXPECT_EQ (f.store.getNumNotes(), 1u);
    return f.store.getNotes().empty() ? NoteData {} : f.store.getNotes().front();
}
} // namespace

TEST (BrushTool, AStraightStrokeMakesANoteWithAFlatTwoPointCurve)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::brush);
    const float y = f.yAt (60) - 0.2f * f.roll.getRowHeight(); // pitch 60.2
    f.press (f.xAt (1.1), y);
    ASSERT_TRUE (f.roll.brushStrokeActive);
    // Beats 1.2 to 3.0 in steps of 0.1, all at one height, so the fit has nothing to keep but the
    // two ends.
    for (int k = 12; k <= 30; ++k)
        f.drag (f.xAt (k / 10.0), y);
    f.release (f.xAt (3.0), y);
    const auto n = brushed (f);
    EXPECT_EQ (n.nn, 60);
    EXPECT_DOUBLE_EQ (n.start, f.roll.snapBeatToGrid (1.1, false)) << "the start snaps";
    // Snapping moves the start without stretching the note: the span stays 3.0 - 1.1 = 1.9 beats.
    EXPECT_NEAR (n.len, 1.9, 1e-3) << "the length is the stroke's own span";
    ASSERT_EQ (n.PP.size(), 2u);
    EXPECT_NEAR (n.PP.front().value, 0.2, 1e-3);
    EXPECT_NEAR (n.PP.back().value, 0.2, 1e-3);
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> { n.id }));
    // 8192 is the centre of MIDI's 14-bit pitch bend range, so the first message sent is a neutral
    // bend.
    EXPECT_EQ (f.wire().front(), "bend 8192");
}

TEST (BrushTool, RightToLeftMakesTheSameNoteAndShortStrokesLastAQuarter)
{
    std::vector<NoteData> made;
    for (const bool backwards : { false, true })
    {
        // A new fixture for each direction, so brushed() finds one note each time and the first
        // stroke can't affect the second.
        PointerFixture f;
        f.roll.selectTool (RollTool::brush);
        const double from = backwards ? 2.1 : 2.0, to = backwards ? 2.0 : 2.1;
        f.press (f.xAt (from), f.yAt (62), alt);
        f.drag (f.xAt ((from + to) / 2), f.yAt (62), alt);
        f.drag (f.xAt (to), f.yAt (62), alt);
        f.release (f.xAt (to), f.yAt (62), alt);
        made.push_back (brushed (f));
    }
    // The stroke spans only 0.1 beats, and the quarter beat is the shortest note a stroke makes.
    EXPECT_DOUBLE_EQ (made[0].len, 0.25);
    EXPECT_DOUBLE_EQ (made[0].start, made[1].start);
    EXPECT_EQ (made[0].nn, made[1].nn);
    EXPECT_EQ (made[0].PP.size(), made[1].PP.size());
}

TEST (BrushTool, ShiftLocksTheRestOfTheStrokeToASemitone)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::brush);
    f.press (f.xAt (1.0), f.yAt (60) - 5.0f);
    f.drag (f.xAt (1.5), f.yAt (60) - 5.0f);
    // Shift goes down while the pointer jumps to 66, yet the pitch locked is that of the last
    // point before it, near 60.
    f.drag (f.xAt (2.0), f.yAt (66), shift);
    f.drag (f.xAt (3.0), f.yAt (68), shift);
    // Released without Shift at 68, which must not pull the end of the curve off the locked pitch.
    f.release (f.xAt (3.0), f.yAt (68));
    const auto n = brushed (f);
    // Expressed relative to n.nn because curve values are offsets from the note's own pitch,
    // whichever pitch the note got.
    EXPECT_NEAR (n.PP.back().value, 60.0 - n.nn, 1e-9) << "the locked part stays on the rounded pitch";
}

TEST (StrokeFitting, AFarPointIsKeptAndTheFitFollowsABend)
{
    std::vector<vt::roll::StrokePoint> s;
    for (int i = 0; i <= 40; ++i)
    {
        const double t = i / 40.0;
        // Flat at 0 up to t 0.5, then rising 4 semitones per unit of t to end at 2.0.
        s.push_back ({ t, t < 0.5 ? 0.0 : 4.0 * (t - 0.5) });
    }
    std::vector<bool> keep (s.size(), false);
    // The ends are marked beforehand; the reduction is given the range between them and marks the
    // points inside it that must stay.
    keep.front() = keep.back() = true;
    vt::roll::reduceStrokePoints (s, 0, 40, 0.3, keep);
    // A straight line from 0 to 2 passes 1.0 at t 0.5 while the stroke is still at 0 there, far
    // more than the 0.3 tolerance.
    EXPECT_TRUE (keep[20]) << "the knee";
    const auto curve = vt::roll::fitStrokeCurve (s);
    ASSERT_GE (curve.size(), 3u);
    EXPECT_DOUBLE_EQ (curve.front().t, 0.0);
    EXPECT_DOUBLE_EQ (curve.back().t, 1.0);
    // Times may be equal but must not go back, or the curve would fold over itself.
    for (size_t k = 0; k + 1 < curve.size(); ++k)
        EXPECT_LE (curve[k].t, curve[k + 1].t);
    EXPECT_NEAR (curve.back().value, 2.0, 1e-9);
    EXPECT_DOUBLE_EQ (vt::roll::bezierFitError (s, 0, 0, PitchPoint (0.5, 0.0), PitchPoint (0.5, 1.0)), 0.0)
        << "a segment without width fits anything";
}

TEST (StrokeFitting, FinishBrushStrokeTable)
{
    using vt::roll::finishBrushStroke;
    // Leaves times as they are, so the cases that use it show the stroke's own start and length.
    const auto noSnap = [] (double b) { return b; };
    const auto snap50 = [] (double b) { return vt::roll::snapBeatToGrid (b, 50.0f, true, false, false); };
    // Makes a straight stroke of steps + 1 evenly spaced points: from 2.0 to 2.1 in 5 steps gives
    // six points 0.02 beats apart.
    const auto line = [] (double from, double to, double pitchFrom, double pitchTo, int steps) {
        std::vector<BrushStrokeState::BrushPoint> s;
        for (int i = 0; i <= steps; ++i)
            s.push_back ({ from + (to - from) * i / steps, pitchFrom + (pitchTo - pitchFrom) * i / steps });
        return s;
    };

    // Right to left equals left to right.
    const auto bend = line (1.0, 3.0, 60.0, 63.0, 40);
    auto backwards = bend;
    std::reverse (backwards.begin(), backwards.end());
    const auto forth = finishBrushStroke (bend, noSnap), back = finishBrushStroke (backwards, noSnap);
    // Both results are optional, so they are checked before being dereferenced; ASSERT leaves the
    // test if either is empty.
    ASSERT_TRUE (forth && back);
    EXPECT_EQ (forth->pitch, back->pitch);
    EXPECT_DOUBLE_EQ (forth->start, back->start);
    EXPECT_DOUBLE_EQ (forth->length, back->length);
    // Compared exactly, so both directions must reach the fit as the same sequence of points.
    EXPECT_EQ (forth->curve, back->curve);

    // A 0.1-beat stroke makes a quarter-beat note; its end sits inside it.
    const auto shortOne = finishBrushStroke (line (2.0, 2.1, 62.0, 62.0, 5), noSnap);
    ASSERT_TRUE (shortOne);
    EXPECT_DOUBLE_EQ (shortOne->length, 0.25);
    // Point times are fractions of the note, so the last one must not go past 1 even though the
    // length was raised to a quarter beat.
    EXPECT_DOUBLE_EQ (shortOne->curve.back().t, 1.0);

    // From beat 1.1 at 50 px per beat the start snaps to 1.0 and the length stays the span.
    const auto snapped = finishBrushStroke (line (1.1, 2.6, 60.0, 60.0, 10), snap50);
    ASSERT_TRUE (snapped);
    EXPECT_DOUBLE_EQ (snapped->start, 1.0);
    EXPECT_NEAR (snapped->length, 1.5, 1e-9);

    // Flat at 60.2: pitch 60 and (0, 0.2), (1, 0.2).
    const auto flat = finishBrushStroke (line (0.0, 2.0, 60.2, 60.2, 20), noSnap);
    ASSERT_TRUE (flat);
    EXPECT_EQ (flat->pitch, 60);
    ASSERT_EQ (flat->curve.size(), 2u);
    EXPECT_DOUBLE_EQ (flat->curve[0].t, 0.0);
    EXPECT_NEAR (flat->curve[0].value, 0.2, 1e-9);
    EXPECT_DOUBLE_EQ (flat->curve[1].t, 1.0);
    EXPECT_NEAR (flat->curve[1].value, 0.2, 1e-9);

    // A mean of 127.6 gives 127; a stroke at a negative beat starts at 0.
    const auto high = finishBrushStroke (line (-0.5, 1.0, 127.6, 127.6, 4), noSnap);
    ASSERT_TRUE (high);
    // Plain rounding would give 128, one above the highest MIDI note.
    EXPECT_EQ (high->pitch, 127);
    EXPECT_DOUBLE_EQ (high->start, 0.0);

    EXPECT_FALSE (finishBrushStroke (line (1.0, 1.0, 60.0, 60.0, 0), noSnap)) << "one point makes no note";
}

TEST (BrushTool, AHeldRightButtonFlattensTheRestAndItsReleaseDoesNotFinish)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::brush);
    const float r = f.roll.getRowHeight();
    f.press (f.xAt (1.0), f.yAt (60), alt);
    // Ten steps of 0.06 rows climb to 60.6, which rounds to 61; the flattened rest should hold
    // that pitch.
    for (int k = 1; k <= 10; ++k)
        f.drag (f.xAt (1.0 + k * 0.1), f.yAt (60) - r * 0.06f * static_cast<float> (k), alt); // up to 60.6
    // The right button goes down halfway (the real-time state, not the event's).
    f.world->modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier);
    // The pointer now jumps to 64 and stays there, so a stroke still following it would show up in
    // the curve.
    for (int k = 11; k <= 20; ++k)
        f.drag (f.xAt (1.0 + k * 0.1), f.yAt (64), alt);
    // The right button comes up first: the stroke goes on.
    f.world->modifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // The event names only the right button while the real-time state still has the left one down,
    // so it must neither end the stroke nor store a note.
    f.roll.onRelease ({ { f.xAt (3.0), f.yAt (64) }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1 });
    EXPECT_TRUE (f.roll.brushStrokeActive);
    EXPECT_EQ (f.store.getNumNotes(), 0u);
    f.world->modifiers = {};
    f.release (f.xAt (3.0), f.yAt (64), alt);
    EXPECT_FALSE (f.roll.brushStrokeActive);
    const auto n = brushed (f);
    ASSERT_GE (n.PP.size(), 2u);
    // The last value is added to n.nn to get the absolute pitch, since the note's own pitch
    // depends on the whole stroke.
    EXPECT_NEAR (n.nn + n.PP.back().value, 61.0, 1e-9) << "flat at the rounded last pitch (60.6)";
    for (const auto& p : n.PP)
        EXPECT_LT (n.nn + p.value, 61.5) << "nothing follows the pointer up to 64";
}

TEST (BrushTool, ABrushedNoteGoesIntoTheStoreWholeInOneChange)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::brush);
    // Set on row 61 because the stroke through 60, 61 and 62 averages 61, the pitch the note will
    // get.
    f.roll.customNoteSettings[61].autoCol = true;
    f.roll.customNoteSettings[61].col = 0xff123456;
    f.press (f.xAt (1.0), f.yAt (60), alt);
    f.drag (f.xAt (1.5), f.yAt (61), alt);
    f.drag (f.xAt (2.0), f.yAt (62), alt);
    // Taken after the drags, so the differences below belong to the release alone.
    const auto before = f.store.getChangeCounter();
    const auto depth = f.store.getUndoDepth();
    f.release (f.xAt (2.0), f.yAt (62), alt);
    // Pitch curve, colour and expression curves have to be in the note when it is inserted; adding
    // them afterwards would raise the counter again and expose a half-finished note between
    // changes.
    EXPECT_EQ (f.store.getChangeCounter(), before + 1);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    const auto n = brushed (f);
    EXPECT_EQ (n.nn, 61);
    EXPECT_FALSE (n.PP.empty());
    EXPECT_EQ (n.vel, 100);
    EXPECT_EQ (n.colA, 0xff123456u) << "the row's colour";
    EXPECT_FALSE (n.PressP.empty()) << "default expression curves";
}

TEST (BrushTool, HighlightSelectTogglesNotesAndItsBandKeepsPointsAndTheActiveNote)
{
    PointerFixture f;
    f.roll.selectTool (RollTool::brush);
    // The two notes lie apart in both beat and pitch, so a click or band can reach one without
    // touching the other.
    const int a = f.addNote (60, 1.0, 1.0);
    const int b = f.addNote (64, 3.0, 1.0);
    f.store.setPitchCurve (b, { { 0.0, 0.0 }, { 1.0, 1.0 } });
    f.roll.syncFromStore();

    // Two Highlight Select clicks on a note: selected, then not; no stroke, no note.
    f.click (f.xAt (1.5), f.yAt (60), ctrl);
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> { a }));
    EXPECT_EQ (f.roll.activeNoteId, a);
    f.click (f.xAt (1.5), f.yAt (60), ctrl);
    EXPECT_TRUE (f.roll.selectedNoteIds.empty());
    EXPECT_FALSE (f.roll.brushStrokeActive);
    EXPECT_EQ (f.store.getNumNotes(), 2u);

    // A band on empty grid empties the note selection only.
    f.roll.selectedNoteIds = { a };
    f.roll.activeNoteId = b;
    f.roll.selectedPoints = { { b, 1 } };
    f.press (f.xAt (5.0), f.yAt (50), ctrl);
    EXPECT_TRUE (f.roll.marqueeActive);
    // Already empty on the press, before any drag has given the band a size.
    EXPECT_TRUE (f.roll.selectedNoteIds.empty());
    EXPECT_TRUE (f.roll.getMouseCursor() == f.roll.toolCursors[2]);
    f.drag (f.xAt (6.0), f.yAt (45), ctrl);
    f.release (f.xAt (6.0), f.yAt (45), ctrl);
    EXPECT_FALSE (f.roll.marqueeActive);
    EXPECT_TRUE (f.roll.selectedNoteIds.empty());
    EXPECT_EQ (f.roll.selectedPoints, (std::set<std::pair<int, int>> { { b, 1 } }));
    EXPECT_EQ (f.roll.activeNoteId, b);
    EXPECT_EQ (f.store.getNumNotes(), 2u);

    // The band still selects what it touches.
    f.press (f.xAt (0.5), f.yAt (61), ctrl);
    f.drag (f.xAt (2.5), f.yAt (59), ctrl);
    f.release (f.xAt (2.5), f.yAt (59), ctrl);
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> { a }));

    // The Select tool's own band, next, empties all three.
    f.roll.selectTool (RollTool::select);
    // Note a is still selected from the band before, so with these two lines each of the three
    // states has something to lose.
    f.roll.selectedPoints = { { b, 1 } };
    f.roll.activeNoteId = b;
    f.press (f.xAt (5.0), f.yAt (50));
    f.drag (f.xAt (6.0), f.yAt (45));
    f.release (f.xAt (6.0), f.yAt (45));
    EXPECT_TRUE (f.roll.selectedNoteIds.empty());
    EXPECT_TRUE (f.roll.selectedPoints.empty());
    EXPECT_EQ (f.roll.activeNoteId, -1);
}
