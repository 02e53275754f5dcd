// The message loop's fallback for hosts with neither timer nor fd support.
#include "clap/ClapMessageLoop.h"

#include "ClapTestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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

    loop.setEditorOpen (true);
    const auto start = std::chrono::steady_clock::now();
    const auto period = std::chrono::milliseconds (500);
    int callbacks = 0;
    while (std::chrono::steady_clock::now() - start < period)
    {
        // A host that runs every requested callback at once, as fast as it can.
        if (host.callbackPending.exchange (false))
        {
            loop.onMainThread();
            ++callbacks;
        }
        std::this_thread::yield();
    }
    const int requests = host.callbackRequests.load();
    loop.setEditorOpen (false);

    const int perSecond = requests * 2;
    EXPECT_LE (perSecond, 2 * 1000 / vt::clap::MessageLoopDriver::fallbackPeriodMs) << "the host's main thread is kept busy";
    EXPECT_GE (perSecond, 10) << "the editor is not kept alive";
    EXPECT_GT (callbacks, 0);

    const int afterClose = host.callbackRequests.load();
    std::this_thread::sleep_for (std::chrono::milliseconds (4 * vt::clap::MessageLoopDriver::fallbackPeriodMs));
    EXPECT_EQ (host.callbackRequests.load(), afterClose) << "no requests with the editor closed";
}
