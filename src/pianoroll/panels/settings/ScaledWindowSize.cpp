/*
 * Scales a window size by way of its size at 100 %, kept between calls as doubles so that rounding
 * does not build up.
 */
#include "pianoroll/panels/settings/ScaledWindowSize.h"

namespace vt::roll
{
juce::Point<int> sizeForScale (ScaleSizeMemory& memory, juce::Point<int> current, int oldPercent, int newPercent)
{
    const bool untouched = memory.appliedPercent == oldPercent && memory.applied == current;
    // 1200 x 900 at 150 % gives 800 x 600.
    if (! untouched)
        memory.unscaled = current.toDouble() * (100.0 / oldPercent);
    memory.appliedPercent = newPercent;
    const auto wanted = memory.unscaled * (newPercent / 100.0);
    return { juce::roundToInt (wanted.x), juce::roundToInt (wanted.y) };
}
} // namespace vt::roll
