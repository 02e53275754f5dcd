/*
 * Checks the chord arithmetic and names, the JSON form of custom chords, and the path from the
 * roll's chord editor to the saved file. The model functions are called directly. The editor tests
 * fill chordEditorName and chordEditorIntervals by hand, call saveCustomChordEditor(), then look
 * at the editor, the list, the file and the warnings. The rolls work on one list,
 * CustomChordBook::shared(), and its one file, so tests that touch the file first make a
 * ScratchAppData or a roll fixture.
 */
#include "StampTestSupport.h"

#include "pianoroll/commands/ChordPreview.h"
#include "pianoroll/tools/ChordTables.h"
#include "pianoroll/tools/CustomChords.h"
#include "platform/SafeText.h"

using namespace vt::test;
using vt::roll::CustomChord;
using vt::roll::CustomChordBook;

TEST (ChordModel, InversionsRaiseTheLowestToneThenDropTheShapeAnOctave)
{
    struct Case
    {
        std::vector<int> intervals;
        int n;
        // Compared element by element, so order counts: the inverted tones come back lowest first.
        std::vector<int> want;
    };
    // For { 0, 4, 7 } and n = 1 the 0 goes up to 12, giving { 4, 7, 12 }, and the whole shape then
    // drops by 12 to { -8, -5, 0 }. n is held between 0 and one less than the number of tones, so
    // 3 and 5 act as 2 on a triad and -2 leaves it alone. In the six-note row the tones are put in
    // order again after each raise: the fifth raise takes the first tone a second time, from 12 to
    // 24, and the 17 stays unraised.
    const Case cases[] = {
        { { 0, 4, 7 }, 0, { 0, 4, 7 } },     { { 0, 4, 7 }, 1, { -8, -5, 0 } },   { { 0, 4, 7 }, 2, { -5, 0, 4 } },
        { { 0, 4, 7 }, 5, { -5, 0, 4 } },    { { 0, 4, 7 }, 3, { -5, 0, 4 } },    { { 0, 4, 7 }, -2, { 0, 4, 7 } },
        { { 0, 12 }, 1, { 0, 0 } },          { { 0, 7 }, 1, { -5, 0 } },          { { 0 }, 3, { 0 } },
        { { 0, 4, 7, 11, 14, 17 }, 5, { 2, 4, 5, 7, 11, 12 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (vt::roll::applyChordInversion (c.intervals, c.n), c.want) << "n " << c.n << " of a " << c.intervals.size() << "-note chord";
}

TEST (ChordModel, FamilyInversionAndNoteNames)
{
    EXPECT_STREQ (vt::roll::getChordFamilyName (3), "7ths");
    // 6 is the custom family; an index past it or below zero falls back to "Single" rather than
    // reading outside the names.
    EXPECT_STREQ (vt::roll::getChordFamilyName (6), "Custom");
    EXPECT_STREQ (vt::roll::getChordFamilyName (7), "Single");
    EXPECT_STREQ (vt::roll::getChordFamilyName (-1), "Single");
    EXPECT_STREQ (vt::roll::getInversionName (1), "1st Inv");
    EXPECT_STREQ (vt::roll::getInversionName (3), "3rd Inv");
    // An inversion index with no name of its own reads as the root position.
    EXPECT_STREQ (vt::roll::getInversionName (4), "Root");
    // The octave is the note number divided by 12, less one: 60 / 12 - 1 = 4, and 127 is 10 * 12 +
    // 7, the G of octave 9. Note 0 therefore lies in octave -1.
    EXPECT_EQ (vt::roll::getChordNoteName (60), "C4");
    EXPECT_EQ (vt::roll::getChordNoteName (61), "C#4");
    EXPECT_EQ (vt::roll::getChordNoteName (127), "G9");
    EXPECT_EQ (vt::roll::getChordNoteName (0), "C-1");
}

TEST (CustomChords, TheFileIsReadWithDefaultsAndWithinBounds)
{
    // One array mixes an object missing most fields, a complete one, a bare number and one with
    // out-of-range values, so a bad element is shown to cost neither its neighbours nor its own
    // place in the list.
    const auto read = vt::roll::parseCustomChords (
        R"([{"intervals": []}, {"name": "Odd", "intervals": [7, 0, 4], "allowInversions": false, "family": "Mine"},
            3, {"name": "Wide", "intervals": [0, 500, -900, 1e300, "12"]}])");
    ASSERT_TRUE (read.has_value());
    ASSERT_EQ (read->size(), 4u);
    const auto& empty = (*read)[0];
    EXPECT_EQ (empty.name, "Custom");
    EXPECT_EQ (empty.family, "Custom");
    EXPECT_TRUE (empty.allowInversions);
    // An empty interval list becomes a single root, so a chord that was read has at least one tone
    // to stamp.
    EXPECT_EQ (empty.intervals, (std::vector<int> { 0 }));
    EXPECT_EQ ((*read)[1].intervals, (std::vector<int> { 7, 0, 4 })) << "the file's order is kept";
    EXPECT_FALSE ((*read)[1].allowInversions);
    EXPECT_EQ ((*read)[1].family, "Mine");
    EXPECT_EQ ((*read)[2].name, "Custom") << "an element that is no object takes every default";
    // 500 and 1e300 both stop at 127, -900 stops at -127, and the string "12" is read as the
    // number 12.
    EXPECT_EQ ((*read)[3].intervals, (std::vector<int> { 0, 127, -127, 127, 12 })) << "clamped to -127..127";

    // No value means the text was refused as a whole, which callers must tell apart from an array
    // that holds no chords.
    EXPECT_FALSE (vt::roll::parseCustomChords (R"({"name": "x"})").has_value());
    EXPECT_FALSE (vt::roll::parseCustomChords ("not json").has_value());

    juce::String many = "[";
    // Both bounds are passed at once: 300 chords against a limit of 256, each with 35 intervals
    // against a limit of 32. The surplus is cut off and the rest is kept.
    for (int i = 0; i < 300; ++i)
        many << (i > 0 ? "," : "") << R"({"name":"c","intervals":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34]})";
    many << "]";
    const auto bounded = vt::roll::parseCustomChords (many);
    ASSERT_TRUE (bounded.has_value());
    EXPECT_EQ (bounded->size(), 256u);
    EXPECT_EQ (bounded->front().intervals.size(), 32u);
}

TEST (CustomChords, ABadFileLeavesTheListAndAnOversizedOneIsNotRead)
{
    ScratchAppData appData;
    auto& book = CustomChordBook::shared();
    const auto file = book.getFile();
    ASSERT_TRUE (file.replaceWithText (R"([{"name": "Mine", "intervals": [0, 5]}])"));
    book.loadCustomChords();
    // This one chord is the known state the refused files below are measured against.
    ASSERT_EQ (book.chords().size(), 1u);

    ASSERT_TRUE (file.replaceWithText (R"({"not": "an array"})"));
    book.loadCustomChords();
    EXPECT_EQ (book.chords().size(), 1u) << "a non-array file leaves the list as it was";

    // 20,000 brackets (about 20 KB, well within the size bound) overflowed the parser's stack.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("[", 20000)));
    book.loadCustomChords();
    EXPECT_EQ (book.chords().size(), 1u) << "a file nested too deeply leaves the list as it was";
    // The brackets here are balanced and go one level deeper than maxJsonDepth, so depth is the
    // only ground for refusing them; the text above also lacks its closing brackets.
    const auto deep = "[" + juce::String::repeatedString ("[", vt::safetext::maxJsonDepth) + juce::String::repeatedString ("]", vt::safetext::maxJsonDepth) + "]";
    EXPECT_FALSE (vt::roll::parseCustomChords (deep).has_value());

    // Trailing spaces keep this valid JSON, so only its size can get it refused. The chord has
    // another name than the one loaded before, since the count would be 1 either way.
    juce::String big = R"([{"name": "Big", "intervals": [0, 3]}])";
    big << juce::String::repeatedString (" ", 300 * 1024);
    ASSERT_TRUE (file.replaceWithText (big));
    book.loadCustomChords();
    ASSERT_EQ (book.chords().size(), 1u);
    EXPECT_EQ (book.chords().front().name, "Mine") << "a file over 256 KB is refused";
}

TEST (CustomChords, NamesBeyondTheBasicPlaneReadBackAsWritten)
{
    // The writer escapes such a character as a surrogate pair.
    CustomChord chord;
    // The name mixes a four-byte UTF-8 character, which needs a surrogate pair in JSON, with a
    // three-byte one, which does not.
    chord.name = juce::String::fromUTF8 ("\xf0\x9f\x8e\xb8 Power \xe2\x99\xaa");
    chord.family = juce::String::fromUTF8 ("Mine \xf0\x9f\x94\xa5");
    chord.intervals = { 0, 7 };
    const auto text = vt::roll::customChordsToJson ({ chord });
    // Checking the written text as well shows that the escape was really used, so the reading
    // below has a pair to join. Case is ignored because hex digits may be written either way.
    ASSERT_TRUE (text.containsIgnoreCase ("\\ud83c\\udfb8")) << text;
    const auto back = vt::roll::parseCustomChords (text);
    ASSERT_TRUE (back.has_value());
    ASSERT_EQ (back->size(), 1u);
    EXPECT_EQ (back->front().name, chord.name);
    EXPECT_EQ (back->front().family, chord.family);
}

TEST (CustomChords, TwoRollsAddingChordsKeepBothAndTheCustomFamilyStampsThem)
{
    // Two rolls stand for two open editors that share the one chord book.
    StampFixture first;
    PointerFixture second;
    second.roll.selectTool (RollTool::stamp);

    // -1 opens the editor for a new chord; the save then appends it to the list.
    first.roll.openCustomChordEditor (-1);
    first.roll.chordEditorName = "Fourths";
    first.roll.chordEditorIntervals = { 0, 5, 10 };
    first.roll.saveCustomChordEditor();

    // Another instance added a chord to the file meanwhile.
    auto onDisk = *vt::roll::parseCustomChords (CustomChordBook::shared().getFile().loadFileAsString());
    onDisk.push_back ({ "Other", { 0, 7 } });
    ASSERT_TRUE (CustomChordBook::shared().getFile().replaceWithText (vt::roll::customChordsToJson (onDisk)));

    second.roll.openCustomChordEditor (-1);
    second.roll.chordEditorName = "Sixth";
    second.roll.chordEditorIntervals = { 0, 9 };
    // The save has to take in what is on disk before it adds its own chord. Writing out only the
    // list in memory would lose "Other", which went straight to the file.
    second.roll.saveCustomChordEditor();

    const auto saved = vt::roll::parseCustomChords (CustomChordBook::shared().getFile().loadFileAsString());
    ASSERT_TRUE (saved.has_value());
    ASSERT_EQ (saved->size(), 3u);
    EXPECT_EQ ((*saved)[0].name, "Fourths");
    EXPECT_EQ ((*saved)[1].name, "Other");
    EXPECT_EQ ((*saved)[2].name, "Sixth");
    EXPECT_EQ (second.roll.chordFamily, vt::roll::customChordFamily);
    // The index is the new chord's place in the merged list, after "Fourths" and "Other".
    EXPECT_EQ (second.roll.chordIndex, 2) << "the saved chord becomes the current one";
    EXPECT_EQ (first.roll.getChordFamily (vt::roll::customChordFamily).size(), 3u) << "every roll sees the shared list";

    first.roll.chordFamily = vt::roll::customChordFamily;
    first.roll.chordIndex = 0;
    // The clicked row is the root, so the intervals { 0, 5, 10 } on 60 give 60, 65 and 70.
    first.click (first.xAt (1.0), first.yAt (60));
    EXPECT_EQ (first.pitches(), (std::multiset<int> { 60, 65, 70 }));
}

TEST (CustomChords, SaveNeedsANameAndTwoIntervalsAndDeletingTheLastStampsOneNote)
{
    StampFixture f;
    // The new chord's name is left empty for the first attempt. A refused save leaves the editor
    // open with its fields, so the later attempts go on from here without opening it again.
    f.roll.openCustomChordEditor (-1);
    f.roll.chordEditorIntervals = { 0, 4 };
    f.roll.saveCustomChordEditor();
    EXPECT_TRUE (f.roll.chordEditorOpen) << "no name: nothing saved";
    f.roll.chordEditorName = "Third";
    f.roll.chordEditorIntervals = { 0 };
    f.roll.saveCustomChordEditor();
    EXPECT_TRUE (f.roll.chordEditorOpen) << "one interval: nothing saved";
    EXPECT_TRUE (CustomChordBook::shared().chords().empty());

    f.roll.chordEditorIntervals = { 0, 4 };
    f.roll.saveCustomChordEditor();
    EXPECT_FALSE (f.roll.chordEditorOpen);
    ASSERT_EQ (CustomChordBook::shared().chords().size(), 1u);
    // The chord's name is its own copy: the stamp keeps it after the list changed under it.
    const auto chord = f.roll.getCurrentChord();
    // The list is now empty while the custom family is still the current one, so index 0 points at
    // no chord and the intervals must fall back to a single root.
    f.roll.deleteCustomChord (0);
    EXPECT_EQ (chord.name, "Third");
    EXPECT_EQ (f.roll.chordIndex, 0);
    EXPECT_EQ (f.roll.getCurrentChordIntervals(), (std::vector<int> { 0 }));
    f.click (f.xAt (1.0), f.yAt (60));
    EXPECT_EQ (f.pitches(), (std::multiset<int> { 60 })) << "an empty Custom family stamps one note";
}

// A chord list the musician broke or overfilled by hand is kept, not written over, when a chord
// is saved; the roll says where it went. A blank file holds nothing to keep.
TEST (CustomChords, AFileThatCannotBeReadIsKeptAsideWhenAChordIsSaved)
{
    struct Case
    {
        const char* what;
        juce::String text;
        bool keptAside;
    };
    // The first three fail for different reasons: broken syntax, valid JSON that is no array, and
    // a valid array that is too large. Blank text is no valid list either, but it is replaced
    // without a copy or a warning.
    const Case cases[] = {
        { "a missing comma", R"([{"name": "Mine" "intervals": [0, 5]}])", true },
        { "an object", R"({"name": "Mine", "intervals": [0, 5]})", true },
        { "over the size bound", R"([{"name": "Big", "intervals": [0, 3]}])" + juce::String::repeatedString (" ", 300 * 1024), true },
        { "blank", "  \n", false },
    };
    for (const auto& c : cases)
    {
        // A fresh fixture for each case, so the warnings counted below come from this save alone.
        StampFixture f;
        const auto file = CustomChordBook::shared().getFile();
        // Written before the editor opens, so the save meets a file it cannot read.
        ASSERT_TRUE (file.replaceWithText (c.text));
        f.roll.openCustomChordEditor (-1);
        f.roll.chordEditorName = "Fifth";
        f.roll.chordEditorIntervals = { 0, 7 };
        f.roll.saveCustomChordEditor();

        const auto saved = vt::roll::parseCustomChords (file.loadFileAsString());
        ASSERT_TRUE (saved.has_value()) << c.what;
        // The new chord stands alone: nothing is salvaged from the refused text, not even from the
        // well-formed chord in the oversized file.
        ASSERT_EQ (saved->size(), 1u) << c.what;
        EXPECT_EQ (saved->front().name, "Fifth") << c.what;
        // The copy sits beside the original, under the same name with ".refused" added.
        const auto aside = file.getSiblingFile (file.getFileName() + ".refused");
        EXPECT_EQ (aside.existsAsFile(), c.keptAside) << c.what;
        if (c.keptAside)
        {
            EXPECT_EQ (aside.loadFileAsString(), c.text) << c.what << ": the musician's file is kept whole";
            ASSERT_EQ (f.world->warnings.size(), 1u) << c.what;
            // The warning names the full path, so the musician can find the copy.
            EXPECT_TRUE (f.world->warnings[0].second.contains (aside.getFullPathName())) << c.what;
        }
        else
        {
            EXPECT_TRUE (f.world->warnings.empty()) << c.what;
        }
    }
}

TEST (CustomChords, AnUnwritableFileWarnsAndKeepsTheChordForThisSession)
{
    StampFixture f;
    // A folder where the file should be: the write cannot replace it.
    ASSERT_TRUE (CustomChordBook::shared().getFile().createDirectory());
    f.roll.openCustomChordEditor (-1);
    f.roll.chordEditorName = "Fifth";
    f.roll.chordEditorIntervals = { 0, 7 };
    f.roll.saveCustomChordEditor();
    ASSERT_EQ (f.world->warnings.size(), 1u);
    // The chord stays in the shared list even though the write failed, so it can still be stamped
    // while the program runs.
    EXPECT_EQ (CustomChordBook::shared().chords().size(), 1u);
}
