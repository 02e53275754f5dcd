// Copies of notes made over prepared storage: a note with longer curves, LFO segments or chop
// lists than the uniformly prepared copies finds a copy prepared after its own shape, in
// whatever order the notes come, and copying allocates nothing.
#include "playback/ReusableNoteList.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
NoteData curvedNote (int points, bool withLfo)
{
    NoteData n;
    for (int i = 0; i < points; ++i)
        n.PP.push_back (PitchPoint (i / (points - 1.0), std::sin (i * 0.1)));
    n.PressP = { PitchPoint (0.0, 0.5), PitchPoint (1.0, 0.5) };
    if (withLfo)
    {
        LfoSegment s;
        s.GP = n.PP;
        s.SP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 1.0) };
        n.LFO = { s };
    }
    return n;
}
} // namespace

TEST (ReusableNoteList, NotesBeyondTheUniformRoomAreCopiedOverStorageOfTheirOwnShape)
{
    const NoteCopySizes uniform { 8, 0, 0, 0 };
    const auto small = curvedNote (5, false);
    const auto smallWithLfo = curvedNote (5, true);
    const auto longCurve = curvedNote (500, false);
    const auto longWithLfo = curvedNote (2000, true);

    // The store's side: which notes need copies of their own.
    vt::notecopy::OwnCopyShapes own;
    const auto uniformNote = ReusableNoteList::makeStorage (1, uniform);
    const std::vector<NoteData> sketch { small, longCurve, smallWithLfo, longWithLfo, small };
    EXPECT_TRUE (own.update (uniformNote[0], { &sketch }));
    ASSERT_EQ (own.shapes.size(), 3u) << "the long curves and the LFO note";
    EXPECT_FALSE (own.update (uniformNote[0], { &sketch })) << "the same sketch needs nothing new";
    // A preview takes its change back and makes it again: notes that no longer need their
    // shapes, or need less, leave the storage as it is.
    const std::vector<NoteData> without { small, smallWithLfo, small };
    EXPECT_FALSE (own.update (uniformNote[0], { &without })) << "fewer notes beyond the uniform room need nothing new";
    EXPECT_FALSE (own.update (uniformNote[0], { &sketch })) << "the notes back as they were need nothing new";
    ASSERT_EQ (own.shapes.size(), 3u);
    auto grown = sketch;
    grown[1].PP.push_back (PitchPoint (1.0, 0.0));
    const auto& longer = grown[1];
    EXPECT_TRUE (own.update (uniformNote[0], { &grown })) << "a longer curve needs new storage";
    EXPECT_EQ (own.copiesEach (4, std::size_t { 1 } << 30), 4u);
    EXPECT_EQ (own.copiesEach (4, 1), 1u) << "at least one copy each, whatever the budget";

    ReusableNoteList list;
    list.reserve (64);
    auto storage = ReusableNoteList::makeStorage (32, uniform, own.shapes, 2);
    list.adoptStorage (storage);

    vt::test::AllocationCounter counter;
    // The long notes come after small ones have taken the top of the storage, twice each.
    for (int round = 0; round < 3; ++round)
    {
        list.clear();
        for (const auto* n : { &small, &small, &longer, &smallWithLfo, &longWithLfo, &small, &longWithLfo, &longer })
            list.append (*n).start = round;
    }
    EXPECT_EQ (counter.count(), 0);
    ASSERT_EQ (list.size(), 8u);
    EXPECT_TRUE (list.notes()[2].PP == longer.PP);
    EXPECT_TRUE (list.notes()[6].LFO == longWithLfo.LFO);
    EXPECT_EQ (list.notes()[7].start, 2.0);
}
