#pragma once
#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

/** A named set of the eight skin colours, kept by the user as a ".vtktheme" file. */
struct SavedTheme
{
    juce::String name; ///< a theme with an empty name is never listed
    std::uint32_t background = 0xff0f172a;
    std::uint32_t headerBg = 0xff0a0f1a;
    std::uint32_t accent = 0xff22c55e;
    std::uint32_t accent2 = 0xff3b82f6;
    std::uint32_t noteDefault = 0xff52ba63;
    std::uint32_t gridLine = 0xff1e293b;
    std::uint32_t playheadColor = 0xfffbbf24;
    std::uint32_t playColor = 0xff22c55e;
    juce::File file;
    juce::String createdDate;

    /** Colours in skin slot order (0 background .. 7 play). */
    std::uint32_t getColour (int slot) const noexcept;
    void setColour (int slot, std::uint32_t argb) noexcept;

    /** Reads a theme file; the name is empty when the file is not JSON. */
    static SavedTheme fromFile (const juce::File&);
};

/** The process-wide list the design panel shows; indexes into it select a theme. */
std::vector<SavedTheme>& getSavedThemes();

/** "Themes" in the application-data folder (not created here). */
juce::File getThemesFolder();

/** One colour property: a string's hexadecimal digits in order, an integer's low 32 bits,
    anything else the default. */
std::uint32_t readThemeColour (const juce::var& parsed, const juce::Identifier& key, std::uint32_t defaultColour);

/** Appends every "*.vtktheme" file directly inside folder whose theme has a name. */
void loadSavedThemes (const juce::File& folder);
/** Empties the list and reads it again from the themes folder (each new piano roll does). */
void reloadSavedThemes();

/** Saves the current skin's colours as a new theme file and lists it. When the file cannot
    be written the theme is not listed, the user is told, and false is returned. */
bool saveThemeFile (const juce::String& name);
/** Writes one theme to its file as a single line of JSON; false when it could not be written. */
bool writeThemeJson (const SavedTheme&);
/** Deletes the theme's file and removes it from the list; an index out of range does nothing. */
void deleteSavedTheme (int index);
/** Makes the theme the Custom skin (colours and name) and selects it. */
void applySavedTheme (int index);

/** The file name (without extension) a theme name is saved under. */
juce::String themeFileBaseName (const juce::String& themeName);

/** Tells the user about a failed save (title, message). By default a warning alert window;
    tests install their own. */
using ThemeFailureNotifier = std::function<void (const juce::String& title, const juce::String& message)>;
void setThemeFailureNotifier (ThemeFailureNotifier);
