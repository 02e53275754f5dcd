#pragma once
#include "clap/ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace vt::clap
{
/** The host's transport as the framework's position info. Fields the host
    does not claim (by its flags) or gives out of range stay unset. */
juce::AudioPlayHead::PositionInfo positionFromTransport (const clap_event_transport_t* transport, double sampleRate) noexcept;

/** The position a number of samples later: a playing transport's beats, seconds
    and samples move on at its tempo; a stopped one stays where it is. */
juce::AudioPlayHead::PositionInfo advancedBy (juce::AudioPlayHead::PositionInfo info, uint32_t samples, double sampleRate) noexcept;

/** The play head handed to the processor: updated by the wrapper at the start
    of each block, read by the processor on the same thread. */
class ClapPlayHead final : public juce::AudioPlayHead
{
public:
    void update (const clap_event_transport_t* transport, double sampleRate) noexcept
    {
        blockStart = info = positionFromTransport (transport, sampleRate);
    }

    /** For a piece of the block starting this many samples into it. */
    void moveToOffset (uint32_t samples, double sampleRate) noexcept
    {
        info = samples == 0 ? blockStart : advancedBy (blockStart, samples, sampleRate);
    }

    juce::Optional<PositionInfo> getPosition() const override { return info; }

private:
    PositionInfo info, blockStart;
};
}
