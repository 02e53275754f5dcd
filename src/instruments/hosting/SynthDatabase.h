#pragma once
#include "core/model/SynthCompatInfo.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

/** What the synth browser knows of the installed instruments: scan results, compatibility
    tiers and MPE guides. Made on first use by VeltrancioAudioProcessor::getSynthDatabase. */
class SynthDatabase
{
public:
    /** Called on the message thread when the database changed (empty unless set). */
    std::function<void()> onChanged;

    SynthDatabase() = default;
    SynthDatabase (const SynthDatabase&) = delete;
    SynthDatabase& operator= (const SynthDatabase&) = delete;

    /** Starts the compatibility-list download the first time it is called (any thread; the
        scans call it); later calls do nothing. */
    void startCompatListDownload();
    bool hasStartedCompatListDownload() const noexcept { return compatDownloadStarted.load(); }
    /** Starts one download for this database; set by the owner, empty: no download. */
    std::function<void()> compatListDownloader;

    /** Adds or replaces the downloaded entries, then calls onChanged once (message thread). */
    void mergeCompatEntries (const SynthCompatList&);
    /** The downloaded entry for a plug-in name (any thread). */
    std::optional<SynthCompatInfo> findCompatEntry (const juce::String& pluginName) const;
    /** A copy of the downloaded list (any thread). */
    SynthCompatList getCompatEntries() const;

private:
    std::atomic<bool> compatDownloadStarted { false };
    mutable std::mutex compatMutex;
    SynthCompatList compatEntries;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SynthDatabase)
};
