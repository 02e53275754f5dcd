/*
 * Runs plug-in scans and applies their results to the entry list, either directly in the caller or
 * through a queue served by one worker thread at a time. startScan queues a request, runNextScan
 * hands the worker copies of the list and folders, and the result returns through the message
 * thread, which applies it and starts the next request. The list, the queue and scanBusy have no
 * lock, so the worker must not touch them. What it does read from the object is the cancel flag,
 * the locked compatibility entries, the guides and the data folder.
 */
#include "instruments/hosting/SynthDatabase.h"

#include "instruments/hosting/SynthCacheFiles.h"
#include "instruments/hosting/SynthCatalogue.h"
#include "instruments/hosting/SynthScans.h"

#include <juce_events/juce_events.h>

struct SynthDatabase::ScanResult
{
    ScanKind kind = ScanKind::quick;
    SynthEntryList list; ///< Quick Scan: the finds; Deep Scan: the whole new list
};

SynthDatabase::~SynthDatabase()
{
    // The flag comes before the join, because the scan polls it and ends early. The join must
    // finish before the members go, as the worker uses them through `this`.
    cancelScan = true;
    if (worker.joinable())
        worker.join();
}

juce::File SynthDatabase::getScanResultsFile() const
{
    return dataFolder.getFullPathName().isEmpty() ? juce::File() : dataFolder.getChildFile ("scan_results.cache");
}

juce::File SynthDatabase::getEffectListFile() const
{
    return dataFolder.getFullPathName().isEmpty() ? juce::File() : dataFolder.getChildFile ("fx_cache.txt");
}

bool SynthDatabase::loadScanCache()
{
    const auto text = vt::synths::readTextUpTo (getScanResultsFile(), vt::synths::maxScanCacheBytes);
    if (! text)
        return false;
    auto contents = vt::synths::parseScanCache (*text);
    if (! contents.hasLines)
        return false;
    // The swap precedes the empty check: a cache that has lines but yields no entries empties the
    // current list and returns false, with `scanned` unchanged.
    entries.swapWith (contents.entries);
    if (entries.isEmpty())
        return false;
    vt::synths::sortEntries (entries);
    vt::synths::mergeDuplicates (entries);
    scanned = true;
    return true;
}

SynthEntryList SynthDatabase::getEntriesOfTier (int tier) const
{
    SynthEntryList out;
    for (const auto& e : entries)
        if (e.tier == tier)
            out.add (e);
    return out;
}

SynthEntry SynthDatabase::getEntry (int index) const
{
    // An index of -1 or one past the end gives a default entry: empty path, tier Unknown.
    return juce::isPositiveAndBelow (index, entries.size()) ? entries.getReference (index) : SynthEntry {};
}

void SynthDatabase::categorise (SynthEntry& e) const
{
    vt::synths::categorise (e, getCompatEntries(), guides, getEffectListFile());
}

std::vector<juce::File> SynthDatabase::getScanDirectories() const
{
    return scanDirectories ? scanDirectories() : std::vector<juce::File> {};
}

SynthDatabase::ScanResult SynthDatabase::scanOnWorker (ScanKind kind, const SynthEntryList& snapshot,
                                                       const std::vector<juce::File>& folders) const
{
    ScanResult result;
    result.kind = kind;
    if (kind == ScanKind::quick)
    {
        result.list = vt::synths::quickScanFinds (snapshot, folders, guides, &cancelScan);
        return result;
    }
    // Copied once for the whole walk; calling the member categorise() instead would lock and copy
    // the entries for each plug-in found.
    const auto compat = getCompatEntries();
    const auto effectList = getEffectListFile();
    result.list = vt::synths::deepScanEntries (
        folders, [&] (SynthEntry& e) { vt::synths::categorise (e, compat, guides, effectList); }, &cancelScan);
    // The cache keeps the list for the next session; a folder that cannot be written loses only that.
    if (const auto cache = getScanResultsFile(); cache.getFullPathName().isNotEmpty() && ! cancelScan.load())
        if (cache.getParentDirectory().createDirectory())
            cache.replaceWithText (vt::synths::scanCacheText (result.list));
    return result;
}

void SynthDatabase::applyScanResult (ScanResult&& result)
{
    if (result.kind == ScanKind::quick)
    {
        // The finds join the list as it is now, not the snapshot the worker saw, so changes made
        // during the scan survive. Names that arrived meanwhile are dropped there.
        vt::synths::addQuickScanFinds (entries, result.list);
        return;
    }
    entries.swapWith (result.list);
    scanned = true;
}

void SynthDatabase::quickScan()
{
    startCompatListDownload();
    // Scans in the calling thread and returns when done, bypassing the queue and scanBusy.
    applyScanResult (scanOnWorker (ScanKind::quick, entries, getScanDirectories()));
}

void SynthDatabase::deepScan()
{
    startCompatListDownload();
    applyScanResult (scanOnWorker (ScanKind::deep, entries, getScanDirectories()));
}

void SynthDatabase::startScan (ScanKind kind, std::function<void()> done)
{
    pendingScans.push_back ({ kind, std::move (done) });
    runNextScan();
}

void SynthDatabase::runNextScan()
{
    // The request being served stays at the front of the queue until its result is applied, so
    // scanBusy is what stops it from being started twice.
    if (scanBusy || pendingScans.empty() || cancelScan.load())
        return;
    scanBusy = true;
    startCompatListDownload();
    // A thread that has finished is still joinable, and assigning over a joinable std::thread
    // terminates the program.
    if (worker.joinable())
        worker.join(); // the previous worker has posted its result and is ending
    const auto kind = pendingScans.front().kind;
    // The captures are evaluated here, before the thread starts, so the worker never reads the
    // live list while the message thread changes it.
    worker = std::thread ([this, kind, snapshot = entries, folders = getScanDirectories(),
                           weak = juce::WeakReference<SynthDatabase> (this)]() mutable {
        auto result = std::make_shared<ScanResult> (scanOnWorker (kind, snapshot, folders));
        if (cancelScan.load())
            return;
        juce::MessageManager::callAsync ([weak, result] {
            // The database may be destroyed between the post and this call, so the weak reference
            // is tested here and not on the worker.
            auto* db = weak.get();
            if (db == nullptr)
                return;
            db->applyScanResult (std::move (*result));
            // Moved out before the pop, so that `done` outlives its queue element.
            auto request = std::move (db->pendingScans.front());
            db->pendingScans.pop_front();
            // Must be cleared before runNextScan, which would otherwise return at once and leave
            // the queue standing.
            db->scanBusy = false;
            // A scan asked for meanwhile starts now; `done` may ask for one too, which then waits.
            db->runNextScan();
            if (request.done)
                request.done();
        });
    });
}
