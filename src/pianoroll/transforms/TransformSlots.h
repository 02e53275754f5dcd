#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/** What the transform protocol keeps in the roll beside the kinds' own states: dialogs closed
    from their own callbacks, waiting to be destroyed, and each kind's relaunch step. */
struct TransformSlots
{
    std::vector<std::unique_ptr<juce::Component>> retiredDialogs;
    std::array<std::function<void()>, 9> replaceSteps;
    /** Above 0 while a transform takes its own steps (a launch, an Apply, a Cancel, a dialog
        settled for an edit): the store's history guard leaves those alone. */
    int ownTransformSteps = 0;
    /** The pitch LFO's drags of its own note's curve in the roll take one undo step for the
        dialog, holding the note as before the launch (set while the dialog is open). */
    std::function<void()> pitchLfoDragStep;
    std::uint64_t pitchLfoDragToken = 0;
};
