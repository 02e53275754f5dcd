// Feeds arbitrary bytes to the sampler's file loading (every reader the framework has, chosen
// by content) and plays what loads: a note through a loop, and region edits with wild values.
// A WAV or AIFF must not claim more frames than its bytes hold.
#include "instruments/sampler/BuiltInSampler.h"
#include "platform/AudioFileReaders.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto reader = vt::platform::createAudioReader (data, size);
    if (reader == nullptr)
        return 0;
    // An uncompressed file is never longer than its bytes hold, whatever its header claims.
    const auto format = reader->getFormatName();
    if ((format == juce::WavAudioFormat().getFormatName() || format == juce::AiffAudioFormat().getFormatName())
        && reader->lengthInSamples * static_cast<juce::int64> (reader->numChannels * reader->bitsPerSample / 8) > static_cast<juce::int64> (size))
        std::abort();
    auto sample = SamplerSample::fromReader (*reader, "fuzz", 1 << 18);
    if (sample == nullptr)
        return 0;
    const int length = sample->length;

    BuiltInSampler sampler;
    sampler.setSampleRate (44100.0);
    sampler.publishSample (std::move (sample));
    const int seed = size > 0 ? data[size - 1] : 0;
    sampler.setLoopMode (1 + seed % 2);
    sampler.setLoopPoints (seed * 977 - 1000, length - seed);
    sampler.setPlayRegion (-seed, seed * 13);
    sampler.setCrossfadeLength (seed * 100);
    const auto region = sampler.getCurrentSample()->getRegion();
    if (length > 0 && (region.loopEnd <= region.loopStart || region.loopStart < 0 || region.loopEnd > length))
        std::abort();

    // Loaded samples are bounded at 8 (a hot float file may pass full scale). Interpolation
    // and loop crossfades may overshoot that a little; a blow-up goes far past.
    constexpr float loudestOutput = 32.0f;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::pitchWheel (2, seed * 64), 0);
    midi.addEvent (juce::MidiMessage::noteOn (2, seed % 128, (juce::uint8) 100), 1);
    for (int block = 0; block < 4; ++block)
    {
        sampler.renderNextBlock (buffer, midi);
        midi.clear();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)) || std::abs (buffer.getSample (c, i)) > loudestOutput)
                    std::abort();
    }
    return 0;
}
