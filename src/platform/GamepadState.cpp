/*
 * Turns raw stick positions and pairs of polls into values an interface can use, without keeping
 * any state between calls.
 */
#include "platform/GamepadState.h"

#include <algorithm>
#include <cmath>

namespace vt::gamepad
{
Stick applyRadialDeadZone (float x, float y, float deadZone) noexcept
{
    if (! std::isfinite (x) || ! std::isfinite (y))
        return {};
    const float r = std::sqrt (x * x + y * y);
    // The second test prevents a division by zero when the dead zone is 0 and the stick is
    // centred.
    if (r < deadZone || r <= 0.0f)
        return {};
    // With a dead zone of 0.15, (0.575, 0) gives 0.425 / 0.85, so (0.5, 0). A corner at (1, 1) has
    // length 1.41 and is capped to about (0.71, 0.71).
    const float scale = deadZone < 1.0f ? std::min (1.0f, (r - deadZone) / (1.0f - deadZone)) : 0.0f;
    return { x / r * scale, y / r * scale };
}

ButtonEdges computeEdges (const GamepadState& was, const GamepadState& now) noexcept
{
    ButtonEdges e;
    e.aPressed = now.a && ! was.a;
    e.aReleased = ! now.a && was.a;
    e.bPressed = now.b && ! was.b;
    e.bReleased = ! now.b && was.b;
    e.xPressed = now.x && ! was.x;
    e.xReleased = ! now.x && was.x;
    e.yPressed = now.y && ! was.y;
    e.yReleased = ! now.y && was.y;
    e.dpadUpPressed = now.dpadUp && ! was.dpadUp;
    e.dpadDownPressed = now.dpadDown && ! was.dpadDown;
    e.dpadLeftPressed = now.dpadLeft && ! was.dpadLeft;
    e.dpadRightPressed = now.dpadRight && ! was.dpadRight;
    e.leftShoulderPressed = now.leftShoulder && ! was.leftShoulder;
    e.rightShoulderPressed = now.rightShoulder && ! was.rightShoulder;
    e.leftStickPressed = now.leftStick && ! was.leftStick;
    e.rightStickPressed = now.rightStick && ! was.rightStick;
    e.startPressed = now.start && ! was.start;
    e.backPressed = now.back && ! was.back;
    return e;
}
} // namespace vt::gamepad
