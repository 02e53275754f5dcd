#pragma once
#include "clap/ClapAbi.h"
#include "core/StateXmlReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace vt::clap
{
/** Largest state the module accepts from a host stream: the largest document the state
    reader takes, in its container. Anything larger is refused rather than read until memory
    runs out. */
inline constexpr uint64_t maxStateBytes = xml::maxDocumentBytes + 9;
/** What one read asks the stream for. */
inline constexpr uint64_t readSize = 64 * 1024;

/** Writes the processor's state to the host stream, coping with partial writes.
    False when the stream fails or stops taking bytes. */
bool saveState (juce::AudioProcessor& processor, const clap_ostream_t& stream);

/** Hands state bytes to the processor; false when it refused them. */
using StateRestorer = std::function<bool (juce::AudioProcessor&, const void* data, int size)>;

/** Reads the whole stream (partial reads allowed) and hands it to the processor
    (through restore when given, else setStateInformation, which cannot refuse).
    False when the stream fails or exceeds maxBytes (the processor is then left
    untouched) or when the processor refused the state. The stream is never asked for more
    than maxBytes + 1 bytes, and the bytes are held once (plus one read block) while they
    arrive. */
bool loadState (juce::AudioProcessor& processor, const clap_istream_t& stream, uint64_t maxBytes = maxStateBytes,
                const StateRestorer& restore = {});
}
