#pragma once
#include "model/SynthCompatInfo.h"
#include "instruments/hosting/SynthEntry.h"
#include "instruments/hosting/SynthGuideTable.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

/** What the synth browser knows of the installed instruments: scan results, compatibility
    tiers and MPE guides. Made on first use by VeltrancioAudioProcessor::getSynthDatabase.

    The list (`entries`) belongs to the message thread. Scans run one at a time on a worker of
    the database: each builds a new list from the disk and hands it back to the message
    thread, where it is swapped in; a scan asked for while another runs waits its turn.
    Destroying the database cancels a running scan and waits for its worker. */
class SynthDatabase
{
public:
    /** Called on the message thread when the database changed (empty unless set). */
    std::function<void()> onChanged;

    SynthDatabase() = default;
    ~SynthDatabase();
    SynthDatabase (const SynthDatabase&) = delete;
    SynthDatabase& operator= (const SynthDatabase&) = delete;

    /** Starts the compatibility-list download the first time it is called (any thread; the
        scans call it); later calls do nothing. */
    void startCompatListDownload();
    bool hasStartedCompatListDownload() const noexcept { return compatDownloadStarted.load(); }
    /** Starts one download for this database; set by the owner, empty: no download. */
    std::function<void()> compatListDownloader;

    /** Adds or replaces the downloaded entries, then calls onChanged once (message thread). */
    void mergeSynthCompatEntries (const SynthCompatList&);
    /** The downloaded entry for a plug-in name (any thread). */
    std::optional<SynthCompatInfo> findCompatEntry (const juce::String& pluginName) const;
    /** A copy of the downloaded list (any thread). */
    SynthCompatList getCompatEntries() const;

    //==============================================================================
    /** The detected plug-ins, sorted by name and free of duplicates (message thread). */
    SynthEntryList entries;
    const SynthGuideTable& guides = vt::synths::guideTable();

    /** The folders the scans search, read on the message thread when a scan starts; set by
        the owner (the default and the user's folders). Empty: nothing is scanned. */
    std::function<std::vector<juce::File>()> scanDirectories;
    /** The folder of "scan_results.cache" and "fx_cache.txt"; set by the owner. */
    juce::File dataFolder;

    juce::File getScanResultsFile() const;
    juce::File getEffectListFile() const;

    /** Replaces the list with the scan cache's; true when at least one entry was read. A
        missing or empty file leaves the list as it is. */
    bool loadScanCache();
    /** The entries of one tier, in list order; an index out of range gives a default entry. */
    SynthEntryList getEntriesOfTier (int tier) const;
    SynthEntry getEntry (int index) const;
    /** A Deep Scan has completed or the scan cache was read. */
    bool hasScanned() const noexcept { return scanned; }

    /** Sets tier and note of a newly found entry (any thread). */
    void categorise (SynthEntry&) const;

    //==============================================================================
    enum class ScanKind
    {
        quick,
        deep
    };
    /** Runs a scan on the worker; `done` is called on the message thread once its result is
        in `entries` (not when the database is destroyed first). Message thread. */
    void startScan (ScanKind, std::function<void()> done = {});
    bool isScanning() const noexcept { return scanBusy; }
    /** The same scans on the calling thread, swapping the result in at once. */
    void quickScan();
    void deepScan();

private:
    struct ScanRequest
    {
        ScanKind kind;
        std::function<void()> done;
    };
    struct ScanResult;
    void runNextScan();
    ScanResult scanOnWorker (ScanKind, const SynthEntryList& snapshot, const std::vector<juce::File>& folders) const;
    void applyScanResult (ScanResult&&);
    std::vector<juce::File> getScanDirectories() const;

    std::atomic<bool> compatDownloadStarted { false };
    mutable std::mutex compatMutex;
    SynthCompatList compatEntries;

    bool scanned = false;
    bool scanBusy = false;
    std::deque<ScanRequest> pendingScans;
    std::thread worker;
    std::atomic<bool> cancelScan { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (SynthDatabase)
};
