/*
 * Cuts a stored note in two and moves a note's pitch to where its curve starts, then checks what
 * SketchStore holds afterwards. The tests put notes straight into a store, make the call, and read
 * the results back by id, since a split retires the old id and returns two new ones. Curve times
 * run from 0 to 1 over a note's length, so points, chop ranges and LFO segments have to be
 * rescaled to the half they land in. Refused calls are checked through the store's change counter,
 * which has to stay where it was.
 */
#include "model/NoteSplit.h"
#include "model/SketchStore.h"

#include <gtest/gtest.h>

namespace
{
// The note runs from beat 4 to 6, so a cut at beat 5 falls at t = 0.5. The other fields differ
// from one another so that a value copied into the wrong field would show.
NoteData fourTwo()
{
    NoteData n;
    n.start = 4.0;
    n.len = 2.0;
    n.nn = 62;
    n.vel = 80;
    n.relVel = 30;
    n.ghosted = true;
    return n;
}
} // namespace

// With the cut at t = 0.5, a time becomes t / 0.5 in the first half and (t - 0.5) / 0.5 in the
// second.
TEST (StoreSplit, HalvesShareTheCurveAtTheCut)
{
    SketchStore store;
    auto src = fourTwo();
    src.PP = { PitchPoint (0.25, 1.0), PitchPoint (0.5, 3.0), PitchPoint (0.75, 5.0) };
    // Handle offsets are lengths in time, so they stretch with the half: 0.1 of the whole note is
    // 0.2 of a half.
    src.PP[0].hox = 0.1;
    src.PP[2].hix = -0.1;
    src.PressP = { PitchPoint (0.0, 0.2), PitchPoint (1.0, 0.6) };
    src.prEd = true;
    src.ExprLFO = { ExprLfoSegment {} };
    // A second note, added first, shows that the split leaves its neighbours and their order
    // alone.
    const int other = store.addNote (40, 0, 1);
    const int id = store.insertNote (src);

    const auto [ia, ib] = store.splitNoteAt (id, 5.0);
    ASSERT_EQ (ia, id + 1);
    ASSERT_EQ (ib, id + 2);
    EXPECT_FALSE (store.findNote (id).has_value());
    const auto all = store.getNotes();
    ASSERT_EQ (all.size(), 3u);
    EXPECT_EQ (all[0].id, other);
    EXPECT_EQ (all[1].id, ia);
    EXPECT_EQ (all[2].id, ib);

    const auto a = store.findNote (ia).value();
    const auto b = store.findNote (ib).value();
    EXPECT_EQ (a.start, 4.0);
    EXPECT_EQ (a.len, 1.0);
    EXPECT_EQ (b.start, 5.0);
    EXPECT_EQ (b.len, 1.0);
    for (const auto* h : { &a, &b })
    {
        EXPECT_EQ (h->nn, 62);
        EXPECT_EQ (h->vel, 80);
        EXPECT_EQ (h->relVel, 30);
        EXPECT_TRUE (h->ghosted);
        EXPECT_TRUE (h->prEd);
        // The source had one expression LFO segment; neither half inherits it, although the prEd
        // flag is kept.
        EXPECT_TRUE (h->ExprLFO.empty());
    }

    // Pitch: 0.25 -> 0.5 in A, 0.75 -> 0.5 in B, the point at the cut dropped;
    // both halves meet at 3.0.
    ASSERT_EQ (a.PP.size(), 2u);
    EXPECT_DOUBLE_EQ (a.PP[0].t, 0.5);
    EXPECT_DOUBLE_EQ (a.PP[0].hox, 0.2);
    EXPECT_EQ (a.PP[1], PitchPoint (1.0, 3.0));
    ASSERT_EQ (b.PP.size(), 2u);
    EXPECT_EQ (b.PP[0], PitchPoint (0.0, 3.0));
    EXPECT_DOUBLE_EQ (b.PP[1].t, 0.5);
    EXPECT_DOUBLE_EQ (b.PP[1].hix, -0.2);

    // Pressure meets at its value at the cut.
    ASSERT_EQ (a.PressP.size(), 2u);
    // Half-way between 0.2 and 0.6 the pressure is 0.4, and both halves get a point there so the
    // curve doesn't jump at the cut.
    EXPECT_DOUBLE_EQ (a.PressP.back().value, 0.4);
    EXPECT_DOUBLE_EQ (b.PressP.front().value, 0.4);
    EXPECT_DOUBLE_EQ (b.PressP.back().t, 1.0);
}

TEST (StoreSplit, CutsTooCloseToAnEndOrUnknownIds)
{
    SketchStore store;
    const int id = store.insertNote (fourTwo());
    // Read after the insert, because inserting a note counts as a change too.
    const auto counter = store.getChangeCounter();
    // The first two beats lie inside the note but 0.005 from an end, the next two lie outside it,
    // and NaN has to be refused as well.
    for (const double beat : { 4.005, 5.995, 3.0, 7.0, std::numeric_limits<double>::quiet_NaN() })
        EXPECT_EQ (store.splitNoteAt (id, beat), std::make_pair (-1, -1)) << beat;
    EXPECT_EQ (store.splitNoteAt (999, 5.0), std::make_pair (-1, -1));
    EXPECT_EQ (store.getChangeCounter(), counter);
    EXPECT_TRUE (store.findNote (id).has_value());
}

TEST (StoreSplit, SplitValueRisesToTheFirstPoint)
{
    // Before its first point the curve climbs in a line from 0 at t = 0: half-way to the point
    // (0.5, 2.0) it is at 1.0. After the last point the value is held, and an empty curve is 0.
    EXPECT_DOUBLE_EQ (vt::pitchSplitValue ({ PitchPoint (0.5, 2.0), PitchPoint (1.0, 0.0) }, 0.25), 1.0);
    EXPECT_DOUBLE_EQ (vt::pitchSplitValue ({}, 0.25), 0.0);
    EXPECT_DOUBLE_EQ (vt::pitchSplitValue ({ PitchPoint (0.0, 2.0) }, 0.25), 2.0);
}

TEST (StoreSplit, ChopRangeAndLfoSegmentsGoToTheirHalf)
{
    struct Case { double rs, re; bool onA; double expRs, expRe; bool onB; };
    // A range inside one half is rescaled there: 0.6 to 0.9 becomes 0.2 to 0.8 in B. One that
    // crosses the cut stays with A, clipped at its end, and B's chop is off.
    const Case cases[] = {
        { 0.6, 0.9, false, 0, 0, true },
        { 0.2, 0.8, true, 0.4, 1.0, false },
        { 0.1, 0.4, true, 0.2, 0.8, false },
    };
    for (const auto& c : cases)
    {
        SketchStore store;
        auto src = fourTwo();
        src.chopOn = true;
        src.Chop.rs = c.rs;
        src.Chop.re = c.re;
        const int id = store.insertNote (src);
        const auto [ia, ib] = store.splitNoteAt (id, 5.0);
        const auto a = store.findNote (ia).value();
        const auto b = store.findNote (ib).value();
        EXPECT_EQ (a.chopOn, c.onA) << c.rs;
        EXPECT_EQ (b.chopOn, c.onB) << c.rs;
        if (c.onA)
        {
            EXPECT_NEAR (a.Chop.rs, c.expRs, 1e-12);
            EXPECT_NEAR (a.Chop.re, c.expRe, 1e-12);
        }
        if (c.onB)
        {
            EXPECT_NEAR (b.Chop.rs, 0.2, 1e-12);
            EXPECT_NEAR (b.Chop.re, 0.8, 1e-12);
        }
    }

    SketchStore store;
    auto src = fourTwo();
    src.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.2, 1.0), PitchPoint (0.4, 1.0), PitchPoint (1.0, 0.0) };
    LfoSegment left, right, across;
    left.t0 = 0.2, left.t1 = 0.4, left.ai0 = 1, left.ai1 = 2;
    right.t0 = 0.6, right.t1 = 1.0, right.ai0 = 2, right.ai1 = 3;
    // Unlike a chop range, a segment that crosses the cut is dropped from both halves, hence the
    // single segment expected in each.
    across.t0 = 0.4, across.t1 = 0.7;
    src.LFO = { left, right, across };
    const int id = store.insertNote (src);
    const auto [ia, ib] = store.splitNoteAt (id, 5.0);
    const auto a = store.findNote (ia).value();
    const auto b = store.findNote (ib).value();
    ASSERT_EQ (a.LFO.size(), 1u);
    EXPECT_DOUBLE_EQ (a.LFO[0].t0, 0.4);
    EXPECT_DOUBLE_EQ (a.LFO[0].t1, 0.8);
    // Point 2, at t = 0.4, lies before the cut and keeps its index in A, so the anchor still
    // holds.
    EXPECT_EQ (a.LFO[0].ai1, 2);
    ASSERT_EQ (b.LFO.size(), 1u);
    EXPECT_DOUBLE_EQ (b.LFO[0].t0, 0.2);
    EXPECT_DOUBLE_EQ (b.LFO[0].t1, 1.0);
    // B has two points; an anchor that would index past them means none.
    EXPECT_EQ (b.PP.size(), 2u);
    EXPECT_EQ (b.LFO[0].ai0, -1);
    EXPECT_EQ (b.LFO[0].ai1, -1);
}

TEST (StoreAlignNoteOn, MovesThePitchToWhereTheCurveStarts)
{
    SketchStore store;
    NoteData n;
    n.nn = 60;
    n.PP = { PitchPoint (0.0, 2.4), PitchPoint (1.0, 3.0) };
    LfoSegment seg;
    seg.p0 = 2.0;
    seg.p1 = 3.0;
    seg.GP = { PitchPoint (0.5, 2.5) };
    n.LFO = { seg };
    const int id = store.insertNote (n);

    EXPECT_TRUE (store.rebasePitchOnCurveStart (id));
    const auto r = store.findNote (id).value();
    // The curve starts at 2.4, which rounds to 2 whole semitones: the note goes from 60 to 62 and
    // 2 comes off the pitch values, LFO segments included, so the sounding pitch stays the same.
    EXPECT_EQ (r.nn, 62);
    EXPECT_NEAR (r.PP[0].value, 0.4, 1e-12);
    EXPECT_NEAR (r.PP[1].value, 1.0, 1e-12);
    EXPECT_EQ (r.LFO[0].p0, 0.0);
    EXPECT_EQ (r.LFO[0].p1, 1.0);
    EXPECT_EQ (r.LFO[0].GP[0].value, 0.5);

    const auto counter = store.getChangeCounter();
    EXPECT_FALSE (store.rebasePitchOnCurveStart (id)); // starts at 0.4 now
    NoteData high;
    high.nn = 126;
    high.PP = { PitchPoint (0.0, 3.0) };
    const int hid = store.insertNote (high);
    const auto counter2 = store.getChangeCounter();
    // The one change counted is the insert of the high note; the refused call before it added
    // none.
    EXPECT_EQ (counter2, counter + 1);
    EXPECT_FALSE (store.rebasePitchOnCurveStart (hid)); // 129 is no MIDI note
    EXPECT_EQ (store.findNote (hid)->nn, 126);
    const int flat = store.addNote (60, 0, 1);
    EXPECT_FALSE (store.rebasePitchOnCurveStart (flat));
    EXPECT_FALSE (store.rebasePitchOnCurveStart (999));
    EXPECT_EQ (store.getChangeCounter(), counter2 + 1);
}
