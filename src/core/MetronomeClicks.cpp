/*
 * Synthesises the accented and normal clicks as decaying sine bursts and mixes them into audio
 * blocks. Each kind has its own play position, which outlives the block, so a click cut by a
 * block's end goes on in the next one; -1 means silent.
 */
#include "core/MetronomeClicks.h"

#include <cmath>

juce::AudioBuffer<float> vt::makeMetronomeClick (bool accent)
{
    // At 48 kHz this is about 94 ms, some five time constants, so the click has faded to under 1%
    // where it is cut.
    constexpr int length = 4500;
    juce::AudioBuffer<float> click (1, length);
    const double frequency = accent ? 1760.0 : 1320.0;
    const double amplitude = accent ? 0.5 : 0.3;
    const double decay = 1.0 / (0.018 * metronomeClickSampleRate); // about 18 ms time constant
    auto* d = click.getWritePointer (0);
    for (int i = 0; i < length; ++i)
    {
        const double attack = std::min (1.0, i / 48.0); // 1 ms fade-in avoids a step
        const double env = attack * std::exp (-i * decay);
        d[i] = (float) (amplitude * env * std::sin (juce::MathConstants<double>::twoPi * frequency * i / metronomeClickSampleRate));
    }
    return click;
}

namespace
{
/** Adds `clip` at gain 1.5 to samples [from, to) of `audio` from `position` on; the position
    moves on, to -1 once the clip is over. */
void mixClip (juce::AudioBuffer<float>& audio, int from, int to, const juce::AudioBuffer<float>& clip,
              std::int32_t& position) noexcept
{
    if (position < 0 || to <= from)
        return;
    // Without this, a clip with no channels would be read at channel -1 below.
    if (clip.getNumSamples() == 0 || clip.getNumChannels() == 0)
    {
        position = -1;
        return;
    }
    // With 100 samples of the clip left and 512 to fill, 100 are added and the position becomes
    // -1.
    const int n = std::min (to - from, clip.getNumSamples() - position);
    if (n > 0)
        for (int c = 0; c < audio.getNumChannels(); ++c)
            audio.addFrom (c, from, clip, std::min (c, clip.getNumChannels() - 1), position, n, 1.5f);
    position += std::max (n, 0);
    if (position >= clip.getNumSamples())
        position = -1;
}
} // namespace

void vt::MetronomeTrack::mixRunning (juce::AudioBuffer<float>& audio, int from, int to) const noexcept
{
    mixClip (audio, from, to, accent, accentPosition);
    mixClip (audio, from, to, normal, normalPosition);
}

void vt::MetronomeTrack::play (juce::AudioBuffer<float>& audio, int firstSample, int numSamples, double startBeat,
                               double endBeat, double beatsPerSample, bool clicks) const noexcept
{
    int done = firstSample;
    if (clicks)
        forEachClickInStretch (startBeat, endBeat, beatsPerSample, numSamples, lastBeat, [&] (std::int32_t beat, int at) {
            // What already sounds is mixed up to the new click before its position restarts: a
            // click at 200 of 512 mixes 0 to 200, then 200 to 512.
            mixRunning (audio, done, firstSample + at);
            done = firstSample + at;
            (beat % 4 == 0 ? accentPosition : normalPosition) = 0;
        });
    // Runs with clicks off too, so one already started rings out.
    mixRunning (audio, done, firstSample + numSamples);
}
