#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using vt::test::FakeInstrument;
using vt::test::ProcessorRig;

// Host automation of a mapping slot arrives on the audio thread while the message thread
// loads and unloads the hosted instrument: the slot's callback must never reach an
// instrument that is being destroyed (run under a sanitizer to see a violation).
TEST (ProcessorConcurrency, SlotAutomationSurvivesInstrumentUnloads)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.setParameterMapping (0, 5, "P5");

    std::atomic<bool> done { false };
    std::atomic<int> sets { 0 };
    std::thread audio ([&] {
        // Never 0: the instrument's parameter starts there, so 0 on it means "never driven",
        // and a value wrapping round to 0 just before the check must not look like that.
        float v = 0.01f;
        while (! done.load())
        {
            static_cast<juce::AudioProcessorParameter*> (p.getMappableParameter (0))->setValue (v);
            v = v > 0.9f ? 0.01f : v + 0.01f;
            sets.fetch_add (1);
            rig.run();
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        p.pluginHost.loadInstrument (std::make_unique<FakeInstrument>());
        std::this_thread::yield();
        p.pluginHost.unloadPlugin();
    }
    // The slot still drives an instrument loaded after all those cycles, from the audio side.
    auto& last = rig.hostInstrument();
    auto* target = last.getParameters()[5];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while ((sets.load() < 100 || target->getValue() == 0.0f) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    done.store (true);
    audio.join();
    EXPECT_GE (sets.load(), 100);
    EXPECT_GT (target->getValue(), 0.0f);
}

// Destruction suspends processing first; suspendProcessing takes the callback lock that a
// wrapper holds around each block, so a block in flight completes before anything is freed.
TEST (ProcessorConcurrency, DestructionWaitsForABlockInFlight)
{
    auto rig = std::make_unique<ProcessorRig>();
    std::atomic<bool> inBlock { false }, blockDone { false };
    std::thread audio ([&] {
        const juce::ScopedLock sl (rig->processor->getCallbackLock());
        inBlock.store (true);
        for (int i = 0; i < 50; ++i)
            rig->run();
        blockDone.store (true);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (! inBlock.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE (inBlock.load()) << "the audio thread took the lock";
    rig->processor->suspendProcessing (true); // what the destructor does first
    EXPECT_TRUE (blockDone.load());
    audio.join();
    rig->processor.reset();
}
