/*
 * Checks the edits that work on whole notes: timing, velocity, colours, line width, opacity,
 * replacement and batches. Points inside a note are stored as fractions of its length, so changing
 * start or length has to recompute them to keep their place in beats. Numeric input is either
 * limited to a range or ignored when it is not finite. An edit that finds no note leaves the
 * counter alone, and a batch counts as one change.
 */
#include "model/SketchStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace
{
NoteData noteAt (double start, double len)
{
    NoteData n;
    n.start = start;
    n.len = len;
    return n;
}

NoteData get (const SketchStore& s, int id)
{
    auto n = s.findNote (id);
    EXPECT_TRUE (n.has_value());
    return n.value_or (NoteData {});
}
} // namespace

TEST (StoreNoteEdits, RetimeKeepsPointsWhereTheySound)
{
    SketchStore store;
    // The note covers beats 4 to 6, so fraction 0.25 is beat 4.5 and 0.75 is beat 5.5.
    auto n = noteAt (4.0, 2.0);
    n.PP = { PitchPoint (0.25, 1.0), PitchPoint (0.75, 2.0) };
    n.PP[1].hix = 0.1;
    n.PP[1].hiy = 0.3;
    n.PressP = { PitchPoint (0.75, 0.4) };
    n.PressP[0].hix = 0.1;
    LfoSegment seg;
    seg.t0 = 0.5;
    seg.t1 = 1.0;
    seg.GP = { PitchPoint (0.75, 0.0) };
    seg.GP[0].hox = 0.05;
    seg.SP = { PitchPoint (0.3, 1.0) };
    n.LFO = { seg };
    ExprLfoSegment eseg;
    eseg.t0 = 0.75;
    eseg.t1 = 1.0;
    n.ExprLFO = { eseg };
    n.Chop.rs = 0.25;
    const int id = store.insertNote (n);

    const auto before = store.getChangeCounter();
    // The new span is beats 5 to 6. A new fraction is (old start + fraction * old length - new
    // start) / new length, limited to 0..1.
    store.retimeNote (id, 5.0, 1.0);
    EXPECT_EQ (store.getChangeCounter(), before + 1);

    const auto r = get (store, id);
    EXPECT_EQ (r.start, 5.0);
    EXPECT_EQ (r.len, 1.0);
    EXPECT_DOUBLE_EQ (r.PP[0].t, 0.0);  // beat 4.5 lies before the new start
    EXPECT_DOUBLE_EQ (r.PP[1].t, 0.5);  // beat 5.5
    // A handle's x is a time distance, so halving the length doubles it from 0.1 to 0.2; its y is
    // a pitch distance and does not scale.
    EXPECT_DOUBLE_EQ (r.PP[1].hix, 0.2);
    EXPECT_DOUBLE_EQ (r.PP[1].hiy, 0.3);
    EXPECT_DOUBLE_EQ (r.PressP[0].t, 0.5);
    EXPECT_DOUBLE_EQ (r.PressP[0].hix, 0.1); // expression handles stay
    // The segment began at beat 5, which is now the start of the note, and ended at beat 6, still
    // its end.
    EXPECT_DOUBLE_EQ (r.LFO[0].t0, 0.0);
    EXPECT_DOUBLE_EQ (r.LFO[0].t1, 1.0);
    EXPECT_DOUBLE_EQ (r.LFO[0].GP[0].t, 0.5);
    EXPECT_DOUBLE_EQ (r.LFO[0].GP[0].hox, 0.1);
    EXPECT_DOUBLE_EQ (r.LFO[0].SP[0].t, 0.3); // shapes are not times of the note
    // Expression segments are remapped too: 0.75 was beat 5.5, now the middle of the note.
    EXPECT_DOUBLE_EQ (r.ExprLFO[0].t0, 0.5);
    EXPECT_DOUBLE_EQ (r.Chop.rs, 0.25);
}

TEST (StoreNoteEdits, LengthsStartsAndVelocitiesClamp)
{
    SketchStore store;
    const int id = store.insertNote (noteAt (1.0, 1.0));

    // The shortest length is 1/64 beat, 0.015625, so a note cannot shrink to zero and leave its
    // fractions without a length to divide by.
    store.setNoteLength (id, 0.001);
    EXPECT_EQ (get (store, id).len, 0.015625);
    store.retimeNote (id, -2.0, 0.001);
    EXPECT_EQ (get (store, id).start, 0.0);
    EXPECT_EQ (get (store, id).len, 0.015625);
    // Non-finite arguments are not clamped: the length stays at 1/64 instead of growing.
    store.retimeNote (id, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity());
    EXPECT_EQ (get (store, id).start, 0.0);
    EXPECT_EQ (get (store, id).len, 0.015625);

    // Note-on velocity has a floor of 1, because MIDI reads a note-on with velocity 0 as a
    // note-off. Release velocity may be 0.
    store.setVelocity (id, 0);
    EXPECT_EQ (get (store, id).vel, 1);
    store.setVelocity (id, 200);
    EXPECT_EQ (get (store, id).vel, 127);
    store.setReleaseVelocity (id, -5);
    EXPECT_EQ (get (store, id).relVel, 0);
    store.setReleaseVelocity (id, 300);
    EXPECT_EQ (get (store, id).relVel, 127);
}

TEST (StoreNoteEdits, AppearanceSetters)
{
    SketchStore store;
    auto n = noteAt (0, 1);
    n.desDef = true;
    const int id = store.insertNote (n);

    // Own colours and the design default exclude each other, so setting colours switches desDef
    // off.
    store.setNoteColours (id, 0xff112233, 0xff445566);
    auto r = get (store, id);
    EXPECT_TRUE (r.customColours);
    EXPECT_FALSE (r.desDef);
    EXPECT_EQ (r.colA, 0xff112233u);

    store.setDesignDefault (id, true);
    // Clearing turns off both flags but keeps the two stored colours, so they are still there if
    // the flag is set again.
    store.clearNoteColours (id);
    r = get (store, id);
    EXPECT_FALSE (r.customColours);
    EXPECT_FALSE (r.desDef);
    EXPECT_EQ (r.colA, 0xff112233u);
    EXPECT_EQ (r.colB, 0xff445566u);

    store.setExpressionColour (id, 7, 42);
    // The store has no lanes here, yet 99 is kept: the lane number is not checked against existing
    // lanes.
    store.setExpressionLane (id, 99);
    store.setLineWidth (id, -3.0f);
    store.setPointColour (id, 0xff010203);
    store.clearPointColour (id);
    r = get (store, id);
    EXPECT_EQ (r.exprCol, 7);
    EXPECT_EQ (r.exprGrad, 42);
    EXPECT_EQ (r.exprCCLane, 99);
    EXPECT_EQ (r.lineW, -1.0f) << "any negative width is the default width";
    EXPECT_FALSE (r.customPointColour);
    EXPECT_EQ (r.ptCol, 0xff010203u);
    // Zero is a real width and must survive; only negative and non-finite widths turn into -1.
    const std::pair<float, float> widths[] = { { 2.5f, 2.5f }, { 0.0f, 0.0f }, { std::nanf (""), -1.0f },
                                               { std::numeric_limits<float>::infinity(), -1.0f } };
    for (const auto& [width, stored] : widths)
    {
        store.setLineWidth (id, width);
        EXPECT_EQ (get (store, id).lineW, stored) << width;
    }

    // An empty list also resets exprGrad, set to 42 above, to -1, so the note does not go on
    // pointing at a gradient.
    store.setGradientStops (id, {});
    r = get (store, id);
    EXPECT_EQ (r.exprGrad, -1);
    EXPECT_TRUE (r.ExprGS.empty());
    store.setGradientStops (id, { GradientStop { 0.5f, 0xff00ff00 } });
    EXPECT_EQ (get (store, id).ExprGS.size(), 1u);
}

TEST (StoreNoteEdits, ReplaceKeepsIdAndUnknownIdsAreSilent)
{
    SketchStore store;
    const int id = store.insertNote (noteAt (0, 1));
    auto other = noteAt (3.0, 2.0);
    // The incoming id 777 must be ignored, otherwise references to the stored note would break.
    other.id = 777;
    other.nn = 40;
    store.replaceNote (id, other);
    const auto r = get (store, id);
    EXPECT_EQ (r.id, id);
    EXPECT_EQ (r.nn, 40);
    EXPECT_EQ (r.start, 3.0);

    // Whole-list and counter snapshots together show that an unknown id neither edits another note
    // nor marks the document changed.
    const auto notesBefore = store.getNotes();
    const auto counter = store.getChangeCounter();
    store.replaceNote (9999, other);
    store.retimeNote (9999, 1, 1);
    store.setNoteLength (9999, 2);
    store.setVelocity (9999, 5);
    store.setReleaseVelocity (9999, 5);
    store.setNoteColours (9999, 1, 2);
    store.clearNoteColours (9999);
    store.setDesignDefault (9999, true);
    store.setExpressionColour (9999, 1, 1);
    store.setExpressionLane (9999, 1);
    store.setLineWidth (9999, 1);
    store.setPointColour (9999, 1);
    store.clearPointColour (9999);
    store.setGradientStops (9999, {});
    EXPECT_EQ (store.getChangeCounter(), counter);
    EXPECT_EQ (store.getNotes(), notesBefore);
}

TEST (StoreNoteEdits, AddNotesRemovesThenAppendsWithFreshIds)
{
    SketchStore store;
    const int a = store.insertNote (noteAt (0, 1));
    const int b = store.insertNote (noteAt (1, 1));

    std::vector<NoteData> batch { noteAt (2, 1), noteAt (3, 1) };
    batch[1].PressP = { PitchPoint (0.0, 0.3) };
    const auto counter = store.getChangeCounter();
    // Note a is removed and the unknown 12345 is skipped. New ids continue after b, and the freed
    // id of a is not reused. Removal and insertion share one counter step.
    const auto ids = store.addNotes ({ a, 12345 }, batch);
    EXPECT_EQ (store.getChangeCounter(), counter + 1);

    ASSERT_EQ (ids.size(), 2u);
    EXPECT_EQ (*ids.begin(), b + 1);
    EXPECT_EQ (*ids.rbegin(), b + 2);
    EXPECT_EQ (batch[0].id, b + 1); // written back into the caller's notes
    // Empty expression curves are filled with default points, two for pressure and a slide value
    // of 0.5, while an empty pitch curve stays empty.
    EXPECT_EQ (batch[0].PressP.size(), 2u);
    EXPECT_EQ (batch[0].SlideP[0].value, 0.5);
    EXPECT_EQ (batch[1].PressP.size(), 1u); // a given curve is kept
    EXPECT_TRUE (batch[0].PP.empty());

    const auto all = store.getNotes();
    ASSERT_EQ (all.size(), 3u);
    EXPECT_EQ (all[0].id, b);
    EXPECT_EQ (all[2].id, b + 2);

    std::vector<NoteData> none;
    EXPECT_TRUE (store.addNotes ({}, none).empty());
    EXPECT_EQ (store.getChangeCounter(), counter + 2); // marked also when empty
}

TEST (StoreNoteEdits, BatchResizeAndRetimeAreOneChangeAndSkipUnknownIds)
{
    SketchStore store;
    const int a = store.addNote (60, 1.0, 1.0);
    const int b = store.addNote (62, 2.0, 2.0);
    store.insertPitchPoint (b, 0.5, 1.0); // sounds at beat 3
    auto counter = store.getChangeCounter();
    // Resizing ignores the start field: a is given 0.0 yet stays at beat 1.0.
    store.resizeNotes ({ { a, 0.0, 3.0 }, { b, 0.0, 4.0 }, { 999, 0.0, 1.0 } });
    EXPECT_EQ (store.getChangeCounter(), counter + 1);
    EXPECT_DOUBLE_EQ (store.findNote (a)->start, 1.0);
    EXPECT_DOUBLE_EQ (store.findNote (a)->len, 3.0);
    EXPECT_DOUBLE_EQ (store.findNote (b)->len, 4.0);
    // The point at beat 3 lies one beat into a note now four beats long, and 1 / 4 = 0.25.
    EXPECT_NEAR (store.findNote (b)->PP.front().t, 0.25, 1e-12); // still at beat 3

    counter = store.getChangeCounter();
    // Retiming does use the start field, and the length 0.0 for b is raised to the minimum.
    store.retimeNotes ({ { a, 2.0, 2.0 }, { b, 2.5, 0.0 } });
    EXPECT_EQ (store.getChangeCounter(), counter + 1);
    EXPECT_DOUBLE_EQ (store.findNote (a)->start, 2.0);
    EXPECT_DOUBLE_EQ (store.findNote (b)->len, 1.0 / 64.0); // the minimum length

    counter = store.getChangeCounter();
    store.resizeNotes ({ { 999, 0.0, 1.0 } });
    // An empty batch marks nothing, unlike addNotes, which counts a change even for an empty
    // batch.
    store.retimeNotes ({});
    EXPECT_EQ (store.getChangeCounter(), counter);
}

TEST (StoreNoteEdits, OpacityIsClampedAndNonFiniteValuesChangeNothing)
{
    SketchStore store;
    const int a = store.addNote (60, 0.0, 1.0), b = store.addNote (62, 1.0, 1.0);
    const auto before = store.getChangeCounter();
    store.setOpacity ({ a, b, 999 }, 0.25f);
    EXPECT_FLOAT_EQ (store.findNote (a)->opac, 0.25f);
    EXPECT_FLOAT_EQ (store.findNote (b)->opac, 0.25f);
    EXPECT_EQ (store.getChangeCounter(), before + 1) << "one change for the whole set";
    // NaN would slip through a plain clamp, so it has to be rejected before; 7.0 below is finite
    // and is limited to 1.0.
    store.setOpacity ({ a }, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (store.findNote (a)->opac, 0.25f);
    store.setOpacity ({ a }, 7.0f);
    EXPECT_FLOAT_EQ (store.findNote (a)->opac, 1.0f);
}

TEST (StoreNoteEdits, PitchLfoGeneratedPointsAreReplacedOnlyOnAnExistingSegment)
{
    SketchStore store;
    const int id = store.addNote (60, 0.0, 1.0);
    store.setPitchLfoGenerated (id, 0, { { 0.5, 1.0 } });
    EXPECT_TRUE (store.findNote (id)->LFO.empty());
    store.addPitchLfo (id, LfoSegment {});
    store.setPitchLfoGenerated (id, 0, { { 0.5, 1.0 } });
    ASSERT_EQ (store.findNote (id)->LFO.at (0).GP.size(), 1u);
    // Only segment 0 exists. An empty list sent to index 1 must neither clear segment 0 nor create
    // a new one.
    store.setPitchLfoGenerated (id, 1, {});
    EXPECT_EQ (store.findNote (id)->LFO.at (0).GP.size(), 1u);
}
