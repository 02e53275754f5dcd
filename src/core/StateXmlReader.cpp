/*
 * Turns XML text into a flat list of elements linked by pointers, with names and values kept as
 * views into the text, and answers typed reads on them. parseText first counts delimiters to
 * reserve both lists, then Parser::run walks the text once, adding elements and attributes, and
 * Parser::resolve gives each element its share of the attribute list. Entities are checked while
 * the document is built, but the decoded text is not kept, so a read that needs it decodes again.
 * A failure at any stage drops the whole document and returns null.
 */
#include "core/StateXmlReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace vt::xml
{
namespace
{
bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes from 0x80 up are accepted whole, so names in multi-byte UTF-8 pass without being decoded.
// The first character has no rule of its own; toXmlElement applies the framework's stricter test
// later.
bool isNameChar (char c) noexcept
{
    const auto u = static_cast<unsigned char> (c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
           || u == ':' || u == '.' || u >= 0x80;
}

// The lead byte tells the length and each further byte carries six bits: 0x20ac becomes e2 82 ac.
// The caller has already refused zero, surrogates and values above 0x10ffff, so four bytes are
// enough.
void appendUtf8 (std::string& out, std::uint32_t cp)
{
    if (cp < 0x80)
        out.push_back (static_cast<char> (cp));
    else if (cp < 0x800)
    {
        out.push_back (static_cast<char> (0xc0 | (cp >> 6)));
        out.push_back (static_cast<char> (0x80 | (cp & 0x3f)));
    }
    else if (cp < 0x10000)
    {
        out.push_back (static_cast<char> (0xe0 | (cp >> 12)));
        out.push_back (static_cast<char> (0x80 | ((cp >> 6) & 0x3f)));
        out.push_back (static_cast<char> (0x80 | (cp & 0x3f)));
    }
    else
    {
        out.push_back (static_cast<char> (0xf0 | (cp >> 18)));
        out.push_back (static_cast<char> (0x80 | ((cp >> 12) & 0x3f)));
        out.push_back (static_cast<char> (0x80 | ((cp >> 6) & 0x3f)));
        out.push_back (static_cast<char> (0x80 | (cp & 0x3f)));
    }
}

/** A number as the framework reads one: leading white space, an optional sign, then the
    longest number (digits, point, exponent, or "inf"/"nan"); text without one reads as 0.
    Correctly rounded, so the shortest text of a double reads back to the same double. */
double parseDouble (std::string_view v) noexcept
{
    size_t i = 0;
    while (i < v.size() && isSpace (v[i]))
        ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+'))
        negative = v[i++] == '-';
    // from_chars takes a minus sign itself, so without this test "--5" would be negated twice and
    // read as 5.
    if (i < v.size() && (v[i] == '-' || v[i] == '+'))
        return 0.0; // a second sign is no number
    const auto* first = v.data() + i;
    const auto* last = v.data() + v.size();
    double value = 0.0;
    const auto result = std::from_chars (first, last, value, std::chars_format::general);
    // from_chars leaves value untouched in this case but moves ptr past the number, so the sign of
    // the exponent can decide: "1e400" gives infinity and "1e-400" gives zero.
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large reads as infinite, too small as zero.
        const std::string_view text (first, static_cast<size_t> (result.ptr - first));
        const auto e = text.find_first_of ("eE");
        const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    else if (result.ec != std::errc())
        value = 0.0;
    // "-nan" and the like: the sign of a NaN carries nothing.
    if (std::isnan (value))
        return value;
    return negative ? -value : value;
}

/** The value with entities decoded when it has any; otherwise the raw view itself. */
std::string_view decoded (std::string_view raw, std::string& scratch, bool& ok)
{
    ok = true;
    if (raw.find ('&') == std::string_view::npos)
        return raw;
    // The result views scratch, so scratch must live as long as the view is used; the callers keep
    // both as locals of one function.
    ok = decodeEntities (raw, scratch);
    return scratch;
}
} // namespace

// Clears out first, so raw must not be a view of out. When it returns false, out holds whatever
// was decoded before the bad entity and should be ignored.
bool decodeEntities (std::string_view raw, std::string& out)
{
    out.clear();
    // One reservation is enough, because a reference is longer than the bytes it stands for:
    // "&#x80;" is six characters and gives two bytes.
    out.reserve (raw.size());
    for (size_t i = 0; i < raw.size();)
    {
        const char c = raw[i];
        if (c != '&')
        {
            out.push_back (c);
            ++i;
            continue;
        }
        const auto end = raw.find (';', i);
        // The distance runs from '&' to ';', so at most 11 characters may lie between them. The
        // longest plain reference, "&#x10FFFF;", has a distance of 9.
        if (end == std::string_view::npos || end - i > 12)
            return false;
        const auto entity = raw.substr (i + 1, end - i - 1);
        if (entity == "lt") out.push_back ('<');
        else if (entity == "gt") out.push_back ('>');
        else if (entity == "amp") out.push_back ('&');
        else if (entity == "quot") out.push_back ('"');
        else if (entity == "apos") out.push_back ('\'');
        else if (entity.size() >= 2 && entity[0] == '#')
        {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const auto digits = entity.substr (hex ? 2 : 1);
            std::uint32_t cp = 0;
            const auto result = std::from_chars (digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // The ptr test refuses trailing characters, as in "&#12z;", and the errc test refuses
            // overflow and a minus sign, which from_chars does not take for an unsigned type.
            // "&#x41;" passes with digits "41" in base 16, giving 65, the letter A.
            if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()
                || cp == 0 || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
                return false;
            appendUtf8 (out, cp);
        }
        else
            return false;
        // Continues after the semicolon and never looks at its own output again, so "&amp;lt;"
        // becomes the text "&lt;" and not '<'.
        i = end + 1;
    }
    return true;
}

// ---- Element ------------------------------------------------------------------------------

const Attribute* Element::find (Name name) const noexcept
{
    // A linear scan over this element's own attributes. The parser does not refuse duplicate
    // names, so the first one written wins.
    for (std::uint32_t i = 0; i < numAttributes; ++i)
        if (attributes[i].name == name.text)
            return attributes + i;
    return nullptr;
}

int Element::getIntAttribute (Name name, int defaultValue) const
{
    const auto* a = find (name);
    if (a == nullptr)
        return defaultValue;
    std::string scratch;
    bool ok = false;
    const auto v = decoded (a->raw, scratch, ok);
    // Not reached for a parsed document, since parseText has already refused values that do not
    // decode.
    if (! ok)
        return 0;

    // Like the framework's integer reading: leading white space, a sign, then digits;
    // anything else ends the number, and text without digits reads as 0.
    size_t i = 0;
    while (i < v.size() && isSpace (v[i]))
        ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+'))
        negative = v[i++] == '-';
    std::int64_t n = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9')
    {
        // The cap of 2^40 is applied after each digit, so n * 10 cannot overflow however long the
        // text is, yet it lies far outside the int range. "3000000000" therefore still ends at the
        // largest int in the clamp below, and "12.9" stops at the point and reads as 12.
        n = std::min<std::int64_t> (n * 10 + (v[i] - '0'), std::int64_t (1) << 40);
        ++i;
    }
    n = negative ? -n : n;
    return static_cast<int> (std::clamp<std::int64_t> (n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The default is used only when the attribute is missing; one that is present without a number
// reads as 0. Text after the number is ignored, so "1.5x" reads as 1.5.
double Element::getDoubleAttribute (Name name, double defaultValue) const
{
    const auto* a = find (name);
    if (a == nullptr)
        return defaultValue;
    std::string scratch;
    bool ok = false;
    const auto v = decoded (a->raw, scratch, ok);
    if (! ok)
        return 0.0;

    return parseDouble (v);
}

bool Element::getBoolAttribute (Name name, bool defaultValue) const
{
    const auto* a = find (name);
    if (a == nullptr)
        return defaultValue;
    // Only the first character that is not white space decides, taken from the undecoded text: "
    // true" and "1" are true, while "on", "0" and an empty value are false.
    for (const char c : a->raw)
    {
        if (isSpace (c))
            continue;
        return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
    }
    return false;
}

juce::String Element::getStringAttribute (Name name, const juce::String& defaultValue) const
{
    const auto* a = find (name);
    if (a == nullptr)
        return defaultValue;
    std::string scratch;
    bool ok = false;
    const auto v = decoded (a->raw, scratch, ok);
    if (! ok)
        return {};
    // The view has no terminating null, so its length must be passed. It fits an int because
    // parseText refuses text above 2^30 bytes and decoding only shortens it.
    return juce::String::fromUTF8 (v.data(), static_cast<int> (v.size()));
}

int Element::getNumChildElements() const noexcept
{
    int n = 0;
    // Walks the sibling links on each call, so the cost grows with the number of children; avoid
    // it as a loop condition.
    for ([[maybe_unused]] const auto* c : getChildIterator())
        ++n;
    return n;
}

const Element* Element::getChildByName (Name name) const noexcept
{
    for (const auto* c : getChildIterator())
        if (c->hasTagName (name))
            return c;
    return nullptr;
}

juce::String Element::getText() const
{
    if (! textNode)
        return {};
    // CDATA content is literal: "&lt;" inside it stays four characters, so it must skip the
    // decoding below.
    if (cdata)
        return juce::String::fromUTF8 (span.data(), static_cast<int> (span.size()));
    std::string scratch;
    bool ok = false;
    const auto v = decoded (span, scratch, ok);
    return ok ? juce::String::fromUTF8 (v.data(), static_cast<int> (v.size())) : juce::String();
}

// Calls itself for each child; maxDepth in the parser bounds the recursion. It returns null for a
// tag name the framework refuses, and the caller then leaves out that element with everything
// inside it.
std::unique_ptr<juce::XmlElement> Element::toXmlElement() const
{
    if (isTextElement())
        return std::unique_ptr<juce::XmlElement> (juce::XmlElement::createTextElement (getText()));

    const auto tagName = juce::String::fromUTF8 (span.data(), static_cast<int> (span.size()));
    if (! juce::XmlElement::isValidXmlName (tagName))
        return {};

    auto e = std::make_unique<juce::XmlElement> (tagName);
    for (std::uint32_t i = 0; i < numAttributes; ++i)
    {
        const auto attrName = juce::String::fromUTF8 (attributes[i].name.data(), static_cast<int> (attributes[i].name.size()));
        // Keeps the first of several attributes with one name, which agrees with find().
        if (juce::XmlElement::isValidXmlName (attrName) && ! e->hasAttribute (attrName))
            e->setAttribute (attrName, getStringAttribute (attributes[i].name));
    }
    // Children are kept in order; prepending from the back keeps this linear.
    std::vector<const Element*> children;
    // Follows the links directly, because getChildIterator would leave out the text nodes.
    for (const auto* c = firstChild; c != nullptr; c = c->nextSibling)
        children.push_back (c);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto child = (*it)->toXmlElement())
            e->prependChildElement (child.release());
    return e;
}

// ---- Parser ---------------------------------------------------------------------------------

class Parser
{
public:
    // Meant for one use: run() first, then resolve() only if run() succeeded and the document has
    // an element. The document's text must already be set, as s is a view of it.
    explicit Parser (Document& d) : doc (d), s (d.text) {}

    bool run()
    {
        if (s.substr (0, 3) == "\xef\xbb\xbf")
            pos = 3;
        if (! skipMisc())
            return false;
        if (! at ('<'))
            return false;
        // newNode cannot report a full list to its callers, so the flag is tested here once the
        // root has been read.
        if (! parseRootElement() || overflowed)
            return false;
        if (! skipMisc())
            return false;
        // skipMisc stops at the first thing it does not take, so a position short of the end means
        // text or a second element after the root.
        return pos == s.size();
    }

    /** Points every element with attributes at its first one; the list does not move now. */
    void resolve()
    {
        std::size_t next = 0;
        for (auto& e : doc.elements)
        {
            // Both lists are in document order and a tag's attributes are all added before the
            // next element is created, so a running sum finds each start: counts of 2, 0 and 3
            // give index 0, null and index 2.
            e.attributes = e.numAttributes > 0 ? &doc.attributes[next] : nullptr;
            next += e.numAttributes;
        }
        // The root's start tag is read first, so its element is at the front.
        doc.root = &doc.elements.front();
    }

private:
    bool at (char c) const noexcept { return pos < s.size() && s[pos] == c; }
    // substr accepts a position equal to the size and yields an empty view, so this is simply
    // false at the end of the text.
    bool startsWith (std::string_view prefix) const noexcept { return s.substr (pos, prefix.size()) == prefix; }
    void skipSpace() noexcept
    {
        while (pos < s.size() && isSpace (s[pos]))
            ++pos;
    }

    /** Skips to just after the terminator; false when it never comes. */
    bool skipPast (std::string_view terminator) noexcept
    {
        const auto end = s.find (terminator, pos);
        if (end == std::string_view::npos)
            return false;
        pos = end + terminator.size();
        return true;
    }

    /** White space, comments and processing instructions outside the root. */
    bool skipMisc()
    {
        // The order of the tests matters: "<!" is also the start of "<!--", so comments must be
        // tried first. True means only that nothing more can be skipped, and the text may be at
        // its end.
        for (;;)
        {
            skipSpace();
            if (startsWith ("<?"))
            {
                if (! skipPast ("?>"))
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<!"))
                return false; // document type declarations are not accepted
            else
                return true;
        }
    }

    std::string_view readName() noexcept
    {
        const auto start = pos;
        while (pos < s.size() && isNameChar (s[pos]))
            ++pos;
        return s.substr (start, pos - start);
    }

    /** An element open while its content is read, and its last child so far. */
    struct Open
    {
        Element* element;
        // Lets newNode append a child without walking the sibling links.
        Element* lastChild = nullptr;
    };

    /** A new element, linked as the parent's last child. The list never grows past what was
        reserved, so the links stay valid: a document with more nodes than counted is refused
        (the node goes to a scratch element and the parse fails). */
    Element& newNode (Open* parent)
    {
        if (doc.elements.size() == doc.elements.capacity())
        {
            overflowed = true;
            scratch = {};
            return scratch;
        }
        auto& e = doc.elements.emplace_back();
        if (parent != nullptr)
        {
            if (parent->lastChild != nullptr)
                parent->lastChild->nextSibling = &e;
            else
                parent->element->firstChild = &e;
            parent->lastChild = &e;
        }
        return e;
    }

    /** Reads "<name attributes" up to and including ">" or "/>". */
    Element* parseStartTag (Open* parent, bool& selfClosing)
    {
        // The caller has checked that pos is at '<'. A null result means a malformed tag and ends
        // the whole parse.
        ++pos; // '<'
        const auto name = readName();
        if (name.empty())
            return nullptr;
        auto& element = newNode (parent);
        element.span = name;

        for (;;)
        {
            // Remembered to tell whether white space was skipped: a="1"b="2" is refused, while
            // "<a>" and "<a/>" need no space because both endings are tested first.
            const auto before = pos;
            skipSpace();
            if (pos >= s.size())
                return nullptr;
            if (s[pos] == '>')
            {
                ++pos;
                selfClosing = false;
                return &element;
            }
            if (startsWith ("/>"))
            {
                pos += 2;
                selfClosing = true;
                return &element;
            }
            if (pos == before)
                return nullptr; // attributes must be separated by white space
            const auto attrName = readName();
            if (attrName.empty())
                return nullptr;
            skipSpace();
            if (! at ('='))
                return nullptr;
            ++pos;
            skipSpace();
            if (! (at ('"') || at ('\'')))
                return nullptr;
            const char quote = s[pos++];
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside.
            const auto end = s.find (quote, pos);
            if (end == std::string_view::npos)
                return nullptr;
            const auto raw = s.substr (pos, end - pos);
            if (raw.find ('<') != std::string_view::npos)
                return nullptr;
            pos = end + 1;
            // The value is stored undecoded. No child is read before the tag ends, so one
            // element's attributes stay next to each other, as resolve() needs.
            doc.attributes.push_back ({ attrName, raw });
            ++element.numAttributes;
        }
    }

    bool parseRootElement()
    {
        // The open elements, innermost last. An explicit stack replaces recursion, and the loop
        // ends when the root's own end tag empties it.
        std::vector<Open> stack;
        bool selfClosing = false;
        auto* root = parseStartTag (nullptr, selfClosing);
        if (root == nullptr)
            return false;
        if (selfClosing)
            return true;
        stack.push_back ({ root });

        while (! stack.empty())
        {
            if (pos >= s.size())
                return false;
            // Fetched anew on each pass, since push_back and pop_back below can invalidate the
            // reference.
            auto& parent = stack.back();

            if (startsWith ("</"))
            {
                pos += 2;
                const auto name = readName();
                skipSpace();
                if (! at ('>') || name != parent.element->span)
                    return false;
                ++pos;
                stack.pop_back();
            }
            else if (startsWith ("<!--"))
            {
                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                // Skips the nine characters of "<![CDATA[". An empty section still makes a text
                // node, unlike a blank run of plain text.
                pos += 9;
                const auto end = s.find ("]]>", pos);
                if (end == std::string_view::npos)
                    return false;
                auto& t = newNode (&parent);
                t.span = s.substr (pos, end - pos);
                t.textNode = t.cdata = true;
                pos = end + 3;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast ("?>"))
                    return false;
            }
            else if (startsWith ("<!"))
                return false;
            else if (at ('<'))
            {
                // The stack already counts the root, so with maxDepth at 64 an element may be the
                // 64th level but not the 65th, even if it closes itself.
                if (static_cast<int> (stack.size()) >= maxDepth)
                    return false;
                auto* child = parseStartTag (&parent, selfClosing);
                if (child == nullptr)
                    return false;
                if (! selfClosing)
                    stack.push_back ({ child });
            }
            else
            {
                // Without a further '<' the run extends to the end of the text, and the next pass
                // then fails because an element is still open.
                const auto end = std::min (s.find ('<', pos), s.size());
                const auto raw = s.substr (pos, end - pos);
                pos = end;
                bool blank = true;
                for (const char c : raw)
                    blank = blank && isSpace (c);
                if (blank)
                    continue;
                // Decoded only to refuse bad entities now; the node keeps the raw text and getText
                // decodes it on demand.
                std::string check;
                if (raw.find ('&') != std::string_view::npos && ! decodeEntities (raw, check))
                    return false;
                auto& t = newNode (&parent);
                t.span = raw;
                t.textNode = true;
            }
        }
        return true;
    }

    Document& doc;
    std::string_view s;
    // Offset of the next unread byte, never beyond s.size().
    size_t pos = 0;
    bool overflowed = false;
    Element scratch;
};

std::unique_ptr<Document> parseText (std::unique_ptr<Document> doc)
{
    const auto utf8 = doc->text;
    if (utf8.size() > maxDocumentBytes)
        return {};
    // Every element starts at a '<', every text run that is not blank starts after a '>' (the
    // end of the tag, comment or section before it), every attribute has an '=': counting them
    // sizes both lists once, so they never grow (nor move) while parsing.
    size_t opens = 1, textRuns = 0, equals = 0;
    bool afterTagEnd = false;
    for (const char c : utf8)
    {
        opens += c == '<' ? 1 : 0;
        equals += c == '=' ? 1 : 0;
        if (c == '>')
            afterTagEnd = true;
        else if (c == '<')
            afterTagEnd = false;
        else if (afterTagEnd && ! isSpace (c))
        {
            ++textRuns;
            afterTagEnd = false;
        }
    }
    // Tested before the reservations below, so the counts bound the memory they ask for. For <a
    // x="1">hi</a> the counts are 3 opens, 1 text run and 1 equals sign, which reserve 4 elements
    // and 1 attribute.
    if (opens > maxElements || equals > maxAttributes)
        return {};

    // A text node lies between two tags, so there are never more of them than '<' (plus one);
    // text full of '>' counts more runs than that and must not size the list by its length.
    doc->elements.reserve (opens + std::min (textRuns, opens + 1));
    doc->attributes.reserve (equals);

    Parser parser (*doc);
    if (! parser.run() || doc->elements.empty())
        return {};
    // Has to wait until parsing is over, when the attribute list is complete.
    parser.resolve();

    // Attribute values with entities must decode; checked once here so readers can trust them.
    std::string scratch;
    for (const auto& a : doc->attributes)
        if (a.raw.find ('&') != std::string_view::npos && ! decodeEntities (a.raw, scratch))
            return {};
    return doc;
}

std::unique_ptr<Document> parse (std::string_view utf8)
{
    // Checked here as well as in parseText so that oversized text is refused before it is copied.
    if (utf8.size() > maxDocumentBytes)
        return {};
    auto doc = std::make_unique<Document>();
    doc->buffer.assign (utf8.data(), utf8.size());
    // The view must be taken after the copy. The document stays at one heap address while its
    // unique_ptr is moved, so the view remains valid.
    doc->text = doc->buffer;
    return parseText (std::move (doc));
}

std::unique_ptr<Document> parseInPlace (std::string_view utf8)
{
    auto doc = std::make_unique<Document>();
    // buffer stays empty here and the views point into the caller's text.
    doc->text = utf8;
    return parseText (std::move (doc));
}
} // namespace vt::xml
