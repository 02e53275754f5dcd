#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Storage the audio thread will use, reserved and written once off it. Fresh allocations
    are only promises of memory: the system maps each page when it is first written, and
    on the audio thread those first writes cost a quarter of a block. */
namespace vt::platform
{
/** Room for `bytes` of events in `buffer`, every byte of it written once; leaves it empty. */
void reserveTouched (juce::MidiBuffer& buffer, int bytes);

/** Writes every sample of `buffer` once, leaving it silent. */
void touchSamples (juce::AudioBuffer<float>& buffer) noexcept;
} // namespace vt::platform
