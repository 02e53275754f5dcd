#include "analysis/AudioNoteRejoin.h"

#include "analysis/AudioNoteCurves.h"

#include <algorithm>
#include <cmath>

namespace vt::audionotes
{
void rejoinSameKeys (std::vector<FoundNote>& notes, double touching, const std::function<bool (std::size_t)>& slippedBack,
                     const std::function<void (std::size_t)>& dropping)
{
    for (std::size_t i = 1; i < notes.size();)
    {
        auto& before = notes[i - 1];
        const auto& n = notes[i];
        if (n.start - before.end >= touching || std::lround (keyOf (before)) != std::lround (keyOf (n)) || ! slippedBack (i))
        {
            ++i;
            continue;
        }
        const auto framesBefore = static_cast<float> (before.pitches.size()), framesAfter = static_cast<float> (n.pitches.size());
        if (framesBefore + framesAfter > 0.0f)
            before.voicing = (before.voicing * framesBefore + n.voicing * framesAfter) / (framesBefore + framesAfter);
        before.end = std::max (before.end, n.end);
        before.times.insert (before.times.end(), n.times.begin(), n.times.end());
        before.pitches.insert (before.pitches.end(), n.pitches.begin(), n.pitches.end());
        before.level = std::max (before.level, n.level);
        if (dropping)
            dropping (i);
        notes.erase (notes.begin() + static_cast<long> (i));
    }
}

void joinAttackSlivers (std::vector<FoundNote>& notes, double secondsPerFrame)
{
    constexpr double sliver = 0.06;
    rejoinSameKeys (notes, 0.5 * secondsPerFrame, [&notes] (std::size_t i) { return notes[i - 1].end - notes[i - 1].start <= sliver; }, {});
}
} // namespace vt::audionotes
