#pragma once
#include "core/LinkSavedSetup.h"
#include "model/NoteData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class VeltrancioAudioProcessor;

/** A registered instance's identity for as long as the process runs: never handed out
    twice, so a remembered id cannot come to name another instance that happens to be
    built at the address of a closed one. 0 names nothing. */
using InstanceId = std::uint64_t;

/** One registered instance. */
struct InstanceEntry
{
    juce::String name;
    std::uint32_t colour = 0;
    std::function<std::uint64_t()> revisionGetter;
    std::function<std::vector<NoteData>()> notesProvider;
    std::vector<NoteData> cachedNotes;
    std::uint64_t cachedRevision = ~std::uint64_t { 0 };
    InstanceId id = 0;
};

/** One row of the Link panel. */
struct InstanceSummary
{
    VeltrancioAudioProcessor* processor = nullptr;
    juce::String name;
    std::uint32_t colour = 0;
    std::int32_t noteCount = 0;
    bool isSelf = false;
    InstanceId id = 0;
};

/** Another instance's note, for drawing. */
struct LinkedNote
{
    NoteData note;
    std::uint32_t sourceColour = 0;
    juce::String sourceName;
    VeltrancioAudioProcessor* source = nullptr;
    InstanceId sourceId = 0;
};

/** The instances of the plug-in in this process. One per process, made on first use.

    Lock order: the registry mutex may be held while an instance's store mutex is taken (the
    notes provider, withInstance); nobody takes the registry mutex while holding a store
    mutex, and no listener is called with the registry mutex held. Queries and Link
    operations run on the message thread; the audio thread never comes here. */
class InstanceRegistry
{
public:
    using RemovedListener = std::function<void (VeltrancioAudioProcessor*)>;

    static InstanceRegistry& getInstance();

    /** The process-wide registry is getInstance(); tests make registries of their own. */
    InstanceRegistry() = default;

    static constexpr std::uint32_t palette[8] = { 0xff6366f1, 0xffec4899, 0xff14b8a6, 0xfff97316,
                                                  0xff8b5cf6, 0xff22d3ee, 0xffa3e635, 0xfffbbf24 };

    /** Adds an entry named "Veltrancio " + number; an existing entry is left unchanged. */
    void registerInstance (VeltrancioAudioProcessor*, std::function<std::uint64_t()> revisionGetter,
                           std::function<std::vector<NoteData>()> notesProvider);
    /** Removes the processor's listeners, tells every other instance it is going (without
        the registry mutex held), then erases its entry. */
    void unregisterInstance (VeltrancioAudioProcessor*);

    /** A listener that is empty is not stored. */
    void addRemovedListener (VeltrancioAudioProcessor* owner, RemovedListener listener);

    /** An empty name stores "Veltrancio". */
    void setInstanceName (VeltrancioAudioProcessor*, const juce::String& name);
    juce::String getInstanceName (VeltrancioAudioProcessor*) const;
    std::uint32_t getInstanceColour (VeltrancioAudioProcessor*) const;
    bool contains (VeltrancioAudioProcessor*) const;
    int countOtherInstances (VeltrancioAudioProcessor*) const;
    /** A value that moves whenever the notes of any other instance change, or one comes or goes:
        a window drawing the others' notes compares it between ticks. */
    std::uint64_t othersNotesRevision (VeltrancioAudioProcessor*) const;
    int countListeners (VeltrancioAudioProcessor* owner) const;

    /** Every registered processor, in key order (each may close once the call returns:
        reach it through withInstance). */
    std::vector<VeltrancioAudioProcessor*> getInstances() const;
    /** The processor's id, 0 when it is not registered. */
    InstanceId getInstanceId (VeltrancioAudioProcessor*) const;
    /** The instance registered under the id now, or nullptr once it has closed. */
    VeltrancioAudioProcessor* findInstance (InstanceId) const;

    /** One summary per entry in key order, each entry's note cache refreshed first. */
    std::vector<InstanceSummary> getInstanceSummaries (VeltrancioAudioProcessor* asking);
    /** The notes of every entry but the asking one and the excluded ids, in key order. */
    std::vector<LinkedNote> getOtherInstancesNotes (VeltrancioAudioProcessor* asking,
                                                    const std::set<InstanceId>& excluded = {});

    /** Calls fn with the processor while it is registered, holding the registry mutex so
        that it cannot finish closing meanwhile; false (fn not called) when it is not
        registered. fn may lock that instance's store but must not call the registry. */
    bool withInstance (VeltrancioAudioProcessor*, const std::function<void (VeltrancioAudioProcessor&)>& fn);

private:
    void refreshLocked (InstanceEntry&);

    struct ListenerRecord
    {
        VeltrancioAudioProcessor* owner = nullptr;
        RemovedListener listener;
    };

    mutable std::mutex mutex;
    std::map<VeltrancioAudioProcessor*, InstanceEntry> entries;
    int namesHandedOut = 0;
    InstanceId lastId = 0;
    std::vector<ListenerRecord> removedListeners;
};
