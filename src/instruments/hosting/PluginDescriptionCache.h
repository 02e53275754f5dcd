#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** One description XML per plug-in file in "plugin_cache" of the application-data folder,
    so a plug-in file is scanned (which runs its code) only once.

    An entry holds only while the plug-in's binary keeps the size and modification time it
    had when scanned. A VST3 bundle is a folder: its binary is the shared object inside
    "Contents/x86_64-linux". Any thread: entries are written through a temporary file. */
namespace vt::hosting
{
/** An entry is a few hundred bytes; a larger file is damaged. */
inline constexpr std::size_t maxCacheEntryBytes = 64 * 1024;

juce::File getCacheFolder();
/** The folder + the decimal 64-bit hash of the full path + ".xml". */
juce::File getCacheFileFor (const juce::String& pluginPath);

/** The file whose size and time stand for the plug-in: a bundle's shared object, else the file. */
juce::File pluginBinaryOf (const juce::File& plugin);

/** A valid entry's description. A stale entry is deleted; a damaged one (larger than
    maxCacheEntryBytes, not UTF-8 or not XML the guards of vt::safetext pass) is left for the
    next scan to overwrite. */
std::optional<juce::PluginDescription> loadCachedDescription (const juce::String& pluginPath);

/** Writes the entry for the plug-in file; false when the folder or file cannot be written. */
bool saveCachedDescription (const juce::PluginDescription&, const juce::String& pluginPath);
} // namespace vt::hosting
