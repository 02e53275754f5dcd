#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reading and writing the small user files of the generators (presets,
// waveforms, tunings): size-limited reads and writes that never leave a
// half-written file behind.
namespace vt::userfiles
{
/** Files larger than this are refused rather than read. */
inline constexpr juce::int64 maxFileBytes = 1 << 20;

/** The whole text of a regular file of at most maxFileBytes; nothing for a
    missing, unreadable or oversized file. */
std::optional<juce::String> readText (const juce::File&);

/** Writes the text (line breaks as CR LF, no byte-order mark) through a hidden
    temporary file beside the target that then replaces it; false when any
    step failed, in which case an existing target is left as it was. */
bool writeTextReplacing (const juce::File& target, const juce::String& text);

/** The message shown when a write failed. */
juce::String saveFailedMessage (const juce::String& what, const juce::File& target);
} // namespace vt::userfiles
