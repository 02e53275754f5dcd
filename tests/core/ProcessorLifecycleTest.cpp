/*
 * Checks what a processor keeps and drops over its life: a second prepare, starts and stops of
 * local playback, its place in the registry beside other instances, and the heartbeat thread. The
 * rig feeds it blocks from a fake transport, and the tests then read the processor's own flags. A
 * stop is only a request that a later block serves, so the order of the run calls matters. At 120
 * bpm a block of 512 samples at 48 kHz lasts 512 / 48000 * 2, about 0.0213 beats, which is how the
 * tests place the transport.
 */
#include "ProcessorTestRig.h"

#include "services/UsageHeartbeat.h"

#include <gtest/gtest.h>

using vt::test::ProcessorRig;

TEST (ProcessorLifecycle, PrepareTwiceLeavesEverythingAtTheSecondRate)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    // Planted by hand: voice 3 holds note 61 and the note's entry points back at it, so the second
    // prepare has something to clear.
    p.triggerVoices[3].active = true;
    p.triggerVoices[3].note = 61;
    p.noteToVoice[61] = 3;

    // The MPE configuration goes out once while the sketch plays on...
    const auto configurations = [&rig]
    {
        int n = 0;
        // Controller 0x64 carries the low byte of a registered parameter number, and number 6 is
        // the MPE configuration. output() holds the last block alone, so each count covers one
        // block.
        for (const auto& m : rig.output())
            n += m.isController() && m.getChannel() == 1 && m.getControllerNumber() == 0x64 && m.getControllerValue() == 6;
        return n;
    };
    p.sketchStore.addNote (60, 0.0, 64.0);
    rig.head.playing = true;
    rig.run();
    EXPECT_EQ (configurations(), 1);
    // One block further on, so the second block follows the first without a jump.
    rig.head.ppq = 512.0 / 48000.0 * 2.0;
    rig.run();
    EXPECT_EQ (configurations(), 0);

    p.prepareToPlay (96000.0, 256);
    EXPECT_EQ (p.currentSampleRate, 96000.0);
    EXPECT_EQ (p.currentBlockSize, 256);
    EXPECT_EQ (p.builtInSynth.getSampleRate(), 96000.0);
    EXPECT_EQ (p.builtInSampler.getSampleRate(), 96000.0);
    EXPECT_EQ (p.pluginHost.getSampleRate(), 96000.0);
    EXPECT_EQ (p.pluginHost.getBlockSize(), 256);
    EXPECT_TRUE (p.pluginHost.isPrepared());
    for (const auto& v : p.triggerVoices)
    {
        EXPECT_FALSE (v.active);
        EXPECT_EQ (v.note, -1);
    }
    // 255 marks a note without a voice; 0 could not, being a voice index itself.
    for (auto n : p.noteToVoice)
        EXPECT_EQ (n, 255);
    // ...and again in the first block after the second prepare.
    rig.head.ppq = 2 * 512.0 / 48000.0 * 2.0;
    // The position still continues from the earlier blocks, so no jump can account for the
    // configuration being sent again.
    rig.run (256);
    EXPECT_EQ (configurations(), 1);

    p.releaseResources();
    EXPECT_FALSE (p.pluginHost.isPrepared());
}

TEST (ProcessorLifecycle, ToggleLocalPlaybackStartsAndStops)
{
    VeltrancioAudioProcessor p;
    p.stopLocalPlayback(); // stopped: nothing changes
    EXPECT_FALSE (p.localPlayActive.load());
    EXPECT_FALSE (p.stopRequested.load());

    // From a standstill the toggle starts at the given beat. While playing, as below, it stops and
    // ignores its argument, so the playhead stays at 8.0.
    p.toggleLocalPlayback (8.0);
    EXPECT_TRUE (p.localPlayActive.load());
    EXPECT_EQ (p.internalPlayhead.load(), 8.0);
    EXPECT_FALSE (p.stopRequested.load());

    p.toggleLocalPlayback (2.0);
    EXPECT_FALSE (p.localPlayActive.load());
    EXPECT_TRUE (p.stopRequested.load());
    EXPECT_EQ (p.internalPlayhead.load(), 8.0);
}

TEST (ProcessorLifecycle, PlayTriggerEdgesStartAndStopLocalPlayback)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    // A leftover position, to show that the trigger does not resume from it.
    p.internalPlayhead.store (5.0);

    p.playTriggerParameter->setValueNotifyingHost (1.0f);
    rig.run();
    EXPECT_TRUE (p.localPlayActive.load());
    EXPECT_EQ (p.playHead.ppqPosition, 0.0); // started from beat 0
    EXPECT_TRUE (p.playHead.isPlaying);

    rig.run(); // no edge: keeps playing
    EXPECT_TRUE (p.localPlayActive.load());

    p.playTriggerParameter->setValueNotifyingHost (0.0f);
    rig.run();
    EXPECT_FALSE (p.localPlayActive.load());
    EXPECT_TRUE (p.stopRequested.load()); // served by the next block
    rig.run();
    EXPECT_FALSE (p.stopRequested.load());
}

TEST (ProcessorLifecycle, LocalPlaybackRunsOnlyWhileTheHostIsStopped)
{
    ProcessorRig rig;
    auto& p = *rig.processor;
    p.toggleLocalPlayback (3.0);
    rig.run();
    EXPECT_EQ (p.playHead.ppqPosition, 3.0);
    EXPECT_TRUE (p.playHead.isPlaying);
    // playHead keeps the block's start, 3.0, while internalPlayhead has already moved to its end,
    // about 3.0213.
    EXPECT_NEAR (p.internalPlayhead.load(), 3.0 + 512.0 / 48000.0 * 2.0, 1e-9);

    // The host's transport wins within the same block: its position is used and local playback
    // ends.
    rig.head.playing = true;
    rig.head.ppq = 20.0;
    rig.run();
    EXPECT_FALSE (p.localPlayActive.load());
    EXPECT_TRUE (p.stopRequested.load());
    EXPECT_EQ (p.playHead.ppqPosition, 20.0);
}

TEST (ProcessorLifecycle, RegistersAndLeavesTheRegistry)
{
    auto& registry = InstanceRegistry::getInstance();
    auto first = std::make_unique<VeltrancioAudioProcessor>();
    // Kept as a key to ask the registry about; the test does not dereference it after the reset.
    auto* firstPtr = first.get();
    auto second = std::make_unique<VeltrancioAudioProcessor>();
    EXPECT_TRUE (registry.contains (firstPtr));
    EXPECT_TRUE (registry.getInstanceName (firstPtr).startsWith ("Veltrancio "));
    EXPECT_NE (registry.getInstanceName (firstPtr), registry.getInstanceName (second.get()));
    EXPECT_EQ (registry.countListeners (firstPtr), 1);

    // Another instance that borrows from the first forgets it when the first goes.
    second->synthLinkSource = firstPtr;
    // The second instance's link would dangle if the first did not clear it on its way out.
    first.reset();
    EXPECT_FALSE (registry.contains (firstPtr));
    EXPECT_EQ (registry.countListeners (firstPtr), 0);
    EXPECT_EQ (second->synthLinkSource, nullptr);
    // The framework stays initialised for the other instance.
    EXPECT_NE (juce::MessageManager::getInstanceWithoutCreating(), nullptr);
}

TEST (ProcessorLifecycle, HeartbeatSendsNothingByDefaultAndIsJoinedWhenCancelled)
{
    EXPECT_TRUE (UsageHeartbeat::configuredHost().isEmpty());

    UsageHeartbeat idle;
    idle.start (UsageHeartbeat::configuredHost());
    EXPECT_FALSE (idle.isRunning()); // no host: no thread at all

    UsageHeartbeat pending;
    // The delay is an hour in milliseconds, so stop() arrives while the thread is still waiting.
    pending.start ("http://127.0.0.1:9", 60 * 60 * 1000);
    EXPECT_TRUE (pending.isRunning());
    pending.stop(); // cancels the delay and joins
    EXPECT_FALSE (pending.isRunning());

    const auto body = UsageHeartbeat::buildBody ("0123456789abcdef0123456789abcdef", {});
    // Either spacing after the colon is valid JSON, so both are accepted.
    EXPECT_TRUE (body.contains ("\"session_id\": \"0123456789abcdef0123456789abcdef\"") || body.contains ("\"session_id\":\"0123456789abcdef0123456789abcdef\""));
    EXPECT_TRUE (body.contains ("Unknown DAW"));
    EXPECT_TRUE (body.contains ("0.9.91"));
}
