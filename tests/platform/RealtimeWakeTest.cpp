// The audio thread's wake of the message thread: a ring from any thread runs the handler on the
// message thread, once for rings that came together, and nothing runs without a handler.
#include "platform/RealtimeWake.h"
#include "support/PumpUntil.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr vt::test::PumpUntil pumpUntil { 3000 };
}

TEST (RealtimeWake, ARingFromAnotherThreadRunsTheHandlerOnTheMessageThread)
{
    vt::platform::RealtimeWake wake;
    int runs = 0;
    bool onMessageThread = true;
    wake.setHandler ([&] {
        ++runs;
        onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
    });
    std::thread audio ([&wake] {
        for (int i = 0; i < 3; ++i)
            wake.ring();
    });
    audio.join();
    EXPECT_TRUE (wake.isRinging());
    ASSERT_TRUE (pumpUntil ([&] { return runs > 0; })) << "the handler never ran";
    EXPECT_TRUE (onMessageThread);
    EXPECT_FALSE (wake.isRinging()) << "the ring was not taken";
    pumpUntil ([] { return false; }, 50);
    EXPECT_EQ (runs, 1) << "rings that came together ran the handler more than once";

    // Without a handler a ring is dropped: a handler set later does not hear it.
    wake.setHandler ({});
    wake.ring();
    pumpUntil ([] { return false; }, 50);
    EXPECT_EQ (runs, 1);
    wake.setHandler ([&] { ++runs; });
    pumpUntil ([] { return false; }, 50);
    EXPECT_EQ (runs, 1) << "an old ring reached a new handler";
    wake.ring();
    EXPECT_TRUE (pumpUntil ([&] { return runs == 2; }));
}
