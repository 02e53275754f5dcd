#include "analysis/AudioNoteTremolo.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** A trough's depth is the level around it (the loudest within this long each side, seconds)
    over its own; a trough of the series sinks this far at the least (3 dB), and no further
    than this (18 dB: a gap that deep is the sound stopping). */
constexpr double aroundSeconds = 0.15;
constexpr float shallowest = 0.7f, deepest = 0.125f;
/** A trough is the lowest level within this long each side (seconds). */
constexpr double lowestWithin = 0.04;
/** The troughs of a series lie this far apart (seconds)... */
constexpr double closest = 0.1, farthest = 0.6;
/** ...their spans within this share of each other, and their depths in decibels within this
    factor of each other: a tremolo's pace and depth hold steady, where a player's gaps vary. */
constexpr double steadyPace = 0.15, asDeep = 2.0;
/** A twin climbed out of with an onset this sharp (its flux over the median around it) is a
    stroke of its own; a trough's climb this many times sharper than its gentlest twin's rises
    above the swing. */
constexpr float strokeClimb = 5.0f, aboveSwing = 1.5f;

/** The sharpest onset as the level climbs out of the trough at frame `low`: from `rise` frames
    before it to twice that after. */
float climbOnset (const std::vector<Onset>& onsets, int low, int rise)
{
    float sharpest = 0.0f;
    for (const auto& o : onsets)
        if (o.frame >= low - rise && o.frame <= low + 2 * rise)
            sharpest = std::max (sharpest, o.ratio);
    return sharpest;
}

struct Trough
{
    int frame = 0;
    double depth = 0.0; ///< decibels under the level around it
};

/** The troughs about as deep as the one at the level's own lowest frame near `low` (each
    within a factor of two of its depth in decibels), the nearest two each way at least
    `closest` apart, and that frame; none where `low` is no trough of 3 to 18 dB. */
struct AlikeTroughs
{
    int low = -1;
    std::vector<int> before, after; ///< nearest first
};

AlikeTroughs alikeTroughs (const std::vector<float>& level, int low, int first, int end, double secondsPerFrame)
{
    AlikeTroughs found;
    first = std::max (first, 0);
    end = std::min (end, static_cast<int> (level.size()));
    if (low <= first || low >= end - 1 || ! (secondsPerFrame > 0.0))
        return found;
    const auto framesOf = [secondsPerFrame] (double seconds) { return std::max (1, static_cast<int> (std::lround (seconds / secondsPerFrame))); };
    const int span = framesOf (aroundSeconds), within = framesOf (lowestWithin);
    const int near = framesOf (closest), far = framesOf (farthest);
    const auto at = [&level] (int t) { return level[static_cast<size_t> (t)]; };
    const auto troughAt = [&] (int t) {
        const int a = std::max (first, t - within), b = std::min (end, t + within + 1);
        if (std::min_element (level.begin() + a, level.begin() + b) - level.begin() != t)
            return Trough { t, 0.0 };
        const float before = *std::max_element (level.begin() + std::max (first, t - span), level.begin() + t);
        const float after = *std::max_element (level.begin() + t + 1, level.begin() + std::min (end, t + span + 1));
        const float around = std::min (before, after);
        if (! (at (t) > 0.0f) || at (t) > shallowest * around || at (t) < deepest * around)
            return Trough { t, 0.0 };
        return Trough { t, 20.0 * std::log10 (around / at (t)) };
    };
    // The level's own lowest frame near `low` is the trough looked at.
    {
        const int a = std::max (first, low - within), b = std::min (end, low + within + 1);
        low = static_cast<int> (std::min_element (level.begin() + a, level.begin() + b) - level.begin());
    }
    const Trough self = troughAt (low);
    if (! (self.depth > 0.0))
        return found;
    found.low = low;
    const auto alike = [&self] (const Trough& o) { return o.depth > 0.0 && o.depth <= asDeep * self.depth && self.depth <= asDeep * o.depth; };
    for (int t = low - near; t >= std::max (first + 1, low - 2 * far) && found.before.size() < 2; --t)
        if (const auto o = troughAt (t); alike (o) && (found.before.empty() || found.before.back() - t >= near))
            found.before.push_back (t);
    for (int t = low + near; t < std::min (end - 1, low + 2 * far + 1) && found.after.size() < 2; ++t)
        if (const auto o = troughAt (t); alike (o) && (found.after.empty() || t - found.after.back() >= near))
            found.after.push_back (t);
    return found;
}
} // namespace

bool tremoloTrough (const std::vector<float>& level, int low, int first, int end, double secondsPerFrame)
{
    const auto found = alikeTroughs (level, low, first, end, secondsPerFrame);
    if (found.low < 0)
        return false;
    const auto framesOf = [secondsPerFrame] (double seconds) { return std::max (1, static_cast<int> (std::lround (seconds / secondsPerFrame))); };
    const int near = framesOf (closest), far = framesOf (farthest);
    const auto& before = found.before;
    const auto& after = found.after;
    low = found.low;
    // Three in a row at a steady pace, this one among them.
    const auto steady = [&] (int a, int b, int c) {
        const int x = b - a, y = c - b;
        return x >= near && y >= near && x <= far && y <= far && std::abs (x - y) <= std::max (2.0, steadyPace * std::max (x, y));
    };
    if (! before.empty() && ! after.empty() && steady (before[0], low, after[0]))
        return true;
    if (before.size() == 2 && steady (before[1], before[0], low))
        return true;
    return after.size() == 2 && steady (low, after[0], after[1]);
}

std::vector<int> troughTwins (const std::vector<float>& level, int low, int first, int end, double secondsPerFrame)
{
    const auto found = alikeTroughs (level, low, first, end, secondsPerFrame);
    std::vector<int> twins;
    if (found.low < 0)
        return twins;
    const int far = std::max (1, static_cast<int> (std::lround (farthest / secondsPerFrame)));
    if (! found.before.empty() && found.low - found.before.front() <= far)
        twins.push_back (found.before.front());
    if (! found.after.empty() && found.after.front() - found.low <= far)
        twins.push_back (found.after.front());
    return twins;
}

bool pairedTrough (const std::vector<float>& level, int low, int first, int end, double secondsPerFrame)
{
    return ! troughTwins (level, low, first, end, secondsPerFrame).empty();
}

bool swingTrough (const std::vector<float>& level, const std::vector<Onset>& onsets, int low, int first, int end, int rise, double secondsPerFrame)
{
    float gentlest = -1.0f;
    for (const int twin : troughTwins (level, low, first, end, secondsPerFrame))
        if (const float climb = climbOnset (onsets, twin, rise); climb < strokeClimb)
            gentlest = gentlest < 0.0f ? climb : std::min (gentlest, climb);
    return gentlest >= 0.0f && climbOnset (onsets, low, rise) < aboveSwing * std::max (1.0f, gentlest);
}
} // namespace vt::audionotes
