#include "analysis/AudioNoteHidden.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vt::audionotes
{
namespace
{
/** A floor this share of a rise's peak (40 dB) or louder is a sound that hides the rise's start. */
constexpr float soundingFloor = 0.01f;
/** The climb is judged up to half of the peak at the most. */
constexpr float climbTop = 0.5f;
} // namespace

int hiddenRiseStart (const std::vector<float>& envelope, int offset, int t, int until, float floor, float threshold, float peak, int doublingFrames)
{
    until = std::min (until, offset + static_cast<int> (envelope.size()));
    if (t < offset || t >= until || ! (peak > 0.0f) || ! (floor > soundingFloor * peak))
        return t;
    const auto e = [&] (int frame) { return envelope[static_cast<std::size_t> (frame - offset)]; };
    const float low = threshold, high = std::min (2.0f * threshold, climbTop * peak);
    if (! (high > low))
        return t;
    int from = t;
    while (from < until - 1 && e (from) < low)
        ++from;
    int to = from;
    while (to < until - 1 && e (to) < high)
        ++to;
    if (e (to) < high || to - from > doublingFrames)
        return t;
    // A straight climb through (from, low) and (to, high) leaves zero this far before `from`.
    const double back = static_cast<double> (to - from) * low / (high - low);
    return std::min (t, static_cast<int> (std::floor (from - back)));
}
} // namespace vt::audionotes
