#include "core/InstanceRegistry.h"

InstanceRegistry& InstanceRegistry::getInstance()
{
    static InstanceRegistry registry;
    return registry;
}

void InstanceRegistry::registerInstance (VeltrancioAudioProcessor* p, std::function<std::uint64_t()> revisionGetter,
                                         std::function<std::vector<NoteData>()> notesProvider)
{
    const std::lock_guard lock (mutex);
    if (p == nullptr || entries.count (p) != 0)
        return;
    ++namesHandedOut;
    InstanceEntry entry;
    entry.name = "Veltrancio " + juce::String (namesHandedOut);
    entry.colour = palette[entries.size() % 8];
    entry.revisionGetter = std::move (revisionGetter);
    entry.notesProvider = std::move (notesProvider);
    entries.emplace (p, std::move (entry));
}

void InstanceRegistry::unregisterInstance (VeltrancioAudioProcessor* p)
{
    std::vector<ListenerRecord> others;
    {
        const std::lock_guard lock (mutex);
        std::erase_if (removedListeners, [p] (const ListenerRecord& r) { return r.owner == p; });
        others = removedListeners;
    }
    for (auto& r : others)
        r.listener (p);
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
    return (int) entries.size() - (entries.count (p) != 0 ? 1 : 0);
}

int InstanceRegistry::countListeners (VeltrancioAudioProcessor* owner) const
{
    const std::lock_guard lock (mutex);
    return (int) std::count_if (removedListeners.begin(), removedListeners.end(),
                                [owner] (const ListenerRecord& r) { return r.owner == owner; });
}
