#include "core/MetronomeClicks.h"

#include <cmath>

juce::AudioBuffer<float> vt::makeMetronomeClick (bool accent)
{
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
