#pragma once
#include <cstdint>

/** The game controller's cursor on the roll and what the controller is doing (filled by the
    roll's controller handling, read by the painters). */
struct GamepadCursorState
{
    struct GamepadCursor
    {
        double beat = 0.0;           ///< cursor time in beats, >= 0
        double pitch = 60.0;         ///< 0..127
        bool active = false;
        std::int64_t lastInputMs = 0; ///< last stick or D-pad input
        double snappedBeat = 0.0;    ///< beat on the current time step
        int pitchIndex = 60;         ///< rounded pitch 0..127
        float blinkPhase = 0.0f;     ///< 0..1

        /** Moves the cursor by the left stick within the visible range; wakes it at the view's
            centre on stick input and puts it to sleep 5000 ms after the last input. */
        void update (float leftX, float leftY, bool connected, std::int64_t nowMs, double leftBeat, double rightBeat,
                     double topPitch, double bottomPitch, float speed) noexcept;
    };

    GamepadCursor gamepadCursor;
    bool gamepadActive = false;        ///< the controller drives the roll (until it disconnects)
    int gamepadGrabMode = 0;           ///< 0 cursor, 1 length of a placed note, 2 move of a grabbed note
    int gamepadHoldTicks = 0;
    int gamepadGrabbedNoteId = -1;
    int gamepadPlacedNoteId = -1;
    bool gamepadMarqueeActive = false;
    double gamepadMarqueeBeat = 0.0;   ///< the box's anchor
    double gamepadMarqueePitch = 60.0;
    double gamepadNoteLength = 1.0;    ///< length of the next note the controller places
    float gamepadCursorSpeed = 1.0f;
    bool keyboardMidiActive = false;
};
