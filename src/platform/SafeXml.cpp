// The XML half of the guards in SafeText.h: a check of the text's shape before the framework's
// XML parser sees it. The parser works on raw characters and trusts its input: a processing
// instruction followed by text inside an element makes it loop forever, nesting without bound
// runs it out of stack, and a document type makes it fetch entities from other files.
#include "platform/SafeText.h"

#include <cstring>

namespace vt::safetext
{
namespace
{
bool isXmlSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/** The ASCII characters the framework's parser takes in a tag or attribute name. */
bool isNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':'
           || c == '.';
}

/** Walks the text once, never past its terminating zero (every look-ahead stops at it). */
class XmlShape
{
public:
    explicit XmlShape (const char* text) noexcept : p (text) {}

    bool isSafe() noexcept
    {
        for (;;) // before the root: space, comments and processing instructions
        {
            skipSpace();
            if (skip ("<!--"))
            {
                if (! skipPast ("-->"))
                    return false;
            }
            else if (skip ("<?"))
            {
                if (! skipPast ("?>"))
                    return false;
            }
            else
                break;
        }
        return skip ("<") && rootElement();
    }

private:
    const char* p;

    bool skip (const char* s) noexcept
    {
        const auto n = std::strlen (s);
        if (std::strncmp (p, s, n) != 0)
            return false;
        p += n;
        return true;
    }

    bool skipPast (const char* s) noexcept
    {
        const char* const found = std::strstr (p, s);
        if (found == nullptr)
            return false;
        p = found + std::strlen (s);
        return true;
    }

    void skipSpace() noexcept
    {
        while (isXmlSpace (*p))
            ++p;
    }

    bool name() noexcept
    {
        const char* const start = p;
        while (isNameChar (*p))
            ++p;
        return p != start;
    }

    /** At '&': one of the five named entities or a numeric one of a valid character. */
    bool entity() noexcept
    {
        ++p;
        for (const auto* named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (skip (named))
                return true;
        if (! skip ("#"))
            return false;
        const bool hex = skip ("x");
        long code = 0;
        int digits = 0;
        for (;; ++p, ++digits)
        {
            const int d = juce::CharacterFunctions::getHexDigitValue (static_cast<juce::juce_wchar> (static_cast<unsigned char> (*p)));
            if (d < 0 || (! hex && d > 9) || digits >= (hex ? 6 : 7))
                break;
            code = code * (hex ? 16 : 10) + d;
        }
        return digits > 0 && skip (";") && code >= 1 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    }

    /** At an attribute value's opening quote. */
    bool quoted() noexcept
    {
        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        ++p;
        for (;;)
        {
            const char c = *p;
            if (c == 0)
                return false;
            if (c == quote)
            {
                ++p;
                return true;
            }
            if (c == '&')
            {
                if (! entity())
                    return false;
            }
            else
                ++p;
        }
    }

    /** After a start tag's '<': its name and attributes; opened tells whether content follows. */
    bool startTag (bool& opened) noexcept
    {
        if (! name())
            return false;
        for (;;)
        {
            skipSpace();
            if (skip ("/>"))
            {
                opened = false;
                return true;
            }
            if (skip (">"))
            {
                opened = true;
                return true;
            }
            if (! name())
                return false;
            skipSpace();
            if (! skip ("="))
                return false;
            skipSpace();
            if (! quoted())
                return false;
        }
    }

    /** After the root's '<': the whole element, its descendants counted, not recursed into. */
    bool rootElement() noexcept
    {
        bool opened = false;
        if (! startTag (opened))
            return false;
        int depth = opened ? 1 : 0;
        while (depth > 0)
        {
            const char c = *p;
            if (c == 0)
                return false;
            if (c == '&')
            {
                if (! entity())
                    return false;
                continue;
            }
            ++p;
            if (c != '<')
                continue;
            if (skip ("/"))
            {
                if (! name())
                    return false;
                skipSpace();
                if (! skip (">"))
                    return false;
                --depth;
            }
            else if (skip ("!--"))
            {
                if (! skipPast ("-->"))
                    return false;
            }
            else if (skip ("![CDATA["))
            {
                if (! skipPast ("]]>"))
                    return false;
            }
            else if (! startTag (opened) || (opened && ++depth > maxXmlDepth))
                return false;
        }
        return true;
    }
};
} // namespace

bool isSafeXml (const char* text) noexcept { return text != nullptr && XmlShape (text).isSafe(); }

std::unique_ptr<juce::XmlElement> parseXml (const void* data, std::size_t size, std::size_t maxBytes)
{
    if (size > maxBytes)
        return nullptr;
    const auto text = utf8Text (data, size);
    if (! text || ! isSafeXml (text->toRawUTF8()))
        return nullptr;
    return juce::parseXML (*text);
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, std::size_t maxBytes)
{
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return nullptr;
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maxBytes) + 1);
    return parseXml (bytes.getData(), bytes.getSize(), maxBytes);
}
} // namespace vt::safetext
