#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

/** The transport a hosted instrument sees: the processor fills it every block with the
    sketch's own position (host, internal or trigger playback) rather than the host's.
    Written and read on the audio thread only. */
class VeltrancioPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    double bpm = 120.0;
    double ppqPosition = 0.0;
    bool isPlaying = false;
    double sampleRate = 44100.0;
};
