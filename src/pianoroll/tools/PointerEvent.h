#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

/** One pointer event as the roll's tools see it. The framework's mouse overrides convert
    their events into these; tests send them directly. */
struct PointerEvent
{
    juce::Point<float> position;
    juce::ModifierKeys modifiers;
    int clickCount = 1;

    bool isLeft() const noexcept { return modifiers.isLeftButtonDown(); }
    bool isRight() const noexcept { return modifiers.isRightButtonDown(); }
    bool isMiddle() const noexcept { return modifiers.isMiddleButtonDown(); }

    static PointerEvent from (const juce::MouseEvent& e)
    {
        return { e.position, e.mods, e.getNumberOfClicks() };
    }
};
