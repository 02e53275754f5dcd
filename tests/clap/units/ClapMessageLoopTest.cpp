// The message loop: the timer it asks of the host, and its fallback for hosts with neither
// timer nor fd support.
#include "clap/ClapMessageLoop.h"

#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace vt::test;

// With the editor open, the host is asked for main-thread callbacks at the
// editor's frame rate however eagerly it answers them, and not at all once the
// editor is closed.
TEST (ClapMessageLoop, FallbackPacesItsCallbackRequests)
{
    ClapTestHost host (ClapTestHost::Options { false, false, true });
    vt::clap::MessageLoopDriver loop (*host.get());
    loop.attachToHost();
    ASSERT_FALSE (loop.usesHostFds());
    ASSERT_FALSE (loop.usesHostTimer());

    using Clock = std::chrono::steady_clock;
    const auto periodMs = vt::clap::MessageLoopDriver::fallbackPeriodMs;
    loop.setEditorOpen (true);

    // A host that runs every requested callback at once, as fast as it can: the requests keep
    // coming (the editor is kept alive) but no faster than the pace, however eager the host.
    int callbacks = 0;
    int seen = host.callbackRequests.load();
    std::vector<Clock::time_point> requestTimes;
    const auto deadline = Clock::now() + std::chrono::seconds (10);
    while (requestTimes.size() < 6 && Clock::now() < deadline)
    {
        if (host.callbackPending.exchange (false))
        {
            loop.onMainThread();
            ++callbacks;
        }
        if (const int r = host.callbackRequests.load(); r != seen)
        {
            seen = r;
            requestTimes.push_back (Clock::now());
        }
        std::this_thread::yield();
    }
    ASSERT_EQ (requestTimes.size(), 6u) << "the editor is not kept alive";
    EXPECT_GT (callbacks, 0);
    EXPECT_GE (requestTimes.back() - requestTimes.front(), std::chrono::milliseconds (5 * periodMs / 2))
        << "five requests came faster than the pace: the host's main thread is kept busy";

    // Closed: the callback still pending is answered, and no new request comes.
    loop.setEditorOpen (false);
    if (host.callbackPending.exchange (false))
        loop.onMainThread();
    const int afterClose = host.callbackRequests.load();
    const auto quietUntil = Clock::now() + std::chrono::milliseconds (4 * periodMs);
    while (host.callbackRequests.load() == afterClose && Clock::now() < quietUntil)
    {
        if (host.callbackPending.exchange (false))
            loop.onMainThread();
        std::this_thread::yield();
    }
    EXPECT_EQ (host.callbackRequests.load(), afterClose) << "no requests with the editor closed";
}

// A host that watches the framework's descriptors is called back for everything through them:
// the timer asked of it only catches up, slowly, where it would otherwise wake the host's main
// thread at the editor's frame rate for nothing. Without descriptors it drives the loop.
TEST (ClapMessageLoop, TheHostTimerIsSlowWhereDescriptorsBringEverything)
{
    const struct
    {
        bool fds;
        bool slow;
    } cases[] = { { true, true }, { false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fds ? "fds and timer" : "timer only");
        ClapTestHost host (ClapTestHost::Options { true, c.fds, true });
        vt::clap::MessageLoopDriver loop (*host.get());
        loop.attachToHost();
        ASSERT_TRUE (loop.usesHostTimer());
        ASSERT_EQ (host.timers.size(), 1u);
        const auto period = host.timers.begin()->second;
        if (c.slow)
            EXPECT_GE (period, 250u);
        else
            EXPECT_LE (period, 16u);
    }
}
