#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vt
{
/** Rate of the metronome clicks. */
inline constexpr double metronomeClickSampleRate = 48000.0;

/** One mono click of 4,500 samples (about 94 ms) at metronomeClickSampleRate: a short
    decaying tone, the accent one higher and louder. Built once per processor. */
juce::AudioBuffer<float> makeMetronomeClick (bool accent);

/** Slack for rounding when a beat is put on a sample: a beat less than this part of a sample
    short of a sample counts as that sample. Positions summed block by block land a hair either
    side of a beat that lies on a sample (over an hour of blocks of 64 at 96 kHz, some 0.03 of a
    sample); with this slack such a beat still sounds on its own sample, in whichever block it
    falls. */
inline constexpr double clickSlack = 1.0 / 16.0;

/** The whole beats whose clicks start in one stretch of playback: `numSamples` samples from
    `startBeat` on, `beatsPerSample` apart, up to (not including) `endBeat`. Each beat from 0
    on is handed to `visit` (beat, sample) in order, with the sample it falls in (the sample at
    or before it, as a note starting on it); the beat in progress at the stretch's first sample
    is handed over with sample 0 when it has not clicked yet (playback starting, or jumping,
    into the middle of a beat clicks at once). `lastBeat` is the last beat that clicked (-1 for
    none); it is updated, and a beat equal to it does not click again. */
template <typename Visit>
void forEachClickInStretch (double startBeat, double endBeat, double beatsPerSample, int numSamples,
                            std::int32_t& lastBeat, Visit&& visit)
{
    if (numSamples <= 0 || ! (beatsPerSample > 0.0) || ! std::isfinite (startBeat) || ! std::isfinite (beatsPerSample))
        return;
    const auto sampleOf = [&] (double beat) { return std::floor ((beat - startBeat) / beatsPerSample + clickSlack); };
    // The beat in progress at the first sample: a beat a hair past the start counts as on it.
    double beat = std::floor (startBeat);
    if (sampleOf (beat + 1.0) <= 0.0)
        beat += 1.0;
    // Each beat after the first takes at least a sample; the guard ends a tempo beyond reason.
    for (int guard = 0; guard <= numSamples && beat < endBeat; ++guard, beat += 1.0)
    {
        const double at = std::max (0.0, sampleOf (beat));
        if (at >= numSamples)
            return;
        if (beat < 0.0 || beat > (double) std::numeric_limits<std::int32_t>::max())
            continue;
        const auto whole = static_cast<std::int32_t> (beat);
        if (whole == lastBeat)
            continue;
        lastBeat = whole;
        visit (whole, static_cast<int> (at));
    }
}

/** The metronome as it sounds: its two clips and where each stands (-1: silent). A view over
    storage the processor keeps in its members (an audio export renders no clicks). */
struct MetronomeTrack
{
    const juce::AudioBuffer<float>& accent;
    const juce::AudioBuffer<float>& normal;
    std::int32_t& accentPosition;
    std::int32_t& normalPosition;
    std::int32_t& lastBeat;

    /** Adds the clicks to samples [firstSample, firstSample + numSamples) of `audio`, whose
        first sample lies at `startBeat`: the running clips go on, and when `clicks` each beat
        before `endBeat` starts its clip on its own sample (forEachClickInStretch), the accent
        on every fourth beat from 0, each clip at gain 1.5 until its end. A clip started again
        while it sounds starts over. Allocates nothing. */
    void play (juce::AudioBuffer<float>& audio, int firstSample, int numSamples, double startBeat, double endBeat,
               double beatsPerSample, bool clicks) const noexcept;

    /** Adds the running clips to samples [from, to) of `audio`. */
    void mixRunning (juce::AudioBuffer<float>& audio, int from, int to) const noexcept;
};
} // namespace vt
