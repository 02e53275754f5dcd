// A state the host loads into an instance whose notes are linked, with no window open anywhere:
// every instance of the chain holds the loaded notes, at once when the host loads on its main
// thread and at the main thread's next turn when it loads on another, so a project saved right
// after holds them in every instance and comes back the same.
#include "core/StateDocument.h"
#include "core/VeltrancioAudioProcessor.h"
#include "support/PumpUntil.h"
#include "support/SketchPitches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace linked_state_load_test
{
constexpr vt::test::PumpUntil pumpUntil { 10000 };

using vt::test::contentOf;

/** A saved state holding `count` notes, keys from `firstKey`, one a beat. */
juce::MemoryBlock stateWithNotes (int count, int firstKey)
{
    VeltrancioAudioProcessor source;
    for (int i = 0; i < count; ++i)
        source.sketchStore.addNote (firstKey + i, i, 1.0);
    juce::MemoryBlock saved;
    source.getStateInformation (saved);
    return saved;
}

/** Three instances, no window: 1 borrows 0's eight notes, 2 borrows 1's. */
struct Chain
{
    std::array<std::unique_ptr<VeltrancioAudioProcessor>, 3> at;

    Chain()
    {
        for (auto& p : at)
            p = std::make_unique<VeltrancioAudioProcessor>();
        for (int i = 0; i < 8; ++i)
            at[0]->sketchStore.addNote (40 + i, i, 1.0);
        at[1]->linkNotesFrom (at[0].get());
        at[2]->linkNotesFrom (at[1].get());
    }

    bool allHold (const std::vector<std::pair<double, int>>& notes) const
    {
        return std::all_of (at.begin(), at.end(), [&] (const auto& p) { return contentOf (p->sketchStore) == notes; });
    }
};

std::vector<std::pair<double, int>> loadedNotes (int count, int firstKey)
{
    std::vector<std::pair<double, int>> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back ((double) i, firstKey + i);
    return out;
}

// Loaded on the host's main thread into the lender, the middle or the end of the chain, through
// the framework's state call or the plug-in wrapper's own reader: the other two hold the loaded
// notes when the load returns, before any turn of the message loop.
TEST (LinkedStateLoad, AStateLoadedOnTheMainThreadReachesTheWholeChainAtOnce)
{
    const auto saved = stateWithNotes (5, 70);
    const auto expected = loadedNotes (5, 70);
    for (const bool throughTheWrapper : { false, true })
    {
        for (const int into : { 0, 1, 2 })
        {
            SCOPED_TRACE ("loaded into instance " + std::to_string (into) + (throughTheWrapper ? " by the wrapper" : ""));
            Chain chain;
            auto& target = *chain.at[(size_t) into];
            if (throughTheWrapper)
                ASSERT_TRUE (readStateDocument (target, saved.getData(), (int) saved.getSize()));
            else
                target.setStateInformation (saved.getData(), (int) saved.getSize());
            for (const auto& p : chain.at)
                EXPECT_EQ (contentOf (p->sketchStore), expected);
            // Every instance then saves the loaded notes: a fresh one loading a saved state holds them.
            for (const auto& p : chain.at)
            {
                juce::MemoryBlock again;
                p->getStateInformation (again);
                VeltrancioAudioProcessor fresh;
                fresh.setStateInformation (again.getData(), (int) again.getSize());
                EXPECT_EQ (contentOf (fresh.sketchStore), expected);
            }
        }
    }
}

// A host that loads states on a thread of its own: the chain takes the notes in at the main
// thread's next turn; the loading thread never waits on it.
TEST (LinkedStateLoad, AStateLoadedOnAnotherThreadReachesTheChainAtTheNextTurn)
{
    const auto saved = stateWithNotes (3, 80);
    const auto expected = loadedNotes (3, 80);
    for (const int into : { 0, 1 })
    {
        SCOPED_TRACE ("loaded into instance " + std::to_string (into));
        Chain chain;
        std::thread host ([&] { chain.at[(size_t) into]->setStateInformation (saved.getData(), (int) saved.getSize()); });
        host.join();
        EXPECT_TRUE (pumpUntil ([&] { return chain.allHold (expected); }))
            << contentOf (chain.at[0]->sketchStore).size() << " / " << contentOf (chain.at[1]->sketchStore).size() << " / "
            << contentOf (chain.at[2]->sketchStore).size() << " notes";
    }
}

// A project saved after the load and reopened: three new instances, none borrowing (links are not
// saved), each with the notes that were loaded, none stale, none doubled.
TEST (LinkedStateLoad, AProjectSavedAfterTheLoadComesBackTheSameInEveryInstance)
{
    const auto saved = stateWithNotes (6, 60);
    std::array<juce::MemoryBlock, 3> project;
    {
        Chain chain;
        chain.at[0]->setStateInformation (saved.getData(), (int) saved.getSize());
        for (size_t i = 0; i < 3; ++i)
            chain.at[i]->getStateInformation (project[i]);
    }
    std::array<std::unique_ptr<VeltrancioAudioProcessor>, 3> reopened;
    for (size_t i = 0; i < 3; ++i)
    {
        reopened[i] = std::make_unique<VeltrancioAudioProcessor>();
        reopened[i]->setStateInformation (project[i].getData(), (int) project[i].getSize());
    }
    for (const auto& p : reopened)
    {
        EXPECT_EQ (contentOf (p->sketchStore), loadedNotes (6, 60));
        EXPECT_EQ (p->notesLinkSource, nullptr);
    }
}
} // namespace linked_state_load_test
