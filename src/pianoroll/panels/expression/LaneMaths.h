#pragma once
#include "model/LfoSegment.h"
#include "model/PitchPoint.h"

#include <set>
#include <utility>
#include <vector>

/** Arithmetic of the expression panel's lanes: value steps, keeping points in time order
    while they are dragged, and the LFOs anchored on CC-lane points. Pure functions. */
namespace vt::roll::expr
{
/** Where value v (0..1) lies in a lane of that bottom and height: value 0 sits h / 11 above
    the bottom, 1 at the top; out-of-range values are clamped, non-finite ones read 0. */
float valueToLaneY (double v, float laneBottom, float laneHeight) noexcept;

/** The value step of snapping: 0.05 for a value area at least 300 px tall, 0.1 from 180, else 0.25. */
double valueSnapStep (float valueAreaHeight) noexcept;
/** v to the nearest step, clamped 0..1. */
double snapValue (double v, float valueAreaHeight) noexcept;

/** Point i's new time t kept 0.001 inside its neighbours (lo / hi bound the first and last
    point). When the neighbours leave no room the point keeps its time. */
double timeBetweenNeighbours (const std::vector<PitchPoint>& curve, int i, double t, double lo, double hi) noexcept;

/** The shift dt limited so that no selected point passes an unselected one (0.001 apart)
    and every selected point stays within [lo, hi]. `origin` holds every point's time at the
    press, in order. The selected points move together, so their own order holds too. */
double limitGroupShift (const std::vector<double>& origin, const std::set<int>& selected, double dt, double lo,
                        double hi) noexcept;

/** A lane LFO's generated points made again from its span and baseline values (the generator
    works on v x 12 - 6 over 0..1; its points come back in beats and 0..1). Spans of 0.001 beat
    or less are left alone. */
void regenerateLaneLfo (LfoSegment&);

/** Moves the LFO ends anchored on point `index` to the point; true when a moved segment has
    generated points (it wants regenerating). */
bool followAnchor (std::vector<LfoSegment>&, int index, const PitchPoint&) noexcept;
} // namespace vt::roll::expr
