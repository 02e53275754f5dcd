/*
 * Compares two readers of the pattern format: the streaming one behind patternFromJson and a tree
 * reader kept as the reference. Most tests hand one text to expectSame, which runs both and
 * compares the resulting patterns field by field, so the reference supplies the expected values.
 * Other checks state their results outright, where the exact outcome matters or the text is too
 * deeply nested for the reference. The texts begin as bytes where their encoding is part of the
 * case, and turn into strings through fromBytes.
 */
#include "PatternTreeReader.h"

#include "pianoroll/commands/patterns/Pattern.h"

#include <gtest/gtest.h>

// The streaming pattern reader must read every text exactly as the juce::var tree reader did:
// the same values, the same fallbacks, and the same texts refused.

namespace
{
// Both readers get the same file, so a text without a usable name should end up as "Fallback Name"
// in each. The file is never opened.
const juce::File someFile ("/x/Fallback Name.vtkstamp");

Pattern streamed (const juce::String& text) { return vt::roll::patternFromJson (text, someFile, false); }
/** The tree reader, with the framework's assertions about odd input (a minus before a
    non-digit, an empty key) kept quiet: both readers must cope with such files. */
Pattern tree (const juce::String& text)
{
    struct Quiet final : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    } quiet;
    auto* const previous = juce::Logger::getCurrentLogger();
    // The logger is global and JUCE keeps only a pointer to it without owning it. The previous one
    // must be put back before this function returns, or the pointer would refer to a destroyed
    // local object.
    juce::Logger::setCurrentLogger (&quiet);
    auto p = vt::test::patterntree::patternFromJsonTree (text, someFile, false);
    juce::Logger::setCurrentLogger (previous);
    return p;
}

/** A text the way a file's bytes become one (UTF-8, else Windows-1252). */
juce::String fromBytes (const std::string& bytes) { return juce::String::createStringFromData (bytes.data(), static_cast<int> (bytes.size())); }

/** The tree reader names an object value after its address; only the form can agree. */
bool sameText (const juce::String& a, const juce::String& b)
{
    return a == b || (a.startsWith ("Object 0x") && b.startsWith ("Object 0x"));
}

// Runs both readers on one text and compares everything they produce except the file and the
// factory flag, which do not come from the text. Numbers are compared for exact equality, since a
// reader that rounds the last digit differently would change patterns on loading. A text that both
// refuse passes too, because both then give the same empty result.
void expectSame (const juce::String& text, const std::string& label)
{
    SCOPED_TRACE (label);
    const auto a = streamed (text), b = tree (text);
    EXPECT_TRUE (sameText (a.name, b.name)) << a.name << " | " << b.name;
    EXPECT_EQ (a.createdDate, b.createdDate);
    // The sizes are asserted before the loops because the loops index both lists by the length of
    // the first. A failed assertion leaves only this helper, so the caller goes on with its next
    // text.
    ASSERT_EQ (a.tags.size(), b.tags.size());
    for (size_t i = 0; i < a.tags.size(); ++i)
        EXPECT_TRUE (sameText (a.tags[i], b.tags[i])) << a.tags[i] << " | " << b.tags[i];
    ASSERT_EQ (a.notes.size(), b.notes.size());
    for (size_t i = 0; i < a.notes.size(); ++i)
    {
        const auto& x = a.notes[i];
        const auto& y = b.notes[i];
        EXPECT_EQ (x.beatOffset, y.beatOffset) << "note " << i;
        EXPECT_EQ (x.pitchOffset, y.pitchOffset) << "note " << i;
        EXPECT_EQ (x.lengthBeats, y.lengthBeats) << "note " << i;
        EXPECT_EQ (x.velocity, y.velocity) << "note " << i;
        EXPECT_TRUE (x.pitchPoints == y.pitchPoints) << "note " << i;
        EXPECT_TRUE (x.pressure == y.pressure) << "note " << i;
        EXPECT_TRUE (x.slide == y.slide) << "note " << i;
        EXPECT_TRUE (x.pan == y.pan) << "note " << i;
    }
    EXPECT_EQ (a.noteCount, b.noteCount);
    EXPECT_EQ (a.totalBeats, b.totalBeats);
    EXPECT_EQ (a.pitchSpan, b.pitchSpan);
}

// Builds a pattern that makes the writer work hard: quotes, a backslash and non-ASCII letters in
// the name, all four curves on each note, and fractions such as 1/3 that have no finite decimal
// form. Velocities run from 30 to 30 + 5 × 17 = 115, so they stay inside 1..127 and are not
// altered by clamping.
Pattern curvedPattern()
{
    Pattern p;
    p.name = juce::CharPointer_UTF8 ("Curved \"Riff\" \\ Gru\xc3\x9f \xe2\x99\xaa");
    p.tags = { "bass", "lead" };
    p.createdDate = "2026-12-13T02:00:00.000Z";
    for (int i = 0; i < 6; ++i)
    {
        PatternNote n;
        n.beatOffset = i * 0.37;
        n.pitchOffset = (i * 5) % 13;
        n.lengthBeats = 0.1 + i * 0.3;
        n.velocity = 30 + i * 17;
        n.pitchPoints = { PitchPoint (0.0, 0.0), PitchPoint (0.3, 1.0 / 3.0), PitchPoint (1.0, -2.125) };
        // The middle point gets a handle as well as the broken flag, since the flag is written
        // only for points that have handles.
        n.pitchPoints[1].hox = 0.1;
        n.pitchPoints[1].hoy = -0.7;
        n.pitchPoints[1].broken = true;
        n.pitchPoints[2].org = true;
        n.pressure = { PitchPoint (0.0, 0.2), PitchPoint (1.0, 0.123456789012345678) };
        n.slide = { PitchPoint (0.5, 0.5) };
        n.pan = { PitchPoint (0.0, 1.0e-7), PitchPoint (1.0, 0.999) };
        p.notes.push_back (n);
    }
    // The readers compute these totals from the notes, so the pattern needs them set from its
    // notes too.
    p.updateBounds();
    return p;
}
} // namespace

TEST (PatternReader, ReadsEveryTrickyTextAsTheTreeReaderDid)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { "written file", vt::roll::patternToJson (curvedPattern()).toStdString() },
        { "escapes", R"({"name":"a\"b\\c\/d\n\t\r\b\f\a\u00e9\u4E2D\x\'", "notes":[{}]})" },
        { "surrogate escapes", R"({"name":"\ud83c\udfb9 key","notes":[{}]})" },
        { "surrogate halves that make no pair", R"({"name":"\ud83c x \udfb9\ud83c\u0041\ud83c","tags":["\udfb9\ud83c"],"notes":[{}]})" },
        { "single-quoted values", R"({"name":'single "q"',"createdDate":'d',"notes":[{}]})" },
        { "unicode name", "{\"name\":\"Gru\xc3\x9f \xe2\x99\xaa \xe4\xb8\xad \xf0\x9f\x8e\xb9\",\"notes\":[{\"velocity\":64}]}" },
        { "Windows-1252 bytes", "{\"name\":\"caf\xe9\",\"notes\":[{}]}" },
        { "bad unicode escape", R"({"name":"\u12G4","notes":[{}]})" },
        { "escaped nothing", R"({"name":"a\u0000b","notes":[{}]})" },
        { "missing fields", R"({"notes":[{},{"pitchPoints":[{}]},{"pressure":[{"t":0.5}],"pan":[{"v":0.25}]}]})" },
        { "numbers as strings",
          R"({"name":"n","notes":[{"beatOffset":"2","velocity":"90","lengthBeats":"3","pitchPoints":[{"t":"0.5","p":"3","brk":"1"}]}]})" },
        { "nested unknown keys",
          R"({"x":{"y":[1,{"z":null},[[]],"s"],"w":'q'},"notes":[{"extra":{"a":[1,2,{"b":{}}]},"pitchOffset":3,
             "pitchPoints":[{"t":0.2,"more":[{"t":0.9}],"p":1}]}],"tail":[[[{}]]]})" },
        { "duplicate keys", R"({"name":"a","name":"b","notes":[{"velocity":5}],"notes":[{"velocity":7,"velocity":"x"},{}],
             "tags":["x"],"tags":5})" },
        { "duplicate curves", R"({"notes":[{"pitchPoints":[{"t":0.1,"p":2}],"pitchPoints":3,"slide":[{"t":1}],"slide":[{"t":0.5,"v":0.1,"v":0.9}]}]})" },
        { "elements that are not objects", R"({"notes":[1,"x",null,[],{},true],"tags":[1,2.5,true,false,null,[1],"x",12345678901234],
             "createdDate":[1]})" },
        { "objects as texts", R"({"name":{"a":1},"tags":[{}],"notes":[{}]})" },
        { "number forms", R"({"notes":[{"beatOffset":1e1,"pitchOffset":- 5,"lengthBeats":1.5E-1,"velocity":007},
             {"beatOffset":1.5e400,"pitchOffset":-0.0,"lengthBeats":2.,"velocity":12345678901234},
             {"beatOffset":123456789012345678901234567890,"lengthBeats":0.12345678901234567891,"velocity":-12345678901234},
             {"beatOffset":--1.5,"pitchOffset":-12.7,"velocity":99.9,"lengthBeats":1e-400},
             {"beatOffset":2.5.5}]})" },
        { "more digits than a double holds", R"({"notes":[{"lengthBeats":1.00000000000000011102230246251565404236316680908203126,
             "beatOffset":0.100000000000000005551115123125782702118158340454101562500001}]})" },
        { "minus before a non-digit", R"({"notes":[{"velocity":-a,"pitchOffset":-.5}]})" },
        { "plus sign", R"({"notes":[{"velocity":+5}]})" },
        { "leading point", R"({"notes":[{"velocity":.5}]})" },
        { "nan literal", R"({"notes":[{"velocity":nan}]})" },
        { "number then letter", R"({"notes":[{"velocity":5x}]})" },
        { "flags of every kind",
          R"({"notes":[{"pitchPoints":[{"brk":"yes"},{"brk":" TRUE "},{"brk":"0"},{"brk":[]},{"brk":{}},{"brk":null},{"brk":0.5},
             {"brk":12345678901234},{"org":true},{"org":"1"},{"org":0.0},{"org":2e9},{"brk":true,"hix":0.1}],
             "pressure":[{"brk":true,"org":true,"v":2}]}]})" },
        { "booleans as numbers", R"({"notes":[{"velocity":true,"pitchOffset":false,"lengthBeats":true}]})" },
        { "clamped values",
          R"({"notes":[{"beatOffset":-4,"pitchOffset":300,"lengthBeats":0,"velocity":0,
             "pitchPoints":[{"t":2,"p":500,"hix":-5000,"hoy":5000},{"t":-1,"p":-500}],"pressure":[{"t":0.5,"v":-1},{"t":0.5,"v":7}]}]})" },
        { "unsorted points, equal times", R"({"notes":[{"pitchPoints":[{"t":0.9,"p":1},{"t":0.1,"p":2},{"t":0.5,"p":3},{"t":0.1,"p":4}]}]})" },
        { "trailing commas", R"({"notes":[{"velocity":9,},],"tags":["a",],})" },
        { "text after the root", R"({"notes":[{}]} and then some [)" },
        { "whitespace everywhere", "\r\n\t\v\f {\n\"notes\"\t:\r[ {\f\"velocity\" :\v 3 } ] }" },
        { "root array", R"([{"notes":[{}]}])" },
        { "empty text", "" },
        { "blank text", " \n\t" },
        { "empty object", "{}" },
        { "empty key", R"({"":1,"notes":[{}]})" },
        { "unquoted key", R"({notes:[{}]})" },
        { "single-quoted key", R"({'notes':[{}]})" },
        { "escaped key", R"({"not\u0065s":[{"vel\u006fcity":9}],"n\u0061me":"k"})" },
        { "missing colon", R"({"notes" [{}]})" },
        { "missing comma", R"({"notes":[{} {}]})" },
        { "leading comma", R"({"notes":[,{}]})" },
        { "null as root", "null" },
        { "string as root", R"("notes")" },
        { "literals", R"({"a":true,"b":false,"c":null,"d":tru,"notes":[{}]})" },
        { "overlong nothing", "{\"notes\":[{\"velocity\":5}],\"x\":\"\xc0\x80\"}" },
        { "lone continuation bytes", "{\"name\":\"\x80\x81\",\"notes\":[{}]}" },
    };
    // The label goes into the trace of each failure, which is the only way to tell which of the
    // texts the readers disagree on.
    for (const auto& [label, text] : cases)
        expectSame (fromBytes (text), label);

    // Every cut of a written file: nearly all refused, and refused alike.
    const auto full = vt::roll::patternToJson (curvedPattern()).toStdString();
    // The cuts start with the empty text and advance seven bytes at a time, so they end inside
    // keys, numbers and strings alike. The complete text is left out because it is already the
    // first case above.
    for (size_t cut = 0; cut < full.size(); cut += 7)
        expectSame (fromBytes (full.substr (0, cut)), "cut at " + std::to_string (cut));
}

TEST (PatternReader, NamesAndTagsBeyondTheBasicPlaneRoundTripExactly)
{
    // The writer escapes a character beyond U+FFFF as a surrogate pair.
    Pattern p;
    p.name = juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9 Keys \xf0\x9f\x94\xa5\xf0\x9f\x94\xa5");
    p.tags = { juce::String::fromUTF8 ("\xf0\x9f\x8e\xb8"), juce::String::fromUTF8 ("lead \xe2\x99\xaa \xf0\x9f\x98\x80") };
    p.notes.push_back ({});
    p.updateBounds();
    const auto text = vt::roll::patternToJson (p);
    // U+1F3B9 lies 0xF3B9 above 0x10000. Its upper ten bits, 0x3C, give D83C and its lower ten,
    // 0x3B9, give DFB9. The check ignores case because either case of hex digits is valid JSON,
    // and it runs first so that the round trip is known to pass through the escapes.
    ASSERT_TRUE (text.containsIgnoreCase ("\\ud83c\\udfb9")) << text;
    const auto back = streamed (text);
    EXPECT_EQ (back.name, p.name);
    EXPECT_EQ (back.tags, p.tags);

    // Written by hand: upper-case digits, a pair in single quotes, a pair split by text.
    EXPECT_EQ (streamed (R"({"name":"\uD83C\uDFB9","notes":[{}]})").name, juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9"));
    // The literal is split before the final b because b is also a hex digit: written together, the
    // compiler would take it as part of the \xb9 escape.
    EXPECT_EQ (streamed (R"({"name":'a\ud83c\udfb9b',"notes":[{}]})").name, juce::String::fromUTF8 ("a\xf0\x9f\x8e\xb9" "b"));
}

TEST (PatternReader, KeepsTheFirst4096NotesPointsAndTagsOfLargerFiles)
{
    std::string notes, points, tags;
    // Builds five more of each than the note limit. The times repeat after every 1000 points, from
    // 0.000 to 0.999, so the points are unsorted and full of equal times. Velocities cycle through
    // 1..127, which keeps each one inside its range.
    for (int i = 0; i < vt::roll::maxPatternNotes + 5; ++i)
    {
        notes += std::string (i == 0 ? "" : ",") + "{\"velocity\":" + std::to_string (1 + i % 127) + "}";
        points += std::string (i == 0 ? "" : ",") + "{\"t\":" + std::to_string ((i % 1000) / 1000.0) + "}";
        tags += std::string (i == 0 ? "" : ",") + "\"t" + std::to_string (i) + "\"";
    }
    // The note with the long curve stands first, so it is among the notes that are kept. With it
    // the list is six over the limit.
    const auto text = "{\"tags\":[" + tags + "],\"notes\":[{\"pressure\":[" + points + "]}," + notes + "]}";
    const auto p = streamed (text);
    EXPECT_EQ (p.notes.size(), static_cast<size_t> (vt::roll::maxPatternNotes));
    EXPECT_EQ (p.notes.front().pressure.size(), static_cast<size_t> (vt::roll::maxPatternCurvePoints));
    EXPECT_EQ (p.tags.size(), static_cast<size_t> (vt::roll::maxPatternNotes));
    // The counts above do not show which entries were kept. This comparison does, along with the
    // order of points that share a time.
    expectSame (text, "over the limits");
}

TEST (PatternReader, DeepNestingIsRefusedWithoutRunningOutOfStack)
{
    // The tree reader recursed once per level: a file of brackets could overflow the stack.
    const std::string deep = "{\"notes\":[{}],\"x\":" + std::string (200000, '[') + std::string (200000, ']') + "}";
    // The valid note stands before the deep value, so an empty result shows that the whole text is
    // refused and that what was read up to then is discarded. Only the streaming reader gets this
    // text, since 200000 levels would be as many nested calls in the tree reader.
    EXPECT_TRUE (streamed (deep).notes.empty());
    // The name is still taken from the file when the text is refused.
    EXPECT_EQ (streamed (deep).name, "Fallback Name");

    // A few hundred levels still read, as before.
    const std::string nested = "{\"notes\":[{}],\"x\":" + std::string (300, '[') + std::string (300, ']') + "}";
    // The nesting limit therefore has to lie above 300 levels. At this depth the tree reader can
    // run too, so both are compared.
    EXPECT_EQ (streamed (nested).notes.size(), 1u);
    expectSame (nested, "300 levels");
}
