#include "platform/GamepadManager.h"
#include "platform/GamepadState.h"

#include <gtest/gtest.h>

#include <cmath>

using vt::gamepad::applyRadialDeadZone;

// A deflection inside the radial dead zone reads as rest; a full one as length 1, direction kept.
TEST (GamepadState, RadialDeadZone)
{
    EXPECT_EQ (applyRadialDeadZone (0.14f, 0.0f, 0.15f), vt::gamepad::Stick {});
    EXPECT_EQ (applyRadialDeadZone (0.1f, 0.1f, 0.15f), vt::gamepad::Stick {}) << "radius 0.141";
    const auto full = applyRadialDeadZone (1.0f, 0.0f, 0.15f);
    EXPECT_FLOAT_EQ (full.x, 1.0f);
    const auto diagonal = applyRadialDeadZone (1.0f, 1.0f, 0.15f);
    EXPECT_NEAR (std::hypot (diagonal.x, diagonal.y), 1.0f, 1e-6f) << "clamped to length 1";
    const auto half = applyRadialDeadZone (0.0f, -0.575f, 0.15f);
    EXPECT_NEAR (half.y, -0.5f, 1e-6f);
    EXPECT_EQ (applyRadialDeadZone (NAN, 0.5f, 0.15f), vt::gamepad::Stick {});
}

// Edges appear only in the poll where a button changes; releases only for the face buttons.
TEST (GamepadState, EdgesOnlyOnChange)
{
    GamepadState before, now;
    now.a = true;
    now.dpadLeft = true;
    auto e = vt::gamepad::computeEdges (before, now);
    EXPECT_TRUE (e.aPressed);
    EXPECT_TRUE (e.dpadLeftPressed);
    e = vt::gamepad::computeEdges (now, now);
    EXPECT_FALSE (e.aPressed);
    EXPECT_FALSE (e.dpadLeftPressed) << "no auto-repeat";
    e = vt::gamepad::computeEdges (now, before);
    EXPECT_TRUE (e.aReleased);
}

// Nothing starts the controller library until the standalone asks; a plug-in never does.
TEST (GamepadState, ManagerIsIdleUntilStarted)
{
    EXPECT_FALSE (GamepadManager::getInstance().isStarted());
    EXPECT_FALSE (GamepadManager::getInstance().getState().connected);
}

// Started with no controller plugged in, the manager only looks for one arriving, once a second;
// stopped, it polls nothing.
TEST (GamepadState, WithoutAControllerItOnlyLooksForOneArrivingSlowly)
{
    auto& manager = GamepadManager::getInstance();
    if (! manager.start())
        GTEST_SKIP() << "no controller library here";
    if (manager.getState().connected)
    {
        manager.stop();
        GTEST_SKIP() << "a controller is plugged in";
    }
    EXPECT_EQ (manager.pollIntervalMs(), GamepadManager::arrivalPollMs);
    EXPECT_GE (GamepadManager::arrivalPollMs, 500);
    manager.stop();
    EXPECT_EQ (manager.pollIntervalMs(), 0);
}
