/*
 * Converts between sample frames and pixels and moves the visible range, without keeping any
 * state. The functions first pass the view through clampView, then read an end of 0 as the length,
 * so the arithmetic after that works on a real range of at least one frame.
 */
#include "instrument_panels/SampleView.h"

#include <algorithm>
#include <cmath>

namespace vt::panels
{
namespace
{
int truncToInt (double v) noexcept
{
    if (! std::isfinite (v))
        return 0;
    // Casting a double outside int's range is undefined, so the value is first held to 2.0e9, just
    // under int's maximum.
    return static_cast<int> (std::clamp (v, -2.0e9, 2.0e9));
}
} // namespace

SampleView clampView (SampleView v, int length) noexcept
{
    if (length < 1)
        return {};
    const int start = std::clamp (v.start, 0, length);
    const int end = v.end <= 0 ? length : std::min (v.end, length);
    int span = end - start;
    // An empty or reversed view falls back to the whole sample: 600..400 of 1000 gives span -200,
    // which becomes 1000 and forces the start to 0.
    if (span < 1 || span > length)
        span = length;
    const int clampedStart = std::clamp (start, 0, length - span);
    if (clampedStart <= 0 && span >= length)
        return {};
    return { clampedStart, clampedStart + span };
}

int viewSpan (SampleView v, int length) noexcept
{
    const auto c = clampView (v, length);
    return (c.end <= 0 ? length : c.end) - c.start;
}

SampleView zoomView (SampleView v, int length, bool wheelUp, float frac) noexcept
{
    if (length < 1)
        return {};
    const auto c = clampView (v, length);
    const int s = (c.end <= 0 ? length : c.end) - c.start;
    int m = wheelUp ? truncToInt (s * 0.8) : truncToInt (s * 1.25);
    // The min comes last so that a sample shorter than 256 frames limits the span to its own
    // length.
    m = std::min (std::max (m, 256), length);
    const double f = std::isfinite (frac) ? std::clamp (static_cast<double> (frac), 0.0, 1.0) : 0.0;
    // Moves the start by the difference between the pointer's old and new offsets. Zooming in on
    // all of 1000 frames at frac 0.5 gives m = 800 and start 500 - 400 = 100, so frame 500 stays
    // in the middle.
    const int start = std::clamp (c.start + truncToInt (s * f) - truncToInt (m * f), 0, length - m);
    if (start <= 0 && start + m >= length)
        return {};
    return { start, start + m };
}

SampleView panView (SampleView atPress, int length, float dx, float viewWidth) noexcept
{
    if (length < 1 || ! (viewWidth > 0.0f))
        return clampView (atPress, length);
    const auto c = clampView (atPress, length);
    const int span = (c.end <= 0 ? length : c.end) - c.start;
    // Dragging 100 px right across 800 px with the view at 300..700 moves it by -50 frames, to
    // 250..650.
    const int start = std::clamp (truncToInt (-static_cast<double> (dx) / viewWidth * span) + c.start, 0, length - span);
    if (start <= 0 && span >= length)
        return {};
    return { start, start + span };
}

int frameAtX (SampleView v, int length, float x, float viewWidth) noexcept
{
    if (length < 1 || ! (viewWidth > 0.0f))
        return 0;
    const auto c = clampView (v, length);
    const int span = (c.end <= 0 ? length : c.end) - c.start;
    return std::clamp (c.start + truncToInt (span * static_cast<double> (x) / viewWidth), 0, length);
}

float xOfFrame (SampleView v, int length, double frame, float viewWidth) noexcept
{
    if (length < 1)
        return 0.0f;
    const auto c = clampView (v, length);
    const int span = (c.end <= 0 ? length : c.end) - c.start;
    // The result is not clamped: a frame left of the view gives a negative x, one right of it an x
    // beyond viewWidth.
    return static_cast<float> ((frame - c.start) / span * viewWidth);
}
} // namespace vt::panels
