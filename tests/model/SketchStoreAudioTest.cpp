#include "model/ChopExpansion.h"
#include "model/SketchLimits.h"
#include "model/SketchStore.h"
#include "support/AllocationCounter.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <atomic>
#include <string>
#include <thread>

namespace
{
TEST (AudioHandOver, EachEditIsSeenExactlyOnce)
{
    SketchStore store;
    const PlaybackSnapshot* snap = nullptr;
    EXPECT_FALSE (store.takeAudioSnapshot (snap));
    ASSERT_NE (snap, nullptr);
    EXPECT_TRUE (snap->notes().empty());

    const int id = store.addNote (60, 0.0, 1.0);
    EXPECT_TRUE (store.takeAudioSnapshot (snap));
    EXPECT_EQ (snap->notes().size(), 1u);
    EXPECT_EQ (snap->changeCount, store.getChangeCounter());
    EXPECT_FALSE (store.takeAudioSnapshot (snap));
    EXPECT_EQ (snap->notes().size(), 1u); // still the copy it holds

    // Several edits between two blocks: the next block sees the newest state.
    store.moveNote (id, 70, 2.0);
    store.setGhosted (id, true);
    EXPECT_TRUE (store.takeAudioSnapshot (snap));
    ASSERT_EQ (snap->notes().size(), 1u);
    EXPECT_EQ (snap->notes()[0].nn, 70);
    EXPECT_TRUE (snap->notes()[0].ghosted);
    EXPECT_FALSE (store.takeAudioSnapshot (snap));

    // Lane edits do not disturb the note hand-over.
    store.setLanes ({ CCLane {} });
    EXPECT_FALSE (store.takeAudioSnapshot (snap));
}

// The lookup comes built with the snapshot, so the audio side never indexes the list.
TEST (AudioHandOver, SnapshotCarriesALookupOfItsPlaybackList)
{
    SketchStore store;
    const int a = store.addNote (60, 2.0, 1.0);
    const int b = store.addNote (64, 0.5, 1.0);
    for (int edit = 0; edit < 2; ++edit)
    {
        if (edit == 1)
            store.moveNote (a, 62, 0.25);
        const PlaybackSnapshot* snap = nullptr;
        ASSERT_TRUE (store.takeAudioSnapshot (snap));
        ASSERT_TRUE (snap->playbackLookup.isBuiltFor (snap->playback()));
        for (std::size_t i = 0; i < snap->playback().size(); ++i)
            EXPECT_EQ (snap->playbackLookup.find (snap->playback(), playbackKey (snap->playback()[i])), static_cast<int> (i));
        std::vector<int> starting;
        starting.reserve (snap->playback().size());
        snap->playbackLookup.collectStartingIn (0.0, 1.0, starting);
        const auto startsEarly = [&] (int id) {
            return std::any_of (starting.begin(), starting.end(), [&] (int i) { return snap->playback()[static_cast<std::size_t> (i)].id == id; });
        };
        EXPECT_TRUE (startsEarly (b));
        EXPECT_EQ (startsEarly (a), edit == 1) << "edit " << edit;
    }
}

TEST (AudioHandOver, HeldSnapshotSurvivesLaterEdits)
{
    SketchStore store;
    store.addNote (60, 0.0, 1.0);
    const PlaybackSnapshot* held = nullptr;
    ASSERT_TRUE (store.takeAudioSnapshot (held));
    const auto copy = held->notes();
    for (int i = 0; i < 50; ++i)
        store.addNote (40 + i, i, 1.0); // many publishes while the audio side holds its copy
    EXPECT_EQ (held->notes(), copy); // untouched, not freed
    const PlaybackSnapshot* next = nullptr;
    ASSERT_TRUE (store.takeAudioSnapshot (next));
    EXPECT_EQ (next->notes().size(), 51u);
}

// The store keeps the list it published as its own notes until the next edit: every kind
// of edit must change a copy, never the list the audio side may be reading.
TEST (AudioHandOver, EveryKindOfEditLeavesTheHeldListAsItWas)
{
    const auto curvedNote = [] (int pitch, double start, int points) {
        NoteData n;
        n.nn = pitch;
        n.start = start;
        for (int p = 0; p < points; ++p)
            n.PP.emplace_back (p / double (std::max (1, points - 1)), (p % 5) * 0.25);
        return n;
    };
    std::vector<NoteData> sketch;
    for (int i = 0; i < 24; ++i)
        sketch.push_back (curvedNote (48 + i, i * 0.5, 8));
    // Room for the sketch and a little more, so one large insert is refused.
    const auto bound = vt::sketch_limits::sketchBytes (sketch, {}) + 4096;

    struct Edit
    {
        const char* what;
        std::function<void (SketchStore&)> apply;
    };
    const std::vector<Edit> edits {
        { "move", [] (SketchStore& s) { s.moveNote (3, 70, 2.0); } },
        { "velocity", [] (SketchStore& s) { s.setVelocity (4, 20); } },
        { "pitch point", [] (SketchStore& s) { s.insertPitchPoint (5, 0.33, 1.0); } },
        { "point index out of range", [] (SketchStore& s) { s.setPitchPointValue (5, 99, 1.0); } },
        { "rebase, nothing to move", [] (SketchStore& s) { s.rebasePitchOnCurveStart (5); } },
        { "every note", [] (SketchStore& s) { s.editEveryNote ([] (NoteData& n) { n.vel = 1; return true; }); } },
        { "every note, none changed", [] (SketchStore& s) { s.editEveryNote ([] (NoteData&) { return false; }); } },
        { "group move", [] (SketchStore& s) {
              std::vector<NoteMoveTarget> targets;
              for (int id = 1; id <= 20; ++id)
                  targets.push_back ({ id, 60, id * 1.0 });
              s.moveNotes (targets);
          } },
        { "split", [] (SketchStore& s) { s.splitNoteAt (6, 3.25); } },
        { "add and remove", [&] (SketchStore& s) {
              std::vector<NoteData> added { curvedNote (90, 9.0, 3) };
              s.addNotes ({ 7, 8 }, added);
          } },
        { "colours", [] (SketchStore& s) { s.setNoteColours (std::set<int> { 1, 2, 9 }, 0xff000000, 0xffffffff); } },
        { "remove", [] (SketchStore& s) { s.removeNote (10); } },
        { "reinsert", [] (SketchStore& s) {
              auto n = s.findNote (11);
              s.removeNote (11);
              s.reinsertNotes ({ *n });
          } },
        { "undo", [] (SketchStore& s) {
              s.pushUndoSnapshot();
              s.moveNote (12, 30, 0.0);
              s.undo();
          } },
        { "refused", [&] (SketchStore& s) { s.insertNote (curvedNote (61, 1.0, 4000)); } },
        { "clear", [] (SketchStore& s) { s.clearNotes(); } },
    };
    for (const auto& edit : edits)
    {
        SketchStore store (bound);
        store.replaceNotes (sketch);
        const PlaybackSnapshot* held = nullptr;
        ASSERT_TRUE (store.takeAudioSnapshot (held)) << edit.what;
        const auto before = held->notes();

        edit.apply (store);
        EXPECT_EQ (held->notes(), before) << edit.what << ": the list the audio side holds changed";
        EXPECT_EQ (store.getRefusedEditCount(), std::string (edit.what) == "refused" ? 1u : 0u) << edit.what;

        const PlaybackSnapshot* next = nullptr;
        store.takeAudioSnapshot (next);
        if (next == nullptr)
            next = held;
        EXPECT_EQ (next->notes(), store.getNotes()) << edit.what << ": the published list is not the store's";
        // A second edit after publishing must leave that list alone as well.
        const auto published = next->notes();
        store.moveNote (1, 100, 5.0);
        EXPECT_EQ (next->notes(), published) << edit.what << ": a later edit changed the published list";
    }
}

// A loaded sketch is held once: publishing it to the audio side shares the list rather than
// copying every note (each copy would allocate its curves again).
TEST (AudioHandOver, PublishingALoadedSketchCopiesNoNote)
{
    std::vector<NoteData> sketch (2000);
    for (std::size_t i = 0; i < sketch.size(); ++i)
    {
        sketch[i].start = static_cast<double> (i) * 0.25;
        sketch[i].PP = { PitchPoint (0.0, 0.0), PitchPoint (1.0, 2.0) };
        sketch[i].ensureDefaultPressureCurve();
        sketch[i].ensureDefaultSlideCurve();
        sketch[i].ensureDefaultPanCurve();
    }
    SketchStore store;
    vt::test::AllocationCounter counter;
    store.replaceSketch (std::move (sketch), std::nullopt);
    const auto allocations = counter.count();
    const PlaybackSnapshot* snap = nullptr;
    ASSERT_TRUE (store.takeAudioSnapshot (snap));
    ASSERT_EQ (snap->notes().size(), 2000u);
    EXPECT_LT (allocations, 100) << "publishing copied the notes";

    // An edit that finds nothing to change does not copy the sketch either.
    counter.reset();
    EXPECT_FALSE (store.rebasePitchOnCurveStart (snap->notes()[7].id));
    EXPECT_EQ (counter.count(), 0);
}

TEST (AudioHandOver, PickUpAndLaneSamplingAllocateNothing)
{
    SketchStore store;
    for (int i = 0; i < 64; ++i)
        store.addNote (48 + i % 24, i * 0.5, 0.5);
    NoteChop chop;
    chop.CSlice = { 0.0, 0.25, 0.5, 1.0 };
    store.setChop (1, chop);
    std::vector<CCLane> lanes (16);
    for (int i = 0; i < 16; ++i)
    {
        lanes[static_cast<std::size_t> (i)].id = i + 1;
        for (int p = 0; p < 100; ++p)
            lanes[static_cast<std::size_t> (i)].CCP.emplace_back (p * 0.25, (p % 7) / 7.0);
    }
    store.setLanes (lanes);

    std::array<LaneSample, SketchStore::maxLaneSamples> samples {};
    const PlaybackSnapshot* snap = nullptr;
    store.takeAudioSnapshot (snap); // first pick-up outside the counted region is not needed, but harmless

    store.moveNote (2, 61, 1.0); // an edit is waiting for the audio side
    vt::test::AllocationCounter counter;
    bool picked = false;
    for (int block = 0; block < 100; ++block)
    {
        picked = store.takeAudioSnapshot (snap) || picked;
        for (int step = 0; step < 8; ++step)
        {
            const int n = store.sampleLanesAt (block * 0.1 + step * 0.01, samples);
            ASSERT_EQ (n, 16);
            for (int i = 0; i < n; ++i)
            {
                // What was recorded one step earlier comes back (-1 right after the reset).
                const auto& s = samples[static_cast<std::size_t> (i)];
                const bool fresh = step == 0 && (block == 0 || block == 51);
                EXPECT_EQ (s.lastSentValue, fresh ? -1 : (step == 0 ? i + 7 : i + step - 1)) << block << "/" << step;
                store.setLaneLastSentValue (s.laneId, i + step);
            }
        }
        if (block == 50)
            store.resetLaneLastSentValues();
        double sum = 0;
        for (const auto& note : snap->playback())
            sum += note.pitchOffsetAt (block * 0.1) + note.pressureAt (block * 0.1) + note.slideAt (0.0) + note.panAt (0.0);
        EXPECT_TRUE (std::isfinite (sum));
    }
    EXPECT_EQ (counter.count(), 0);
    EXPECT_TRUE (picked);
    EXPECT_EQ (snap->notes()[1].nn, 61);
}

TEST (AudioHandOver, StressEditsAgainstAudioPickUp)
{
    // One thread edits notes and lanes (with undo), one plays the audio side.
    // Run under ThreadSanitizer by tools/run_tsan_model.sh; in a normal build
    // it still checks that every picked snapshot is whole and in order.
    SketchStore store;
    std::atomic<bool> done { false };
    std::atomic<std::int64_t> lastSeenCount { 0 };
    std::atomic<int> failures { 0 };

    std::thread audio ([&] {
        std::array<LaneSample, 32> samples {};
        const PlaybackSnapshot* snap = nullptr;
        std::int64_t last = 0;
        int blocks = 0;
        while (! done.load() || blocks < 10)
        {
            if (store.takeAudioSnapshot (snap))
            {
                // Each copy is news exactly once: never an older or the same one again.
                if (snap->changeCount <= last)
                    failures.fetch_add (1);
                last = snap->changeCount;
                for (const auto& n : snap->playback())
                    if (! std::isfinite (n.pitchOffsetAt (n.start + n.len * 0.5)))
                        failures.fetch_add (1);
            }
            const int count = store.sampleLanesAt (blocks * 0.25, samples);
            for (int i = 0; i < count; ++i)
            {
                const auto& s = samples[static_cast<std::size_t> (i)];
                const int value = static_cast<int> (s.value * 127.0);
                if (value != s.lastSentValue)
                    store.setLaneLastSentValue (s.laneId, value);
            }
            if (blocks % 97 == 0)
                store.resetLaneLastSentValues();
            ++blocks;
        }
        // The block after the editor finished must see its last edit.
        if (store.takeAudioSnapshot (snap))
            last = snap->changeCount;
        lastSeenCount.store (last);
    });

    std::vector<int> ids;
    for (int i = 0; i < 3000; ++i)
    {
        if (i % 10 == 0)
            store.pushUndoSnapshot();
        switch (i % 7)
        {
            case 0: ids.push_back (store.addNote (60 + i % 12, i * 0.1, 0.5)); break;
            case 1:
            {
                NoteChop chop;
                chop.CSlice = { 0.0, 0.3, 0.6, 1.0 };
                if (! ids.empty())
                    store.setChop (ids.back(), chop);
                break;
            }
            case 2: if (! ids.empty()) store.moveNote (ids.front(), 50, i * 0.05); break;
            case 3:
            {
                CCLane lane;
                lane.id = i % 5 + 1;
                lane.CCP = { PitchPoint (0.0, 0.0), PitchPoint (8.0, 1.0) };
                store.setLanes ({ lane, CCLane {} });
                break;
            }
            case 4: store.addLanePoint (i % 5 + 1, i * 0.01, 0.5); break;
            case 5: if (i % 3 == 0) store.undo(); else store.redo(); break;
            default: (void) store.getLanes(); (void) store.getNotes(); break;
        }
    }
    // A final edit must reach the audio side.
    store.addNote (1, 0.0, 1.0);
    const auto finalCount = store.getChangeCounter();
    done.store (true);
    audio.join();

    EXPECT_EQ (failures.load(), 0);
    EXPECT_EQ (lastSeenCount.load(), finalCount);
}
} // namespace

namespace
{
TEST (AudioHandOver, PublishedPlaybackAlwaysEqualsAFreshExpansion)
{
    SketchStore store;
    NoteChop chop;
    chop.CSlice = { 0.0, 0.5, 1.0 };
    for (int i = 0; i < 8; ++i)
        store.addNote (60 + i, i, 1.0);
    const PlaybackSnapshot* snap = nullptr;
    const auto check = [&] {
        store.takeAudioSnapshot (snap);
        EXPECT_TRUE (snap->playback() == expandChoppedNotes (store.getNotes()));
    };
    store.setChop (2, chop);
    check();
    store.setChop (5, chop);
    check();
    store.removeNote (1);
    check();
    chop.CSlice = { 0.0, 0.25, 1.0 };
    store.setChop (5, chop);
    check();
    store.pushUndoSnapshot();
    store.clearNotes();
    check();
    store.undo();
    check();
}
} // namespace

TEST (AudioHandOver, LaneSendsSurviveRepublishing)
{
    // The audio side records what it sent while the message thread keeps republishing the
    // lanes (reordered, edited): every value must come back at the next sampling, for the
    // same lane, whichever copy the audio side holds by then. Run under ThreadSanitizer too.
    SketchStore store;
    constexpr int numLanes = 8;
    std::vector<CCLane> lanes (numLanes);
    for (int i = 0; i < numLanes; ++i)
    {
        lanes[static_cast<std::size_t> (i)].id = i + 1;
        lanes[static_cast<std::size_t> (i)].cc = 20 + i;
        lanes[static_cast<std::size_t> (i)].CCP.emplace_back (0.0, 0.5);
    }
    store.setLanes (lanes);

    std::atomic<bool> done { false };
    std::thread editor ([&] {
        for (int i = 0; ! done.load(); ++i)
        {
            if (i % 2 == 0)
            {
                auto order = lanes;
                std::rotate (order.begin(), order.begin() + i % numLanes, order.end());
                store.setLanes (order);
            }
            else
            {
                store.editLane (1 + i % numLanes, [i] (CCLane& l) { l.CCP[0].value = (i % 10) / 10.0; });
            }
        }
    });

    std::array<LaneSample, SketchStore::maxLaneSamples> samples {};
    std::array<int, numLanes + 1> expected;
    expected.fill (-1);
    int lost = 0, wrongCount = 0;
    for (int block = 0; block < 20000; ++block)
    {
        const int count = store.sampleLanesAt (0.0, samples);
        wrongCount += count == numLanes ? 0 : 1;
        for (int i = 0; i < count; ++i)
        {
            const auto& s = samples[static_cast<std::size_t> (i)];
            const auto id = static_cast<std::size_t> (s.laneId);
            lost += s.lastSentValue == expected[id] ? 0 : 1;
            expected[id] = (block + s.laneId) % 128;
            store.setLaneLastSentValue (s.laneId, expected[id]);
        }
    }
    done.store (true);
    editor.join();
    EXPECT_EQ (wrongCount, 0);
    EXPECT_EQ (lost, 0);

    // The message side reads the audio side's values once it has taken the newest copy.
    store.sampleLanesAt (0.0, samples);
    for (const auto& lane : store.getLanes())
        EXPECT_EQ (lane.lastSentValue, expected[static_cast<std::size_t> (lane.id)]) << lane.id;
}
