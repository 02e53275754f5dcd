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
    return std::copysign ((15.0f * magnitude + 1.0f) * magnitude * speed, delta);
}
} // namespace vt::roll
