/*
 * Moves groups of notes in a fresh SketchStore with one moveNotes call and reads copies back
 * through findNote. The change counter is compared before and after, since a batch must count as
 * one change however many notes it names.
 */
#include "model/SketchStore.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// EXPECT does not stop the test, so a missing note is reported and a default note keeps the caller
// running.
NoteData get (const SketchStore& s, int id)
{
    auto n = s.findNote (id);
    EXPECT_TRUE (n.has_value());
    return n.value_or (NoteData {});
}
} // namespace

TEST (StoreBatchMoves, FewOrManyTargetsMoveTheNotesTheyNameInOneChange)
{
    // A few targets are looked up one by one, many through a table: both must find the same notes.
    for (const int count : { 3, 40 })
    {
        SCOPED_TRACE (count);
        SketchStore store;
        std::vector<int> ids;
        for (int i = 0; i < 200; ++i)
            ids.push_back (store.addNote (60, i, 1.0));
        std::vector<NoteMoveTarget> targets;
        // Index 199 - 5k runs from 199 down to 4 at k = 39, so index 198 is not named by a target.
        for (int k = 0; k < count; ++k) // from the end backwards: not in the store's order
            targets.push_back ({ ids[static_cast<size_t> (199 - 5 * k)], 50 + k, 2.0 * k, 0.0 });
        targets.push_back ({ 99999, 70, 1.0, 0.0 }); // no such note: skipped
        const auto before = store.getChangeCounter();
        store.moveNotes (targets);
        EXPECT_EQ (store.getChangeCounter(), before + 1);
        for (int k = 0; k < count; ++k)
        {
            const auto n = get (store, ids[static_cast<size_t> (199 - 5 * k)]);
            EXPECT_EQ (n.nn, 50 + k);
            EXPECT_DOUBLE_EQ (n.start, 2.0 * k);
        }
        EXPECT_EQ (get (store, ids[198]).nn, 60) << "a note no target names stays";
        EXPECT_DOUBLE_EQ (get (store, ids[198]).start, 198.0);

        store.moveNotes ({ { 99999, 70, 1.0, 0.0 } });
        EXPECT_EQ (store.getChangeCounter(), before + 1) << "nothing found: no change";
    }
}

TEST (StoreBatchMoves, PitchAndStartAreClampedAndACurveOffsetShiftsTheCurve)
{
    SketchStore store;
    const int plain = store.addNote (60, 4.0, 1.0);
    const int curved = store.addNote (62, 8.0, 1.0);
    store.setPitchCurve (curved, { PitchPoint (0.0, 0.5), PitchPoint (1.0, -0.5) });
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // Pitch stops at 127 and 0; a start of -1 or NaN becomes 0, not the old start.
    store.moveNotes ({ { plain, 200, -1.0, 0.25 }, { curved, -5, nan, 0.25 } });
    const auto p = get (store, plain), c = get (store, curved);
    EXPECT_EQ (p.nn, 127);
    EXPECT_EQ (c.nn, 0);
    EXPECT_DOUBLE_EQ (p.start, 0.0);
    EXPECT_DOUBLE_EQ (c.start, 0.0);
    ASSERT_EQ (p.PP.size(), 2u) << "a flat curve is made to carry the offset";
    EXPECT_DOUBLE_EQ (p.PP[0].value, 0.25);
    EXPECT_DOUBLE_EQ (p.PP[1].value, 0.25);
    // The offset is added to each point: 0.5 + 0.25 = 0.75 and -0.5 + 0.25 = -0.25.
    ASSERT_EQ (c.PP.size(), 2u);
    EXPECT_DOUBLE_EQ (c.PP[0].value, 0.75);
    EXPECT_DOUBLE_EQ (c.PP[1].value, -0.25);

    store.moveNotes ({ { curved, 64, 2.0, nan } });
    EXPECT_DOUBLE_EQ (get (store, curved).PP[0].value, 0.75) << "an offset that is not a number is ignored";
}
