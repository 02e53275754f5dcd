#pragma once
#include "model/SynthCompatInfo.h"
#include "instruments/hosting/SynthEntry.h"
#include "instruments/hosting/SynthGuideTable.h"

/** Ordering, merging and classification of detected plug-ins. */
namespace vt::synths
{
/** By name, ignoring case; entries with equal names keep their order. */
void sortEntries (SynthEntryList&);

/** One entry per name (lower-cased, trimmed), kept where the name first appeared: a VST3
    replaces an AU, then a lower tier replaces a higher one of the same format. */
void mergeDuplicates (SynthEntryList&);

/** The tier and note of a record whose key equals the trimmed lower-case name, else of the
    first key (in key order) that begins with that name or that it begins with. A name that is
    empty after trimming matches nothing. */
template <typename Map>
const typename Map::mapped_type* findByNameOrPrefix (const Map& map, const juce::String& name)
{
    const auto key = name.toLowerCase().trim();
    if (key.isEmpty())
        return nullptr;
    if (const auto it = map.find (key); it != map.end())
        return &it->second;
    for (const auto& [k, value] : map)
        if (key.startsWith (k) || k.startsWith (key))
            return &value;
    return nullptr;
}

/** Sets tier and note of a newly found entry: the downloaded list (exact, then prefix), the
    guide table (exact, then prefix), the bundle's module information, the effect list file,
    else tier 3 with no note. */
void categorise (SynthEntry&, const SynthCompatList&, const SynthGuideTable&, const juce::File& effectListFile);
} // namespace vt::synths
