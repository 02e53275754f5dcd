#pragma once
#include "analysis/Oscilloscope.h"

#include <algorithm>
#include <memory>

namespace vt::roll
{
/** Where the visualizer opens: 220 high, 30 px under the grid's top, centred over the grid,
    420 px wide at most and 40 px narrower than the grid, but never under 200 px (nor wider
    than the roll), and always inside the roll. */
inline juce::Rectangle<int> visualizerBounds (int rollWidth, int keyboardWidth, int gridTop) noexcept
{
    const int free = rollWidth - keyboardWidth;
    const int width = std::max (0, std::min (rollWidth, std::max (200, std::min (420, free - 40))));
    const int centred = static_cast<int> (free / 2.0 + keyboardWidth) - width / 2;
    return { std::clamp (centred, 0, std::max (0, rollWidth - width)), gridTop + 30, width, 220 };
}

/** The visualizer's size in the room: as it is, but no larger than the room (nor smaller than
    the smallest size its grip allows). */
inline juce::Point<int> visualizerSizeIn (juce::Point<int> size, juce::Rectangle<int> room) noexcept
{
    return { std::min (size.x, std::max (Oscilloscope::minWidth, room.getWidth())),
             std::min (size.y, std::max (Oscilloscope::minHeight, room.getHeight())) };
}
} // namespace vt::roll

/** The roll's visualizer panel: empty while closed. It is a child of the roll, so it is
    destroyed before the roll's component base goes. */
struct VisualizerState
{
    std::unique_ptr<Oscilloscope> visualizer;

    bool isVisualizerShown() const noexcept { return visualizer != nullptr && visualizer->isVisible(); }
};
