#include "analysis/AudioNoteAttacks.h"

#include "analysis/AudioOnsets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vt::audionotes
{
namespace
{
/** How many harmonics are followed. */
constexpr int followedHarmonics = 6;
/** A harmonic carries the sound when its peak lies within this share of the loudest's (12 dB). */
constexpr float carrying = 0.25f;
/** Harmonics rising together cross each of these shares of their climb... */
constexpr std::array<float, 3> shares { 0.1f, 0.25f, 0.5f };
/** ...within this many frames of each other. */
constexpr double togetherFrames = 1.0;
} // namespace

bool harmonicsRiseTogether (const AnalysisSignal& signal, const PitchFrames& frames, int from, int to, double pitch)
{
    to = std::min (to, frames.size());
    if (to - from < 2 || ! (pitch > 0.0))
        return true;
    // Each harmonic's peak, and where (in frames, between frames by their levels) its climb
    // from its low before the peak crosses each share of the way.
    struct Rise
    {
        float peak = 0.0f;
        std::array<double, shares.size()> crossing {};
    };
    std::vector<Rise> rises;
    for (int h = 1; h <= followedHarmonics; ++h)
    {
        const double key = pitch + 12.0 * std::log2 (static_cast<double> (h));
        if (440.0 * std::pow (2.0, (key - 69.0) / 12.0) > 0.45 * signal.sampleRate)
            break;
        const auto amplitude = harmonicAmplitude (signal, frames.hop, from, to, key, 0.0, 1);
        const auto peak = std::max_element (amplitude.begin(), amplitude.end());
        const float low = *std::min_element (amplitude.begin(), peak + 1);
        Rise r { *peak, {} };
        for (size_t k = 0; k < shares.size(); ++k)
        {
            const float level = low + shares[k] * (*peak - low);
            const auto crossed = std::find_if (amplitude.begin(), peak + 1, [level] (float a) { return a >= level; });
            double at = static_cast<double> (crossed - amplitude.begin());
            if (crossed != amplitude.begin() && *crossed > *(crossed - 1))
                at -= (*crossed - level) / (*crossed - *(crossed - 1));
            r.crossing[k] = at;
        }
        rises.push_back (r);
    }
    float loudest = 0.0f;
    for (const auto& r : rises)
        loudest = std::max (loudest, r.peak);
    for (size_t k = 0; k < shares.size(); ++k)
    {
        double earliest = to - from, latest = 0.0;
        for (const auto& r : rises)
            if (r.peak >= carrying * loudest)
            {
                earliest = std::min (earliest, r.crossing[k]);
                latest = std::max (latest, r.crossing[k]);
            }
        if (latest - earliest > togetherFrames)
            return false;
    }
    return true;
}
} // namespace vt::audionotes
