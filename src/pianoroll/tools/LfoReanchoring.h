#pragma once
#include "model/NoteData.h"
#include "model/StoreEditTypes.h"

#include <functional>
#include <utility>
#include <vector>

/** Keeping a note's non-destructive LFOs on the curve they modulate after a curve edit:
    each segment's span follows its anchor points and its points are generated again. Pure
    functions of one note; the roll writes their results with one store call per note. */
namespace vt::roll
{
/** The span an LFO covers on a curve: its anchor points' times when both anchors name a
    point; else the points nearest the stored ends (within 0.05, else the stored ends); the
    stored span when the two cross. */
std::pair<double, double> lfoAnchorTimes (const std::vector<PitchPoint>& curve, int ai0, int ai1, double t0, double t1);

/** The straight base an expression LFO works around: t (0..1 of the segment, clamped) to the
    line from the start value to the end value (both 0..1), in the generator's -6..+6 band. */
std::function<double (double)> makeLinearBaseCurve (double startValue, double endValue);

/** Generated values of an expression LFO (semitones, around a ±6 band) back to 0..1. */
PitchPoint expressionPointFromLfo (const PitchPoint& generated);

/** Every pitch LFO of the note re-anchored and generated around the pitch curve itself. */
std::vector<LfoRegeneration> regeneratePitchLfoSegments (const NoteData&);
/** Every expression LFO whose curve is not empty, generated around the straight line
    between its anchor values. */
std::vector<LfoRegeneration> regenerateExprLfoSegments (const NoteData&);
} // namespace vt::roll
