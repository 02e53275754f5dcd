#include "analysis/AudioNoteChiffs.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The gap lies this far under the level on both sides (12 dB)... */
constexpr float chiffGap = 0.25f;
/** ...which is the loudest within this long each side (seconds)... */
constexpr double chiffSide = 0.3;
/** ...and the sound climbs out of it to within this share of the level after (6 dB) within
    this long (seconds). */
constexpr float climbedTo = 0.5f;
constexpr double chiffClimb = 0.05;
/** The chiff overblows this far off the key at the least and at the most (semitones)... */
constexpr double overblownFrom = 1.5, overblownTo = 5.0;
/** ...within this long of the gap's bottom, and is over by then (seconds)... */
constexpr double chiffLasts = 0.12;
/** ...after which the pitch holds within this of the key before (semitones). */
constexpr double settledNear = 0.5;
} // namespace

std::vector<int> chiffRestrokes (const PitchFrames& frames, const std::vector<double>& p, int first, int end, const NoteWindows& w)
{
    std::vector<int> cuts;
    const auto& level = frames.level;
    const auto at = [&level] (int t) { return level[static_cast<size_t> (t)]; };
    const auto framesOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    const int side = framesOf (chiffSide), climb = framesOf (chiffClimb), lasts = framesOf (chiffLasts);
    for (int v = first + w.shortest; v < end - lasts - w.held; ++v)
    {
        // The gap's deepest frame.
        if (! deepestOver (level, v, std::max (first, v - w.rise), std::min (end - 1, v + w.rise)))
            continue;
        const float before = *std::max_element (level.begin() + std::max (first, v - side), level.begin() + v);
        const float after = *std::max_element (level.begin() + v + 1, level.begin() + std::min (end, v + side + 1));
        if (at (v) > chiffGap * std::min (before, after))
            continue;
        // The new breath climbs out of the gap quickly.
        int rose = v;
        while (rose < std::min (end - 1, v + climb) && at (rose) < climbedTo * after)
            ++rose;
        if (at (rose) < climbedTo * after)
            continue;
        // The key held before the gap, and after the chiff.
        const double key = medianOver (p, std::max (first, v - w.rise - w.held), std::max (first + 1, v - w.rise));
        const double settled = medianOver (p, v + lasts, v + lasts + w.held);
        if (! (key > 0.0) || ! (settled > 0.0) || std::abs (settled - key) > settledNear)
            continue;
        // The chiff: a moment overblown off the key as the sound climbs.
        int overblown = 0;
        for (int t = v; t < v + lasts; ++t)
        {
            const double off = std::abs (p[static_cast<size_t> (t)] - key);
            if (p[static_cast<size_t> (t)] > 0.0 && off >= overblownFrom && off <= overblownTo)
                ++overblown;
        }
        if (overblown < w.rise)
            continue;
        cuts.push_back (attackFrame (level, v - w.rise, v, 2 * w.rise));
        v += lasts;
    }
    return cuts;
}
} // namespace vt::audionotes
