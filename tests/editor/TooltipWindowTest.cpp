// The tips of the header's widgets: shown in a window of their own once the pointer rests on a
// widget, in the interface's scale, beside the pointer and inside the screen.
#include "OpenEditor.h"
#include "OtherProgramForTests.h"
#include "editor/TooltipWindow.h"
#include "services/Fonts.h"
#include "services/GlobalSettings.h"
#include "support/DesktopWindows.h"
#include "support/FakeUserInput.h"
#include "support/PumpUntil.h"
#include "support/SharedSettingsGuards.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
constexpr vt::test::PumpUntil pumpUntil { 10000 };

/** Skips unless real input can be sent to a display no other test's windows share (CTest runs
    these tests on a private display; see tests/CMakeLists.txt). */
#define SKIP_WITHOUT_PRIVATE_DISPLAY()                                                                   \
    VT_SKIP_WITHOUT_DESKTOP()                                                                          \
    if (juce::SystemStats::getEnvironmentVariable ("VELTRANCIO_PRIVATE_DISPLAY", {}) != "1")           \
        GTEST_SKIP() << "runs on a display of its own";

/** An editor on the desktop, its pointer moved by the X server's test extension as a hand moves
    the mouse, with the tips' clock in the test's hand. */
struct HoveredEditor
{
    /** At the size it opens at, or at w x h. */
    explicit HoveredEditor (int w = 0, int h = 0) : open ((quietStart(), processor))
    {
        // The pointer starts outside the window.
        if (const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            input.moveTo (screen->totalArea.getBottomRight() - juce::Point<int> (4, 4));
        if (w > 0 && h > 0)
            editor().setSize (w, h);
        editor().setTopLeftPosition (40, 40);
        shown = input.ready() && vt::test::showOnDesktop (editor());
        tips().clock = [this] { return nowMs; };
    }
    ~HoveredEditor()
    {
        if (editor().isOnDesktop())
            editor().removeFromDesktop();
    }

    /** No card or chooser opens over the window as it opens. */
    static void quietStart()
    {
        auto& settings = GlobalSettings::getInstance();
        settings.showModeOnboarding = false;
        settings.setShowQuickStartOnOpen (false);
    }

    VeltrancioAudioProcessorEditor& editor() { return open.e(); }
    vt::editor::TooltipWindow& tips() { return *editor().tooltipWindow; }
    static juce::Component* underPointer() { return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(); }

    /** The pointer moves to the centre of `c` (a part of the editor), and the window knows. */
    bool hover (juce::Component& c)
    {
        input.moveTo (c.getScreenBounds().getCentre());
        return pumpUntil ([&] { return underPointer() == &c; });
    }
    /** The pointer moves to a point of the editor, and the window knows. */
    bool moveTo (juce::Point<int> inEditor)
    {
        input.moveTo (editor().localPointToGlobal (inEditor));
        return pumpUntil ([&] { return underPointer() == editor().getComponentAt (inEditor); });
    }
    bool click (juce::Point<int> inEditor) { return input.clickAndRest (editor().localPointToGlobal (inEditor)); }

    bool tipShows (const juce::String& text) { return tips().isVisible() && tips().isOnDesktop() && tips().getTipText() == text; }
    bool noTip() { return ! tips().isVisible() && tips().getTipText().isEmpty(); }

    vt::test::ScopedGlobalSettings keepSettings;
    vt::test::FakeUserInput input;
    VeltrancioAudioProcessor processor;
    vt::test::OpenEditor open;
    bool shown = false;
    double nowMs = 1.0e6;
};
} // namespace

TEST (TooltipBounds, BesideThePointerAndInsideTheScreen)
{
    const juce::Rectangle<int> screen (0, 0, 1280, 1024), second (1280, 0, 1024, 768);
    const struct
    {
        const char* where;
        juce::Rectangle<int> area;
        juce::Point<int> pointer;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "room everywhere: below and to the right", screen, { 300, 100 }, { 304, 122, 120, 24 } },
        { "at the bottom: above the pointer", screen, { 300, 1010 }, { 304, 980, 120, 24 } },
        { "at the right edge: moved left to the edge", screen, { 1250, 100 }, { 1160, 122, 120, 24 } },
        { "bottom right corner", screen, { 1279, 1023 }, { 1160, 993, 120, 24 } },
        { "on a second screen's left edge", second, { 1280, 0 }, { 1284, 22, 120, 24 } },
        { "at the top of a short screen", juce::Rectangle<int> (0, 0, 400, 40), { 10, 5 }, { 14, 16, 120, 24 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        const auto box = vt::editor::tooltipBounds (c.pointer, { 120, 24 }, c.area);
        EXPECT_EQ (box, c.expected);
        EXPECT_TRUE (c.area.contains (box));
        EXPECT_FALSE (box.contains (c.pointer)) << "the tip covers the pointer";
    }
}

// A tip stays over its window only while the window can be seen where the pointer is, and
// until another window than ours (or the one holding ours) is made active; the keyboard focus
// plays no part.
TEST (TooltipStaysUp, OnlyWhileItsWindowIsSeenAndNoOtherIsMadeActive)
{
    constexpr unsigned long ours = 0x400007, other = 0x600003;
    const auto seen = [] (auto change) {
        vt::platform::WindowSight s;
        change (s);
        return s;
    };
    const struct
    {
        const char* what;
        vt::platform::WindowSight now;
        unsigned long activeBefore;
        bool staysUp;
    } cases[] = {
        { "no window manager: nothing is ever active", {}, 0, true },
        { "ours stays active", seen ([] (auto& s) { s.activeWindow = ours, s.activeHoldsWindow = true; }), ours, true },
        { "another program stays active (a host's window never is)", seen ([] (auto& s) { s.activeWindow = other; }), other, true },
        { "ours made active", seen ([] (auto& s) { s.activeWindow = ours, s.activeHoldsWindow = true; }), other, true },
        { "another program made active", seen ([] (auto& s) { s.activeWindow = other; }), ours, false },
        { "another program made active after ours", seen ([] (auto& s) { s.activeWindow = other; }), 0x500001, false },
        { "no window active any more", {}, ours, false },
        { "the window unmapped", seen ([] (auto& s) { s.viewable = false; }), 0, false },
        { "the window minimised", seen ([] (auto& s) { s.minimised = true; }), 0, false },
        { "covered where the pointer rests", seen ([] (auto& s) { s.pointerOnWindow = false; }), 0, false },
        { "covered, though ours is active", seen ([] (auto& s) { s.pointerOnWindow = false, s.activeWindow = ours, s.activeHoldsWindow = true; }), ours, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (vt::editor::tooltipStaysUp (c.now, c.activeBefore), c.staysUp);
    }
}

// Every header widget shows its own text once the pointer has rested on it for the delay, not
// before, in a window of its own below the pointer, drawn in the interface's scale: at each UI
// scale, in its smallest window, and those it leaves out at the size it opens at.
TEST (TooltipsOnScreen, EachHeaderWidgetShowsItsTipAfterTheDelayAtTheInterfaceScale)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    const vt::test::ScopedGlobalSettings keepSettings;
    const struct
    {
        int percent, smallestWidth, smallestHeight;
    } scales[] = { { 100, 600, 400 }, { 125, 750, 500 }, { 150, 900, 600 } };
    std::map<int, int> fileTipHeights;
    std::set<juce::String> everHovered;
    for (const auto& scale : scales)
    {
        SCOPED_TRACE (scale.percent);
        GlobalSettings::getInstance().setUiScale (scale.percent);
        std::map<juce::String, int> hovered;
        for (const bool smallest : { true, false })
        {
            SCOPED_TRACE (smallest ? "smallest window" : "window as it opens");
            HoveredEditor w (smallest ? scale.smallestWidth : 0, smallest ? scale.smallestHeight : 0);
            ASSERT_TRUE (w.shown);
            auto& e = w.editor();
            const std::pair<juce::Component*, const char*> widgets[] = {
                { &e.fileButton, "File menu" },
                { &e.undoButton, "Undo (" },
                { &e.redoButton, "Redo (" },
                { &e.synthTabButton, "Switch between Piano Roll and Synth view" },
                { &e.settingsButton, "Preferences" },
                { &e.followButton, "Follow playback" },
                { &e.revealButton, "Reveal mode \xe2\x80\x94 highlights active notes during playback" },
                { &e.recordButton, "Arm MIDI recording \xe2\x80\x94 right-click for record options" },
                { &e.playButton, "Play / Pause" },
                { &e.soundButton, "Toggle audio output" },
                { &e.metronomeButton, "Metronome \xe2\x80\x94 click to toggle click track during playback" },
                { &e.bpmDisplay, "Tempo \xe2\x80\x94 click center to link/unlink DAW BPM" },
            };
            for (const auto& [widget, text] : widgets)
            {
                // The arrows name the key the command table gives them.
                auto* client = dynamic_cast<juce::TooltipClient*> (widget);
                ASSERT_NE (client, nullptr);
                const auto expected = client->getTooltip();
                SCOPED_TRACE (expected);
                EXPECT_TRUE (expected.startsWith (juce::String::fromUTF8 (text)));
                if (! widget->isShowing() || hovered.count (expected) > 0)
                    continue;
                hovered[expected] = scale.percent;
                everHovered.insert (expected);
                // Away from every widget for longer than the quick switch between tips lasts.
                ASSERT_TRUE (w.moveTo ({ e.getWidth() / 2, e.getHeight() / 2 }));
                EXPECT_TRUE (w.noTip());
                w.nowMs += 1000.0;
                ASSERT_TRUE (w.hover (*widget));
                w.nowMs += vt::editor::tooltipDelayMs - 100.0;
                juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
                EXPECT_TRUE (w.noTip()) << "shown before the pointer rested long enough";
                w.nowMs += 100.0;
                ASSERT_TRUE (pumpUntil ([&] { return w.tipShows (expected); })) << "shown: \"" << w.tips().getTipText() << "\"";
                const auto pointer = widget->getScreenBounds().getCentre();
                const auto box = w.tips().getScreenBounds();
                EXPECT_GT (box.getY(), pointer.y) << "the tip is not below the pointer";
                EXPECT_LT (std::abs (box.getX() - pointer.x), 40);
                // The text is all there, in the skin's light text on its dark surface.
                EXPECT_GE (box.getWidth(), static_cast<int> (getSemiBoldFont (13.0f).getStringWidthFloat (expected)));
                const auto image = w.tips().createComponentSnapshot (w.tips().getLocalBounds());
                int light = 0;
                for (int y = 0; y < image.getHeight(); ++y)
                    for (int x = 0; x < image.getWidth(); ++x)
                        light += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
                EXPECT_GT (light, 10) << "no text drawn";
                if (widget == &e.fileButton)
                    fileTipHeights[scale.percent] = box.getHeight();
            }
        }
    }
    EXPECT_EQ (everHovered.size(), 12u) << "a widget never showed";
    // The box grows with the interface (by the font's scale, within rounding).
    ASSERT_EQ (fileTipHeights.size(), 3u);
    EXPECT_NEAR (fileTipHeights[125], fileTipHeights[100] * 1.25, 2.0);
    EXPECT_NEAR (fileTipHeights[150], fileTipHeights[100] * 1.5, 2.0);
}

// While a tip shows, the next widget's tip follows the pointer at once; leaving for a place
// without a tip takes it away, and so does a press, after which the pressed widget shows none
// until the pointer has been elsewhere.
TEST (TooltipsOnScreen, TipsFollowThePointerAndGoOnAPress)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    GlobalSettings::getInstance().setUiScale (100);
    HoveredEditor w (1000, 700);
    ASSERT_TRUE (w.shown);
    auto& e = w.editor();
    const auto centreOf = [&e] (juce::Component& c) { return e.getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    const auto away = juce::Point<int> (e.getWidth() / 2, e.getHeight() / 2);
    const auto soundTip = e.soundButton.getTooltip(), playTip = e.playButton.getTooltip();

    ASSERT_TRUE (w.hover (e.soundButton));
    w.nowMs += vt::editor::tooltipDelayMs;
    ASSERT_TRUE (pumpUntil ([&] { return w.tipShows (soundTip); }));
    ASSERT_TRUE (w.hover (e.playButton));
    EXPECT_TRUE (w.tipShows (playTip)) << "the next widget's tip waited while one showed";

    ASSERT_TRUE (w.moveTo (away));
    EXPECT_TRUE (w.noTip()) << "the tip stayed after the pointer left the widgets";
    w.nowMs += 1000.0;

    ASSERT_TRUE (w.hover (e.soundButton));
    w.nowMs += vt::editor::tooltipDelayMs;
    ASSERT_TRUE (pumpUntil ([&] { return w.tipShows (soundTip); }));
    ASSERT_TRUE (w.click (centreOf (e.soundButton) + juce::Point<int> (1, 0)));
    EXPECT_TRUE (w.noTip()) << "a press left the tip up";
    ASSERT_TRUE (w.moveTo (centreOf (e.soundButton) + juce::Point<int> (3, 2)));
    w.nowMs += 2000.0;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    EXPECT_TRUE (w.noTip()) << "the pressed widget's tip came back while the pointer stayed on it";

    ASSERT_TRUE (w.hover (e.playButton));
    EXPECT_TRUE (w.noTip()) << "after a press, the next widget's tip showed without the wait";
    w.nowMs += vt::editor::tooltipDelayMs;
    EXPECT_TRUE (pumpUntil ([&] { return w.tipShows (playTip); }));
}

namespace
{
/** Hears where the framework says the keyboard focus went. */
struct FocusHeard final : juce::FocusChangeListener
{
    FocusHeard() { juce::Desktop::getInstance().addFocusChangeListener (this); }
    ~FocusHeard() override { juce::Desktop::getInstance().removeFocusChangeListener (this); }
    void globalFocusChanged (juce::Component* c) override { last = c; }
    juce::Component* last = nullptr;
};

/** Counts the times a component is made visible. */
struct ShowsCounted final : juce::ComponentListener
{
    explicit ShowsCounted (juce::Component& c) : component (c) { component.addComponentListener (this); }
    ~ShowsCounted() override { component.removeComponentListener (this); }
    void componentVisibilityChanged (juce::Component& c) override { count += c.isVisible() ? 1 : 0; }
    juce::Component& component;
    int count = 0;
};

/** A widget with a tip inside a panel of its own on the editor. */
struct TippedWidget
{
    explicit TippedWidget (juce::Component& editor)
    {
        panel.setBounds (300, 250, 240, 120);
        widget.setBounds (60, 40, 120, 40);
        widget.setTooltip ("A widget's own tip");
        panel.addAndMakeVisible (widget);
        editor.addAndMakeVisible (panel);
    }
    juce::Component panel;
    juce::TextButton widget { "widget" };
};
} // namespace

// A tip goes at once, the pointer resting where it was, with what it names: its widget hidden,
// taken out or deleted, the panel around it hidden, its window hidden (as a minimised window's
// top is) or losing the keyboard focus to another program, and its window closing while another
// window of the process stays open.
TEST (TooltipsOnScreen, ATipGoesWithItsWidgetItsWindowAndItsFocus)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    GlobalSettings::getInstance().setUiScale (100);
    struct Open
    {
        std::unique_ptr<HoveredEditor> window;
        std::unique_ptr<TippedWidget> tipped;
    };
    const struct
    {
        const char* what;
        std::function<void (Open&)> act;
    } cases[] = {
        { "the widget hidden", [] (Open& o) { o.tipped->widget.setVisible (false); } },
        { "the widget taken out of its panel", [] (Open& o) { o.tipped->panel.removeChildComponent (&o.tipped->widget); } },
        { "the panel around it hidden", [] (Open& o) { o.tipped->panel.setVisible (false); } },
        { "the panel taken off the window", [] (Open& o) { o.window->editor().removeChildComponent (&o.tipped->panel); } },
        { "the widget deleted", [] (Open& o) { o.tipped.reset(); } },
        { "the window hidden", [] (Open& o) { o.window->editor().setVisible (false); } },
        { "the window's focus lost", [] (Open& o) { o.window->editor().getPeer()->handleFocusLoss(); } },
        { "the window closed", [] (Open& o) {
              o.tipped.reset();
              o.window.reset();
          } },
    };
    double nowMs = 1.0e6; // outlives the tips, which read it
    // The tips serve every window of the process: another one stays open throughout.
    VeltrancioAudioProcessor otherProcessor;
    vt::test::OpenEditor other ((HoveredEditor::quietStart(), otherProcessor));
    auto& tips = *other.e().tooltipWindow;
    tips.clock = [&nowMs] { return nowMs; };
    const auto noTip = [&tips] { return ! tips.isVisible() && ! tips.isOnDesktop() && tips.getTipText().isEmpty(); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Open o;
        o.window = std::make_unique<HoveredEditor> (1000, 700);
        ASSERT_TRUE (o.window->shown);
        tips.clock = [&nowMs] { return nowMs; };
        o.tipped = std::make_unique<TippedWidget> (o.window->editor());
        // The window holds the keyboard focus, and the framework has said so.
        FocusHeard heard;
        o.tipped->widget.grabKeyboardFocus();
        auto& window = o.window->editor();
        ASSERT_TRUE (pumpUntil ([&] { return heard.last == &window || window.isParentOf (heard.last); }));

        nowMs += 1000.0;
        ASSERT_TRUE (o.window->hover (o.tipped->widget));
        nowMs += vt::editor::tooltipDelayMs;
        ASSERT_TRUE (pumpUntil ([&] { return tips.isVisible() && tips.getTipText() == "A widget's own tip"; }));

        c.act (o);
        EXPECT_TRUE (pumpUntil (noTip)) << "the tip \"" << tips.getTipText() << "\" stayed on the screen";
    }
}

// The same, focus or not, as a plug-in's window in a host never holds it: another program holds
// the keyboard focus throughout. A tip goes at once, the pointer resting where it was, when
// another window opens or is raised over the pointer, when its window is minimised (unmapped,
// or only marked hidden by the window manager), or when another program's window is made the
// active one. A window opened over another part of ours, and ours made active, leave it up.
TEST (TooltipsOnScreen, ATipGoesWhenItsWindowIsCoveredMinimisedOrLeftWithoutTheFocus)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    GlobalSettings::getInstance().setUiScale (100);
    struct Scene
    {
        HoveredEditor& window;
        vt::test::OtherProgram& other;
        unsigned long otherWindow; ///< the other program's window under ours
        juce::Rectangle<int> over; ///< the widget on the screen
    };
    using Act = std::function<void (Scene&)>;
    const Act openedOverThePointer = [] (Scene& s) { s.other.openWindow (s.over.expanded (30)); };
    const Act openedOverTheHeader = [] (Scene& s) { s.other.openWindow (s.window.editor().getScreenBounds().removeFromTop (60)); };
    const Act oursMadeActive = [] (Scene& s) {
        s.other.makeActive (reinterpret_cast<std::uintptr_t> (s.window.editor().getPeer()->getNativeHandle()));
    };
    const struct
    {
        const char* what;
        Act first; ///< leaves the tip up (or none)
        Act then;  ///< takes it away
    } cases[] = {
        { "a window opened over another part of ours, then one over the pointer", openedOverTheHeader, openedOverThePointer },
        { "a window raised over the pointer", {}, [] (Scene& s) { s.other.raise (s.otherWindow); } },
        { "the window minimised and unmapped", {}, [] (Scene& s) { s.other.minimise (s.window.editor(), true); } },
        { "the window minimised and kept mapped", {}, [] (Scene& s) { s.other.minimise (s.window.editor(), false); } },
        { "ours made active, then another program", oursMadeActive, [] (Scene& s) { s.other.makeActive (s.otherWindow); } },
    };
    HoveredEditor w (1000, 700);
    ASSERT_TRUE (w.shown);
    TippedWidget tipped (w.editor());
    const auto over = tipped.widget.getScreenBounds();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Back on the screen, the pointer away from every widget.
        vt::test::OtherProgram other;
        ASSERT_TRUE (other.ready());
        other.restore (w.editor());
        ASSERT_TRUE (w.moveTo ({ w.editor().getWidth() / 2, w.editor().getHeight() / 2 }));
        // The other program's window lies under ours over the widget, until raised.
        const auto otherWindow = other.openWindow (over.expanded (30));
        ASSERT_NE (otherWindow, 0u);
        other.lower (otherWindow);
        // Another program holds the focus and is the active one, as when the pointer rests on
        // a plug-in's window in a host.
        const auto focused = other.openWindow ({ 1600, 1000, 200, 100 });
        other.takeFocus (focused);
        other.makeActive (focused);
        ASSERT_TRUE (pumpUntil ([&] { return juce::Component::getCurrentlyFocusedComponent() == nullptr; }));

        w.nowMs += 1000.0;
        ASSERT_TRUE (w.hover (tipped.widget));
        w.nowMs += vt::editor::tooltipDelayMs;
        ASSERT_TRUE (pumpUntil ([&] { return w.tipShows ("A widget's own tip"); }));

        Scene scene { w, other, otherWindow, over };
        if (c.first)
        {
            c.first (scene);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
            EXPECT_TRUE (w.tipShows ("A widget's own tip")) << "the tip went too soon";
        }
        c.then (scene);
        EXPECT_TRUE (pumpUntil ([&] { return w.noTip(); })) << "the tip stayed on the screen";
    }
}

// A window opened over the widget while its tip waits to show: the framework still takes the
// pointer to be over the widget, but no tip shows over the other window, even for a moment.
TEST (TooltipsOnScreen, NoTipShowsOverAWindowOpenedWhileItWaits)
{
    SKIP_WITHOUT_PRIVATE_DISPLAY()
    GlobalSettings::getInstance().setUiScale (100);
    vt::test::OtherProgram other;
    ASSERT_TRUE (other.ready());
    HoveredEditor w (1000, 700);
    ASSERT_TRUE (w.shown);
    TippedWidget tipped (w.editor());
    w.nowMs += 1000.0;
    ASSERT_TRUE (w.hover (tipped.widget));
    ASSERT_TRUE (w.noTip());
    const ShowsCounted shows (w.tips());
    ASSERT_NE (other.openWindow (tipped.widget.getScreenBounds().expanded (30)), 0u);
    w.nowMs += vt::editor::tooltipDelayMs;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (2 * static_cast<int> (vt::editor::tooltipDelayMs));
    EXPECT_EQ (HoveredEditor::underPointer(), &tipped.widget) << "the framework heard the pointer leave; the case needs no watch";
    EXPECT_EQ (shows.count, 0) << "the tip showed over the other program's window";
    EXPECT_TRUE (w.noTip());
}
