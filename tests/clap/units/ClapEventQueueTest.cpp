// The lock-free queue that carries the plug-in's parameter events to the host.
#include "clap/ClapEventQueue.h"

#include <gtest/gtest.h>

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
    const auto produce = [&queue] (int producer) {
        for (int i = 0; i < perProducer; ++i)
            while (! queue.push ({ producer, i }))
                std::this_thread::yield();
    };
    std::thread a (produce, 0), b (produce, 1);

    std::vector<int> next (2, 0);
    int received = 0;
    Item item;
    while (received < 2 * perProducer)
    {
        if (! queue.pop (item))
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_TRUE (item.producer == 0 || item.producer == 1);
        ASSERT_EQ (item.sequence, next[static_cast<size_t> (item.producer)]) << "producer " << item.producer;
        ++next[static_cast<size_t> (item.producer)];
        ++received;
    }
    a.join();
    b.join();
    EXPECT_FALSE (queue.pop (item));
}
