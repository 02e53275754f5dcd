/*
 * Keeps a vertical scroll offset valid, turns wheel movement into pixels and draws the position
 * marker. The offset belongs to the caller, who stores what these functions return; both paths end
 * in the same clamp.
 */
#include "instrument_panels/PanelScroll.h"

#include <algorithm>
#include <cmath>

namespace vt::panels
{
int clampPanelScroll (int offset, float viewHeight, float contentHeight) noexcept
{
    const float range = contentHeight - viewHeight;
    if (! std::isfinite (range) || range <= 0.0f)
        return 0;
    // Rounds up so that a fractional last pixel can be reached: a range of 200.5 allows offsets up
    // to 201.
    return std::clamp (offset, 0, static_cast<int> (std::ceil (range)));
}

int panelScrollAfterWheel (int offset, float deltaY, float viewHeight, float contentHeight) noexcept
{
    if (! std::isfinite (deltaY) || deltaY == 0.0f)
        return clampPanelScroll (offset, viewHeight, contentHeight);
    // Limiting the turn first bounds the step to 10000 px, which keeps the conversion to int in
    // range.
    const int pixels = static_cast<int> (std::lround (std::clamp (-deltaY, -50.0f, 50.0f) * 200.0f));
    return clampPanelScroll (offset + (pixels != 0 ? pixels : (deltaY > 0.0f ? -1 : 1)), viewHeight, contentHeight);
}

void paintPanelScrollThumb (juce::Graphics& g, float width, float viewHeight, float contentHeight, int offset)
{
    const float range = contentHeight - viewHeight;
    const float track = viewHeight - 8.0f;
    if (! (range > 0.0f) || track < 12.0f)
        return;
    const float thumb = std::max (12.0f, track * viewHeight / contentHeight);
    // With view 308 and content 600 the thumb is 154 px; offset 146, half the range, puts it at y
    // 77.
    const float y = 4.0f + (track - thumb) * std::clamp (static_cast<float> (offset) / range, 0.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.fillRoundedRectangle (width - 7.0f, y, 3.0f, thumb, 1.5f);
}
} // namespace vt::panels
