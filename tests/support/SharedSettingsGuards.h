#pragma once
#include "services/GlobalSettings.h"
#include "services/ShortcutRegistry.h"

#include <juce_core/juce_core.h>

namespace vt::test
{
/** Puts the process-wide key bindings and modifier choices back as they were when it was
    made, however the test ends (a failed ASSERT included). */
class ScopedShortcuts
{
public:
    explicit ScopedShortcuts (ShortcutRegistry& r = ShortcutRegistry::getInstance())
        : registry (r), keys (r.createShortcutsJson()), modifiers (r.createModifiersJson())
    {
    }
    ~ScopedShortcuts()
    {
        registry.resetToDefaults();
        registry.loadShortcutsJson (keys);
        registry.loadModifiersJson (modifiers);
    }
    ScopedShortcuts (const ScopedShortcuts&) = delete;
    ScopedShortcuts& operator= (const ScopedShortcuts&) = delete;

private:
    ShortcutRegistry& registry;
    const juce::var keys, modifiers;
};

/** Puts the process-wide preferences (and the key bindings they carry) back as they were when
    it was made: the settings file is written back and read again at the end, so a test may
    change fields and call setters freely. */
class ScopedGlobalSettings
{
public:
    ScopedGlobalSettings()
    {
        auto& s = GlobalSettings::getInstance();
        s.save(); // the file now holds exactly what is in memory
        file = GlobalSettings::getSettingsFile();
        text = file.loadFileAsString();
        lastBrowseDirectory = s.lastBrowseDirectory;
        defaultMidiDirectory = s.defaultMidiDirectory;
    }
    ~ScopedGlobalSettings()
    {
        auto& s = GlobalSettings::getInstance();
        file.replaceWithText (text);
        // Reading overlays the stored bindings on the current ones, so start from the defaults.
        ShortcutRegistry::getInstance().resetToDefaults();
        s.load();
        s.lastBrowseDirectory = lastBrowseDirectory;
        s.defaultMidiDirectory = defaultMidiDirectory;
    }
    ScopedGlobalSettings (const ScopedGlobalSettings&) = delete;
    ScopedGlobalSettings& operator= (const ScopedGlobalSettings&) = delete;

private:
    juce::File file;
    juce::String text, lastBrowseDirectory, defaultMidiDirectory;
};
/** Copies a process-wide value (a list, a flag) and writes the copy back at the end. */
template <typename T>
class ScopedRestore
{
public:
    explicit ScopedRestore (T& v) : value (v), saved (v) {}
    ~ScopedRestore() { value = saved; }
    ScopedRestore (const ScopedRestore&) = delete;
    ScopedRestore& operator= (const ScopedRestore&) = delete;

private:
    T& value;
    const T saved;
};
} // namespace vt::test
