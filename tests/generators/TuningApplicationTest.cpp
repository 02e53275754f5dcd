/*
 * Checks how tunings turn into pitch points on notes, from the helpers up to the store. The first
 * tests cover grouping notes into chords, finding the lowest sounding pitch class, snapping to an
 * equal grid and filling in unknown roots. The later ones run applyTuning on a selection and
 * applyTuningToNote on a single note, reading the notes back from the store. Keys and point values
 * are in semitones while tuning offsets are in cents, so 13.7 cents flat reads as -0.137.
 */
#include "model/SketchStore.h"
#include "generators/ApplyTuning.h"
#include "generators/BuiltInTunings.h"
#include "generators/TuningRoots.h"
#include "generators/TuningSnap.h"

#include <gtest/gtest.h>

namespace
{
NoteData note (int nn, double start, double len, std::vector<PitchPoint> pp = {})
{
    NoteData n;
    n.nn = nn;
    n.start = start;
    n.len = len;
    n.PP = std::move (pp);
    return n;
}

// The list is built once and kept for the whole run, so the references handed out stay valid.
const Tuning& builtIn (int index)
{
    static const auto list = getBuiltInTunings();
    return list[static_cast<std::size_t> (index)];
}

// These go by position in the built-in list; a tuning inserted before one of them changes what the
// tests below run on.
const Tuning& fiveLimitMajor() { return builtIn (0); }
const Tuning& edo24() { return builtIn (9); }
const Tuning& harmonicSeries() { return builtIn (20); }
} // namespace

TEST (TuningRoots, ClustersSplitWhereNotesOnlyTouch)
{
    const std::vector<NoteData> notes { note (64, 1.0, 1.0), note (60, 0.0, 1.5), note (55, 2.0, 1.0), note (70, 2.5, 0.0) };
    std::vector<NoteData> withIds = notes;
    for (int i = 0; i < 4; ++i)
        withIds[static_cast<std::size_t> (i)].id = i + 1;

    // The input is out of time order on purpose. Notes 2 (0.0 to 1.5) and 1 (1.0 to 2.0) overlap,
    // while note 3 starts exactly at 2.0, where that cluster ends, and so opens a new one. Ids
    // come back in order of start, and the roots are 60 % 12 = 0 and 55 % 12 = 7.
    const auto clusters = groupOverlappingNotes (withIds);
    ASSERT_EQ (clusters.size(), 2u);
    EXPECT_EQ (clusters[0].ids, (std::vector<int> { 2, 1 }));
    EXPECT_EQ (clusters[0].start, 0.0);
    EXPECT_EQ (clusters[0].end, 2.0);
    EXPECT_EQ (clusters[0].root, 0);
    EXPECT_EQ (clusters[1].ids, (std::vector<int> { 3, 4 })); // the zero-length note lies inside
    EXPECT_EQ (clusters[1].root, 7);
    EXPECT_TRUE (groupOverlappingNotes ({}).empty());
}

TEST (TuningRoots, LowestSoundingPitchClass)
{
    const std::vector<NoteData> notes { note (64, 0.0, 2.0), note (62, 0.0, 1.0, { PitchPoint (0.0, 3.0) }),
                                        note (52, 5.0, 1.0) };
    EXPECT_EQ (lowestSoundingPitchClassAt (notes, 0.5), 4); // 62 bent up 3 sounds 65, above 64
    EXPECT_EQ (lowestSoundingPitchClassAt (notes, 6.0), 4); // end included
    EXPECT_EQ (lowestSoundingPitchClassAt (notes, 3.0), 0); // nothing sounds
    // This one takes no time: 52 is the lowest key of all three notes, and 52 % 12 = 4.
    EXPECT_EQ (lowestPitchClass (notes), 4);
    EXPECT_EQ (lowestPitchClass ({}), 0);
}

TEST (TuningSnapGrid, NearestStepAroundTheOctave)
{
    // A step of 24 is half a semitone, so 60.3 is 0.2 from 60.5 but 0.3 from 60.
    EXPECT_NEAR (vt::nearestEdoGridPitch (60.3, 24), 60.5, 1e-12);
    EXPECT_NEAR (vt::nearestEdoGridPitch (71.9, 24), 72.0, 1e-12); // step 0 of the next octave
    EXPECT_NEAR (vt::nearestEdoGridPitch (-0.1, 24), 0.0, 1e-12);
    // With 7 steps the first lies 171.4 cents above 60, at 61.714, which is nearer to 61 than 60
    // is.
    EXPECT_NEAR (vt::nearestEdoGridPitch (61.0, 7), 60.0 + 1200.0 / 7 / 100, 1e-12);
}

TEST (TuningSnapRoots, OpenRootsTakeTheNearestKnown)
{
    const auto none = [] (int i) { return 100 + i; };
    using R = std::vector<std::optional<int>>;
    // Entries filled earlier count as known: index 3 is as near to 2 (just filled) as to 4.
    EXPECT_EQ (vt::fillOpenRoots (R { {}, 4, {}, {}, 7 }, none), (std::vector<int> { 4, 4, 4, 4, 7 }));
    EXPECT_EQ (vt::fillOpenRoots (R { 2, {}, 9 }, none), (std::vector<int> { 2, 2, 9 })); // lower index wins a tie
    // The fallback is asked for index 0 only. Its answer then counts as known for index 1, which
    // would otherwise be 101.
    EXPECT_EQ (vt::fillOpenRoots (R { {}, {} }, none), (std::vector<int> { 100, 100 }));
}

TEST (ApplyTuning, AutoRootTunesTheChordOnce)
{
    SketchStore store;
    const int c4 = store.insertNote (note (48, 0.0, 2.0));
    const int e4 = store.insertNote (note (52, 0.0, 2.0));
    applyTuning (store, { c4, e4 }, fiveLimitMajor(), false, 0, 440.0);

    EXPECT_TRUE (store.findNote (c4)->PP.empty()); // the root itself
    const auto e = store.findNote (e4).value();
    // An empty curve gets two equal points at its ends, so the whole note shifts evenly. A pure
    // major third is 386.3 cents, 13.7 below the tempered 400.
    ASSERT_EQ (e.PP.size(), 2u);
    EXPECT_EQ (e.PP[0].t, 0.0);
    EXPECT_EQ (e.PP[1].t, 1.0);
    EXPECT_NEAR (e.PP[0].value, -0.137, 1e-12);
    EXPECT_NEAR (e.PP[1].value, -0.137, 1e-12);

    // A second run changes nothing, because 51.863 still has 52 as its nearest key and already
    // sits on that key's tuned pitch.
    const auto after = store.getNotes();
    applyTuning (store, { c4, e4 }, fiveLimitMajor(), false, 0, 440.0);
    EXPECT_EQ (store.getNotes(), after);
}

TEST (ApplyTuning, HarmonicSeriesMovesAgainOnASecondRun)
{
    SketchStore store;
    const int id = store.insertNote (note (62, 0.0, 1.0));
    applyTuning (store, { id }, harmonicSeries(), true, 0, 440.0);
    const auto once = store.findNote (id).value();
    ASSERT_EQ (once.PP.size(), 2u);
    // Harmonic 3 lies 1901.955 cents above the root and the key itself 200, which leaves 17.01955
    // semitones. The note then sounds near 79, so the next run snaps to another key with its own
    // offset and moves it again.
    EXPECT_NEAR (once.PP[0].value, 17.0195500, 1e-6); // key 2 sounds harmonic 3 of the root
    applyTuning (store, { id }, harmonicSeries(), true, 0, 440.0);
    EXPECT_NE (store.findNote (id)->PP[0].value, once.PP[0].value);
}

TEST (ApplyTuning, PointsSnapToTheirNearestTunedSemitone)
{
    SketchStore store;
    const int id = store.insertNote (note (60, 0.0, 1.0, { PitchPoint (0.0, 0.6), PitchPoint (1.0, 0.0) }));
    const int other = store.insertNote (note (61, 0.0, 1.0));
    applyTuning (store, { id }, fiveLimitMajor(), true, 0, 440.0);
    auto n = store.findNote (id).value();
    // 60.6 is nearest to 61, whose tuned pitch is 61.117; the value is counted from the note's own
    // key, 60.
    EXPECT_NEAR (n.PP[0].value, 1.117, 1e-12); // snapped to 61 plus degree 1
    EXPECT_NEAR (n.PP[1].value, 0.0, 1e-12);
    EXPECT_TRUE (store.findNote (other)->PP.empty()); // not selected

    applyTuning (store, { id }, edo24(), true, 0, 440.0); // every key on an even step
    n = store.findNote (id).value();
    EXPECT_NEAR (n.PP[0].value, 1.0, 1e-12);

    const auto before = store.getNotes();
    Tuning broken;
    broken.numIntervals = 0;
    // An offset is present, so the step count of 0 alone has to stop this tuning.
    broken.centOffsets = { 30.0 };
    applyTuning (store, { id }, broken, true, 0, 440.0);
    applyTuning (store, { 999 }, fiveLimitMajor(), true, 0, 440.0);
    EXPECT_EQ (store.getNotes(), before);
}

TEST (ApplyTuningToNote, EmptyCurvesGetTheNoteOffset)
{
    SketchStore store;
    const int c = store.insertNote (note (60, 0.0, 4.0));
    const int e = store.insertNote (note (64, 1.0, 1.0));
    const auto ctx = store.getNotes();

    EXPECT_TRUE (store.applyTuningToNote (e, fiveLimitMajor(), ctx, 440.0, -1)); // root C detected
    auto n = store.findNote (e).value();
    ASSERT_EQ (n.PP.size(), 2u);
    EXPECT_NEAR (n.PP[0].value, -0.137, 1e-12);

    // The root note itself, and a root given explicitly as its pitch class.
    EXPECT_FALSE (store.applyTuningToNote (c, fiveLimitMajor(), ctx, 440.0, -1));
    EXPECT_FALSE (store.applyTuningToNote (c, fiveLimitMajor(), ctx, 440.0, 12));
    EXPECT_TRUE (store.findNote (c)->PP.empty());
}

TEST (ApplyTuningToNote, RefusalsChangeNothing)
{
    SketchStore store;
    const int id = store.insertNote (note (64, 0.0, 1.0));
    const auto before = store.getNotes();
    const auto counter = store.getChangeCounter();

    // A root-dependent tuning needs another note to find the root against.
    EXPECT_FALSE (store.applyTuningToNote (id, fiveLimitMajor(), before, 440.0, 0));
    // Made independent of the root, so that the missing steps are the reason for refusal and not
    // the lack of a second note.
    Tuning noSteps = fiveLimitMajor();
    noSteps.numIntervals = 0;
    noSteps.rootDependent = false;
    EXPECT_FALSE (store.applyTuningToNote (id, noSteps, before, 440.0, 0));
    EXPECT_FALSE (store.applyTuningToNote (999, edo24(), before, 440.0, 0));
    EXPECT_EQ (store.getNotes(), before);
    EXPECT_EQ (store.getChangeCounter(), counter);
}

TEST (ApplyTuningToNote, EqualGridAndPerPointRoots)
{
    SketchStore store;
    const int id = store.insertNote (note (60, 0.0, 1.0, { PitchPoint (0.0, 0.3), PitchPoint (1.0, 11.9) }));
    EXPECT_TRUE (store.applyTuningToNote (id, edo24(), store.getNotes(), 440.0, -1));
    auto n = store.findNote (id).value();
    // The points sound 60.3 and 71.9, and the nearest quarter tones are 60.5 and 72.
    EXPECT_NEAR (n.PP[0].value, 0.5, 1e-12);
    EXPECT_NEAR (n.PP[1].value, 12.0, 1e-12);
    EXPECT_FALSE (store.applyTuningToNote (id, edo24(), store.getNotes(), 440.0, -1));
    EXPECT_TRUE (store.applyTuningToNote (id, edo24(), store.getNotes(), 432.0, -1));
    // The step is chosen on the unshifted grid and the 31.767 cents of the lower reference come
    // off afterwards. So 60.5 goes to 60.182, although the shifted step at 60.682 is nearer.
    EXPECT_NEAR (store.findNote (id)->PP[0].value, 0.5 - 0.31767, 1e-5);

    // Root-dependent: a point on the root's pitch class is set to the whole
    // semitone; the others take the root of the chord under them.
    const int bass = store.insertNote (note (50, 10.0, 1.0)); // D
    // The chord lies at beat 10, clear of the first note, so the bass D is the lowest pitch. The
    // points sound 62.2 and 66.1 and belong to keys 62 and 66.
    const int tuned = store.insertNote (note (62, 10.0, 1.0, { PitchPoint (0.0, 0.2), PitchPoint (1.0, 4.1) }));
    EXPECT_TRUE (store.applyTuningToNote (tuned, fiveLimitMajor(), store.getNotes(), 440.0, -1));
    n = store.findNote (tuned).value();
    EXPECT_NEAR (n.PP[0].value, 0.0, 1e-12);          // D over root D
    EXPECT_NEAR (n.PP[1].value, 4.0 - 0.137, 1e-12);  // F# is the major third of D
    EXPECT_TRUE (store.findNote (bass)->PP.empty());
}
