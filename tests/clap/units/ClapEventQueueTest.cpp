// The lock-free queue that carries the plug-in's parameter events to the host.
#include "clap/ClapEventQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
struct Item
{
    int producer = -1;
    int sequence = -1;
};
} // namespace

TEST (ClapEventQueue, RefusesWhenFullAndKeepsOrder)
{
    vt::clap::BoundedEventQueue<Item, 4> queue;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (queue.push ({ 0, i }));
    EXPECT_FALSE (queue.push ({ 0, 4 })) << "full";
    Item item;
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE (queue.pop (item));
        EXPECT_EQ (item.sequence, i);
    }
    EXPECT_FALSE (queue.pop (item)) << "empty";
    EXPECT_TRUE (queue.push ({ 0, 5 })) << "room again after wrapping";
}

// Two producers (the message thread and the audio thread, say) and one consumer:
// nothing is lost or duplicated and each producer's items stay in order.
TEST (ClapEventQueue, ManyProducersOneConsumer)
{
    constexpr int perProducer = 20000;
    vt::clap::BoundedEventQueue<Item, 256> queue;
    std::atomic<bool> giveUp { false }; // a failed check stops the producers, so they can be joined
    const auto produce = [&queue, &giveUp] (int producer) {
        for (int i = 0; i < perProducer && ! giveUp.load(); ++i)
            while (! queue.push ({ producer, i }) && ! giveUp.load())
                std::this_thread::yield();
    };
    std::thread a (produce, 0), b (produce, 1);

    std::vector<int> next (2, 0);
    int received = 0;
    bool inOrder = true;
    Item item;
    // Generous: a lost item must end the test with a failure, not hang it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (received < 2 * perProducer && inOrder && std::chrono::steady_clock::now() < deadline)
    {
        if (! queue.pop (item))
        {
            std::this_thread::yield();
            continue;
        }
        inOrder = (item.producer == 0 || item.producer == 1) && item.sequence == next[static_cast<size_t> (item.producer)];
        EXPECT_TRUE (inOrder) << "producer " << item.producer << " item " << item.sequence;
        if (inOrder)
            ++next[static_cast<size_t> (item.producer)];
        ++received;
    }
    giveUp = true;
    a.join();
    b.join();
    EXPECT_EQ (received, 2 * perProducer);
    EXPECT_EQ (next, (std::vector<int> { perProducer, perProducer }));
    EXPECT_FALSE (queue.pop (item));
}
