/*
 * Covers the way of a pattern from notes to JSON text, to a file on disk and back into the
 * searchable library. The PatternFile tests work on text and values alone: they write and read
 * back a pattern, then feed hand-written JSON to pin down defaults, ranges and sorting. The
 * PatternLibrary tests use real files in a scratch folder and the one shared library instance, so
 * each creates its ScratchAppData before it touches the library.
 */
#include "../tools/StampTestSupport.h"

#include "pianoroll/commands/patterns/Pattern.h"
#include "pianoroll/commands/patterns/PatternLibrary.h"

using namespace vt::test;

namespace
{
// The arguments after time and value are the incoming handle, the outgoing handle and the two
// flags, so a plain point needs only the first two.
PitchPoint point (double t, double v, double hix = 0, double hiy = 0, double hox = 0, double hoy = 0, bool broken = false, bool org = false)
{
    PitchPoint p (t, v);
    p.hix = hix;
    p.hiy = hiy;
    p.hox = hox;
    p.hoy = hoy;
    p.broken = broken;
    p.org = org;
    return p;
}

// Nothing has to exist at this path: the text is already in memory, and the file serves as the
// source of a fallback name. The last argument marks a factory pattern.
Pattern readBack (const Pattern& p) { return vt::roll::patternFromJson (vt::roll::patternToJson (p), juce::File ("/x/p.vtkstamp"), false); }
} // namespace

TEST (PatternFile, ARoundTripKeepsNotesCurvesHandlesAndFlags)
{
    Pattern p;
    p.name = "Riff";
    p.tags = { "bass", "Lead" };
    // The first two points have a handle and the third has none, yet all three are set broken.
    // This shows that the flag is written only along with a handle.
    auto n = patternNote (0.5, 3, 1.25, 90,
                          { point (0.0, 0.0, 0, 0, 0.1, 0.2, true), point (0.5, 1.5, -0.1, 0.3, 0.2, 0.0, true, true),
                            point (1.0, 0.0, 0, 0, 0, 0, true) });
    n.pressure = { point (0.0, 0.2), point (1.0, 0.9, -0.2, 0.1, 0, 0) };
    n.pan = { point (0.3, 0.7) };
    p.notes = { n, patternNote (0.0, 0, 2.0) };
    // The bounds are derived from the notes, so they are brought up to date once the notes are
    // complete.
    p.updateBounds();
    const auto text = vt::roll::patternToJson (p);
    EXPECT_FALSE (text.containsChar ('\n')) << "one line";

    const auto back = readBack (p);
    EXPECT_EQ (back.name, "Riff");
    EXPECT_EQ (back.tags, p.tags);
    ASSERT_EQ (back.notes.size(), 2u);
    const auto& a = back.notes[0];
    EXPECT_DOUBLE_EQ (a.beatOffset, 0.5);
    EXPECT_EQ (a.pitchOffset, 3);
    EXPECT_DOUBLE_EQ (a.lengthBeats, 1.25);
    EXPECT_EQ (a.velocity, 90);
    ASSERT_EQ (a.pitchPoints.size(), 3u);
    EXPECT_DOUBLE_EQ (a.pitchPoints[1].value, 1.5);
    EXPECT_DOUBLE_EQ (a.pitchPoints[1].hiy, 0.3);
    EXPECT_TRUE (a.pitchPoints[0].broken) << "broken is kept with handles";
    EXPECT_TRUE (a.pitchPoints[1].org);
    EXPECT_FALSE (a.pitchPoints[2].broken) << "broken is written only with handles";
    ASSERT_EQ (a.pressure.size(), 2u);
    EXPECT_DOUBLE_EQ (a.pressure[1].hix, -0.2);
    EXPECT_EQ (a.pan.size(), 1u);
    EXPECT_TRUE (a.slide.empty());
    EXPECT_TRUE (back.notes[1].pitchPoints.empty());
    // The first note ends at 0.5 + 1.25 = 1.75 and the second at 0 + 2.0, so the later end gives
    // 2.0. The pitch offsets 3 and 0 give the span of 3.
    EXPECT_DOUBLE_EQ (back.totalBeats, 2.0);
    EXPECT_EQ (back.pitchSpan, 3);
}

TEST (PatternFile, MissingKeysTakeDefaultsAndDerivedValuesAreRecomputed)
{
    // The stored totals of 99 and 40 contradict the notes on purpose. The bare 7 in the list still
    // takes a place as a note made of defaults.
    const auto p = vt::roll::patternFromJson (
        R"({"totalBeats": 99, "pitchSpan": 40, "notes": [{"beatOffset": 1, "lengthBeats": 2,
            "pitchPoints": [{"t": 0.5}], "pressure": [{"t": 0.1}]}, 7]})",
        juce::File ("/x/Named.vtkstamp"), true);
    EXPECT_EQ (p.name, "Named") << "the file name without its extension";
    EXPECT_TRUE (p.isFactory);
    ASSERT_EQ (p.notes.size(), 2u);
    // The first note ends at 1 + 2 = 3 and the default one at 0 + 1 = 1, so the length is 3 and
    // not the stored 99.
    EXPECT_DOUBLE_EQ (p.totalBeats, 3.0);
    EXPECT_EQ (p.pitchSpan, 0);
    EXPECT_EQ (p.notes[0].velocity, 100);
    EXPECT_DOUBLE_EQ (p.notes[0].pitchPoints[0].value, 0.0) << "\"p\" defaults to 0";
    EXPECT_DOUBLE_EQ (p.notes[0].pressure[0].value, 0.5) << "\"v\" defaults to 0.5";
    EXPECT_DOUBLE_EQ (p.notes[1].lengthBeats, 1.0) << "a note that is no object keeps every default";

    EXPECT_TRUE (vt::roll::patternFromJson (R"({"notes": []})", {}, false).notes.empty());
    // Malformed text gives an empty pattern as its result, the same as an empty note list, so a
    // caller can test both by looking at the notes.
    EXPECT_TRUE (vt::roll::patternFromJson ("{broken", {}, false).notes.empty());
}

TEST (PatternFile, ValuesAreHeldToTheirRangesAndPointsSorted)
{
    // The first note goes below or beyond the limits and the second beyond the opposite ones, so
    // both ends of the length, velocity and pitch ranges are checked.
    const auto p = vt::roll::patternFromJson (
        R"({"notes": [{"beatOffset": -4, "pitchOffset": 400, "lengthBeats": 0, "velocity": 0,
            "pitchPoints": [{"t": 0.9, "p": 2}, {"t": -3, "p": 1, "hix": 1e30}, {"t": 0.4, "p": 1e20}],
            "slide": [{"t": 0.5, "v": 7}]},
            {"lengthBeats": 1e9, "velocity": 900, "pitchOffset": -400}]})",
        {}, false);
    ASSERT_EQ (p.notes.size(), 2u);
    const auto& a = p.notes[0];
    EXPECT_DOUBLE_EQ (a.beatOffset, 0.0);
    EXPECT_EQ (a.pitchOffset, 127);
    EXPECT_DOUBLE_EQ (a.lengthBeats, 1.0 / 64.0);
    EXPECT_EQ (a.velocity, 1);
    ASSERT_EQ (a.pitchPoints.size(), 3u);
    // The points come in as 0.9, -3 and 0.4. The -3 becomes 0 and moves to the front, so its huge
    // handle is found at index 0 and the 1e20 value at index 1.
    EXPECT_DOUBLE_EQ (a.pitchPoints[0].t, 0.0) << "t held to 0..1 and the points sorted by it";
    EXPECT_LE (std::abs (a.pitchPoints[0].hix), vt::roll::maxPatternHandle);
    EXPECT_DOUBLE_EQ (a.pitchPoints[1].t, 0.4);
    EXPECT_DOUBLE_EQ (a.pitchPoints[2].t, 0.9);
    EXPECT_LE (std::abs (a.pitchPoints[1].value), 128.0);
    EXPECT_DOUBLE_EQ (a.slide[0].value, 1.0);
    EXPECT_DOUBLE_EQ (p.notes[1].lengthBeats, 4096.0);
    EXPECT_EQ (p.notes[1].velocity, 127);
    EXPECT_EQ (p.notes[1].pitchOffset, -127);
}

TEST (PatternFile, NamesTagsAndNotesBecomeFilesAndOffsets)
{
    struct Case
    {
        const char* name;
        const char* base;
    };
    // Spaces, slashes and colons turn into underscores, while other punctuation and non-ASCII
    // letters are dropped: "Grüße-1" loses two letters and keeps its hyphen. Only a name with
    // nothing left becomes "stamp", so three spaces still give three underscores.
    for (const auto& c : { Case { "My Riff!", "My_Riff" }, Case { "!!!", "stamp" }, Case { "   ", "___" }, Case { "a/b:c", "a_b_c" },
                           Case { "Grüße-1", "Gre-1" } })
        EXPECT_EQ (vt::roll::patternFileBaseName (juce::String (juce::CharPointer_UTF8 (c.name))), c.base) << c.name;
    // Tags are trimmed and put in lower case, and the blank entry between two commas disappears.
    EXPECT_EQ (vt::roll::parseTagList (" Bass , LEAD, , pad"), (std::vector<juce::String> { "bass", "lead", "pad" }));

    NoteData low, high;
    low.nn = 60;
    low.start = 2.0;
    low.vel = 80;
    low.PP = { { 0.0, 0.0 }, { 1.0, 2.0 } };
    high.nn = 67;
    high.start = 3.0;
    high.len = 0.5;
    // The notes are passed with the later one first, and the pattern keeps that order. Offsets
    // count from the lowest pitch, 60, and the earliest start, 2.0, so the high note gets 67 - 60
    // = 7 and 3.0 - 2.0 = 1.0.
    const auto p = vt::roll::makePatternFromNotes ({ high, low });
    ASSERT_EQ (p.notes.size(), 2u);
    EXPECT_EQ (p.notes[0].pitchOffset, 7);
    EXPECT_DOUBLE_EQ (p.notes[0].beatOffset, 1.0);
    EXPECT_EQ (p.notes[1].pitchOffset, 0);
    EXPECT_DOUBLE_EQ (p.notes[1].beatOffset, 0.0);
    EXPECT_EQ (p.notes[1].velocity, 80);
    EXPECT_EQ (p.notes[1].pitchPoints.size(), 2u);
    EXPECT_EQ (p.pitchSpan, 7);
    EXPECT_FALSE (p.createdDate.isEmpty());
}

TEST (PatternLibrary, SavingPicksFreeNamesReloadSkipsEmptyFilesAndSearchMatchesNamesAndTags)
{
    ScratchAppData appData;
    auto& library = PatternLibrary::getInstance();
    Pattern riff;
    riff.name = "My Riff!";
    riff.tags = { "bassline" };
    riff.notes = { patternNote (0, 0, 1) };
    for (int i = 0; i < 3; ++i)
    {
        // Each pass saves a fresh copy, so nothing that saving may write into its argument reaches
        // the next pass. Equal names must lead to new files with _2 and _3, not to overwriting.
        auto copy = riff;
        ASSERT_TRUE (library.savePattern (copy));
    }
    EXPECT_TRUE (appData.stamps().getChildFile ("My_Riff.vtkstamp").existsAsFile());
    EXPECT_TRUE (appData.stamps().getChildFile ("My_Riff_2.vtkstamp").existsAsFile());
    EXPECT_TRUE (appData.stamps().getChildFile ("My_Riff_3.vtkstamp").existsAsFile());

    Pattern bass = riff;
    bass.name = "Low";
    bass.tags = { "bass", "Lead" };
    ASSERT_TRUE (library.savePattern (bass));
    Pattern lead = riff;
    lead.name = "Top";
    lead.tags = { "lead" };
    ASSERT_TRUE (library.savePattern (lead));
    // This file and the factory one are written directly, past savePattern, so the library is sure
    // to know them only after the reload.
    ASSERT_TRUE (appData.stamps().getChildFile ("empty.vtkstamp").replaceWithText (R"({"name": "empty", "notes": []})"));
    ASSERT_TRUE (appData.stamps().getChildFile ("Factory").createDirectory());
    auto factory = riff;
    factory.name = "Shipped";
    factory.file = appData.stamps().getChildFile ("Factory/Shipped.vtkstamp");
    ASSERT_TRUE (factory.file.replaceWithText (vt::roll::patternToJson (factory)));

    library.reload();
    // Three riffs, Low, Top and the factory pattern make six.
    ASSERT_EQ (library.size(), 6) << "the empty file is not listed";
    EXPECT_TRUE (library.patterns.back().isFactory) << "factory patterns come last";
    // Tags that differ only in case stay separate, and the sort puts capitals first, so "Lead"
    // precedes "bass". Repeated tags appear once.
    EXPECT_EQ (library.allTags, (std::vector<juce::String> { "Lead", "bass", "bassline", "lead" }));

    // Several patterns share a name, and a multiset keeps such repeats while ignoring the order in
    // which search returns its indices.
    const auto names = [&] (const std::vector<int>& found) {
        std::multiset<juce::String> out;
        for (const int i : found)
            out.insert (library.patterns[static_cast<size_t> (i)].name);
        return out;
    };
    // The three riffs and the factory pattern match through "bassline" and Low through "bass"; Top
    // has neither. Case is ignored.
    EXPECT_EQ (library.search ("BASS", {}).size(), 5u) << "text matches any tag containing it";
    EXPECT_EQ (names (library.search ({}, "Bass")), (std::multiset<juce::String> { "Low" })) << "a tag must match whole";
    // Text and tag must both match: Low also carries the tag "Lead", but its name and tags do not
    // contain "top".
    EXPECT_EQ (names (library.search ("top", "LEAD")), (std::multiset<juce::String> { "Top" }));
    EXPECT_EQ (library.search ({}, {}).size(), 6u);
}

TEST (PatternLibrary, AnUnwritableFolderListsNothing)
{
    ScratchAppData appData;
    // A plain file now occupies the folder's path, so no pattern can be stored below it. Saving
    // must report this by returning false, and the shared library must list nothing.
    ASSERT_TRUE (appData.stamps().replaceWithText ("a file where the folder should be"));
    Pattern p;
    p.name = "x";
    p.notes = { patternNote (0, 0, 1) };
    EXPECT_FALSE (PatternLibrary::getInstance().savePattern (p));
    EXPECT_EQ (PatternLibrary::getInstance().size(), 0);
}
