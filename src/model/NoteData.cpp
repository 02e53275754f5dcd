/*
 * Turns a beat into the value of one of a note's curves at that moment. The beat-based queries
 * first map the beat to a fraction 0..1 through fractionAt, then take the first LFO segment that
 * covers the fraction and has generated points, then the note's own curve. Expression queries end
 * at a neutral value when neither exists. The queries leave the note unchanged; the ensure and
 * sort methods edit its curves in place.
 */
#include "model/NoteData.h"
#include <algorithm>
#include <cmath>

namespace
{
constexpr double minimumLength = 0.0001;

std::vector<PitchPoint> flatCurve (double v)
{
    return { PitchPoint (0.0, v), PitchPoint (1.0, v) };
}

/** The expression value at fraction t: the first covering LFO segment of the
    type with generated points, else the curve, else `emptyValue`. */
double expressionAt (const NoteData& n, ExprLfoTarget type, const std::vector<PitchPoint>& curve,
                     double t, double emptyValue) noexcept
{
    // Both ends of a segment count as covered, so where 0..0.5 and 0.5..1 meet, t 0.5 takes
    // whichever comes first in the list.
    for (const auto& seg : n.ExprLFO)
        if (seg.type == type && seg.t0 <= t && t <= seg.t1 && ! seg.EAP.empty())
            return evaluateExpressionCurve (seg.EAP, t);
    if (curve.empty())
        return emptyValue;
    return evaluateExpressionCurve (curve, t);
}
} // namespace

std::vector<PitchPoint> defaultPressureCurve() { return flatCurve (1.0); }
std::vector<PitchPoint> defaultSlideCurve() { return flatCurve (0.5); }
std::vector<PitchPoint> defaultPanCurve() { return flatCurve (0.5); }

double NoteData::fractionAt (double beat) const noexcept
{
    // A zero, negative or non-finite length has no inside: everything maps to
    // the note's start rather than dividing by nothing.
    if (! (len >= minimumLength) || ! std::isfinite (len))
        return 0.0;
    // With start 4, length 2 and curveOrigin 3, beat 4 gives (4 - 3) / 2 = 0.5 instead of 0.
    const double origin = curveOrigin >= 0.0 ? curveOrigin : start;
    const double t = (beat - origin) / len;
    // std::clamp would pass a NaN through, so it is caught first; an infinite beat still clamps to
    // 0 or 1.
    if (std::isnan (t))
        return 0.0;
    return std::clamp (t, 0.0, 1.0);
}

double NoteData::pitchOffsetAt (double beat) const noexcept
{
    // Tested here as well as in fractionAt, because fraction 0 would return the curve's first
    // value, which need not be 0 semitones.
    if (! (len >= minimumLength) || ! std::isfinite (len))
        return 0.0;
    return pitchOffsetAtFraction (fractionAt (beat));
}

double NoteData::pitchOffsetAtFraction (double t) const noexcept
{
    t = std::isnan (t) ? 0.0 : std::clamp (t, 0.0, 1.0);
    for (const auto& seg : LFO)
        if (seg.t0 <= t && t <= seg.t1 && ! seg.GP.empty())
            return evaluatePitchCurve (seg.GP, t);
    return evaluatePitchCurve (PP, t);
}

double NoteData::pressureAt (double beat) const noexcept
{
    // A segment of any type gets past this shortcut; expressionAt then filters by type and may
    // still return the neutral value.
    if (PressP.empty() && ExprLFO.empty())
        return 1.0;
    return expressionAt (*this, ExprLfoTarget::pressure, PressP, fractionAt (beat), 1.0);
}

double NoteData::slideAt (double beat) const noexcept
{
    if (SlideP.empty() && ExprLFO.empty())
        return 0.5;
    return expressionAt (*this, ExprLfoTarget::slide, SlideP, fractionAt (beat), 0.5);
}

double NoteData::panAt (double beat) const noexcept
{
    if (PanP.empty() && ExprLFO.empty())
        return 0.5;
    return expressionAt (*this, ExprLfoTarget::pan, PanP, fractionAt (beat), 0.5);
}

void NoteData::ensureDefaultPressureCurve()
{
    if (PressP.empty())
        PressP = defaultPressureCurve();
}

void NoteData::ensureDefaultSlideCurve()
{
    if (SlideP.empty())
        SlideP = defaultSlideCurve();
}

void NoteData::ensureDefaultPanCurve()
{
    if (PanP.empty())
        PanP = defaultPanCurve();
}

void NoteData::sortPitchPoints()
{
    // NaN positions would break the ordering's strict weak order; they sort last.
    std::sort (PP.begin(), PP.end(), [] (const PitchPoint& a, const PitchPoint& b) {
        if (std::isnan (a.t))
            return false;
        if (std::isnan (b.t))
            return true;
        return a.t < b.t;
    });
}
