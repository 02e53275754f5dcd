/*
 * Checks how a note answers questions about its curves. A beat is turned into a fraction of the
 * note's length and held within 0 to 1, and the pitch, pressure, slide or pan curve is then read
 * at that fraction. An LFO segment that covers the fraction and has generated points takes
 * precedence over the stored curve, and an empty expression curve falls back to a fixed value. The
 * remaining tests cover defaults, copying, sorting by t and the chop gap, with NaN and
 * out-of-range input mixed in.
 */
#include "model/NoteData.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace
{
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST (NoteData, DefaultsAndDefaultCurves)
{
    const NoteData n;
    EXPECT_EQ (n.nn, 60);
    EXPECT_EQ (n.vel, 100);
    EXPECT_EQ (n.relVel, 64);
    EXPECT_DOUBLE_EQ (n.len, 1.0);
    EXPECT_EQ (n.exprCCLane, -1);
    EXPECT_EQ (n.colA, 0xff22c55eu);
    EXPECT_EQ (n.ptCol, 0xfffbbf24u);
    EXPECT_TRUE (n.PressP.empty());
    EXPECT_FALSE (n.chopOn);
    EXPECT_EQ (n.Chop.slices, 4);
    EXPECT_DOUBLE_EQ (n.pressureAt (0.5), 1.0);
    EXPECT_DOUBLE_EQ (n.slideAt (0.5), 0.5);
    EXPECT_DOUBLE_EQ (n.panAt (0.5), 0.5);

    NoteData m;
    m.PanP = { PitchPoint (0.0, 0.1) };
    // The filled-in pressure and slide curves are flat at the values the lookups already return
    // for empty ones, 1.0 and 0.5, so adding them does not change what the note yields.
    m.ensureDefaultPressureCurve();
    m.ensureDefaultSlideCurve();
    m.ensureDefaultPanCurve();
    EXPECT_EQ (m.PressP, (std::vector { PitchPoint (0, 1.0), PitchPoint (1, 1.0) }));
    EXPECT_EQ (m.SlideP, (std::vector { PitchPoint (0, 0.5), PitchPoint (1, 0.5) }));
    EXPECT_EQ (m.PanP.size(), 1u); // a non-empty curve is left alone
}

TEST (NoteData, PointHelpers)
{
    PitchPoint p (0.3, 0.4);
    EXPECT_FALSE (p.hasHandles());
    // NaN counts as a handle, so one bad component is enough to make the point curved.
    p.hoy = nan;
    EXPECT_TRUE (p.hasHandles());
    p.org = true;
    p.broken = true;
    // Clearing resets t, the handles and broken, but org must survive it.
    p.clearExpressionPoint();
    EXPECT_EQ (p.t, 0.0);
    EXPECT_FALSE (p.hasHandles());
    EXPECT_FALSE (p.broken);
    EXPECT_TRUE (p.org);
}

TEST (NoteData, PitchLookupsByBeat)
{
    NoteData n;
    n.start = 4.0;
    n.len = 2.0;
    n.PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 12.0) };
    // (5 - 4) / 2 = 0.5, halfway from 0 to 12. With no curveOrigin set, the fraction is measured
    // from start.
    EXPECT_DOUBLE_EQ (n.pitchOffsetAt (5.0), 6.0);
    EXPECT_DOUBLE_EQ (n.pitchOffsetAt (0.0), 0.0);  // before: t 0
    EXPECT_DOUBLE_EQ (n.pitchOffsetAt (99.0), 12.0); // after: t 1

    // A trigger copy evaluates its curves from curveOrigin.
    n.curveOrigin = 3.0;
    // (4 - 3) / 2 = 0.5, so 6 again; measured from start, beat 4 would be t 0 and give 0.
    EXPECT_DOUBLE_EQ (n.pitchOffsetAt (4.0), 6.0);

    // An LFO segment with generated points replaces the curve over its span.
    NoteData l;
    l.PP = { PitchPoint (0.0, 1.0) };
    LfoSegment seg;
    seg.t0 = 0.4, seg.t1 = 0.6;
    l.LFO = { seg }; // no generated points: ignored
    EXPECT_DOUBLE_EQ (l.pitchOffsetAtFraction (0.5), 1.0);
    // The only generated point lies before the span, so its value is held across the segment.
    l.LFO[0].GP = { PitchPoint (0.0, 7.0) };
    EXPECT_DOUBLE_EQ (l.pitchOffsetAtFraction (0.5), 7.0);
    EXPECT_DOUBLE_EQ (l.pitchOffsetAtFraction (0.7), 1.0);
}

TEST (NoteData, ZeroNegativeOrNaNLengthGivesFiniteValues)
{
    // With each of these lengths every beat, NaN included, is read at t 0. Pitch is 0 there
    // because the curve glides from zero to its first point at 0.5, while the expression curves
    // give their first value.
    for (double len : { 0.0, -1.0, nan, std::numeric_limits<double>::infinity() })
    {
        NoteData n;
        n.len = len;
        n.PP = { PitchPoint (0.5, 3.0) };
        n.PressP = { PitchPoint (0.0, 0.2), PitchPoint (1.0, 0.8) };
        n.SlideP = { PitchPoint (0.0, 0.1), PitchPoint (1.0, 0.9) };
        n.PanP = { PitchPoint (0.0, 0.3), PitchPoint (1.0, 0.7) };
        for (double beat : { -1.0, 0.0, 0.5, 10.0, nan })
        {
            EXPECT_EQ (n.pitchOffsetAt (beat), 0.0) << len;
            EXPECT_DOUBLE_EQ (n.pressureAt (beat), 0.2) << len;
            EXPECT_DOUBLE_EQ (n.slideAt (beat), 0.1) << len;
            EXPECT_DOUBLE_EQ (n.panAt (beat), 0.3) << len;
        }
    }
}

TEST (NoteData, ExpressionLfoSegmentsWinByType)
{
    NoteData n;
    n.PressP = { PitchPoint (0.0, 0.2), PitchPoint (1.0, 0.2) };
    ExprLfoSegment slide;
    slide.type = ExprLfoTarget::slide;
    slide.t0 = 0.0, slide.t1 = 0.5;
    slide.EAP = { PitchPoint (0.0, 0.9), PitchPoint (0.5, 0.9) };
    n.ExprLFO = { slide };
    EXPECT_DOUBLE_EQ (n.pressureAt (0.25), 0.2); // other type: no effect
    EXPECT_DOUBLE_EQ (n.slideAt (0.25), 0.9);
    EXPECT_DOUBLE_EQ (n.slideAt (0.75), 0.5); // outside the span, empty curve
    EXPECT_DOUBLE_EQ (n.panAt (0.25), 0.5);

    NoteData onlyLfo;
    ExprLfoSegment press;
    press.t0 = 0.5, press.t1 = 1.0;
    onlyLfo.ExprLFO = { press };
    EXPECT_DOUBLE_EQ (onlyLfo.pressureAt (0.75), 1.0); // no generated points, empty curve
}

TEST (NoteData, CopiesAreDeepAndSortOrdersByT)
{
    NoteData a;
    a.id = 9;
    a.noteOffBeat = 3.0;
    a.PP = { PitchPoint (0.7, 1.0), PitchPoint (0.1, 2.0), PitchPoint (0.4, 3.0) };
    a.LFO.emplace_back();
    a.Chop.CSlice = { 0.0, 1.0 };
    NoteData b = a;
    EXPECT_EQ (a, b);
    b.PP[0].value = 99.0;
    b.Chop.CSlice.push_back (2.0);
    EXPECT_NE (a.PP[0].value, 99.0);
    EXPECT_EQ (a.Chop.CSlice.size(), 2u);

    // NaN compares false with everything, so a plain less-than on t would not be a valid sort
    // order; such points must end up last.
    a.PP.emplace_back (nan, 0.0);
    a.sortPitchPoints();
    EXPECT_DOUBLE_EQ (a.PP[0].t, 0.1);
    EXPECT_DOUBLE_EQ (a.PP[1].t, 0.4);
    EXPECT_DOUBLE_EQ (a.PP[2].t, 0.7);
    EXPECT_TRUE (std::isnan (a.PP[3].t));

    NoteData moved = std::move (b);
    EXPECT_EQ (moved.id, 9);
    EXPECT_EQ (moved.noteOffBeat, 3.0);
}

TEST (NoteChop, GapAt)
{
    NoteChop c;
    EXPECT_EQ (c.mode, 0);
    EXPECT_DOUBLE_EQ (c.gapAt (0.3), 0.1);
    c.CGP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 1.0) };
    // The curve scales the gap: factor 0.5 times the default 0.1.
    EXPECT_DOUBLE_EQ (c.gapAt (0.5), 0.05);
    EXPECT_DOUBLE_EQ (c.gapAt (1.2), 0.1);
    c.CGP = { PitchPoint (0.0, 3.0), PitchPoint (1.0, 5.0) };
    // The curve gives 4 at 0.5.
    EXPECT_DOUBLE_EQ (c.gapAt (0.5), 0.1); // factor capped at 1
    c.gap = 7.0;
    // The resulting gap is also limited to 1.
    EXPECT_DOUBLE_EQ (c.gapAt (0.5), 1.0);
    c.gap = nan;
    EXPECT_DOUBLE_EQ (c.gapAt (0.5), 0.0);
    c.gap = 0.2;
    // With a curve flat at 0, any bracketed position would give a gap of 0, so 0.2 can only come
    // from the fallback factor.
    c.CGP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 0.0) };
    EXPECT_DOUBLE_EQ (c.gapAt (nan), 0.2); // nothing brackets a NaN: factor 1
}
} // namespace
