#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include <memory>

/** Opens audio files for the sampler and the spectrogram scan. */
namespace vt::platform
{
/** A reader for the file with the framework's basic formats (WAV, AIFF, FLAC, Ogg Vorbis),
    chosen by the file's extension first and, when that finds none, by its content, so a
    file with a wrong or missing extension still opens. Null for a missing file, a folder,
    a WAV or AIFF whose chunk list is damaged, a header no reader can walk (no sample rate,
    more than 256 channels, a bit depth past 64) or content no format reads. A WAV or AIFF
    header that claims more frames than the file holds (a recorder's placeholder length, a
    recording cut short) is believed only as far as the file goes: the reader's length is the
    frames the file holds. */
std::unique_ptr<juce::AudioFormatReader> createAudioFileReader (const juce::File& file);

/** A reader for audio held in memory (tests, fuzzing): by content only, with the same check
    of the chunk list and the same limit to the frames it holds. */
std::unique_ptr<juce::AudioFormatReader> createAudioReader (const void* data, size_t size);

/** The loudest decoded sample kept: past full scale, as hot float files are, but far below
    anything that could blow up a filter or a host's mix. */
inline constexpr float loudestDecodedSample = 8.0f;

/** Makes decoded float audio safe to play: NaN and infinities (a damaged or hostile float
    file) become silence, and values past `loudestDecodedSample` are held there. */
void boundDecodedSamples (float* samples, size_t count) noexcept;
} // namespace vt::platform
