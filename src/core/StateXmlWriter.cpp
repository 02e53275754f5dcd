/*
 * Appends XML to the caller's string as the calls arrive, keeping only the names of the open
 * elements and whether the newest start tag still lacks its bracket. That tag stays unfinished so
 * attributes can follow; the next child or text finishes it, so an attribute given later would
 * land in the content. Every attribute overload ends in the string_view one, which escapes the
 * value.
 */
#include "core/StateXmlWriter.h"

#include <charconv>

namespace vt::xml
{
void appendEscaped (std::string& out, std::string_view utf8)
{
    for (const char c : utf8)
    {
        switch (c)
        {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is
                // signed and be escaped as control characters. A line feed becomes &#10;, which
                // attribute parsing keeps as a line feed.
                if (static_cast<unsigned char> (c) < 0x20)
                {
                    out += "&#";
                    out += std::to_string (static_cast<int> (c));
                    out += ';';
                }
                else
                    out += c;
        }
    }
}

void Writer::closeStartTag()
{
    if (startTagOpen)
    {
        out += '>';
        startTagOpen = false;
    }
}

void Writer::startElement (Name tag)
{
    closeStartTag();
    out += '<';
    out += tag.text;
    open.emplace_back (tag.text);
    startTagOpen = true;
}

void Writer::endElement()
{
    jassert (! open.empty());
    if (open.empty())
        return;
    // A start tag still unfinished here means no child or text was written, so the short form
    // fits.
    if (startTagOpen)
    {
        out += "/>";
        startTagOpen = false;
    }
    else
    {
        out += "</";
        out += open.back();
        out += '>';
    }
    open.pop_back();
}

void Writer::attribute (Name name, std::string_view utf8)
{
    jassert (startTagOpen);
    out += ' ';
    out += name.text;
    out += "=\"";
    appendEscaped (out, utf8);
    out += '"';
}

void Writer::attribute (Name name, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // sizeInBytes counts the terminating null, which must not reach the document.
    attribute (name, std::string_view (utf8.getAddress(), utf8.sizeInBytes() - 1));
}

void Writer::attribute (Name name, int value)
{
    // The longest int, -2147483648, takes 11 characters. to_chars adds no terminator, so the
    // length comes from r.ptr.
    char buffer[16];
    const auto r = std::to_chars (buffer, buffer + sizeof (buffer), value);
    attribute (name, std::string_view (buffer, static_cast<size_t> (r.ptr - buffer)));
}

void Writer::attribute (Name name, double value)
{
    // Negative zero is written as zero: it reads back as zero anyway.
    if (value == 0.0)
        value = 0.0;
    char buffer[32];
    const auto r = std::to_chars (buffer, buffer + sizeof (buffer), value);
    attribute (name, std::string_view (buffer, static_cast<size_t> (r.ptr - buffer)));
}

void Writer::element (const juce::XmlElement& e)
{
    // Written here rather than by the framework, whose one-line form mishandles text runs
    // mixed with elements.
    if (e.isTextElement())
    {
        closeStartTag();
        const auto utf8 = e.getText().toUTF8();
        appendEscaped (out, std::string_view (utf8.getAddress(), utf8.sizeInBytes() - 1));
        return;
    }
    startElement (e.getTagName());
    for (int i = 0; i < e.getNumAttributes(); ++i)
        attribute (e.getAttributeName (i), e.getAttributeValue (i));
    for (const auto* child : e.getChildIterator())
        element (*child);
    endElement();
}
} // namespace vt::xml
