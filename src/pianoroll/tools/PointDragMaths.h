#pragma once
#include "model/PitchPoint.h"

#include <optional>
#include <vector>

/** The arithmetic of dragging a note's first or last pitch point, which carries that end of
    the note along: pure functions from the curve as it is to the note's new span and points. */
namespace vt::roll
{
struct PinnedCurve
{
    double start = 0.0, length = 1.0;
    std::vector<PitchPoint> points;
    int grabbedIndex = 0; ///< where the dragged point is in `points`
};

/** The last point dragged to fraction t (of the current span) and value: the note ends at
    the point; other points keep their beats, those beyond the new end are dropped. */
PinnedCurve pinLastPoint (const std::vector<PitchPoint>& points, double start, double length, double t, double value);

/** The first point dragged to fraction t: the note starts at the point when t < 0 or
    t > 0.01; nothing (a plain move) for 0 ≤ t ≤ 0.01. */
std::optional<PinnedCurve> pinFirstPoint (const std::vector<PitchPoint>& points, double start, double length, double t,
                                          double value);

/** A value limited so the sounding pitch stays in 0..127 and then to ±range; `clipped`
    tells whether the range (not the pitch limit) cut it. */
double limitBendValue (double value, int notePitch, double range, bool& clipped) noexcept;
} // namespace vt::roll
