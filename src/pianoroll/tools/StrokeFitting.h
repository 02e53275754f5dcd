#pragma once
#include "model/PitchPoint.h"
#include "pianoroll/tools/BrushStrokeState.h"

#include <functional>
#include <optional>
#include <vector>

/** Turning a hand-drawn stroke into a few Bézier pitch points. Points are (t, v): the fraction
    of the note and the semitones above its pitch. */
namespace vt::roll
{
struct StrokePoint
{
    double t = 0.0, v = 0.0;
};

/** Ramer–Douglas–Peucker between i and k: marks in `keep` the points that stay within
    `tolerance` of the polyline through the kept ones. */
void reduceStrokePoints (const std::vector<StrokePoint>&, int i, int k, double tolerance, std::vector<bool>& keep);

/** The largest vertical distance of points e..f from the Bézier segment a → b (a's out-handle,
    b's in-handle); 0 for a segment without width. */
double bezierFitError (const std::vector<StrokePoint>&, int e, int f, const PitchPoint& a, const PitchPoint& b);

/** The curve of a stroke sorted by t: its reduced points with smooth handles, refined where a
    segment misses the stroke by more than 0.12 semitone (at most three passes). */
std::vector<PitchPoint> fitStrokeCurve (const std::vector<StrokePoint>&);

/** The note a finished Brush stroke makes. */
struct BrushNote
{
    int pitch = 60;
    double start = 0.0, length = 0.25;
    std::vector<PitchPoint> curve;
};

/** Turns a stroke (in drawing order, either direction) into its note: the start is the
    snapped first beat (never negative), the length the stroke's own span (at least a quarter
    beat), the pitch its rounded mean (0..127) and the curve its fitted shape above that
    pitch. Nothing for a stroke of fewer than two points. */
std::optional<BrushNote> finishBrushStroke (const std::vector<BrushStrokeState::BrushPoint>& stroke,
                                            const std::function<double (double)>& snapBeat);
} // namespace vt::roll
