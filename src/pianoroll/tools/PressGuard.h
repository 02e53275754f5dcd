#pragma once

#include <cstdint>

/** Which presses the roll takes as the start of a gesture of its own: none that went down before
    the roll last came into view. Such a press was meant for what stood there before (the button
    of a card on the Synth view) and reaches the roll only late, from the window's input queue.
    The drags, release and double-click of a refused press are refused with it. Times are the
    events' own, in milliseconds on the pointer's clock.

    That clock is the display server's 32-bit millisecond count moved by a fixed offset: it wraps
    every 49.7 days, so times are compared by the difference of their low 32 bits. A refused
    press reaches the roll late, but not by more than `staleReachMs`: a press further behind is
    taken as one made after a wrap. The first press taken after coming into view ends the
    guard: every later press went down after it. */
class PressGuard
{
public:
    /** The roll comes into view; `lastPressMs` is when the latest press the window saw went down
        (0 or less: none yet, so nothing is refused). */
    void shown (std::int64_t lastPressMs) noexcept
    {
        guarding = lastPressMs > 0;
        shownAfter = lastPressMs;
    }

    /** A press arrives: true when the roll takes it. */
    bool press (std::int64_t eventMs) noexcept
    {
        refusing = guarding && wentDownBefore (eventMs, shownAfter);
        if (! refusing)
            guarding = false;
        return ! refusing;
    }

    /** Whether the gesture under way (its drags, release and double-click) is a refused one. */
    bool refusingGesture() const noexcept { return refusing; }

    /** How far behind the roll's showing a press can still arrive from the input queue. */
    static constexpr std::uint32_t staleReachMs = 10 * 60 * 1000;

    /** Whether `a` lies before `b` on the wrapping 32-bit clock, by at most staleReachMs. */
    static constexpr bool wentDownBefore (std::int64_t a, std::int64_t b) noexcept
    {
        const auto behind = static_cast<std::uint32_t> (static_cast<std::uint64_t> (b) - static_cast<std::uint64_t> (a));
        return behind != 0 && behind <= staleReachMs;
    }

private:
    std::int64_t shownAfter = 0;
    bool guarding = false;
    bool refusing = false;
};
