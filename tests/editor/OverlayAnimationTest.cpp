// A dropped animated GIF plays on the roll at its frames' delays, on the editor's ticks, and each
// new frame asks for the roll's area under it to be painted again.
#include "OpenEditor.h"
#include "RepaintRecorder.h"
#include "XRequestsForTests.h"
#include "analysis/GifTestWriter.h"
#include "pianoroll/RollTestSupport.h"
#include "support/DesktopWindows.h"
#include "support/FakeUserInput.h"
#include "support/PumpUntil.h"
#include "support/PaintToImage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using Tab = VeltrancioAudioProcessorEditor::Tab;

using vt::test::RepaintRecorder;

/** A 40 x 40 GIF of solid frames in palette colours 1, 2, ..., with these delays (centiseconds). */
juce::File animatedGif (const vt::test::TempFolder& temp, const char* name, const std::vector<int>& delays)
{
    vt::test::gif::Writer gif (40, 40);
    for (size_t i = 0; i < delays.size(); ++i)
    {
        auto frame = vt::test::gif::solid (0, 0, 40, 40, static_cast<std::uint8_t> (i + 1));
        frame.delay = delays[i];
        gif.add (frame);
    }
    const auto bytes = gif.finish();
    const auto f = temp.get().getChildFile (name);
    f.replaceWithData (bytes.data(), bytes.size());
    return f;
}

/** An editor on the roll with a hand-driven clock and an animated overlay dropped in the grid,
    drawn opaque so its pixels are the frame's colour. */
struct OverlayRig
{
    explicit OverlayRig (const std::vector<int>& delays)
    {
        processor.useBuiltInSynth = true; // no quick-start card
        open = std::make_unique<vt::test::OpenEditor> (processor);
        open->e().setSize (1008, 684);
        open->e().setActiveTab (Tab::PianoRoll);
        roll().setEnvironment (std::make_unique<vt::test::FakeRollEnvironment> (clock));
        recorder = new RepaintRecorder (roll());
        roll().setCachedComponentImage (recorder); // the roll owns it
        const auto grid = roll().getGridBounds();
        roll().scrollX = 0.0;
        EXPECT_TRUE (roll().onDropImage (animatedGif (temp, "dancing.gif", delays)));
        roll().imageOverlayOpacity = 1.0f;
        roll().imageOverlayBeat = 2.0f;
        roll().imageOverlayPitch = static_cast<float> (roll().yToPitch (grid.getCentreY()));
    }

    PianoRollEditor& roll() { return open->roll(); }

    /** Ticks the editor every 25 ms of the clock until it reads `untilMs` after the drop. */
    void tickUntil (int untilMs)
    {
        while (clock->nowMs - startMs < untilMs)
        {
            clock->nowMs += 25;
            open->e().tick();
        }
    }

    juce::Colour overlayPixel()
    {
        const auto area = roll().imageOverlayArea();
        const auto image = vt::test::paintToImage (roll(), roll().getWidth(), roll().getHeight());
        return image.getPixelAt (area.getCentreX(), area.getCentreY());
    }

    static juce::Colour frameColour (int frame) { return juce::Colour (vt::test::gif::Writer::colour (frame + 1)); }

    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor processor;
    std::shared_ptr<vt::test::FakeRollEnvironment::Shared> clock = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
    const std::int64_t startMs = clock->nowMs;
    std::unique_ptr<vt::test::OpenEditor> open;
    RepaintRecorder* recorder = nullptr;
};
} // namespace

TEST (OverlayAnimation, PlaysOnTheEditorsTicksAtItsFramesDelays)
{
    struct Checkpoint { int ms, frame; };
    struct Case
    {
        const char* name;
        std::vector<int> delays; ///< centiseconds
        std::vector<Checkpoint> checkpoints;
    };
    const Case cases[] = {
        // 100 ms, 300 ms, 100 ms: a frame without a delay shows for 100 ms.
        { "mixed delays", { 0, 30, 0 }, { { 75, 0 }, { 100, 1 }, { 375, 1 }, { 400, 2 }, { 500, 0 }, { 600, 1 }, { 950, 2 }, { 1000, 0 } } },
        { "no delays", { 0, 0, 0, 0 }, { { 50, 0 }, { 100, 1 }, { 350, 3 }, { 400, 0 }, { 950, 1 }, { 1000, 2 } } },
        { "50 ms frames", { 5, 5 }, { { 25, 0 }, { 50, 1 }, { 100, 0 }, { 975, 1 }, { 1000, 0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OverlayRig rig (c.delays);
        auto& roll = rig.roll();
        ASSERT_EQ (roll.imageOverlayFrames.size(), c.delays.size());
        const auto area = roll.imageOverlayArea();
        ASSERT_GE (area.getWidth(), 20);
        ASSERT_GE (area.getHeight(), 20);
        ASSERT_TRUE (roll.getGridBounds().toNearestInt().contains (area));
        EXPECT_TRUE (roll.isAnimatingOverlay());
        EXPECT_EQ (rig.overlayPixel(), OverlayRig::frameColour (0));

        for (const auto& point : c.checkpoints)
        {
            const int before = roll.imageOverlayFrameIndex;
            rig.recorder->asked.clear();
            rig.tickUntil (point.ms);
            EXPECT_EQ (roll.imageOverlayFrameIndex, point.frame) << "after " << point.ms << " ms";
            EXPECT_EQ (rig.overlayPixel(), OverlayRig::frameColour (point.frame)) << "after " << point.ms << " ms";
            if (roll.imageOverlayFrameIndex != before)
            {
                // The new frame asked for its area: at rest nothing else paints the roll.
                const bool askedForIt = std::any_of (rig.recorder->asked.begin(), rig.recorder->asked.end(),
                                                     [&area] (const auto& r) { return r.contains (area); });
                EXPECT_TRUE (askedForIt) << "after " << point.ms << " ms the new frame was never painted";
            }
        }
    }
}

// Nothing plays where the musician cannot see it: the editor's timer has no animation to keep up
// for, and the animation waits where it was and goes on from there when the roll comes back.
TEST (OverlayAnimation, OnlyAnAnimatedOverlayInSightAnimates)
{
    OverlayRig rig ({ 0, 0, 0 });
    auto& roll = rig.roll();
    auto& editor = rig.open->e();
    ASSERT_TRUE (roll.isAnimatingOverlay());

    editor.setActiveTab (Tab::Synth);
    EXPECT_FALSE (roll.isAnimatingOverlay()) << "the roll is out of sight";
    rig.tickUntil (1000);
    EXPECT_EQ (roll.imageOverlayFrameIndex, 0) << "frames turned behind the Synth view";
    editor.setActiveTab (Tab::PianoRoll);
    EXPECT_TRUE (roll.isAnimatingOverlay());
    rig.tickUntil (1075);
    EXPECT_EQ (roll.imageOverlayFrameIndex, 0) << "the time out of sight was made up at once";
    rig.tickUntil (1100);
    EXPECT_EQ (roll.imageOverlayFrameIndex, 1);

    roll.imageOverlayShown = false;
    EXPECT_FALSE (roll.isAnimatingOverlay()) << "a hidden overlay";
    rig.tickUntil (2000);
    EXPECT_EQ (roll.imageOverlayFrameIndex, 1);
    roll.imageOverlayShown = true;

    // A still image: nothing to animate.
    vt::test::gif::Writer still (8, 8);
    still.add (vt::test::gif::solid (0, 0, 8, 8, 4));
    const auto bytes = still.finish();
    const auto file = rig.temp.get().getChildFile ("still.gif");
    file.replaceWithData (bytes.data(), bytes.size());
    ASSERT_TRUE (roll.onDropImage (file));
    EXPECT_TRUE (roll.imageOverlayShown);
    EXPECT_FALSE (roll.isAnimatingOverlay());
    EXPECT_FALSE (roll.stepImageOverlayAnimation());
}

// In a host the editor's window sits inside a window of the host's: hidden or minimised there,
// the roll is out of sight though its own window never hears so, and the animation waits.
TEST (OverlayAnimation, WaitsWhileTheWindowItSitsInIsHidden)
{
    VT_SKIP_WITHOUT_DESKTOP()
    vt::test::FakeUserInput server;
    if (! server.ready())
        GTEST_SKIP() << "needs Xlib";
    OverlayRig rig ({ 0, 0, 0 });
    auto& roll = rig.roll();
    auto& editor = rig.open->e();
    juce::Component hostWindow;
    hostWindow.setBounds (40, 40, editor.getWidth(), editor.getHeight());
    ASSERT_TRUE (vt::test::showOnDesktop (hostWindow));
    editor.setTopLeftPosition (0, 0);
    ASSERT_TRUE (vt::test::showInsideWindowOf (editor, hostWindow));
    ASSERT_TRUE (roll.isAnimatingOverlay());

    server.setMapped (hostWindow, false);
    EXPECT_FALSE (roll.isAnimatingOverlay()) << "the host's window around the editor's is hidden";
    const int frame = roll.imageOverlayFrameIndex;
    rig.tickUntil (1000);
    EXPECT_EQ (roll.imageOverlayFrameIndex, frame) << "frames turned in a hidden window";

    server.setMapped (hostWindow, true);
    EXPECT_TRUE (roll.isAnimatingOverlay());
    editor.removeFromDesktop();
}

// A window taken off the screen without a window manager (the standalone's, unmapped) tells
// the framework nothing. The animation rests there as it would minimised: it asks the X server
// nothing on the editor's ticks, which slow to their resting rate, and when the window is
// mapped again the server's request to draw it wakes the animation at once.
TEST (OverlayAnimation, RestsInAnUnmappedWindowAndWakesWhenItIsMappedAgain)
{
    VT_SKIP_WITHOUT_DESKTOP()
    vt::test::FakeUserInput server;
    if (! server.ready())
        GTEST_SKIP() << "needs Xlib";
    OverlayRig rig ({ 0, 0, 0 });
    auto& roll = rig.roll();
    auto& editor = rig.open->e();
    editor.heartbeatClock = [&rig] { return static_cast<double> (rig.clock->nowMs); };
    ASSERT_TRUE (vt::test::showOnDesktop (editor));
    ASSERT_TRUE (roll.isAnimatingOverlay());
    const auto tickFor = [&rig] (int ms) { rig.tickUntil (static_cast<int> (rig.clock->nowMs - rig.startMs) + ms); };
    const auto requestsWhileTicking = [&] (int ms) {
        const auto before = vt::test::xRequestsSent();
        tickFor (ms);
        return vt::test::xRequestsSent() - before;
    };

    server.setMapped (editor, false);
    tickFor (3000); // past the rest after the last change
    EXPECT_FALSE (roll.isAnimatingOverlay());
    const int frame = roll.imageOverlayFrameIndex;
    // Over 5 s: 200 ticks, and the few looks of a resting animation.
    const auto withOverlay = requestsWhileTicking (5000);
    roll.imageOverlayShown = false;
    const auto withoutOverlay = requestsWhileTicking (5000);
    roll.imageOverlayShown = true;
    EXPECT_LE (withOverlay, withoutOverlay + 2 * static_cast<unsigned long> (5000 / PianoRollEditor::overlayRestRecheckMs + 1))
        << "the overlay's steps asked the X server on the ticks while its window was unmapped";
    EXPECT_EQ (roll.imageOverlayFrameIndex, frame) << "frames turned in an unmapped window";
    EXPECT_EQ (editor.heartbeatTimerMs(), vt::editor::idleHeartbeatMs) << "the editor's timer kept waking for the overlay";

    server.setMapped (editor, true);
    EXPECT_TRUE (vt::test::PumpUntil { 5000 } ([&] { return editor.heartbeatTimerMs() == vt::editor::timerIntervalFor (false); }))
        << "the window mapped again did not wake the editor's timer";
    const int resumedAt = roll.imageOverlayFrameIndex;
    tickFor (100);
    EXPECT_NE (roll.imageOverlayFrameIndex, resumedAt) << "the animation did not go on in the window mapped again";
}

// At rest the editor's timer slows to a few ticks a second, too slow for the frames: while an
// animated overlay is in sight it wakes for each frame at that frame's delay, and for little
// else, and slows again once the overlay is hidden.
TEST (OverlayAnimation, WakesTheEditorForEachFrameAtItsDelay)
{
    // 100, 300 and 50 ms.
    OverlayRig rig ({ 0, 30, 5 });
    auto& editor = rig.open->e();
    auto& roll = rig.roll();
    double nowMs = 1.0e6;
    editor.heartbeatClock = [&nowMs] { return nowMs; };
    struct Change { double atMs; int frame; };
    std::vector<Change> changes;
    int ticks = 0;
    // The timer as it runs: the next tick comes when the editor's own interval says, give or
    // take the millisecond a real timer may come early or late.
    const auto restFor = [&] (double ms)
    {
        changes.clear();
        ticks = 0;
        for (const double end = nowMs + ms; nowMs < end;)
        {
            nowMs += std::max (1, editor.heartbeatTimerMs()) + (ticks % 3) - 1;
            rig.clock->nowMs = static_cast<std::int64_t> (nowMs);
            const int before = roll.imageOverlayFrameIndex;
            editor.tick();
            ++ticks;
            if (roll.imageOverlayFrameIndex != before)
                changes.push_back ({ nowMs, roll.imageOverlayFrameIndex });
        }
    };
    restFor (3000.0); // past the rest after the drop
    ASSERT_FALSE (changes.empty()) << "the overlay stopped at rest";
    restFor (6000.0);
    ASSERT_GE (changes.size(), 35u); // 6 s hold 13 cycles of 450 ms
    const int delays[] = { 100, 300, 50 };
    for (size_t i = 1; i < changes.size(); ++i)
    {
        const int shown = changes[i - 1].frame;
        EXPECT_EQ (changes[i].frame, (shown + 1) % 3);
        EXPECT_NEAR (changes[i].atMs - changes[i - 1].atMs, delays[shown], 4.0) << "frame " << shown << ", change " << i;
    }
    // The timer woke for the frames and its resting ticks, not 30 times a second.
    EXPECT_LE (ticks, static_cast<int> (changes.size()) + 6000 / vt::editor::idleHeartbeatMs) << "the timer ran at its tick rate for an overlay";

    roll.imageOverlayShown = false;
    restFor (5000.0);
    EXPECT_EQ (editor.heartbeatTimerMs(), vt::editor::idleHeartbeatMs) << "kept waking for a hidden overlay";
}
