#pragma once
#include <juce_core/juce_core.h>

/** One poll of a game controller: sticks after the radial dead zone (-1..1, y positive
    downwards), triggers 0..1, buttons held. */
struct GamepadState
{
    float leftX = 0.0f, leftY = 0.0f;
    float rightX = 0.0f, rightY = 0.0f;
    float leftTrigger = 0.0f, rightTrigger = 0.0f;
    bool a = false, b = false, x = false, y = false;
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;
    bool leftShoulder = false, rightShoulder = false;
    bool leftStick = false, rightStick = false;
    bool start = false, back = false, guide = false, touchpad = false;
    bool connected = false;
    juce::String name;
};

/** The buttons that changed in one poll. */
struct ButtonEdges
{
    bool aPressed = false, aReleased = false, bPressed = false, bReleased = false;
    bool xPressed = false, xReleased = false, yPressed = false, yReleased = false;
    bool dpadUpPressed = false, dpadDownPressed = false, dpadLeftPressed = false, dpadRightPressed = false;
    bool leftShoulderPressed = false, rightShoulderPressed = false;
    bool leftStickPressed = false, rightStickPressed = false;
    bool startPressed = false, backPressed = false;
};

namespace vt::gamepad
{
struct Stick
{
    float x = 0.0f, y = 0.0f;
    bool operator== (const Stick&) const = default;
};

/** A stick's (x, y) with the radial dead zone: inside it (0, 0); outside, the direction scaled
    by how far past the dead zone the stick is, 1 at full deflection. Non-finite input reads as 0. */
Stick applyRadialDeadZone (float x, float y, float deadZone) noexcept;

/** What changed between the previous and the current poll. */
ButtonEdges computeEdges (const GamepadState& before, const GamepadState& now) noexcept;
} // namespace vt::gamepad
