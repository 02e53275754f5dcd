/*
 * Pins down the arithmetic behind the playhead, trigger voices, timer intervals and hint counters
 * with fixed numbers, without opening a window. The mapping, voice and timer checks are plain
 * calls whose results depend on their arguments alone. The smoother and the hint counters keep
 * state between calls, so the order of calls within those tests is part of what is checked.
 */
#include "editor/PlayheadTracking.h"

#include <gtest/gtest.h>

#include <limits>

using namespace vt::editor;

TEST (PlayheadTracking, HostPositionsMapIntoTheSketch)
{
    // Positions are in beats. Start bar 3 lies two four-beat bars in, so host beat 8 becomes 8 - 8
    // = 0.
    EXPECT_DOUBLE_EQ (mapPlayheadPosition (8.0, true, 3.0, 1.0, 16.0), 0.0) << "loop start bar 3";
    EXPECT_DOUBLE_EQ (mapPlayheadPosition (20.0, true, 1.0, 2.0, 16.0), 4.0) << "loop count 2 wraps at the end beat";
    EXPECT_DOUBLE_EQ (mapPlayheadPosition (20.0, true, 1.0, 1.0, 16.0), 20.0) << "loop count 1: no wrap";
    EXPECT_DOUBLE_EQ (mapPlayheadPosition (8.0, false, 3.0, 1.0, 16.0), 8.0) << "local playback ignores the start bar";
    EXPECT_DOUBLE_EQ (mapPlayheadPosition (2.0, true, 3.0, 2.0, 16.0), -6.0) << "before the loop: not wrapped";
    EXPECT_DOUBLE_EQ (mapPlayheadPosition (40.0, true, 1.0, 3.0, 16.0), 8.0) << "loop count 3: the third pass";
    // Wrapping stops after the last pass: two full passes take off 32, and 50 - 32 = 18 lies
    // beyond the 16-beat end instead of wrapping to 2.
    EXPECT_DOUBLE_EQ (mapPlayheadPosition (50.0, true, 1.0, 3.0, 16.0), 18.0) << "after the third pass: past the end";
}

TEST (PlayheadTracking, SmallBackwardJitterIsHeldAndLoopsAreTaken)
{
    PlayheadSmoother s;
    EXPECT_DOUBLE_EQ (s.update (4.0, true), 4.0);
    // A held update returns the earlier 4.0, not the new 3.65.
    EXPECT_DOUBLE_EQ (s.update (3.65, true), 4.0) << "0.35 beat behind is jitter";
    EXPECT_DOUBLE_EQ (s.update (4.2, true), 4.2);
    EXPECT_DOUBLE_EQ (s.update (3.2, true), 3.2) << "a beat back is a loop";
    EXPECT_DOUBLE_EQ (s.update (3.0, false), 3.0);
    // An update with false returns its beat but leaves lastBeat at 0, so the next start is not
    // held against an old position.
    EXPECT_DOUBLE_EQ (s.lastBeat, 0.0);
    EXPECT_DOUBLE_EQ (s.update (1.0, true), 1.0) << "a fresh start is taken as is";
}

TEST (PlayheadTracking, TriggerVoicesLoopBackAfterTheirLength)
{
    // Five beats after the start at 10 is one beat past the 4-beat length. The voice resumes at
    // beat 1, not 0, giving 2.
    EXPECT_DOUBLE_EQ (*triggerVoiceBeat (15.0, 10.0, 0.0, 4.0, 1.0), 2.0);
    EXPECT_DOUBLE_EQ (*triggerVoiceBeat (12.0, 10.0, 8.0, 4.0, 1.0), 10.0) << "inside the first pass";
    EXPECT_FALSE (triggerVoiceBeat (9.0, 10.0, 0.0, 4.0, 1.0)) << "not started yet";
    EXPECT_DOUBLE_EQ (*triggerVoiceBeat (15.0, 10.0, 0.0, 4.0, 4.0), 1.0) << "loop-back as long as the loop: whole loop";
    EXPECT_FALSE (triggerVoiceBeat (std::numeric_limits<double>::infinity(), 10.0, 0.0, 4.0, 1.0));
}

TEST (PlayheadTracking, TimerRunsFastOnlyWhilePlaying)
{
    EXPECT_EQ (timerIntervalFor (true), 16);
    EXPECT_EQ (timerIntervalFor (false), 33);
    EXPECT_TRUE (timerNeedsRestart (33, 16));
    // An interval only 3 ms off is left running.
    EXPECT_FALSE (timerNeedsRestart (33, 30));
}

TEST (PlayheadTracking, AnAnimatedOverlayWakesTheTimerForItsNextFrame)
{
    struct Case { int interval, due; bool fast; int wanted; };
    const Case cases[] = {
        { idleHeartbeatMs, -1, false, idleHeartbeatMs }, // no animation
        { idleHeartbeatMs, 100, false, 100 },            // at rest: the frame's time
        { idleHeartbeatMs, 400, false, idleHeartbeatMs }, // a long frame: the rest's own ticks
        { idleHeartbeatMs, 2, false, 33 },               // never sooner than the tick rate
        { 33, 100, false, 33 },                          // something else keeps the tick rate
        { 16, 100, true, 16 },                           // playing
    };
    for (const auto& c : cases)
        EXPECT_EQ (heartbeatIntervalWithOverlay (c.interval, c.due, c.fast), c.wanted) << c.interval << " " << c.due;
}

TEST (PlayheadTracking, PolyphonyHintShowsAtFifteenVoicesThenCoolsDown)
{
    VoiceWarnings w;
    EXPECT_FALSE (w.tickPolyphony (14));
    EXPECT_TRUE (w.tickPolyphony (15));
    // Counted up to a limit well past the cool-down, so a hint that never returns fails here.
    int ticks = 1;
    while (! w.tickPolyphony (15) && ticks < 10000)
        ++ticks;
    EXPECT_EQ (ticks, 180) << "not again within 180 ticks, and again at the 180th";
}

TEST (PlayheadTracking, StuckNotesHintNeedsNinetyOneQualifyingTicksInARow)
{
    VoiceWarnings w;
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE (w.tickStuckNotes (2, false, 0));
    // Without this reset the 50 ticks above would count, and the hint would come at the 41st tick
    // of the next loop.
    EXPECT_FALSE (w.tickStuckNotes (2, true, 0)) << "playing resets the count";
    for (int i = 1; i <= 90; ++i)
        EXPECT_FALSE (w.tickStuckNotes (2, false, 0)) << i;
    EXPECT_TRUE (w.tickStuckNotes (2, false, 0)) << "the 91st tick";
    int ticks = 1;
    while (! w.tickStuckNotes (2, false, 0) && ticks < 10000)
        ++ticks;
    EXPECT_EQ (ticks, 300) << "a 300-tick cool-down, then the hint again";
    EXPECT_FALSE (w.tickStuckNotes (2, false, 1)) << "a held trigger key is not stuck";
    EXPECT_EQ (w.stuckTicks, 0);
}
