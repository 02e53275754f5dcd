/*
 * Builds a fresh position on each call from the public fields; sample and second times are
 * reported as zero.
 */
#include "playback/VeltrancioPlayHead.h"

juce::Optional<juce::AudioPlayHead::PositionInfo> VeltrancioPlayHead::getPosition() const
{
    PositionInfo info;
    info.setTimeInSamples (0);
    info.setTimeInSeconds (0.0);
    info.setPpqPosition (ppqPosition);
    info.setBpm (bpm);
    info.setIsPlaying (isPlaying);
    return info;
}
