#include "platform/AudioFramesHeld.h"
#include "platform/AudioFileChunks.h"
#include <algorithm>

namespace vt::platform
{
namespace
{
/** Passes every call to the stream it owns and remembers where it was last sent. */
class SeekWatch final : public juce::InputStream
{
public:
    explicit SeekWatch (std::unique_ptr<juce::InputStream> s) : source (std::move (s)) {}
    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    int read (void* destination, int bytes) override { return source->read (destination, bytes); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override
    {
        lastSeek = position;
        return source->setPosition (position);
    }
    juce::int64 lastSeek = -1;

private:
    std::unique_ptr<juce::InputStream> source;
};

/** Where the reader seeks to read one frame of channel 0. */
juce::int64 seekForFrame (juce::AudioFormatReader& reader, SeekWatch& watch, juce::int64 frame)
{
    int value = 0;
    int* const destination[] { &value };
    watch.lastSeek = -1;
    reader.read (destination, 1, frame, 1, false);
    return watch.lastSeek;
}
} // namespace

std::optional<std::int64_t> framesHeldInStream (juce::AudioFormat& format, std::unique_ptr<juce::InputStream> stream)
{
    if (stream == nullptr)
        return std::nullopt;
    // Without its sound chunk the reader would seek to where it never looked.
    if (! audioChunkIsPresent (*stream))
        return 0;
    const auto total = stream->getTotalLength();
    auto* const watch = new SeekWatch (std::move (stream));
    const std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (watch, true));
    if (reader == nullptr || reader->lengthInSamples < 1 || reader->numChannels == 0)
        return std::nullopt;
    // The uncompressed readers seek to (first frame + frame × frame size) for every read. This
    // reader is ours alone: a claim of one frame is stretched to two so the step can be seen.
    reader->lengthInSamples = std::max<juce::int64> (reader->lengthInSamples, 2);
    const auto first = seekForFrame (*reader, *watch, 0);
    const auto frameBytes = seekForFrame (*reader, *watch, 1) - first;
    if (frameBytes <= 0 || total < 0)
        return std::nullopt;
    if (first < 0)
        return 0; // a damaged offset sends the reader before the file: none of its frames is there
    return std::max<juce::int64> (0, total - first) / frameBytes;
}

void limitToFramesHeld (juce::AudioFormatReader& reader, const std::function<std::unique_ptr<juce::InputStream>()>& openSameStream)
{
    const auto name = reader.getFormatName();
    std::unique_ptr<juce::AudioFormat> format;
    if (name == juce::WavAudioFormat().getFormatName())
        format = std::make_unique<juce::WavAudioFormat>();
    else if (name == juce::AiffAudioFormat().getFormatName())
        format = std::make_unique<juce::AiffAudioFormat>();
    if (format == nullptr || reader.lengthInSamples < 1)
        return;
    if (const auto held = framesHeldInStream (*format, openSameStream()))
        reader.lengthInSamples = std::min<juce::int64> (reader.lengthInSamples, *held);
}
} // namespace vt::platform
