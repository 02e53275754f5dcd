/*
 * Turns raw bytes into strings and JSON text into values, refusing what fails a check instead of
 * repairing it. Bytes go through utf8Text, which has isValidUtf8 walk them before a string is
 * built. JSON goes through parseJson, which measures nesting with a flat scan, rewrites escaped
 * surrogate pairs and only then calls the parser. Nothing is kept between calls, so each function
 * depends on its arguments alone.
 */
#include "platform/SafeText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <limits>

namespace vt::safetext
{
bool isValidUtf8 (const void* data, std::size_t size) noexcept
{
    const auto* p = static_cast<const std::uint8_t*> (data);
    const auto* const end = p + size;
    while (p < end)
    {
        const auto lead = *p++;
        if (lead == 0)
            return false;
        if (lead < 0x80)
            continue;
        int extra = 0;
        std::uint32_t code = 0, lowest = 0;
        // The lead byte gives the number of continuation bytes, the first bits of the code and the
        // lowest code that length may carry. For E2 82 AC, code starts at 2, becomes 0x82, then
        // 0x20AC, which is above 0x800 and passes.
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1, code = lead & 0x1fu, lowest = 0x80;
        else if (lead >= 0xe0 && lead <= 0xef)
            extra = 2, code = lead & 0x0fu, lowest = 0x800;
        else if (lead >= 0xf0 && lead <= 0xf4)
            extra = 3, code = lead & 0x07u, lowest = 0x10000;
        else
            return false; // a continuation byte, an overlong two-byte lead or beyond U+10FFFF
        // Compares the bytes left instead of forming a pointer that could lie beyond the end.
        if (end - p < extra)
            return false;
        for (int i = 0; i < extra; ++i)
        {
            const auto next = *p++;
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3fu);
        }
        // Catches what the lead byte alone cannot: E0 80 80 decodes to 0 (overlong), ED A0 80 to
        // 0xD800 (a surrogate), F4 90 80 80 to 0x110000.
        if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
    }
    return true;
}

std::optional<juce::String> utf8Text (const void* data, std::size_t size)
{
    // Zero bytes are an empty string, not a refusal, and data is not looked at, so it may be null
    // here.
    if (size == 0)
        return juce::String();
    // The size is tested first because fromUTF8 takes an int count.
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()) || ! isValidUtf8 (data, size))
        return std::nullopt;
    return juce::String::fromUTF8 (static_cast<const char*> (data), static_cast<int> (size));
}

int jsonNestingDepth (const juce::String& text) noexcept
{
    // Byte by byte: quotes, brackets and the backslash are ASCII, never part of a longer
    // character, so the scan needs no decoding and cannot be led astray by one.
    const char* p = text.toRawUTF8();
    // For {"a":[1,"]"]} depth goes 1, 2, 1, 0 and the quoted bracket is passed over, so the answer
    // is 2.
    int depth = 0, deepest = 0;
    char quote = 0;
    for (; *p != 0; ++p)
    {
        const char c = *p;
        if (quote != 0)
        {
            if (c == '\\')
            {
                // With a backslash as the last character, skipping one more would put p on the
                // terminating zero and the loop's own step would carry it beyond.
                if (p[1] == 0)
                    break;
                ++p;
            }
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[' || c == '{')
            deepest = std::max (deepest, ++depth);
        else if ((c == ']' || c == '}') && depth > 0)
            --depth; // a stray closer never lets later openers count for less
    }
    return deepest;
}

namespace
{
/** The value of four hexadecimal digits, or -1; stops at the first that is not one (so never
    reads past a terminating zero). */
int hex4 (const char* p) noexcept
{
    // Four digits give at most 0xFFFF, so -1 cannot be mistaken for a value.
    int v = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int d = juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (static_cast<unsigned char> (p[i])));
        if (d < 0)
            return -1;
        v = (v << 4) | d;
    }
    return v;
}

} // namespace

juce::String joinEscapedSurrogatePairs (const juce::String& text)
{
    const char* p = text.toRawUTF8();
    if (std::strstr (p, "\\u") == nullptr)
        return text;
    std::string out;
    // The output never outgrows the input: a joined pair shrinks from 12 bytes to 4 and the rest
    // is copied byte for byte.
    out.reserve (text.getNumBytesAsUTF8());
    char quote = 0;
    while (*p != 0)
    {
        const char c = *p;
        if (quote == 0 || c != '\\')
        {
            if (quote == 0 && (c == '"' || c == '\''))
                quote = c;
            else if (c == quote)
                quote = 0;
            out += c;
            ++p;
            continue;
        }
        if (p[1] == 'u')
        {
            const int high = hex4 (p + 2);
            // Once hex4 has succeeded, p[2] to p[5] are not zero, so p[6] is at worst the
            // terminator, and then p[7] is not read.
            if (high >= 0xd800 && high <= 0xdbff && p[6] == '\\' && p[7] == 'u')
            {
                const int low = hex4 (p + 8);
                if (low >= 0xdc00 && low <= 0xdfff)
                {
                    // For d83c and dfb2 this is 0x10000 + 0xF000 + 0x3B2 = 0x1F3B2, written as F0
                    // 9F 8E B2.
                    const auto code = static_cast<std::uint32_t> (0x10000 + ((high - 0xd800) << 10) + (low - 0xdc00));
                    out += static_cast<char> (0xf0 | (code >> 18));
                    out += static_cast<char> (0x80 | ((code >> 12) & 0x3f));
                    out += static_cast<char> (0x80 | ((code >> 6) & 0x3f));
                    out += static_cast<char> (0x80 | (code & 0x3f));
                    p += 12;
                    continue;
                }
            }
        }
        // Any other escape: the backslash and the character it escapes, as they stand.
        out += c;
        // Both characters are taken in one step, so an escaped quote does not end the string and
        // the second of two backslashes does not start an escape of its own.
        ++p;
        if (*p != 0)
            out += *p++;
    }
    return juce::String::fromUTF8 (out.data(), static_cast<int> (out.size()));
}

juce::Result parseJson (const juce::String& text, juce::var& result)
{
    // Cleared first, so a refusal for depth leaves a void var and not the caller's earlier value.
    result = juce::var();
    if (jsonNestingDepth (text) > maxJsonDepth)
        return juce::Result::fail ("JSON nested too deeply");
    return juce::JSON::parse (joinEscapedSurrogatePairs (text), result);
}

juce::var parseJson (const juce::String& text)
{
    juce::var result;
    if (parseJson (text, result).failed())
        return {};
    return result;
}
} // namespace vt::safetext
