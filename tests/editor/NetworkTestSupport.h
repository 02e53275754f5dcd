#pragma once
#include "services/WebServices.h"
#include "support/PumpUntil.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <thread>

namespace vt::test
{
/** Points the web services at the given hosts for one test. */
class ScopedWebHosts
{
public:
    explicit ScopedWebHosts (vt::web::ServiceHosts hosts) { vt::web::setHostsOverride (std::move (hosts)); }
    ~ScopedWebHosts() { vt::web::setHostsOverride (std::nullopt); }
    ScopedWebHosts (const ScopedWebHosts&) = delete;
    ScopedWebHosts& operator= (const ScopedWebHosts&) = delete;
};

/** Waits for a condition without running the message loop; false after timeoutMs. */
inline bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}

inline constexpr vt::test::PumpUntil pumpUntil { 10000 };

/** Runs every message posted so far (the queue is first in, first out). */
inline bool flushMessages()
{
    auto done = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });
    return pumpUntil ([done] { return *done; });
}

inline bool servicesIdle() { return waitUntil ([] { return vt::web::WebServices::getInstance().countRunning() == 0; }); }
} // namespace vt::test
