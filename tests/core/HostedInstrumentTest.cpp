// The processor with the test VST3 instrument as its sound source: blocks, saved state and
// destruction while a load is in flight.
#include "ProcessorTestRig.h"
#include "StateTestSketch.h"

#include "platform/SpecialFolders.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
juce::String testBundle()
{
    return juce::File (VT_TEST_VST3_PLAIN).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}

constexpr vt::test::PumpUntil pumpUntil { 60000 };

bool loadTestInstrument (VeltrancioAudioProcessor& p)
{
    // The count ends the wait whether the load succeeded or not; ok then tells which. A failed
    // load therefore returns false at once instead of using up the timeout.
    int calls = 0;
    bool ok = false;
    p.pluginHost.loadPluginFromFile (testBundle(), [&] (bool success, juce::String)
    {
        ++calls;
        ok = success;
    });
    return pumpUntil ([&] { return calls > 0; }) && ok;
}

struct Folders
{
    Folders() { root.getFile().createDirectory(); }
    juce::TemporaryFile root;
    // Must stay below root: it is built from root's path and is destroyed before root.
    vt::platform::ScopedFolderOverride folders { root.getFile() };
};
} // namespace

TEST (HostedInstrument, PlaysTheBlocksMidiAfterItsStartUpMute)
{
    Folders folders;
    vt::test::ProcessorRig rig;
    ASSERT_TRUE (loadTestInstrument (*rig.processor));
    // 2 * 48000 / 512 + 1 is 187 + 1 = 188 blocks. At 512 samples that is 96256 samples, just past
    // two seconds at 48 kHz.
    for (int i = 0; i < 2 * 48000 / 512 + 1; ++i)
    {
        rig.runWith ({ juce::MidiMessage::noteOn (2, 69, (juce::uint8) 100) });
        EXPECT_EQ (rig.peak(), 0.0f) << i;
    }
    rig.runWith ({ juce::MidiMessage::noteOn (3, 72, (juce::uint8) 100) });
    rig.run();
    EXPECT_GT (rig.peak(), 0.01f);
    // The built-in synth did not get the key, so the sound measured above is not its own.
    EXPECT_FALSE (rig.processor->builtInSynth.isKeyHeld (72));
}

TEST (HostedInstrument, StateBringsTheInstrumentBackWithItsOwnState)
{
    Folders folders;
    juce::MemoryBlock saved;
    juce::String savedInstrumentState;
    {
        // This scope ends before the restore, so the second processor has only the saved bytes to
        // work from.
        vt::test::ProcessorRig rig;
        ASSERT_TRUE (loadTestInstrument (*rig.processor));
        auto* gain = rig.processor->pluginHost.getInstrument()->getParameters()[0];
        gain->setValueNotifyingHost (0.25f);
        saved = vt::test::saveState (*rig.processor);
        savedInstrumentState = rig.processor->pluginHost.createStateXml()->getChildByName ("PluginState")->getAllSubText();
    }
    vt::test::ProcessorRig fresh;
    fresh.processor->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FALSE (fresh.processor->pluginHost.hasPlugin()); // loaded later, on the message thread
    // Saved while the load is in flight: nothing lost.
    const auto whileLoading = fresh.processor->pluginHost.createStateXml();
    EXPECT_EQ (whileLoading->getChildByName ("PluginState")->getAllSubText(), savedInstrumentState);

    // Both conditions are needed: the plugin can be present while its state is still being
    // restored, and the parameter is read right after.
    ASSERT_TRUE (pumpUntil ([&] { return fresh.processor->pluginHost.hasPlugin() && ! fresh.processor->pluginHost.isRestoringState(); }));
    EXPECT_NEAR (fresh.processor->pluginHost.getInstrument()->getParameters()[0]->getValue(), 0.25f, 1.0e-6f);
    EXPECT_EQ (fresh.processor->pluginHost.createStateXml()->getChildByName ("PluginState")->getAllSubText(), savedInstrumentState);
}

TEST (HostedInstrument, ProcessorDestroyedWhileALoadIsInFlight)
{
    Folders folders;
    // A load may finish before its processor goes (a fast machine, a cached scan); only a
    // completion arriving after the destruction is a fault.
    for (int round = 0; round < 3; ++round)
    {
        // Shared and captured by value, so the flag outlives the round for a completion that
        // arrives late.
        auto destroyed = std::make_shared<bool> (false);
        auto p = std::make_unique<VeltrancioAudioProcessor>();
        p->prepareToPlay (48000.0, 512);
        p->pluginHost.loadPluginFromFile (testBundle(), [destroyed] (bool, juce::String)
        {
            if (*destroyed)
                ADD_FAILURE() << "completion after destruction";
        });
        // Round 0 destroys at once; rounds 1 and 2 pump for 40 and 80 first, to meet the load at
        // different stages. The predicate stays false, so the pump runs its full time.
        if (round > 0)
            pumpUntil ([] { return false; }, round * 40);
        // The flag is set only after the destructor has returned, so a completion delivered during
        // destruction does not count as a fault.
        p.reset();
        *destroyed = true;
    }
    // Keeps the message loop going so that a completion still queued gets its chance to arrive and
    // fail the test.
    pumpUntil ([] { return false; }, 3000);
}
