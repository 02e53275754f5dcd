#pragma once
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/WindowSizes.h"

namespace vt::test
{
/** A roll fixture sized as the main window gives the roll at a window size and scale, on a
    processor of its own. On the way out it closes the trigger dialog and lets the deletions it
    posted run. */
template <typename Fixture>
struct WindowSizedRoll : Fixture
{
    explicit WindowSizedRoll (const WindowSize& w)
    {
        this->world->options.uiScalePercent = w.percent;
        this->roll.updateLayoutMetrics();
        this->roll.timerCallback(); // the bottom bar's height follows the scale here
        this->roll.setSize (w.rollWidth, w.rollHeight);
    }
    ~WindowSizedRoll()
    {
        this->roll.closeMidiTriggerDialog();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10); // posted deletions
    }

    VeltrancioAudioProcessor processor;
};
} // namespace vt::test
