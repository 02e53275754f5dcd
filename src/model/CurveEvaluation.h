#pragma once
#include "model/LfoSegment.h"
#include "model/PitchPoint.h"
#include <span>

/* Curve evaluation shared by the output engine, chop expansion, CC lanes, the
   store and every painter. All functions are pure, never allocate, never lock
   and are safe on the audio thread. Between two points the segment is straight
   unless the left point's out-handle or the right point's in-handle is set;
   then it is a cubic Bézier solved for x with at most 8 Newton steps. */

/** Value of the segment a..b at x (a.t <= x <= b.t); a's value when the points
    are closer than 0.0001. */
double evaluateSegment (const PitchPoint& a, const PitchPoint& b, double x) noexcept;

/** Pitch curve (semitones): 0 for an empty list; glides from 0 at t 0 to the
    first point; holds the last real point (trailing `org` points ignored). */
double evaluatePitchCurve (std::span<const PitchPoint> points, double t) noexcept;

/** Expression curve (pressure, slide, pan, CC lanes): 0.5 for an empty list or
    a NaN position; the result is clamped to 0..1. */
double evaluateExpressionCurve (std::span<const PitchPoint> points, double t) noexcept;

/** General curve, first bracketing pair in list order, unclamped; 0 when empty
    or when no pair brackets x. */
double evaluateCurve (std::span<const PitchPoint> points, double x) noexcept;

/** Straight lines only (handles ignored), first bracketing pair in list order;
    0 when empty, the last value when no pair brackets x. */
double interpolatePoints (std::span<const PitchPoint> points, double x) noexcept;

/** The same straight-line value, with `fallback` when the list is empty or no pair
    brackets x (an unsorted list). */
double interpolateLinearOr (std::span<const PitchPoint> points, double x, double fallback) noexcept;

/** Whether the pitch curve between fractions a and b may be replaced by a
    straight line within `tolerance` semitones (false when an LFO segment with
    generated points overlaps the stretch). */
bool isCurveSegmentStraight (std::span<const PitchPoint> points,
                             std::span<const LfoSegment> lfos,
                             double a, double b, double tolerance) noexcept;
