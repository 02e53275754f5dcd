#pragma once
#include <juce_graphics/juce_graphics.h>

/** The window's size across changes of the interface scale. */
namespace vt::roll
{
/** What the last change of scale left: the window's size at 100 % it scaled, and the size and
    scale it gave the window (after the screen's limits). */
struct ScaleSizeMemory
{
    juce::Point<double> unscaled;
    juce::Point<int> applied;
    int appliedPercent = 0; ///< 0: no change of scale yet
};

/** The size the window is asked to take at `newPercent`, before the limits: while it still has
    the size and scale the last change gave it (the musician has not resized it since), the
    size it had before that change, scaled, so that a size the screen or the limits cut comes
    back whole on the way back; else its present size, scaled. `memory` then holds the unscaled
    size used; the caller records the size the window took in `memory.applied`. */
juce::Point<int> sizeForScale (ScaleSizeMemory& memory, juce::Point<int> current, int oldPercent, int newPercent);
} // namespace vt::roll
