#include "analysis/AudioNoteReleases.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The span of the fall judged: from this share of the held level (6 dB)... */
constexpr float fallFrom = 0.5f;
/** ...down to this share of it (24 dB)... */
constexpr float fallTo = 0.063f;
/** ...over this many steps at the least... */
constexpr int fewestSteps = 3;
/** ...none steeper than this many times the gentlest. */
constexpr double steadiness = 2.0;
} // namespace

bool ringsAwaySteadily (const std::vector<float>& level, int from, int bottom, float held)
{
    if (bottom <= from || bottom >= static_cast<int> (level.size()) || ! (held > 0.0f))
        return false;
    const auto at = [&level] (int t) { return level[static_cast<size_t> (t)]; };
    if (at (bottom) > fallTo * held)
        return false;
    // Back from the bottom through the frames below 6 dB down, the level rising all the way.
    int top = bottom;
    while (top > from && at (top - 1) > at (top) && at (top) < fallFrom * held)
        --top;
    if (at (top) < fallFrom * held)
        return false;
    // The steps that end between 6 and 24 dB down.
    double gentlest = 0.0, steepest = 0.0;
    int steps = 0;
    for (int t = top; t < bottom; ++t)
    {
        if (at (t + 1) > fallFrom * held || at (t) < fallTo * held)
            continue;
        const double step = 20.0 * std::log10 (std::max (at (t), 1.0e-9f) / std::max (at (t + 1), 1.0e-9f));
        gentlest = steps == 0 ? step : std::min (gentlest, step);
        steepest = std::max (steepest, step);
        ++steps;
    }
    return steps >= fewestSteps && gentlest > 0.0 && steepest <= steadiness * gentlest;
}
} // namespace vt::audionotes
