/*
 * Converts between pixels and beats or pitches, and lays out the grid with the expression panel
 * beneath it. Horizontal positions start at keyboardWidth and scroll in beats, vertical ones start
 * at gridTop and scroll in rows counted down from pitch 127. The panel rectangles hang from the
 * grid's bottom edge, so they move with it.
 */
#include "pianoroll/view/RollGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A float that may be huge or not finite, brought into a range an int can hold. */
float safeForInt (float v) noexcept
{
    // NaN is caught first because clamp would pass it through, and converting it to int is
    // undefined.
    if (std::isnan (v))
        return 0.0f;
    return std::clamp (v, -1.0e7f, 1.0e7f);
}
} // namespace

int RollGeometry::yToPitch (float y) const noexcept
{
    const float rh = rowHeight();
    if (! (rh > 0.0f) || ! std::isfinite (rh))
        return std::clamp (127 - static_cast<int> (safeForInt (scrollY)), 0, 127);
    // With gridTop 100, rows of 20 px and scrollY 55, y = 150 gives 57.5, cut to 57, so pitch 70,
    // whose row runs from 140 to 160.
    const auto a = static_cast<int> (safeForInt ((y - static_cast<float> (gridTop)) / rh + scrollY));
    return std::clamp (127 - a, 0, 127);
}

float RollGeometry::pitchToY (int pitch) const noexcept
{
    return static_cast<float> (gridTop) + rowHeight() * (static_cast<float> (127 - pitch) - scrollY);
}

double RollGeometry::xToBeat (float x) const noexcept
{
    return static_cast<double> ((x - static_cast<float> (keyboardWidth)) / pixelsPerBeat() + scrollX);
}

float RollGeometry::beatToX (double beat) const noexcept
{
    return static_cast<float> (static_cast<double> (pixelsPerBeat()) * (beat - static_cast<double> (scrollX)))
           + static_cast<float> (keyboardWidth);
}

double RollGeometry::pixelsToSemitones (float dy) const noexcept
{
    // Negated because y grows downward: with 20 px rows, dy = -40 is 2 semitones up.
    return static_cast<double> (-dy / rowHeight());
}

float RollGeometry::semitonesToPixels (double semitones) const noexcept
{
    return static_cast<float> (-static_cast<double> (rowHeight()) * semitones);
}

float RollGeometry::continuousPitchToY (double pitch) const noexcept
{
    // The extra half row centres whole pitches: pitch 70 in the example above lands on 150.
    return static_cast<float> (gridTop) + rowHeight() * static_cast<float> (127.5 - pitch - scrollY);
}

float RollGeometry::exprPanelTotalHeight() const noexcept
{
    return static_cast<float> (exprPanelCollapsedHeight)
           + (exprPanelExpanded ? static_cast<float> (exprPanelHeight) + exprPanelHeaderHeight : 0.0f);
}

juce::Rectangle<float> RollGeometry::gridBounds() const noexcept
{
    const auto w = static_cast<float> (width - keyboardWidth);
    const auto h = static_cast<float> (height - gridTop) - exprPanelTotalHeight();
    return { static_cast<float> (keyboardWidth), static_cast<float> (gridTop), std::max (0.0f, w), std::max (0.0f, h) };
}

juce::Rectangle<float> RollGeometry::exprPanelHeaderBounds() const noexcept
{
    const auto grid = gridBounds();
    return { grid.getX(), grid.getBottom() + static_cast<float> (exprPanelCollapsedHeight), grid.getWidth(),
             exprPanelHeaderHeight };
}

juce::Rectangle<float> RollGeometry::velocityLaneBounds() const noexcept
{
    const auto grid = gridBounds();
    return { grid.getX(), grid.getBottom() + static_cast<float> (exprPanelCollapsedHeight) + exprPanelHeaderHeight,
             grid.getWidth(), static_cast<float> (exprPanelHeight) };
}

float RollGeometry::maxScrollX() const noexcept
{
    // 64 beats at zoomX 2 show 32 and leave 32 to scroll; below zoom 1 everything fits and the
    // limit is 0.
    return std::max (0.0f, static_cast<float> (timelineBeats) - visibleBeats());
}

float RollGeometry::maxScrollY() const noexcept
{
    return std::max (0.0f, 128.0f - visibleRows());
}

float RollGeometry::clampScrollX (float x) const noexcept
{
    return std::isnan (x) ? 0.0f : std::clamp (x, 0.0f, maxScrollX());
}

float RollGeometry::clampScrollY (float y) const noexcept
{
    return std::isnan (y) ? 0.0f : std::clamp (y, 0.0f, maxScrollY());
}
