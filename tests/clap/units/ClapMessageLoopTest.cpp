// The message loop: the timer it asks of the host, the descriptors it hands over, and its
// fallback for hosts with neither timer nor fd support.
#include "clap/ClapMessageLoop.h"

#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <unistd.h>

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

// A host may stop calling in by timer and ignore callback requests, and reach the plug-in only
// through the descriptors it watches (qtractor does, once the last plug-in editor closes: it
// stops the timer it runs for all plug-ins and leaves request_callback empty). A descriptor the
// framework starts watching off the message thread must still reach that host at the next
// descriptor callback, or whatever it brings is never heard.
TEST (ClapMessageLoop, ADescriptorAddedOffTheMessageThreadReachesAHostThatOnlyWatchesDescriptors)
{
    ClapTestHost host (ClapTestHost::Options { false, true, true, nullptr, false });
    vt::clap::MessageLoopDriver loop (*host.get());
    loop.attachToHost();
    ASSERT_TRUE (loop.usesHostFds());
    ASSERT_FALSE (host.fds.empty()) << "the framework's own descriptors are handed over at once";
    const int watched = *host.fds.begin();

    int ends[2] = { -1, -1 };
    ASSERT_EQ (::pipe (ends), 0);
    std::thread ([fd = ends[0]] { juce::LinuxEventLoop::registerFdCallback (fd, [] (int) {}); }).join();
    ASSERT_EQ (host.fds.count (ends[0]), 0u) << "registration with the host belongs to the main thread";

    loop.onFd (watched); // the host's next descriptor callback, on its main thread
    EXPECT_EQ (host.fds.count (ends[0]), 1u) << "the new descriptor never reaches the host";

    juce::LinuxEventLoop::unregisterFdCallback (ends[0]);
    EXPECT_EQ (host.fds.count (ends[0]), 0u);
    ::close (ends[0]);
    ::close (ends[1]);
}
