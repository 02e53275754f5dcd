#pragma once
#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

/** Guards for text that comes from outside: files other people made, network replies, the
    host. Bytes become a string only when they are well-formed UTF-8, and JSON reaches the
    framework's parser (which recurses once per nesting level) only when it is shallow. */
namespace vt::safetext
{
/** Nesting deeper than this is refused: every format of ours needs a few levels. */
inline constexpr int maxJsonDepth = 64;

/** True when the bytes are well-formed UTF-8 (no truncated, overlong or surrogate sequences,
    nothing above U+10FFFF) and hold no zero byte. */
bool isValidUtf8 (const void* data, std::size_t size) noexcept;

/** The bytes as a string, or nothing when they are not valid UTF-8 (see isValidUtf8). */
std::optional<juce::String> utf8Text (const void* data, std::size_t size);

/** The deepest nesting of arrays and objects in JSON text. Brackets inside strings do not
    count; strings open with either quote kind, as the framework's parser accepts both, and a
    backslash escapes the character after it. */
int jsonNestingDepth (const juce::String& text) noexcept;

/** The framework's JSON parser behind the depth check: text nested deeper than maxJsonDepth
    fails with "JSON nested too deeply" without being parsed. A character beyond U+FFFF that
    the framework's writer escaped as a surrogate pair reads back as that one character. */
juce::Result parseJson (const juce::String& text, juce::var& result);

/** As above; a void var for text that is refused or is not JSON. */
juce::var parseJson (const juce::String& text);
} // namespace vt::safetext
