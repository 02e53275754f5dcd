/*
 * Gives the Design panel tests a roll with its own temporary settings file and a known skin and
 * theme state. The constructor points the world at those settings and resets the process-wide
 * theme list, failure notifier and skin; the destructor puts shared state back so one test cannot
 * colour the next. Tests open a panel, read its layout from the roll's present state, then press
 * or type at the rectangles found there.
 */
#pragma once
#include "pianoroll/ToolPressSupport.h"
#include "support/TempFolder.h"
#include "services/GlobalSettings.h"
#include "services/SavedThemes.h"
#include "services/ShortcutRegistry.h"
#include "services/SkinManager.h"
#include "pianoroll/panels/design/DesignPanel.h"
#include "pianoroll/panels/design/NoteDesignPanel.h"
#include "pianoroll/tools/ChromePressTestSupport.h"

#include <gtest/gtest.h>

namespace vt::test
{
/** A roll tall enough for the Design panel's full height, with a settings file of its own;
    the process-wide skin and saved themes are put back afterwards. */
struct DesignFixture : ChromeFixture
{
    explicit DesignFixture (int width = 1000, int height = 900) : ChromeFixture (width, height)
    {
        settings = std::make_unique<GlobalSettings> (folder.get().getChildFile ("settings.json"), registry);
        world->settings = settings.get();
        world->settingsSaves = 0;
        vt::test::pickTool (roll, RollTool::pencil);
        getSavedThemes().clear();
        setThemeFailureNotifier ([this] (const juce::String& title, const juce::String&) { themeFailures.add (title); });
        SkinManager::getInstance().setCurrentIndex (0);
    }
    ~DesignFixture()
    {
        // The world holds a raw pointer to settings this fixture owns, so it is cleared before the
        // members are destroyed.
        world->settings = nullptr;
        // The notifier captures this fixture, so it must go before themeFailures does.
        setThemeFailureNotifier ({});
        getSavedThemes().clear();
        SkinManager::getInstance().restoreFromXml (*skinBefore);
        SkinManager::getInstance().setCustomName ("Custom");
    }

    vt::roll::DesignLayout design() const { return vt::roll::designLayoutFor (roll); }
    vt::roll::NoteDesignLayout noteDesign() const { return vt::roll::noteDesignLayoutFor (roll); }
    void openDesign()
    {
        roll.designPanelOpen = true;
        paint();
    }
    juce::Image image() { return paintToImage (roll, roll.getWidth(), roll.getHeight()); }
    void type (const juce::String& text)
    {
        for (auto c : text)
            roll.keyPressed (juce::KeyPress (static_cast<int> (c), {}, c));
    }
    void key (int code) { roll.keyPressed (juce::KeyPress (code)); }

    TempFolder folder;
    ShortcutRegistry registry;
    std::unique_ptr<GlobalSettings> settings;
    juce::StringArray themeFailures;
    // Member initialisers run before the constructor body, so this holds the skin as it was before
    // index 0 is selected.
    std::unique_ptr<juce::XmlElement> skinBefore = SkinManager::getInstance().createXml();
};

inline bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 6)
{
    // Alpha is not compared. With the default tolerance, 100 matches 106 but not 107.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace vt::test
