/*
 * Checks that baking turns generated material into plain data: a chopped note becomes separate
 * notes, and a pitch LFO segment becomes points on the note's pitch curve. Each test inserts a
 * prepared note, bakes it by id and reads the result back from the store. A chop bake returns the
 * ids of the new notes and removes the source, while a bake with nothing to produce must leave the
 * store exactly as it was.
 */
#include "model/SketchStore.h"

#include <gtest/gtest.h>

namespace
{
// Starts at 4.0 and lasts 2.0, so a fraction f of the note falls at 4 + 2f. Release velocity and
// colours differ from the defaults, so the tests can tell what is carried over from what is reset.
NoteData chopped (std::vector<double> slices, double rs = 0.0, double re = 1.0)
{
    NoteData n;
    n.start = 4.0;
    n.len = 2.0;
    n.vel = 90;
    n.relVel = 20;
    n.chopOn = true;
    n.Chop.CSlice = std::move (slices);
    n.Chop.rs = rs;
    n.Chop.re = re;
    n.customColours = true;
    n.colA = 0xff123456;
    n.lineW = 2.5f;
    return n;
}

// The set yields ids in ascending order, and the bake numbers its pieces in time order, so index 0
// is the earliest piece. value() throws if a returned id isn't in the store.
std::vector<NoteData> notesOf (const SketchStore& s, const std::set<int>& ids)
{
    std::vector<NoteData> out;
    for (int id : ids)
        out.push_back (s.findNote (id).value());
    return out;
}
} // namespace

TEST (StoreChopBake, SlicesBecomePlainNotes)
{
    SketchStore store;
    const int keep = store.addNote (50, 0.0, 1.0);
    auto src = chopped ({ 0.0, 0.5, 1.0 });
    src.PressP = { PitchPoint (0.0, 0.2), PitchPoint (1.0, 0.9) };
    const int id = store.insertNote (src);

    const auto ids = store.bakeChop (id);
    ASSERT_EQ (ids.size(), 2u);
    EXPECT_EQ (*ids.begin(), id + 1);
    EXPECT_FALSE (store.findNote (id).has_value());

    const auto pieces = notesOf (store, ids);
    EXPECT_DOUBLE_EQ (pieces[0].start, 4.0);
    EXPECT_DOUBLE_EQ (pieces[1].start, 5.0);
    for (const auto& p : pieces)
    {
        // Half of the 2.0 length is a slice of 1.0, and the default gap of 0.1 leaves 0.9.
        EXPECT_NEAR (p.len, 0.9, 1e-12);
        EXPECT_EQ (p.vel, 90);
        EXPECT_EQ (p.relVel, 64);          // baked pieces start afresh
        EXPECT_TRUE (p.PressP.empty());    // no expression curves
        EXPECT_TRUE (p.PP.empty());        // the source had no pitch shape
        EXPECT_FALSE (p.chopOn);
        EXPECT_TRUE (p.customColours);
        EXPECT_EQ (p.colA, 0xff123456u);
        EXPECT_EQ (p.lineW, 2.5f);
    }
    const auto all = store.getNotes();
    ASSERT_EQ (all.size(), 3u);
    EXPECT_EQ (all[0].id, keep);
}

TEST (StoreChopBake, LeadInTailVelocityCurveAndRhythmFallback)
{
    SketchStore store;
    // Slice boundaries are fractions of the region, not of the note. The region 0.25..0.75 runs
    // from 4.5 to 5.5, so boundary 0.5 falls at 5.0. What lies outside it becomes a lead-in from
    // 4.0 and a tail from 5.5, each 0.5 long.
    auto src = chopped ({ 0.0, 0.5, 1.0 }, 0.25, 0.75);
    src.Chop.mode = 1; // rhythm mode without gates falls back to the slices
    src.Chop.CVP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 1.0) };
    const int id = store.insertNote (src);

    const auto pieces = notesOf (store, store.bakeChop (id));
    ASSERT_EQ (pieces.size(), 4u);
    EXPECT_DOUBLE_EQ (pieces[0].start, 4.0); // lead-in
    EXPECT_DOUBLE_EQ (pieces[0].len, 0.5);
    EXPECT_EQ (pieces[0].vel, 90);
    EXPECT_DOUBLE_EQ (pieces[1].start, 4.5);
    // The velocity curve is read at the middle of each slice within the region, at 0.25 and 0.75.
    // The lead-in lies outside it and keeps the full 90.
    EXPECT_EQ (pieces[1].vel, 23);           // 90 * 0.25 rounded
    EXPECT_EQ (pieces[2].vel, 68);           // 90 * 0.75 rounded (67.5 away from zero)
    EXPECT_DOUBLE_EQ (pieces[3].start, 5.5); // tail
    EXPECT_DOUBLE_EQ (pieces[3].len, 0.5);
}

TEST (StoreChopBake, GatesAndAZeroVelocityCurve)
{
    SketchStore store;
    auto src = chopped ({});
    src.Chop.mode = 2;
    src.Chop.CRG = { { 0.0, 0.25 }, { 0.75, 0.5 } }; // the second is reversed
    src.Chop.gap = 0.0;
    src.Chop.CVP = { PitchPoint (0.5, 0.0) };
    const int id = store.insertNote (src);
    const auto pieces = notesOf (store, store.bakeChop (id));
    ASSERT_EQ (pieces.size(), 2u);
    // The reversed gate is read as 0.5..0.75, so it starts at 4 + 2 * 0.5 = 5.0 and, with no gap,
    // lasts 2 * 0.25 = 0.5.
    EXPECT_DOUBLE_EQ (pieces[1].start, 5.0);
    EXPECT_DOUBLE_EQ (pieces[1].len, 0.5);
    // The curve gives 90 * 0 = 0, which is raised to 1, since in MIDI a note-on with velocity 0
    // means note-off.
    EXPECT_EQ (pieces[0].vel, 1); // never 0
}

TEST (StoreChopBake, PiecesFollowThePitchCurve)
{
    SketchStore store;
    auto src = chopped ({ 0.0, 0.5, 1.0 });
    src.Chop.gap = 0.0;
    src.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 2.0), PitchPoint (1.0, 2.0) };
    src.PP[0].hox = 0.2;
    src.PP[0].hoy = 3.0; // bent first half
    const int id = store.insertNote (src);
    auto pieces = notesOf (store, store.bakeChop (id));
    ASSERT_EQ (pieces.size(), 2u);
    EXPECT_EQ (pieces[0].PP.size(), 65u); // 0.5 * 128 = 64 steps
    EXPECT_DOUBLE_EQ (pieces[0].PP.back().value, 2.0);

    // With curve following off, the same bent pitch line gives just two points per piece.
    src.Chop.curve = false;
    const int id2 = store.insertNote (src);
    pieces = notesOf (store, store.bakeChop (id2));
    EXPECT_EQ (pieces[0].PP.size(), 2u);

    src.Chop.curve = true;
    src.PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 2.0) }; // a straight line
    const int id3 = store.insertNote (src);
    pieces = notesOf (store, store.bakeChop (id3));
    ASSERT_EQ (pieces.size(), 2u);
    // A straight stretch needs only its two ends. The second slice covers 0.5..1 of a rise from 0
    // to 2, hence 1.0 and 2.0.
    EXPECT_EQ (pieces[1].PP.size(), 2u);
    EXPECT_DOUBLE_EQ (pieces[1].PP[0].value, 1.0);
    EXPECT_DOUBLE_EQ (pieces[1].PP[1].value, 2.0);
}

TEST (StoreChopBake, NothingToBakeLeavesTheNote)
{
    struct Case { const char* what; NoteData note; };
    auto allTooShort = chopped ({ 0.0, 0.0001, 0.0002 });
    // The region starts at 0.25, so there is room for a lead-in, but a single boundary makes no
    // slice and the bake stops before adding one.
    auto oneBoundary = chopped ({ 0.5 }, 0.25, 1.0);
    auto notChopped = chopped ({ 0.0, 1.0 });
    notChopped.chopOn = false;
    const Case cases[] = { { "every slice too short", allTooShort },
                           { "fewer than two boundaries", oneBoundary },
                           { "chop off", notChopped } };
    for (const auto& c : cases)
    {
        SketchStore store;
        const int id = store.insertNote (c.note);
        const auto before = store.getNotes();
        // The counter and the next id are checked along with the notes, because a bake that does
        // nothing must not look like an edit or use up ids.
        const auto counter = store.getChangeCounter();
        EXPECT_TRUE (store.bakeChop (id).empty()) << c.what;
        EXPECT_EQ (store.getNotes(), before) << c.what;
        EXPECT_EQ (store.getChangeCounter(), counter) << c.what;
        EXPECT_EQ (store.getNextId(), id + 1) << c.what; // no ids consumed
    }
    SketchStore store;
    EXPECT_TRUE (store.bakeChop (42).empty());
}

TEST (StoreChopBake, TooShortSlicesWithALeadInStillBake)
{
    SketchStore store;
    // The slice is too short to keep, but two boundaries are enough to go on, and the lead-in of
    // 0.5 * 2.0 = 1.0 becomes the only piece. The source is then removed as usual.
    const int id = store.insertNote (chopped ({ 0.0, 0.0001 }, 0.5, 1.0));
    const auto pieces = notesOf (store, store.bakeChop (id));
    ASSERT_EQ (pieces.size(), 1u);
    EXPECT_DOUBLE_EQ (pieces[0].len, 1.0);
    EXPECT_FALSE (store.findNote (id).has_value());
}

TEST (StoreChopBake, ClearChopRestoresDefaults)
{
    SketchStore store;
    auto src = chopped ({ 0.0, 1.0 }, 0.3, 0.6);
    src.Chop.gap = 0.4;
    const int id = store.insertNote (src);
    store.clearChop (id);
    const auto n = store.findNote (id).value();
    EXPECT_FALSE (n.chopOn);
    EXPECT_EQ (n.Chop, NoteChop {});
    // Spelled out as numbers because the comparison with NoteChop {} would still pass if the
    // defaults themselves changed.
    EXPECT_EQ (n.Chop.slices, 4);
    EXPECT_EQ (n.Chop.gap, 0.1);
}

TEST (StorePitchLfoBake, GeneratedPointsReplaceTheSpan)
{
    SketchStore store;
    NoteData n;
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 5.0), PitchPoint (1.0, 1.0) };
    LfoSegment seg;
    seg.t0 = 0.25;
    seg.t1 = 0.75;
    seg.GP = { PitchPoint (0.25, 0.0), PitchPoint (0.5, 2.0), PitchPoint (0.75, 0.0) };
    LfoSegment other;
    other.t0 = 0.8;
    other.ai0 = 1;
    other.ai1 = 2;
    LfoSegment stale = other;
    stale.ai0 = 4;
    stale.ai1 = 5;
    n.LFO = { seg, other, stale };
    const int id = store.insertNote (n);

    store.bakePitchLfo (id, 0);
    auto r = store.findNote (id).value();
    // The old point at 0.5 lies inside the span 0.25..0.75 and gives way to three generated ones:
    // 3 - 1 + 3 = 5.
    ASSERT_EQ (r.PP.size(), 5u);
    EXPECT_EQ (r.PP[0].t, 0.0);
    EXPECT_EQ (r.PP[2].value, 2.0);
    EXPECT_EQ (r.PP[4].t, 1.0);
    ASSERT_EQ (r.LFO.size(), 2u);
    EXPECT_EQ (r.LFO[0].ai0, 1); // other anchors are left alone...
    EXPECT_EQ (r.LFO[1].ai0, 4); // ...while they name a point
    // With five points the last index is 4, so anchor 4 is valid and 5 is past the end and becomes
    // -1.
    EXPECT_EQ (r.LFO[1].ai1, -1);

    const auto counter = store.getChangeCounter();
    // Baking erased the first segment and moved the rest down, so index 0 now names the next one.
    store.bakePitchLfo (id, 0); // no generated points: just erased
    EXPECT_EQ (store.getChangeCounter(), counter + 1);
    r = store.findNote (id).value();
    EXPECT_EQ (r.LFO.size(), 1u);
    EXPECT_EQ (r.PP.size(), 5u);

    // An index past the remaining segment and an unknown note id are both ignored and leave the
    // counter alone.
    store.bakePitchLfo (id, 3);
    store.bakePitchLfo (999, 0);
    EXPECT_EQ (store.getChangeCounter(), counter + 1);
}
