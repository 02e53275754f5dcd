/*
 * Resolves a folder afresh on each call: an override in the shared table wins, then an absolute
 * path from the environment, then the platform's location. One mutex guards the table, which is
 * indexed by the enum's value. A scoped override saves the whole table and later puts it back, so
 * nested ones must end in reverse order.
 */
#include "platform/SpecialFolders.h"

#include <array>
#include <mutex>

namespace vt::platform
{
namespace
{
std::mutex overrideMutex;
std::array<juce::File, 4> overrides;

const char* envName (Folder f)
{
    switch (f)
    {
        case Folder::desktop: return "VELTRANCIO_DESKTOP_DIR";
        case Folder::temp: return "VELTRANCIO_TEMP_DIR";
        case Folder::documents: return "VELTRANCIO_DOCUMENTS_DIR";
        case Folder::appData: break;
    }
    return "VELTRANCIO_APPDATA_DIR";
}

juce::File systemDefault (Folder f)
{
    switch (f)
    {
        case Folder::desktop:
            return juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
        case Folder::temp:
            return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Veltrancio");
        case Folder::documents:
            return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
        case Folder::appData: break;
    }
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Veltrancio");
}
} // namespace

juce::File folder (Folder f)
{
    {
        const std::lock_guard<std::mutex> lock (overrideMutex);
        const auto& o = overrides[static_cast<size_t> (f)];
        // The copy returned is made before the lock is released.
        if (o != juce::File())
            return o;
    }
    const auto env = juce::SystemStats::getEnvironmentVariable (envName (f), {});
    // A relative path counts as unset: "cache" falls through to the platform's location.
    if (env.isNotEmpty() && juce::File::isAbsolutePath (env))
        return juce::File (env);
    return systemDefault (f);
}

void setFolderOverride (Folder f, const juce::File& dir)
{
    const std::lock_guard<std::mutex> lock (overrideMutex);
    overrides[static_cast<size_t> (f)] = dir;
}

ScopedFolderOverride::ScopedFolderOverride (const juce::File& root)
{
    const std::lock_guard<std::mutex> lock (overrideMutex);
    // Must follow the enum's order: Folder::temp is 2, so names[2] is "temp".
    const char* names[] = { "appdata", "desktop", "temp", "documents" };
    for (size_t i = 0; i < overrides.size(); ++i)
    {
        previous[i] = overrides[i];
        overrides[i] = root.getChildFile (names[i]);
    }
}

// Restoring the saved table also undoes any setFolderOverride call made during this object's life.
ScopedFolderOverride::~ScopedFolderOverride()
{
    const std::lock_guard<std::mutex> lock (overrideMutex);
    for (size_t i = 0; i < overrides.size(); ++i)
        overrides[i] = previous[i];
}
} // namespace vt::platform
