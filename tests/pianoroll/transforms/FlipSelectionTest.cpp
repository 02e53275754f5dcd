/*
 * Checks the horizontal and vertical flips directly on vectors of NoteData, without a store or an
 * editor. Both functions work in place and keep each note at its index, so the tests flip a vector
 * and read the same elements back. The horizontal flip mirrors note starts inside the group's span
 * and mirrors curves, LFO spans and the chop range inside each note's own 0 to 1 time. The
 * vertical flip mirrors pitches and negates pitch values, leaving times alone.
 */
#include "pianoroll/transforms/FlipSelection.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
NoteData note (int pitch, double start, double len, std::vector<PitchPoint> curve = {})
{
    NoteData n;
    n.nn = pitch;
    n.start = start;
    n.len = len;
    n.PP = std::move (curve);
    return n;
}
} // namespace

TEST (FlipSelection, HorizontalMirrorsStartsWithinTheGroupsSpan)
{
    struct Case
    {
        double aStart, bStart, wantA, wantB;
    };
    // A new start is the span's start plus its end minus the note's old end. With notes at 0 and 3
    // the span is 0 to 4, so the first goes to 0 + 4 - 1 = 3. Equal starts at 5 give 5 + 6 - 6 =
    // 5, so stacked notes stay put.
    for (const auto& c : { Case { 0.0, 3.0, 3.0, 0.0 }, Case { 0.0, 2.0, 2.0, 0.0 }, Case { 5.0, 5.0, 5.0, 5.0 } })
    {
        std::vector<NoteData> notes { note (60, c.aStart, 1.0), note (64, c.bStart, 1.0) };
        vt::roll::flipNotesHorizontally (notes);
        EXPECT_DOUBLE_EQ (notes[0].start, c.wantA);
        EXPECT_DOUBLE_EQ (notes[1].start, c.wantB);
        EXPECT_EQ (notes[0].nn, 60) << "pitches stay";
    }
}

TEST (FlipSelection, HorizontalReversesCurvesAndSwapsHandlesAndTwiceRestores)
{
    // Only the outgoing handle is set. Reversed time turns it into the incoming one with its x
    // negated and its y kept, so (0.1, 0.5) going out becomes (-0.1, 0.5) coming in.
    PitchPoint p (0.2, 1.5);
    p.hox = 0.1;
    p.hoy = 0.5;
    const std::vector<NoteData> original { note (60, 1.0, 2.0, { { 0.0, 0.0 }, p, { 1.0, -1.0 } }) };
    auto notes = original;
    vt::roll::flipNotesHorizontally (notes);
    ASSERT_EQ (notes[0].PP.size(), 3u);
    EXPECT_DOUBLE_EQ (notes[0].start, 1.0) << "a single note keeps its place";
    EXPECT_DOUBLE_EQ (notes[0].PP[0].value, -1.0) << "sorted by time again";
    const auto& moved = notes[0].PP[1];
    EXPECT_DOUBLE_EQ (moved.t, 0.8);
    EXPECT_DOUBLE_EQ (moved.value, 1.5);
    EXPECT_DOUBLE_EQ (moved.hix, -0.1);
    EXPECT_DOUBLE_EQ (moved.hiy, 0.5);
    EXPECT_DOUBLE_EQ (moved.hox, 0.0);
    vt::roll::flipNotesHorizontally (notes);
    ASSERT_EQ (notes[0].PP.size(), original[0].PP.size());
    // Times go through 1 - t twice, which can leave a rounding error, so they get a tolerance.
    // Values and handles are only moved or negated and must match exactly.
    for (size_t i = 0; i < notes[0].PP.size(); ++i)
    {
        const auto &a = notes[0].PP[i], &b = original[0].PP[i];
        EXPECT_NEAR (a.t, b.t, 1e-12) << i;
        EXPECT_EQ (a.value, b.value) << i;
        EXPECT_EQ (std::tuple (a.hix, a.hiy, a.hox, a.hoy), std::tuple (b.hix, b.hiy, b.hox, b.hoy)) << i;
    }
}

TEST (FlipSelection, VerticalSwapsPitchesWithinTheRangeAndNegatesTheCurve)
{
    PitchPoint p (0.5, 2.0);
    p.hiy = 0.25;
    std::vector<NoteData> notes { note (60, 0.0, 1.0, { { 0.0, 0.0 }, p }), note (67, 1.0, 1.0) };
    notes[0].PressP = { { 0.0, 0.3 } };
    // Each pitch becomes lowest plus highest minus itself: 60 + 67 - 60 = 67.
    vt::roll::flipNotesVertically (notes);
    EXPECT_EQ (notes[0].nn, 67);
    EXPECT_EQ (notes[1].nn, 60);
    EXPECT_DOUBLE_EQ (notes[0].PP[1].value, -2.0);
    EXPECT_DOUBLE_EQ (notes[0].PP[1].hiy, -0.25);
    EXPECT_DOUBLE_EQ (notes[0].PP[1].t, 0.5) << "times stay";
    EXPECT_DOUBLE_EQ (notes[0].PressP[0].value, 0.3) << "expression curves stay";
}

TEST (FlipSelection, HorizontalMirrorsLfoSpansAnchorsAndTheChopRange)
{
    auto n = note (60, 0.0, 2.0, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 3.0 } });
    LfoSegment lfo;
    lfo.t0 = 0.5;
    lfo.t1 = 1.0;
    lfo.p0 = 1.0;
    lfo.p1 = 3.0;
    lfo.ai0 = 1;
    lfo.ai1 = 2;
    // GP uses the note's time, so 0.75 mirrors to 0.25. SP runs over the segment's own 0 to 1, so
    // its 0.25 mirrors to 0.75 wherever the segment lies.
    lfo.GP = { { 0.5, 1.0 }, { 0.75, 2.5 }, { 1.0, 3.0 } };
    lfo.SP = { { 0.0, 0.0 }, { 0.25, 1.0 }, { 1.0, 0.0 } };
    n.LFO = { lfo };
    ExprLfoSegment expr;
    expr.type = ExprLfoTarget::slide;
    // The ends must swap as well as mirror, or t0 would land after t1: 0.6 to 0.9 becomes 0.1 to
    // 0.4, and v0 takes the old v1.
    expr.t0 = 0.6;
    expr.t1 = 0.9;
    expr.v0 = 0.2;
    expr.v1 = 0.7;
    n.ExprLFO = { expr };
    n.chopOn = true;
    n.Chop.rs = 0.2;
    n.Chop.re = 0.5;
    std::vector<NoteData> notes { n };
    vt::roll::flipNotesHorizontally (notes);
    const auto& s = notes[0].LFO[0];
    EXPECT_DOUBLE_EQ (s.t0, 0.0);
    EXPECT_DOUBLE_EQ (s.t1, 0.5);
    EXPECT_DOUBLE_EQ (s.p0, 3.0);
    EXPECT_DOUBLE_EQ (s.p1, 1.0);
    ASSERT_EQ (s.GP.size(), 3u);
    EXPECT_DOUBLE_EQ (s.GP.front().t, 0.0);
    EXPECT_DOUBLE_EQ (s.GP.front().value, 3.0);
    EXPECT_DOUBLE_EQ (s.GP[1].t, 0.25);
    EXPECT_DOUBLE_EQ (s.SP[1].t, 0.75) << "the shape runs backwards too";
    // Anchors follow their points: the curve's old index 2 (t 1) is now index 0.
    EXPECT_EQ (s.ai0, 0);
    EXPECT_EQ (s.ai1, 1);
    EXPECT_DOUBLE_EQ (notes[0].PP[(size_t) s.ai0].t, s.t0);
    EXPECT_DOUBLE_EQ (notes[0].PP[(size_t) s.ai1].t, s.t1);
    const auto& e = notes[0].ExprLFO[0];
    EXPECT_NEAR (e.t0, 0.1, 1e-12);
    EXPECT_NEAR (e.t1, 0.4, 1e-12);
    EXPECT_DOUBLE_EQ (e.v0, 0.7);
    EXPECT_DOUBLE_EQ (notes[0].Chop.rs, 0.5);
    EXPECT_DOUBLE_EQ (notes[0].Chop.re, 0.8);
}

TEST (FlipSelection, VerticalNegatesPitchLfoValuesAndShape)
{
    auto n = note (60, 0.0, 1.0, { { 0.0, 1.0 }, { 1.0, 2.0 } });
    LfoSegment lfo;
    lfo.p0 = 1.0;
    lfo.p1 = 2.0;
    lfo.GP = { { 0.0, 1.0 }, { 1.0, 2.0 } };
    lfo.SP = { { 0.5, 0.8 } };
    n.LFO = { lfo };
    std::vector<NoteData> notes { n };
    vt::roll::flipNotesVertically (notes);
    const auto& s = notes[0].LFO[0];
    EXPECT_DOUBLE_EQ (s.p0, -1.0);
    EXPECT_DOUBLE_EQ (s.p1, -2.0);
    EXPECT_DOUBLE_EQ (s.GP[1].value, -2.0);
    EXPECT_DOUBLE_EQ (s.SP[0].value, -0.8);
    EXPECT_DOUBLE_EQ (s.t0, 0.0) << "times stay";
}
