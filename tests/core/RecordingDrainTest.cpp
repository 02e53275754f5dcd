/*
 * Queues recorded notes and lane points on the processor as the audio side would, drains them into
 * the sketch store and checks what the store then holds. Both tests push, drain and inspect: the
 * drain moves the queued records across, leaves out those that are not finite or have no lane, and
 * books its additions under the undo step the caller passes in. That step object decides which
 * drains share one undo.
 */
#include "core/VeltrancioAudioProcessor.h"
#include "core/RecordingDrain.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

TEST (RecordingDrain, RecordedNotesArriveWithFreshIdsInOneUndoStepPerDrain)
{
    VeltrancioAudioProcessor p;
    auto& store = p.sketchStore;
    const int existing = store.addNote (40, 0.0, 1.0);
    NoteData recorded;
    recorded.id = existing; // the audio side's id must not collide with the sketch's
    recorded.nn = 60;
    recorded.start = 1.0;
    recorded.len = 0.5;
    NoteData broken = recorded;
    broken.len = std::numeric_limits<double>::infinity();

    std::set<int> ids { existing };
    vt::core::RecordingUndoStep step;
    for (int round = 0; round < 3; ++round) // 300 entries, in three drains
    {
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE (p.pushRecordedNote (i == 7 ? broken : recorded));
        const auto added = vt::core::drainRecordedNotes (p, step, 0);
        // Closing the step makes the next round open a new one, so the undo below goes from 298
        // notes (1 + 3 * 99) to 199, not back to 1.
        step.close (store);
        EXPECT_EQ (added.size(), 99u) << "the non-finite record is dropped";
        for (const int id : added)
            EXPECT_TRUE (ids.insert (id).second) << "fresh id " << id;
        NoteData left;
        EXPECT_FALSE (p.popRecordedNote (left));
    }
    EXPECT_EQ (store.getNotes().size(), 1u + 3 * 99u);
    store.undo();
    EXPECT_EQ (store.getNotes().size(), 1u + 2 * 99u) << "one undo step per drain";
    EXPECT_TRUE (vt::core::drainRecordedNotes (p, step, 0).empty());
}

TEST (RecordingDrain, LanePointsGoToTheirLaneClampedAndUnmatchedOnesAreDropped)
{
    VeltrancioAudioProcessor p;
    auto& store = p.sketchStore;
    const int lane = store.addLane (74, "Slide"); // channel 1
    const auto lanesBefore = store.getLaneChangeCounter();
    // Three of the five survive. Values are clamped to 0..1, so 1.7 becomes 1.0 and -0.2 becomes
    // 0.0; in time order, with the later arrival first at beat 1.0, the lane reads 0.0, 0.25, 1.0.
    const LanePointRecord records[] = {
        { 74, 1, 1.0, 1.7 },
        { 74, 1, 0.5, -0.2 },
        { 74, 3, 2.0, 0.5 }, // no lane on channel 3
        { 74, 1, std::numeric_limits<double>::quiet_NaN(), 0.5 },
        { 74, 1, 1.0, 0.25 }, // same time as a point: goes before it
    };
    for (const auto& r : records)
        ASSERT_TRUE (p.pushRecordedLanePoint (r));
    vt::core::RecordingUndoStep step;
    EXPECT_EQ (vt::core::drainRecordedLanePoints (p, step, 0), 3);
    const auto lanes = store.getLanes();
    const CCLane* l = nullptr;
    for (const auto& x : lanes)
        if (x.id == lane)
            l = &x;
    ASSERT_NE (l, nullptr);
    ASSERT_EQ (l->CCP.size(), 3u);
    EXPECT_DOUBLE_EQ (l->CCP[0].t, 0.5);
    EXPECT_DOUBLE_EQ (l->CCP[0].value, 0.0);
    EXPECT_DOUBLE_EQ (l->CCP[1].value, 0.25);
    EXPECT_DOUBLE_EQ (l->CCP[2].value, 1.0);
    EXPECT_GT (store.getLaneChangeCounter(), lanesBefore) << "the roll sees the new points";
    EXPECT_TRUE (store.canUndo());
}
