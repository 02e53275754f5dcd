#include "analysis/AudioNoteRestarts.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The level is read as the loudest within this long either side of a frame (seconds). */
constexpr double notch = 0.017;
/** A stroke already cut this near (seconds) is the same one. */
constexpr double sameStroke = 0.12;
/** The dip lies this far below the loudest on both sides (5 dB)... */
constexpr double dipDecibels = 5.0;
/** ...within this long either side (seconds)... */
constexpr double around = 0.15;
/** ...and climbs back to within this of the level it fell from (dB): a release fading away
    under the next note's entry does not come back. */
constexpr double backDecibels = 3.0;
/** ...and no deeper than this below the recording's loudest (40 dB). */
constexpr double quietestDecibels = -40.0;
/** Before the dip the pitch holds within this spread (semitones, a standard deviation)... */
constexpr double steadySpread = 0.08;
/** ...over these frames before it (seconds: from, to), voiced for at least this share. */
constexpr double beforeFrom = 0.116, beforeTo = 0.023, voicedShare = 0.75;
/** After the dip it starts this far above (semitones)... */
constexpr double lowestLift = 0.25, highestLift = 0.5;
/** ...read over these frames after its bottom (seconds), voiced for this share... */
constexpr double startFrom = 0.017, startTo = 0.087, startVoiced = 0.6;
/** ...and has sunk back by this share of the lift over these (seconds), voiced for half. */
constexpr double sunkShare = 0.4, laterFrom = 0.145, laterTo = 0.232, laterVoiced = 0.5;

/** The median of the voiced frames of p in [from, to), or 0 where fewer than `share` of them
    are voiced. */
double voicedMedian (const std::vector<double>& p, int from, int to, double share, std::vector<double>& scratch)
{
    scratch.clear();
    for (int t = from; t < to; ++t)
        if (p[static_cast<size_t> (t)] > 0.0)
            scratch.push_back (p[static_cast<size_t> (t)]);
    if (scratch.empty() || static_cast<double> (scratch.size()) < share * (to - from))
        return 0.0;
    const auto middle = scratch.begin() + static_cast<long> (scratch.size() / 2);
    std::nth_element (scratch.begin(), middle, scratch.end());
    return *middle;
}
} // namespace

std::vector<int> restartedPitches (const PitchFrames& frames, const std::vector<double>& p, int first, int end, const std::vector<std::pair<int, bool>>& cuts)
{
    std::vector<int> found;
    const int n = std::min (frames.size(), static_cast<int> (p.size()));
    end = std::min (end, n);
    if (! (frames.secondsPerFrame > 0.0) || end - first < 3)
        return found;
    const auto framesOf = [&frames] (double seconds) { return std::max (1, static_cast<int> (std::lround (seconds / frames.secondsPerFrame))); };
    const int near = framesOf (sameStroke);
    const int half = framesOf (notch), side = framesOf (around);
    const int b0 = framesOf (beforeFrom), b1 = framesOf (beforeTo), s0 = framesOf (startFrom), s1 = framesOf (startTo), l0 = framesOf (laterFrom), l1 = framesOf (laterTo);
    const float loudest = *std::max_element (frames.level.begin(), frames.level.end());
    if (! (loudest > 0.0f))
        return found;
    // The level in dB below the loudest, through its loudest within a notch's width.
    std::vector<double> env (static_cast<size_t> (end - first));
    for (int t = first; t < end; ++t)
    {
        const auto from = frames.level.begin() + std::max (first, t - half), to = frames.level.begin() + std::min (end, t + half + 1);
        env[static_cast<size_t> (t - first)] = 20.0 * std::log10 (std::max (1.0e-9f, *std::max_element (from, to) / loudest));
    }
    const auto at = [&] (int t) { return env[static_cast<size_t> (t - first)]; };
    std::vector<double> scratch;
    for (int t = std::max (first + b0, first + 1); t + l1 <= end && t + 1 < end; ++t)
    {
        if (! (at (t) <= at (t - 1) && at (t) < at (t + 1)) || at (t) < quietestDecibels)
            continue;
        double left = at (t), right = at (t);
        for (int k = std::max (first, t - side); k < t; ++k)
            left = std::max (left, at (k));
        for (int k = t; k < std::min (end, t + side); ++k)
            right = std::max (right, at (k));
        if (std::min (left, right) - at (t) < dipDecibels || right < left - backDecibels)
            continue;
        const double before = voicedMedian (p, t - b0, t - b1, voicedShare, scratch);
        if (before <= 0.0)
            continue;
        double spread = 0.0;
        for (const double x : scratch)
            spread += (x - before) * (x - before);
        if (std::sqrt (spread / static_cast<double> (scratch.size())) > steadySpread)
            continue;
        const double start = voicedMedian (p, t + s0, t + s1, startVoiced, scratch);
        const double lift = start - before;
        if (start <= 0.0 || lift < lowestLift || lift > highestLift)
            continue;
        const double later = voicedMedian (p, t + l0, t + l1, laterVoiced, scratch);
        if (later <= 0.0 || later - before > (1.0 - sunkShare) * lift || later - before < -highestLift)
            continue;
        if (std::none_of (cuts.begin(), cuts.end(), [&] (const auto& c) { return std::abs (c.first - t) <= near; }))
            found.push_back (t);
    }
    return found;
}
} // namespace vt::audionotes
