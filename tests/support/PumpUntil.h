#pragma once
#include <juce_events/juce_events.h>

#include <algorithm>
#include <functional>

namespace vt::test
{
/** Runs the message loop until a condition holds or a deadline passes, and says whether it
    holds. A test file makes one with the deadline its waits need, for example
    `constexpr vt::test::PumpUntil pumpUntil { 2000 };`, and calls `pumpUntil (condition)` or,
    for a deadline of its own, `pumpUntil (condition, milliseconds)`. */
struct PumpUntil
{
    int defaultTimeoutMs = 2000;

    bool operator() (const std::function<bool()>& condition) const { return (*this) (condition, defaultTimeoutMs); }

    bool operator() (const std::function<bool()>& condition, int timeoutMs) const
    {
        const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (std::max (0, timeoutMs));
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return condition();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return true;
    }
};
} // namespace vt::test
