/*
 * Stores scanned plug-in descriptions as XML files, each stamped with the size and time of the
 * plug-in's binary. Saving adds the stamps to the description's own element. Loading takes them
 * afresh from the binary on disk and returns the description only if both match, otherwise
 * nothing.
 */
#include "instruments/hosting/PluginDescriptionCache.h"

#include "platform/SafeText.h"
#include "platform/SpecialFolders.h"

#include <cstdlib>

namespace vt::hosting
{
namespace
{
constexpr const char* sizeAttribute = "_cachedFileSize";
constexpr const char* timeAttribute = "_cachedFileTime";
constexpr const char* pathAttribute = "_cachedFilePath";

juce::String sizeText (const juce::File& binary)
{
    // Cut to 32 bits, so a file over 2 GB may give a negative number. Saving and loading cut
    // alike, so the comparison still holds.
    return juce::String ((int) (juce::int32) binary.getSize());
}

juce::String timeText (const juce::File& binary)
{
    return juce::String (binary.getLastModificationTime().toMilliseconds());
}
} // namespace

juce::File getCacheFolder()
{
    return vt::platform::appDataFolder().getChildFile ("plugin_cache");
}

juce::File getCacheFileFor (const juce::String& pluginPath)
{
    return getCacheFolder().getChildFile (juce::String (pluginPath.hashCode64()) + ".xml");
}

juce::File pluginBinaryOf (const juce::File& plugin)
{
    if (! plugin.isDirectory())
        return plugin;
    const auto binaries = plugin.getChildFile ("Contents").getChildFile ("x86_64-linux")
                              .findChildFiles (juce::File::findFiles, false, "*.so");
    // The shared object named after the bundle is preferred: "Synth.vst3" looks for "Synth.so".
    // Failing that, the first one found serves, or an empty File if there is none.
    const auto preferred = plugin.getChildFile ("Contents/x86_64-linux").getChildFile (plugin.getFileNameWithoutExtension() + ".so");
    if (preferred.existsAsFile())
        return preferred;
    return binaries.isEmpty() ? juce::File() : binaries.getFirst();
}

std::optional<juce::PluginDescription> loadCachedDescription (const juce::String& pluginPath)
{
    const auto cacheFile = getCacheFileFor (pluginPath);
    if (! cacheFile.existsAsFile())
        return std::nullopt;
    const auto xml = vt::safetext::parseXmlFile (cacheFile, maxCacheEntryBytes);
    if (xml == nullptr)
        return std::nullopt;

    const auto binary = pluginBinaryOf (juce::File (pluginPath));
    const int cachedSize = std::atoi (xml->getStringAttribute (sizeAttribute, "-1").toRawUTF8());
    // A plug-in that has been removed, or a bundle without a shared object, also counts as stale.
    if (! binary.existsAsFile() || cachedSize != sizeText (binary).getIntValue()
        || xml->getStringAttribute (timeAttribute) != timeText (binary))
    {
        cacheFile.deleteFile();
        return std::nullopt;
    }

    juce::PluginDescription description;
    if (! description.loadFromXml (*xml))
        return std::nullopt;
    return description;
}

bool saveCachedDescription (const juce::PluginDescription& description, const juce::String& pluginPath)
{
    const auto cacheFile = getCacheFileFor (pluginPath);
    if (! getCacheFolder().createDirectory())
        return false;
    const auto xml = description.createXml();
    if (xml == nullptr)
        return false;
    const auto binary = pluginBinaryOf (juce::File (pluginPath));
    xml->setAttribute (sizeAttribute, sizeText (binary));
    xml->setAttribute (timeAttribute, timeText (binary));
    xml->setAttribute (pathAttribute, pluginPath);
    // The entry is written in full before it replaces the old one, so a failed write leaves the
    // old entry in place.
    const juce::TemporaryFile temp (cacheFile);
    return xml->writeTo (temp.getFile()) && temp.overwriteTargetFileWithTemporary();
}
} // namespace vt::hosting
