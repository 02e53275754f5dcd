#include "ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using vt::test::ProcessorRig;

// Two instances render on audio threads of their own while the message thread links,
// edits, pushes and unlinks notes and synths between them. Run under ThreadSanitizer
// (tools/run_tsan_model.sh) this must come out without a race report.
TEST (LinkConcurrency, LinkingEditingAndUnlinkingWhileBothRender)
{
    ProcessorRig a, b;
    a.head.playing = true;
    b.head.playing = true;
    a.processor->sketchStore.addNote (60, 0.0, 1.0);
    b.processor->sketchStore.addNote (72, 0.0, 1.0);
    b.processor->setParameterMapping (1, 2, "B");

    std::atomic<bool> done { false };
    std::atomic<int> blocksA { 0 }, blocksB { 0 };
    const auto render = [&done] (ProcessorRig& rig, std::atomic<int>& blocks) {
        while (! done.load())
        {
            rig.head.ppq = std::fmod (rig.head.ppq + 0.25, 8.0);
            rig.run (256);
            blocks.fetch_add (1);
        }
    };
    std::thread audioA (render, std::ref (a), std::ref (blocksA));
    std::thread audioB (render, std::ref (b), std::ref (blocksB));

    auto& pa = *a.processor;
    auto& pb = *b.processor;
    for (int round = 0; round < 40; ++round)
    {
        pb.linkNotesFrom (&pa);
        pb.sketchStore.addNote (40 + round % 40, round * 0.25, 0.5);
        pb.syncNotesToLinkedInstance();
        pa.sketchStore.addNote (90, 0.5, 0.5);
        pb.linkSynthFrom (&pa);
        pa.linkSynthFrom (&pb); // refused: b uses a's synth
        pa.linkedBack.exchange (false);
        InstanceRegistry::getInstance().getInstanceSummaries (&pa);
        pb.unlinkSynth();
        pb.unlinkNotes();
        pa.linkNotesFrom (&pb);
        pa.unlinkNotes();
        std::this_thread::yield();
    }

    // Make sure both audio threads really ran alongside before stopping them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while ((blocksA.load() < 50 || blocksB.load() < 50) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    done = true;
    audioA.join();
    audioB.join();

    EXPECT_GE (blocksA.load(), 50);
    EXPECT_GE (blocksB.load(), 50);
    EXPECT_EQ (pa.notesLinkSource, nullptr);
    EXPECT_EQ (pb.notesLinkSource, nullptr);
    EXPECT_EQ (pb.synthLinkSource, nullptr);
    EXPECT_EQ (pb.linkSavedSetup, nullptr);
    EXPECT_EQ (pb.getMappableParameter (1)->getMappedIndex(), 2);
}
