#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vt::platform
{
/** The frames an uncompressed (WAV or AIFF) stream really holds: from where the format's
    reader takes its first frame to the end of the stream, in whole frames. A header's length
    is only a claim: a recorder writes a placeholder (0xFFFFFFFF, or an hour) before it knows
    the length, and a recording cut short by a crash or a full disk keeps it. The offset and
    the frame size are those the reader itself seeks by, so no chunk rule is guessed here; a
    stream without its sound chunk, or whose first frame would lie before its start, holds none.
    Empty when the format's reader cannot open the stream, claims no frame, or seeks in a way
    that says nothing of its frames. */
std::optional<std::int64_t> framesHeldInStream (juce::AudioFormat& format, std::unique_ptr<juce::InputStream> stream);

/** A reader of a WAV or AIFF stream whose header claims more frames than the stream holds
    is cut to what it holds (`openSameStream` opens a new stream over the same bytes); other
    readers are left as they are. */
void limitToFramesHeld (juce::AudioFormatReader& reader, const std::function<std::unique_ptr<juce::InputStream>()>& openSameStream);
} // namespace vt::platform
