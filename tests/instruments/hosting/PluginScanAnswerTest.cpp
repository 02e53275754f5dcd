/*
 * Checks that scanner output and cached descriptions are judged before the XML parser sees them.
 * The first test runs shell scripts in place of the scanner and looks at the descriptions and the
 * failure text that scanPluginFile() returns. The second plants bad bytes in the cache file of a
 * real test bundle, expects loadCachedDescription() to refuse them, and then loads the bundle to
 * see the entry rebuilt.
 */
#include "HostingTestSupport.h"

#include "instruments/hosting/PluginDescriptionCache.h"
#include "instruments/hosting/PluginFileScanner.h"

#include <string>

using namespace vt::test;

namespace
{
juce::String answerListing (const juce::String& name)
{
    juce::PluginDescription d;
    d.name = name;
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = "/plugins/" + name + ".vst3";
    juce::XmlElement answer ("VeltrancioScanResult");
    // addChildElement() takes ownership, hence the release().
    answer.addChildElement (d.createXml().release());
    return answer.toString (juce::XmlElement::TextFormat().withoutHeader());
}

/** A stand-in scanner: a script that prints the bytes and exits with the code. */
juce::File fakeScanner (const juce::File& folder, const std::string& printed, int exitCode)
{
    // Scripts with the same exit code share a file, so a later case overwrites the earlier one;
    // each is run before the next is written.
    const auto script = folder.getChildFile ("scanner" + juce::String (exitCode) + ".sh");
    // The quoted 'END' stops the shell from expanding the text, so the bytes come out as given,
    // followed by a line feed.
    const auto body = "#!/bin/sh\ncat <<'END'\n" + printed + "\nEND\nexit " + std::to_string (exitCode) + "\n";
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE (script.replaceWithData (body.data(), body.size()));
    EXPECT_TRUE (script.setExecutePermission (true));
    return script;
}
} // namespace

TEST (PluginScanAnswer, OnlyTheAnswerOfAScannerThatSucceededIsReadAndOnlyThroughTheGuards)
{
    TempFolders folders;
    const auto folder = folders.root.getFile();
    const auto good = answerListing ("Fake").toStdString();
    // The parser would loop forever on this answer; a scanner that failed is not read at all.
    const std::string looping = "<VeltrancioScanResult><PLUGIN><?\?>l";

    struct Case
    {
        const char* what;
        std::string printed;
        int exitCode;
        int found;
        const char* failure;
    };
    // The exit code is looked at before the output: the same good answer gives one description
    // with code 0 and none with code 3.
    const Case cases[] = {
        { "a good answer", good, 0, 1, "" },
        { "a good answer amid what the plug-in printed", "\xff\xfe starting\n" + good + "\nbye \xe9", 0, 1, "" },
        { "a good answer from a scanner that failed", good, 3, 0, "scanner failed (exit code 3)" },
        { "a looping answer from a scanner that failed", looping, 1, 0, "scanner failed (exit code 1)" },
        { "a looping answer", looping + "</PLUGIN></VeltrancioScanResult>", 0, 0, "scanner gave no readable answer" },
        { "an answer cut mid-character", "<VeltrancioScanResult><m\xf9", 0, 0, "scanner gave no readable answer" },
        { "no answer", "nothing here", 0, 0, "scanner gave no readable answer" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto outcome = vt::hosting::scanPluginFile (fakeScanner (folder, c.printed, c.exitCode), "/plugins/Fake.vst3");
        EXPECT_EQ (outcome.found.size(), c.found);
        EXPECT_EQ (outcome.failure, c.failure);
        if (c.found > 0)
            EXPECT_EQ (outcome.found[0]->name, "Fake");
    }
}

TEST (PluginScanAnswer, CacheEntriesTheParserCannotReadSafelyAreRescannedAndOverwritten)
{
    TempFolders folders;
    HostRig rig;
    const auto path = plainBundle();
    const auto cacheFile = vt::hosting::getCacheFileFor (path);
    ASSERT_TRUE (cacheFile.getParentDirectory().createDirectory());

    // An entry the parser loops forever on, one it reads past the end of, one too deep for it.
    std::string deep;
    // 20000 tags of three characters make 60000 bytes of nesting that is not closed.
    for (int i = 0; i < 20000; ++i)
        deep += "<a>";
    for (const auto& bytes : { std::string ("<t><?\?>l"), std::string ("<m\xf9"), deep })
    {
        // Eight characters are enough to tell the entries apart and keep the deep one out of the
        // log.
        SCOPED_TRACE (bytes.substr (0, 8));
        ASSERT_TRUE (cacheFile.replaceWithData (bytes.data(), bytes.size()));
        EXPECT_FALSE (vt::hosting::loadCachedDescription (path).has_value());
    }

    // Loading the instrument over such an entry scans it again and writes a good entry.
    ASSERT_TRUE (cacheFile.replaceWithData ("<t><?\?>l", 8));
    // The counter is compared by difference, as other tests in the same process may have started
    // scans.
    const int scans = vt::hosting::scansStarted();
    const auto loaded = loadAndWait (rig.host, path);
    ASSERT_EQ (loaded.calls, 1);
    EXPECT_TRUE (loaded.ok) << loaded.error;
    EXPECT_EQ (vt::hosting::scansStarted(), scans + 1);
    // Read back from disk, which shows that the bad entry was overwritten and not just passed
    // over.
    const auto cached = vt::hosting::loadCachedDescription (path);
    ASSERT_TRUE (cached.has_value());
    EXPECT_EQ (cached->name, "VtTestSynth");
}
