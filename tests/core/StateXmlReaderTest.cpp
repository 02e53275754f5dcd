/*
 * Exercises the XML parser and writer that carry saved state. Parsing yields a whole document or
 * null, and the elements under its root answer typed attribute and child lookups or turn into a
 * JUCE element tree. The tests cover which texts are accepted, the nesting limit, how attribute
 * text becomes numbers and flags, and what a copied tree keeps. The last one sends written text
 * through both this parser and JUCE's own.
 */
#include "core/StateXmlReader.h"
#include "core/StateXmlWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using vt::xml::parse;

TEST (StateXmlReader, AcceptsWellFormedDocuments)
{
    // Besides plain elements these cover a UTF-8 byte order mark, a declaration, comments inside
    // and outside the root, CDATA, both quote styles, spaces around "=" and decimal and
    // hexadecimal character references.
    const char* good[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
        "\xef\xbb\xbf<a/>",
        "<!-- before --><a x='1' y=\"2\"><b/><!-- inside --><c>text &amp; more</c><![CDATA[<raw>]]></a>  \n",
        "<a   x = \"1\"\n  y=\"&lt;&gt;&quot;&apos;&#65;&#x42;\" />",
    };
    for (const auto* text : good)
        EXPECT_NE (parse (text), nullptr) << text;
}

TEST (StateXmlReader, RefusesBrokenOrForeignText)
{
    // Character references must name a legal character: 0 is not one, D800 is a surrogate and
    // 99999999 lies beyond 10FFFF. The DOCTYPE text is well-formed XML, but is refused as a whole,
    // so its entity is never expanded.
    const char* bad[] = {
        "",
        "   ",
        "plain text",
        "<a>",
        "<a><b></a></b>",
        "<a></b>",
        "<a x=\"1/>",
        "<a x=1/>",
        "<a x=\"1\"y=\"2\"/>",
        "<a x/>",
        "<a/><b/>",
        "<a/>trailing",
        "<a>&unknown;</a>",
        "<a x=\"&#0;\"/>",
        "<a x=\"&#xD800;\"/>",
        "<a x=\"&#99999999;\"/>",
        "<a x=\"&amp\"/>",
        "<a x=\"<\"/>",
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<a><!-- never closed </a>",
        "<a><![CDATA[ never closed </a>",
        "<?xml version=\"1.0\"",
        "<",
        "</a>",
    };
    for (const auto* text : bad)
        EXPECT_EQ (parse (text), nullptr) << text;
}

TEST (StateXmlReader, LimitsNesting)
{
    // Both texts are balanced, so depth alone decides: maxDepth levels pass and one more is
    // refused.
    std::string deep, shallow;
    for (int i = 0; i < vt::xml::maxDepth + 1; ++i)
        deep += "<a>";
    for (int i = 0; i < vt::xml::maxDepth + 1; ++i)
        deep += "</a>";
    EXPECT_EQ (parse (deep), nullptr);
    for (int i = 0; i < vt::xml::maxDepth; ++i)
        shallow += "<a>";
    for (int i = 0; i < vt::xml::maxDepth; ++i)
        shallow += "</a>";
    EXPECT_NE (parse (shallow), nullptr);
}

TEST (StateXmlReader, ValuesReadLikeTheFrameworkReadsThem)
{
    const auto doc = parse (R"(<a i=" -42x" j="abc" k="99999999999" d="2.5e3" e="nan" f="junk" b1=" yes" b2="0" b3="T" b4="" s="a &amp; b &#233;"
        big="1e999" small="-1e-999" huge="1e555557555x" signs="--5" plus=" +.5" inf="-inf"/>)");
    ASSERT_NE (doc, nullptr);
    const auto& a = doc->getRoot();
    // Leading spaces are skipped and reading stops at the first character that does not fit, here
    // the x.
    EXPECT_EQ (a.getIntAttribute ("i"), -42);
    // The default stands in only for an absent attribute. Text that is present but holds no number
    // gives 0, not 7.
    EXPECT_EQ (a.getIntAttribute ("j", 7), 0);
    // A value too large for an int saturates and does not wrap.
    EXPECT_EQ (a.getIntAttribute ("k"), std::numeric_limits<int>::max());
    EXPECT_EQ (a.getIntAttribute ("missing", 7), 7);
    EXPECT_EQ (a.getDoubleAttribute ("d"), 2500.0);
    // NaN compares unequal to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE (std::isnan (a.getDoubleAttribute ("e")));
    EXPECT_EQ (a.getDoubleAttribute ("f", 3.0), 0.0);
    // An exponent too large gives infinity, and one too small gives zero.
    EXPECT_EQ (a.getDoubleAttribute ("big"), std::numeric_limits<double>::infinity());
    EXPECT_EQ (a.getDoubleAttribute ("small"), 0.0);
    EXPECT_EQ (a.getDoubleAttribute ("huge"), std::numeric_limits<double>::infinity());
    // Only one sign is accepted, so "--5" holds no number and reads as 0.
    EXPECT_EQ (a.getDoubleAttribute ("signs"), 0.0);
    EXPECT_EQ (a.getDoubleAttribute ("plus"), 0.5);
    EXPECT_EQ (a.getDoubleAttribute ("inf"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE (a.getBoolAttribute ("b1"));
    EXPECT_FALSE (a.getBoolAttribute ("b2", true));
    EXPECT_TRUE (a.getBoolAttribute ("b3"));
    // An empty value is still present, so it reads as false and the default of true is not used.
    EXPECT_FALSE (a.getBoolAttribute ("b4", true));
    EXPECT_EQ (a.getStringAttribute ("s"), juce::String::fromUTF8 ("a & b \xc3\xa9"));
    // Attribute names are case-sensitive; the document has "i" but no "I".
    EXPECT_FALSE (a.hasAttribute ("I"));
}

TEST (StateXmlReader, ChildrenTextAndFrameworkCopies)
{
    const auto doc = parse (R"(<root><One n="1"/>  text &lt;here&gt;  <Two><Three/></Two><one/></root>)");
    ASSERT_NE (doc, nullptr);
    const auto& root = doc->getRoot();
    // One, Two and one are counted. Three is a grandchild, and the text run is not an element
    // here, unlike in the JUCE copy below.
    EXPECT_EQ (root.getNumChildElements(), 3);
    ASSERT_NE (root.getChildByName ("One"), nullptr);
    EXPECT_EQ (root.getChildByName ("one")->getNumChildElements(), 0);
    EXPECT_EQ (root.getChildByName ("ONE"), nullptr);

    const auto copy = root.toXmlElement();
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->getNumChildElements(), 4); // the text run is kept too
    // The entities arrive decoded; trim removes the spaces around the run.
    EXPECT_EQ (copy->getAllSubText().trim(), "text <here>");
    EXPECT_NE (copy->getChildByName ("Two")->getChildByName ("Three"), nullptr);
}

// A text run before each child: the reader sizes its element list once, from what it counts in
// the text, and links the elements by address, so text runs must be counted as well as tags (a
// list that grew while parsing would leave every earlier link pointing into freed storage).
TEST (StateXmlReader, TextRunsBetweenManyElementsAreAllKept)
{
    std::string text = "<root>";
    constexpr int runs = 20000;
    for (int i = 0; i < runs; ++i)
        text += "t" + std::to_string (i) + "<e n=\"" + std::to_string (i) + "\"/>";
    text += "end</root>";
    const auto doc = parse (text);
    ASSERT_NE (doc, nullptr);
    EXPECT_EQ (doc->getRoot().getNumChildElements(), runs);
    const auto copy = doc->getRoot().toXmlElement();
    ASSERT_NE (copy, nullptr);
    // Each round adds a text run and an element, and "end" is one more: 2 * 20000 + 1 = 40001.
    // Text sits at the even indices and elements at the odd ones, so the last pair is at 39998 and
    // 39999 and "end" at 40000.
    ASSERT_EQ (copy->getNumChildElements(), 2 * runs + 1);
    EXPECT_EQ (copy->getChildElement (2 * runs - 2)->getText(), "t" + juce::String (runs - 1));
    EXPECT_EQ (copy->getChildElement (2 * runs - 1)->getIntAttribute ("n"), runs - 1);
    EXPECT_EQ (copy->getChildElement (2 * runs)->getText(), "end");
}

TEST (StateXmlWriter, EscapesWhatItWritesAndReadsItBack)
{
    // Holds the characters that have meaning in markup, a tab and a newline, which XML parsers may
    // turn into spaces when they stand raw in an attribute, and characters of two and three UTF-8
    // bytes.
    const auto tricky = juce::String::fromUTF8 ("<&>\"' tab\there\nline \xc3\xa9\xe2\x82\xac");
    std::string text;
    vt::xml::Writer w (text);
    w.startElement ("Root");
    w.attribute ("name", tricky);
    // The sum is not the double nearest to 0.3, so it comes back equal only if enough digits are
    // written.
    w.attribute ("d", 0.1 + 0.2);
    // The smallest int, spelled as a difference because 2147483648 does not fit in an int.
    w.attribute ("i", -2147483647 - 1);
    w.attribute ("b", true);
    // The root's attributes have to be written before this, as a child ends its start tag.
    w.startElement ("Child");
    w.endElement();
    w.startElement ("Empty");
    w.endElement();
    // Closes Root. Each startElement needs its endElement, or the text stays unbalanced and parse
    // returns null.
    w.endElement();

    const auto doc = parse (text);
    ASSERT_NE (doc, nullptr) << text;
    const auto& root = doc->getRoot();
    EXPECT_EQ (root.getStringAttribute ("name"), tricky);
    EXPECT_EQ (root.getDoubleAttribute ("d"), 0.1 + 0.2);
    EXPECT_EQ (root.getIntAttribute ("i"), -2147483647 - 1);
    EXPECT_TRUE (root.getBoolAttribute ("b"));
    EXPECT_EQ (root.getNumChildElements(), 2);

    // The framework's own reader reads it the same way.
    const auto framework = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
    // A second, independent reader shows up a mistake that the writer and parser might share,
    // which the round trip above would hide.
    ASSERT_NE (framework, nullptr);
    EXPECT_EQ (framework->getStringAttribute ("name"), tricky);
}
