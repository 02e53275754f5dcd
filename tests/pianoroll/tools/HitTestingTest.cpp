/*
 * Checks the functions that turn a pixel position into the note, edge, pitch point, handle or
 * segment under it, and the rounding of beats to the grid. They work on plain notes and a
 * RollGeometry, so no roll and no pointer events take part. Tests that aim at a note do so through
 * at() or noteFrame, which place a fraction of the note's length and a pitch offset in pixels. A
 * miss is -1 where an id or index comes back and noHit where a pair does.
 */
#include "pianoroll/tools/HitTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace vt::roll;

namespace
{
/** 1000 × 650, keyboard 40, grid from 100: 30 px per beat, 22 px rows, pitch 72 on top. */
RollGeometry view()
{
    RollGeometry g;
    // Only the size is set, the rest being defaults: 1000 - 40 leaves 960 px or 32 beats, 650 -
    // 100 leaves 550 px or 25 rows.
    g.width = 1000;
    g.height = 650;
    return g;
}

// Without points the note is straight; a point's first number is a fraction of the length, its
// second an offset in semitones.
NoteData note (int id, int pitch, double start, double len, std::vector<PitchPoint> pp = {})
{
    NoteData n;
    n.id = id;
    n.nn = pitch;
    n.start = start;
    n.len = len;
    n.PP = std::move (pp);
    return n;
}

/** The centre of a note's row at a fraction of its length. */
juce::Point<float> at (const RollGeometry& g, const NoteData& n, double t, double value = 0.0)
{
    const auto f = noteFrame (g, n);
    return { f.xOf (t), f.yOf (value) };
}
} // namespace

TEST (HitTesting, OverlappingNotesPreferTheActiveOneElseTheEarlier)
{
    const auto g = view();
    const std::vector<NoteData> notes { note (1, 60, 0, 4), note (2, 60, 1, 4) };
    // A quarter into the second note is beat 2, which both notes cover. The last argument is the
    // active note's id, -1 for none.
    const auto p = at (g, notes[1], 0.25);
    EXPECT_EQ (noteIdAt (notes, g, p.x, p.y, false, false, -1), 1);
    EXPECT_EQ (noteIdAt (notes, g, p.x, p.y, false, false, 2), 2);
    EXPECT_EQ (noteIdAt (notes, g, p.x, p.y + 30.0f, false, false, -1), -1) << "the row below";
}

TEST (HitTesting, CurvedNoteIsHitWithinTheCurveBandOrOnItsStraightSegments)
{
    const auto g = view(); // rows of 22 px: the band is max(8, 11) = 11 px
    // Bends 5 semitones up over the note; a Bézier out-handle bows the drawn curve above the chord.
    auto n = note (1, 60, 0, 4, { { 0.0, 0.0 }, { 1.0, 5.0 } });
    const std::vector<NoteData> plain { n };
    const auto end = at (g, n, 0.95);
    EXPECT_EQ (noteIdAt (plain, g, end.x, end.y, false, false, -1), -1) << "own row near the end misses";
    // The curve climbs 110 px over 120 px, so 12 px straight below it is only about 9 px away at
    // right angles. The miss expected there means the band is measured vertically.
    const auto onCurve = at (g, n, 0.95, n.pitchOffsetAt (n.start + 0.95 * n.len));
    EXPECT_EQ (noteIdAt (plain, g, onCurve.x, onCurve.y + 10.0f, true, false, -1), 1);
    EXPECT_EQ (noteIdAt (plain, g, onCurve.x, onCurve.y + 12.0f, true, false, -1), -1);

    n.PP[0].hox = 0.5;
    n.PP[0].hoy = 6.0;
    const std::vector<NoteData> bowed { n };
    // At 2.5 semitones the press is 55 px above the note's own row, so only the straight line
    // between the two points can account for the hit.
    const auto chord = at (g, n, 0.5, 2.5); // on the straight line, far below the bowed curve
    EXPECT_EQ (noteIdAt (bowed, g, chord.x, chord.y, false, false, -1), 1);
    EXPECT_EQ (noteIdAt (bowed, g, chord.x, chord.y, true, false, -1), -1) << "curve only";
}

// noteIdAt takes ghosts only when its second flag is set, pitchSegmentAt and isNoteAt leave them
// out, and noteStartEdgeAt finds them without being asked.
TEST (HitTesting, GhostsOnlyWhereAsked)
{
    const auto g = view();
    auto n = note (1, 60, 0, 4, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    n.ghosted = true;
    const std::vector<NoteData> notes { n };
    const auto p = at (g, n, 0.5);
    EXPECT_EQ (noteIdAt (notes, g, p.x, p.y, false, false, -1), -1);
    EXPECT_EQ (noteIdAt (notes, g, p.x, p.y, false, true, -1), 1);
    EXPECT_EQ (pitchPointAt (notes, g, p.x, p.y, {}), noHit);
    EXPECT_EQ (pitchSegmentAt (notes, g, p.x, p.y), noHit);
    EXPECT_FALSE (isNoteAt (notes, 60, 1.0));
    const auto start = at (g, n, 0.0);
    EXPECT_EQ (noteStartEdgeAt (notes, g, start.x, start.y, {}), 1);
}

TEST (HitTesting, EdgeToleranceIsFifteenPercentOfTheWidthBetween3And6Pixels)
{
    struct Case { float width, tolerance; };
    // 15% of 10 is 1.5, raised to 3; of 30 it is 4.5, kept; of 100 it is 15, cut to 6.
    for (const auto c : { Case { 10.0f, 3.0f }, Case { 30.0f, 4.5f }, Case { 100.0f, 6.0f }, Case { 0.0f, 3.0f } })
        EXPECT_FLOAT_EQ (edgeTolerance (c.width), c.tolerance) << c.width;

    const auto g = view(); // 30 px per beat: a 1/3-beat note is 10 px wide
    const std::vector<NoteData> notes { note (1, 60, 2, 1.0 / 3.0) };
    // The 10 px note gets the minimum of 3 px, and the probes lie left of its start: the edge can
    // be grabbed from just outside the note.
    const auto p = at (g, notes[0], 0.0);
    EXPECT_EQ (noteStartEdgeAt (notes, g, p.x - 2.9f, p.y, {}), 1);
    EXPECT_EQ (noteStartEdgeAt (notes, g, p.x - 3.2f, p.y, {}), -1);
}

TEST (HitTesting, CurvedNotesHaveNoEndEdgeButAnEndKnobWhenSelected)
{
    const auto g = view();
    const std::vector<NoteData> notes { note (1, 60, 0, 2, { { 0.0, 0.0 }, { 1.0, 0.0 } }) };
    const auto end = at (g, notes[0], 1.0);
    EXPECT_EQ (noteEndEdgeAt (notes, g, end.x, end.y), -1);
    const std::set<int> none;
    EXPECT_EQ (endKnobAt (notes, g, end.x + 10.0f, end.y, { -1, &none }), -1) << "not selected";
    // Being the active note is enough to show the knob, even with an empty selection set.
    EXPECT_EQ (endKnobAt (notes, g, end.x + 10.0f, end.y, { 1, &none }), 1);
    EXPECT_EQ (endKnobAt (notes, g, end.x + 5.0f, end.y, { 1, &none }), -1) << "left of the knob";
}

TEST (HitTesting, AutomaticEndPointIsFoundWhereItIsDrawn)
{
    const auto g = view();
    PitchPoint org (1.0, 0.0); // stored 0, drawn on the held curve at +3
    org.org = true;
    const std::vector<NoteData> notes { note (1, 60, 0, 4, { { 0.5, 3.0 }, org }) };
    // The held curve puts the point 3 × 22 = 66 px above its stored value, so a search by stored
    // values would miss what the user sees.
    const auto drawn = at (g, notes[0], 1.0, 3.0);
    EXPECT_EQ (pitchPointAt (notes, g, drawn.x, drawn.y, {}), (NoteAndIndex { 1, 1 }));
    const auto stored = at (g, notes[0], 1.0, 0.0);
    EXPECT_EQ (pitchPointAt (notes, g, stored.x, stored.y, {}), noHit);
}

TEST (HitTesting, OnlyTheOutHandleOfAPointIsTested)
{
    const auto g = view();
    PitchPoint p (0.5, 0.0);
    p.hox = 0.1;
    p.hoy = 1.0;
    const auto n = note (1, 60, 0, 4, { p });
    const auto f = noteFrame (g, n);
    bool inHandle = true;
    // The handle is 0.1 of 120 px to the right and one row up, so 12 and 22 px from its point.
    // inHandle starts as true to prove that the call writes it.
    EXPECT_EQ (bezierHandleAt (n, g, f.xOf (0.5) + f.w * 0.1f, f.yOf (1.0), inHandle), 0);
    EXPECT_FALSE (inHandle);
    EXPECT_EQ (bezierHandleAt (n, g, f.xOf (0.5), f.yOf (0.0), inHandle), -1) << "the point itself is no handle";

    auto wild = n;
    // A handle at infinity must count as a miss instead of spoiling the distance comparison.
    wild.PP[0].hox = std::numeric_limits<double>::infinity();
    EXPECT_EQ (bezierHandleAt (wild, g, 500.0f, 300.0f, inHandle), -1);
}

TEST (HitTesting, SegmentSearchFindsTheNearestSegmentAndIgnoresFarNotes)
{
    const auto g = view();
    std::vector<NoteData> notes;
    for (int i = 0; i < 2000; ++i) // far away in time: culled without sampling
        notes.push_back (note (100 + i, 60, 40.0 + i, 1, { { 0.0, 0.0 }, { 1.0, 2.0 } }));
    notes.push_back (note (1, 60, 2, 4, { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 2.0 } }));
    // This is beat 5, at x = 190, on the level stretch between points 1 and 2; a segment is named
    // by the index of its first point. The nearest far note starts 1050 px to the right.
    const auto onSecond = at (g, notes.back(), 0.75, 2.0);
    EXPECT_EQ (pitchSegmentAt (notes, g, onSecond.x, onSecond.y + 5.0f), (NoteAndIndex { 1, 1 }));
    EXPECT_EQ (pitchSegmentAt (notes, g, onSecond.x, onSecond.y + 13.0f), noHit);
}

TEST (HitTesting, ANoteSoundingThereBlocksANewOne)
{
    const std::vector<NoteData> notes { note (1, 60, 2, 1), note (2, 64, 0, 4, { { 0.0, 0.0 }, { 1.0, 4.0 } }) };
    EXPECT_TRUE (isNoteAt (notes, 60, 2.0));
    EXPECT_FALSE (isNoteAt (notes, 60, 3.0)) << "the end is open";
    EXPECT_TRUE (isNoteAt (notes, 64, 0.5));
    // At beat 3.5 the second note has risen 3.5 semitones from 64; at beat 0.5 it was only half a
    // semitone off and still blocked the row.
    EXPECT_FALSE (isNoteAt (notes, 64, 3.5)) << "bent more than a semitone away";
}

TEST (HitTesting, PlayStartMarker)
{
    auto g = view();
    const float markerX = g.beatToX (4.0);
    // y = 95 is in the ruler above the grid, where 6 px still hits; down in the grid 6 px misses
    // and 3 px hits.
    EXPECT_TRUE (playheadHitTest (g, 4.0, markerX + 6.0f, 95.0f));
    EXPECT_FALSE (playheadHitTest (g, 4.0, markerX + 6.0f, 300.0f));
    EXPECT_TRUE (playheadHitTest (g, 4.0, markerX + 3.0f, 300.0f));
    // Scrolling by 5 beats puts beat 4 at x = 10, behind the 40 px keyboard.
    g.scrollX = 5.0f;
    EXPECT_FALSE (playheadHitTest (g, 4.0, g.beatToX (4.0), 95.0f)) << "scrolled left of the keyboard";
}

TEST (HitTesting, SnapToTheGridOfTheZoom)
{
    struct Case { float ppb; bool triplet; double beat, snapped; };
    const Case cases[] {
        { 100.0f, false, 1.13, 1.25 },       // 100 is not above 100: quarters
        { 100.5f, false, 1.13, 1.125 },      // eighths
        { 401.0f, false, 1.0 / 64 + 0.001, 1.0 / 32 },
        { 6.0f, false, 2.4, 2.0 },           // whole beats from 6 px
        { 5.9f, false, 5.9, 4.0 },           // below: 4 beats
        { 90.0f, true, 1.2, 4.0 / 3.0 },     // 90 is not above 90: thirds
        { 91.0f, true, 1.1, 7.0 / 6.0 },     // sixths
        { 181.0f, true, 1.05, 13.0 / 12.0 },
        { 30.0f, false, -0.5, -1.0 },        // halves away from zero
    };
    // In the first case 1.13 is 4.52 quarters, which rounds to 5 and gives 1.25; half a pixel more
    // zoom makes it 9.04 eighths, so 9 and 1.125.
    for (const auto& c : cases)
        EXPECT_NEAR (snapBeatToGrid (c.beat, c.ppb, true, c.triplet, false), c.snapped, 1.0e-12) << c.ppb << " " << c.beat;
    EXPECT_EQ (snapBeatToGrid (1.13, 100.0f, false, false, false), 1.13) << "snapping off";
    EXPECT_EQ (snapBeatToGrid (1.13, 100.0f, true, false, true), 1.13) << "bypass";
    // Snapping does not stop at beat 0, as -0.5 giving -1 shows, so a caller that needs a valid
    // start has to clamp the result.
    EXPECT_EQ (std::max (0.0, snapBeatToGrid (-0.2, 30.0f, true, false, false)), 0.0);
}

// With no rows and no beats in view the scales derived from the size can reach zero. A note
// without length must still give fraction 0, and snapping a finite beat.
TEST (HitTesting, DegenerateSizesNeverDivideByZero)
{
    auto g = view();
    g.height = g.gridTop; // no rows
    g.width = g.keyboardWidth; // no beats
    const std::vector<NoteData> notes { note (1, 60, 0, 0.0, { { 0.0, 0.0 }, { 1.0, 3.0 } }), note (2, 61, 0, 1) };
    EXPECT_NO_FATAL_FAILURE (noteIdAt (notes, g, 40.0f, 100.0f, false, false, -1));
    EXPECT_EQ (pitchSegmentAt (notes, g, 40.0f, 100.0f).first, 1);
    EXPECT_TRUE (std::isfinite (snapBeatToGrid (1.3, g.pixelsPerBeat(), true, false, false)));
    EXPECT_DOUBLE_EQ (noteFrame (g, notes[0]).fractionAt (50.0f), 0.0);
}
