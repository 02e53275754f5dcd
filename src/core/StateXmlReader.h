#pragma once
#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/** A small, strict XML reader for the state document. A sketch of ten thousand notes is a few
    megabytes of XML with hundreds of thousands of attributes; building framework elements for
    all of them costs far more than reading them, so the document is parsed into one flat,
    read-only tree of views into its own copy of the text, and values are decoded only when
    asked for. The element interface mirrors the framework's reading calls and their value
    rules (integers, doubles, booleans "1"/"t"/"y", missing attributes read as the default). */
namespace vt::xml
{
/** An attribute or tag name, from any of the string types the callers use. */
struct Name
{
    std::string_view text;

    Name (const char* s) noexcept : text (s) {}
    Name (std::string_view s) noexcept : text (s) {}
    Name (const juce::String& s) noexcept : text (s.toRawUTF8()) {}
    Name (const juce::Identifier& s) noexcept : text (s.getCharPointer().getAddress()) {}
};

struct Attribute
{
    std::string_view name;
    std::string_view raw; ///< as written, entities not yet decoded
};

class Element
{
public:
    /** Empty for a text node. */
    std::string_view getTagName() const noexcept { return tag; }
    bool isTextElement() const noexcept { return tag.empty(); }
    bool hasTagName (Name name) const noexcept { return tag == name.text; }

    bool hasAttribute (Name name) const noexcept { return find (name) != nullptr; }
    int getIntAttribute (Name name, int defaultValue = 0) const;
    double getDoubleAttribute (Name name, double defaultValue = 0.0) const;
    bool getBoolAttribute (Name name, bool defaultValue = false) const;
    juce::String getStringAttribute (Name name, const juce::String& defaultValue = {}) const;

    /** The child elements (text nodes are left out). */
    class ChildRange
    {
    public:
        class Iterator
        {
        public:
            explicit Iterator (const Element* e) noexcept : current (skipText (e)) {}
            const Element* operator*() const noexcept { return current; }
            Iterator& operator++() noexcept
            {
                current = skipText (current->nextSibling);
                return *this;
            }
            bool operator!= (const Iterator& other) const noexcept { return current != other.current; }

        private:
            static const Element* skipText (const Element* e) noexcept
            {
                while (e != nullptr && e->isTextElement())
                    e = e->nextSibling;
                return e;
            }
            const Element* current;
        };
        Iterator begin() const noexcept { return Iterator (first); }
        Iterator end() const noexcept { return Iterator (nullptr); }
        const Element* first;
    };
    ChildRange getChildIterator() const noexcept { return { firstChild }; }
    int getNumChildElements() const noexcept;
    /** The first child element with exactly this tag, or null. */
    const Element* getChildByName (Name name) const noexcept;

    /** The text of a text node, entities decoded. */
    juce::String getText() const;

    /** A framework copy of this element and everything inside it, for the services that
        read their own part of the document. Names the framework cannot hold are left out. */
    std::unique_ptr<juce::XmlElement> toXmlElement() const;

private:
    friend class Parser;
    const Attribute* find (Name name) const noexcept;

    std::string_view tag;
    std::string_view text; ///< text nodes only, raw
    bool cdata = false;
    const Attribute* attributes = nullptr;
    std::uint32_t numAttributes = 0;
    const Element* firstChild = nullptr;
    const Element* nextSibling = nullptr;
};

class Document;
std::unique_ptr<Document> parse (std::string_view utf8);

/** A parsed document: owns the text and every element. */
class Document
{
public:
    const Element& getRoot() const noexcept { return *root; }

private:
    friend class Parser;
    friend std::unique_ptr<Document> parse (std::string_view);
    std::string buffer;
    std::vector<Element> elements;
    std::vector<Attribute> attributes;
    const Element* root = nullptr;
};

/** Parses UTF-8 text. Returns null when the text is not one complete, well-formed element
    (optionally after an XML declaration, comments and processing instructions): unclosed or
    mismatched tags, bad attribute syntax, unknown entities, a document type declaration,
    content after the root, nesting deeper than maxDepth, or text beyond the bounds below. */
std::unique_ptr<Document> parse (std::string_view utf8);

inline constexpr int maxDepth = 64;

/** Bounds on one document, far above any sketch (ten thousand notes with curves are about
    4 MB and 10^5 elements), so that hostile text cannot make the parser take unbounded memory:
    longer text, or more elements or attributes, is refused before anything is allocated. */
inline constexpr std::size_t maxDocumentBytes = std::size_t { 1 } << 30;
inline constexpr std::size_t maxElements = std::size_t { 1 } << 24;
inline constexpr std::size_t maxAttributes = std::size_t { 1 } << 26;
/** What the parsed form of one document may take (its text, elements and attributes), counted
    from the text before anything is allocated: millions of tiny elements in a few tens of
    megabytes are refused here. A 200,000-point lane takes about a tenth of it. */
inline constexpr std::size_t maxParsedBytes = std::size_t { 320 } << 20;

/** The bytes parsing a text with this many bytes, elements and attributes takes. */
std::size_t parsedBytes (std::size_t textBytes, std::size_t elements, std::size_t attributes) noexcept;

/** Decodes the five predefined entities and numeric character references; false for any
    other entity or a malformed one. */
bool decodeEntities (std::string_view raw, std::string& out);
} // namespace vt::xml
