/*
 * Exercises an index over a note list that the caller owns and passes in again with each lookup.
 * It finds a note's position by playback key and visits the notes that start in a half-open beat
 * range, either by scanning, from its own rebuilt tables or from an adopted prebuilt lookup. The
 * answers must agree whichever way serves them. After a list changes in place, invalidate and
 * rebuild bring the index up to date.
 */
#include "EngineTestSupport.h"
#include "playback/NoteIndex.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vt::test;

namespace
{
// Keeps the order of the callbacks, so the comparisons below check the visiting order as well as
// the set of notes.
std::vector<int> startingIn (vt::NoteIndex& index, const std::vector<NoteData>& notes, double lo, double hi)
{
    std::vector<int> result;
    index.forEachStartingIn (notes, lo, hi, [&] (int i) { result.push_back (i); });
    return result;
}
} // namespace

TEST (NoteIndex, FindsTheFirstNoteOfAKeyAndStartsInListOrder)
{
    std::vector<NoteData> notes { makeNote (7, 60, 2.0, 1.0), makeNote (3, 60, 1.0, 1.0), makeNote (7, 61, 1.5, 1.0),
                                  makeNote (9, 62, std::numeric_limits<double>::quiet_NaN(), 1.0),
                                  makeNote (4, 63, 1.0, 1.0) };
    notes[4].playKey = vt::chop::pieceKey (3, 1);

    for (const std::size_t capacity : { std::size_t { 0 }, std::size_t { 64 } }) // scans, then the index
    {
        SCOPED_TRACE (capacity);
        vt::NoteIndex index;
        index.reserve (capacity);
        index.rebuild (notes);
        // Positions 0 and 2 share key 7; the first in the list wins, although the other starts
        // earlier.
        EXPECT_EQ (index.find (notes, 7), 0);
        EXPECT_EQ (index.find (notes, 3), 1);
        EXPECT_EQ (index.find (notes, 4), -1) << "a piece is found by its playback key only";
        EXPECT_EQ (index.find (notes, vt::chop::pieceKey (3, 1)), 4);
        EXPECT_EQ (index.find (notes, 12345), -1);

        EXPECT_EQ (startingIn (index, notes, 1.0, 2.0), (std::vector<int> { 1, 2, 4 }));
        // The upper bound is exclusive: the note at 2.0 joins only once the bound passes it, and
        // then comes first, by list position and not by start. The note with a NaN start falls in
        // no range.
        EXPECT_EQ (startingIn (index, notes, 1.0, 2.0000001), (std::vector<int> { 0, 1, 2, 4 }));
        EXPECT_TRUE (startingIn (index, notes, 2.5, 9.0).empty());
        EXPECT_TRUE (startingIn (index, notes, std::numeric_limits<double>::quiet_NaN(), 9.0).empty());
    }
}

TEST (NoteIndex, NoticesANewListAndNeverTrustsAStaleEntry)
{
    vt::NoteIndex index;
    index.reserve (16);
    std::vector<NoteData> notes { makeNote (1, 60, 0.0, 1.0), makeNote (2, 60, 1.0, 1.0) };
    index.rebuild (notes);
    EXPECT_TRUE (index.isCurrentFor (notes));

    std::vector<NoteData> other = notes;
    // Equal contents are not enough: the index belongs to one particular list, not to its values.
    EXPECT_FALSE (index.isCurrentFor (other));

    // Refilled in place without being told: a lookup still checks what it found.
    notes[0].id = 2;
    notes[1].id = 1;
    // Key 1 was at position 0 when the index was built, but that note now has id 2, so the old
    // entry is rejected and the note turns up at 1.
    EXPECT_EQ (index.find (notes, 1), 1);
    index.invalidate();
    EXPECT_FALSE (index.isCurrentFor (notes));
    index.rebuild (notes);
    EXPECT_EQ (index.find (notes, 2), 0);
}

TEST (NoteIndex, AdoptsOnlyALookupBuiltForThatVeryList)
{
    std::vector<NoteData> notes { makeNote (5, 60, 1.0, 1.0), makeNote (6, 61, 0.0, 1.0), makeNote (7, 62, 0.5, 1.0) };
    vt::NoteLookup prebuilt;
    prebuilt.reserve (notes.size());
    prebuilt.build (notes);

    vt::NoteIndex index;
    index.reserve (16);
    ASSERT_TRUE (index.adopt (notes, &prebuilt));
    EXPECT_TRUE (index.isCurrentFor (notes));
    EXPECT_EQ (index.find (notes, 7), 2);
    EXPECT_EQ (startingIn (index, notes, 0.0, 1.0), (std::vector<int> { 1, 2 }));

    // A copy lives elsewhere: the prebuilt lookup is not for it, the own one serves it.
    const auto copy = notes;
    EXPECT_FALSE (index.adopt (copy, &prebuilt));
    // A refused adoption leaves the index not current for the copy, so a rebuild has to follow.
    EXPECT_FALSE (index.isCurrentFor (copy));
    index.rebuild (copy);
    EXPECT_TRUE (index.isCurrentFor (copy));
    EXPECT_EQ (index.find (copy, 5), 0);

    // No room for a range result of the whole list: scans instead of the prebuilt lookup.
    vt::NoteIndex small;
    small.reserve (2);
    EXPECT_FALSE (small.adopt (notes, &prebuilt));
    EXPECT_EQ (startingIn (small, notes, 0.0, 2.0), (std::vector<int> { 0, 1, 2 }));
    EXPECT_FALSE (small.adopt (notes, nullptr));
}
