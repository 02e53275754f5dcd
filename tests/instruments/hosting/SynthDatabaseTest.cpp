// The synth database's files and rules: the scan cache, merging, classification and the
// built-in table of known products.
#include "instruments/hosting/SynthCacheFiles.h"
#include "instruments/hosting/SynthCatalogue.h"
#include "instruments/hosting/SynthDatabase.h"
#include "instruments/hosting/SynthGuideNotes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace
{
using namespace vt::synths;

// TemporaryFile merely picks an unused name; the constructor makes a folder of it. temp has to
// stay above dir, which is initialised from it. The destructor removes the folder with its
// contents before the members go.
struct TempFolder
{
    juce::TemporaryFile temp;
    juce::File dir = temp.getFile();
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
};

// Tier 3 is what an entry keeps when nothing matches it. Format 0 is VST3 and 1 is AU. The path
// uses the trimmed name while the name keeps its spaces, so " quell " lies at /plugins/quell.vst3.
SynthEntry entry (const juce::String& name, int tier = 3, int format = 0, const juce::String& note = {})
{
    return { name, juce::File ("/plugins/" + name.trim() + (format == 1 ? ".component" : ".vst3")), tier, note, format };
}

TEST (SynthScanCache, LinesReadAsTheirFieldsSay)
{
    struct Case
    {
        const char* line;
        int tier;
        const char* note;
        int format;
    };
    // Fields are tier, name, path, note and format, and the last two may be missing. Only the
    // exact text "AU" gives format 1; "au" falls back to 0. A tier that is not a number reads as
    // 0, while 7 and -1 are out of range and become 3.
    const Case cases[] = {
        { "2|Quell|/p/Quell.vst3|Effect plugin|VST3", 2, "Effect plugin", 0 },
        { "2|Quell|/p/Quell.vst3|Effect plugin", 2, "Effect plugin", 0 },
        { "1|Quell|/p/Quell.vst3||AU", 1, "", 1 },
        { "1|Quell|/p/Quell.vst3||au", 1, "", 0 },
        { "0|Quell|/p/Quell.vst3", 0, "", 0 },
        { "x|Quell|/p/Quell.vst3|n|VST3", 0, "n", 0 },
        { "7|Quell|/p/Quell.vst3|n|VST3", 3, "n", 0 },
        { "-1|Quell|/p/Quell.vst3|n|VST3", 3, "n", 0 },
    };
    for (const auto& c : cases)
    {
        const auto read = parseScanCache (c.line);
        // Stops here on a wrong count, before the first element is fetched.
        ASSERT_EQ (read.entries.size(), 1) << c.line;
        const auto& e = read.entries.getReference (0);
        EXPECT_EQ (e.name, "Quell") << c.line;
        EXPECT_EQ (e.path.getFullPathName(), "/p/Quell.vst3") << c.line;
        EXPECT_EQ (e.tier, c.tier) << c.line;
        EXPECT_EQ (e.note, juce::String (c.note)) << c.line;
        EXPECT_EQ (e.format, c.format) << c.line;
    }
}

TEST (SynthScanCache, ShortOrPathlessLinesAreSkipped)
{
    // The first line has no path and the second a relative one, so just "Bar" is left. The mix of
    // line endings, the blank line and the closing carriage return must not add entries or spoil a
    // field.
    const auto read = parseScanCache ("0|Quell\r\n1|Foo|relative/Foo.vst3|n|VST3\n\n2|Bar|/p/Bar.vst3|x|VST3\r");
    ASSERT_EQ (read.entries.size(), 1);
    EXPECT_EQ (read.entries[0].name, "Bar");
    // hasLines reports that the text held lines, whether or not they were valid; loadScanCache()
    // results below differ on that point.
    EXPECT_TRUE (read.hasLines);
    EXPECT_FALSE (parseScanCache ("").hasLines);
}

TEST (SynthScanCache, FieldsWithSeparatorsAndLineBreaksRoundTrip)
{
    SynthEntryList list;
    // Name, path and note hold the field separator, and the note has both kinds of line break. Its
    // literal "%25" must come back as "%25" and not as "%", so the percent sign needs escaping
    // too.
    list.add ({ "A|B 100%", juce::File ("/p/a|b.vst3"), 0, "Step 1\r\nStep 2 | 50%25 done\rend", 1 });
    list.add ({ "Plain", juce::File ("/p/Plain.vst3"), 2, "Effect plugin", 0 });
    const auto read = parseScanCache (scanCacheText (list));
    ASSERT_EQ (read.entries.size(), 2);
    EXPECT_EQ (read.entries[0], list[0]);
    EXPECT_EQ (read.entries[1], list[1]);
    // A "%" that is no escape reads as it was written by older versions.
    EXPECT_EQ (unescapeCacheField ("50% off %2 %zz %7c"), "50% off %2 %zz |");
}

TEST (SynthDatabase, LoadsTheCacheSortedAndMergedOrLeavesTheListAlone)
{
    TempFolder folder;
    SynthDatabase db;
    db.dataFolder = folder.dir;
    // A marker entry: it shows whether a failed load touched the list.
    db.entries.add (entry ("Kept"));

    EXPECT_FALSE (db.loadScanCache()); // no file
    db.getScanResultsFile().replaceWithText ({});
    EXPECT_FALSE (db.loadScanCache()); // empty file
    ASSERT_EQ (db.entries.size(), 1);
    EXPECT_FALSE (db.hasScanned());

    // The first line has three fields, but "two" is not an absolute path; the second is too short.
    // The result is false as for an empty file, yet here the old entries are gone.
    db.getScanResultsFile().replaceWithText ("0|only|two\n1|x\n");
    EXPECT_FALSE (db.loadScanCache()); // lines, none valid: the list empties
    EXPECT_TRUE (db.entries.isEmpty());

    // "Alpha" and "alpha" count as one product. The VST3 entry wins over the AU one read before
    // it, which leaves two entries, sorted by name.
    db.getScanResultsFile().replaceWithText ("3|zeta|/p/zeta.vst3||VST3\n3|Alpha|/p/Alpha.component||AU\n"
                                             "0|alpha|/p/alpha.vst3|n|VST3\n");
    EXPECT_TRUE (db.loadScanCache());
    ASSERT_EQ (db.entries.size(), 2);
    EXPECT_EQ (db.entries[0].name, "alpha");
    EXPECT_EQ (db.entries[0].format, 0);
    EXPECT_EQ (db.entries[1].name, "zeta");
    EXPECT_TRUE (db.hasScanned());
    // An index past the end gives a default entry instead of failing.
    EXPECT_EQ (db.getEntry (5), SynthEntry {});
    EXPECT_EQ (db.getEntriesOfTier (0).size(), 1);
}

TEST (SynthDatabase, CacheLargerThanItsLimitIsNotRead)
{
    TempFolder folder;
    SynthDatabase db;
    db.dataFolder = folder.dir;
    juce::FileOutputStream out (db.getScanResultsFile());
    // A valid line at the top, so a false result must come from the size and not from the content.
    out << "0|Big|/p/Big.vst3|n|VST3\n";
    const juce::String filler = juce::String::repeatedString ("x", 1000) + "\n";
    // Stops at the first position beyond the limit, at most 1001 bytes over it.
    while (out.getPosition() <= maxScanCacheBytes)
        out << filler;
    // The stream is still open and buffered, so without this the file on disk could be shorter
    // than the limit.
    out.flush();
    EXPECT_FALSE (db.loadScanCache());
}

TEST (SynthCatalogue, MergeKeepsVst3ThenTheBetterTierThenTheFirst)
{
    // Copies the list, as mergeDuplicates() changes it in place.
    const auto mergedOf = [] (std::initializer_list<SynthEntry> list) {
        SynthEntryList l (list);
        mergeDuplicates (l);
        return l;
    };
    // Names match without regard to case or outer spaces. Both orders are tried, and in the second
    // the VST3 entry wins with tier 3 against an AU entry with tier 0, so the format is weighed
    // before the tier.
    for (const auto& l : { mergedOf ({ entry ("Quell", 3, 1), entry (" quell ", 3, 0) }),
                           mergedOf ({ entry (" quell ", 3, 0), entry ("Quell", 0, 1) }) })
    {
        ASSERT_EQ (l.size(), 1);
        EXPECT_EQ (l[0].format, 0);
    }
    // With equal formats the lower tier number wins. The winner brings its own spelling, "quell",
    // but takes the place of the first duplicate, ahead of "Other".
    auto l = mergedOf ({ entry ("Quell", 3), entry ("Other"), entry ("quell", 0) });
    ASSERT_EQ (l.size(), 2);
    EXPECT_EQ (l[0].tier, 0);
    EXPECT_EQ (l[0].name, "quell");
    EXPECT_EQ (l[1].name, "Other");
    // Format and tier are both equal, so the earlier entry stays.
    l = mergedOf ({ entry ("Quell", 0, 0, "first"), entry ("quell", 0, 0, "second") });
    EXPECT_EQ (l[0].note, "first");
}

TEST (SynthCatalogue, SortIgnoresCase)
{
    SynthEntryList l ({ entry ("beta"), entry ("Alpha"), entry ("alpha2"), entry ("Beta 2") });
    sortEntries (l);
    juce::StringArray names;
    for (const auto& e : l)
        names.add (e.name);
    // A case-sensitive sort would give "Alpha,Beta 2,alpha2,beta".
    EXPECT_EQ (names.joinIntoString (","), "Alpha,alpha2,beta,Beta 2");
}

TEST (SynthCatalogue, ClassifiesByListThenGuideThenFiles)
{
    TempFolder folder;
    // Starts from tier 3 with no note, which is what remains if nothing matches. The path is empty
    // and fx_cache.txt is not created, so the name alone decides.
    const auto classify = [&] (const juce::String& name, const SynthCompatList& compat = {}, juce::File path = {}) {
        SynthEntry e { name, path, 3, {}, 0 };
        categorise (e, compat, guideTable(), folder.dir.getChildFile ("fx_cache.txt"));
        return e;
    };
    struct Case
    {
        const char* name;
        int tier;
        const char* note;
    };
    // An exact key comes first, then a prefix. Prefix matches take the first key in table order
    // and not the longest: "Serum 2 FX" gets the note of "Serum", although "Serum 2" has its own.
    // The match also works the other way round, as "Pro" is shorter than the key it finds.
    const Case cases[] = {
        { "Serum 2", 0, "MPE ready out of the box" },
        { "Serum2", 0, "MPE ready out of the box" },
        { "Serum", 0, "Menu > MPE Enabled, Menu > MPE Pitch Bend: 48" },
        { "Serum FX", 2, "Effect plugin" },
        { "Serum 2 FX", 0, "Menu > MPE Enabled, Menu > MPE Pitch Bend: 48" }, // the first key that is a prefix
        { "Surge XT", 0, "Menu > MIDI Settings > Enable MPE, uncheck scene channel override" },
        { "Surge", 1, "Menu > MIDI Settings > Enable MPE, uncheck scene channel override" },
        { "Surge XT Effects", 2, "Effect plugin" },
        { "Omnisphere", 1, "No MPE support -- basic MIDI only (original)" },
        { "Pigments 6", 0, "Settings (gear icon) > MPE: On, MPE Bend Range: 48" },
        { "Kontakt 9", 1, "No native MPE  --  requires multi-channel routing, library must support per-channel pitch bend" },
        { "Pro", 0, "Settings (gear icon) > Enable MPE, MPE Bend Range: 48" }, // the first key beginning "pro"
        { "Nexus 4", 3, "" },
        { "   ", 3, "" },
        { "Wholly Unknown", 3, "" },
    };
    for (const auto& c : cases)
    {
        const auto e = classify (c.name);
        EXPECT_EQ (e.tier, c.tier) << c.name;
        EXPECT_EQ (e.note, juce::String::fromUTF8 (c.note)) << c.name;
    }

    // The downloaded list outranks the built-in table: "Vital" is tier 0 there but takes the
    // listed note here. "ZQ Plus" finds "zq" by prefix.
    const SynthCompatList compat { { "vital", { 2, "not a synth" } }, { "zq", { 1, "listed" } } };
    EXPECT_EQ (classify ("Vital", compat).note, "not a synth");
    EXPECT_EQ (classify ("ZQ Plus", compat).note, "listed");
    EXPECT_EQ (classify ("Vital").tier, 0);
    // A downloaded prefix comes before the guide table's exact key.
    EXPECT_EQ (classify ("Vital", { { "vit", { 1, "by prefix" } } }).note, "by prefix");
    // An empty string is a prefix of every key, so blank names have to be turned away before the
    // prefix search.
    EXPECT_EQ (classify (" ", compat).tier, 3); // an empty name matches no record
}

TEST (SynthCatalogue, ModuleInfoAndEffectListMarkEffects)
{
    TempFolder folder;
    // Builds a bundle folder with moduleinfo.json in Contents/Resources or directly at its root;
    // the cases below expect both places to be read.
    const auto bundle = [&] (const juce::String& name, const juce::String& moduleInfo, bool inResources) {
        auto b = folder.dir.getChildFile (name + ".vst3");
        auto target = inResources ? b.getChildFile ("Contents/Resources/moduleinfo.json") : b.getChildFile ("moduleinfo.json");
        target.getParentDirectory().createDirectory();
        target.replaceWithText (moduleInfo);
        return b;
    };
    const auto fxList = folder.dir.getChildFile ("fx_cache.txt");
    // No compat list is passed and the names are made up, so the tier depends on the module info
    // and the effect list.
    const auto classify = [&] (const juce::File& path) {
        SynthEntry e { path.getFileNameWithoutExtension(), path, 3, {}, 0 };
        categorise (e, {}, guideTable(), fxList);
        return e.tier;
    };
    EXPECT_EQ (classify (bundle ("Qa", R"({"Sub Categories": ["Fx", "Delay"]})", true)), 2);
    // A quoted "Instrument" outweighs "Fx", so the entry is not marked as an effect.
    EXPECT_EQ (classify (bundle ("Qb", R"({"Sub Categories": ["Fx", "Instrument"]})", true)), 3);
    EXPECT_EQ (classify (bundle ("Qc", R"({"Sub Categories": ["Pitch Shift"]})", false)), 2);
    EXPECT_EQ (classify (bundle ("Qd", R"({"Name": "Fxy delay"})", true)), 3); // no quoted word

    const auto q1 = bundle ("Qe", "{}", true), q2 = bundle ("Qf", "{}", true);
    // Paths in this list have to be in lower case. For the second bundle, the "instrument" line
    // settles the matter and the "fx" line after it is not reached.
    fxList.replaceWithText (q1.getFullPathName().toUpperCase() + "|fx\n"                              // upper case: never matches
                            + q2.getFullPathName().toLowerCase() + "|instrument\r\n"   // ends the look-up
                            + q2.getFullPathName().toLowerCase() + "|fx\r");
    EXPECT_EQ (classify (q1), 3);
    EXPECT_EQ (classify (q2), 3);
    const auto q3 = bundle ("qg", "{}", true);
    // An unknown word such as "other" does not end the look-up, so the next line for the same path
    // still counts. Spaces around the word are ignored.
    fxList.replaceWithText (q3.getFullPathName().toLowerCase() + "| other \n" + q3.getFullPathName().toLowerCase() + "| fx \n");
    EXPECT_EQ (classify (q3), 2);

    // Files over a megabyte are not read.
    const auto big = bundle ("Qh", juce::String (R"({"c": ["Fx"]})") + juce::String::repeatedString (" ", 1100000), true);
    // The text holds a quoted "Fx" and would give tier 2 if it were read.
    EXPECT_EQ (classify (big), 3);
    const auto listed = bundle ("Qi", "{}", true);
    fxList.replaceWithText (listed.getFullPathName().toLowerCase() + "|fx\n");
    EXPECT_EQ (classify (listed), 2);
    // The matching line is still the first one, so tier 3 shows that an oversized list is skipped
    // whole and not read up to the limit.
    fxList.replaceWithText (listed.getFullPathName().toLowerCase() + "|fx\n" + juce::String::repeatedString ("#", 1100000));
    EXPECT_EQ (classify (listed), 3);
}

TEST (SynthGuides, TheBuiltInTable)
{
    const auto& table = guideTable();
    EXPECT_EQ (table.size(), 220u);
    // Indexed by tier, so the table must hold no tier outside 0 to 3. The four counts below add up
    // to the 220 entries: 79 + 100 + 33 + 8.
    int tiers[4] {};
    int named = 0;
    for (const auto& [key, guide] : table)
    {
        ++tiers[guide.tier];
        named += guide.displayName.isNotEmpty() ? 1 : 0;
        // Keys are kept trimmed and in lower case, the form in which names are looked up.
        EXPECT_EQ (key, key.toLowerCase().trim());
    }
    EXPECT_EQ (tiers[0], 79);
    EXPECT_EQ (tiers[1], 100);
    EXPECT_EQ (tiers[2], 33);
    EXPECT_EQ (tiers[3], 8);
    EXPECT_EQ (named, 1);
    EXPECT_EQ (table.at ("synplant").displayName, "Synplant 2");
    // Digits sort before letters in code-point order.
    EXPECT_EQ (table.begin()->first, "3x osc");
    EXPECT_EQ (table.at ("equator").note, "ROLI MPE synth  --  MPE presets ready");
    EXPECT_EQ (table.at ("omnisphere 2").note,
               juce::String::fromUTF8 ("\xe2\x9a\xa0 User-reported frequent crashes when hosted -- load at your own risk"));
    EXPECT_EQ (table.at ("biotek").note, "1. Toggle MPE in Global Menu  2. Activate MPE on each Sound page");
    EXPECT_TRUE (table.at ("nexus").note.isEmpty());
    // Every key, tier and note, byte for byte and in code-point order of the keys: the
    // 64-bit FNV-1a of the UTF-8 lines "key<TAB>tier<TAB>note<LF>" in iteration order.
    std::uint64_t digest = 0xcbf29ce484222325ull;
    // Counted beside the digest: a changed length points to added or lost text, an equal length to
    // altered characters. An edit to the table means updating the digest too, and the length and
    // tier counts where they change.
    std::size_t bytes = 0;
    juce::String previous;
    for (const auto& [key, guide] : table)
    {
        // Strictly rising order, which also rules out duplicate keys.
        EXPECT_TRUE (previous.isEmpty() || previous.compare (key) < 0) << key;
        previous = key;
        const auto line = (key + "\t" + juce::String (guide.tier) + "\t" + guide.note + "\n").toStdString();
        // The cast to an unsigned byte matters: where char is signed, a UTF-8 byte above 0x7f
        // would be sign-extended and change the upper bits of the digest.
        for (const auto c : line)
            digest = (digest ^ (std::uint8_t) c) * 0x100000001b3ull;
        bytes += line.size();
    }
    EXPECT_EQ (bytes, 13104u);
    EXPECT_EQ (digest, 0xd5ca0d562eb5bc49ull);

    // A letter is raised at the start and after a space or hyphen, but not after a slash. In "3x"
    // the digit is the first character, so the x stays small.
    EXPECT_EQ (titleCase ("tal-u-no-lx"), "Tal-U-No-Lx");
    EXPECT_EQ (titleCase ("3x osc"), "3x Osc");
    EXPECT_EQ (titleCase ("multi/poly"), "Multi/poly");
}
TEST (SynthGuideNotes, TheLoadedInstrumentsGuideAndStyle)
{
    SynthEntryList list;
    list.add ({ "Zentor", {}, 0, "Zentor note: no MPE", 0 });
    list.add ({ "Zentor 2", {}, 0, "MPE ready out of the box", 0 });
    list.add ({ "Zentor 2 Pro", {}, 0, "", 0 });
    // A blank name with a note: were it matched, its note would turn up for unrelated instruments.
    list.add ({ " ", {}, 0, "blank", 0 });
    EXPECT_EQ (guideNoteFor ("Zentor", list), "Zentor note: no MPE"); // the exact name before longer contained ones
    // The search goes on among the contained names, where "Zentor 2" beats the shorter "Zentor".
    EXPECT_EQ (guideNoteFor ("Zentor 2 Pro", list), "MPE ready out of the box"); // the exact entry has no note
    EXPECT_EQ (guideNoteFor ("Unheard", SynthEntryList ({ SynthEntry { "Unheard", {}, 3, "", 0 } })), fallbackGuideNote ("Unheard"));
    // "Zentor 2 Pro" is the longest name contained but has no note, so it is passed over. Case is
    // ignored.
    EXPECT_EQ (guideNoteFor ("zentor 2 pro x", list), "MPE ready out of the box"); // the longest contained name
    // The entry's name may stand anywhere in the instrument's name, not just at the start.
    EXPECT_EQ (guideNoteFor ("My Zentor", list), "Zentor note: no MPE");
    EXPECT_EQ (guideNoteFor ("Other", list), fallbackGuideNote ("Other"));
    EXPECT_EQ (guideNoteFor ("  ", list), fallbackGuideNote ("  ")); // an empty name matches nothing
    EXPECT_TRUE (fallbackGuideNote ("Q").contains ("may or may not be MPE compatible"));

    struct Case
    {
        const char* note;
        int style;
    };
    // Signs of missing support are tested before signs of readiness: "Ready, but not supported
    // here" and "Basic MIDI only, ready" both give 2. Case is ignored, and a note with no known
    // phrase, even an empty one, gives 1.
    const Case cases[] = { { "Ready, but not supported here", 2 }, { "MPE presets", 0 }, { "Out Of The Box", 0 },
                           { "It may or may not work", 3 },        { "Settings > MPE", 1 }, { "", 1 },
                           { "Basic MIDI only, ready", 2 } };
    for (const auto& c : cases)
        EXPECT_EQ (guideStyleOf (c.note), c.style) << c.note;
    // Just the last extension is cut, so dots within a product name survive.
    EXPECT_EQ (pluginBaseName (juce::File ("/p/Foo.Bar.vst3")), "Foo.Bar");
}
} // namespace
