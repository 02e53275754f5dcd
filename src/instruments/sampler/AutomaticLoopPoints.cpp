#include "instruments/sampler/AutomaticLoopPoints.h"
#include "instruments/sampler/SamplerSample.h"
#include <algorithm>
#include <cmath>

namespace
{
bool risesAt (const float* s, std::int32_t i) noexcept
{
    return s[i + 1] - s[i] > 0.0f;
}

/** The frame within +-window of b, not below lowest and below length - 1, where the signal
    crosses zero or comes within 0.01 of it rising as `rising` says; closest to b, the lower
    on a tie. b itself when there is none. */
std::int32_t matchSlope (const float* s, std::int32_t length, std::int32_t b, std::int32_t window, std::int32_t lowest,
                         bool rising) noexcept
{
    const std::int32_t from = std::max ({ b - window, lowest, std::int32_t { 1 } });
    const std::int32_t to = std::min (b + window, length - 2);
    std::int32_t best = b;
    std::int32_t bestDistance = -1;
    for (std::int32_t i = from; i <= to; ++i)
    {
        const bool crosses = (s[i - 1] > 0.0f && s[i] < 0.0f) || (s[i - 1] < 0.0f && s[i] > 0.0f);
        if (! (crosses || std::abs (s[i]) <= 0.01f) || risesAt (s, i) != rising)
            continue;
        const std::int32_t distance = std::abs (i - b);
        if (bestDistance < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
} // namespace

AutomaticLoop chooseAutomaticLoop (const SamplerSample& sample) noexcept
{
    const std::int32_t length = sample.length;
    const AutomaticLoop whole { 0, std::max<std::int32_t> (length, 1) };
    if (length < 100 || sample.data.getNumChannels() == 0 || sample.data.getNumSamples() < length)
        return whole;

    std::int32_t a = sample.findNearestZeroCrossing (length / 4);
    std::int32_t b = sample.findNearestZeroCrossing (length - length / 4);
    if (b - a < length / 10)
    {
        a = sample.findNearestZeroCrossing (length / 8);
        b = sample.findNearestZeroCrossing (length - length / 8);
    }
    if (a + 64 >= b)
        return whole;

    const float* const s = sample.data.getReadPointer (0);
    const bool rising = risesAt (s, a);
    if (risesAt (s, b) != rising)
        b = matchSlope (s, length, b, std::min<std::int32_t> (50, (b - a) / 4), a + length / 10, rising);
    return { a, b };
}
