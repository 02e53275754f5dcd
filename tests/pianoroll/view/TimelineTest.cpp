#include "pianoroll/RollTestSupport.h"
#include "pianoroll/view/Timeline.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vt::roll;

TEST (Timeline, LengthFollowsContentAndVisibleEnd)
{
    struct Case
    {
        double contentEnd;
        float zoomX, scrollX;
        int want;
    };
    const Case cases[] = {
        { 0.0, 2.0f, 0.0f, 64 },      // empty
        { 40.0, 2.0f, 0.0f, 72 },     // 40 + 35 = 75 -> 72
        { 39.5, 2.0f, 0.0f, 72 },     // ceil first
        { 0.0, 2.0f, 60.0f, 96 },     // visible end 92 + 4 -> 96
        { 0.0, 0.5f, 0.0f, 132 },     // 64 / 0.5 = 128 visible, + 4
    };
    for (const auto& c : cases)
    {
        TimelineInputs in { c.contentEnd, c.zoomX, c.scrollX, true, 64 };
        EXPECT_EQ (computeTimelineLength (in).beats, c.want) << c.contentEnd << " " << c.scrollX;
    }
}

TEST (Timeline, FarFutureNoteEndsAreCappedNotOverflowed)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (const double end : { 3.0e9, 1.0e300, inf, -inf, std::numeric_limits<double>::quiet_NaN() })
    {
        TimelineInputs in { end, 2.0f, 0.0f, true, 64 };
        const auto beats = computeTimelineLength (in).beats;
        EXPECT_GE (beats, 64) << end;
        EXPECT_LE (beats, maxTimelineBeats) << end;
    }
    TimelineInputs hugeScroll { 0.0, 2.0f, 3.0e38f, true, 64 };
    EXPECT_EQ (computeTimelineLength (hugeScroll).beats, maxTimelineBeats);

    NoteData far;
    far.start = 1.0e18;
    far.len = 1.0e18;
    EXPECT_EQ (lastNoteEnd ({ far }), static_cast<double> (maxTimelineBeats));
}

TEST (Timeline, WithoutAutoExpandItNeverShrinks)
{
    TimelineInputs in { 200.0, 2.0f, 0.0f, false, 64 };
    const auto grown = computeTimelineLength (in);
    EXPECT_EQ (grown.beats, 232);
    EXPECT_EQ (grown.expandedTimelineBeats, 232);

    in.contentEnd = 0.0; // the notes were deleted
    in.expandedTimelineBeats = grown.expandedTimelineBeats;
    EXPECT_EQ (computeTimelineLength (in).beats, 232);
    in.autoExpand = true;
    EXPECT_EQ (computeTimelineLength (in).beats, 64);
}

TEST (Timeline, PlaybackEnd)
{
    PlaybackEndInputs in;
    EXPECT_EQ (playbackEndBeat (in), 999999.0);
    in.loopMarkerDisabled = false;
    EXPECT_EQ (playbackEndBeat (in), 16.0);
    in.hasNotes = true;
    in.lastNoteEnd = 9.5;
    EXPECT_EQ (playbackEndBeat (in), 12.0);
    in.playingWhileRecording = true;
    in.recordingEndBeat = 20.0;
    EXPECT_EQ (playbackEndBeat (in), 20.0);
    in.loopEndManual = true;
    in.loopEndBeat = 6.0;
    EXPECT_EQ (playbackEndBeat (in), 6.0) << "a manual end wins";
}

TEST (Timeline, PaintKeepsTheVisibleSpanWhenTheTimelineGrows)
{
    vt::test::RollFixture f;
    f.roll.loopMarkerDisabled = true;
    vt::test::paintToImage (f.roll, 1000, 650);
    ASSERT_EQ (f.roll.timelineBeats, 64);
    const float span = f.roll.getVisibleBeatCount();

    f.store.addNote (60, 60.0, 4.0); // ends at 64: 64 + 35 -> 96
    vt::test::paintToImage (f.roll, 1000, 650);
    EXPECT_EQ (f.roll.timelineBeats, 96);
    EXPECT_FLOAT_EQ (f.roll.zoomX, 3.0f);
    EXPECT_FLOAT_EQ (f.roll.getVisibleBeatCount(), span);

    // Frozen while a note is dragged.
    f.roll.isMovingNote = true;
    f.store.addNote (60, 200.0, 4.0);
    vt::test::paintToImage (f.roll, 1000, 650);
    EXPECT_EQ (f.roll.timelineBeats, 96);
    f.roll.isMovingNote = false;
    vt::test::paintToImage (f.roll, 1000, 650);
    EXPECT_EQ (f.roll.timelineBeats, 236);
}

TEST (Timeline, RollPlaybackEndReadsItsNotes)
{
    vt::test::RollFixture f;
    f.roll.loopMarkerDisabled = false;
    f.store.addNote (60, 8.0, 1.5);
    f.roll.syncFromStore();
    EXPECT_EQ (f.roll.getPlaybackEndBeat(), 12.0);
}
