#pragma once
#include <cstdint>

class SamplerSample;

/** A loop the sampler picks by itself from a sample's first channel. */
struct AutomaticLoop
{
    std::int32_t start = 0, end = 0; ///< [start, end)

    bool operator== (const AutomaticLoop&) const = default;
};

/** Loop points between zero crossings in the body of the sample: near a quarter and three
    quarters of its length (an eighth and seven eighths when those lie closer than a tenth
    of the length), the end moved within 50 frames to a crossing whose slope matches the
    start's, so the seam joins without a step. The whole file for samples under 100 frames
    or when no span of more than 64 frames is found. */
AutomaticLoop chooseAutomaticLoop (const SamplerSample& sample) noexcept;
