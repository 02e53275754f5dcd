/*
 * Saves, lists, applies and deletes themes through the program-wide theme list and skin manager,
 * then reads the files back to check names, colours and refusals. That state outlives a single
 * test, so the fixture clears the list, collects failure messages and puts the skin back at the
 * end. Files written with writeTheme appear in the list only after reloadSavedThemes(), whereas
 * saveThemeFile() adds its theme to the list itself. The last test needs no fixture and checks the
 * built-in gradients.
 */
#include "support/TempFolder.h"
#include "services/GradientPresets.h"
#include "services/SavedThemes.h"
#include "services/SkinManager.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
class SavedThemes : public ::testing::Test
{
protected:
    vt::test::TempFolder temp;
    // Captured while the members are initialised, before a test body can change the skin, so the
    // destructor has the earlier state to restore.
    std::unique_ptr<juce::XmlElement> skinBefore = SkinManager::getInstance().createXml();
    // One entry per reported failure, in the form "title|message".
    juce::StringArray failures;

    SavedThemes()
    {
        getSavedThemes().clear();
        setThemeFailureNotifier ([this] (const juce::String& title, const juce::String& message)
                                 { failures.add (title + "|" + message); });
    }

    ~SavedThemes() override
    {
        // The notifier holds a pointer to this fixture, so it is removed first; a failure reported
        // later would otherwise call into a destroyed object.
        setThemeFailureNotifier ({});
        getSavedThemes().clear();
        SkinManager::getInstance().restoreFromXml (*skinBefore);
        // Applying a theme also renames the custom skin, as ApplyAndDelete does with "Sunrise", so
        // the name is put back as well.
        SkinManager::getInstance().setCustomName ("Custom");
    }

    juce::File themeFile (const juce::String& name) const { return getThemesFolder().getChildFile (name); }

    void writeTheme (const juce::String& fileName, const juce::String& text) const
    {
        // The text can't be written until its folder exists; if the folder is already there, the
        // call changes nothing.
        getThemesFolder().createDirectory();
        themeFile (fileName).replaceWithText (text);
    }

    juce::StringArray listedNames() const
    {
        juce::StringArray names;
        for (const auto& t : getSavedThemes())
            names.add (t.name);
        // Sorted so that comparisons don't depend on the order in which the file system lists the
        // folder; false makes the sort case-sensitive.
        names.sort (false);
        return names;
    }
};
} // namespace

// Only the file name is numbered, starting with _2 for the second copy. The name stored in each
// theme stays "My Theme", so names may repeat in the list but files may not.
TEST_F (SavedThemes, RepeatedNamesGetNumberedFiles)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (saveThemeFile ("My Theme"));
    const auto& themes = getSavedThemes();
    ASSERT_EQ (themes.size(), 3u);
    const char* files[] = { "My_Theme.vtktheme", "My_Theme_2.vtktheme", "My_Theme_3.vtktheme" };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (themes[i].file, themeFile (files[i]));
        EXPECT_TRUE (themes[i].file.existsAsFile());
        EXPECT_EQ (themes[i].name, "My Theme");
    }
    EXPECT_TRUE (failures.isEmpty());
}

TEST_F (SavedThemes, FileNamesKeepOnlySafeCharacters)
{
    struct Case
    {
        juce::String name, base;
    };
    // A name that leaves nothing usable falls back to "theme", as "..." and the empty one do. In
    // the second case the accented letter and the space after it leave a single underscore between
    // them.
    const Case cases[] = {
        { "...", "theme" },
        { juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 2")), "Caf_2" },
        { "a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j" },
        { "Dark-Mode_1", "Dark-Mode_1" },
        { "", "theme" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (themeFileBaseName (c.name), c.base) << c.name;
}

TEST_F (SavedThemes, SavingStoresTheSkinInUseAsOneLineOfJson)
{
    auto& skins = SkinManager::getInstance();
    skins.setCurrentIndex (4); // Ember
    ASSERT_TRUE (saveThemeFile ("Warm"));
    const auto file = themeFile ("Warm.vtktheme");
    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto parsed = juce::JSON::parse (text);
    auto* obj = parsed.getDynamicObject();
    ASSERT_NE (obj, nullptr);
    const char* order[] = { "name", "version", "background", "headerBg", "accent", "accent2", "noteDefault",
                            "gridLine", "playheadColor", "playColor", "createdDate" };
    ASSERT_EQ (obj->getProperties().size(), (int) std::size (order));
    // The stored order is part of what is checked: a JSON object in JUCE keeps its properties in
    // the order they were set.
    for (int i = 0; i < (int) std::size (order); ++i)
        EXPECT_EQ (obj->getProperties().getName (i).toString(), juce::String (order[i]));
    EXPECT_EQ ((int) obj->getProperty ("version"), 1);
    EXPECT_EQ (obj->getProperty ("background").toString(), "ff1a0a0a");
    EXPECT_EQ (obj->getProperty ("accent").toString(), "fff97316");
    // Requires milliseconds and a time zone, given either as Z or as an offset with a colon, such
    // as +02:00.
    const std::regex iso (R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d))");
    EXPECT_TRUE (std::regex_match (obj->getProperty ("createdDate").toString().toStdString(), iso))
        << obj->getProperty ("createdDate").toString();

    const auto back = SavedTheme::fromFile (file);
    EXPECT_EQ (back.name, "Warm");
    // Closes the round trip: each slot read back from the file must equal the built-in skin that
    // was in use when it was saved.
    for (int slot = 0; slot < SkinManager::numColourSlots; ++slot)
        EXPECT_EQ (back.getColour (slot), skins.getSkin (4).getColour (slot)) << slot;
}

TEST_F (SavedThemes, ColourValuesReadByTheirType)
{
    struct Case
    {
        const char* json;
        std::uint32_t expected;
    };
    // Differs from each colour written in the cases, so a value that was refused can't be mistaken
    // for one that was read.
    constexpr std::uint32_t fallback = 0xff22c55e;
    // Strings are read as hexadecimal, with or without a prefix, and whole numbers as they are:
    // 4278190080 is 0xff000000, which is too large for a signed 32-bit integer. A fraction, a
    // boolean, an object or a missing property gives the fallback.
    const Case cases[] = {
        { R"({"accent": "#FF112233"})", 0xff112233 },
        { R"({"accent": "0xff112233"})", 0xff112233 },
        { R"({"accent": "0f172a"})", 0x000f172a },         // six digits: fully transparent
        { R"({"accent": "1ff0f172a"})", 0xff0f172a },      // low 32 bits
        { R"({"accent": 4278190080})", 0xff000000 },
        { R"({"accent": 1.5})", fallback },
        { R"({"accent": true})", fallback },
        { R"({"accent": {"r": 1}})", fallback },
        { R"({"other": "ff000000"})", fallback },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readThemeColour (juce::JSON::parse (c.json), "accent", fallback), c.expected) << c.json;
}

TEST_F (SavedThemes, ListingSkipsUnreadableAndNamelessFiles)
{
    // A missing name and an empty one are treated differently: this file has none and is listed
    // under its file name with default colours, while Nameless gives "" and is left out.
    writeTheme ("Plain.vtktheme", "[]");
    writeTheme ("Broken.vtktheme", "{\"name\": ");
    writeTheme ("Nameless.vtktheme", R"({"name": ""})");
    writeTheme ("Named.vtktheme", R"({"name": "Sunrise", "background": "ff010203", "createdDate": "then"})");
    writeTheme ("notes.txt", R"({"name": "Not a theme"})");
    // The JSON is sound; the padding of 1100 * 1024 = 1126400 characters is what keeps it off the
    // list.
    writeTheme ("Huge.vtktheme", R"({"name": "Huge", "pad": ")" + juce::String::repeatedString ("x", 1100 * 1024) + "\"}");
    getThemesFolder().getChildFile ("Nested").createDirectory();
    // A valid theme one level down, to show that subfolders are not searched.
    getThemesFolder().getChildFile ("Nested/Deep.vtktheme").replaceWithText (R"({"name": "Deep"})");

    reloadSavedThemes();
    EXPECT_EQ (listedNames(), juce::StringArray ({ "Plain", "Sunrise" }));
    for (const auto& t : getSavedThemes())
    {
        if (t.name == "Plain")
            EXPECT_EQ (t.background, 0xff0f172au);
        else
        {
            EXPECT_EQ (t.background, 0xff010203u);
            EXPECT_EQ (t.createdDate, "then");
            // The file gives no accent2, so the default stays while the colours it does give are
            // taken.
            EXPECT_EQ (t.accent2, 0xff3b82f6u);
        }
    }
    reloadSavedThemes(); // the list is rebuilt, not appended to
    EXPECT_EQ (getSavedThemes().size(), 2u);
}

TEST_F (SavedThemes, ApplyAndDelete)
{
    writeTheme ("Sunrise.vtktheme", R"({"name": "Sunrise", "background": "ff010203", "playColor": "ff040506"})");
    reloadSavedThemes();
    ASSERT_EQ (getSavedThemes().size(), 1u);

    auto& skins = SkinManager::getInstance();
    // Starts from a known built-in skin, so that the two calls with an index outside the list of
    // one would be noticed if they changed it.
    skins.setCurrentIndex (0);
    applySavedTheme (1);
    applySavedTheme (-1);
    EXPECT_EQ (skins.getCurrentIndex(), 0);
    applySavedTheme (0);
    EXPECT_EQ (skins.getCurrentIndex(), skins.getCustomIndex());
    EXPECT_EQ (skins.getCurrentSkin().name, "Sunrise");
    EXPECT_EQ (skins.getCurrentSkin().background, 0xff010203u);
    EXPECT_EQ (skins.getCurrentSkin().play, 0xff040506u);
    // The file sets no note colour, so the theme's default reaches the skin.
    EXPECT_EQ (skins.getCurrentSkin().note, 0xff52ba63u);

    deleteSavedTheme (1); // index equal to the count
    EXPECT_EQ (getSavedThemes().size(), 1u);
    deleteSavedTheme (0);
    EXPECT_TRUE (getSavedThemes().empty());
    EXPECT_FALSE (themeFile ("Sunrise.vtktheme").exists());
}

TEST_F (SavedThemes, AThemeThatCouldNotBeWrittenIsNotListedAndTheUserIsTold)
{
    // The parent must exist for a plain file to take the themes folder's name. With that file in
    // the way the folder can't be created, and the save has to fail.
    getThemesFolder().getParentDirectory().createDirectory();
    getThemesFolder().replaceWithText ("a file where the folder should be");
    EXPECT_FALSE (saveThemeFile ("Lost"));
    EXPECT_TRUE (getSavedThemes().empty());
    ASSERT_EQ (failures.size(), 1);
    EXPECT_TRUE (failures[0].startsWith ("Save Theme|Failed to save theme to:\n"));
    EXPECT_TRUE (failures[0].contains ("Lost.vtktheme"));
}

TEST (GradientPresets, BuiltInList)
{
    const auto presets = makeGradientPresets();
    ASSERT_EQ (presets.size(), 8u);
    // Compared as UTF-8 bytes, because the name holds an arrow (e2 86 92) outside ASCII.
    EXPECT_EQ (presets[0].name.toStdString(), "Cool \xe2\x86\x92 Hot");
    EXPECT_EQ (presets[5].name, "Mono Fade");
    EXPECT_EQ (presets[5].stops.size(), 2u);
    EXPECT_EQ (presets[6].name, "Rainbow");
    EXPECT_EQ (presets[6].stops.size(), 7u);
    for (const auto& p : presets)
    {
        EXPECT_FLOAT_EQ (p.stops.front().p, 0.0f) << p.name;
        EXPECT_FLOAT_EQ (p.stops.back().p, 1.0f) << p.name;
        // Starts at 1 because each stop is compared with the one before it. Strictly rising values
        // from 0 to 1 mean that no two neighbours coincide.
        for (size_t i = 1; i < p.stops.size(); ++i)
            EXPECT_LT (p.stops[i - 1].p, p.stops[i].p) << p.name;
    }
    EXPECT_EQ (presets[1].stops[2].c, 0xffffffffu);
}
