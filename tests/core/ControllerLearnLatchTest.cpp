/*
 * Exercises a latch that keeps one controller message, key and channel together, between arm and
 * take. The first test walks it on one thread through offers before, during and after a learn, and
 * through a cancelled one. The second offers from another thread while this one polls take.
 */
#include "core/ControllerLearnLatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST (ControllerLearnLatch, TheFirstMessageAfterArmingWinsOnce)
{
    ControllerLearnLatch latch;
    latch.offer (11, 2); // before the learn
    EXPECT_EQ (latch.count(), 1u);
    EXPECT_FALSE (latch.take().has_value());

    const auto marker = latch.arm();
    // The marker is the offer count at arming: 1, for the message that came too early.
    EXPECT_EQ (marker, 1u);
    latch.offer (-2, 3);
    latch.offer (74, 9);
    EXPECT_EQ (latch.count(), 3u);
    const auto got = latch.take();
    ASSERT_TRUE (got.has_value());
    EXPECT_EQ (got->key, -2);
    EXPECT_EQ (got->channel, 3);
    EXPECT_FALSE (latch.take().has_value()) << "taken once";
    latch.offer (1, 1);
    EXPECT_FALSE (latch.take().has_value()) << "not armed any more";

    latch.arm();
    latch.disarm();
    latch.offer (1, 1);
    EXPECT_FALSE (latch.take().has_value()) << "a cancelled learn keeps nothing";

    latch.arm();
    latch.offer (127, 16);
    const auto edge = latch.take();
    ASSERT_TRUE (edge.has_value());
    EXPECT_EQ (edge->key, 127);
    EXPECT_EQ (edge->channel, 16);
}

TEST (ControllerLearnLatch, NumberAndChannelAlwaysComeFromOneMessage)
{
    // Each message carries a key that names its channel; a torn read would break the pairing.
    for (int round = 0; round < 200; ++round)
    {
        ControllerLearnLatch latch;
        // Armed before the thread starts, so that message 0 cannot slip past.
        latch.arm();
        std::thread audio ([&latch] {
            for (int i = 0; i < 200; ++i)
                latch.offer (i % 16, i % 16 + 1);
        });
        std::optional<ControllerLearnLatch::Learned> got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (! got && std::chrono::steady_clock::now() < deadline)
            got = latch.take();
        // Joined before the assertion, which leaves the function on failure: destroying a joinable
        // thread ends the program.
        audio.join();
        ASSERT_TRUE (got.has_value()) << "round " << round << ": an armed latch learns from the messages offered";
        EXPECT_EQ (got->channel, got->key + 1);
        EXPECT_EQ (got->key, 0) << "the first message after arming";
    }
}
