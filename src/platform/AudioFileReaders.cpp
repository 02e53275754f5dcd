#include "platform/AudioFileReaders.h"
#include "platform/AudioFileChunks.h"
#include "platform/AudioFramesHeld.h"
#include <algorithm>
#include <cmath>

namespace vt::platform
{
namespace
{
juce::AudioFormatManager& formats()
{
    // Built once; the manager only hands out new readers, which is safe from any thread.
    static juce::AudioFormatManager manager;
    [[maybe_unused]] static const bool registered = [] {
        manager.registerBasicFormats();
        return true;
    }();
    return manager;
}

bool isUncompressed (const juce::AudioFormatReader& reader)
{
    return reader.getFormatName() == juce::WavAudioFormat().getFormatName()
        || reader.getFormatName() == juce::AiffAudioFormat().getFormatName();
}

/** A reader is handed out only when its header describes audio a reader can walk: the
    framework's readers loop over frames in fixed buffers, and a frame wider than the buffer
    (an absurd bit depth or channel count) would never advance. A WAV or AIFF frame narrower
    than a byte (a format chunk read after the one that set the length) would divide by its
    zero bytes. */
std::unique_ptr<juce::AudioFormatReader> usable (std::unique_ptr<juce::AudioFormatReader> reader)
{
    constexpr unsigned int mostChannels = 256, mostBits = 64;
    if (reader == nullptr || ! (reader->sampleRate > 0.0) || ! std::isfinite (reader->sampleRate)
        || reader->lengthInSamples < 0 || reader->numChannels == 0 || reader->numChannels > mostChannels
        || reader->bitsPerSample == 0 || reader->bitsPerSample > mostBits)
        return nullptr;
    if (isUncompressed (*reader) && reader->lengthInSamples > 0 && reader->numChannels * reader->bitsPerSample < 8)
        return nullptr;
    return reader;
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> createAudioFileReader (const juce::File& file)
{
    if (! file.existsAsFile())
        return nullptr;
    if (juce::FileInputStream check (file); ! check.openedOk() || ! audioChunksArePlausible (check))
        return nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (file));
    if (reader == nullptr)
        if (auto stream = file.createInputStream())
            reader.reset (formats().createReaderFor (std::move (stream)));
    reader = usable (std::move (reader));
    if (reader != nullptr)
        limitToFramesHeld (*reader, [&file]() -> std::unique_ptr<juce::InputStream> { return file.createInputStream(); });
    return reader;
}

std::unique_ptr<juce::AudioFormatReader> createAudioReader (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    auto stream = std::make_unique<juce::MemoryInputStream> (data, size, false);
    if (! audioChunksArePlausible (*stream))
        return nullptr;
    auto reader = usable (std::unique_ptr<juce::AudioFormatReader> (formats().createReaderFor (std::move (stream))));
    if (reader != nullptr)
        limitToFramesHeld (*reader, [data, size] { return std::make_unique<juce::MemoryInputStream> (data, size, false); });
    return reader;
}

void boundDecodedSamples (float* samples, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i)
        samples[i] = std::isfinite (samples[i]) ? std::clamp (samples[i], -loudestDecodedSample, loudestDecodedSample) : 0.0f;
}
} // namespace vt::platform
