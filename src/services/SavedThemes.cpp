/*
 * Keeps a process-wide list of colour themes alongside the JSON files they are stored in. Loading
 * turns a file into a SavedTheme, with the struct's own colours standing in for missing ones;
 * saving copies the current skin's colours, writes a new file and only then extends the list.
 * Deleting and applying find a theme by its position, so an index held across a reload or a
 * deletion may mean another theme. File properties and skin slots meet through colourKeys, whose
 * order getColour and setColour follow.
 */
#include "services/SavedThemes.h"

#include "services/AtomicTextFile.h"
#include "services/GlobalSettings.h"
#include "services/SkinManager.h"
#include "platform/SafeText.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A file of exactly 1048576 bytes is still read; one byte more and fromFile leaves it alone.
constexpr juce::int64 maxThemeFileBytes = 1024 * 1024;

// The position is the slot number: entry 3, "accent2", pairs with case 3 in getColour and
// setColour. Reordering the entries would put the colours of existing files into other slots.
constexpr const char* colourKeys[SkinManager::numColourSlots] = {
    "background", "headerBg", "accent", "accent2", "noteDefault", "gridLine", "playheadColor", "playColor"
};

ThemeFailureNotifier& failureNotifier()
{
    // Starts out empty, which reportFailure takes as the request for an alert window.
    static ThemeFailureNotifier notifier;
    return notifier;
}

void reportFailure (const juce::String& title, const juce::String& message)
{
    if (const auto& notify = failureNotifier())
        notify (title, message);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

juce::String hexColour (std::uint32_t argb)
{
    // 0xff22c55e becomes "ff22c55e" and 0x000000ff becomes just "ff"; readThemeColour turns both
    // back into the same number.
    return juce::String::toHexString ((juce::int64) argb); // lower case, no leading zeros
}

bool isHexDigit (juce::juce_wchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
} // namespace

std::uint32_t SavedTheme::getColour (int slot) const noexcept
{
    // A slot outside 0 to 7 reads as 0 here and is ignored by setColour.
    switch (slot)
    {
        case 0: return background;
        case 1: return headerBg;
        case 2: return accent;
        case 3: return accent2;
        case 4: return noteDefault;
        case 5: return gridLine;
        case 6: return playheadColor;
        case 7: return playColor;
        default: break;
    }
    return 0;
}

void SavedTheme::setColour (int slot, std::uint32_t argb) noexcept
{
    switch (slot)
    {
        case 0: background = argb; break;
        case 1: headerBg = argb; break;
        case 2: accent = argb; break;
        case 3: accent2 = argb; break;
        case 4: noteDefault = argb; break;
        case 5: gridLine = argb; break;
        case 6: playheadColor = argb; break;
        case 7: playColor = argb; break;
        default: break;
    }
}

std::uint32_t readThemeColour (const juce::var& parsed, const juce::Identifier& key, std::uint32_t defaultColour)
{
    const auto* obj = parsed.getDynamicObject();
    if (obj == nullptr || ! obj->hasProperty (key))
        return defaultColour;
    const auto v = obj->getProperty (key);
    if (v.isString())
    {
        std::uint32_t value = 0;
        // Characters that are not hexadecimal digits are skipped, so "#ff22c55e" gives 0xff22c55e.
        // Beyond eight digits the earliest are shifted out, and a string with no digits gives 0
        // rather than the default.
        for (const auto c : v.toString())
            if (isHexDigit (c))
                value = (value << 4) | (std::uint32_t) juce::CharacterFunctions::getHexDigitValue (c);
        return value;
    }
    // 4280468830 (0xff22c55e) is too large for a 32-bit signed int and arrives as int64, so both
    // integer kinds are accepted. The mask keeps the low 32 bits.
    if (v.isInt() || v.isInt64())
        return (std::uint32_t) ((juce::int64) v & 0xffffffff);
    return defaultColour;
}

SavedTheme SavedTheme::fromFile (const juce::File& f)
{
    SavedTheme theme;
    theme.file = f;
    // Checked before loading, so a huge file never reaches memory. The early returns leave the
    // name empty, and that is what makes loadSavedThemes drop the theme.
    if (f.getSize() > maxThemeFileBytes)
        return theme; // a theme is a few hundred bytes; anything this large is not one
    const auto parsed = vt::safetext::parseJson (f.loadFileAsString());
    if (! parsed.isObject() && ! parsed.isArray())
        return theme;
    const auto* obj = parsed.getDynamicObject();
    // Only a missing "name" falls back to the file name; one that is present but empty stays empty
    // and keeps the theme off the list.
    theme.name = (obj != nullptr && obj->hasProperty ("name")) ? obj->getProperty ("name").toString()
                                                                : f.getFileNameWithoutExtension();
    if (obj != nullptr && obj->hasProperty ("createdDate"))
        theme.createdDate = obj->getProperty ("createdDate").toString();
    const SavedTheme defaults;
    for (int slot = 0; slot < SkinManager::numColourSlots; ++slot)
        theme.setColour (slot, readThemeColour (parsed, colourKeys[slot], defaults.getColour (slot)));
    return theme;
}

std::vector<SavedTheme>& getSavedThemes()
{
    static std::vector<SavedTheme> themes;
    return themes;
}

juce::File getThemesFolder() { return GlobalSettings::getAppDataFolder().getChildFile ("Themes"); }

void loadSavedThemes (const juce::File& folder)
{
    auto& themes = getSavedThemes();
    // Nothing is cleared here: a second call for the same folder would list its themes twice,
    // which is why reloadSavedThemes empties the list first.
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.vtktheme"))
        if (auto theme = SavedTheme::fromFile (f); theme.name.isNotEmpty())
            themes.push_back (std::move (theme));
}

void reloadSavedThemes()
{
    getSavedThemes().clear();
    const auto folder = getThemesFolder();
    folder.createDirectory();
    loadSavedThemes (folder);
}

juce::String themeFileBaseName (const juce::String& themeName)
{
    juce::String base;
    for (auto c : themeName)
    {
        // Replacement comes before the filter, so these characters survive as underscores while
        // others outside the allowed set vanish: "My Theme: 1" becomes "My_Theme__1".
        if (juce::String (" /\\:*?\"<>|").containsChar (c))
            c = '_';
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            base += juce::String::charToString (c);
    }
    return base.isEmpty() ? juce::String ("theme") : base;
}

bool writeThemeJson (const SavedTheme& theme)
{
    auto obj = std::make_unique<juce::DynamicObject>();
    obj->setProperty ("name", theme.name);
    obj->setProperty ("version", 1);
    for (int slot = 0; slot < SkinManager::numColourSlots; ++slot)
        obj->setProperty (colourKeys[slot], hexColour (theme.getColour (slot)));
    obj->setProperty ("createdDate", theme.createdDate);
    // The var takes over the released object and frees it through its reference count.
    const auto text = juce::JSON::toString (juce::var (obj.release()), true);
    return vt::files::replaceWithTextAtomically (theme.file, text);
}

bool saveThemeFile (const juce::String& name)
{
    const auto folder = getThemesFolder();
    folder.createDirectory();

    SavedTheme theme;
    theme.name = name;
    theme.createdDate = juce::Time::getCurrentTime().toISO8601 (true);
    const auto& skin = SkinManager::getInstance().getCurrentSkin();
    for (int slot = 0; slot < SkinManager::numColourSlots; ++slot)
        theme.setColour (slot, skin.getColour (slot));

    const auto base = themeFileBaseName (name);
    theme.file = folder.getChildFile (base + ".vtktheme");
    // Existing files are never overwritten: a second "Neon" goes to "Neon_2.vtktheme", a third to
    // "Neon_3.vtktheme". The name inside the file stays "Neon".
    for (int n = 2; theme.file.exists(); ++n)
        theme.file = folder.getChildFile (base + "_" + juce::String (n) + ".vtktheme");

    if (! writeThemeJson (theme))
    {
        reportFailure ("Save Theme", "Failed to save theme to:\n" + theme.file.getFullPathName());
        return false;
    }
    getSavedThemes().push_back (std::move (theme));
    return true;
}

void deleteSavedTheme (int index)
{
    auto& themes = getSavedThemes();
    if (index < 0 || index >= (int) themes.size())
        return;
    // f refers into the list element, so the file has to be dealt with before the erase below.
    if (const auto& f = themes[(size_t) index].file; f.existsAsFile())
        f.deleteFile();
    themes.erase (themes.begin() + index);
}

void applySavedTheme (int index)
{
    const auto& themes = getSavedThemes();
    if (index < 0 || index >= (int) themes.size())
        return;
    const auto& theme = themes[(size_t) index];
    auto& skins = SkinManager::getInstance();
    // Colours and name go in first, so the custom skin already holds the whole theme when it is
    // selected.
    for (int slot = 0; slot < SkinManager::numColourSlots; ++slot)
        skins.setCustomColour (slot, theme.getColour (slot));
    skins.setCustomName (theme.name);
    skins.setCurrentIndex (skins.getCustomIndex());
}

// Passing an empty function brings the alert window back.
void setThemeFailureNotifier (ThemeFailureNotifier notifier) { failureNotifier() = std::move (notifier); }
