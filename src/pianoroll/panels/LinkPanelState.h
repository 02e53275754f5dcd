#pragma once
#include "core/InstanceRegistry.h"
#include "model/NoteData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

/** One other instance's MIDI and SYNTH buttons as last painted. */
struct LinkRowButtons
{
    InstanceId instance = 0;
    juce::Rectangle<float> midiBounds, synthBounds;
};

/** The Link panel, its merge drag and the synth swap card. Other instances are remembered
    by registry id, never by pointer, and looked up again right before any action, so an
    instance that closed in the meantime makes the action do nothing. */
struct LinkPanelState
{
    std::set<InstanceId> hiddenLinkInstances; ///< may hold this instance (its saved own notes)

    bool mergeDragActive = false;
    InstanceId mergeSource = 0;
    juce::String mergeSourceName;
    std::uint32_t mergeSourceColour = 0;
    juce::Point<float> mergePosition;
    std::vector<NoteData> mergeNotes;

    std::unique_ptr<juce::TextEditor> renameEditor;
    /** A closed rename field is kept until the next one closes: it may be closing from inside
        one of its own callbacks. */
    std::unique_ptr<juce::TextEditor> closedRenameEditor;

    juce::Rectangle<float> ownRowBounds, linkOwnToggleBounds;
    std::vector<LinkRowButtons> linkRowButtons;

    InstanceId synthSwapTarget = 0;
    bool synthSwapRestore = false;
    juce::String synthSwapSourceName;
    juce::Rectangle<float> synthSwapCardBounds, synthSwapConfirmBounds, synthSwapCancelBounds;
};
