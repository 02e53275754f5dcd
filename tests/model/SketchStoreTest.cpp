/*
 * Exercises the note and controller-lane store through its public calls: each test builds a fresh
 * store, edits it, then reads the result back and compares. Notes and lanes share one undo
 * history, but the change counter follows note edits and leaves lane edits out. Call order matters
 * for undo: pushUndoSnapshot has to come before an edit, because it saves the state that undo goes
 * back to. The later tests cover history that shares unchanged notes, a note handed back by a
 * linked store, and a held copy of the sketch that another thread reads during edits.
 */
#include "model/ChopExpansion.h"
#include "model/SketchStore.h"
#include "support/SketchPitches.h"
#include <gtest/gtest.h>
#include <atomic>
#include <limits>
#include <thread>
#include <set>

namespace
{
// Sets just the id and the controller, so a lane from here has an empty curve, a default value of
// 0.5 and a last sent value of -1, which means nothing was sent yet.
CCLane laneWithId (int id, int cc = 11)
{
    CCLane l;
    l.id = id;
    l.cc = cc;
    return l;
}

TEST (SketchStore, IdsStartAtOneAndAreNeverReused)
{
    SketchStore store;
    EXPECT_EQ (store.addNote (60, 0.0, 1.0), 1);
    EXPECT_EQ (store.addNote (62, 1.0, 1.0), 2);
    store.pushUndoSnapshot();
    store.clearNotes();
    // Neither clearing nor undo winds the id counter back. After undo the sketch holds notes 1 and
    // 2 again, yet the next insert gets 4, because 3 was already handed out and redo can still
    // bring that note back.
    EXPECT_EQ (store.addNote (64, 0.0, 1.0), 3);
    store.undo(); // restores ids 1 and 2
    EXPECT_EQ (store.insertNote (NoteData {}), 4);
    store.redo();
    EXPECT_EQ (store.addNote (65, 0.0, 1.0), 5);

    // Replacing the whole list draws new ids from the same counter, in list order, so the two
    // notes become 6 and 7.
    store.replaceNotes (std::vector<NoteData> (2));
    const auto notes = store.getNotes();
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[0].id, 6);
    EXPECT_EQ (notes[1].id, 7);
    EXPECT_TRUE (notes[0].PressP.empty()); // replaceNotes does not default curves
}

TEST (SketchStore, InsertAndAddDefaultTheExpressionCurves)
{
    SketchStore store;
    NoteData prepared;
    prepared.PanP = { PitchPoint (0.0, 0.2) };
    prepared.id = 77;
    prepared.playKey = vt::chop::pieceKey (3, 1); // a piece entering the store becomes a note
    const int id = store.insertNote (prepared);
    const int added = store.addNote (200, -4.0, 0.0); // no range checks
    const auto n = store.findNote (id);
    ASSERT_TRUE (n.has_value());
    EXPECT_EQ (n->PressP, defaultPressureCurve());
    EXPECT_EQ (n->SlideP, defaultSlideCurve());
    // Defaults fill empty curves only. The single pan point set by the caller survives, while the
    // pressure and slide curves, left empty, get theirs.
    EXPECT_EQ (n->PanP.size(), 1u);
    EXPECT_EQ (n->playKey, 0);
    EXPECT_EQ (playbackKey (*n), id);

    const auto a = store.findNote (added);
    ASSERT_TRUE (a.has_value());
    EXPECT_EQ (a->nn, 200);
    EXPECT_EQ (a->start, -4.0);
    EXPECT_EQ (a->PanP, defaultPanCurve());
    EXPECT_FALSE (store.findNote (999).has_value());

    // Starts at 0 so that a callback that never ran can't pass for one that saw the default
    // velocity of 100.
    int readVel = 0;
    EXPECT_TRUE (store.readNote (id, [&] (const NoteData& note) { readVel = note.vel; }));
    EXPECT_EQ (readVel, 100);
    EXPECT_FALSE (store.readNote (999, [] (const NoteData&) {}));
}

TEST (SketchStore, WhichOperationsMarkTheStoreChanged)
{
    SketchStore store;
    const int id = store.addNote (60, 0.0, 1.0);
    // Returns how far the counter moved during one operation, so each check stands alone whatever
    // ran before it.
    const auto counterAfter = [&store] (auto&& op) {
        const auto before = store.getChangeCounter();
        op();
        return store.getChangeCounter() - before;
    };
    // Removing an unknown id still counts as a change, unlike the four calls below, which leave
    // the counter alone when the note isn't found.
    EXPECT_EQ (counterAfter ([&] { store.removeNote (999); }), 1); // always
    EXPECT_EQ (counterAfter ([&] { store.resizeNote (999, 2.0); }), 0);
    EXPECT_EQ (counterAfter ([&] { store.setGhosted (999, true); }), 0);
    EXPECT_EQ (counterAfter ([&] { store.moveNote (999, 1, 1.0); }), 0);
    EXPECT_EQ (counterAfter ([&] { store.setChop (999, NoteChop {}); }), 0);
    EXPECT_EQ (counterAfter ([&] { store.resizeNote (id, 2.0); }), 1);
    EXPECT_EQ (counterAfter ([&] { store.setGhosted (id, true); }), 1);
    EXPECT_EQ (counterAfter ([&] { store.moveNote (id, 61, 1.0); }), 1);
    EXPECT_EQ (counterAfter ([&] { store.setChop (id, NoteChop {}); }), 1);
    EXPECT_EQ (counterAfter ([&] { store.pushUndoSnapshot(); }), 0);
    // Nothing was edited since the snapshot, so undo brings back equal notes, and it still counts:
    // the step is counted, not the difference in content.
    EXPECT_EQ (counterAfter ([&] { store.undo(); }), 1);
    EXPECT_EQ (counterAfter ([&] { store.redo(); }), 1);
    EXPECT_EQ (counterAfter ([&] { store.redo(); }), 0); // empty stack
    EXPECT_EQ (counterAfter ([&] { (void) store.getNotes(); (void) store.findNote (id); }), 0);
    EXPECT_EQ (counterAfter ([&] { store.clearNotes(); }), 1);
    EXPECT_EQ (counterAfter ([&] { store.replaceNotes ({}); }), 1);

    // Lane edits never mark the store changed.
    const PlaybackSnapshot* snap = nullptr;
    // Taking the audio snapshot clears the pending change left by the note edits above. Without
    // it, the final isChanged check would see those edits and say nothing about lanes.
    store.takeAudioSnapshot (snap);
    EXPECT_EQ (counterAfter ([&] {
                   store.setLanes ({ laneWithId (1) });
                   store.addLanePoint (1, 0.0, 0.5);
                   store.editLane (1, [] (CCLane& l) { l.defVal = 0.1; });
                   store.removeLane (1);
               }),
               0);
    EXPECT_FALSE (store.isChanged());
}

TEST (SketchStore, MoveClampsPitchAndStart)
{
    SketchStore store;
    const int id = store.addNote (60, 2.0, 1.0);
    // Pitch is held to 0..127 and a negative start becomes 0, so (200, -3.0) is stored as (127,
    // 0.0). addNote has no such limits, which matters when a note is first added out of range and
    // then moved.
    store.moveNote (id, 200, -3.0);
    EXPECT_EQ (store.findNote (id)->nn, 127);
    EXPECT_EQ (store.findNote (id)->start, 0.0);
    store.moveNote (id, -5, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (store.findNote (id)->nn, 0);
    EXPECT_EQ (store.findNote (id)->start, 0.0);
    // A valid start passes through unchanged. It also moves the note off 0, so that the infinity
    // check after it proves a reset and not a leftover value.
    store.moveNote (id, 64, 3.5);
    EXPECT_EQ (store.findNote (id)->start, 3.5);
    store.moveNote (id, 64, std::numeric_limits<double>::infinity());
    EXPECT_EQ (store.findNote (id)->start, 0.0);
}

// Curve times are fractions of the note, so keeping a point at the same moment means scaling t by
// old length / new length and stopping at 1. Going from 2.0 to 1.0 doubles them: 0.25 becomes 0.5,
// while 0.75 would become 1.5 and is held at 1.0.
TEST (SketchStore, ResizeKeepsPointsWhereTheySound)
{
    SketchStore store;
    NoteData n;
    n.len = 2.0;
    n.PP = { PitchPoint (0.25, 1.0), PitchPoint (0.75, 2.0) };
    n.PP[0].hox = 0.1;
    n.PressP = { PitchPoint (0.0, 0.3), PitchPoint (0.5, 0.6), PitchPoint (1.0, 0.3) };
    // The edited flag decides what happens to an expression curve: pressure is marked as edited
    // and gets rescaled, while slide isn't and goes back to the default curve.
    n.prEd = true;
    n.SlideP = { PitchPoint (0.0, 0.9), PitchPoint (1.0, 0.1) }; // not edited
    LfoSegment lfo;
    lfo.t0 = 0.2, lfo.t1 = 0.4;
    lfo.GP = { PitchPoint (0.2, 0.0), PitchPoint (0.4, 1.0) };
    n.LFO = { lfo };
    n.chopOn = true;
    n.Chop.rs = 0.5;
    const int id = store.insertNote (n);

    store.resizeNote (id, 1.0); // halve
    const auto r = *store.findNote (id);
    EXPECT_DOUBLE_EQ (r.len, 1.0);
    EXPECT_DOUBLE_EQ (r.PP[0].t, 0.5);
    // Handle offsets lie on the same time axis as the points, so they scale by the same factor:
    // 0.1 * 2 = 0.2. Otherwise the bend would change shape against the points.
    EXPECT_DOUBLE_EQ (r.PP[0].hox, 0.2);
    EXPECT_DOUBLE_EQ (r.PP[1].t, 1.0); // pinned at the new end
    EXPECT_DOUBLE_EQ (r.PressP[1].t, 1.0);
    EXPECT_EQ (r.SlideP, defaultSlideCurve());
    EXPECT_DOUBLE_EQ (r.LFO[0].t0, 0.4);
    EXPECT_DOUBLE_EQ (r.LFO[0].t1, 0.8);
    EXPECT_DOUBLE_EQ (r.LFO[0].GP[1].t, 0.8);
    // The chop region stays a fraction of the note and isn't rescaled, so the slices stretch or
    // shrink with the length.
    EXPECT_DOUBLE_EQ (r.Chop.rs, 0.5);

    // Zero, negative and non-finite lengths all end at the minimum of 1/64, which also keeps the
    // next resize from dividing by zero.
    for (double bad : { 0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        store.resizeNote (id, bad);
        EXPECT_DOUBLE_EQ (store.findNote (id)->len, 1.0 / 64.0);
    }

    // A zero-length note only gets its new length.
    const int zero = store.addNote (60, 0.0, 0.0);
    // Scaling by old / new length would give 0 / 2 = 0 here and pull every curve point to the
    // start, hence the special case.
    store.resizeNote (zero, 2.0);
    EXPECT_DOUBLE_EQ (store.findNote (zero)->len, 2.0);
}

TEST (SketchStore, UndoKeepsAHundredStepsAndRedoIsClearedByANewPush)
{
    SketchStore store;
    // Each push comes before its add, so snapshot i holds i notes. The 101st push goes over the
    // limit of 100 and drops the oldest snapshot, the empty one. A hundred undos therefore end at
    // the snapshot with one note.
    for (int i = 0; i < 101; ++i)
    {
        store.pushUndoSnapshot();
        store.addNote (i % 128, i, 1.0);
    }
    EXPECT_EQ (store.getUndoDepth(), 100u);
    for (int i = 0; i < 100; ++i)
        store.undo();
    EXPECT_FALSE (store.canUndo());
    EXPECT_EQ (store.getNumNotes(), 1u); // the very first snapshot was dropped
    EXPECT_EQ (store.getRedoDepth(), 100u);
    store.undo(); // nothing happens
    EXPECT_EQ (store.getNumNotes(), 1u);

    // Redo goes from one note to two. The push then empties the redo stack, so the second redo
    // does nothing and the count stays at 2.
    store.redo();
    EXPECT_TRUE (store.canRedo());
    store.pushUndoSnapshot();
    EXPECT_FALSE (store.canRedo());
    store.redo();
    EXPECT_EQ (store.getNumNotes(), 2u);
}

TEST (SketchStore, UndoThenRedoRestoresNotesAndLanesExactly)
{
    SketchStore store;
    NoteData n;
    n.PP = { PitchPoint (0.5, 3.0) };
    n.chopOn = true;
    n.Chop.CSlice = { 0.0, 0.5, 1.0 };
    store.insertNote (n);
    auto lane = laneWithId (4, 74);
    lane.CCP = { PitchPoint (1.0, 0.25) };
    lane.name = "Cutoff";
    store.setLanes ({ lane });
    // These copies are taken before the push, so they are what undo must bring back, down to the
    // lane's name and the chop boundaries.
    const auto notesBefore = store.getNotes();
    const auto lanesBefore = store.getLanes();

    store.pushUndoSnapshot();
    store.clearNotes();
    store.addLanePoint (4, 0.5, 0.9);
    store.addNote (50, 0.0, 1.0);
    // Undo has to save the state it leaves, edits after the push included, or redo couldn't give
    // these back.
    const auto notesAfter = store.getNotes();
    const auto lanesAfter = store.getLanes();

    store.undo();
    EXPECT_EQ (store.getNotes(), notesBefore);
    EXPECT_EQ (store.getLanes(), lanesBefore);
    store.redo();
    EXPECT_EQ (store.getNotes(), notesAfter);
    EXPECT_EQ (store.getLanes(), lanesAfter);
}

TEST (SketchStore, SetChopTurnsChopOnWithACopy)
{
    SketchStore store;
    const int id = store.addNote (60, 0.0, 2.0);
    NoteChop chop;
    chop.CSlice = { 0.0, 0.5, 1.0 };
    store.setChop (id, chop);
    // Changes the caller's chop after the call; the note must still have three boundaries.
    chop.CSlice.push_back (3.0);
    const auto n = *store.findNote (id);
    EXPECT_TRUE (n.chopOn);
    EXPECT_EQ (n.Chop.CSlice.size(), 3u);

    const PlaybackSnapshot* snap = nullptr;
    ASSERT_TRUE (store.takeAudioSnapshot (snap));
    // One note with boundaries 0, 0.5 and 1 gives two slices, so the snapshot carries the note
    // itself in notes() and its two pieces in playback().
    EXPECT_EQ (snap->notes().size(), 1u);
    EXPECT_EQ (snap->playback().size(), 2u); // expanded before the audio side sees it
}

TEST (SketchStoreLanes, SetLanesRaisesTheNextLaneId)
{
    SketchStore store;
    store.setLanes ({});
    EXPECT_EQ (store.getNextLaneId(), 1);
    // The next id becomes the highest id given plus one: 9 + 1 = 10. For the largest int that sum
    // would overflow, so the counter then stays where it was.
    store.setLanes ({ laneWithId (3), laneWithId (9) });
    EXPECT_EQ (store.getNextLaneId(), 10);
    store.setLanes ({ laneWithId (2) });
    EXPECT_EQ (store.getNextLaneId(), 10); // never lowered
    store.setLanes ({ laneWithId (std::numeric_limits<int>::max()) });
    EXPECT_EQ (store.getNextLaneId(), 10); // no overflow

    // A document whose lane ids reach the top of the range: new lanes still
    // get distinct positive ids instead of overflowing the counter.
    SketchStore top;
    top.setLanes ({ laneWithId (1), laneWithId (std::numeric_limits<int>::max() - 1) });
    std::set<int> ids { 1, std::numeric_limits<int>::max() - 1 };
    // With the top id but one already taken, just one larger id is left, so three additions must
    // go past the end of the range. The set starts with both existing ids, so handing either out
    // again fails as well.
    for (int i = 0; i < 3; ++i)
    {
        const int id = top.addLane (7, {});
        EXPECT_GT (id, 0);
        EXPECT_TRUE (ids.insert (id).second) << id;
    }
}

TEST (SketchStoreLanes, AddLanePointClampsSortsAndShiftsAnchors)
{
    SketchStore store;
    auto lane = laneWithId (1);
    lane.CCP = { PitchPoint (1.0, 0.1), PitchPoint (2.0, 0.2) };
    auto seg = LfoSegment::forCcLane();
    // Anchors are indices into the lane's points, so an insertion at or before an anchored point
    // must raise them. Adding t 1.5 at index 1 moves the pair (0, 1) to (0, 2); adding t 1.0 at
    // index 0 then moves it to (1, 3). Both still name the points they started on.
    seg.ai0 = 0, seg.ai1 = 1;
    auto stale = LfoSegment::forCcLane(); // anchors from a document, past the curve
    stale.ai0 = 1, stale.ai1 = 2;
    lane.CCLFO = { seg, LfoSegment::forCcLane(), stale };
    store.setLanes ({ lane });

    store.addLanePoint (1, 1.5, 1.7);
    store.addLanePoint (1, 1.0, -2.0); // same t as an existing point: lands before it
    store.addLanePoint (99, 0.0, 0.5); // no such lane
    store.addLanePoint (1, std::numeric_limits<double>::quiet_NaN(), 0.5); // no time: refused
    const auto l = *store.findLane (1);
    // Two original points plus two accepted ones. The unknown lane and the NaN time add nothing; a
    // NaN has no place in an order by time and would upset the sorting.
    ASSERT_EQ (l.CCP.size(), 4u);
    // The stale end anchor means "none"; shifting it must not make it name the new last point.
    EXPECT_EQ (l.CCLFO[2].ai1, -1);
    EXPECT_EQ (l.CCP[0], PitchPoint (1.0, 0.0));
    EXPECT_EQ (l.CCP[1], PitchPoint (1.0, 0.1));
    EXPECT_EQ (l.CCP[2], PitchPoint (1.5, 1.0));
    EXPECT_EQ (l.CCLFO[0].ai0, 1);
    EXPECT_EQ (l.CCLFO[0].ai1, 3);
    // -1 means no anchor and must not be shifted, or two insertions would turn it into 1, a real
    // point.
    EXPECT_EQ (l.CCLFO[1].ai0, -1);
    EXPECT_FALSE (store.findLane (99).has_value());
}

TEST (SketchStoreLanes, SampleRemoveAndDuplicateIds)
{
    SketchStore store;
    auto a = laneWithId (5, 74);
    a.CCP = { PitchPoint (0.0, 0.0), PitchPoint (4.0, 1.0) };
    // Two lanes may share an id. Both are sampled, in list order, but they differ when looked up
    // or removed by id, as the steps below show.
    auto b = laneWithId (5, -1); // duplicate id
    b.ch = 3;
    auto c = laneWithId (6, 7);
    store.setLanes ({ a, b, c });

    std::array<LaneSample, 8> out {};
    ASSERT_EQ (store.sampleLanesAt (2.0, out), 3);
    EXPECT_EQ (out[0].laneId, 5);
    EXPECT_EQ (out[0].cc, 74);
    // Halfway between (0, 0) and (4, 1) the straight line gives 2 / 4 = 0.5.
    EXPECT_DOUBLE_EQ (out[0].value, 0.5);
    EXPECT_EQ (out[1].ch, 3);
    EXPECT_DOUBLE_EQ (out[2].value, 0.5); // no points: defVal
    EXPECT_EQ (out[0].lastSentValue, -1);

    std::array<LaneSample, 2> small {};
    EXPECT_EQ (store.sampleLanesAt (2.0, small), 2); // bounded by the caller's storage

    store.setLaneLastSentValue (5, 64); // first lane with the id only
    store.sampleLanesAt (2.0, out);
    EXPECT_EQ (out[0].lastSentValue, 64);
    EXPECT_EQ (out[1].lastSentValue, -1);
    EXPECT_EQ (store.getLanes()[0].lastSentValue, 64);

    // Unrelated lane edits keep what was sent; a reset forgets it.
    store.addLanePoint (6, 1.0, 0.5);
    store.sampleLanesAt (2.0, out);
    EXPECT_EQ (out[0].lastSentValue, 64);
    store.resetLaneLastSentValues();
    store.sampleLanesAt (2.0, out);
    EXPECT_EQ (out[0].lastSentValue, -1);
    // The sent value belongs to the lane, not to its position. Removing id 5 takes away both lanes
    // that have it, so lane 6 moves from index 2 to index 0 and still reads 10.
    store.setLaneLastSentValue (6, 10);
    store.removeLane (5);
    ASSERT_EQ (store.sampleLanesAt (2.0, out), 1);
    EXPECT_EQ (out[0].laneId, 6);
    EXPECT_EQ (out[0].lastSentValue, 10);

    int seen = 0;
    EXPECT_TRUE (store.readLane (6, [&] (const CCLane& l) { seen = l.lastSentValue; }));
    EXPECT_EQ (seen, 10);
}

TEST (SketchStoreLanes, UndoDoesNotResurrectAStaleSentValue)
{
    // The repeat filter must reflect what was really sent: after an undo the
    // lane's value is the last one the audio side sent, not the snapshot's.
    SketchStore store;
    store.setLanes ({ laneWithId (1) });
    store.setLaneLastSentValue (1, 20);
    // The snapshot is taken while the sent value is 20, and 90 is sent afterwards. Undo takes the
    // curve point back but must leave 90 in place.
    store.pushUndoSnapshot();
    store.setLaneLastSentValue (1, 90);
    store.addLanePoint (1, 0.0, 0.5);
    store.undo();
    std::array<LaneSample, 1> out {};
    store.sampleLanesAt (0.0, out);
    EXPECT_EQ (out[0].lastSentValue, 90);

    // A lane that comes back, or changes controller, starts unsent.
    store.setLanes ({ laneWithId (1, 1) });
    // The id is still 1, but the controller went from 11 to 1, so a value sent on the old one says
    // nothing about the new one.
    store.sampleLanesAt (0.0, out);
    EXPECT_EQ (out[0].lastSentValue, -1);
}
} // namespace

namespace
{
TEST (SketchStoreUndo, UnchangedNotesAreSharedBetweenSteps)
{
    SketchStore store;
    // Sixteen points per note make the notes heavy, so a full copy at each step would show clearly
    // in the byte count.
    std::vector<NoteData> notes (500);
    for (auto& n : notes)
        n.PP.assign (16, PitchPoint (0.5, 1.0));
    store.replaceNotes (notes);
    store.pushUndoSnapshot();
    const auto oneStep = store.getHistoryBytes();
    for (int i = 0; i < 99; ++i)
    {
        // Moves touch ids 1 to 99 and removals ids 400 to 498, so the two never meet and each step
        // differs from the last by exactly two notes.
        store.moveNote (1 + i, 40, i); // one note changes per action
        store.removeNote (400 + i);    // and one goes away
        store.pushUndoSnapshot();
    }
    EXPECT_EQ (store.getUndoDepth(), 100u);
    EXPECT_LT (store.getHistoryBytes(), oneStep * 3); // not 100 full copies

    // Sharing does not blur the steps: each undo gives back its exact state.
    const auto latest = store.getNotes();
    store.moveNote (5, 99, 9.0);
    // The top snapshot was pushed at the end of the loop's last round, so this undo takes back
    // only the move of note 5. The 99 undos after it reach the very first snapshot.
    store.undo();
    EXPECT_TRUE (store.getNotes() == latest);
    for (int i = 0; i < 99; ++i)
        store.undo();
    auto original = notes;
    for (std::size_t i = 0; i < original.size(); ++i)
    {
        // replaceNotes numbered the notes from 1 in list order, so the expected list needs the
        // same ids before it can compare equal.
        original[i].id = static_cast<int> (i) + 1;
        original[i].playKey = 0;
    }
    EXPECT_TRUE (store.getNotes() == original);
    // A hundred undos were made, so 99 redos stop one short of the end, at the state just before
    // note 5 moved.
    for (int i = 0; i < 99; ++i) // the first redo step is the undone move of note 5
        store.redo();
    EXPECT_TRUE (store.getNotes() == latest);
}
} // namespace

// A note this store deleted, given back changed by a linked store after the store made a later
// step: undoing or redoing that later step takes back (or makes again) only that step, and the
// note stays; undoing the deletion then leaves the note in the form it was given back in.
TEST (SketchStoreTakeIn, ANoteGivenBackAfterALaterStepStaysThroughThatStepsUndoAndRedo)
{
    for (const bool redoing : { false, true })
    {
        SCOPED_TRACE (redoing ? "the later step undone before the note comes back" : "the later step undone after");
        SketchStore store;
        store.addNote (40, 0.0, 1.0);
        const int deleted = store.addNote (41, 1.0, 1.0);
        store.addNote (42, 2.0, 1.0);
        store.pushUndoSnapshot();
        // Copied before the removal, so it keeps the id by which the store can tell that this is
        // the note it deleted.
        auto givenBack = *store.findNote (deleted);
        store.removeNote (deleted);
        store.pushUndoSnapshot();
        store.addNote (60, 8.0, 1.0);
        if (redoing)
            store.undo();

        givenBack.nn = 50;
        auto notes = store.getNotes();
        notes.insert (notes.begin() + 1, givenBack);
        store.takeInChange (notes);
        // These lists are in ascending pitch, not in sketch order: the note goes in at index 1,
        // between 40 and 42.
        const std::vector<int> kept { 40, 42, 50 }, withLater { 40, 42, 50, 60 };
        ASSERT_EQ (vt::test::pitchesOf (store), redoing ? kept : withLater);

        redoing ? store.redo() : store.undo();
        EXPECT_EQ (vt::test::pitchesOf (store), redoing ? withLater : kept) << "the later step alone";
        // Brings both cases to the same point, with the later step undone and only the deletion
        // left to undo.
        if (redoing)
            store.undo();
        store.undo();
        EXPECT_EQ (vt::test::pitchesOf (store), kept) << "the deletion undone";
        // Two undos empty the stack, so taking in the change added no undo step of its own.
        EXPECT_FALSE (store.canUndo());
        store.redo();
        EXPECT_EQ (vt::test::pitchesOf (store), kept) << "the deletion again: the note came back after it";
        store.redo();
        EXPECT_EQ (vt::test::pitchesOf (store), withLater);
    }
}

TEST (SketchStoreSettled, ASaveReadsTheHeldSketchWholeWhileEditsGoOnAndTheSketchAsItIsOnceReleased)
{
    SketchStore store;
    for (int i = 0; i < 4; ++i)
        store.addNote (60 + i, i, 1.0);
    CCLane lane;
    lane.CCP = { { 0.0, 0.2 }, { 1.0, 0.8 } };
    store.setLanes ({ lane });
    const auto settledNotes = store.getNotes();

    std::vector<NoteData> notes;
    std::vector<CCLane> lanes;
    store.holdSettledSketch();
    ASSERT_TRUE (store.holdsSettledSketch());

    // A host's save on another thread while a preview edits the sketch: it reads the held
    // sketch, whole, every time.
    std::atomic<bool> stop { false };
    // The thread only counts mismatches; the main thread judges them after the join.
    std::atomic<int> reads { 0 }, wrong { 0 };
    std::thread saver ([&] {
        std::vector<NoteData> n;
        std::vector<CCLane> l;
        // The second condition forces at least one read even if the main thread finishes all its
        // rounds before this thread first runs.
        while (! stop.load() || reads.load() == 0)
        {
            store.getSettledSketch (n, l);
            if (n != settledNotes || l.size() != 1u || l.front().CCP.size() != 2u)
                ++wrong;
            ++reads;
        }
    });
    for (int round = 0; round < 200; ++round)
    {
        // Works from the settled copy, so pitches are 1 to 3 above the originals in every round
        // and never drift back to them. A read that mixed live notes into the held sketch would
        // therefore differ.
        for (const auto& n : settledNotes)
            store.moveNote (n.id, n.nn + 1 + round % 3, n.start + 0.25);
        store.addNote (40, 8.0, 1.0);
        store.setLanes ({});
    }
    stop = true;
    saver.join();
    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (wrong.load(), 0);
    EXPECT_NE (store.getNotes(), settledNotes) << "the edits are in the sketch";

    store.releaseSettledSketch();
    EXPECT_FALSE (store.holdsSettledSketch());
    store.getSettledSketch (notes, lanes);
    EXPECT_EQ (notes, store.getNotes()) << "released: the sketch as it is";
    EXPECT_TRUE (lanes.empty());
}
