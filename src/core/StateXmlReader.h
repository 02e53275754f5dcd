#pragma once
#include "model/SketchLimits.h"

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
    std::string_view getTagName() const noexcept { return textNode ? std::string_view() : span; }
    bool isTextElement() const noexcept { return textNode; }
    bool hasTagName (Name name) const noexcept { return ! textNode && span == name.text; }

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

    std::string_view span; ///< the tag name, or a text node's raw text
    const Attribute* attributes = nullptr;
    const Element* firstChild = nullptr;
    const Element* nextSibling = nullptr;
    std::uint32_t numAttributes = 0;
    bool textNode = false;
    bool cdata = false;
};

class Document;
std::unique_ptr<Document> parse (std::string_view utf8);
std::unique_ptr<Document> parseInPlace (std::string_view utf8);

/** A parsed document: owns every element, and its own copy of the text unless it was parsed
    in place. */
class Document
{
public:
    const Element& getRoot() const noexcept { return *root; }

private:
    friend class Parser;
    friend std::unique_ptr<Document> parseText (std::unique_ptr<Document>);
    friend std::unique_ptr<Document> parse (std::string_view);
    friend std::unique_ptr<Document> parseInPlace (std::string_view);
    std::string buffer;
    std::string_view text;
    std::vector<Element> elements;
    std::vector<Attribute> attributes;
    const Element* root = nullptr;
};

/** Parses UTF-8 text. Returns null when the text is not one complete, well-formed element
    (optionally after an XML declaration, comments and processing instructions): unclosed or
    mismatched tags, bad attribute syntax, unknown entities, a document type declaration,
    content after the root, nesting deeper than maxDepth, or text beyond the bounds below. */
std::unique_ptr<Document> parse (std::string_view utf8);
/** The same without copying the text: the document views it, so it must outlive the document. */
std::unique_ptr<Document> parseInPlace (std::string_view utf8);

inline constexpr int maxDepth = 64;

/** Bounds on one document, sized from the bound on the whole sketch: every item of a sketch
    is one element, and the writer gives one at most a few hundred bytes of text (a point
    with all its handles written at full precision about 210, with at most 8 attributes; a
    note at most 24). Beside the sketch, the settings may take a few hundred thousand
    elements. Anything longer, or with more elements or attributes, is refused before
    anything is allocated, so hostile text cannot make the parser take unbounded memory. */
inline constexpr std::size_t settingsElements = std::size_t { 1 } << 18;
inline constexpr std::size_t maxElements = sketch_limits::maxSketchItems + settingsElements;
inline constexpr std::size_t maxAttributes =
    8 * sketch_limits::maxSketchItems + 24 * sketch_limits::maxNotes + 16 * settingsElements;
inline constexpr std::size_t maxDocumentBytes = std::size_t { 1 } << 30;
static_assert (maxDocumentBytes >= 300 * maxElements, "every sketch the store may hold must fit in a document");

/** Decodes the five predefined entities and numeric character references; false for any
    other entity or a malformed one. */
bool decodeEntities (std::string_view raw, std::string& out);
} // namespace vt::xml
