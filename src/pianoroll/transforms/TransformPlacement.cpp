/*
 * Works out a transform dialog's size and its place near the roll's bottom-right corner.
 */
#include "pianoroll/transforms/TransformPlacement.h"

#include "editor/services/GlobalSettings.h"

#include <algorithm>

namespace vt::roll
{
juce::Rectangle<int> scaledDialogSize (int width, int height, bool scaled)
{
    if (! scaled)
        return { width, height };
    const float s = GlobalSettings::getInstance().getUiScaleFactor();
    return { (int) (s * (float) width), (int) (s * (float) height) };
}

juce::Rectangle<int> bottomRightPlacement (int W, int H, juce::Rectangle<int> size)
{
    // In a roll 400 wide, a 480 wide dialog gives 400 - 480 - 20 = -100, so x is held at 10.
    return { std::max (10, W - size.getWidth() - 20), std::max (30, H - size.getHeight() - 70), size.getWidth(), size.getHeight() };
}
} // namespace vt::roll
