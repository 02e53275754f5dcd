#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

/** The block loop the built-in instruments share: voices rendered in runs between the MIDI
    events, then the output level glided and limited. Nothing here allocates. */
namespace vt::blocks
{
/** About 0.005 of the way to the target level per sample. */
inline constexpr float outputGainSmoothing = 0.0049999952f;

/** Calls `render (left, right, count)` for each run of samples between the events and
    `handle (data, size)` for each event at its position. An event before the previous one is
    handled at the previous one's position; one past the block, after its last sample. */
template <typename Render, typename Handle>
void renderBetweenEvents (const juce::MidiBuffer& midi, float* left, float* right, int numSamples, Render&& render,
                          Handle&& handle)
{
    int position = 0;
    for (const auto event : midi)
    {
        const int end = std::min (std::max (event.samplePosition, position), numSamples);
        if (end > position)
        {
            render (left + position, right + position, end - position);
            position = end;
        }
        handle (event.data, event.numBytes);
    }
    if (position < numSamples)
        render (left + position, right + position, numSamples - position);
}

/** Scales both channels by a level gliding from `gain` towards `target` and passes every
    sample through `limit`; returns the level reached. The glide settles exactly rather than
    creeping towards the target for ever, so a silent level gives true silence (and no
    denormal gain). */
template <typename Limit>
float applyOutputGain (float* left, float* right, int numSamples, float gain, float target, Limit&& limit) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        gain += (target - gain) * outputGainSmoothing;
        if (std::abs (target - gain) < 1.0e-7f)
            gain = target;
        left[i] = limit (left[i] * gain);
        right[i] = limit (right[i] * gain);
    }
    return gain;
}
} // namespace vt::blocks
