#pragma once
#include <juce_graphics/juce_graphics.h>

/** The navigator's pointer arithmetic: which part of the view box a press takes, and the
    view a click, drag or box resize leads to. */
namespace vt::roll::navigator
{
enum ViewBoxPart
{
    outsideBox = -1,
    boxInside = 0,
    edgeLeft = 1,
    edgeRight = 2,
    edgeTop = 3,
    edgeBottom = 4,
    cornerTopLeft = 5,
    cornerTopRight = 6,
    cornerBottomLeft = 7,
    cornerBottomRight = 8,
};

/** The part of the view box under p: the docked strip has only its left and right bands
    (4 px), the floating map corners first, then bands, 5 px each. */
int viewBoxPart (juce::Rectangle<float> box, juce::Point<float> p, bool floating) noexcept;

/** v clamped to 0..hi, where a negative upper bound counts as 0 (a view larger than the
    content sits at 0, at every zoom). */
float clampView (float v, float hi) noexcept;

/** The floating window resized by its bottom-right corner: 200 x 120 to 800 x 500, and no
    further right or down than the room's edges (the smallest size wins over the room). */
juce::Rectangle<float> resizedWindow (juce::Rectangle<float> start, juce::Point<float> startMouse, juce::Point<float> mouse,
                                      juce::Rectangle<int> room) noexcept;

/** The floating map's pitch range, as its painter shows it: the navigator's range with two
    rows more on each side. */
inline int floatingLow (int navigatorLow) noexcept { return navigatorLow - 2 < 0 ? 0 : navigatorLow - 2; }
inline int floatingHigh (int navigatorHigh) noexcept { return navigatorHigh + 2 > 127 ? 127 : navigatorHigh + 2; }

/** The docked strip's map inside its hit rectangle (the back and forward buttons take 18 px
    at each end, one pixel of border above and below), as its painter draws it. */
inline juce::Rectangle<float> dockedMap (juce::Rectangle<float> stripMap) noexcept
{
    return { stripMap.getX() + 18.0f, stripMap.getY() + 1.0f, stripMap.getWidth() - 36.0f, stripMap.getHeight() - 2.0f };
}
} // namespace vt::roll::navigator
