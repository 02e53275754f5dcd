/*
 * Feeds Scala scale text to the parser, writes tunings to the tunings folder and reads them back,
 * then runs the import that joins the two steps. The scala() helper builds the text, which goes to
 * the parser directly or reaches disk through writeFile(). Expected values come from ratios by way
 * of cents() and offsetOf(), because a parsed tuning keeps distances from the nearest semitone and
 * not absolute pitches. Tests that use the disk create a TempAppData before they ask for the
 * tunings folder, and their counts of loaded tunings rely on that folder starting out empty.
 */
#include "generators/BuiltInTunings.h"
#include "generators/ScalaImport.h"
#include "generators/TuningFiles.h"
#include "TempAppData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Size of the ratio n/d in cents: 3/2 gives about 701.955 and 2/1 gives 1200.
double cents (double n, double d) { return 1200.0 * std::log2 (n / d); }
// Signed distance from the nearest multiple of 100, within 50 either way: 701.955 gives 1.955, and
// 386.314 gives -13.686 because 400 is nearer than 300.
double offsetOf (double c) { return c - 100.0 * std::round (c / 100.0); }

// The count is text and is not compared with the number of pitches, so a test can write a bad
// count, or announce 12 notes and list one.
juce::String scala (const juce::String& description, const juce::String& count, const juce::StringArray& pitches)
{
    return "! test.scl\n!\n" + description + "\n " + count + "\n!\n" + pitches.joinIntoString ("\n") + "\n";
}

juce::File writeFile (const juce::File& f, const juce::String& text)
{
    // Creates the parent first so that a test can name a file in a subfolder that does not exist
    // yet.
    f.getParentDirectory().createDirectory();
    f.replaceWithText (text);
    return f;
}
} // namespace

TEST (ScalaImport, PitchLinesAreCentsOrRatios)
{
    struct Case { const char* line; double cents; };
    // Text after the value is ignored, with or without an exclamation mark. Negative cents are
    // accepted, and a ratio with a zero on either side counts as 0 cents instead of an error.
    // Reading "2" as cents would show as an offset of 2 where 0 is expected.
    const Case cases[] = {
        { "3/2", cents (3, 2) },
        { "5/4", cents (5, 4) },
        { "2", 1200.0 },          // a whole number is a ratio 2/1, not 2 cents
        { "3", cents (3, 1) },
        { "701.955", 701.955 },
        { "386.3137 ! a third", 386.3137 },
        { "9/8 whole tone", cents (9, 8) },
        { "-30.0", -30.0 },
        { "0/1", 0.0 },
        { "3/0", 0.0 },
    };
    for (const auto& c : cases)
    {
        // Placed as the first pitch: its offset lands on degree 1 of a 12-note scale.
        const auto r = vt::scala::parse (scala ("one", "12", { c.line }), "x.scl");
        // Has to stop the test on failure, since the next line dereferences the optional. It also
        // shows that a single pitch is enough for an announced count of 12.
        ASSERT_TRUE (r.tuning.has_value()) << c.line << ": " << r.error;
        EXPECT_NEAR (r.tuning->centOffsets[1], offsetOf (c.cents), 1e-9) << c.line;
    }
}

TEST (ScalaImport, ReadsDescriptionCountAndDegrees)
{
    juce::StringArray twelve;
    // One decimal keeps a point in the text. Without it "100" would be read as the ratio 100/1.
    for (int i = 1; i <= 12; ++i)
        twelve.add (juce::String (i * 100.0, 1));
    // Index 3 is the fourth pitch line, so degree 4 moves from 400 to 320 cents.
    twelve.set (3, "320.0");
    // With an empty description the name comes from the file name, less the folder and the last
    // extension only, so the inner dot of "My.Scale" stays.
    auto r = vt::scala::parse (scala ("", "12", twelve), "/some/dir/My.Scale.scl");
    ASSERT_TRUE (r.tuning);
    EXPECT_EQ (r.tuning->name, "My.Scale");
    EXPECT_EQ (r.tuning->category, "Custom");
    EXPECT_FALSE (r.tuning->builtIn);
    EXPECT_TRUE (r.tuning->rootDependent);
    // The file lists degrees 1 to 12, while the tuning stores 0 to 11: the unison is put in front
    // as 0 and the closing octave is left out.
    ASSERT_EQ (r.tuning->centOffsets.size(), 12u);
    EXPECT_EQ (r.tuning->centOffsets[0], 0.0);
    EXPECT_NEAR (r.tuning->centOffsets[1], 0.0, 1e-12);
    // 320 lies 20 above 300, hence 20 and not the -80 that a distance from key 4 would give.
    EXPECT_NEAR (r.tuning->centOffsets[4], 20.0, 1e-12); // distance from the nearest semitone

    // "200." has a point but no decimals and still has to be read as cents.
    r = vt::scala::parse (scala ("Seven", "7", { "200.", "3/2", "5/4", "4/3", "5/3", "15/8", "2/1" }), "s.scl");
    ASSERT_TRUE (r.tuning);
    EXPECT_EQ (r.tuning->name, "Seven");
    // The seven-note scale does not depend on the root, unlike the twelve-note one above.
    EXPECT_FALSE (r.tuning->rootDependent);
    ASSERT_EQ (r.tuning->centOffsets.size(), 7u);
    EXPECT_NEAR (r.tuning->centOffsets[2], offsetOf (cents (3, 2)), 1e-9);
}

TEST (ScalaImport, RefusesBadCountsAndValuesWithAMessage)
{
    // Each row has one fault. The first four pair a bad count with a good pitch, the last three a
    // good count with a bad pitch: a negative ratio, which has no logarithm, a number too large
    // for a double, and a word.
    const char* bad[][2] = {
        { "0", "100.0" },
        { "-5", "100.0" },
        { "4097", "100.0" },
        { "none", "100.0" },
        { "12", "-3/2" },
        { "12", "1e999" },
        { "12", "fifth" },
    };
    for (const auto& b : bad)
    {
        const auto r = vt::scala::parse (scala ("bad", b[0], { b[1] }), "b.scl");
        EXPECT_FALSE (r.tuning.has_value()) << b[0] << " / " << b[1];
        EXPECT_TRUE (r.error.isNotEmpty()) << b[0] << " / " << b[1];
    }
    // Comment lines do not count as content, so neither a description nor a count is found here.
    EXPECT_FALSE (vt::scala::parse ("! only comments\n", "c.scl").tuning);
}

TEST (ScalaImport, RefusesFilesOverOneMegabyte)
{
    vt::test::TempAppData dir;
    // The padding is 1,048,576 exclamation marks forming one comment line after a small scale, so
    // the size is what has to be refused, and the message must say so.
    auto f = writeFile (dir.root.getChildFile ("big.scl"),
                        scala ("big", "1", { "2/1" }) + juce::String::repeatedString ("!", 1 << 20));
    const auto r = vt::scala::fromScalaFile (f);
    EXPECT_FALSE (r.tuning);
    EXPECT_TRUE (r.error.contains ("1 MB"));
}

TEST (ScalaImport, ImportedJustScaleMatchesItsRatios)
{
    // In key order from degree 1. The unison is not listed, and the closing 2/1 is the octave that
    // the file format expects.
    const std::pair<double, double> ratios[] = { { 16, 15 }, { 9, 8 }, { 6, 5 }, { 5, 4 }, { 4, 3 }, { 45, 32 },
                                                 { 3, 2 }, { 8, 5 }, { 5, 3 }, { 9, 5 }, { 15, 8 }, { 2, 1 } };
    juce::StringArray lines;
    for (auto [n, d] : ratios)
        lines.add (juce::String ((int) n) + "/" + juce::String ((int) d));
    const auto r = vt::scala::parse (scala ("Just", "12", lines), "j.scl");
    ASSERT_TRUE (r.tuning);
    // With root 0, key 60 + k is degree k, and at 440 Hz no reference shift is added. The ratio
    // for degree k sits at index k - 1.
    for (int k = 1; k < 12; ++k)
    {
        // Subtracting the key's own 100 * k agrees with the nearest-semitone offset because these
        // ratios lie within 50 cents of their keys: 16/15 is 111.73 cents, so key 61 gets 11.73.
        const double expected = cents (ratios[k - 1].first, ratios[k - 1].second) - 100.0 * k;
        EXPECT_NEAR (r.tuning->centsFor (60 + k, 0, 440.0), expected, 0.1) << k;
    }
    // The built-in 5-limit table agrees with the same ratios.
    const auto builtIn = getBuiltInTunings();
    for (int k = 1; k < 12; ++k)
        EXPECT_NEAR (builtIn[0].centOffsets[(size_t) k], r.tuning->centOffsets[(size_t) k], 0.1) << k;
}

TEST (TuningFiles, RoundTripThroughTheFolder)
{
    vt::test::TempAppData dir;
    Tuning t;
    // The colon, spaces and slash are chosen to exercise the file name: each becomes an underscore
    // on disk, while the name inside the file stays as given.
    t.name = "Bohlen Pierce: 3/1";
    t.category = "Custom";
    t.builtIn = false;
    t.rootDependent = false;
    t.numIntervals = 13;
    // Thirteen equal steps of 3/1 are about 146.304 cents each, so degree 1 is stored as 46.304
    // and degree 2, at 292.608, as -7.392.
    for (int i = 0; i < 13; ++i)
        t.centOffsets.push_back (offsetOf (cents (3, 1) / 13 * i));
    t.sourcePath = "/scales/bp.scl";

    const auto written = vt::tuning::writeInto (getTuningsFolder(), t);
    ASSERT_TRUE (written.ok);
    EXPECT_EQ (written.file.getFileName(), "Bohlen_Pierce__3_1.vttune");
    // The JSON is written on a single line.
    EXPECT_FALSE (written.file.loadFileAsString().containsChar ('\n'));

    const auto loaded = loadCustomTunings();
    ASSERT_EQ (loaded.size(), 1u);
    const auto& back = loaded[0];
    // The path is filled in by loading, from the file that was read; t itself was never given one.
    EXPECT_EQ (back.filePath, written.file.getFullPathName());
    EXPECT_EQ (back.name, t.name);
    EXPECT_EQ (back.category, "Custom");
    EXPECT_FALSE (back.builtIn);
    EXPECT_EQ (back.rootDependent, t.rootDependent);
    EXPECT_EQ (back.numIntervals, t.numIntervals);
    EXPECT_EQ (back.sourcePath, t.sourcePath);
    ASSERT_EQ (back.centOffsets.size(), t.centOffsets.size());
    // The offsets pass through text, so this tolerance requires them to be written with nearly all
    // their digits.
    for (size_t i = 0; i < t.centOffsets.size(); ++i)
        EXPECT_NEAR (back.centOffsets[i], t.centOffsets[i], 1e-12) << i;
}

TEST (TuningFiles, ReadingAppliesDefaultsAndSkipsInvalidFiles)
{
    vt::test::TempAppData dir;
    const auto folder = getTuningsFolder();
    // The one file that loads. Its category is replaced by "Custom", the string "12.5" is read as
    // a number and true as 1. Its 19 offsets are kept although the missing interval count becomes
    // 12: the count is not derived from the list.
    writeFile (folder.getChildFile ("a.vttune"),
               R"({"name":"Hist","category":"Historical","centOffsets":[1,"12.5",true,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]})");
    // Skipped files, each for its own reason: broken JSON, too many intervals, zero intervals, an
    // offset too far out, valid JSON that is not an object, an interval count that no int can
    // hold, and a different extension.
    writeFile (folder.getChildFile ("b.vttune"), "{ not json");
    writeFile (folder.getChildFile ("c.vttune"), R"({"name":"Huge","numIntervals":5000})");
    writeFile (folder.getChildFile ("d.vttune"), R"({"name":"Zero","numIntervals":0})");
    writeFile (folder.getChildFile ("e.vttune"), R"({"name":"Far","centOffsets":[0,9601]})");
    writeFile (folder.getChildFile ("f.vttune"), "42");
    writeFile (folder.getChildFile ("g.vttune"), R"({"name":"Wide","numIntervals":1e300})");
    writeFile (folder.getChildFile ("ignored.txt"), R"({"name":"Other"})");

    auto loaded = loadCustomTunings();
    std::sort (loaded.begin(), loaded.end(), [] (auto& a, auto& b) { return a.name < b.name; });
    ASSERT_EQ (loaded.size(), 1u);
    const auto& h = loaded[0];
    EXPECT_EQ (h.name, "Hist");
    EXPECT_EQ (h.category, "Custom");
    EXPECT_EQ (h.numIntervals, 12);
    EXPECT_TRUE (h.rootDependent);
    ASSERT_EQ (h.centOffsets.size(), 19u);
    EXPECT_EQ (h.centOffsets[1], 12.5);
    EXPECT_EQ (h.centOffsets[2], 1.0);
}

TEST (TuningFiles, ImportReplacesItsOwnFileButNeverAnotherTuning)
{
    vt::test::TempAppData dir;
    const auto scl = writeFile (dir.root.getChildFile ("scales/fifths.scl"),
                                scala ("Fifths", "12", { "3/2" }));
    auto first = saveImportedTuning (scl);
    ASSERT_EQ (first.status, TuningImportResult::Status::imported) << first.message;
    // Importing the same source path again writes to the same file, so the folder still holds one
    // tuning.
    auto second = saveImportedTuning (scl);
    ASSERT_EQ (second.status, TuningImportResult::Status::imported);
    EXPECT_EQ (second.tuning.filePath, first.tuning.filePath);
    EXPECT_EQ (loadCustomTunings().size(), 1u);

    // Another scale with the same description lands beside it.
    const auto other = writeFile (dir.root.getChildFile ("scales/other.scl"), scala ("Fifths", "12", { "5/4" }));
    // The description suggests the file name, but this scale comes from another source path, so it
    // gets a numbered name instead of replacing the first.
    const auto third = saveImportedTuning (other);
    ASSERT_EQ (third.status, TuningImportResult::Status::imported);
    EXPECT_EQ (juce::File (third.tuning.filePath).getFileName(), "Fifths_2.vttune");
    EXPECT_EQ (loadCustomTunings().size(), 2u);

    // Deleting removes exactly the file the tuning came from.
    for (const auto& t : loadCustomTunings())
    {
        // Both tunings are called "Fifths", so only the source path tells them apart. The list was
        // loaded before the loop, so deleting a file does not disturb it.
        if (t.sourcePath == other.getFullPathName())
        {
            EXPECT_TRUE (vt::tuning::deleteFileOf (t));
        }
    }
    const auto left = loadCustomTunings();
    ASSERT_EQ (left.size(), 1u);
    EXPECT_EQ (left[0].sourcePath, scl.getFullPathName());
    // A built-in tuning has no file behind it, so there is nothing to delete.
    EXPECT_FALSE (vt::tuning::deleteFileOf (getBuiltInTunings()[0]));
}

TEST (TuningFiles, ImportReportsWhatWentWrong)
{
    vt::test::TempAppData dir;
    // An empty path and a folder both count as nothing to import, which is kept apart from a
    // failure.
    EXPECT_EQ (saveImportedTuning ({}).status, TuningImportResult::Status::nothing);
    EXPECT_EQ (saveImportedTuning (dir.root).status, TuningImportResult::Status::nothing);

    // A count of 0 makes the parser refuse the file, and the message has to name the file
    // concerned.
    const auto bad = writeFile (dir.root.getChildFile ("bad.scl"), scala ("Bad", "0", {}));
    const auto r = saveImportedTuning (bad);
    EXPECT_EQ (r.status, TuningImportResult::Status::failed);
    EXPECT_TRUE (r.message.contains ("bad.scl"));

    // A folder that cannot be written: a file stands where the tunings folder would be.
    const auto good = writeFile (dir.root.getChildFile ("good.scl"), scala ("Good", "12", { "3/2" }));
    const auto folder = getTuningsFolder();
    // Any existing folder must go first, or the file could not be written at the same path.
    folder.deleteRecursively();
    writeFile (folder, "in the way");
    const auto failed = saveImportedTuning (good);
    EXPECT_EQ (failed.status, TuningImportResult::Status::failed);
    EXPECT_TRUE (failed.message.startsWith ("Failed to save tuning to:\n"));
}

TEST (TuningFiles, CustomTuningsListInNameOrderWhateverTheFileNames)
{
    vt::test::TempAppData dir;
    const auto folder = getTuningsFolder();
    writeFile (folder.getChildFile ("a.vttune"), R"({"name":"Zeta"})");
    writeFile (folder.getChildFile ("b.vttune"), R"({"name":"Alpha"})");
    writeFile (folder.getChildFile ("c.vttune"), R"({"name":"Mid 10"})");
    writeFile (folder.getChildFile ("d.vttune"), R"({"name":"Mid 9"})");
    juce::StringArray names;
    for (const auto& t : loadCustomTunings())
        names.add (t.name);
    // Digits compare as numbers, so 9 comes before 10; a plain character comparison would put "Mid
    // 10" first. The order of the file names would have started with Zeta. A name alone is enough
    // for a file to load.
    EXPECT_EQ (names.joinIntoString (","), "Alpha,Mid 9,Mid 10,Zeta");
}
