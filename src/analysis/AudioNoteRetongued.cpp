#include "analysis/AudioNoteRetongued.h"

#include "analysis/AudioNoteAttacks.h"
#include "analysis/AudioNoteWindows.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
namespace
{
/** The harmonics' climb out of the gap is followed over this long (seconds). */
constexpr double attackSpan = 0.3;
/** The sound comes back to this share of the level it fell from at the least (6 dB). */
constexpr float comesBack = 0.5f;
/** It falls into the gap, and a sharp attack after its climb is looked for, within this long
    (seconds). */
constexpr double fallsWithin = 0.1;
/** Through the gap the frames hold a pitch this likely at the least... */
constexpr float keepsPeriod = 0.7f;
/** ...and over this long before it falls (seconds) the pitch holds within this range
    (semitones), where detuned voices waver as they trade places. */
constexpr double retongueSteadyBefore = 0.1, retongueSteadyRange = 0.2;
/** A tremolo's other dips lie within this long of the gap (seconds), where the level climbs
    halfway back (in dB) between them and falls again to within this of the gap's bottom (3 dB). */
constexpr double tremoloSpan = 0.16;
constexpr float tremoloDepth = 1.41f;
} // namespace

bool retongued (const PitchFrames& frames, const AnalysisSignal& signal, const std::vector<Onset>& onsets, const LevelGap& gap, int end, double pitch)
{
    const auto& loud = frames.loudness;
    const int n = frames.size();
    const auto framesOf = [&frames] (double seconds) { return static_cast<int> (std::lround (seconds / frames.secondsPerFrame)); };
    const auto at = [&loud] (int t) { return loud[static_cast<size_t> (t)]; };
    const int quick = framesOf (fallsWithin);
    // A note played again comes back about as loud, after a release that drops it quickly.
    if (gap.heldAfter < comesBack * gap.heldBefore || gap.bottom - gap.fell > quick)
        return false;
    // One voice fading and starting again keeps its period and held its pitch steady; detuned
    // voices beating lose their period in the trough and waver as they trade places.
    if (*std::min_element (frames.voicing.begin() + gap.fell, frames.voicing.begin() + std::min (n, gap.rose + 1)) < keepsPeriod)
        return false;
    float lowest = 0.0f, highest = 0.0f;
    for (int t = std::max (0, gap.fell - framesOf (retongueSteadyBefore)); t < gap.fell; ++t)
        if (const float q = frames.pitch[static_cast<size_t> (t)]; q > 0.0f)
        {
            lowest = lowest > 0.0f ? std::min (lowest, q) : q;
            highest = std::max (highest, q);
        }
    if (highest - lowest > retongueSteadyRange)
        return false;
    // A sharp attack soon after: the note starts there, and the climb was its release swelling.
    if (std::any_of (onsets.begin(), onsets.end(), [&] (const Onset& o) { return o.frame > gap.bottom && o.frame <= gap.rose + quick && o.ratio >= jumpRatio; }))
        return false;
    // A tremolo dips again and again, quicker than a key is played again.
    const float halfway = std::sqrt (at (gap.bottom) * gap.sides), again = tremoloDepth * at (gap.bottom);
    const int span = framesOf (tremoloSpan);
    for (const int step : { -1, 1 })
    {
        bool climbed = false;
        for (int t = gap.bottom + step; t >= 0 && t < n && std::abs (t - gap.bottom) <= span; t += step)
        {
            climbed = climbed || at (t) >= halfway;
            if (climbed && at (t) <= again)
                return false;
        }
    }
    // A new attack builds its harmonics up one after another.
    return ! harmonicsRiseTogether (signal, frames, gap.bottom, std::min (end, gap.bottom + framesOf (attackSpan)), pitch);
}
} // namespace vt::audionotes
