/*
 * Round-trips the XML and JSON that the skin manager, the global settings and the plugin host read
 * and write, and feeds each of them input that must not take hold. The first two are process-wide
 * singletons, so their tests keep the earlier state and put it back; the settings test also works
 * in a temporary folder. The plugin host is a local object and needs neither.
 */
#include "services/GlobalSettings.h"
#include "support/SharedSettingsGuards.h"
#include "services/SkinManager.h"
#include "instruments/hosting/PluginHost.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

TEST (ProcessorServices, SkinThemeRoundTripsAndIgnoresBadInput)
{
    auto& skins = SkinManager::getInstance();
    const auto saved = skins.createXml();
    ASSERT_TRUE (saved->hasTagName ("Theme"));
    ASSERT_TRUE (saved->hasAttribute ("customBg"));

    juce::XmlElement theme ("Theme");
    theme.setAttribute ("skinIndex", skins.getNumSkins() - 1);
    // The colour is stored as a signed int, here a negative number, and must come back with the
    // same bits. The last skin is the one that takes its background from customBg.
    theme.setAttribute ("customBg", (int) 0xff102030);
    skins.restoreFromXml (theme);
    EXPECT_EQ (skins.getCurrentSkinIndex(), skins.getNumSkins() - 1);
    EXPECT_EQ (skins.getCurrentSkin().bg, 0xff102030u);

    juce::XmlElement outOfRange ("Theme");
    outOfRange.setAttribute ("skinIndex", 99);
    skins.restoreFromXml (outOfRange);
    EXPECT_EQ (skins.getCurrentSkinIndex(), skins.getNumSkins() - 1);

    juce::XmlElement foreign ("NotATheme");
    foreign.setAttribute ("skinIndex", 0);
    skins.restoreFromXml (foreign);
    EXPECT_EQ (skins.getCurrentSkinIndex(), skins.getNumSkins() - 1);

    skins.restoreFromXml (*saved);
}

TEST (ProcessorServices, SettingsFileValuesAreClampedAndMalformedFilesKeepDefaults)
{
    const juce::TemporaryFile root;
    root.getFile().createDirectory();
    // Must stand before the first getSettingsFile(), so that load() and save() work inside the
    // temporary root.
    const vt::platform::ScopedFolderOverride folders (root.getFile());
    const vt::test::ScopedGlobalSettings keepSettings;
    auto& settings = GlobalSettings::getInstance();

    GlobalSettings::getSettingsFile().getParentDirectory().createDirectory();
    GlobalSettings::getSettingsFile().replaceWithText ("{\"keyboardLayout\": 7, \"pitchBendRange\": 400}");
    settings.load();
    // The layout is clamped to its top value, 7 to 2, but the bend range ends at 48 and not at the
    // nearest listed value, 96.
    EXPECT_EQ (settings.keyboardLayout.load(), 2);
    EXPECT_EQ (settings.pitchBendRange.load(), 48); // only 12, 24, 48 and 96 are kept

    GlobalSettings::getSettingsFile().replaceWithText ("not json");
    settings.load();
    EXPECT_EQ (settings.keyboardLayout.load(), 2);

    EXPECT_TRUE (settings.save());
    // Changed in memory only, so the 2 read afterwards can come only from the saved file.
    settings.keyboardLayout.store (0);
    settings.load();
    EXPECT_EQ (settings.keyboardLayout.load(), 2);
}

TEST (ProcessorServices, HostedPluginElementKeepsRecentPaths)
{
    PluginHost host;
    auto empty = host.createStateXml();
    ASSERT_TRUE (empty->hasTagName ("HostedPlugin"));
    EXPECT_EQ (empty->getNumChildElements(), 0);

    juce::XmlElement restored ("HostedPlugin");
    restored.setAttribute ("filePath", "/x/Synth.vst3");
    auto* recent = restored.createNewChildElement ("RecentPaths");
    recent->createNewChildElement ("Path")->addTextElement ("/a.vst3");
    recent->createNewChildElement ("Path"); // empty: skipped
    recent->createNewChildElement ("Path")->addTextElement ("/b.vst3");
    host.restoreState (restored);
    EXPECT_EQ (host.getFilePath(), "/x/Synth.vst3");
    EXPECT_EQ (host.getRecentPaths(), juce::StringArray ({ "/a.vst3", "/b.vst3" }));

    const auto again = host.createStateXml();
    ASSERT_NE (again->getChildByName ("RecentPaths"), nullptr);
    EXPECT_EQ (again->getChildByName ("RecentPaths")->getNumChildElements(), 2);

    // An element with another tag is ignored as a whole and does not empty the list.
    host.restoreState (juce::XmlElement ("Other"));
    EXPECT_EQ (host.getRecentPaths().size(), 2);
}
