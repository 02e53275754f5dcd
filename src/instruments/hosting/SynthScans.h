#pragma once
#include "instruments/hosting/SynthEntry.h"
#include "instruments/hosting/SynthGuideTable.h"

#include <atomic>
#include <functional>
#include <vector>

/** The two ways of finding installed plug-ins. Both only read the disk and return what they
    found; the database swaps the result in on the message thread. A set cancel flag ends a
    scan early with what it has. */
namespace vt::synths
{
/** Where instruments are installed on this platform: ~/.vst3, /usr/lib/vst3, /usr/local/lib/vst3. */
std::vector<juce::File> getDefaultScanDirectories();

/** Quick Scan: the known products (effects left out) at a few predictable names in each
    folder and its immediate sub-folders. Returns the finds that `existing` lacks (compared by
    lower-case file name without extension), in guide order. */
SynthEntryList quickScanFinds (const SynthEntryList& existing, const std::vector<juce::File>& folders,
                               const SynthGuideTable&, const std::atomic<bool>* cancel = nullptr);

/** Appends the finds that the list lacks, then sorts and merges it. */
void addQuickScanFinds (SynthEntryList& entries, const SynthEntryList& finds);

/** Deep Scan: every VST3 bundle or file and AU component up to five levels below each folder
    (bundles are not entered; the plug-in's own bundle is skipped), classified, sorted and
    merged. */
SynthEntryList deepScanEntries (const std::vector<juce::File>& folders, const std::function<void (SynthEntry&)>& classify,
                                const std::atomic<bool>* cancel = nullptr);
} // namespace vt::synths
