#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

/** Loop modes of a sample, as the panel cycles them. */
enum class SamplerLoopMode : std::int32_t
{
    OneShot = 0,
    Loop = 1,
    PingPong = 2
};

/** The editable part of a sample: its loop, play region and root note.
    endMarker 0 means "the end of the file". */
struct SamplerRegion
{
    std::int32_t loopMode = 0;
    std::int32_t loopStart = 0;
    std::int32_t loopEnd = 0;
    std::int32_t crossfadeLength = 512;
    std::int32_t startMarker = 0;
    std::int32_t endMarker = 0;
    std::int32_t rootNote = 60;

    bool isLoopValid() const noexcept { return loopMode != 0 && loopStart < loopEnd; }
    bool operator== (const SamplerRegion&) const = default;
};

/** Clamps every field of a region into what a sample of `length` frames can play:
    loop mode 0..2, loopStart in 0..length-1, loopEnd in loopStart+1..length,
    crossfade 0..span/2, start marker in 0..length-1, end marker 0 or in
    startMarker+1..length, root 0..127. */
SamplerRegion sanitiseRegion (SamplerRegion region, std::int32_t length) noexcept;

/** One loaded audio file. The audio is fixed after loading; the region is edited by the
    message thread while the rendering thread plays it, so it is published as a whole:
    a writer stores a validated region under a sequence counter, and a reader gets either
    a complete region or (under a write in progress) nothing it could mistake for one. */
class SamplerSample
{
public:
    /** Channels kept of a file: the sampler plays the first two. */
    static constexpr int maxStoredChannels = 2;
    /** Longest file read, in frames (about 25 minutes at 44.1 kHz). */
    static constexpr std::int64_t defaultMaxFrames = std::int64_t { 1 } << 26;

    SamplerSample() = default;
    SamplerSample (const SamplerSample&) = delete;
    SamplerSample& operator= (const SamplerSample&) = delete;

    juce::AudioBuffer<float> data; ///< the file's first two channels (one for a mono file)
    double sampleRate = 44100.0;
    std::int32_t length = 0;       ///< frames
    std::int32_t numChannels = 0;  ///< channels of the file
    juce::String name;
    juce::String filePath;         ///< the file it was read from, as given; empty for one made elsewhere

    /** Reads a whole file through the reader into a new sample with the loop [0, length),
        both markers 0, crossfade 512 and the detected root note (60 when none is found).
        Null when the reader reports no sample rate or a negative length; files longer
        than maxFrames are cut there. */
    static std::unique_ptr<SamplerSample> fromReader (juce::AudioFormatReader& reader, const juce::String& name,
                                                      std::int64_t maxFrames = defaultMaxFrames);

    /** The part of a path after its last backslash or slash and before its last dot (kept
        whole when that dot is not at least two characters into the name). */
    static juce::String nameFromPath (const juce::String& path);

    /** Message thread: a new sample with the same audio, name, file and region. */
    std::unique_ptr<SamplerSample> copy() const;

    /** Message thread (the only writer): the current region. */
    SamplerRegion getRegion() const noexcept;

    /** Message thread: stores the region after sanitiseRegion. */
    void setRegion (const SamplerRegion& region) noexcept;

    /** Rendering thread: copies the region into `out` when no write is in progress.
        Wait-free: gives up (false, `out` untouched) after a few tries. */
    bool tryReadRegion (SamplerRegion& out) const noexcept;

    /** The sign change on channel 0 nearest to frame within +-256 frames (values within
        1e-6 of zero do not count; the lower one on a tie), else frame itself. */
    int findNearestZeroCrossing (int frame) const noexcept;

private:
    SamplerRegion readFields (std::memory_order) const noexcept;

    enum Field { loopModeField, loopStartField, loopEndField, crossfadeField, startField, endField, rootField, numFields };
    std::atomic<std::uint32_t> sequence { 0 };
    std::array<std::atomic<std::int32_t>, numFields> fields {};
};
