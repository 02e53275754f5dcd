#pragma once

#include "model/LfoSegment.h"
#include "model/PitchPoint.h"

#include <functional>
#include <vector>

namespace vt::lfo
{
/** Upper bound of generated points, whatever the settings ask for. */
inline constexpr std::size_t maxGeneratedPoints = 16384;

/** The underlying curve an LFO rides on (time in the segment's unit to value);
    may be empty, then the straight line from (t0, p0) to (t1, p1) is used. */
using BaseCurve = std::function<double (double)>;

/** True when a speed envelope leaves the LFO at its plain rate: empty, or two
    points at (about) 1.0. */
bool isFlatSpeedEnvelope (const std::vector<PitchPoint>& speed);
} // namespace vt::lfo

/** The points that stand in for a curve between the segment's t0 and t1: the
    shape repeated `cy` times with depth `dp`, shaped by the depth and speed
    envelopes. Pure; an empty list when the settings give no LFO (too few
    cycles, empty or inverted range, no depth, no shape, non-finite values). */
std::vector<PitchPoint> generateLfoPoints (const LfoSegment& segment, vt::lfo::BaseCurve baseCurve);
