/*
 * Folds a short sliding note into the longer one after it, in one pass over neighbouring pairs. A
 * pair that fails any test moves the pass on. After a join the index stays put, so the merged note
 * is tested next against its new follower.
 */
#include "analysis/AudioNoteScoops.h"
#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The longest stretch of `pitches` that stays within `within` of one key. */
int longestHoldAtAKey (const std::vector<double>& pitches, double within)
{
    int longest = 0, run = 0;
    double key = -1.0;
    for (const double p : pitches)
    {
        const double nearest = std::round (p);
        if (p > 0.0 && std::abs (p - nearest) <= within)
        {
            // Frames at 60.2, 59.9, 61.1 give runs of 1, 2, 1 when `within` is 0.3; an unvoiced or
            // in-between frame resets the run.
            run = nearest == key ? run + 1 : 1;
            key = nearest;
        }
        else
        {
            run = 0;
            key = -1.0;
        }
        longest = std::max (longest, run);
    }
    return longest;
}
} // namespace

void joinScoops (std::vector<FoundNote>& notes, double secondsPerFrame, double longest, double held, const std::function<void (std::size_t)>& joined)
{
    constexpr double nearest = 0.75, farthest = 3.5, onKey = 0.3, reached = 0.5, tailGap = 0.05;
    // Rounded up, so 0.045 s at 0.01 s a frame asks for 5 frames.
    const int heldFrames = static_cast<int> (std::ceil (held / secondsPerFrame));
    for (size_t i = 0; i + 1 < notes.size();)
    {
        const auto& a = notes[i];
        const auto& b = notes[i + 1];
        const double length = a.end - a.start;
        const double step = keyOf (a) - keyOf (b);
        // A piece at the key of the note just before is that note's end, not an attack.
        const bool tail = i > 0 && a.start - notes[i - 1].end <= tailGap && std::lround (keyOf (notes[i - 1])) == std::lround (keyOf (a));
        // Dividing by the signed step serves slides from above and below alike: from key 62 to 60,
        // a last pitch of 61 gives 0.5 and joins, 61.4 gives 0.7 and doesn't.
        const bool scoop = ! tail && ! a.pitches.empty() && ! b.pitches.empty() && length <= longest && b.start - a.end <= 1.5 * secondsPerFrame
                           && b.end - b.start >= 2.0 * length && std::abs (step) >= nearest && std::abs (step) <= farthest
                           && longestHoldAtAKey (a.pitches, onKey) < heldFrames && a.pitches.back() > 0.0
                           && (a.pitches.back() - keyOf (b)) / step <= reached;
        if (! scoop)
        {
            ++i;
            continue;
        }
        auto& into = notes[i + 1];
        // Read before the slide's pitches are put in front, so they cannot shift it.
        const double key = keyOf (into);
        const double frames = static_cast<double> (a.pitches.size()), after = static_cast<double> (into.pitches.size());
        // Weighted by frame counts taken before the insert: 0.5 over 2 frames and 0.9 over 6 give
        // 0.8.
        into.voicing = static_cast<float> ((a.voicing * frames + into.voicing * after) / std::max (1.0, frames + after));
        into.start = a.start;
        into.times.insert (into.times.begin(), a.times.begin(), a.times.end());
        into.pitches.insert (into.pitches.begin(), a.pitches.begin(), a.pitches.end());
        into.level = std::max (into.level, a.level);
        into.key = key;
        // Called before the erase, while index i still names the slide.
        joined (i);
        notes.erase (notes.begin() + static_cast<long> (i));
    }
}
} // namespace vt::audionotes
