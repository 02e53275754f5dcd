// A window left alone costs next to nothing: the views that follow something on a timer stop it
// while they are out of sight, and every window shares the process's one watch of the X queue.
#include "OpenEditor.h"
#include "platform/RepaintPump.h"
#include "platform/StrandedInputWake.h"
#include "support/DesktopWindows.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
constexpr vt::test::PumpUntil idlePumpUntil { 20000 };

/** A view of the editor with a timer, and whether that timer runs. */
struct TickingView
{
    const char* name;
    std::function<juce::Component& (VeltrancioAudioProcessorEditor&)> view;
    std::function<bool (VeltrancioAudioProcessorEditor&)> ticking;
};
} // namespace

// The editor opens on the roll: the synth and sampler panels and the instrument browser are out
// of sight, so their timers stop; painted again (as when their tab is shown), they start.
TEST (IdleTimers, ViewsOutOfSightStopTheirTimersAndPaintingStartsThem)
{
    const TickingView views[] = {
        { "synth panel", [] (VeltrancioAudioProcessorEditor& e) -> juce::Component& { return e.builtInSynthPanel; },
          [] (VeltrancioAudioProcessorEditor& e) { return e.builtInSynthPanel.isTicking(); } },
        { "sampler panel", [] (VeltrancioAudioProcessorEditor& e) -> juce::Component& { return e.builtInSamplerPanel; },
          [] (VeltrancioAudioProcessorEditor& e) { return e.builtInSamplerPanel.isTicking(); } },
        { "instrument browser", [] (VeltrancioAudioProcessorEditor& e) -> juce::Component& { return e.hostedPluginEditor; },
          [] (VeltrancioAudioProcessorEditor& e) { return e.hostedPluginEditor.isTicking(); } },
    };
    VeltrancioAudioProcessor processor;
    vt::test::OpenEditor open (processor);
    auto& editor = open.e();
    for (const auto& v : views)
    {
        SCOPED_TRACE (v.name);
        ASSERT_FALSE (v.view (editor).isShowing());
        EXPECT_TRUE (idlePumpUntil ([&] { return ! v.ticking (editor); })) << "a hidden view keeps its timer running";
        auto& view = v.view (editor);
        view.setBounds (0, 0, 400, 300);
        juce::Image image (juce::Image::ARGB, 400, 300, true);
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
        EXPECT_TRUE (v.ticking (editor)) << "painted, the view follows its subject again";
    }
}

// Two windows open at once (two instances in a host): one watch of the X queue serves both, and
// it goes with the last window.
TEST (IdleTimers, WindowsShareOneWatchOfTheInputQueue)
{
    using Wake = vt::platform::StrandedInputWake;
    ASSERT_EQ (Wake::watchCount(), 0);
    {
        VeltrancioAudioProcessor first, second;
        vt::test::OpenEditor a (first);
        vt::test::OpenEditor b (second);
        EXPECT_EQ (Wake::watchCount(), 1);
        EXPECT_EQ (Wake::windowCount(), 2);
        a.close();
        EXPECT_EQ (Wake::watchCount(), 1);
        EXPECT_EQ (Wake::windowCount(), 1);
    }
    EXPECT_EQ (Wake::watchCount(), 0);
    EXPECT_EQ (Wake::windowCount(), 0);
}

// Left alone on screen with nothing playing, the window's heartbeat slows down and still does its
// work; anything in the window that changes gives it its tick rate back at once.
TEST (IdleTimers, TheHeartbeatSlowsWhileNothingChanges)
{
    VT_SKIP_WITHOUT_DESKTOP()
    VeltrancioAudioProcessor processor;
    vt::test::OpenEditor open (processor);
    auto& editor = open.e();
    juce::DocumentWindow frame ("Veltrancio", juce::Colours::black, juce::DocumentWindow::allButtons, false);
    frame.setContentNonOwned (&editor, true);
    ASSERT_TRUE (vt::test::showOnDesktop (frame));
    EXPECT_TRUE (idlePumpUntil ([&] { return editor.heartbeatTimerMs() == vt::editor::idleHeartbeatMs; }))
        << "its timer still ticks every " << editor.heartbeatTimerMs() << " ms";
    // A state the host restored reaches the roll on a slow tick.
    processor.stateRestored = true;
    EXPECT_TRUE (idlePumpUntil ([&] { return ! processor.stateRestored.load(); })) << "no tick while idle";

    editor.repaint (0, 0, 10, 10);
    EXPECT_EQ (editor.heartbeatTimerMs(), vt::editor::timerIntervalFor (false)) << "a change in the window left it slow";
    frame.clearContentComponent();
}

// A repaint asked of a window is painted by the pump, without waiting for the framework's frame
// clock, which runs slowly; the pump stops when nothing more is asked.
TEST (IdleTimers, ARepaintIsPaintedByThePumpWhichThenStops)
{
    VT_SKIP_WITHOUT_DESKTOP()
    using Pump = vt::platform::RepaintPump;
    struct Counting : juce::Component
    {
        int paints = 0;
        void paint (juce::Graphics& g) override
        {
            ++paints;
            g.fillAll (juce::Colours::black);
        }
    };
    Counting window;
    window.setSize (200, 100);
    {
        Pump pump (window, {});
        ASSERT_TRUE (vt::test::showOnDesktop (window));
        EXPECT_TRUE (idlePumpUntil ([&] { return window.paints > 0 && ! Pump::isPumping(); }));
        for (int round = 0; round < 3; ++round)
        {
            const int before = window.paints;
            window.repaint();
            EXPECT_TRUE (Pump::isPumping());
            EXPECT_TRUE (idlePumpUntil ([&] { return window.paints > before; }));
            EXPECT_TRUE (idlePumpUntil ([&] { return ! Pump::isPumping(); })) << "the pump runs on";
        }
        // Mapped again (restored from minimised): the window system wants it drawn, and the
        // pump paints it whole rather than leaving it to the slow frame clock.
        const int before = window.paints;
        window.getPeer()->handleBroughtToFront();
        EXPECT_TRUE (Pump::isPumping()) << "a window brought to the front waits for the slow frame clock";
        EXPECT_TRUE (idlePumpUntil ([&] { return window.paints > before; }));
    }
    EXPECT_EQ (Pump::pumpCount(), 0);
    window.removeFromDesktop();
}
