/*
 * Picks the first path with a known audio extension from a list, and checks one file by the
 * decoded size its header announces. checkSampleFile takes the frame and channel counts from a
 * reader, has decodedSampleBytes turn them into bytes and compares those with the budget. The
 * answer is a reason in words, or empty text when nothing stands in the way.
 */
#include "instrument_panels/SampleFiles.h"

#include "platform/AudioFileReaders.h"

#include <algorithm>
#include <limits>

namespace vt::panels
{
bool hasSampleExtension (const juce::String& path)
{
    const int dot = path.lastIndexOfChar ('.');
    const int slash = std::max (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    // A dot before the last separator belongs to a folder name: in "kit.v2/kick" the dot at 3 lies
    // before the slash at 6.
    if (dot < 0 || dot < slash)
        return false;
    const auto ext = path.substring (dot).toLowerCase();
    for (const char* ok : { ".wav", ".aif", ".aiff", ".flac", ".ogg", ".mp3" })
        if (ext == ok)
            return true;
    return false;
}

juce::String firstSampleFile (const juce::StringArray& files)
{
    for (const auto& f : files)
        if (hasSampleExtension (f))
            return f;
    return {};
}

std::int64_t decodedSampleBytes (std::int64_t frames, int channels) noexcept
{
    if (frames <= 0 || channels <= 0)
        return 0;
    const std::int64_t perFrame = std::int64_t { channels } * 4;
    // Dividing first avoids signed overflow; a count too large saturates and so still exceeds any
    // smaller budget.
    if (frames > std::numeric_limits<std::int64_t>::max() / perFrame)
        return std::numeric_limits<std::int64_t>::max();
    return frames * perFrame;
}

juce::String checkSampleFile (const juce::String& path, std::int64_t budgetBytes)
{
    const juce::File file (path);
    if (path.isEmpty() || ! file.existsAsFile())
        return "File not found";
    const auto reader = vt::platform::createAudioFileReader (file);
    if (reader == nullptr)
        return "Unreadable audio file";
    const auto bytes = decodedSampleBytes (reader->lengthInSamples, static_cast<int> (reader->numChannels));
    if (bytes > budgetBytes)
        return "File too large (" + juce::String (bytes / (1024 * 1024)) + " MB decoded, limit "
               + juce::String (budgetBytes / (1024 * 1024)) + " MB)";
    return {};
}
} // namespace vt::panels
