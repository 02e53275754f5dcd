#pragma once
#include "core/model/NoteData.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class VeltrancioAudioProcessor;

/** One registered instance. */
struct InstanceEntry
{
    juce::String name;
    std::uint32_t colour = 0;
    std::function<std::uint64_t()> revisionGetter;
    std::function<std::vector<NoteData>()> notesProvider;
    std::vector<NoteData> cachedNotes;
    std::uint64_t cachedRevision = ~std::uint64_t { 0 };
};

/** What an instance saved of its own setup while it borrows another instance's synth or notes. */
struct LinkSavedSetup
{
    struct Mapping
    {
        int mappedIndex = -1;
        juce::String name;
    };

    std::unique_ptr<juce::XmlElement> hostedPluginState;
    bool useBuiltInSynth = true;
    bool useSamplerMode = false;
    std::vector<Mapping> mappings;
    std::vector<NoteData> ownNotes;
};

/** The instances of the plug-in in this process. One per process, made on first use.

    Lock order: the registry mutex may be held while an instance's store mutex is taken (the
    notes provider); no listener is called with the registry mutex held. */
class InstanceRegistry
{
public:
    using RemovedListener = std::function<void (VeltrancioAudioProcessor*)>;

    static InstanceRegistry& getInstance();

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

    void setInstanceName (VeltrancioAudioProcessor*, const juce::String& name);
    juce::String getInstanceName (VeltrancioAudioProcessor*) const;
    std::uint32_t getInstanceColour (VeltrancioAudioProcessor*) const;
    bool contains (VeltrancioAudioProcessor*) const;
    int countOtherInstances (VeltrancioAudioProcessor*) const;
    int countListeners (VeltrancioAudioProcessor* owner) const;

private:
    InstanceRegistry() = default;

    struct ListenerRecord
    {
        VeltrancioAudioProcessor* owner = nullptr;
        RemovedListener listener;
    };

    mutable std::mutex mutex;
    std::map<VeltrancioAudioProcessor*, InstanceEntry> entries;
    int namesHandedOut = 0;
    std::vector<ListenerRecord> removedListeners;
};
