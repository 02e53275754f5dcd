/*
 * Pins how the view scrolls, first through applyCamera on a plain RollViewState, then through the
 * roll's own painting, scroll and centre calls. scrollX counts beats and scrollY counts rows down
 * from pitch 127. The default view spans 32 beats and 25 rows, so centring takes off 16 beats or
 * 12.5 rows, and scrollY ends at 128 - 25 = 103. Tests carry one view from step to step, so an
 * expected value can depend on the steps before it.
 */
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/view/CameraFollow.h"

#include <gtest/gtest.h>

using namespace vt::roll;

namespace
{
// Leaves scrollY at its default of 55, the value expected below while nothing moves the view
// vertically.
RollViewState following (int mode)
{
    RollViewState v;
    v.followMode = mode;
    return v;
}
} // namespace

TEST (Camera, FollowCentresThePlayheadAndRestoresOnceAfterStop)
{
    auto v = following (1);
    v.scrollY = 40.0f;
    CameraInputs playing { true, 0.0 };
    applyCamera (v, playing);
    EXPECT_FLOAT_EQ (v.scrollX, -16.0f) << "half the visible span before beat 0";
    EXPECT_FLOAT_EQ (v.scrollY, 40.0f) << "mode 1 leaves the vertical position";

    playing.playheadBeat = 10.0;
    applyCamera (v, playing);
    EXPECT_FLOAT_EQ (v.scrollX, -6.0f);

    // Stopped: the last followed position comes back once, clamped.
    applyCamera (v, CameraInputs {});
    EXPECT_FLOAT_EQ (v.scrollX, 0.0f);
    // A position other than 0 shows that the second stopped call restores nothing: a repeated
    // restore would pull the view back to 0.
    v.scrollX = 12.0f; // the user scrolls after the stop
    applyCamera (v, CameraInputs {});
    EXPECT_FLOAT_EQ (v.scrollX, 12.0f);
}

TEST (Camera, PathValueOffsetsFromTheDefaultRow)
{
    auto v = following (2);
    std::vector<PitchPoint> path { { 0.0, 0.0 }, { 8.0, 10.0 } };
    CameraInputs in { true, 0.0, &path };
    applyCamera (v, in);
    EXPECT_FLOAT_EQ (v.scrollY, 55.0f);
    in.playheadBeat = 4.0;
    // Beat 4 is half way along the path, so its value there is 5 and the row is 55 + 5 = 60.
    applyCamera (v, in);
    EXPECT_FLOAT_EQ (v.scrollY, 60.0f);

    std::vector<PitchPoint> single { { 0.0, 20.0 } };
    v.scrollY = 30.0f;
    applyCamera (v, CameraInputs { true, 4.0, &single });
    EXPECT_FLOAT_EQ (v.scrollY, 30.0f) << "one point has no effect";

    // At zoomY 0.5 every row is visible: the path cannot push the view down.
    v.zoomY = 0.5f;
    applyCamera (v, in);
    EXPECT_FLOAT_EQ (v.scrollY, 0.0f);
}

TEST (Camera, FollowNoteMovesOnlyNearTheNote)
{
    NoteData n;
    n.nn = 60;
    n.start = 10.0;
    n.len = 2.0;
    auto v = following (3);
    v.followNoteId = 1;
    CameraInputs in { true, 8.5, nullptr, &n, 0.0f };
    applyCamera (v, in);
    EXPECT_FLOAT_EQ (v.scrollY, 55.0f) << "1.5 beats away: no vertical move";

    in.playheadBeat = 9.5;
    applyCamera (v, in);
    EXPECT_FLOAT_EQ (v.scrollY, (127.0f - 60.0f) - 12.5f) << "smoothing 0 jumps";

    v.scrollY = 0.0f;
    in.smoothing = 1.0f;
    // Full smoothing covers 0.02 of the way in one call: from 0 towards 54.5, that is 1.09.
    applyCamera (v, in);
    EXPECT_NEAR (v.scrollY, 0.02f * 54.5f, 1.0e-4f);
}

TEST (Camera, FollowNoteTakesTheFirstNoteWithTheId)
{
    vt::test::RollFixture f;
    const int id = f.store.addNote (40, 0.0, 4.0);
    f.roll.syncFromStore();
    auto twin = f.roll.notes.front();
    twin.nn = 100;
    f.roll.editRollNotes ([&] (auto& notes) { notes.push_back (twin); }); // a second note with the same id is never considered
    f.roll.followMode = 3;
    f.roll.followNoteId = id;
    f.roll.isPlaying = true;
    f.roll.playheadBeat = 1.0;
    f.roll.lastSeenChangeCount = f.store.getChangeCounter();
    f.roll.lastSeenLaneChangeCount = f.store.getLaneChangeCounter();
    f.world->options.cameraFollowSmoothing = 0.0f;
    vt::test::paintToImage (f.roll, 1000, 650);
    // The first note gives 74.5; following the twin at pitch 100 would give 14.5.
    EXPECT_FLOAT_EQ (f.roll.scrollY, (127.0f - 40.0f) - 12.5f);
}

TEST (CameraOps, MovesKeepTheirClampsAndYieldToTheFollowCamera)
{
    vt::test::RollFixture f;
    f.roll.centreOn (0.0, 127.0);
    EXPECT_FLOAT_EQ (f.roll.scrollY, 0.0f);
    // Centring pitch 0 would need 127 - 12.5 = 114.5, past the limit of 103.
    f.roll.centreOn (0.0, 0.0);
    EXPECT_FLOAT_EQ (f.roll.scrollY, 103.0f);
    EXPECT_FLOAT_EQ (f.roll.scrollX, 0.0f);

    f.roll.scrollX = 2.0f;
    f.roll.scrollByBeats (-4.0f);
    EXPECT_FLOAT_EQ (f.roll.scrollX, 0.0f);
    f.roll.scrollByRows (1.0f);
    EXPECT_FLOAT_EQ (f.roll.scrollY, 103.0f);
    // The argument is not a plain row count: -2 moves the view by five rows, 2.5 a unit at this
    // zoom.
    f.roll.scrollByRows (-2.0f);
    EXPECT_FLOAT_EQ (f.roll.scrollY, 98.0f);

    f.roll.zoomY = 0.5f; // more rows than the roll has
    f.roll.scrollByRows (3.0f);
    EXPECT_FLOAT_EQ (f.roll.scrollY, 0.0f);
    f.roll.centreOn (10.0, 0.0);
    EXPECT_FLOAT_EQ (f.roll.scrollY, 0.0f);

    f.roll.followMode = 1;
    f.roll.isPlaying = true;
    f.roll.scrollX = 5.0f;
    f.roll.scrollByBeats (4.0f);
    f.roll.centreOnBeat (40.0);
    EXPECT_FLOAT_EQ (f.roll.scrollX, 5.0f);
    // Stopping is enough to free the view, with followMode still 1: 5 + 4 = 9.
    f.roll.isPlaying = false;
    f.roll.scrollByBeats (4.0f);
    EXPECT_FLOAT_EQ (f.roll.scrollX, 9.0f);
}

TEST (CameraOps, LimitFurtherRightRaisesTheKeptTimeline)
{
    vt::test::RollFixture f;
    f.roll.scrollByBeats (100.0f);
    EXPECT_GT (f.roll.expandedTimelineBeats, 64);
    // Read after the scroll has raised it; going back to beat 0 must not shrink it.
    const int kept = f.roll.expandedTimelineBeats;
    f.roll.scrollX = 0.0f;
    EXPECT_EQ (static_cast<int> (f.roll.getContentEndBeat()), kept);
}
