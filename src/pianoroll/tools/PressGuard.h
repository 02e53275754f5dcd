#pragma once

#include <cstdint>

/** Which presses the roll takes as the start of a gesture of its own: none that went down before
    the roll last came into view. Such a press was meant for what stood there before (the button
    of a card on the Synth view) and reaches the roll only late, from the window's input queue.
    The drags, release and double-click of a refused press are refused with it. Times are the
    events' own, in milliseconds on the pointer's clock. */
class PressGuard
{
public:
    /** The roll comes into view; `lastPressMs` is when the latest press the window saw went down. */
    void shown (std::int64_t lastPressMs) noexcept { shownAfter = lastPressMs; }

    /** A press arrives: true when the roll takes it. */
    bool press (std::int64_t eventMs) noexcept
    {
        refusing = eventMs < shownAfter;
        return ! refusing;
    }

    /** Whether the gesture under way (its drags, release and double-click) is a refused one. */
    bool refusingGesture() const noexcept { return refusing; }

private:
    std::int64_t shownAfter = 0;
    bool refusing = false;
};
