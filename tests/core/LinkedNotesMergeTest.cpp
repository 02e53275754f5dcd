/*
 * Checks how the notes of two linked instances are reconciled. From the list both last agreed on
 * and each side's present list, mergeNotes builds one list that keeps the changes of both, and
 * sameNotes tells whether two lists hold the same notes. The first test gives only these three
 * lists, numbered differently, so notes can be matched by content alone; the second adds the
 * agreed list in the other side's ids and a map between ids, so a note can be followed through
 * edits.
 */
#include "core/LinkedNotesMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace linked_notes_merge_test
{
/** A note named by its pitch and start; `id` stands for the store that holds it. */
NoteData note (int pitch, double start, int id = 0)
{
    // Length is fixed and velocity keeps its default, so two notes made here with equal pitch and
    // start differ in nothing but their id.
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
    // Sorting removes the order from the comparison but keeps duplicates, so a note merged in
    // twice still fails a case.
    std::sort (out.begin(), out.end());
    return out;
}

/** The same list as another store would hold it: other ids, other play keys. */
std::vector<NoteData> renumbered (std::vector<NoteData> notes, int firstId)
{
    for (auto& n : notes)
    {
        // Numbering from 100 gives ids 100, 101 and play keys 700, 707, so neither field can match
        // between lists numbered from different starts.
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
    // Equal notes are counted, not treated as one: in the case with two equal notes, mine dropped
    // one of two, so one of the two theirs still holds goes and one stays.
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

TEST (LinkedNotesMerge, ANoteBothSidesChangedComesOnceInTheirForm)
{
    // Each side keeps a note's id through its edits; mine numbers from 1, theirs from 11.
    const auto a = note (60, 0.0), b = note (62, 1.0), x = note (70, 4.0);
    const auto as = [] (NoteData n, int id) {
        n.id = id;
        return n;
    };
    // Changes the pitch only; id and start stay, as they do when a note is dragged to another key.
    const auto movedTo = [] (NoteData n, int pitch) {
        n.nn = pitch;
        return n;
    };
    struct Case
    {
        std::string what;
        std::vector<NoteData> agreed, mine, agreedTheirs, theirs;
        // From an id of mine to the id of the same note in theirs.
        std::map<int, int> theirIdOf;
        std::vector<std::pair<int, double>> expected;
    };
    // In the first case ids 2 and 12 are the same agreed note, moved to 64 by mine and to 54 by
    // theirs, so 54 alone remains. The fourth case needs its map: the note is in neither agreed
    // list, and only 5 to 15 ties its two forms together.
    const std::vector<Case> cases {
        { "both moved it elsewhere",
          { as (a, 1), as (b, 2) }, { as (a, 1), as (movedTo (b, 64), 2) },
          { as (a, 11), as (b, 12) }, { as (a, 11), as (movedTo (b, 54), 12) },
          {}, { { 54, 1.0 }, { 60, 0.0 } } },
        { "both moved it to the same place",
          { as (a, 1), as (b, 2) }, { as (a, 1), as (movedTo (b, 54), 2) },
          { as (a, 11), as (b, 12) }, { as (a, 11), as (movedTo (b, 54), 12) },
          {}, { { 54, 1.0 }, { 60, 0.0 } } },
        { "both drew the same note",
          { as (a, 1) }, { as (a, 1), as (x, 2) }, { as (a, 11) }, { as (a, 11), as (x, 12) },
          {}, { { 60, 0.0 }, { 70, 4.0 } } },
        { "a note both held before, brought back on both sides in two forms",
          { as (a, 1) }, { as (a, 1), as (x, 5) }, { as (a, 11) }, { as (a, 11), as (movedTo (x, 72), 15) },
          { { 5, 15 } }, { { 60, 0.0 }, { 72, 4.0 } } },
        { "only mine moved it: mine's form",
          { as (a, 1), as (b, 2) }, { as (a, 1), as (movedTo (b, 64), 2) },
          { as (a, 11), as (b, 12) }, { as (a, 11), as (b, 12), as (x, 13) },
          { { 1, 11 }, { 2, 12 } }, { { 60, 0.0 }, { 64, 1.0 }, { 70, 4.0 } } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        // The call takes theirs before agreedTheirs, the reverse of the struct's order; both have
        // the same type, so a swap would compile.
        EXPECT_EQ (contentOf (vt::link::mergeNotes (k.agreed, k.mine, k.theirs, k.agreedTheirs, k.theirIdOf)), k.expected);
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
    // Same length and same distinct notes: only how often each occurs tells these lists apart.
    EXPECT_FALSE (vt::link::sameNotes ({ a, a, b }, { a, b, b }));
    EXPECT_TRUE (vt::link::sameNotes ({}, {}));
}
} // namespace linked_notes_merge_test
