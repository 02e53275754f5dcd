// Quick Scan and Deep Scan over fixture trees of empty bundle folders.
#include "instruments/hosting/SynthCacheFiles.h"
#include "instruments/hosting/SynthDatabase.h"
#include "instruments/hosting/SynthScans.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
using namespace vt::synths;

class SynthScanTest : public ::testing::Test
{
protected:
    juce::TemporaryFile temp;
    juce::File root = temp.getFile();
    juce::File plugins = root.getChildFile ("plugins");
    juce::File data = root.getChildFile ("data");

    void SetUp() override { plugins.createDirectory(); }
    void TearDown() override { root.deleteRecursively(); }

    juce::File bundle (const juce::String& relative, const juce::String& moduleInfo = {})
    {
        auto b = plugins.getChildFile (relative);
        b.getChildFile ("Contents/x86_64-linux").createDirectory();
        if (moduleInfo.isNotEmpty())
        {
            b.getChildFile ("Contents/Resources").createDirectory();
            b.getChildFile ("Contents/Resources/moduleinfo.json").replaceWithText (moduleInfo);
        }
        return b;
    }

    std::unique_ptr<SynthDatabase> database (std::vector<juce::File> folders)
    {
        auto db = std::make_unique<SynthDatabase>();
        db->dataFolder = data;
        db->scanDirectories = [folders] { return folders; };
        return db;
    }

    static juce::StringArray names (const SynthEntryList& list)
    {
        juce::StringArray out;
        for (const auto& e : list)
            out.add (e.name);
        return out;
    }
};

TEST_F (SynthScanTest, QuickScanProbesTopLevelTitleFoldersAndVendorFolders)
{
    bundle ("Vital.vst3");
    bundle ("synplant.vst3");                  // key spelling, top level: the display name
    bundle ("Dexed/Dexed.vst3");               // title folder
    bundle ("SomeMaker/Diva.vst3");            // vendor sub-folder
    bundle ("SomeMaker/Deeper/Repro.vst3");    // two deep: Deep Scan only
    bundle ("Ozone.vst3");                     // an effect guide: never probed
    bundle ("Unheard.vst3");                   // no guide
    auto db = database ({ root.getChildFile ("missing"), plugins });
    db->quickScan();
    EXPECT_EQ (names (db->entries).joinIntoString (","), "Dexed,Diva,Synplant 2,Vital");
    const auto vital = db->entries[3];
    EXPECT_EQ (vital.tier, 0);
    EXPECT_EQ (vital.note, guideTable().at ("vital").note);
    EXPECT_EQ (vital.path, plugins.getChildFile ("Vital.vst3"));

    db->quickScan(); // twice: nothing new
    EXPECT_EQ (db->entries.size(), 4);
    db->deepScan(); // the one two folders deep is Deep Scan's
    EXPECT_TRUE (names (db->entries).contains ("Repro"));

    // A sub-folder find keeps its file name, never the display name.
    juce::TemporaryFile other;
    other.getFile().getChildFile ("Maker/Synplant.vst3").createDirectory();
    auto db2 = database ({ other.getFile() });
    db2->quickScan();
    EXPECT_EQ (names (db2->entries).joinIntoString (","), "Synplant");
    other.getFile().deleteRecursively();
}

TEST_F (SynthScanTest, DeepScanWalksFiveLevelsClassifiesAndWritesTheCache)
{
    bundle ("Repro.vst3");
    bundle ("Ozone.vst3");
    bundle ("a/b/c/d/Vital.vst3");         // five levels below the scan folder: found
    bundle ("a/b/c/d/e/Dexed.vst3");       // six levels below the scan folder: not found
    bundle ("Maker/Qfx.vst3", R"({"Sub Categories":["Fx","Delay"]})");
    bundle ("veltrancio.vst3");            // our own bundle, any letter case
    bundle ("Quell.vst3");
    bundle ("Quell.component");
    bundle ("Outer.vst3/Contents/Inner.vst3"); // bundles are not entered
    auto db = database ({ plugins, root.getChildFile ("missing") });
    db->deepScan();
    EXPECT_EQ (names (db->entries).joinIntoString (","), "Outer,Ozone,Qfx,Quell,Repro,Vital");
    const auto quell = db->entries[3];
    EXPECT_EQ (quell.format, 0);
    EXPECT_EQ (quell.tier, 3);
    EXPECT_EQ (db->entries[1].tier, 2); // Ozone through its guide
    EXPECT_EQ (db->entries[2].note, "Effect plugin");
    EXPECT_TRUE (db->hasScanned());

    SynthDatabase reread;
    reread.dataFolder = data;
    ASSERT_TRUE (reread.loadScanCache());
    EXPECT_EQ (reread.entries, db->entries);

    // Quick Scan after a Deep Scan adds only what that missed.
    db->quickScan();
    EXPECT_EQ (db->entries.size(), 6);
}

TEST_F (SynthScanTest, DeepScanOfMissingFoldersWritesAnEmptyCacheThatFailsToLoad)
{
    auto db = database ({ root.getChildFile ("nowhere") });
    db->entries.add ({ "Old", juce::File ("/p/Old.vst3"), 0, {}, 0 });
    db->deepScan();
    EXPECT_TRUE (db->entries.isEmpty());
    ASSERT_TRUE (db->getScanResultsFile().existsAsFile());
    EXPECT_EQ (db->getScanResultsFile().getSize(), 0);
    EXPECT_FALSE (db->loadScanCache());
}

constexpr vt::test::PumpUntil pumpUntil { 10000 };

TEST_F (SynthScanTest, ScansOnTheWorkerRunOneAfterAnotherAndSwapOnTheMessageThread)
{
    bundle ("Vital.vst3");
    bundle ("Quell.vst3");
    auto db = database ({ plugins });
    std::vector<juce::String> order;
    db->startScan (SynthDatabase::ScanKind::deep, [&] { order.push_back ("deep:" + names (db->entries).joinIntoString (",")); });
    db->startScan (SynthDatabase::ScanKind::quick, [&] { order.push_back ("quick:" + names (db->entries).joinIntoString (",")); });
    EXPECT_TRUE (db->isScanning());
    EXPECT_TRUE (db->entries.isEmpty()); // nothing changes until the message thread takes the result
    ASSERT_TRUE (pumpUntil ([&] { return order.size() == 2; }));
    EXPECT_EQ (order[0], "deep:Quell,Vital");
    EXPECT_EQ (order[1], "quick:Quell,Vital");
    EXPECT_FALSE (db->isScanning());
}

TEST_F (SynthScanTest, DestroyingTheDatabaseEndsARunningScan)
{
    for (int i = 0; i < 300; ++i)
        bundle ("v" + juce::String (i) + "/x/y/P" + juce::String (i) + ".vst3");
    bool called = false;
    {
        auto db = database ({ plugins });
        db->startScan (SynthDatabase::ScanKind::deep, [&] { called = true; });
    } // joins the worker; its result is never applied
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_FALSE (called);
}
} // namespace
