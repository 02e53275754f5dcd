/*
 * Turns raw wheel deltas into scroll distances or whole list rows, with separate treatment for
 * smooth and notched wheels.
 */
#include "pianoroll/view/SmoothWheel.h"

#include <algorithm>
#include <cmath>

namespace vt::roll
{
float scaleSmoothWheelDelta (float delta, bool isSmooth, float trackpadSpeed) noexcept
{
    if (! isSmooth || ! std::isfinite (delta))
        return delta;
    const float speed = std::isfinite (trackpadSpeed) ? std::clamp (trackpadSpeed, 1.0f, 5.0f) : 1.0f;
    const float magnitude = std::abs (delta);
    // At speed 1 a delta of 0.02 gives 0.026, while 0.1 gives 0.25.
    return std::copysign ((15.0f * magnitude + 1.0f) * magnitude * speed, delta);
}

int wheelRowSteps (float& pending, float deltaY, bool isSmooth) noexcept
{
    if (! std::isfinite (deltaY) || deltaY == 0.0f)
        return 0;
    if (! isSmooth)
    {
        pending = 0.0f;
        return deltaY < 0.0f ? 1 : -1;
    }
    constexpr float travelPerRow = 0.12f; // about a notch of a wheel
    if (! std::isfinite (pending) || (pending < 0.0f) != (deltaY < 0.0f))
        pending = 0.0f;
    pending += deltaY;
    // Truncation goes towards zero, so the remainder keeps its sign: 0.30 makes 2 rows, leaves
    // 0.06 pending and returns -2.
    const int rows = static_cast<int> (pending / travelPerRow);
    pending -= static_cast<float> (rows) * travelPerRow;
    return -rows;
}
} // namespace vt::roll
