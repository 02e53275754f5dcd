/*
 * Foreign text is run through the guards that stand before the framework's own parsers: bytes must
 * be well-formed UTF-8, JSON has its nesting measured before it is parsed, and XML is checked for
 * size, depth and form. Table rows pair an input with its expected outcome, and the trace names
 * the row that failed. A refusal shows as an empty optional, a void value or a null pointer. The
 * depth limits are tried at their exact value and one above. Some refused XML would hang or
 * overrun the framework's parser, so a lost guard can stop the whole run instead of failing one
 * check.
 */
#include "platform/SafeText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace vt::safetext;

// Both functions are held to the same verdict on each row. Empty input is valid, while a zero byte
// is refused although UTF-8 itself allows it.
TEST (SafeText, OnlyWellFormedUtf8BecomesAString)
{
    struct Case
    {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        { "", true },
        { "plain ascii", true },
        { "\xc3\xa9t\xc3\xa9", true },             // two-byte characters
        { "\xe2\x82\xac", true },                  // three bytes
        { "\xf0\x9f\x8e\xb2", true },              // four bytes
        { "\xf4\x8f\xbf\xbf", true },              // U+10FFFF, the last one
        { "\xd3", false },                         // a lead byte at the very end
        { "ab\xe2\x82", false },                   // cut mid-character
        { "\xe9", false },                         // a Latin-1 byte
        { "\xfd", false },                         // never a lead byte
        { "\x80", false },                         // a lone continuation byte
        { "\xc3(", false },                        // lead byte without its continuation
        { "\xc0\xaf", false },                     // overlong '/'
        { "\xe0\x80\xaf", false },                 // overlong, three bytes
        { "\xed\xa0\x80", false },                 // a surrogate
        { "\xf4\x90\x80\x80", false },             // above U+10FFFF
        { std::string ("a\0b", 3), false },        // a zero byte
    };
    for (const auto& c : cases)
    {
        // Malformed bytes cannot be printed as text, so the trace shows them in hex.
        SCOPED_TRACE (juce::String::toHexString (c.bytes.data(), static_cast<int> (c.bytes.size())));
        EXPECT_EQ (isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid);
        const auto text = utf8Text (c.bytes.data(), c.bytes.size());
        // Fatal on a mismatch, because the step below dereferences the optional.
        ASSERT_EQ (text.has_value(), c.valid);
        if (c.valid)
        {
            // The raw pointer is read up to its first zero byte, which cuts nothing off since no
            // valid row holds one.
            EXPECT_EQ (std::string (text->toRawUTF8()), c.bytes);
        }
    }
    // The check never reads beyond the given size: the byte after it would complete the character.
    const char cut[] = "\xc3\xa9";
    EXPECT_FALSE (isValidUtf8 (cut, 1));
}

TEST (SafeText, NestingCountsBracketsOutsideStringsOfEitherQuote)
{
    struct Case
    {
        const char* text;
        // The largest number of brackets open at once, square and curly counted together.
        int depth;
    };
    // In the fourth row {, [, { and [ are open together, which gives 4. In the row with the
    // escaped backslash the string holds just that backslash and ends at the next quote, so the
    // two brackets after it count on top of the first: 3.
    const Case cases[] = {
        { "", 0 },
        { "5", 0 },
        { "[]", 1 },
        { "{\"a\":[1,{\"b\":[]}]}", 4 },
        { "[\"[[[[\"]", 1 },                  // brackets inside a string
        { "['[[[[']", 1 },                    // inside a single-quoted string
        { "[\"'\",[[]]]", 3 },                // a single quote inside a double-quoted string
        { "['\"',[[]]]", 3 },                 // and the other way round: the trick that fooled the old guard
        { "[\"\\\"[[\",[]]", 2 },             // an escaped quote does not end the string
        { "['\\'[[',[]]", 2 },
        { "[\"\\\\\",[[]]]", 3 },             // an escaped backslash does
        { "]]]][[", 2 },                      // stray closers never lower the count
        { "[[[\"unterminated [[[[", 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (jsonNestingDepth (c.text), c.depth);
    }
}

TEST (SafeText, DeepJsonIsRefusedUnparsedShallowJsonParses)
{
    // A prefix opens brackets that are never closed, so those texts are also malformed. The exact
    // error message below is what shows that the depth guard answered and not the parser.
    const auto deep = [] (const juce::String& prefix, int levels)
    { return prefix + juce::String::repeatedString ("[", levels) + juce::String::repeatedString ("]", levels); };

    // The quoted quote mark in two prefixes would make a scanner that ignores the kind of quote
    // believe it is still inside a string, and it would miss the 20000 brackets that follow.
    for (const auto& text : { deep ({}, 20000), deep ("{\"notes\":['\"',", 20000), deep ("[\"'\",", 20000),
                              deep ({}, maxJsonDepth + 1) })
    {
        SCOPED_TRACE (text.substring (0, 20));
        // Starts with a value so that the void check below proves a refusal clears it.
        juce::var out (42);
        const auto result = parseJson (text, out);
        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), "JSON nested too deeply");
        EXPECT_TRUE (out.isVoid());
        EXPECT_TRUE (parseJson (text).isVoid());
    }

    juce::var out;
    // The limit is inclusive: exactly maxJsonDepth levels still parse.
    EXPECT_TRUE (parseJson (deep ({}, maxJsonDepth), out).wasOk());
    EXPECT_TRUE (out.isArray());
    // Single-quoted strings are accepted inside an array, as the framework's parser reads them.
    EXPECT_EQ (parseJson ("{\"a\":['x',2]}")["a"][1], juce::var (2));
    EXPECT_TRUE (parseJson ("{\"a\":").isVoid());
}

TEST (SafeText, TextBeyondTheBasicPlaneReadsBackAsItWasWritten)
{
    // The framework writes such a character as an escaped surrogate pair.
    const auto name = juce::String::fromUTF8 ("dice \xf0\x9f\x8e\xb2 and \xe2\x82\xac");
    // The raw object gets its owner in the temporary var of the toString call below; once that
    // statement ends the object is gone and must not be used.
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    const auto text = juce::JSON::toString (juce::var (object), true);
    // U+1F3B2 less 0x10000 is 0xF3B2; its upper bits 0x3C give D83C and its lower ten bits 0x3B2
    // give DFB2. Without this pair in the text, the read-back would not test the joining of
    // halves.
    ASSERT_TRUE (text.containsIgnoreCase ("\\ud83c\\udfb2"));
    EXPECT_EQ (parseJson (text)["name"].toString(), name);

    struct Case
    {
        const char* json;
        const char* expected; // UTF-8
    };
    const Case cases[] = {
        { "[\"\\ud83c\\udfb2\"]", "\xf0\x9f\x8e\xb2" },
        { "['\\uD83C\\uDFB2x']", "\xf0\x9f\x8e\xb2x" },
        { "[\"\\\\ud83c\\\\udfb2\"]", "\\ud83c\\udfb2" }, // escaped backslashes stay text
        { "[\"\\u00e9\\ud83c\"]", "\xc3\xa9\xed\xa0\xbc" },        // a lone half stays as the framework reads it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        EXPECT_EQ (parseJson (c.json)[0].toString(), juce::String::fromUTF8 (c.expected));
    }
}
TEST (SafeText, OnlyXmlTheFrameworksParserReadsSafelyReachesIt)
{
    // The bytes are a std::string because one row holds a zero byte, which a plain C string would
    // end at.
    struct Case
    {
        const char* what;
        std::string bytes;
        bool parses;
    };
    const auto nested = [] (int levels)
    {
        std::string s;
        for (int i = 0; i < levels; ++i)
            s += "<a>";
        for (int i = 0; i < levels; ++i)
            s += "</a>";
        return s;
    };
    const auto deepest = nested (maxXmlDepth), tooDeep = nested (maxXmlDepth + 1);
    const Case cases[] = {
        { "a written entry", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PLUGIN name=\"Gr&#252;n &amp; &lt;x&gt; &quot;&apos;\" n='1'/>\n", true },
        { "children, text, comments and CDATA", "<!-- c --><r a=\"1\"b='2'><c/><!-- x --><d>t &#x1F3B2; \xc3\xa9<![CDATA[<?\?>]]></d></r >junk <?\?> after", true },
        { "the deepest nesting", deepest, true },
        { "a processing instruction before text inside: the parser loops forever", "<t><?\?>l", false },
        { "a processing instruction inside, anywhere", "<t><?x?></t>", false },
        { "a byte that is no character: the parser reads past the end", "<m\xf9", false },
        { "cut mid-character", "<r a=\"\xe2\x82\"/>", false },
        { "a zero byte", std::string ("<r>\0</r>", 8), false },
        { "nested too deeply", tooDeep, false },
        { "a document type", "<!DOCTYPE r [<!ENTITY e SYSTEM \"/etc/passwd\">]><r>&e;</r>", false },
        { "an entity of no character", "<r>&#0;</r>", false },
        { "a surrogate entity", "<r a='&#xD800;'/>", false },
        { "an unknown entity", "<r>&nbsp;</r>", false },
        { "an ampersand alone", "<r>a & b</r>", false },
        { "an unended element", "<r><c>", false },
        { "an unended attribute", "<r a=\"1/>", false },
        { "an unquoted attribute", "<r a=1/>", false },
        { "an unended comment", "<r><!-- </r>", false },
        { "an unended CDATA section", "<r><![CDATA[ </r>", false },
        { "a tag without a name", "<r>< c/></r>", false },
        { "no element", "  <!-- only -->", false },
        { "text before the root", "x<r/>", false },
        { "nothing", "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The bound of 1048576 bytes is far above the short rows, so these are refused for their
        // content and not their size.
        EXPECT_EQ (parseXml (c.bytes.data(), c.bytes.size(), 1 << 20) != nullptr, c.parses);
    }

    const std::string entry = "<PLUGIN name=\"\xf0\x9f\x8e\xb2 Gr&#252;n\"/>";
    // The size bound is inclusive: an entry exactly as long as the bound is parsed.
    const auto xml = parseXml (entry.data(), entry.size(), entry.size());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("name"), juce::String::fromUTF8 ("\xf0\x9f\x8e\xb2 Gr\xc3\xbcn"));
    EXPECT_EQ (parseXml (entry.data(), entry.size(), entry.size() - 1), nullptr) << "one byte over the bound";

    // A file goes through the same guards, and one larger than the bound is not parsed.
    const juce::TemporaryFile temp;
    // The 8 is the byte count of the text once the escape is resolved.
    ASSERT_TRUE (temp.getFile().replaceWithData ("<t><?\?>l", 8));
    EXPECT_EQ (parseXmlFile (temp.getFile(), 1 << 20), nullptr);
    ASSERT_TRUE (temp.getFile().replaceWithData (entry.data(), entry.size()));
    EXPECT_NE (parseXmlFile (temp.getFile(), entry.size()), nullptr);
    EXPECT_EQ (parseXmlFile (temp.getFile(), entry.size() - 1), nullptr);
    // A file that does not exist gives the same null result as a refused one.
    EXPECT_EQ (parseXmlFile (temp.getFile().getSiblingFile ("missing.xml"), 1 << 20), nullptr);
}
} // namespace
