/*
 * Guards the compatibility entries with compatMutex, so merging them and looking them up may
 * happen on different threads. Lookups return copies, which stay valid after a later merge.
 */
#include "instruments/hosting/SynthDatabase.h"

void SynthDatabase::startCompatListDownload()
{
    // exchange returns the old value, so even among simultaneous calls just the first goes on to
    // the downloader.
    if (compatDownloadStarted.exchange (true))
        return;
    if (compatListDownloader)
        compatListDownloader();
}

void SynthDatabase::mergeSynthCompatEntries (const SynthCompatList& entries)
{
    {
        // The inner scope drops the lock before onChanged runs; a listener that calls
        // findCompatEntry would otherwise deadlock.
        const std::lock_guard<std::mutex> lock (compatMutex);
        for (const auto& [key, info] : entries)
            compatEntries[key] = info;
    }
    if (onChanged)
        onChanged();
}

std::optional<SynthCompatInfo> SynthDatabase::findCompatEntry (const juce::String& pluginName) const
{
    // Merged keys are stored as they come, so they must already be lower case and trimmed to be
    // found here.
    const auto key = pluginName.toLowerCase().trim();
    const std::lock_guard<std::mutex> lock (compatMutex);
    if (const auto it = compatEntries.find (key); it != compatEntries.end())
        return it->second;
    return std::nullopt;
}

SynthCompatList SynthDatabase::getCompatEntries() const
{
    const std::lock_guard<std::mutex> lock (compatMutex);
    return compatEntries;
}
