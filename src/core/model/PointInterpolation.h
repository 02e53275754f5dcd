#pragma once

#include "core/model/PitchPoint.h"

#include <span>

namespace vt
{
/** Straight-line value of a point list at x, handles ignored: the first value
    at or before the first point, the last value at or after the last, the left
    value where the bracketing points lie closer than 0.0001; `fallback` when
    the list is empty or no pair brackets x (an unsorted list). */
double interpolateLinearOr (std::span<const PitchPoint> points, double x, double fallback) noexcept;
} // namespace vt
