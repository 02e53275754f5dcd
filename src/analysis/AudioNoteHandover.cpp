#include "analysis/AudioNoteHandover.h"

#include "analysis/AudioOnsets.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace vt::audionotes
{
namespace
{
/** The stretch's level stays above this share of the lower of the two notes' levels beside it. */
constexpr float keptLevel = 0.3f;
/** How many frames each side of the stretch give a note's level. */
constexpr int besideFrames = 6;
/** At the handover the next note's own harmonics grow by this much at the least. */
constexpr float ownRise = 2.0f;

float meanOf (const std::vector<float>& values, int from, int to)
{
    return std::accumulate (values.begin() + from, values.begin() + to, 0.0f) / static_cast<float> (std::max (1, to - from));
}
} // namespace

int handoverFrame (const AnalysisSignal& signal, const PitchFrames& frames, int endFrame, int firstPitch, double before, double pitch, int longest, int span)
{
    const int n = frames.size();
    if (endFrame < std::max (besideFrames, span) || firstPitch + besideFrames > n || endFrame + span > n || firstPitch <= endFrame
        || firstPitch - endFrame > longest)
        return -1;
    const auto level = [&frames] (int t) { return frames.level[static_cast<std::size_t> (t)]; };
    float beforeLevel = 0.0f, afterLevel = 0.0f;
    for (int k = 1; k <= besideFrames; ++k)
    {
        beforeLevel = std::max (beforeLevel, level (endFrame - k));
        afterLevel = std::max (afterLevel, level (firstPitch + k - 1));
    }
    const float floor = keptLevel * std::min (beforeLevel, afterLevel);
    for (int t = endFrame; t < firstPitch; ++t)
        if (level (t) < floor)
            return -1;
    const int from = endFrame - span, to = endFrame + span;
    const auto own = harmonicAmplitude (signal, frames.hop, from, to, pitch, before);
    const bool rises = meanOf (own, span, 2 * span) >= ownRise * meanOf (own, 0, span);
    return rises ? endFrame : -1;
}
} // namespace vt::audionotes
