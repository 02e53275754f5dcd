/*
 * Compares a prebuilt timeline of leading notes with a direct scan of the same list, whose answer
 * is the reference. A handmade sketch covers the tie rules and random ones cover combinations of
 * them, asked at beats on and between note edges. The last test covers the cache, which keeps a
 * timeline for as long as the revision number passed in stays the same. Leaders are indices into
 * the note list, not note ids, with -1 for none.
 */
#include "pianoroll/view/LeadNoteTimeline.h"
#include "pianoroll/view/NoteShapes.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
NoteData note (int id, double start, double len, double bend, bool ghost = false)
{
    NoteData n;
    n.id = id;
    n.nn = 60;
    n.start = start;
    n.len = len;
    n.ghosted = ghost;
    // A bend of 0 leaves the curve empty, which makes the note a straight one. Any other value
    // gives two equal points, so the offset is the same all along the note.
    if (bend != 0.0)
        n.PP = { PitchPoint (0.0, bend), PitchPoint (1.0, bend) };
    return n;
}
} // namespace

TEST (LeadNoteTimeline, PicksTheSameLeaderAsTheScan)
{
    // Curved beats straight, then the later start, then the higher id; ghosts never lead;
    // touching ends and equal starts are where a sweep goes wrong.
    const std::vector<NoteData> notes { note (1, 0.0, 4.0, 0.0), note (2, 1.0, 1.0, 2.0), note (3, 1.0, 2.0, -1.0),
                                        note (4, 2.0, 2.0, 0.0), note (5, 3.0, 1.0, 3.0, true), note (6, 4.0, 1.0, 1.5),
                                        note (7, 6.0, 0.0, 0.5) };
    const vt::roll::LeadNoteTimeline timeline (notes);
    for (const double beat : { -1.0, 0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 7.0 })
        EXPECT_DOUBLE_EQ (timeline.offsetAt (notes, beat), vt::roll::getLeadPitchOffsetAt (notes, beat)) << beat;
    // Index 2 is the note with id 3; it and id 2 both start at beat 1 and are both curved.
    EXPECT_EQ (timeline.leaderAt (1.5), 2) << "at equal starts the higher id leads";
    EXPECT_EQ (timeline.leaderAt (2.5), 2) << "a curved note leads a later straight one";
    EXPECT_EQ (timeline.leaderAt (3.5), 3) << "the curved ghost never leads";
    EXPECT_EQ (timeline.leaderAt (5.5), -1);
}

TEST (LeadNoteTimeline, AgreesWithTheScanOnRandomSketches)
{
    // The fixed seed gives the same sketches on every run, so a failing round can be repeated.
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> start (0.0, 32.0), len (0.0, 6.0), coin (0.0, 1.0);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<NoteData> notes;
        // Ids repeat after 13 notes and times are rounded to quarter beats, so equal ids, shared
        // edges and zero lengths can all occur.
        for (int i = 0; i < 40; ++i)
            notes.push_back (note (i % 13, std::round (start (rng) * 4) / 4, std::round (len (rng) * 4) / 4,
                                   coin (rng) < 0.5 ? 0.0 : coin (rng) * 4 - 2, coin (rng) < 0.1));
        notes.push_back (note (99, std::nan (""), 1.0, 1.0)); // broken timing never leads
        const vt::roll::LeadNoteTimeline timeline (notes);
        // Steps of an eighth beat hit the quarter-beat edges and the points between them; the last
        // possible end is 32 + 6 = 38.
        for (double beat = -0.5; beat < 40.0; beat += 0.125)
            ASSERT_DOUBLE_EQ (timeline.offsetAt (notes, beat), vt::roll::getLeadPitchOffsetAt (notes, beat))
                << "round " << round << " beat " << beat;
    }
}

TEST (LeadNoteTimeline, TheCacheRebuildsOnlyWhenTheRevisionMoves)
{
    vt::roll::LeadNoteTimelineCache cache;
    std::vector<NoteData> notes { note (1, 0.0, 2.0, 1.0), note (2, 4.0, 2.0, 0.5) };
    EXPECT_EQ (cache.get (notes, 1).leaderAt (5.0), 1);
    notes.erase (notes.begin());
    // Index 1 is now past the end of the shortened list, so only the index is compared and no note
    // is looked up with it.
    EXPECT_EQ (cache.get (notes, 1).leaderAt (5.0), 1) << "the same revision keeps the timeline";
    EXPECT_EQ (cache.get (notes, 2).leaderAt (5.0), 0) << "a new revision rebuilds it";
    notes.clear();
    EXPECT_EQ (cache.get (notes, 3).leaderAt (5.0), -1);
}
