#pragma once
#include "core/SamplerSound.h"
#include "model/NoteData.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <vector>

/** What an instance saved of its own setup while it borrows another instance's synth or
    notes; given back when it stops borrowing. */
struct LinkSavedSetup
{
    struct Mapping
    {
        int mappedIndex = -1; ///< -1: the slot was not mapped
        juce::String name;
    };

    std::unique_ptr<juce::XmlElement> hostedPluginState; ///< own "HostedPlugin" element; null until a synth is borrowed
    bool useBuiltInSynth = true;
    bool useSamplerMode = false;
    std::vector<Mapping> mappings; ///< own slot mappings, one per slot
    std::optional<SamplerSound> ownSampler; ///< own sampler sound; kept once a borrowed one replaced it
    std::vector<NoteData> ownNotes;
};
