/*
 * Keeps a map from processor pointer to entry, and one mutex guards it together with the listeners
 * and counters. An instance registers with two callbacks, one giving a revision number and one
 * giving its notes; queries call the first to decide whether the cached notes must be copied
 * again. Closing runs in stages, so that listeners can still reach the departing instance through
 * the registry. Returned pointers are not kept alive by the registry once the mutex is released.
 */
#include "core/InstanceRegistry.h"

#include <algorithm>

InstanceRegistry& InstanceRegistry::getInstance()
{
    static InstanceRegistry registry;
    return registry;
}

void InstanceRegistry::registerInstance (VeltrancioAudioProcessor* p, std::function<std::uint64_t()> revisionGetter,
                                         std::function<std::vector<NoteData>()> notesProvider)
{
    const std::lock_guard lock (mutex);
    // A repeated registration returns before any counter moves, so it uses up neither a number nor
    // an id.
    if (p == nullptr || entries.count (p) != 0)
        return;
    ++namesHandedOut;
    InstanceEntry entry;
    entry.name = "Veltrancio " + juce::String (namesHandedOut);
    // The colour follows the number registered now, while the name follows the number ever
    // registered: with eight present, the ninth gets palette[0] again.
    entry.colour = palette[entries.size() % 8];
    entry.revisionGetter = std::move (revisionGetter);
    entry.notesProvider = std::move (notesProvider);
    // Incremented before use, so the first id is 1 and 0 stays free to mean none.
    entry.id = ++lastId;
    entries.emplace (p, std::move (entry));
}

void InstanceRegistry::unregisterInstance (VeltrancioAudioProcessor* p)
{
    std::vector<ListenerRecord> others;
    {
        const std::lock_guard lock (mutex);
        // The closing instance's own listeners go first, so it is not told of its own departure.
        std::erase_if (removedListeners, [p] (const ListenerRecord& r) { return r.owner == p; });
        // The calls below use a copy, because a listener may call back into the registry, which
        // locks this non-recursive mutex.
        others = removedListeners;
    }
    for (auto& r : others)
        r.listener (p);
    // The entry is erased only after the listeners have run: until then withInstance still finds
    // p, which lets a borrower hand back its last notes.
    const std::lock_guard lock (mutex);
    entries.erase (p);
}

void InstanceRegistry::addRemovedListener (VeltrancioAudioProcessor* owner, RemovedListener listener)
{
    if (! listener)
        return;
    const std::lock_guard lock (mutex);
    removedListeners.push_back ({ owner, std::move (listener) });
}

void InstanceRegistry::setInstanceName (VeltrancioAudioProcessor* p, const juce::String& name)
{
    const std::lock_guard lock (mutex);
    if (auto it = entries.find (p); it != entries.end())
        it->second.name = name.isNotEmpty() ? name : juce::String ("Veltrancio");
}

juce::String InstanceRegistry::getInstanceName (VeltrancioAudioProcessor* p) const
{
    const std::lock_guard lock (mutex);
    const auto it = entries.find (p);
    return it != entries.end() ? it->second.name : juce::String();
}

std::uint32_t InstanceRegistry::getInstanceColour (VeltrancioAudioProcessor* p) const
{
    const std::lock_guard lock (mutex);
    const auto it = entries.find (p);
    return it != entries.end() ? it->second.colour : 0u;
}

bool InstanceRegistry::contains (VeltrancioAudioProcessor* p) const
{
    const std::lock_guard lock (mutex);
    return entries.count (p) != 0;
}

int InstanceRegistry::countOtherInstances (VeltrancioAudioProcessor* p) const
{
    const std::lock_guard lock (mutex);
    // With three entries, a registered p gets 2 and an unregistered one gets 3.
    return (int) entries.size() - (entries.count (p) != 0 ? 1 : 0);
}

std::uint64_t InstanceRegistry::othersNotesRevision (VeltrancioAudioProcessor* p) const
{
    const std::lock_guard lock (mutex);
    std::uint64_t combined = 0;
    for (const auto& [other, e] : entries)
    {
        if (other == p)
            continue;
        const std::uint64_t revision = e.revisionGetter ? e.revisionGetter() : 0;
        // The multiplication makes each entry's position count, and the id tells a new instance
        // from a closed one at the same address. A single other instance with id 2 and revision 5
        // gives 2 * 2^32 + 6. Compare results only for equality, since the sum wraps.
        combined = combined * 1000003u + (static_cast<std::uint64_t> (e.id) << 32) + revision + 1;
    }
    return combined;
}

int InstanceRegistry::countListeners (VeltrancioAudioProcessor* owner) const
{
    const std::lock_guard lock (mutex);
    return (int) std::count_if (removedListeners.begin(), removedListeners.end(),
                                [owner] (const ListenerRecord& r) { return r.owner == owner; });
}

std::vector<VeltrancioAudioProcessor*> InstanceRegistry::getInstances() const
{
    std::vector<VeltrancioAudioProcessor*> out;
    const std::lock_guard lock (mutex);
    out.reserve (entries.size());
    for (const auto& [p, e] : entries)
        out.push_back (p);
    return out;
}

InstanceId InstanceRegistry::getInstanceId (VeltrancioAudioProcessor* p) const
{
    const std::lock_guard lock (mutex);
    const auto it = entries.find (p);
    return it != entries.end() ? it->second.id : InstanceId { 0 };
}

VeltrancioAudioProcessor* InstanceRegistry::findInstance (InstanceId id) const
{
    if (id == 0)
        return nullptr;
    const std::lock_guard lock (mutex);
    for (const auto& [p, e] : entries)
        if (e.id == id)
            return p;
    return nullptr;
}

// Call with the mutex held. An entry with a revision getter needs a notes provider too, since that
// one is called unchecked.
void InstanceRegistry::refreshLocked (InstanceEntry& e)
{
    if (! e.revisionGetter)
        return;
    // The revision is read before the notes, so an edit landing in between leaves an older
    // revision stored and the next call copies again. The initial cachedRevision has all bits set,
    // so a first revision of 0 still triggers a copy.
    const auto revision = e.revisionGetter();
    if (revision == e.cachedRevision)
        return;
    e.cachedNotes = e.notesProvider();
    e.cachedRevision = revision;
}

std::vector<InstanceSummary> InstanceRegistry::getInstanceSummaries (VeltrancioAudioProcessor* asking)
{
    std::vector<InstanceSummary> out;
    const std::lock_guard lock (mutex);
    out.reserve (entries.size());
    for (auto& [p, e] : entries)
    {
        refreshLocked (e);
        out.push_back ({ p, e.name, e.colour, static_cast<std::int32_t> (e.cachedNotes.size()), p == asking, e.id });
    }
    return out;
}

std::vector<LinkedNote> InstanceRegistry::getOtherInstancesNotes (VeltrancioAudioProcessor* asking,
                                                                  const std::set<InstanceId>& excluded)
{
    std::vector<LinkedNote> out;
    const std::lock_guard lock (mutex);
    for (auto& [p, e] : entries)
    {
        if (p == asking || excluded.count (e.id) != 0)
            continue;
        // Skipped entries are not refreshed, so an excluded instance costs no copy of its notes.
        refreshLocked (e);
        for (const auto& n : e.cachedNotes)
            out.push_back ({ n, e.colour, e.name, p, e.id });
    }
    return out;
}

bool InstanceRegistry::withInstance (VeltrancioAudioProcessor* p, const std::function<void (VeltrancioAudioProcessor&)>& fn)
{
    const std::lock_guard lock (mutex);
    if (p == nullptr || entries.count (p) == 0)
        return false;
    // The lock lasts until fn returns, which holds back the erase in unregisterInstance; a
    // registry call from fn would lock the same mutex twice.
    fn (*p);
    return true;
}
