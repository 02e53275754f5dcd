#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

/** Reads an audio file mixed down to one channel, for the spectrogram scan. */
namespace vt::analysis
{
struct MonoAudio
{
    std::unique_ptr<float[]> samples;
    std::int64_t length = 0;
    double sampleRate = 0.0;
};

/** The first `maxFrames` frames of the file with its first `maxChannels` channels averaged.
    Uncompressed files (WAV, AIFF) are read in up to `maxThreads` slices at once, each slice by
    its own reader, so the copy and conversion run in parallel; other formats in one pass.
    `cancelled` is asked between blocks; `progress` receives 0..1 on the calling thread.
    Nothing when the file does not open, holds no audio, or the read was cancelled. */
std::optional<MonoAudio> readMonoFile (const juce::File& file, std::int64_t maxFrames, int maxChannels, int maxThreads,
                                       const std::function<bool()>& cancelled, const std::function<void (float)>& progress);
} // namespace vt::analysis
