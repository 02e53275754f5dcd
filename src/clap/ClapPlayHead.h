#pragma once
#include "clap/ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace vt::clap
{
/** The host's transport as the framework's position info. Fields the host
    does not claim (by its flags) or gives out of range stay unset. */
juce::AudioPlayHead::PositionInfo positionFromTransport (const clap_event_transport_t* transport, double sampleRate) noexcept;

/** The play head handed to the processor: updated by the wrapper at the start
    of each block, read by the processor on the same thread. */
class ClapPlayHead final : public juce::AudioPlayHead
{
public:
    void update (const clap_event_transport_t* transport, double sampleRate) noexcept
    {
        info = positionFromTransport (transport, sampleRate);
    }

    juce::Optional<PositionInfo> getPosition() const override { return info; }

private:
    PositionInfo info;
};
}
