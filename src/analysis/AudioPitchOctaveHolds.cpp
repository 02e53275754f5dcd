#include "analysis/AudioPitchOctaveHolds.h"
#include "analysis/AudioPitchHolds.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The pair holds this long at the least and is followed this long at the most (seconds); each
    pitch stays within `within` semitones of where it started. */
constexpr double shortestHold = 0.1, longestHold = 4.0, within = 0.5;
/** Together the two carry this much of the weight on average; each counts where it has this much. */
constexpr float pairWeight = 0.33f, leastEach = 0.02f;
/** Each pitch turns up in all but this share of the frames at the most. */
constexpr double missingShare = 0.2;
/** How far back a sounding pitch makes the pair its release (seconds). */
constexpr double releaseGap = 0.05;
/** A stroke came this long before the pair at the most (seconds). */
constexpr double strokeBefore = 0.15;
/** The melody within this long either side (seconds) lies no further than a fifth from the key. */
constexpr double nearby = 0.1, fifth = 7.5;
} // namespace

std::vector<float> octaveSplitPitches (const std::vector<bool>& voiced, const std::vector<float>& pathPitch, const std::vector<float>& held,
                                       const std::vector<PitchCandidate>& candidates, int stride, const std::vector<int>& counts, const std::vector<int>& strokes,
                                       const std::vector<int>& softStrokes, double secondsPerFrame)
{
    const int frames = static_cast<int> (voiced.size());
    std::vector<float> out (static_cast<size_t> (frames), 0.0f);
    if (frames == 0 || ! (secondsPerFrame > 0.0) || pathPitch.size() != voiced.size() || held.size() != voiced.size() || counts.size() != voiced.size()
        || candidates.size() < static_cast<size_t> (frames) * static_cast<size_t> (std::max (0, stride)))
        return out;
    const int shortest = std::max (2, static_cast<int> (std::lround (shortestHold / secondsPerFrame)));
    const int longest = std::max (shortest, static_cast<int> (std::lround (longestHold / secondsPerFrame)));
    const int lookBack = std::max (1, static_cast<int> (std::lround (releaseGap / secondsPerFrame)));
    const int reach = std::max (1, static_cast<int> (std::lround (nearby / secondsPerFrame)));
    const int strokeReach = std::max (1, static_cast<int> (std::lround (strokeBefore / secondsPerFrame)));
    const auto struckBefore = [&] (int t) {
        const auto inReach = [&] (int o) { return o <= t && o >= t - strokeReach; };
        return std::any_of (strokes.begin(), strokes.end(), inReach) || std::any_of (softStrokes.begin(), softStrokes.end(), inReach);
    };
    const auto near = [&] (int t, double pitch) { return weightNear (candidates, stride, counts, t, pitch, within); };
    const auto open = [&] (int t) { return ! voiced[static_cast<size_t> (t)] && held[static_cast<size_t> (t)] <= 0.0f; };
    // Frames of a stretch end where the path or a held pitch voices again.
    for (const auto& [a, b] : openStretches (frames, open))
    {
        for (int t = a; t < b;)
        {
            // Pairs that start here: a candidate and the octave above or below it.
            double upper = 0.0;
            int to = t;
            for (int i = 0; i < std::min (stride, counts[static_cast<size_t> (t)]); ++i)
            {
                const double pitch = candidates[static_cast<size_t> (t) * static_cast<size_t> (stride) + static_cast<size_t> (i)].pitch;
                for (const double top : { pitch, pitch + 12.0 })
                {
                    if (near (t, top) < leastEach || near (t, top - 12.0) < leastEach)
                        continue;
                    int end = t, missingTop = 0, missingLow = 0;
                    double sum = 0.0;
                    while (end < std::min (b, t + longest))
                    {
                        const float hi = near (end, top), lo = near (end, top - 12.0);
                        if (hi <= 0.0f && lo <= 0.0f)
                            break;
                        missingTop += hi < leastEach;
                        missingLow += lo < leastEach;
                        if (missingTop > missingShare * (end - t + 1) + 1 || missingLow > missingShare * (end - t + 1) + 1)
                            break;
                        sum += hi + lo;
                        ++end;
                    }
                    if (end - t >= shortest && sum >= pairWeight * (end - t) && end > to)
                    {
                        to = end;
                        upper = top;
                    }
                }
            }
            if (to <= t)
            {
                ++t;
                continue;
            }
            // The pitch sounding just before the stretch, the path's or one voiced already.
            // Not where either pitch sounded within 50 ms before the stretch, the path's or one
            // voiced already: the note before fading, or this note read at its undertone so far.
            bool release = ! struckBefore (t);
            for (int k = a - 1; k >= std::max (0, a - lookBack) && ! release; --k)
            {
                const double before = voiced[static_cast<size_t> (k)] ? pathPitch[static_cast<size_t> (k)] : held[static_cast<size_t> (k)];
                release = before > 0.0 && (std::abs (before - upper) < within || std::abs (before - (upper - 12.0)) < within);
            }
            // Nor where the path comes in at the lower pitch as the pair ends: the note's
            // undertone, which the path reads as the note.
            const bool undertone = to == b && b < frames && voiced[static_cast<size_t> (b)] && std::abs (pathPitch[static_cast<size_t> (b)] - (upper - 12.0)) < within;
            // Nor where the melody, within 100 ms either side, sounds only more than a fifth
            // from the upper pitch: the pair is then a subharmonic of a note the path lost.
            bool neighbour = false, close = false;
            for (int k = std::max (0, a - reach); k < std::min (frames, b + reach); ++k)
                if ((k < a || k >= b) && voiced[static_cast<size_t> (k)])
                {
                    neighbour = true;
                    close = close || std::abs (pathPitch[static_cast<size_t> (k)] - upper) <= fifth;
                }
            const bool subharmonic = neighbour && ! close;
            if (! release && ! undertone && ! subharmonic)
                std::fill (out.begin() + t, out.begin() + to, static_cast<float> (upper));
            t = to;
        }
    }
    return out;
}
} // namespace vt::audionotes
