#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/ScanTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "pianoroll/view/AudioScanCards.h"
#include "pianoroll/view/VisualizerState.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What moves on the roll by itself (the scan's progress shimmer, the visualizer's LEARN blink)
// takes its time from the roll's clock, never from the machine's: painted twice at one time of
// that clock it looks the same however much real time passed in between, so a paint compared
// with another holds still on a slow machine; and over a cycle of that clock it does move.

// Named, not anonymous: a unity batch puts other test files' helpers beside these.
namespace animation_clock_test
{
using Rect = juce::Rectangle<int>;

/** A roll on a processor (the visualizer reads its output) at the default window size. */
struct Rig : vt::test::RollFixture
{
    Rig()
    {
        roll.attachProcessor (processor);
        roll.setVisible (true);
        roll.helpOverlayOpen = false;
        roll.updateLayoutMetrics();
        roll.setSize (vt::test::defaultSize.rollWidth, vt::test::defaultSize.rollHeight);
        roll.timerCallback();
        roll.stopTimer();
    }
    ~Rig()
    {
        roll.audioScan = nullptr;
        if (roll.isVisualizerShown())
            roll.toggleVisualizer();
    }

    /** The roll as painted at a time of its clock. */
    juce::Image shotAt (std::int64_t ms)
    {
        world->nowMs = ms;
        return vt::test::paintToImage (roll, roll.getWidth(), roll.getHeight());
    }

    VeltrancioAudioProcessor processor;
    std::optional<vt::test::StalledScan> stalled;
};

/** Something the roll animates, and where on the roll it is drawn. */
struct Case
{
    std::string name;
    std::function<Rect (Rig&)> open;
};

std::vector<Case> cases()
{
    return {
        { "the scan's progress bar and its shimmer",
          [] (Rig& f) {
              f.stalled.emplace();
              f.roll.audioScan = &f.stalled->scan;
              EXPECT_TRUE (f.stalled->scan.isScanning());
              return vt::roll::scanProgressCardBounds (f.roll.getGridBounds().getCentre()).toNearestInt();
          } },
        { "the visualizer's LEARN button waiting for a note",
          [] (Rig& f) {
              f.roll.toggleVisualizer();
              EXPECT_TRUE (f.roll.isVisualizerShown());
              auto& v = *f.roll.visualizer;
              v.stopTimer();
              v.viewMode = 0;
              v.syncMode = 1;
              v.learning = true;
              return f.roll.getLocalArea (&v, v.getLocalBounds());
          } },
    };
}

TEST (AnimationClock, TheRollsAnimationsFollowItsClockAndHoldStillWithIt)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        Rig f;
        const auto area = c.open (f).getIntersection (f.roll.getLocalBounds());
        ASSERT_FALSE (area.isEmpty());

        // The roll's clock held still while real time passes (two waits of unlike lengths, so
        // that no animation on the machine's clock can come back to where it was at both).
        constexpr std::int64_t held = 5000;
        const auto first = f.shotAt (held);
        for (const int realMs : { 130, 270 })
        {
            juce::Thread::sleep (realMs);
            EXPECT_EQ (vt::test::worstChannelDifference (first, f.shotAt (held), area), 0) << "it moved after " << realMs << " ms of real time";
        }

        // Over two seconds of the roll's clock, in steps, it moves.
        int moved = 0;
        for (std::int64_t ms = held + 100; ms <= held + 2000; ms += 100)
            moved = std::max (moved, vt::test::worstChannelDifference (first, f.shotAt (ms), area));
        EXPECT_GT (moved, 20) << "it does not move with the roll's clock";
    }
}
} // namespace animation_clock_test
