#include "core/LinkedNotesMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace linked_notes_merge_test
{
/** A note named by its pitch and start; `id` stands for the store that holds it. */
NoteData note (int pitch, double start, int id = 0)
{
    NoteData n;
    n.nn = pitch;
    n.start = start;
    n.len = 1.0;
    n.id = id;
    return n;
}

std::vector<std::pair<int, double>> contentOf (const std::vector<NoteData>& notes)
{
    std::vector<std::pair<int, double>> out;
    for (const auto& n : notes)
        out.emplace_back (n.nn, n.start);
    std::sort (out.begin(), out.end());
    return out;
}

/** The same list as another store would hold it: other ids, other play keys. */
std::vector<NoteData> renumbered (std::vector<NoteData> notes, int firstId)
{
    for (auto& n : notes)
    {
        n.id = firstId++;
        n.playKey = n.id * 7;
    }
    return notes;
}

TEST (LinkedNotesMerge, EachSidesChangesSurviveTheOthers)
{
    const auto a = note (60, 0.0), b = note (62, 1.0), c = note (64, 2.0);
    struct Case
    {
        std::string what;
        std::vector<NoteData> agreed, mine, theirs;
        std::vector<std::pair<int, double>> expected;
    };
    const std::vector<Case> cases {
        { "both added", { a, b }, { a, b, note (70, 4.0) }, { a, b, note (72, 5.0) }, { { 60, 0.0 }, { 62, 1.0 }, { 70, 4.0 }, { 72, 5.0 } } },
        { "mine removed, theirs added", { a, b, c }, { a, c }, { a, b, c, note (72, 5.0) }, { { 60, 0.0 }, { 64, 2.0 }, { 72, 5.0 } } },
        { "theirs removed, mine added", { a, b, c }, { a, b, c, note (70, 4.0) }, { a, c }, { { 60, 0.0 }, { 64, 2.0 }, { 70, 4.0 } } },
        { "mine moved a note theirs kept", { a, b }, { a, note (62, 3.0) }, { a, b, c }, { { 60, 0.0 }, { 62, 3.0 }, { 64, 2.0 } } },
        { "mine moved a note theirs removed: the moved note stays", { a, b }, { a, note (62, 3.0) }, { a }, { { 60, 0.0 }, { 62, 3.0 } } },
        { "both removed the same note", { a, b, c }, { a, c }, { a, c }, { { 60, 0.0 }, { 64, 2.0 } } },
        { "one of two equal notes removed", { a, a, b }, { a, b }, { a, a, b, c }, { { 60, 0.0 }, { 62, 1.0 }, { 64, 2.0 } } },
        { "mine cleared everything it had", { a, b }, {}, { a, b, c }, { { 64, 2.0 } } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        // Each list as a store of its own numbers it.
        const auto merged = vt::link::mergeNotes (renumbered (k.agreed, 1), renumbered (k.mine, 100), renumbered (k.theirs, 200));
        EXPECT_EQ (contentOf (merged), k.expected);
    }
}

TEST (LinkedNotesMerge, SameNotesIgnoresIdsAndOrderButNotContentOrCount)
{
    const auto a = note (60, 0.0), b = note (62, 1.0);
    auto louder = b;
    louder.vel = 120;
    EXPECT_TRUE (vt::link::sameNotes (renumbered ({ a, b }, 1), renumbered ({ a, b }, 50)));
    EXPECT_TRUE (vt::link::sameNotes (renumbered ({ a, b }, 1), renumbered ({ b, a }, 50)));
    EXPECT_FALSE (vt::link::sameNotes ({ a, b }, { a, louder }));
    EXPECT_FALSE (vt::link::sameNotes ({ a, b }, { a, b, b }));
    EXPECT_FALSE (vt::link::sameNotes ({ a, a, b }, { a, b, b }));
    EXPECT_TRUE (vt::link::sameNotes ({}, {}));
}
} // namespace linked_notes_merge_test
