#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

/** What the transform protocol keeps in the roll beside the kinds' own states: dialogs closed
    from their own callbacks, waiting to be destroyed, and each kind's relaunch step. */
struct TransformSlots
{
    std::vector<std::unique_ptr<juce::Component>> retiredDialogs;
    std::array<std::function<void()>, 9> replaceSteps;
};
