/*
 * Checks the settings object against its JSON file in both directions. Constructing a
 * GlobalSettings loads the file at once, mends values by a rule per key, and writes a complete
 * file when there is none or it cannot be used. Setters clamp, store and save in one step, so
 * tests often build a second object on the same path to see what reached the disk. Loading and
 * setting do not share their limits: some values that a setter would clamp are kept when they come
 * from a file, and a getter may narrow them on the way out.
 */
#include "support/ScopedHome.h"
#include "support/TempFolder.h"
#include "services/GlobalSettings.h"
#include "services/ShortcutRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

namespace
{
class GlobalSettingsTest : public ::testing::Test
{
protected:
    // Members are built in declaration order and file is made from temp, so temp has to stay
    // first. The settings file itself is not created here, which lets a test start without one.
    vt::test::TempFolder temp;
    juce::File file = temp.get().getChildFile ("Veltrancio/settings.json");
    ShortcutRegistry registry;

    // Puts the text on disk before constructing the object, as the constructor does the loading.
    // The parent folder has to be made first because the fixture only names the path.
    std::unique_ptr<GlobalSettings> loadFrom (const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return std::make_unique<GlobalSettings> (file, registry);
    }

    // Parses the file again on each call, so it shows what was saved last and not what an object
    // holds in memory.
    juce::var written() const { return juce::JSON::parse (file.loadFileAsString()); }
};

// Upper-case digits are refused, so an id must be written in lower case to pass.
bool isHexId (const juce::String& s) { return s.length() == 32 && s.containsOnly ("0123456789abcdef"); }

// The order counts, as the test below compares by position. The folder strings are absent because
// they are left out while empty. A new setting that is written each time needs its entry here at
// the matching place.
const char* const alwaysWrittenKeys[] = {
    "customScanPaths", "sessionId", "showQuickStartOnOpen", "rightClickMode", "uiScale", "showSynthQuickStart",
    "showModeOnboarding", "pitchBendRange", "followOffset", "trackpadScrollSpeed", "autoExpandTimeline",
    "hideGhostsDuringPlayback", "mpeHighSampleRecording", "keyAnalysisBars", "cameraFollowSmoothing",
    "cameraRightClickFollow", "cameraShakeAmount", "pluginHostingMode", "quickBarCollapsed", "assignWidthSource",
    "keyboardLayout", "useSoftwareRenderer"
};
} // namespace

TEST_F (GlobalSettingsTest, NoFileGivesInitialValuesAndWritesACompleteOneLineFile)
{
    const GlobalSettings s (file, registry);
    EXPECT_TRUE (isHexId (s.sessionId)) << s.sessionId;
    EXPECT_EQ (s.uiScale, 100);
    EXPECT_FLOAT_EQ (s.trackpadScrollSpeed, 4.0f);
    EXPECT_EQ (s.pitchBendRange.load(), 48);
    EXPECT_TRUE (s.useSoftwareRenderer);
    EXPECT_TRUE (s.cameraRightClickFollow);

    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.startsWithChar (0xfeff));
    const auto parsed = juce::JSON::parse (text);
    auto* obj = parsed.getDynamicObject();
    ASSERT_NE (obj, nullptr);
    const auto& props = obj->getProperties();
    // The count has to match before the loop runs, since the loop indexes the key table by
    // property number and would read past its end if the file had more keys.
    ASSERT_EQ (props.size(), (int) std::size (alwaysWrittenKeys));
    for (int i = 0; i < props.size(); ++i)
        EXPECT_EQ (props.getName (i).toString(), juce::String (alwaysWrittenKeys[i])) << "key order at " << i;
    EXPECT_EQ (obj->getProperty ("sessionId").toString(), s.sessionId);
}

TEST_F (GlobalSettingsTest, LoadingMendsEachValueByItsOwnRule)
{
    struct Case
    {
        const char* json;
        std::function<void (const GlobalSettings&)> check;
    };
    // Some rules fall back and others clamp: a bend range of 36 becomes 48, the initial value,
    // while a scroll speed of 9 becomes the limit 5. A settings object that lacks
    // trackpadScrollSpeed reads as 3, although a start without a file gives 4.
    const Case cases[] = {
        { R"({"pitchBendRange": 36})", [] (auto& s) { EXPECT_EQ (s.pitchBendRange.load(), 48); } },
        { R"({"pitchBendRange": 96})", [] (auto& s) { EXPECT_EQ (s.pitchBendRange.load(), 96); } },
        { R"({"keyAnalysisBars": 2})", [] (auto& s) { EXPECT_EQ (s.keyAnalysisBars, 4); } },
        { R"({"keyAnalysisBars": 32})", [] (auto& s) { EXPECT_EQ (s.keyAnalysisBars, 32); } },
        { R"({"uiScale": 175})", [] (auto& s) {
              // The stored scale may reach 200, as the 1e300 case shows, but the getters stop at
              // 150 %. The field therefore keeps 175 while 1.5 is the factor in use.
              EXPECT_EQ (s.uiScale, 175);
              EXPECT_EQ (s.getUiScalePercent(), 150);
              EXPECT_FLOAT_EQ (s.getUiScaleFactor(), 1.5f);
          } },
        { R"({"uiScale": 50})", [] (auto& s) { EXPECT_EQ (s.uiScale, 100); } },
        { R"({"uiScale": 1e300})", [] (auto& s) { EXPECT_EQ (s.uiScale, 200); } },
        { R"({"rightClickMode": 7})", [] (auto& s) { EXPECT_EQ (s.getRightClickMode(), 7); } },
        { R"({"followOffset": -2})", [] (auto& s) { EXPECT_DOUBLE_EQ (s.getFollowOffset(), 0.0); } },
        { R"({"trackpadScrollSpeed": 9})", [] (auto& s) { EXPECT_FLOAT_EQ (s.trackpadScrollSpeed, 5.0f); } },
        { R"({"uiScale": 100})", [] (auto& s) { EXPECT_FLOAT_EQ (s.trackpadScrollSpeed, 3.0f); } },
        { R"({"keyboardLayout": 7, "pluginHostingMode": -1, "assignWidthSource": 9})", [] (auto& s) {
              // These choices are clamped to the nearest end of their range: 7 becomes 2, -1
              // becomes 0 and 9 becomes 3.
              EXPECT_EQ (s.keyboardLayout.load(), 2);
              EXPECT_EQ (s.pluginHostingMode, 0);
              EXPECT_EQ (s.assignWidthSource, 3);
          } },
        { R"({"cameraShakeAmount": 3, "cameraFollowSmoothing": -1, "hideGhostsDuringPlayback": 1})", [] (auto& s) {
              EXPECT_FLOAT_EQ (s.getCameraShakeAmount(), 1.0f);
              EXPECT_FLOAT_EQ (s.getCameraFollowSmoothing(), 0.0f);
              // The number 1 in the file counts as true.
              EXPECT_TRUE (s.getHideGhostsDuringPlayback());
          } },
        { "[]", [] (auto& s) { // not a settings object: set aside, nothing read
              // The value 4 tells the two paths apart: an object without this key would have given
              // 3, so 4 means that the initial values stayed in place.
              EXPECT_FLOAT_EQ (s.trackpadScrollSpeed, 4.0f);
              EXPECT_TRUE (isHexId (s.sessionId));
          } },
        { "{", [] (auto& s) {
              EXPECT_FLOAT_EQ (s.trackpadScrollSpeed, 4.0f);
              EXPECT_TRUE (isHexId (s.sessionId));
          } },
        { "42", [] (auto& s) {
              EXPECT_FLOAT_EQ (s.trackpadScrollSpeed, 4.0f);
              EXPECT_TRUE (isHexId (s.sessionId));
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        const auto s = loadFrom (c.json);
        c.check (*s);
    }
}

TEST_F (GlobalSettingsTest, UnreadableFilesAreReplacedByACompleteOneWithAFreshSessionId)
{
    for (const juce::String bad : { "[]", "{", "42" })
    {
        SCOPED_TRACE (bad);
        const auto s = loadFrom (bad);
        // There is no save() before this read, so the constructor itself must have replaced the
        // file. The matching id shows that the new one was written and not just kept in memory.
        const auto parsed = written();
        auto* obj = parsed.getDynamicObject();
        ASSERT_NE (obj, nullptr);
        EXPECT_EQ (obj->getProperty ("sessionId").toString(), s->sessionId);
        EXPECT_TRUE (obj->hasProperty ("useSoftwareRenderer"));
    }
}

TEST_F (GlobalSettingsTest, OutOfRangeValuesSurviveOnlyWhereTheLoadingRuleKeepsThem)
{
    const auto s = loadFrom (R"({"sessionId": "0123456789abcdef0123456789abcdef", "uiScale": 175, "pitchBendRange": 36})");
    EXPECT_EQ (s->sessionId, "0123456789abcdef0123456789abcdef");
    // Saving writes the stored field and not the narrowed getter value, so 175 comes back as 175
    // and not as 150. The bend range was already mended to 48 on load, and so 36 is gone from the
    // file.
    s->save();
    EXPECT_EQ ((int) written()["uiScale"], 175);
    EXPECT_EQ ((int) written()["pitchBendRange"], 48);
}

TEST_F (GlobalSettingsTest, SettersClampStoreAndSave)
{
    auto s = loadFrom ("{}");
    // The setter is stricter than loading: it stores 150 here, whereas 175 read from a file stays
    // in the field. The same goes for the right-click mode, where 7 is kept on load but set as 1.
    s->setUiScale (175);
    EXPECT_EQ (s->uiScale, 150);
    s->setUiScale (50);
    EXPECT_EQ (s->uiScale, 100);
    s->setRightClickMode (7);
    EXPECT_EQ (s->rightClickMode, 1);
    s->setTrackpadScrollSpeed (0.2f);
    EXPECT_FLOAT_EQ (s->trackpadScrollSpeed, 1.0f);
    // A NaN compares false with both limits, so clamping by comparison alone could let it through;
    // the setter has to turn it into 0.
    s->setCameraShakeAmount (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (s->cameraShakeAmount, 0.0f);
    s->setAssignWidthSource (-4);
    s->setCameraFollowSmoothing (0.25f);
    s->setHideGhostsDuringPlayback (true);
    s->setQuickBarCollapsed (true);
    s->setUseSoftwareRenderer (false);
    s->setMpeHighSampleRecording (true);

    // Nothing called save() on the first object, so what the second one reads was written by the
    // setters themselves. The equal session id shows that loading a usable file keeps its id.
    const GlobalSettings again (file, registry);
    EXPECT_EQ (again.uiScale, 100);
    EXPECT_EQ (again.rightClickMode, 1);
    EXPECT_FLOAT_EQ (again.trackpadScrollSpeed, 1.0f);
    EXPECT_EQ (again.assignWidthSource, 0);
    EXPECT_FLOAT_EQ (again.cameraFollowSmoothing, 0.25f);
    EXPECT_TRUE (again.hideGhostsDuringPlayback);
    EXPECT_TRUE (again.quickBarCollapsed);
    EXPECT_FALSE (again.useSoftwareRenderer);
    EXPECT_TRUE (again.getMpeHighSampleRecording());
    EXPECT_EQ (again.sessionId, s->sessionId);
}

TEST_F (GlobalSettingsTest, MissingScanFoldersAreDroppedOnLoadAndFromTheNextSave)
{
    const auto kept = temp.get().getChildFile ("plugins");
    kept.createDirectory();
    const auto gone = temp.get().getChildFile ("gone");
    // One entry for each outcome: an existing folder is kept, while a missing one, a relative path
    // and a number that is no path at all are dropped.
    juce::Array<juce::var> list { kept.getFullPathName(), gone.getFullPathName(), "relative/folder", 5 };
    auto obj = std::make_unique<juce::DynamicObject>();
    obj->setProperty ("customScanPaths", list);
    // release() hands the object to the var, which counts references and frees it. Without it both
    // the unique_ptr and the var would delete the same object.
    auto s = loadFrom (juce::JSON::toString (juce::var (obj.release()), true));
    EXPECT_EQ (s->getCustomScanPaths(), juce::StringArray (kept.getFullPathName()));
    s->save();
    // The var is kept in a local because getArray() returns a pointer into it; taken from a
    // temporary, the pointer would dangle on the next line.
    const auto savedPaths = written()["customScanPaths"];
    const auto* saved = savedPaths.getArray();
    ASSERT_NE (saved, nullptr);
    ASSERT_EQ (saved->size(), 1);
    EXPECT_EQ ((*saved)[0].toString(), kept.getFullPathName());

    const auto other = temp.get().getChildFile ("more");
    // The folder has to exist on disk, otherwise the reload below would drop it and count one
    // path.
    other.createDirectory();
    s->addCustomScanPath (other);
    // Adding the same folder again leaves the list at two entries, and the reload finds both
    // without a call to save().
    s->addCustomScanPath (other);
    EXPECT_EQ (s->getCustomScanPaths().size(), 2);
    EXPECT_EQ (GlobalSettings (file, registry).getCustomScanPaths().size(), 2);
}

TEST_F (GlobalSettingsTest, ScansReadTheFoldersWhileTheMessageThreadEditsThem)
{
    auto s = loadFrom ("{}");
    // The lists differ in length and in every entry, so a half-replaced copy such as "/a", "/c"
    // equals neither. An empty list is accepted too, as the reader may run before the first
    // change.
    const juce::StringArray a { "/a" }, b { "/b", "/c" };
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::thread scan ([&]
    {
        while (! done.load())
            if (const auto copy = s->getCustomScanPaths(); copy != a && copy != b && ! copy.isEmpty())
                ++torn;
    });
    for (int i = 0; i < 200; ++i)
        s->setCustomScanPaths (i % 2 == 0 ? a : b);
    // The flag must be set before join(), or the reader would loop forever. Joining before the
    // check also makes the count final and ends the thread before the locals it refers to go away.
    done = true;
    scan.join();
    EXPECT_EQ (torn.load(), 0);
}

TEST_F (GlobalSettingsTest, LastBrowseFolderIsTheChosenFilesFolderWhileItExists)
{
    auto s = loadFrom ("{}");
    const auto folder = temp.get().getChildFile ("songs");
    folder.createDirectory();
    const auto chosen = folder.getChildFile ("take.mid");
    chosen.create();
    s->setLastBrowseDirectory (chosen);
    EXPECT_EQ (s->lastBrowseDirectory, folder.getFullPathName());
    EXPECT_EQ (s->getLastBrowseDirectory(), folder);
    EXPECT_EQ (GlobalSettings (file, registry).getLastBrowseDirectory(), folder);

    // A folder is stored as it is; only for a file is the parent taken.
    s->setLastBrowseDirectory (folder);
    EXPECT_EQ (s->lastBrowseDirectory, folder.getFullPathName());

    folder.deleteRecursively();
    // With the folder gone: the Documents folder while there is one (the one the program's
    // folders name, here the test's own), else the home folder (a missing Documents folder
    // would be offered to the save chooser as a file name).
    const auto home = temp.get().getChildFile ("home");
    const vt::test::ScopedHome scopedHome (home);
    home.getChildFile ("Documents").createDirectory(); // the system's, which the test's replaces
    // The Documents folder just made under the home folder is not the one the program asks for.
    // That one does not exist yet, so the answer is the home folder itself.
    EXPECT_EQ (s->getLastBrowseDirectory(), home);
    const auto documents = vt::platform::documentsFolder();
    // Checked before the folder is created, so that a wrong path stops the test instead of leaving
    // a folder outside the temporary one.
    ASSERT_TRUE (documents.isAChildOf (temp.get()));
    ASSERT_TRUE (documents.createDirectory());
    // The same object now gives a different answer without a reload, so the folders are looked up
    // at each call.
    EXPECT_EQ (s->getLastBrowseDirectory(), documents);
}

TEST_F (GlobalSettingsTest, EmptyStringsAreLeftOutAndStoredOnesKept)
{
    auto s = loadFrom (R"({"defaultMidiDirectory": "/midi", "lastBrowseDirectory": ""})");
    EXPECT_EQ (s->defaultMidiDirectory, "/midi");
    s->save();
    EXPECT_EQ (written()["defaultMidiDirectory"].toString(), "/midi");
    // The temporary var lives until the end of this statement, which is long enough for the
    // pointer taken from it.
    EXPECT_FALSE (written().getDynamicObject()->hasProperty ("lastBrowseDirectory"));
}

TEST (GlobalSettingsPaths, SettingsLiveInTheApplicationDataFolder)
{
    // Creating the temporary folder comes first, because the application data path is expected to
    // lead into it from then on.
    const vt::test::TempFolder temp;
    EXPECT_EQ (GlobalSettings::getAppDataFolder(), temp.appData());
    const auto file = GlobalSettings::getSettingsFile();
    EXPECT_EQ (file, temp.appData().getChildFile ("settings.json"));
    EXPECT_TRUE (temp.appData().isDirectory());
}
