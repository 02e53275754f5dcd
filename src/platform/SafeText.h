#pragma once
#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <optional>

/** Guards for text that comes from outside: files other people made, network replies, the
    host, other processes. Bytes become a string only when they are well-formed UTF-8, and
    JSON and XML reach the framework's parsers (which recurse once per nesting level) only
    when they are shallow and, for XML, made only of what those parsers read safely. */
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

/** The JSON text with every escaped surrogate pair inside a string ("\\ud83c\\udfb2", how the
    framework's writer writes a character beyond U+FFFF) replaced by that character, which
    the framework's parser would read as two. Everything else stays as it is. */
juce::String joinEscapedSurrogatePairs (const juce::String& text);

/** The framework's JSON parser behind the depth check: text nested deeper than maxJsonDepth
    fails with "JSON nested too deeply" without being parsed. A character beyond U+FFFF that
    the framework's writer escaped as a surrogate pair reads back as that one character. */
juce::Result parseJson (const juce::String& text, juce::var& result);

/** As above; a void var for text that is refused or is not JSON. */
juce::var parseJson (const juce::String& text);

/** Elements nested deeper than this are refused: every XML of ours needs a few levels. */
inline constexpr int maxXmlDepth = 64;

/** True when the zero-terminated UTF-8 text is XML that the framework's parser reads in
    bounded time and memory: before the root element only white space, comments and
    processing instructions (the declaration); then one root element of elements nested at
    most maxXmlDepth deep, each with a name of ASCII letters, digits and "_-:.", quoted
    attributes, text, comments and CDATA sections, and only the five named and the numeric
    character entities (of a character U+0001..U+10FFFF). Refused are processing
    instructions inside the root (the framework's parser can loop forever on one), document
    types (whose entities it would fetch) and anything unterminated. What follows the root
    element is not looked at: the parser ignores it. */
bool isSafeXml (const char* text) noexcept;

/** The framework's XML parser behind the guards: nothing for more than maxBytes, bytes that
    are not valid UTF-8 (see isValidUtf8), text that is not safe XML (see isSafeXml) or a
    parse that fails. */
std::unique_ptr<juce::XmlElement> parseXml (const void* data, std::size_t size, std::size_t maxBytes);

/** The file's XML through the same guards, reading no more than maxBytes + 1 bytes of it. */
std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, std::size_t maxBytes);
} // namespace vt::safetext
