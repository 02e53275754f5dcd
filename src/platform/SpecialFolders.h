#pragma once
#include <juce_core/juce_core.h>

/** Where the plug-in keeps its files. Each folder can be redirected: first by an
    override set in code (tests), then by an environment variable (users, CI),
    else the platform's own location. Nothing here creates a folder; callers
    create what they write into. */
namespace vt::platform
{
enum class Folder
{
    appData, ///< settings, caches, logs, user presets: VELTRANCIO_APPDATA_DIR, else ~/.config/Veltrancio
    desktop, ///< marker files and dumps: VELTRANCIO_DESKTOP_DIR, else the user's desktop
    temp,    ///< scratch files: VELTRANCIO_TEMP_DIR, else the system temp folder + /Veltrancio
    documents ///< the user's own files (LFO presets): VELTRANCIO_DOCUMENTS_DIR, else ~/Documents
};

juce::File folder (Folder);

inline juce::File appDataFolder() { return folder (Folder::appData); }
inline juce::File desktopFolder() { return folder (Folder::desktop); }
inline juce::File tempFolder() { return folder (Folder::temp); }
inline juce::File documentsFolder() { return folder (Folder::documents); }

/** Redirects a folder for this process; an empty File removes the override. */
void setFolderOverride (Folder, const juce::File&);

/** Redirects every folder into subfolders of root while alive (tests). */
class ScopedFolderOverride
{
public:
    explicit ScopedFolderOverride (const juce::File& root);
    ~ScopedFolderOverride();
    ScopedFolderOverride (const ScopedFolderOverride&) = delete;
    ScopedFolderOverride& operator= (const ScopedFolderOverride&) = delete;

private:
    juce::File previous[4];
};
} // namespace vt::platform
