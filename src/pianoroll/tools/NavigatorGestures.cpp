/*
 * Holds the stateless arithmetic for hit-testing the view box, limiting a scroll position and
 * resizing the floating window. Results depend on the arguments alone, so callers keep the gesture
 * state themselves.
 */
#include "pianoroll/tools/NavigatorGestures.h"

#include <algorithm>
#include <cmath>

namespace vt::roll::navigator
{
int viewBoxPart (juce::Rectangle<float> box, juce::Point<float> p, bool floating) noexcept
{
    if (box.isEmpty() || ! box.contains (p))
        return outsideBox;
    if (! floating)
    {
        // The left band is tested first, so it wins where the two bands overlap in a box narrower
        // than 8 px.
        if (p.x <= box.getX() + 4.0f)
            return edgeLeft;
        if (p.x >= box.getRight() - 4.0f)
            return edgeRight;
        return boxInside;
    }
    const bool l = p.x < box.getX() + 5.0f, r = p.x > box.getRight() - 5.0f;
    const bool t = p.y < box.getY() + 5.0f, b = p.y > box.getBottom() - 5.0f;
    // Corners come before the plain edges, because a point in a corner satisfies both edge tests.
    if (t && l)
        return cornerTopLeft;
    if (t && r)
        return cornerTopRight;
    if (b && l)
        return cornerBottomLeft;
    if (b && r)
        return cornerBottomRight;
    if (l)
        return edgeLeft;
    if (r)
        return edgeRight;
    if (t)
        return edgeTop;
    if (b)
        return edgeBottom;
    return boxInside;
}

float clampView (float v, float hi) noexcept
{
    // Written as a negated comparison so that NaN also ends up at 0.
    if (! (v >= 0.0f))
        return 0.0f;
    return std::min (v, std::max (0.0f, hi));
}

juce::Rectangle<float> resizedWindow (juce::Rectangle<float> start, juce::Point<float> startMouse, juce::Point<float> mouse,
                                      juce::Rectangle<int> room) noexcept
{
    // The lower limit is applied last: a wish for 350 px with 150 px of room gives 150, which is
    // then raised to 200.
    const auto limit = [] (float v, float lo, float hi, float roomLeft) { return std::max (lo, std::min ({ v, hi, roomLeft })); };
    const float w = limit (mouse.x - startMouse.x + start.getWidth(), 200.0f, 800.0f, static_cast<float> (room.getRight()) - start.getX());
    const float h = limit (mouse.y - startMouse.y + start.getHeight(), 120.0f, 500.0f, static_cast<float> (room.getBottom()) - start.getY());
    return start.withSize (w, h);
}
} // namespace vt::roll::navigator
