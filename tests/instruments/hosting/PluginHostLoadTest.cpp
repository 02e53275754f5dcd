/*
 * Loads VST3 bundles, and files that are none, through PluginHost and checks what each attempt
 * leaves behind: the completion's arguments, the log, the cache file, the recent paths and the
 * load counter. Loads finish asynchronously, so loadAndWait pumps messages until the completion
 * has run. Scans are compared with a count taken beforehand, because that counter belongs to no
 * single host. Where a test uses TempFolders, it is declared before the host, so log and cache go
 * to a fresh folder that outlives the host.
 */
#include "HostingTestSupport.h"

#include "instruments/hosting/PluginDescriptionCache.h"
#include "instruments/hosting/PluginFileScanner.h"

using namespace vt::test;

namespace
{
// Gives the first match at or after the start index, or -1, also when the start lies past the end.
// Passing the last hit plus one therefore checks order as well as presence.
int indexOfLineContaining (const juce::StringArray& lines, const juce::String& text, int from)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines[i].contains (text))
            return i;
    return -1;
}
} // namespace

TEST (PluginHostLoad, BundleLoadsLogsItsStepsAndIsCachedForTheNextLoad)
{
    TempFolders folders;
    HostRig rig;
    auto& host = rig.host;
    const auto path = plainBundle();

    const int scansBefore = vt::hosting::scansStarted();
    const auto first = loadAndWait (host, path);
    // A count of 0 means the wait timed out and 2 means the completion ran twice; either would
    // make the checks below misleading.
    ASSERT_EQ (first.calls, 1);
    EXPECT_TRUE (first.ok) << first.error;
    EXPECT_TRUE (first.error.isEmpty());
    EXPECT_TRUE (host.hasPlugin());
    EXPECT_EQ (host.getPluginName(), "VtTestSynth");
    EXPECT_EQ (host.getPluginNodeId(), 101);
    EXPECT_EQ (host.getLoadCounter(), 1);
    EXPECT_EQ (vt::hosting::scansStarted(), scansBefore + 1);
    EXPECT_TRUE (vt::hosting::getCacheFileFor (path).existsAsFile());
    EXPECT_EQ (host.getFilePath(), path);

    // The steps in order, each once.
    const auto lines = folders.logLines();
    int at = 0;
    for (const auto* step : { "==========", "[1] Plugin instance created OK (1 output buses", "[2] Configuring output buses (nativeMaxOuts=2, buses=1)",
                              "[3] Suspending", "[4] Adding", "[5] Connecting", "[6] Applying", "[7] Sending MPE",
                              "[8] Load complete", "[8a] Calling success callback", "[8c] Success callback returned OK" })
    {
        const int found = indexOfLineContaining (lines, step, at);
        ASSERT_GE (found, 0) << step << "\n" << lines.joinIntoString ("\n");
        at = found + 1;
    }
    // The [2b] line belongs to instruments with several output buses, and this one has a single
    // bus.
    EXPECT_EQ (indexOfLineContaining (lines, "[2b]", 0), -1);
    EXPECT_EQ (indexOfLineContaining (lines, "[FAIL]", 0), -1);
    // Each question mark stands for exactly one character, so the time must keep its fixed width
    // down to three digits of milliseconds.
    EXPECT_TRUE (lines[0].matchesWildcard ("??:??:??.???  ========== Loading plugin: 'VtTestSynth' ==========", false)) << lines[0];

    // Second load of the same file: a cache hit, no scan, one recent entry, the next node id.
    const auto second = loadAndWait (host, path);
    ASSERT_EQ (second.calls, 1);
    EXPECT_TRUE (second.ok) << second.error;
    EXPECT_EQ (vt::hosting::scansStarted(), scansBefore + 1);
    // The id moves on from 101 to 102 although the second load replaces the first instrument: ids
    // are not reused.
    EXPECT_EQ (host.getPluginNodeId(), 102);
    EXPECT_EQ (host.getRecentPaths(), juce::StringArray (path));
    EXPECT_EQ (host.getLoadCounter(), 2);
}

TEST (PluginHostLoad, RecentPathsKeepTenNewestFirstWithoutDuplicates)
{
    PluginHost host;
    for (int i = 0; i < 12; ++i)
        host.addRecentPath ("/p/" + juce::String (i));
    // Twelve additions leave 11 down to 2. Adding 5 again moves it to the front instead of pushing
    // 2 out, which gives 5, 11, 10, 9, 8, 7, 6, 4, 3, 2.
    host.addRecentPath ("/p/5");
    const auto& recent = host.getRecentPaths();
    ASSERT_EQ (recent.size(), 10);
    EXPECT_EQ (recent[0], "/p/5");
    EXPECT_EQ (recent[1], "/p/11");
    EXPECT_EQ (recent[9], "/p/2");
    EXPECT_EQ (recent.indexOf ("/p/5", false, 1), -1);
}

TEST (PluginHostLoad, FilesWithoutAPluginFailWithTheMessageAndLeaveNoCacheEntry)
{
    TempFolders folders;
    HostRig rig;
    const auto textFile = folders.root.getFile().getChildFile ("x.vst3");
    ASSERT_TRUE (textFile.replaceWithText ("not a plug-in"));

    struct Case
    {
        const char* what;
        juce::String path;
    };
    // All three cases run on the same host, so each also shows that the failure before it left the
    // host able to take another load.
    for (const auto& c : { Case { "text file", textFile.getFullPathName() },
                           Case { "crashes when scanned", bundleOf (VT_TEST_VST3_CRASH).getFullPathName() },
                           Case { "missing", folders.root.getFile().getChildFile ("gone.vst3").getFullPathName() } })
    {
        const auto result = loadAndWait (rig.host, c.path);
        ASSERT_EQ (result.calls, 1) << c.what;
        EXPECT_FALSE (result.ok) << c.what;
        EXPECT_TRUE (result.error.startsWith ("No plugins found in the selected file.\n\nFile: " + c.path + "\n\n")) << c.what;
        EXPECT_TRUE (result.error.contains (juce::String::charToString ((juce::juce_wchar) 0x2022) + " The file may be corrupted"));
        EXPECT_FALSE (vt::hosting::getCacheFileFor (c.path).exists()) << c.what;
        EXPECT_FALSE (rig.host.hasPlugin()) << c.what;
    }
    const auto log = folders.logLines().joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("[FAIL] Scan of " + bundleOf (VT_TEST_VST3_CRASH).getFullPathName())) << log;

    // The host lives on and still loads a good file.
    const auto good = loadAndWait (rig.host, plainBundle());
    EXPECT_TRUE (good.ok) << good.error;
}

TEST (PluginHostLoad, DamagedOrStaleCacheEntriesAreRescannedAndOverwritten)
{
    TempFolders folders;
    HostRig rig;
    const auto path = plainBundle();
    const auto cacheFile = vt::hosting::getCacheFileFor (path);

    // No load has run in this fresh folder yet, so the cache folder has to be made before the
    // broken entry can be written. That entry ends inside an attribute and cannot be parsed.
    ASSERT_TRUE (cacheFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (cacheFile.replaceWithText ("<PLUGIN name=\"broken"));
    int scans = vt::hosting::scansStarted();
    EXPECT_TRUE (loadAndWait (rig.host, path).ok);
    EXPECT_EQ (vt::hosting::scansStarted(), scans + 1);
    auto xml = juce::parseXML (cacheFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("name"), "VtTestSynth");
    EXPECT_EQ (xml->getStringAttribute ("_cachedFilePath"), path);

    // An entry for a binary of another size or time no longer holds.
    xml->setAttribute ("_cachedFileTime", "12345");
    ASSERT_TRUE (xml->writeTo (cacheFile));
    // Only the stored time was altered, so the refusal rests on that alone. The lookup also
    // deletes the entry it refuses.
    EXPECT_FALSE (vt::hosting::loadCachedDescription (path).has_value());
    EXPECT_FALSE (cacheFile.exists());

    scans = vt::hosting::scansStarted();
    EXPECT_TRUE (loadAndWait (rig.host, path).ok);
    EXPECT_EQ (vt::hosting::scansStarted(), scans + 1);
    EXPECT_TRUE (vt::hosting::loadCachedDescription (path).has_value());
}

TEST (PluginHostLoad, OverlappingLoadsLetOnlyTheNewerOnePlay)
{
    TempFolders folders;
    HostRig rig;
    LoadResult older, newer;
    // Both loads start before any message is pumped, so the first is still pending when the second
    // arrives. The first bundle has six outputs, so a channel count of 2 below tells which one
    // ended up in the host.
    rig.host.loadPluginFromFile (bundleOf (VT_TEST_VST3_OUT6).getFullPathName(), older.completion());
    rig.host.loadPluginFromFile (plainBundle(), newer.completion());
    ASSERT_TRUE (pumpUntil ([&] { return older.calls > 0 && newer.calls > 0; }));
    // Let anything still posted run out.
    pumpUntil ([] { return false; }, 200);
    EXPECT_EQ (older.calls, 1);
    EXPECT_EQ (newer.calls, 1);
    EXPECT_FALSE (older.ok);
    EXPECT_EQ (older.error, "superseded");
    EXPECT_TRUE (newer.ok) << newer.error;
    EXPECT_EQ (rig.host.getPluginChannelCount(), 2);
    EXPECT_EQ (rig.host.getFilePath(), plainBundle());
    // The superseded load does not count, although its completion was called.
    EXPECT_EQ (rig.host.getLoadCounter(), 1);
}

TEST (PluginHostLoad, DestroyingTheHostMidLoadIsSafe)
{
    TempFolders folders;
    int calls = 0;
    {
        HostRig rig;
        // The rig goes out of scope with no message pumped in between, so the host is gone before
        // the load can complete.
        rig.host.loadPluginFromFile (plainBundle(), [&] (bool, juce::String) { ++calls; });
    }
    {
        HostRig rig;
        juce::PluginDescription description;
        description.fileOrIdentifier = plainBundle();
        description.pluginFormatName = "VST3";
        // A ready description skips the scan, so this host goes away during the creation step
        // instead.
        rig.host.loadPlugin (description, [&] (bool, juce::String) { ++calls; });
    }
    // Scans and creations finish with their host gone; nothing may touch it.
    pumpUntil ([] { return false; }, 3000);
    // A completion whose host is gone is dropped, not called with a failure. The counter outlives
    // the wait above, which runs its full time because its condition is never true.
    EXPECT_EQ (calls, 0);
}

TEST (PluginHostLoad, UnknownFormatFailsThroughTheCompletion)
{
    TempFolders folders;
    HostRig rig;
    juce::PluginDescription description;
    description.name = "Nothing";
    description.pluginFormatName = "NoSuchFormat";
    LoadResult result;
    rig.host.loadPlugin (description, result.completion());
    ASSERT_TRUE (pumpUntil ([&] { return result.calls > 0; }));
    EXPECT_FALSE (result.ok);
    EXPECT_FALSE (result.error.isEmpty());
    EXPECT_FALSE (rig.host.hasPlugin());
    EXPECT_TRUE (folders.logLines().joinIntoString ("\n").contains ("[FAIL] createPluginInstanceAsync returned nullptr: " + result.error));
}

TEST (PluginHostLoad, UnloadWhenNothingIsLoadedChangesNothing)
{
    PluginHost host;
    juce::XmlElement saved ("HostedPlugin");
    saved.setAttribute ("filePath", "/somewhere/a.vst3");
    // Restoring keeps the path without making an instrument present. The unload must not wipe that
    // path, or the saved choice would be lost.
    host.restoreState (saved);
    host.unloadPlugin();
    EXPECT_EQ (host.getFilePath(), "/somewhere/a.vst3");
    EXPECT_FALSE (host.hasPlugin());
}
