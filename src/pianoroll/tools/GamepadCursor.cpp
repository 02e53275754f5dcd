/*
 * Moves the cursor by a small step per call while it is awake, and wakes or sleeps it by the time
 * of the last input.
 */
#include "pianoroll/tools/GamepadCursorState.h"

#include <algorithm>
#include <cmath>

void GamepadCursorState::GamepadCursor::update (float leftX, float leftY, bool connected, std::int64_t nowMs, double leftBeat,
                                                double rightBeat, double topPitch, double bottomPitch, float speed) noexcept
{
    if (std::abs (leftX) > 0.01f || std::abs (leftY) > 0.01f)
    {
        lastInputMs = nowMs;
        if (! active)
        {
            active = true;
            beat = (leftBeat + rightBeat) / 2.0;
            pitch = (topPitch + bottomPitch) / 2.0;
        }
    }
    if (active && nowMs - lastInputMs > 5000)
        active = false;
    if (! active || ! connected)
        return;
    // Multiplying by the magnitude squares the deflection but keeps its sign: at speed 1, half
    // stick moves 0.0125 beats and full stick 0.05.
    beat = std::max (0.0, beat + leftX * std::abs (leftX) * 0.05 * speed);
    pitch = std::clamp (pitch + leftY * std::abs (leftY) * -0.08 * speed, 0.0, 127.0);
    if (! std::isfinite (beat))
        beat = 0.0;
    // NaN passes through std::clamp, so it is caught before lround.
    if (! std::isfinite (pitch))
        pitch = 60.0;
    pitchIndex = std::clamp ((int) std::lround (pitch), 0, 127);
    blinkPhase += 0.02f;
    if (blinkPhase > 1.0f)
        blinkPhase -= 1.0f;
}
