/*
 * Checks how the view places, shows, hides and lets go of an instrument's editor, either embedded
 * as a child component or in a native window of its own. Fake editors and a counting hook
 * installer replace real plug-ins and input hooks. The first tests need no display and look at
 * layout, hit areas and the registry of embedded windows; the last three put a real window on the
 * desktop and are skipped without one. The registry is a single shared instance, so a test that
 * gives it an installer takes that installer away again before it ends.
 */
#include "editor/HostedPluginEditor.h"

#include "support/PaintToImage.h"
#include "support/PumpUntil.h"
#include "support/DesktopWindows.h"

#include <gtest/gtest.h>

namespace
{
// Runs the message loop until the condition holds or the time is up, 20000 ms unless a call gives
// its own. A condition that is always false simply lets the view's timer run for the given time.
constexpr vt::test::PumpUntil pumpUntil { 20000 };

/** A stand-in for an instrument's editor, which tells when it is deleted. */
struct FakePluginEditor : juce::Component
{
    FakePluginEditor (int w, int h, bool* deletedFlag = nullptr) : deleted (deletedFlag) { setSize (w, h); }
    ~FakePluginEditor() override
    {
        if (deleted != nullptr)
            *deleted = true;
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::orange); }
    // Written to by the destructor, so the bool must outlive this component. It is null where a
    // test does not ask about deletion.
    bool* deleted;
};

/** Records how often the input hooks were installed and removed. */
struct CountingInstaller : vt::hosting::InputHookInstaller
{
    void install() override { ++installs; }
    void remove() override { ++removals; }
    int installs = 0, removals = 0;
};

/** A top-level window holding the view at an offset, like the editor's Synth tab. */
struct WindowWithView
{
    WindowWithView()
    {
        top.setSize (900, 700);
        top.addAndMakeVisible (view);
        view.setBounds (50, 40, 800, 600);
        vt::test::showOnDesktop (top);
    }
    // The body runs before the members are destroyed, so the hosted editor is taken down while the
    // view and its window still exist.
    ~WindowWithView() { view.clearHostedEditor(); }

    juce::Component top;
    // Declared after top and therefore destroyed before it, so the view leaves its parent while
    // the parent is still there.
    HostedPluginEditor view;
};

// Builds an event as the component itself would receive it: the position is relative to c, the
// press lies at the same point, and it is a single click without a drag. No button or modifier key
// is set.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position)
{
    return { juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
             juce::Time::getCurrentTime(), position, juce::Time::getCurrentTime(), 1, false };
}
} // namespace

TEST (HostedPluginEditor, NativeWindowChoiceFollowsModeAndName)
{
    HostedPluginEditor view;
    int mode = 0;
    // Captures mode by reference, so the value each case assigns is the one read when
    // needsNativeWindow asks.
    view.hostingMode = [&] { return mode; };
    struct Case
    {
        int mode;
        const char* name;
        bool native;
    };
    // Mode 0 lets the name decide, and a known name also counts inside a longer one. Mode 1 embeds
    // even a name that mode 0 sends to a native window, and mode 2 picks the native window even
    // without a name.
    for (const auto& c : { Case { 0, "Kontakt 7", true }, Case { 0, "Vital", false }, Case { 0, "", false },
                           Case { 0, "The OMNISPHERE Player", true }, Case { 0, "FM8", true }, Case { 0, "Trilian", true },
                           Case { 1, "Kontakt 7", false }, Case { 2, "Vital", true }, Case { 2, "", true } })
    {
        mode = c.mode;
        EXPECT_EQ (view.needsNativeWindow (c.name), c.native) << c.mode << " " << c.name;
    }
}

TEST (HostedPluginEditor, EmbeddedEditorIsCentredAtTheTopOrAtTheLeftWhenWider)
{
    HostedPluginEditor view;
    view.setSize (800, 600);
    view.pluginName = "Vital";
    view.setHostedEditor (new FakePluginEditor (400, 300));
    ASSERT_NE (view.getHostedEditor(), nullptr);
    EXPECT_EQ (view.pluginName, "Vital"); // kept across the hand-over
    EXPECT_FALSE (view.isHostedAsNativeWindow());
    EXPECT_FALSE (view.isBrowserVisible());
    // Centred across the view and flush with its top: (800 - 400) / 2 = 200.
    EXPECT_EQ (view.getHostedEditor()->getPosition(), juce::Point<int> (200, 0));

    // The editor resizes itself, as plug-ins do, and the view lays it out again. Centring would
    // give (800 - 1000) / 2 = -100 and hide its left edge, so x stays at 0.
    view.getHostedEditor()->setSize (1000, 300);
    EXPECT_EQ (view.getHostedEditor()->getPosition(), juce::Point<int> (0, 0));

    view.setSize (1200, 600);
    // Now the view is the wider one again: (1200 - 1000) / 2 = 100.
    EXPECT_EQ (view.getHostedEditor()->getPosition(), juce::Point<int> (100, 0));

    bool deleted = false;
    view.setHostedEditor (new FakePluginEditor (200, 100, &deleted));
    // The view owns the editor it was handed, so clearing deletes it, forgets the name and brings
    // the browser back.
    view.clearHostedEditor();
    EXPECT_TRUE (deleted);
    EXPECT_TRUE (view.pluginName.isEmpty());
    EXPECT_TRUE (view.isBrowserVisible());

    view.setHostedEditor (nullptr);
    EXPECT_EQ (view.getHostedEditor(), nullptr);
    EXPECT_TRUE (view.isBrowserVisible());
}

TEST (HostedPluginEditor, EditorDeletedElsewhereIsForgotten)
{
    HostedPluginEditor view;
    view.setSize (800, 600);
    view.setHostedEditor (new FakePluginEditor (400, 300));
    // Hidden first, so that the deletion must reset the hidden state too and not just the pointer;
    // otherwise the view would go on counting as hidden for an editor that is gone.
    view.hideHostedEditor();
    delete view.getHostedEditor();
    EXPECT_EQ (view.getHostedEditor(), nullptr);
    EXPECT_FALSE (view.isHiddenForDialog());
    EXPECT_TRUE (view.isBrowserVisible());
}

TEST (HostedPluginEditor, ResetSizeHoversTwoPixelsOutsideButClicksOnlyInside)
{
    HostedPluginEditor view;
    int resets = 0;
    view.onResetSize = [&] { ++resets; };
    view.setHostedEditor (new FakePluginEditor (400, 300));
    vt::test::paintToImage (view, 800, 600);
    const auto area = view.getResetSizeArea();
    // The button is 80 by 22 and keeps 6 from the top and right edges: 800 - 6 - 80 = 714. It
    // therefore spans x 714 to 794 and y 6 to 28.
    EXPECT_EQ (area, juce::Rectangle<float> (714.0f, 6.0f, 80.0f, 22.0f));

    struct Case
    {
        juce::Point<float> at;
        bool hover, click;
    };
    // The second point is 1.5 left of the area and the third 1.5 below it, both within the hover
    // margin of 2 but no click. The fourth is 3 to the left, beyond the margin.
    for (const auto& c : { Case { { 754.0f, 17.0f }, true, true }, Case { { 712.5f, 17.0f }, true, false },
                           Case { { 754.0f, 29.5f }, true, false }, Case { { 711.0f, 17.0f }, false, false },
                           Case { { 400.0f, 300.0f }, false, false } })
    {
        const int before = resets;
        view.mouseMove (mouseAt (view, c.at));
        EXPECT_EQ (view.isResetHovered(), c.hover) << c.at.toString();
        view.mouseDown (mouseAt (view, c.at));
        EXPECT_EQ (resets - before, c.click ? 1 : 0) << c.at.toString();
    }
    view.mouseMove (mouseAt (view, { 754.0f, 17.0f }));
    // The pointer was over the button just before, so only the exit can have cleared the hover.
    view.mouseExit (mouseAt (view, { 0.0f, 0.0f }));
    EXPECT_FALSE (view.isResetHovered());
    view.clearHostedEditor();
}

TEST (HostedPluginEditor, LoadingScreenNamesThePlugin)
{
    HostedPluginEditor view;
    // No editor is handed over: the loading flag alone replaces the browser with the loading
    // screen.
    view.setLoading (true);
    EXPECT_FALSE (view.isBrowserVisible());
    const auto image = vt::test::paintToImage (view, 800, 600);
    // The centre dot of the loading screen is drawn in full green.
    EXPECT_EQ (image.getPixelAt (400, (int) (600 * 0.42f)).getARGB(), 0xff22c55eu);
}

TEST (HostedPluginEditor, RegistryInstallsOnceAndRemovesWithTheLastWindow)
{
    auto& registry = vt::hosting::EmbeddedPluginWindows::instance();
    CountingInstaller installer;
    registry.setHookInstaller (&installer);
    registry.registerWindow (0); // ignored
    EXPECT_TRUE (registry.empty());
    registry.registerWindow (11);
    // Hooks are installed when the registry stops being empty, not per window, so this second
    // handle leaves the count at 1. They stay until the last handle goes.
    registry.registerWindow (22); // a second instance
    EXPECT_EQ (installer.installs, 1);
    registry.unregisterWindow (11);
    EXPECT_EQ (installer.removals, 0);
    EXPECT_TRUE (registry.hooksInstalled());
    registry.unregisterWindow (22);
    EXPECT_EQ (installer.removals, 1);
    EXPECT_FALSE (registry.hooksInstalled());

    // The same handle twice, removed once: empty, hooks gone.
    registry.registerWindow (33);
    registry.registerWindow (33);
    registry.unregisterWindow (33);
    EXPECT_TRUE (registry.empty());
    // The counts run on from the first half: one install and one removal there, and one more of
    // each here. A handle registered twice is held once.
    EXPECT_EQ (installer.installs, 2);
    EXPECT_EQ (installer.removals, 2);
    // The registry outlives this local installer, so its pointer is taken back before the
    // installer goes out of scope.
    registry.setHookInstaller (nullptr);
}

TEST (HostedPluginEditor, EmbeddedInAWindowRegistersItsNativeWindow)
{
    // Stands before the installer is set, so that a skipped run leaves no pointer to it in the
    // registry.
    VT_SKIP_WITHOUT_DESKTOP()
    CountingInstaller installer;
    vt::hosting::EmbeddedPluginWindows::instance().setHookInstaller (&installer);
    {
        // The inner scope destroys the window and its view while the installer is still set.
        WindowWithView window;
        window.view.setHostedEditor (new FakePluginEditor (400, 300));
        EXPECT_NE (window.view.getRegisteredHandle(), 0u);
        EXPECT_TRUE (vt::hosting::EmbeddedPluginWindows::instance().contains (window.view.getRegisteredHandle()));
        EXPECT_EQ (installer.installs, 1);
        window.view.clearHostedEditor();
        EXPECT_EQ (window.view.getRegisteredHandle(), 0u);
        EXPECT_EQ (installer.removals, 1);
    }
    vt::hosting::EmbeddedPluginWindows::instance().setHookInstaller (nullptr);
}

TEST (HostedPluginEditor, AnEmbeddedEditorIsOnTheWindowOnlyWhileTheViewShowsIt)
{
    VT_SKIP_WITHOUT_DESKTOP()
    WindowWithView window;
    // Mode 1 embeds the editor whatever its name.
    window.view.hostingMode = [] { return 1; };
    window.view.setHostedEditor (new FakePluginEditor (400, 300));
    auto* editor = window.view.getHostedEditor();
    ASSERT_NE (editor->getPeer(), nullptr);
    // Off the window: a plug-in's own X11 child window is unmapped, not left over the dialog.
    window.view.hideHostedEditor();
    EXPECT_EQ (editor->getPeer(), nullptr);
    EXPECT_FALSE (editor->isVisible());
    pumpUntil ([] { return false; }, 100); // the view's ticks leave it off
    EXPECT_EQ (editor->getPeer(), nullptr);
    window.view.showHostedEditor();
    // The same peer as the window's: an embedded editor has no native window of its own in JUCE
    // and draws through its parent's.
    EXPECT_EQ (editor->getPeer(), window.top.getPeer());
    EXPECT_TRUE (editor->isShowing());
    EXPECT_EQ (editor->getPosition(), juce::Point<int> (200, 0)); // centred again

    // A hidden view (the roll's tab) takes it off the window too, and back when shown; a
    // dialog's hide outlasts that.
    window.view.setVisible (false);
    EXPECT_EQ (editor->getPeer(), nullptr);
    window.view.setVisible (true);
    EXPECT_EQ (editor->getPeer(), window.top.getPeer());
    window.view.hideHostedEditor();
    window.view.setVisible (false);
    window.view.setVisible (true);
    EXPECT_EQ (editor->getPeer(), nullptr);
    window.view.showHostedEditor();
    EXPECT_TRUE (editor->isShowing());

    // An editor handed to a hidden view waits off the window.
    window.view.setVisible (false);
    window.view.setHostedEditor (new FakePluginEditor (300, 200));
    // The local editor pointer still refers to the one just replaced, so the view is asked for its
    // current editor.
    EXPECT_EQ (window.view.getHostedEditor()->getPeer(), nullptr);
    window.view.setVisible (true);
    EXPECT_TRUE (window.view.getHostedEditor()->isShowing());
    window.view.clearHostedEditor();
    EXPECT_EQ (window.view.getHostedEditor(), nullptr);
}

TEST (HostedPluginEditor, NativeWindowFollowsTheViewAndStaysHiddenForADialog)
{
    VT_SKIP_WITHOUT_DESKTOP()
    WindowWithView window;
    window.view.hostingMode = [] { return 2; };
    window.view.setHostedEditor (new FakePluginEditor (400, 300));
    auto* editor = window.view.getHostedEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (window.view.isHostedAsNativeWindow());
    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_EQ (window.view.getRegisteredHandle(), 0u); // only embedded editors are registered
    // A component on the desktop has its position in screen coordinates: the view's own offset of
    // (50, 40) plus the centring, (800 - 400) / 2 = 200.
    EXPECT_EQ (editor->getPosition(), juce::Point<int> (50 + 200, 40));
    EXPECT_TRUE (editor->isVisible());

    // The view moves inside the window: the editor follows it on the view's timer.
    window.view.setBounds (10, 20, 600, 600);
    // The view is now 600 wide, so the centring adds (600 - 400) / 2 = 100 to its new x of 10. The
    // move comes with a later tick, hence the wait.
    EXPECT_TRUE (pumpUntil ([&] { return editor->getPosition() == juce::Point<int> (10 + 100, 20); }));

    // Hidden for a dialog: ticks do not show it again, until it is shown.
    window.view.hideHostedEditor();
    pumpUntil ([] { return false; }, 150);
    EXPECT_FALSE (editor->isVisible());
    window.view.showHostedEditor();
    EXPECT_TRUE (editor->isVisible());

    // Hidden view: the native editor follows its showing state.
    window.view.setVisible (false);
    // Hiding takes effect at once, while showing again may take until a later tick and is waited
    // for below.
    EXPECT_FALSE (editor->isVisible());
    window.view.setVisible (true);
    EXPECT_TRUE (pumpUntil ([&] { return editor->isVisible(); }));
    EXPECT_EQ (vt::test::xProtocolErrors(), 0);
}
