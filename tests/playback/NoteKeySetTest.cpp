/*
 * Takes a set of 64-bit keys with a reserved capacity of four through filling, refusal when full,
 * erasing and refilling, counting allocations from just after the reserve.
 */
#include "playback/NoteKeySet.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

TEST (NoteKeySet, InsertEraseAndCapacityWithoutAllocation)
{
    vt::NoteKeySet set;
    set.reserve (4);

    vt::test::AllocationCounter counter;
    EXPECT_TRUE (set.insert (5));
    EXPECT_TRUE (set.insert (-(std::int64_t { 1 } << 50)));
    EXPECT_FALSE (set.insert (5)); // already there
    EXPECT_TRUE (set.insert (1));
    EXPECT_TRUE (set.insert (9));
    EXPECT_FALSE (set.insert (7)); // full: dropped instead of growing
    EXPECT_FALSE (set.contains (7));
    EXPECT_TRUE (set.contains (-(std::int64_t { 1 } << 50)));
    set.erase (5);
    EXPECT_FALSE (set.contains (5));
    EXPECT_TRUE (set.insert (7));
    // The odd positive keys 1, 9 and 7 go; the negative key stays, hence a size of 1.
    set.eraseIf ([] (std::int64_t k) { return k > 0 && k % 2 == 1; });
    EXPECT_EQ (set.size(), 1u);
    set.clear();
    EXPECT_TRUE (set.empty());
    EXPECT_EQ (counter.count(), 0);
}
