/*
 * Turns a zoom factor and pointer position into new zoom and scroll values, leaving the passed
 * geometry untouched. Both axes read what lies under the pointer at the old zoom, limit the new
 * zoom, then solve for the scroll.
 */
#include "pianoroll/tools/WheelZoom.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
namespace
{
constexpr float minWheelZoomX = 1.0f, maxWheelZoomX = 128.0f;
constexpr float minWheelZoomY = 0.5f, maxWheelZoomY = 8.0f;

ZoomResult unchanged (const RollGeometry& g) noexcept { return { g.zoomX, g.zoomY, g.scrollX, g.scrollY }; }
} // namespace

float zoomWithin (float zoom, float factor, float lo, float hi) noexcept
{
    // Widening the bounds to include the current zoom prevents a jump: at 200 with hi 128, factor
    // 1.1 stays 200 and 0.5 gives 100.
    return std::clamp (zoom * factor, std::min (lo, zoom), std::max (hi, zoom));
}

float wheelZoomAmount (float dx, float dy) noexcept { return std::abs (dy) <= std::abs (dx) ? -dx : dy; }

ZoomResult zoomHorizontally (const RollGeometry& g, float x, float factor) noexcept
{
    auto r = unchanged (g);
    const float span = static_cast<float> (g.width - g.keyboardWidth);
    if (! std::isfinite (factor) || ! (factor > 0.0f) || ! (span > 0.0f) || g.timelineBeats <= 0)
        return r;
    const double beat = g.xToBeat (x);
    r.zoomX = zoomWithin (g.zoomX, factor, minWheelZoomX, maxWheelZoomX);
    const float f = std::clamp ((x - static_cast<float> (g.keyboardWidth)) / span, 0.0f, 1.0f);
    const float visible = static_cast<float> (g.timelineBeats) / r.zoomX;
    const float maxScroll = std::max (static_cast<float> (g.timelineBeats) - visible, 0.0f);
    // With 64 beats at new zoom 2, 32 are visible; beat 40 at mid-grid gives scroll 24.
    const float wanted = static_cast<float> (beat) - f * visible;
    // Clamping would let NaN through, so the old scroll stays.
    r.scrollX = std::isfinite (wanted) ? std::clamp (wanted, 0.0f, maxScroll) : g.scrollX;
    return r;
}

ZoomResult zoomVertically (const RollGeometry& g, float y, float factor) noexcept
{
    auto r = unchanged (g);
    const float span = static_cast<float> (g.height - g.gridTop);
    if (! std::isfinite (factor) || ! (factor > 0.0f) || ! (span > 0.0f))
        return r;
    const int pitch = g.yToPitch (y);
    r.zoomY = zoomWithin (g.zoomY, factor, minWheelZoomY, maxWheelZoomY);
    const float rows = 128.0f / r.zoomY;
    const float wanted = static_cast<float> (127 - pitch) - ((y - static_cast<float> (g.gridTop)) / span) * rows;
    // Below zoom 1 more than 128 rows fit; the inner max keeps clamp's bounds ordered.
    r.scrollY = std::clamp (wanted, 0.0f, std::max (128.0f - rows, 0.0f));
    return r;
}
} // namespace vt::roll
