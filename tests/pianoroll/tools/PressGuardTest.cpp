#include "pianoroll/tools/PressGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
/** An event time as the framework gives it: the display server's 32-bit millisecond count
    plus the fixed offset the framework took at its first event. */
std::int64_t eventTime (std::uint32_t serverMs)
{
    constexpr std::int64_t offset = 1'765'000'000'000;
    return offset + serverMs;
}

constexpr std::uint32_t wrapsIn (std::uint32_t ms) { return static_cast<std::uint32_t> (0u - ms); }
} // namespace

// Presses that went down before the roll came into view are refused, those after it are taken,
// across the server clock's wrap as well as away from it.
TEST (PressGuard, RefusesOnlyPressesFromBeforeTheRollWasShownAcrossTheClocksWrap)
{
    struct Press
    {
        std::uint32_t serverMs;
        bool taken;
    };
    struct Case
    {
        const char* name;
        std::uint32_t shownAfter; ///< the last press's server time when shown; 0: none yet
        std::vector<Press> presses;
    };
    const Case cases[] = {
        { "away from the wrap", 5000, { { 4990, false }, { 5000, true }, { 9000, true } } },
        { "shown just before the wrap, pressed after it", wrapsIn (300), { { wrapsIn (400), false }, { 20, true } } },
        { "shown just after the wrap, a press from before it", 40, { { wrapsIn (16), false }, { 41, true } } },
        { "a press days later", 0x1000u, { { 0x800u, false }, { 0x0800'0000u, true } } },
        { "a press taken ends the guard, however long the roll stays shown",
          100, { { 200, true }, { 100 + 0x8000'0005u, true }, { 50, true } } },
        { "the roll left alone for longer than half the clock's cycle", 100, { { 100 + 0x8000'0005u, true } } },
        { "no press seen before the roll was shown", 0, { { 1, true }, { wrapsIn (1), true } } },
    };
    for (const auto& c : cases)
    {
        PressGuard guard;
        guard.shown (c.shownAfter == 0 ? 0 : eventTime (c.shownAfter));
        for (const auto& p : c.presses)
        {
            EXPECT_EQ (guard.press (eventTime (p.serverMs)), p.taken) << c.name << ", press at " << p.serverMs;
            EXPECT_EQ (guard.refusingGesture(), ! p.taken) << c.name << ", press at " << p.serverMs;
        }
    }
}
