#pragma once
#include <juce_core/juce_core.h>

#include <cstdint>

/** Which files the sampler panel takes, and the check it makes before decoding one. */
namespace vt::panels
{
/** The largest decoded sample the panel loads: 1 GiB of float frames. */
inline constexpr std::int64_t sampleDecodeBudgetBytes = std::int64_t { 1 } << 30;

/** True for ".wav", ".aif", ".aiff", ".flac", ".ogg" and ".mp3" in any case; the extension
    is the text from the last dot when that dot comes after the last backslash or slash. */
bool hasSampleExtension (const juce::String& path);

/** The first acceptable file of a drop, or an empty string. */
juce::String firstSampleFile (const juce::StringArray& files);

/** Frames x channels x 4 bytes, as a header announces them (negative counts as 0). */
std::int64_t decodedSampleBytes (std::int64_t frames, int channels) noexcept;

/** Empty when the file may be loaded; else the reason, for the sample-name line. Reads only
    the file's header. */
juce::String checkSampleFile (const juce::String& path, std::int64_t budgetBytes = sampleDecodeBudgetBytes);
} // namespace vt::panels
