#include "analysis/MonoFileReader.h"
#include "platform/AudioFileReaders.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace vt::analysis
{
namespace
{
constexpr int blockFrames = 1 << 15;
constexpr int streamBufferBytes = 1 << 20;
constexpr std::int64_t minFramesPerSlice = 1 << 18;

/** A second reader of the same uncompressed file for one slice, over a large read buffer
    (the readers fetch a few kilobytes per call otherwise). */
std::unique_ptr<juce::AudioFormatReader> openSliceReader (const juce::File& file, const juce::String& formatName)
{
    auto stream = file.createInputStream();
    if (stream == nullptr)
        return nullptr;
    auto buffered = std::make_unique<juce::BufferedInputStream> (stream.release(), streamBufferBytes, true);
    std::unique_ptr<juce::AudioFormat> format;
    if (formatName == juce::WavAudioFormat().getFormatName())
        format = std::make_unique<juce::WavAudioFormat>();
    else if (formatName == juce::AiffAudioFormat().getFormatName())
        format = std::make_unique<juce::AiffAudioFormat>();
    if (format == nullptr)
        return nullptr;
    if (auto* reader = format->createReaderFor (buffered.get(), true))
    {
        buffered.release(); // now owned by the reader
        return std::unique_ptr<juce::AudioFormatReader> (reader);
    }
    return nullptr;
}

bool isUncompressed (const juce::AudioFormatReader& reader)
{
    return reader.getFormatName() == juce::WavAudioFormat().getFormatName()
        || reader.getFormatName() == juce::AiffAudioFormat().getFormatName();
}

/** Reads frames [start, end) averaged into out[start..end). False when stopped. */
bool readSlice (juce::AudioFormatReader& reader, int channels, std::int64_t start, std::int64_t end, float* out,
                const std::function<bool()>& shouldStop, const std::function<void (std::int64_t)>& advanced)
{
    juce::AudioBuffer<float> block (channels, static_cast<int> (std::min<std::int64_t> (blockFrames, end - start)));
    const float scale = 1.0f / static_cast<float> (channels);
    for (std::int64_t done = start; done < end; done += blockFrames)
    {
        if (shouldStop())
            return false;
        const int count = static_cast<int> (std::min<std::int64_t> (blockFrames, end - done));
        float* const dest = out + done;
        if (channels == 1)
        {
            reader.read (&dest, 1, done, count); // fills every sample asked for
        }
        else
        {
            reader.read (block.getArrayOfWritePointers(), channels, done, count);
            // One pass over the destination for the first two channels: it is new memory,
            // and every extra pass over it costs more than the arithmetic.
            const float* const left = block.getReadPointer (0);
            const float* const right = block.getReadPointer (1);
            if (channels == 2)
            {
                for (int i = 0; i < count; ++i)
                    dest[i] = (left[i] + right[i]) * scale;
            }
            else
            {
                for (int i = 0; i < count; ++i)
                    dest[i] = left[i] + right[i];
                for (int c = 2; c < channels; ++c)
                    juce::FloatVectorOperations::add (dest, block.getReadPointer (c), count);
                juce::FloatVectorOperations::multiply (dest, scale, count);
            }
        }
        // Only float files can hold NaN or absurd values; integer formats stay within full scale.
        if (reader.usesFloatingPointData)
            vt::platform::boundDecodedSamples (dest, static_cast<size_t> (count));
        if (advanced)
            advanced (done + count - start);
    }
    return true;
}
} // namespace

std::optional<MonoAudio> readMonoFile (const juce::File& file, std::int64_t maxFrames, int maxChannels, int maxThreads,
                                       const std::function<bool()>& cancelled, const std::function<void (float)>& progress)
{
    auto reader = vt::platform::createAudioFileReader (file);
    if (reader == nullptr || reader->lengthInSamples < 1 || ! (reader->sampleRate > 0.0) || reader->numChannels == 0)
        return std::nullopt;

    MonoAudio mono;
    mono.length = std::min<std::int64_t> (reader->lengthInSamples, std::max<std::int64_t> (1, maxFrames));
    mono.sampleRate = reader->sampleRate;
    mono.samples = std::make_unique_for_overwrite<float[]> (static_cast<size_t> (mono.length));
    const int channels = static_cast<int> (std::min<unsigned int> (reader->numChannels, static_cast<unsigned int> (std::max (1, maxChannels))));

    const auto slicesWanted = isUncompressed (*reader) ? std::min<std::int64_t> (std::max (1, maxThreads), mono.length / minFramesPerSlice) : 1;
    const int slices = static_cast<int> (std::max<std::int64_t> (1, slicesWanted));
    const std::int64_t perSlice = (mono.length + slices - 1) / slices;

    // Helpers read the later slices with their own readers; this thread reads the first with
    // the reader it has, reports progress and answers for cancelling.
    std::atomic<bool> stop { false }, helperFailed { false };
    std::vector<std::thread> helpers;
    const auto helperStop = [&stop] { return stop.load (std::memory_order_relaxed); };
    for (int s = 1; s < slices; ++s)
    {
        const std::int64_t start = s * perSlice, end = std::min (mono.length, start + perSlice);
        helpers.emplace_back ([&, start, end] {
            auto sliceReader = openSliceReader (file, reader->getFormatName());
            if (sliceReader == nullptr || sliceReader->lengthInSamples < end || sliceReader->numChannels != reader->numChannels)
            {
                helperFailed.store (true);
                return;
            }
            readSlice (*sliceReader, channels, start, end, mono.samples.get(), helperStop, {});
        });
    }
    const std::int64_t firstEnd = std::min (mono.length, perSlice);
    const auto buffered = isUncompressed (*reader) ? openSliceReader (file, reader->getFormatName()) : nullptr;
    auto& firstReader = buffered != nullptr && buffered->lengthInSamples >= firstEnd ? *buffered : *reader;
    const bool completed = readSlice (
        firstReader, channels, 0, firstEnd, mono.samples.get(),
        [&] {
            if (cancelled && cancelled())
                stop.store (true);
            return stop.load();
        },
        [&] (std::int64_t done) {
            if (progress)
                progress (static_cast<float> (done) / static_cast<float> (firstEnd));
        });
    if (! completed)
        stop.store (true);
    for (auto& t : helpers)
        t.join();
    if (stop.load() || (cancelled && cancelled()))
        return std::nullopt;

    // A slice whose reader did not open (the file changed under us) is read here instead.
    if (helperFailed.load())
        if (! readSlice (*reader, channels, firstEnd, mono.length, mono.samples.get(), [&] { return cancelled && cancelled(); }, {}))
            return std::nullopt;
    return mono;
}
} // namespace vt::analysis
