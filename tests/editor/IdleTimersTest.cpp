// A window left alone costs next to nothing: the views that follow something on a timer stop it
// while they are out of sight, and every window shares the process's one watch of the X queue.
#include "OpenEditor.h"
#include "RepaintRecorder.h"
#include "platform/RepaintPump.h"
#include "platform/StrandedInputWake.h"
#include "support/DesktopWindows.h"
#include "support/FakeUserInput.h"
#include "support/FrameCount.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>


/** Skips unless the test's windows are alone on their display: what they read back from the
    screen, and when the X server asks them to draw, depends on no other test's windows lying over
    them (CTest runs these on a display of their own; see tests/CMakeLists.txt). */
#define SKIP_WITHOUT_PRIVATE_DISPLAY()                                                                   \
    VT_SKIP_WITHOUT_DESKTOP()                                                                          \
    if (juce::SystemStats::getEnvironmentVariable ("VELTRANCIO_PRIVATE_DISPLAY", {}) != "1")           \
        GTEST_SKIP() << "runs on a display of its own";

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
// clock, which runs slowly; the pump stops as soon as nothing more is asked, and paints at once
// when told to.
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
            // A lone paint leaves no timer behind it to wake the process for nothing.
            EXPECT_FALSE (Pump::isPumping()) << "the pump runs on after a lone paint";
            EXPECT_TRUE (idlePumpUntil ([&] { return ! Pump::isPumping(); })) << "the pump runs on";
        }
        // What waits for the message loop (or for the rest of the paint interval, after a paint)
        // is painted at once when asked: news that must show in its own frame, as playback that
        // has just begun. (The server is done with the last paint first: a window whose paint
        // it still holds waits.)
        idlePumpUntil ([] { return false; }, 100);
        const int before = window.paints;
        window.repaint (0, 0, 20, 20);
        window.repaint (50, 0, 20, 20);
        EXPECT_EQ (window.paints, before);
        Pump::paintNow();
        EXPECT_GT (window.paints, before) << "what waited was left for the message loop";
        EXPECT_TRUE (idlePumpUntil ([&] { return ! Pump::isPumping(); })) << "the pump runs on after painting at once";
    }
    EXPECT_EQ (Pump::pumpCount(), 0);
    window.removeFromDesktop();
}

namespace
{
using vt::test::FrameCount;

/** A component that counts its paints. */
struct Painted : juce::Component
{
    int paints = 0;
    juce::Colour colour = juce::Colours::darkgrey;
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (colour);
    }
};

/** What a window the framework opens shows, where, and how often it was painted. */
struct Drawn
{
    int paints = 0;
    juce::Component::SafePointer<juce::Component> where;
    static constexpr juce::uint32 colour = 0xff12ab34;
};

/** A menu item that counts the paints of the menu around it. */
struct PaintedItem : juce::PopupMenu::CustomComponent
{
    explicit PaintedItem (Drawn& d) : drawn (d) { drawn.where = this; }
    void getIdealSize (int& w, int& h) override { w = 120, h = 24; }
    void paint (juce::Graphics& g) override
    {
        ++drawn.paints;
        g.fillAll (juce::Colour (Drawn::colour));
    }
    Drawn& drawn;
};

/** The content of a window that counts the paints of the window around it. */
struct DrawnContent : juce::Component
{
    explicit DrawnContent (Drawn& d) : drawn (d) { drawn.where = this; }
    void paint (juce::Graphics& g) override
    {
        ++drawn.paints;
        g.fillAll (juce::Colour (Drawn::colour));
    }
    Drawn& drawn;
};

/** The shared memory segments this process made: where the framework keeps the pictures its
    windows are painted in, when the X server shares memory with it. */
std::set<long> sharedSegmentsOfThisProcess()
{
    std::set<long> ids;
    std::ifstream table ("/proc/sysvipc/shm");
    std::string line;
    std::getline (table, line); // the heading
    while (std::getline (table, line))
    {
        std::istringstream fields (line);
        long key = 0, id = 0, size = 0, creator = 0;
        std::string permissions;
        if (fields >> key >> id >> permissions >> size >> creator && creator == static_cast<long> (::getpid()))
            ids.insert (id);
    }
    return ids;
}

/** The editor at rest on a clock of the test's: nothing plays and nothing changed for long. */
struct RestingEditor
{
    explicit RestingEditor (VeltrancioAudioProcessor& p) : open (p)
    {
        open.e().heartbeatClock = [this] { return nowMs; };
        for (int i = 0; i < 100 && open.e().heartbeatTimerMs() != vt::editor::idleHeartbeatMs; ++i)
            step();
    }
    /** Waits as long as the heartbeat's timer would, then ticks. */
    void step()
    {
        const int interval = open.e().heartbeatTimerMs();
        nowMs += interval;
        elapsedMs += interval;
        open.e().tick();
    }
    vt::test::OpenEditor open;
    double nowMs = 1.0e6, elapsedMs = 0.0;
};
} // namespace

// Windows the framework opens itself (a menu, a tip, a call-out box) are on the screen as soon as
// they are mapped, not on their own frame clock, which runs slowly while a pump exists. The
// call-out box is the telling one: it opens without taking the focus and keeps the window it was
// made with, so nothing but its mapping says it is there (a menu's window is made anew as it
// opens, which the pump hears as a change of focus; a tip is drawn as it is put on the screen).
// Each round starts with the pump at rest. A frame may fall between the opening and the screen
// by chance now and then; a window left to its frame clock reaches the screen on a frame every
// time.
TEST (IdleTimersOnScreen, AWindowTheFrameworkOpensIsOnTheScreenBeforeAnyFrame)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    if (! vt::test::FakeUserInput().ready())
        GTEST_SKIP() << "needs Xlib and the X test extension";
    using Pump = vt::platform::RepaintPump;
    struct CountedTip : juce::TooltipWindow
    {
        explicit CountedTip (Drawn& d) : juce::TooltipWindow (nullptr, 0), drawn (d) { drawn.where = this; }
        void paint (juce::Graphics& g) override
        {
            ++drawn.paints;
            g.fillAll (juce::Colour (Drawn::colour));
        }
        Drawn& drawn;
    };
    struct Opener
    {
        const char* name;
        std::function<std::shared_ptr<void> (Drawn&)> open;
    };
    const Opener openers[] = {
        { "popup menu", [] (Drawn& drawn) -> std::shared_ptr<void> {
             juce::PopupMenu menu;
             menu.addCustomItem (1, std::make_unique<PaintedItem> (drawn), nullptr, "Counted");
             menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 300, 300, 10, 10 }));
             return std::shared_ptr<void> (nullptr, [] (void*) { juce::PopupMenu::dismissAllActiveMenus(); });
         } },
        { "call-out box", [] (Drawn& drawn) -> std::shared_ptr<void> {
             auto content = std::make_unique<DrawnContent> (drawn);
             content->setSize (120, 24);
             juce::Component::SafePointer<juce::CallOutBox> box (
                 &juce::CallOutBox::launchAsynchronously (std::move (content), { 300, 300, 10, 10 }, nullptr));
             return std::shared_ptr<void> (nullptr, [box] (void*) {
                 if (box != nullptr)
                     box->dismiss();
             });
         } },
        { "tooltip", [] (Drawn& drawn) -> std::shared_ptr<void> {
             auto tip = std::make_shared<CountedTip> (drawn);
             tip->displayTip ({ 300, 300 }, "A tip");
             return tip;
         } },
    };
    juce::Component served;
    served.setSize (200, 100);
    Pump pump (served, {});
    const auto onScreen = [] (const Drawn& drawn) {
        if (drawn.where == nullptr)
            return false;
        // Read through a connection of its own, one that stays idle: it nudges nothing.
        const auto centre = drawn.where->getScreenBounds().getCentre();
        return vt::test::FakeUserInput().screenImage ({ centre.x, centre.y, 1, 1 }).getPixelAt (0, 0) == juce::Colour (Drawn::colour);
    };
    for (const auto& opener : openers)
    {
        SCOPED_TRACE (opener.name);
        bool beforeAnyFrame = false;
        for (int round = 0; round < 5 && ! beforeAnyFrame; ++round)
        {
            // Whatever the last round set going (the focus moving as its window went) is over.
            ASSERT_TRUE (idlePumpUntil ([] { return ! Pump::isPumping(); }, 3000));
            idlePumpUntil ([] { return false; }, 50);
            Drawn drawn;
            auto opened = opener.open (drawn);
            auto* window = vt::test::findDesktopWindow (&served);
            ASSERT_NE (window, nullptr) << "no window";
            FrameCount frames (*window);
            ASSERT_TRUE (idlePumpUntil ([&] { return drawn.paints > 0; }, 3000)) << "the window is never drawn";
            // Drawn once it was mapped, the window is on the screen before a frame comes.
            idlePumpUntil ([&] { return frames.frames > 0 || onScreen (drawn); }, 3000);
            beforeAnyFrame = frames.frames == 0 && onScreen (drawn);
            opened.reset();
            idlePumpUntil ([&] { return vt::test::findDesktopWindow (&served) == nullptr; }, 3000);
        }
        EXPECT_TRUE (beforeAnyFrame) << "the window reached the screen on a frame of its clock in every round";
    }
}

// The X server asks a window to draw what another window uncovered: it is drawn then, not on
// the window's next (slow) frame.
TEST (IdleTimersOnScreen, AnUncoveredPartIsDrawnBeforeTheNextFrame)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    using Pump = vt::platform::RepaintPump;
    Painted window;
    window.setBounds (100, 100, 300, 200);
    window.setOpaque (true); // (a window with an alpha channel is kept off screen whole by the server)
    Pump pump (window, {});
    ASSERT_TRUE (vt::test::showOnDesktop (window));
    ASSERT_TRUE (idlePumpUntil ([&] { return window.paints > 0 && ! Pump::isPumping(); }));
    bool beforeTheFrame = false;
    for (int round = 0; round < 5 && ! beforeTheFrame; ++round)
    {
        Painted cover;
        cover.setBounds (150, 150, 100, 80);
        cover.setOpaque (true);
        ASSERT_TRUE (vt::test::showOnDesktop (cover));
        ASSERT_TRUE (idlePumpUntil ([&] { return cover.paints > 0 && ! Pump::isPumping(); }));
        // Whatever the window still had to draw is drawn before the cover goes.
        idlePumpUntil ([] { return false; }, 300);
        const int before = window.paints;
        FrameCount frames (window);
        cover.removeFromDesktop();
        ASSERT_TRUE (idlePumpUntil ([&] { return window.paints > before; }, 3000)) << "the uncovered part is never drawn";
        beforeTheFrame = frames.frames == 0;
    }
    EXPECT_TRUE (beforeTheFrame) << "the uncovered part waited for the window's frame in every round";
    window.removeFromDesktop();
}

// A window taken off the screen and put back by the window manager (minimised and restored) is
// drawn again as the X server asks, not on its next (slow) frame.
TEST (IdleTimersOnScreen, AWindowMappedAgainIsDrawnBeforeTheNextFrame)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    vt::test::FakeUserInput windowManager;
    if (! windowManager.ready())
        GTEST_SKIP() << "needs Xlib";
    using Pump = vt::platform::RepaintPump;
    Painted window;
    window.setBounds (100, 100, 300, 200);
    window.setOpaque (true);
    Pump pump (window, {});
    ASSERT_TRUE (vt::test::showOnDesktop (window));
    ASSERT_TRUE (idlePumpUntil ([&] { return window.paints > 0 && ! Pump::isPumping(); }));
    // (On a busy machine a frame falls between the two now and then: a round in which one did
    // says nothing, and another is played.)
    bool beforeTheFrame = false;
    for (int round = 0; round < 12 && ! beforeTheFrame; ++round)
    {
        idlePumpUntil ([] { return false; }, 300);
        const int before = window.paints;
        FrameCount frames (window);
        windowManager.unmapAndMapAgain (window);
        ASSERT_TRUE (idlePumpUntil ([&] { return window.paints > before; }, 3000)) << "the window is never drawn again";
        beforeTheFrame = frames.frames == 0;
    }
    EXPECT_TRUE (beforeTheFrame) << "the window mapped again waited for its frame in every round";
    window.removeFromDesktop();
}

// A window at rest keeps the picture it is painted in. The framework lets a window's picture go
// on a frame once three seconds have passed without a paint (by its own clock), and the first
// paint after a rest then makes and clears a new one before anything reaches the screen: the
// playhead as playback starts, or the window a menu was opened from, waited tens of
// milliseconds for it.
TEST (IdleTimers, AWindowAtRestKeepsItsPicture)
{
    VT_SKIP_WITHOUT_DESKTOP()
    using Pump = vt::platform::RepaintPump;
    Painted window;
    window.setBounds (100, 100, 300, 200);
    window.setOpaque (true);
    Pump pump (window, {});
    ASSERT_TRUE (vt::test::showOnDesktop (window));
    ASSERT_TRUE (idlePumpUntil ([&] { return window.paints > 0 && ! Pump::isPumping(); }));
    const auto pictures = sharedSegmentsOfThisProcess();
    if (pictures.empty())
        GTEST_SKIP() << "the X server shares no memory with this process: no picture to watch";
    // Two frames after the framework's time for letting the picture go has passed.
    const auto restStart = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (idlePumpUntil ([&] { return juce::Time::getMillisecondCounter() > restStart + 3500; }, 10000));
    FrameCount frames (window);
    ASSERT_TRUE (idlePumpUntil ([&] { return frames.frames >= 2; }, 5000)) << "the window's frame clock stopped";
    const int before = window.paints;
    window.repaint();
    ASSERT_TRUE (idlePumpUntil ([&] { return window.paints > before && ! Pump::isPumping(); }));
    EXPECT_EQ (sharedSegmentsOfThisProcess(), pictures) << "the picture was let go at rest and made anew for the paint";
    window.removeFromDesktop();
}

// Left at rest, the heartbeat slows down, but what it counts in its ticks takes the time those
// ticks promise: the hint banner fades in about six seconds (0.0055 a tick at 30 ticks a
// second), so after four and a half it is about a quarter.
TEST (IdleTimers, TheHintBannerFadesInItsTimeWhileTheWindowRests)
{
    VeltrancioAudioProcessor processor;
    RestingEditor rest (processor);
    ASSERT_EQ (rest.open.e().heartbeatTimerMs(), vt::editor::idleHeartbeatMs);
    auto& roll = rest.open.roll();
    roll.showStuckNotesHint();
    rest.elapsedMs = 0.0;
    while (rest.elapsedMs < 4500.0)
        rest.step();
    EXPECT_TRUE (roll.hintVisible);
    EXPECT_NEAR (roll.hintAlpha, 1.0 - 4.5 / 6.0, 0.06) << "after " << rest.elapsedMs << " ms";
}

// Each thing the heartbeat counts in ticks keeps it at its tick rate while it runs; once all of
// them are done, the heartbeat at rest slows down again.
TEST (IdleTimers, WhatTheHeartbeatCountsKeepsItsRateUntilDone)
{
    struct Case
    {
        const char* name;
        std::function<void (VeltrancioAudioProcessorEditor&)> start;
        std::function<bool (VeltrancioAudioProcessorEditor&)> runs;
    };
    auto& warnings = vt::editor::VoiceWarnings::shared();
    const Case cases[] = {
        { "hint banner", [] (VeltrancioAudioProcessorEditor& e) { e.getPianoRoll()->showPolyphonyHint(); },
          [] (VeltrancioAudioProcessorEditor& e) { return e.getPianoRoll()->hintVisible; } },
        { "polyphony hint cool-down", [&] (VeltrancioAudioProcessorEditor&) { warnings.polyphonyCooldown = 40; },
          [&] (VeltrancioAudioProcessorEditor&) { return warnings.polyphonyCooldown > 0; } },
        { "stuck-notes hint cool-down", [&] (VeltrancioAudioProcessorEditor&) { warnings.stuckCooldown = 40; },
          [&] (VeltrancioAudioProcessorEditor&) { return warnings.stuckCooldown > 0; } },
        { "quick-start card's fade", [] (VeltrancioAudioProcessorEditor& e) { e.openQuickStartPanel(); },
          [] (VeltrancioAudioProcessorEditor& e) { return e.quickStartFade < 1.0f; } },
        { "status bar's fade", [] (VeltrancioAudioProcessorEditor& e) { e.hoverHintText = "over a control"; },
          [] (VeltrancioAudioProcessorEditor& e) { return e.statusBar.alpha < 1.0f; } },
    };
    const auto tickRate = vt::editor::timerIntervalFor (false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VeltrancioAudioProcessor processor;
        RestingEditor rest (processor);
        auto& editor = rest.open.e();
        ASSERT_EQ (editor.heartbeatTimerMs(), vt::editor::idleHeartbeatMs);
        c.start (editor);
        rest.step();
        int ticks = 1;
        for (; c.runs (editor) && ticks < 2000; ++ticks)
        {
            ASSERT_EQ (editor.heartbeatTimerMs(), tickRate) << "slow while it runs, at tick " << ticks;
            rest.step();
        }
        EXPECT_FALSE (c.runs (editor)) << "it never ends";
        rest.step();
        EXPECT_EQ (editor.heartbeatTimerMs(), vt::editor::idleHeartbeatMs) << "it keeps the tick rate once done";
        warnings = {};
    }
}

// The first block that plays wakes the window at once: the playhead shows before the
// heartbeat's slow timer would have noticed. (Should that timer fire by chance in between, the
// round says nothing and another is played.)
TEST (IdleTimers, PlaybackShowsBeforeTheHeartbeatsTimerFires)
{
    VeltrancioAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    RestingEditor rest (processor);
    auto& editor = rest.open.e();
    auto& roll = rest.open.roll();
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    bool beforeTheTimer = false;
    for (int round = 0; round < 5 && ! beforeTheTimer; ++round)
    {
        ASSERT_FALSE (roll.isPlaying.load());
        const int firings = editor.heartbeatTimerFirings();
        processor.toggleLocalPlayback (0.0);
        processor.processBlock (audio, midi);
        ASSERT_TRUE (idlePumpUntil ([&] { return roll.isPlaying.load(); }, 3000)) << "playback never shows";
        beforeTheTimer = editor.heartbeatTimerFirings() == firings;
        processor.stopLocalPlayback();
        for (int i = 0; i < 3; ++i)
            processor.processBlock (audio, midi);
        ASSERT_TRUE (idlePumpUntil ([&] { return ! roll.isPlaying.load(); }, 3000)) << "the stop never shows";
    }
    EXPECT_TRUE (beforeTheTimer) << "the window learnt of playback only on its heartbeat's timer";
    processor.releaseResources();
}

// Playback's first frame paints the playhead's strip alone, which reaches the screen within a few
// milliseconds; painting the whole roll first (every note drawn again as it looks while playing)
// took long enough to hold the playhead back past a frame. The rest of the roll follows on the
// next tick.
TEST (IdleTimers, PlaybacksFirstFrameDrawsThePlayheadBeforeTheRestOfTheRoll)
{
    VeltrancioAudioProcessor processor;
    for (int i = 0; i < 16; ++i)
        processor.sketchStore.addNote (48 + i, 0.5 * i, 2.0);
    processor.prepareToPlay (48000.0, 512);
    RestingEditor rest (processor);
    auto& roll = rest.open.roll();
    auto* recorder = new vt::test::RepaintRecorder (roll);
    roll.setCachedComponentImage (recorder); // the roll owns it
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    processor.toggleLocalPlayback (0.0);
    processor.processBlock (audio, midi);
    recorder->asked.clear();
    rest.open.e().tick(); // as the first block's wake does
    ASSERT_TRUE (roll.isPlaying.load());
    ASSERT_FALSE (recorder->asked.empty()) << "the playhead is never painted";
    const int x = static_cast<int> (roll.beatToX (roll.playheadBeat.load()));
    for (const auto& area : recorder->asked)
        EXPECT_LT (area.getWidth(), roll.getWidth() / 8) << "the first frame of playback painted " << area.toString();
    EXPECT_TRUE (std::any_of (recorder->asked.begin(), recorder->asked.end(), [x] (const auto& a) { return a.getX() < x && x < a.getRight(); }))
        << "the playhead's strip at " << x << " is not painted";
    recorder->asked.clear();
    rest.step();
    EXPECT_TRUE (std::any_of (recorder->asked.begin(), recorder->asked.end(), [&roll] (const auto& a) { return a.contains (roll.getLocalBounds()); }))
        << "the rest of the roll never follows";
    processor.stopLocalPlayback();
    processor.releaseResources();
}

// What the pump paints reaches the X server at once: the framework leaves its drawing in
// Xlib's buffer, which on a window at rest the next slow frame would send. (A round in which a
// frame fell between says nothing, and another is played.)
TEST (IdleTimersOnScreen, WhatThePumpPaintsReachesTheScreenAtOnce)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    using Pump = vt::platform::RepaintPump;
    if (! vt::test::FakeUserInput().ready())
        GTEST_SKIP() << "needs Xlib and the X test extension";
    Painted window;
    window.setBounds (120, 120, 200, 120);
    window.setOpaque (true);
    Pump pump (window, {});
    ASSERT_TRUE (vt::test::showOnDesktop (window));
    ASSERT_TRUE (idlePumpUntil ([&] { return window.paints > 0 && ! Pump::isPumping(); }));
    const juce::Colour colours[] = { juce::Colours::red, juce::Colours::blue };
    bool shown = false;
    for (int round = 0; round < 6 && ! shown; ++round)
    {
        window.colour = colours[round % 2];
        const int before = window.paints;
        FrameCount frames (window);
        window.repaint();
        ASSERT_TRUE (idlePumpUntil ([&] { return window.paints > before; }));
        // Read at once through a connection of its own (one that stays idle: it nudges nothing).
        const auto pixel = vt::test::FakeUserInput().screenImage (window.getScreenBounds().withSizeKeepingCentre (4, 4)).getPixelAt (2, 2);
        shown = frames.frames == 0 && pixel == window.colour;
        idlePumpUntil ([] { return false; }, 100);
    }
    EXPECT_TRUE (shown) << "the drawing stayed in the window's buffer until a frame sent it";
    window.removeFromDesktop();
}

// A note the synthesiser starts from silence (a keyboard played into the window's Synth view)
// wakes the window: the panel follows its envelope from that block on, not from its slow tick at
// rest.
TEST (IdleTimers, ANoteStartedAtRestIsFollowedFromItsFirstBlock)
{
    VT_SKIP_WITHOUT_DESKTOP()
    VeltrancioAudioProcessor processor;
    processor.useBuiltInSynth = true; // no quick-start card
    processor.prepareToPlay (48000.0, 512);
    vt::test::OpenEditor open (processor);
    auto& editor = open.e();
    editor.setActiveTab (VeltrancioAudioProcessorEditor::Tab::Synth);
    ASSERT_TRUE (vt::test::showOnDesktop (editor));
    auto& panel = editor.builtInSynthPanel;
    ASSERT_TRUE (idlePumpUntil ([&] { return panel.getTickIntervalMs() == BuiltInSynthPanel::restIntervalMs; }))
        << "the panel never rests";
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, 0.8f), 0);
    processor.processBlock (audio, midi);
    EXPECT_TRUE (processor.playStateWake.isRinging()) << "the window is not woken";
    ASSERT_TRUE (idlePumpUntil ([&] { return ! processor.playStateWake.isRinging(); })) << "the wake is never heard";
    EXPECT_EQ (panel.getTickIntervalMs(), BuiltInSynthPanel::timerIntervalMs) << "the panel waits for its slow tick";
    editor.removeFromDesktop();
    open.close();
    processor.releaseResources();
}

// A plain window put on the desktop without the focus (nothing tells the pump it is there: no
// focus moves, and the X server has not mapped it yet) is drawn and on the screen before the
// next frame of any window's clock, whether it is opaque or not. (A round in which a frame fell
// between says nothing, and another is played.)
TEST (IdleTimersOnScreen, AWindowOpenedWithoutTheFocusIsDrawnBeforeAnyFrame)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    using Pump = vt::platform::RepaintPump;
    if (! vt::test::FakeUserInput().ready())
        GTEST_SKIP() << "needs Xlib and the X test extension";
    Painted served;
    served.setBounds (100, 100, 300, 200);
    served.setOpaque (true);
    Pump pump (served, {});
    ASSERT_TRUE (vt::test::showOnDesktop (served));
    ASSERT_TRUE (idlePumpUntil ([&] { return served.paints > 0 && ! Pump::isPumping(); }));
    for (const bool opaque : { false, true })
    {
        SCOPED_TRACE (opaque ? "opaque" : "with an alpha channel");
        bool beforeAnyFrame = false;
        for (int round = 0; round < 5 && ! beforeAnyFrame; ++round)
        {
            idlePumpUntil ([] { return false; }, 100);
            Painted plain;
            plain.colour = juce::Colour (Drawn::colour);
            plain.setBounds (500, 400, 120, 30);
            plain.setOpaque (opaque);
            FrameCount servedFrames (served);
            ASSERT_TRUE (vt::test::showOnDesktop (plain));
            FrameCount ownFrames (plain);
            ASSERT_TRUE (idlePumpUntil ([&] { return plain.paints > 0; }, 3000)) << "the window is never drawn";
            const auto centre = plain.getScreenBounds().getCentre();
            const bool shown = vt::test::FakeUserInput().screenImage ({ centre.x, centre.y, 1, 1 }).getPixelAt (0, 0) == plain.colour;
            beforeAnyFrame = servedFrames.frames == 0 && ownFrames.frames == 0 && shown;
            plain.removeFromDesktop();
        }
        EXPECT_TRUE (beforeAnyFrame) << "the window waited for a frame in every round";
    }
    served.removeFromDesktop();
}
