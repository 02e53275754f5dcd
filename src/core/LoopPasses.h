#pragma once
#include <cmath>

namespace vt
{
/** Where a position `beats` past the playback start falls when the sketch is played `passes`
    times over a loop of `loopLength` beats: during the passes it wraps into 0..loopLength;
    after the last one it runs on past the loop's end, as a single pass does. A negative
    position, one pass or no loop length leave the position as it is. */
inline double positionInLoopPasses (double beats, double passes, double loopLength) noexcept
{
    if (! (passes > 1.0) || ! (loopLength > 0.0) || ! (beats >= 0.0))
        return beats;
    if (beats < passes * loopLength)
        return std::fmod (beats, loopLength);
    return beats - (passes - 1.0) * loopLength;
}
} // namespace vt
