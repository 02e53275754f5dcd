#pragma once

/** The game controller's cursor on the roll. */
struct GamepadCursorState
{
    struct GamepadCursor
    {
        double beat = 0.0;
        int pitch = 60;
        bool active = false;
    };

    GamepadCursor gamepadCursor;
    bool gamepadEnabled = false;
    int gamepadMode = 0;
    bool gamepadBoxSelecting = false;
    double gamepadBoxStartBeat = 0.0;
    int gamepadBoxStartPitch = 60;
    bool keyboardMidiActive = false;
};
