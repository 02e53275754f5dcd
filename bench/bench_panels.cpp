// The instrument panels painted into an image: the sampler panel at 1200 x 600 showing a
// whole 10-minute stereo sample (target under 8 ms per paint), and the synthesiser panel
// with 14 voices sounding (target under 4 ms per paint).
#include "services/Fonts.h"
#include "instrument_panels/BuiltInSamplerPanel.h"
#include "instrument_panels/BuiltInSynthPanel.h"
#include "instruments/sampler/BuiltInSampler.h"
#include "instruments/synth/BuiltInSynth.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
// Holds 26,460,000 frames per channel, about 212 MB of floats for both. It is built once, before
// the timed loop.
std::unique_ptr<SamplerSample> tenMinuteStereoSample()
{
    constexpr int rate = 44100, frames = rate * 600;
    auto s = std::make_unique<SamplerSample>();
    s->data.setSize (2, frames);
    for (int c = 0; c < 2; ++c)
    {
        auto* d = s->data.getWritePointer (c);
        // A tone of about 440 Hz whose level falls from 0.5 to 0 within each second. Wrapping i at
        // 100000 keeps the sine's argument below 6270, where a float still resolves the phase.
        for (int i = 0; i < frames; ++i)
            d[i] = 0.5f * std::sin (0.0627f * static_cast<float> (i % 100000)) * (1.0f - static_cast<float> (i % rate) / rate);
    }
    s->length = frames;
    s->numChannels = 2;
    s->sampleRate = rate;
    s->name = "ten minutes";
    SamplerRegion r;
    r.loopMode = 1;
    // The loop runs from 150 s to 300 s, with a crossfade length of one second.
    r.loopStart = frames / 4;
    r.loopEnd = frames / 2;
    r.crossfadeLength = rate;
    s->setRegion (r);
    return s;
}

void BM_SamplerPanelPaintWholeLongSample (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    {
        // The inner scope destroys the panel, the image and the sampler before the typefaces are
        // released and JUCE shuts down. The sampler is declared before the panel that points to
        // it, so it is destroyed after it.
        BuiltInSampler sampler;
        sampler.publishSample (tenMinuteStereoSample());
        BuiltInSamplerPanel panel;
        panel.setSampler (&sampler);
        panel.setSize (1200, 600);
        juce::Image image (juce::Image::ARGB, 1200, 600, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            // Draws the panel and its child components straight into the image, so no window is
            // needed.
            panel.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (600, 100));
        }
        sampler.releaseSamples();
    }
    vt::fonts::releaseTypefaces();
}

void BM_SynthPanelPaintFourteenVoices (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    {
        BuiltInSynth synth;
        synth.setSampleRate (48000.0);
        synth.setUnisonVoices (7);
        // The single block rendered below lasts about 10.7 ms, so with a two-second attack the
        // voices are still rising when painted.
        synth.setAttack (2.0);
        juce::MidiBuffer midi;
        // One note on each of the channels 2 to 15 gives the 14 voices, at pitches 50 to 63.
        for (int ch = 2; ch <= 15; ++ch)
            midi.addEvent (juce::MidiMessage::noteOn (ch, 48 + ch, static_cast<juce::uint8> (100)), 0);
        juce::AudioBuffer<float> audio (2, 512);
        synth.renderNextBlock (audio, midi);
        BuiltInSynthPanel panel;
        panel.setSynth (&synth);
        panel.setSize (1200, 700);
        juce::Image image (juce::Image::ARGB, 1200, 700, true);
        // No audio is rendered inside the loop, so the synth does not advance between paints.
        for (auto _ : state)
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, false);
            benchmark::DoNotOptimize (image.getPixelAt (600, 100));
        }
    }
    vt::fonts::releaseTypefaces();
}
} // namespace

BENCHMARK (BM_SamplerPanelPaintWholeLongSample)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SynthPanelPaintFourteenVoices)->Unit (benchmark::kMillisecond);
