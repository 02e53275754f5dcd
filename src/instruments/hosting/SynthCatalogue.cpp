/*
 * Orders detected plug-ins, reduces them to one entry per name and gives each a tier. Sorting and
 * merging work on the caller's list in place, and merging keeps the order it finds. Classification
 * asks its sources in turn and stops at the first answer, so the disk is read only when both
 * tables know nothing of the name.
 */
#include "instruments/hosting/SynthCatalogue.h"

#include "instruments/hosting/SynthCacheFiles.h"

#include <algorithm>
#include <map>

namespace vt::synths
{
void sortEntries (SynthEntryList& entries)
{
    std::stable_sort (entries.begin(), entries.end(), [] (const SynthEntry& a, const SynthEntry& b) {
        return a.name.compareIgnoreCase (b.name) < 0;
    });
}

void mergeDuplicates (SynthEntryList& entries)
{
    SynthEntryList merged;
    // Holds indices rather than pointers, because adding to merged can move its elements.
    std::map<juce::String, int> positions;
    for (const auto& e : entries)
    {
        const auto key = e.name.toLowerCase().trim();
        const auto it = positions.find (key);
        if (it == positions.end())
        {
            positions.emplace (key, merged.size());
            merged.add (e);
            continue;
        }
        auto& kept = merged.getReference (it->second);
        // The format outweighs the tier: a VST3 of tier 3 replaces an AU of tier 0, and an AU
        // never replaces a VST3.
        const bool vst3OverAu = kept.format == 1 && e.format == 0;
        const bool betterTier = kept.format == e.format && e.tier < kept.tier;
        if (vst3OverAu || betterTier)
            kept = e;
    }
    entries.swapWith (merged);
}

namespace
{
juce::File moduleInfoFile (const juce::File& plugin)
{
    const auto inBundle = plugin.getChildFile ("Contents").getChildFile ("Resources").getChildFile ("moduleinfo.json");
    return inBundle.existsAsFile() ? inBundle : plugin.getChildFile ("moduleinfo.json");
}
} // namespace

void categorise (SynthEntry& entry, const SynthCompatList& compat, const SynthGuideTable& guides, const juce::File& effectListFile)
{
    if (const auto* info = findByNameOrPrefix (compat, entry.name))
    {
        entry.tier = info->tier;
        entry.note = info->note;
        return;
    }
    if (const auto* guide = findByNameOrPrefix (guides, entry.name))
    {
        entry.tier = guide->tier;
        entry.note = guide->note;
        return;
    }
    if (entry.path.getFullPathName().isNotEmpty())
    {
        if (const auto info = readTextUpTo (moduleInfoFile (entry.path), maxSmallFileBytes); info && moduleInfoSaysEffect (*info))
        {
            entry.tier = SynthTier::Effect;
            entry.note = "Effect plugin";
            return;
        }
        // Only an effect answer is used; an instrument line leaves the entry to the default below.
        if (const auto list = readTextUpTo (effectListFile, maxSmallFileBytes);
            list && effectListKind (*list, entry.path.getFullPathName().toLowerCase()) == EffectListKind::effect)
        {
            entry.tier = SynthTier::Effect;
            entry.note = "Effect plugin";
            return;
        }
    }
    // Both fields are written so values the entry had before do not survive.
    entry.tier = SynthTier::Unknown;
    entry.note = {};
}
} // namespace vt::synths
