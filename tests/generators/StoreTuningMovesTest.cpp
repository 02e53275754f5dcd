/*
 * Checks that moving notes and retuning them in one call gives the same notes as a move followed
 * by a retune, but raises the change counter once. Two stores are filled alike, one takes the two
 * steps and the other the combined call, and their notes are then compared one by one. A second
 * test covers moves where no retune is possible.
 */
#include "model/SketchStore.h"
#include "generators/BuiltInTunings.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// An unknown name fails the test without stopping it, since a function that returns a value cannot
// use a fatal assertion; the caller then goes on with a default tuning.
Tuning tuningNamed (const juce::String& name)
{
    for (const auto& t : getBuiltInTunings())
        if (t.name == name)
            return t;
    ADD_FAILURE() << name;
    return {};
}

std::vector<NoteData> someNotes()
{
    std::vector<NoteData> notes;
    for (int i = 0; i < 60; ++i)
    {
        NoteData n;
        // Steps of 5 wrapped at 24 reach every key from 48 to 71: i = 4 gives 68, i = 5 gives 49.
        // Starts half a beat apart with length 1 make neighbours overlap, so there are chords to
        // find roots in.
        n.nn = 48 + (i * 5) % 24;
        n.start = i * 0.5;
        n.len = 1.0;
        if (i % 3 == 0)
            n.PP = { PitchPoint (0.0, 0.0), PitchPoint (0.5, 0.3), PitchPoint (1.0, -0.2) };
        notes.push_back (n);
    }
    return notes;
}
} // namespace

TEST (StoreTuningMoves, AMoveRetunedEndsAsTheMoveThenTheRetuneInOneChange)
{
    // Equal and root-dependent tunings; a few targets and many (looked up through a table).
    for (const auto* name : { "31-EDO", "5-Limit Major" })
        for (const int count : { 2, 30 })
        {
            SCOPED_TRACE (juce::String (name) + " " + juce::String (count));
            const auto tuning = tuningNamed (name);
            SketchStore twoSteps, oneStep;
            twoSteps.replaceNotes (someNotes());
            oneStep.replaceNotes (someNotes());
            const auto notes = oneStep.getNotes();
            std::vector<NoteMoveTarget> targets;
            std::set<int> ids;
            for (int k = 0; k < count; ++k)
            {
                // Walks back over the odd indexes from 59; 30 targets end at index 1, and one more
                // would run below 0. The ids come from oneStep but serve both stores, which relies
                // on equal filling giving equal ids.
                const auto& n = notes[static_cast<size_t> (59 - 2 * k)];
                targets.push_back ({ n.id, n.nn + 1 + k % 3, n.start + 0.25, 0.0 });
                ids.insert (n.id);
            }
            twoSteps.moveNotes (targets);
            twoSteps.applyTuningToNotes (ids, tuning, 432.0, 2);
            const auto before = oneStep.getChangeCounter();
            oneStep.moveNotesRetuned (targets, tuning, 432.0, 2);
            EXPECT_EQ (oneStep.getChangeCounter(), before + 1);

            int retuned = 0;
            const auto want = twoSteps.getNotes(), got = oneStep.getNotes();
            // Notes are compared by position, so their order must agree too, and unequal sizes
            // have to stop the test before any indexing.
            ASSERT_EQ (want.size(), got.size());
            for (size_t i = 0; i < want.size(); ++i)
            {
                EXPECT_EQ (got[i].id, want[i].id);
                EXPECT_EQ (got[i].nn, want[i].nn);
                EXPECT_DOUBLE_EQ (got[i].start, want[i].start);
                ASSERT_EQ (got[i].PP.size(), want[i].PP.size()) << "note " << i;
                for (size_t j = 0; j < want[i].PP.size(); ++j)
                    EXPECT_DOUBLE_EQ (got[i].PP[j].value, want[i].PP[j].value);
                retuned += ids.count (got[i].id) != 0 && ! got[i].PP.empty() ? 1 : 0;
            }
            EXPECT_GT (retuned, 0) << "the tuning moved some of the notes";
        }
}

TEST (StoreTuningMoves, ALoneNoteUnderARootDependentTuningIsMovedButNotRetuned)
{
    SketchStore store;
    const int id = store.addNote (60, 0.0, 1.0);
    const auto before = store.getChangeCounter();
    store.moveNotesRetuned ({ { id, 64, 1.0, 0.0 } }, tuningNamed ("5-Limit Major"), 440.0, 0);
    EXPECT_EQ (store.getChangeCounter(), before + 1);
    const auto n = store.findNote (id).value_or (NoteData {});
    EXPECT_EQ (n.nn, 64);
    EXPECT_TRUE (n.PP.empty()) << "no other note to hear the root against";

    Tuning none;
    none.numIntervals = 0;
    store.moveNotesRetuned ({ { id, 66, 1.0, 0.0 } }, none, 440.0, 0);
    EXPECT_EQ (store.findNote (id).value_or (NoteData {}).nn, 66) << "a tuning without steps still moves";
    EXPECT_TRUE (store.findNote (id).value_or (NoteData {}).PP.empty());
}
