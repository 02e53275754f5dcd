#pragma once
#include <juce_graphics/juce_graphics.h>

/* Where a transform dialog opens in the roll. */
namespace vt::roll
{
/** The dialog's size: with `scaled`, each side times the UI scale (100..150 %), truncated. */
juce::Rectangle<int> scaledDialogSize (int width, int height, bool scaled);
/** Near the roll's bottom-right corner: x = max(10, W - w - 20), y = max(30, H - h - 70). */
juce::Rectangle<int> bottomRightPlacement (int rollWidth, int rollHeight, juce::Rectangle<int> size);
} // namespace vt::roll
