#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

namespace vt
{
/** Rate of the metronome clicks. */
inline constexpr double metronomeClickSampleRate = 48000.0;

/** One mono click of 4,500 samples (about 94 ms) at metronomeClickSampleRate: a short
    decaying tone, the accent one higher and louder. Built once per processor. */
juce::AudioBuffer<float> makeMetronomeClick (bool accent);
} // namespace vt
