/*
 * Checks how the editor window and its processor keep each other's state. Opening a window copies
 * size, view and loop from the processor into the editor and its roll; ticks and closing carry the
 * view back, unless a restored state is still waiting to be taken. The tests call tick()
 * themselves instead of waiting for the timer, so each exchange happens at a known point. Later
 * tests cover scaling inside a frame window, the Space key, the quick-start panel and generator
 * dialogs caught open by a restore. GlobalSettings is one shared instance, so tests that change it
 * hold a guard.
 */
#include "support/DesktopWindows.h"
#include "support/FrameworkAssertions.h"
#include "support/PumpUntil.h"
#include "support/TempFolder.h"
#include "support/SharedSettingsGuards.h"
#include "core/VeltrancioAudioProcessor.h"
#include "model/SketchLimits.h"
#include "services/GlobalSettings.h"
#include "editor/VeltrancioAudioProcessorEditor.h"
#include "generators/MouseEvents.h"
#include "pianoroll/PianoRollEditor.h"
#include "pianoroll/RollTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** A processor with its editor open; the editor is closed the way a host closes it. */
struct Window
{
    // Keeps only a reference, so the processor has to be declared before the Window and outlive
    // it.
    explicit Window (VeltrancioAudioProcessor& p) : processor (p) { open(); }
    ~Window() { close(); }

    // Call close() first if an editor is open: reset would destroy the old one without the
    // processor having been told.
    void open()
    {
        editor.reset (static_cast<VeltrancioAudioProcessorEditor*> (processor.createEditor()));
    }
    // JUCE expects editorBeingDeleted before the editor is destroyed, so the two steps must stay
    // in this order. The null check lets a test close the window itself and the destructor run
    // afterwards.
    void close()
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    }
    // References from here and from roll() die with the editor, so a test that closes and reopens
    // has to fetch them again.
    VeltrancioAudioProcessorEditor& e() { return *editor; }
    PianoRollEditor& roll() { return *editor->getPianoRoll(); }

    VeltrancioAudioProcessor& processor;
    std::unique_ptr<VeltrancioAudioProcessorEditor> editor;
};
} // namespace

TEST (EditorWindow, OpensAtTheSavedSizeRaisedToTheMinimum)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor fresh;
    {
        Window w (fresh);
        EXPECT_EQ (w.e().getWidth(), 1400);
        EXPECT_EQ (w.e().getHeight(), 850);
    }
    VeltrancioAudioProcessor small;
    // Both sides are under the 600 x 400 minimum, and each is raised to it.
    small.editorW = 500;
    small.editorH = 300;
    Window w (small);
    EXPECT_EQ (w.e().getWidth(), 600);
    EXPECT_EQ (w.e().getHeight(), 400);
}

TEST (EditorWindow, OnlyPianoRollSizesAtOrAboveTheMinimumAreSaved)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    p.useBuiltInSynth = true; // no quick-start panel
    Window w (p);
    w.e().setSize (1000, 700);
    EXPECT_EQ (p.editorW, 1000);
    EXPECT_EQ (p.editorH, 700);
    w.e().setActiveTab (VeltrancioAudioProcessorEditor::Tab::Synth);
    w.e().setSize (1200, 800);
    EXPECT_EQ (p.editorW, 1000) << "the synth tab's size is not the saved one";
    EXPECT_EQ (p.editorH, 700);
    // Goes back to the saved size before leaving the synth tab, so the final check compares with
    // 1000 x 700 whatever the tab change itself stores.
    w.e().setSize (1000, 700);
    w.e().setActiveTab (VeltrancioAudioProcessorEditor::Tab::PianoRoll);
    w.e().setSize (500, 300);
    EXPECT_EQ (p.editorW, 1000) << "below the minimum";
    EXPECT_EQ (p.editorH, 700);
}

TEST (EditorWindow, ReopeningRestoresTheWholeViewIncludingPitchDivisionAndTuning)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    Window w (p);
    auto& roll = w.roll();
    // These values differ from what a fresh roll would be expected to show, and no tick runs
    // before the close, so closing alone has to save them.
    roll.zoomX = 4.0f;
    roll.scrollX = 12.0f;
    roll.followMode = 2;
    roll.revealOn = true;
    roll.pitchDivision = 19;
    roll.tuningSnapOn = true;
    roll.tuningIndex = 5;
    roll.tuningReferenceHz = 432.0;
    roll.gridOpacity = 0.8f;
    roll.loopStartBar = 3.0;
    roll.loopCount = 2.0;
    roll.exprPanelHeight = 100;
    w.close();

    w.open();
    // A new roll object: the one referred to above was destroyed with its window.
    auto& again = w.roll();
    EXPECT_FLOAT_EQ (again.zoomX, 4.0f);
    EXPECT_FLOAT_EQ (again.scrollX, 12.0f);
    EXPECT_EQ (again.followMode, 2);
    EXPECT_TRUE (again.revealOn);
    EXPECT_EQ (again.pitchDivision, 19);
    EXPECT_TRUE (again.tuningSnapOn);
    EXPECT_EQ (again.tuningIndex, 5);
    EXPECT_DOUBLE_EQ (again.tuningReferenceHz, 432.0);
    EXPECT_FLOAT_EQ (again.gridOpacity, 0.8f);
    EXPECT_DOUBLE_EQ (again.loopStartBar, 3.0);
    EXPECT_DOUBLE_EQ (again.loopCount, 2.0);
    EXPECT_EQ (again.exprPanelHeight, 150) << "a saved 100 comes back as 150";
    EXPECT_TRUE (w.e().followButton.isVisible());
}

TEST (EditorWindow, ARestoredStateReachesTheOpenRollOnTheNextTick)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    Window w (p);
    // Stands in for a host restore: the values go straight into the processor, and the flag tells
    // the window to read them. 500 is out of range on purpose, to show that the roll clamps what
    // it takes.
    p.rollDisplay.pitchDivision = 500;
    p.rollView.zoomY = 2.0f;
    p.stateRestored = true;
    w.e().tick();
    EXPECT_EQ (w.roll().pitchDivision, 128) << "clamped to 1..128";
    EXPECT_FLOAT_EQ (w.roll().zoomY, 2.0f);
    EXPECT_FALSE (p.stateRestored.load());
    // With the flag down the copy runs the other way, from the roll to the processor. A tick that
    // mirrored first while the flag was still up would overwrite the restored values.
    w.roll().zoomX = 7.0f;
    w.e().tick();
    EXPECT_FLOAT_EQ (p.rollView.zoomX, 7.0f) << "every tick mirrors the view into the processor";
}

TEST (EditorWindow, TimerKeepsHeaderWidgetsInStep)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    Window w (p);
    auto& e = w.e();
    // Measured before the tick, because MPE mode is checked as a doubling of this width and not as
    // a fixed number.
    const int recordW = e.recordButton.getWidth();
    p.recordingState.mpeMode = true;
    p.recordingState.armed = true;
    p.midiOutputMode = 1;
    p.monoBendRange = 12;
    p.hostBpm = 125.8026;
    e.tick();
    EXPECT_EQ (e.recordButton.getWidth(), 2 * recordW);
    EXPECT_TRUE (e.recordButton.armed);
    EXPECT_TRUE (e.outputModePill.pitchWheelMode);
    EXPECT_EQ (e.outputModePill.bendRange, 12);
    EXPECT_EQ (e.bpmDisplay.getWidth(), 112);

    // The snapshot comes before the note, so that undo has the empty sketch to go back to.
    p.sketchStore.pushUndoSnapshot();
    p.sketchStore.addNote (60, 0.0, 1.0);
    e.tick();
    EXPECT_TRUE (e.undoButton.enabled);
    EXPECT_FALSE (e.redoButton.enabled);
    // The click acts on the store at once; no tick is needed before redo becomes available.
    vt::test::clickChild (e.undoButton);
    EXPECT_TRUE (p.sketchStore.canRedo());
}

TEST (EditorWindow, HostPlayheadIsMappedIntoTheSketch)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    Window w (p);
    w.roll().loopStartBar = 3.0;
    p.hostIsPlaying = true;
    // Counting bars from 1 with four beats each, bar 3 starts at (3 - 1) * 4 = 8, so host position
    // 8 is beat 0 of the sketch.
    p.hostPpqPosition = 8.0;
    w.e().tick();
    EXPECT_DOUBLE_EQ (w.roll().playheadBeat.load(), 0.0);
    EXPECT_TRUE (w.roll().isPlaying.load());
    EXPECT_TRUE (w.e().playButton.playing);
    p.hostIsPlaying = false;
    w.e().tick();
    EXPECT_FALSE (w.roll().isPlaying.load());
}

// A larger interface scale grows the window, title bar included, only as far as the display's
// work area and keeps it inside, whatever the screen's size.
TEST (EditorWindow, AScaleChangeGrowsTheWindowOnlyWithinTheWorkArea)
{
    VT_SKIP_WITHOUT_DESKTOP()
    const vt::test::TempFolder temp;
    // Made before the first change to the shared settings, so that it holds the values from before
    // the test.
    const vt::test::ScopedGlobalSettings keepSettings;
    GlobalSettings::getInstance().setUiScale (100);
    VeltrancioAudioProcessor p;
    Window w (p);
    juce::DocumentWindow frame ("Veltrancio", juce::Colours::black, juce::DocumentWindow::closeButton, false);
    frame.setUsingNativeTitleBar (false);
    // The frame does not own the editor, which Window deletes; the second argument fits the frame
    // around the editor's present size.
    frame.setContentNonOwned (&w.e(), true);
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The drawn title bar is part of the frame's height, so the difference is what the frame adds
    // to the editor.
    const int titleBar = frame.getHeight() - w.e().getHeight();
    // At most nine tenths of the work area, placed a twentieth in from its corner. On a 1920 wide
    // area the editor gets 1728, and 125 % of that would be 2160, so growth has to stop at the
    // edge; on a very large screen the caps of 2000 and 1200 leave room for all of it.
    w.e().setSize (std::min (2000, area.getWidth() * 9 / 10), std::min (1200, area.getHeight() * 9 / 10 - titleBar));
    frame.setTopLeftPosition (area.getX() + area.getWidth() / 20, area.getY() + area.getHeight() / 20);
    ASSERT_TRUE (vt::test::showOnDesktop (frame));
    // The right edge inside the frame, which is at least the editor's width, so exceeding it
    // proves growth.
    const auto before = w.e().getBounds().getBottomRight();

    w.roll().applyUiScale (125);
    EXPECT_EQ (GlobalSettings::getInstance().getUiScalePercent(), 125);
    EXPECT_TRUE (area.contains (frame.getBounds())) << frame.getBounds().toString() << " in " << area.toString();
    EXPECT_GT (w.e().getWidth(), before.x) << "it still grows where there is room";
    // Only the editor scales; the title bar keeps its height.
    EXPECT_EQ (frame.getHeight() - w.e().getHeight(), titleBar);
    // Lets go of the editor while both still exist, since Window closes it separately.
    frame.clearContentComponent();
}

namespace
{
/** Like the standalone application's window: no limits of its own, every size it is given
    goes through the constrainer of the editor inside it. */
struct AsksTheEditorsLimits final : juce::ComponentBoundsConstrainer
{
    AsksTheEditorsLimits (juce::ResizableWindow& w, juce::AudioProcessorEditor& e) : window (w), editor (e) {}

    // The editor's limits apply to its own size, not to the frame's. The border is taken off, the
    // editor's constrainer corrects the rest in place, and the border is put back: with a border
    // of 4 a side, a 308 wide frame asks for 300, gets 600 and ends at 608. Without a constrainer
    // the bounds come out unchanged.
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                      bool top, bool left, bool bottom, bool right) override
    {
        const auto frame = window.getContentComponentBorder();
        auto inner = frame.subtractedFrom (bounds);
        // Fetched on each call and not stored, so limits changed by a new scale apply at the next
        // resize.
        if (auto* c = editor.getConstrainer())
            c->checkBounds (inner, frame.subtractedFrom (previous), limits, top, left, bottom, right);
        bounds = frame.addedTo (inner);
    }

    juce::ResizableWindow& window;
    juce::AudioProcessorEditor& editor;
};
} // namespace

// A window that keeps no limits of its own takes the scaled minimum from the editor: every
// change of scale scales the editor from its size before the change, no framework assertion is
// raised, and the window cannot then be made smaller than the minimum at that scale.
TEST (EditorWindow, AScaleChangeSetsTheMinimumWhereTheWindowKeepsIt)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    GlobalSettings::getInstance().setUiScale (100);
    VeltrancioAudioProcessor p;
    p.editorW = 700;
    p.editorH = 500;
    Window w (p);
    juce::ResizableWindow window ("Veltrancio", false);
    AsksTheEditorsLimits asks (window, w.e());
    window.setConstrainer (&asks);
    window.setContentNonOwned (&w.e(), true);
    window.setResizable (true, false);
    ASSERT_EQ (w.e().getWidth(), 700);

    struct Step
    {
        int percent, width, height;
    };
    // Each size is the previous one times the ratio of the scales: 700 * 125 / 100 = 875, then 875
    // * 150 / 125 = 1050. The way back down ends at exactly 700 x 500, so no rounding builds up.
    const Step steps[] { { 125, 875, 625 }, { 150, 1050, 750 }, { 125, 875, 625 }, { 100, 700, 500 } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.percent) + " %");
        // Made anew for each step, so a report belongs to the change of scale just made.
        const vt::test::FrameworkAssertions assertions;
        w.roll().applyUiScale (step.percent);
        EXPECT_TRUE (assertions.reports().isEmpty()) << assertions.reports().joinIntoString ("\n");
        EXPECT_EQ (w.e().getWidth(), step.width);
        EXPECT_EQ (w.e().getHeight(), step.height);

        // The 600 x 400 minimum times percent / 100: at 125 % it is 750 x 500.
        const int minW = 6 * step.percent, minH = 4 * step.percent;
        window.setBoundsConstrained (window.getBounds().withSize (300, 200));
        EXPECT_EQ (w.e().getWidth(), minW) << "the window shrinks to the minimum and no further";
        EXPECT_EQ (w.e().getHeight(), minH);
        // One pixel too narrow but tall enough: the width alone must be raised.
        window.setBoundsConstrained (window.getBounds().withSize (minW - 1, minH + 50));
        EXPECT_EQ (w.e().getWidth(), minW);
        // Back to the size of the step, for the next one to scale.
        w.e().setSize (step.width, step.height);
    }
    window.clearContentComponent();
}

TEST (EditorWindow, NarrowWindowHidesFollowAndReveal)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    Window w (p);
    // 700 is above the minimum width of 600, so the buttons give way at a size the window is
    // allowed to have. The layout follows setSize directly, without a tick.
    w.e().setSize (700, 500);
    EXPECT_FALSE (w.e().followButton.isVisible());
    EXPECT_FALSE (w.e().revealButton.isVisible());
    w.e().setSize (1400, 850);
    EXPECT_TRUE (w.e().followButton.isVisible());
}

TEST (EditorWindow, AnEditTheSketchHasNoRoomForIsToldOnTheRoll)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    p.useBuiltInSynth = true; // no quick-start panel
    Window w (p);
    w.e().tick();
    // The hint must not be there already, or the later check would prove nothing.
    ASSERT_NE (w.roll().hintTitle, "The sketch is full");

    // Slice lists count toward the sketch's bound as points do, at a seventh of the memory:
    // two notes fit, a third would take the sketch past the bound.
    NoteData n;
    n.Chop.CSlice.assign (vt::sketch_limits::maxPointsPerCurve, 0.5);
    p.sketchStore.replaceNotes ({ n, n });
    // The note is refused whole and the count stays at 2; the window learns of the refusal at its
    // next tick.
    p.sketchStore.insertNote (n);
    ASSERT_EQ (p.sketchStore.getNumNotes(), 2u);
    w.e().tick();
    EXPECT_EQ (w.roll().hintTitle, "The sketch is full");

    // A window opened later does not tell of that edit again, only of the next one.
    w.close();
    // The new window starts from the refusals that have already happened, so its first tick has
    // nothing new to tell.
    w.open();
    w.e().tick();
    EXPECT_NE (w.roll().hintTitle, "The sketch is full");
    p.sketchStore.insertNote (n);
    w.e().tick();
    EXPECT_EQ (w.roll().hintTitle, "The sketch is full");
}

TEST (EditorWindow, SpaceShowsWhyItCannotPlayOrTogglesPlayback)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    Window w (p);
    const juce::KeyPress space (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, ' ');
    // A key the editor has no use for is reported as not handled.
    EXPECT_FALSE (w.e().keyPressed (juce::KeyPress ('a')));

    // Both obstacles are set together to show which is told first: the disabled output, and the
    // playing host only once output is on. The key counts as handled even when nothing can play.
    p.outputEnabled = false;
    p.hostIsPlaying = true;
    EXPECT_TRUE (w.e().keyPressed (space));
    EXPECT_EQ (w.roll().hintTitle, "Output is disabled");
    EXPECT_FALSE (p.localPlayActive.load());

    p.outputEnabled = true;
    EXPECT_TRUE (w.e().keyPressed (space));
    EXPECT_EQ (w.roll().hintTitle, "Pause the DAW to use plugin playback");
    EXPECT_FALSE (p.localPlayActive.load());

    p.hostIsPlaying = false;
    w.roll().spaceBarDAW = true; // no host window reachable here: the plug-in plays itself
    EXPECT_TRUE (w.e().keyPressed (space));
    EXPECT_TRUE (p.localPlayActive.load());
    EXPECT_TRUE (w.e().keyPressed (space));
    EXPECT_FALSE (p.localPlayActive.load());

    // A host that takes transport requests gets one for each Space; the sketch stays still.
    int requests = 0;
    // Adds 100 for a request of another kind, so that one could not pass for a toggle in the
    // counts below.
    p.onHostTransportRequest = [&requests] (HostTransportRequest r) { requests += r == HostTransportRequest::togglePlay ? 1 : 100; };
    EXPECT_TRUE (w.e().keyPressed (space));
    EXPECT_TRUE (w.e().keyPressed (space));
    EXPECT_EQ (requests, 2);
    EXPECT_FALSE (p.localPlayActive.load());

    // A held Space repeats its press: one request until the window sees it released.
    auto keys = std::make_shared<vt::test::FakeRollEnvironment::Shared>();
    w.roll().setEnvironment (std::make_unique<vt::test::FakeRollEnvironment> (keys));
    w.e().keyStateChanged (false); // the last press's release
    keys->spaceDown = true;
    // Five presses with the key down add a single request, taking the count from 2 to 3.
    for (int press = 0; press < 5; ++press)
        EXPECT_TRUE (w.e().keyPressed (space));
    EXPECT_EQ (requests, 3);
    keys->spaceDown = false;
    // The window looks at the key only when told that the key state changed, so clearing spaceDown
    // needs this call to count as a release.
    w.e().keyStateChanged (false);
    keys->spaceDown = true;
    EXPECT_TRUE (w.e().keyPressed (space));
    EXPECT_EQ (requests, 4);
}

TEST (EditorWindow, QuickStartOpensOncePerWindowAndGotItStoresTheTickedBox)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    auto& settings = GlobalSettings::getInstance();
    settings.showSynthQuickStart = true;
    VeltrancioAudioProcessor p;
    // The quick-start panel appears only when the built-in synth is off.
    p.useBuiltInSynth = false;
    Window w (p);
    auto& e = w.e();
    using Tab = VeltrancioAudioProcessorEditor::Tab;
    e.setActiveTab (Tab::Synth);
    ASSERT_TRUE (e.quickStartVisible);
    EXPECT_TRUE (e.hostedPluginEditor.isVisible()); // nothing loaded: the synth browser
    EXPECT_FALSE (e.builtInSynthPanel.isVisible());
    EXPECT_EQ (e.builtInSynthPanel.getName(), "BuiltInSynthPanel");

    // Read after the tab change, so the positions match the size the window has on the synth tab.
    const float W = static_cast<float> (e.getWidth()), H = static_cast<float> (e.getHeight());
    // Top left corner of the 560 x 520 panel centred in the window; for 1400 x 850 that is (420,
    // 165). The clicks below are offsets from it, with a margin of 32 to the panel's edges.
    const float px = (W - 560) / 2, py = (H - 520) / 2;
    e.handleQuickStartClick (px + 100, py + 100);
    EXPECT_TRUE (e.quickStartVisible) << "the panel's body does nothing";
    e.handleQuickStartClick (px + 32 + 5, py + 520 - 32 - 36 + 10);
    EXPECT_TRUE (e.quickStartDontShowAgain);
    e.handleQuickStartClick (px + 560 - 32 - 60, py + 520 - 32 - 18); // "Got it"
    EXPECT_FALSE (e.quickStartVisible);
    EXPECT_FALSE (settings.showSynthQuickStart);

    // Turned on again so that only the window's own memory of having shown the panel can keep it
    // closed.
    settings.showSynthQuickStart = true;
    e.setActiveTab (Tab::PianoRoll);
    e.setActiveTab (Tab::Synth);
    EXPECT_FALSE (e.quickStartVisible) << "once per window";
    e.handleQuickStartClick (1, 1);
}

TEST (EditorWindow, ClosingDuringARenderSwitchesTheOutputBackOn)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    Window w (p);
    // No render runs here; the three flags are set by hand to what a render in progress leaves,
    // with output off so that the close has something to undo.
    p.outputEnabled = false;
    p.offlineRenderActive = true;
    w.e().renderInProgress = true;
    w.close();
    EXPECT_TRUE (p.outputEnabled.load());
    EXPECT_FALSE (p.offlineRenderActive.load());
}

TEST (EditorWindow, BendRangeIsSeededFromTheDefaultOnlyForAFreshInstance)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    auto& settings = GlobalSettings::getInstance();
    const int previous = settings.pitchBendRange.load();
    // 24 serves as a default that is easily told from the 96 stored in the project below.
    settings.pitchBendRange = 24;
    {
        VeltrancioAudioProcessor fresh;
        Window w (fresh);
        EXPECT_EQ (fresh.mpePitchBendRange.load(), 24);
    }
    VeltrancioAudioProcessor project;
    juce::MemoryBlock state;
    project.mpePitchBendRange = 96;
    project.getStateInformation (state);
    VeltrancioAudioProcessor restored;
    restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    // Checked before a window exists, so a wrong value afterwards could only come from opening it.
    ASSERT_EQ (restored.mpePitchBendRange.load(), 96);
    {
        Window w (restored);
        EXPECT_EQ (restored.mpePitchBendRange.load(), 96) << "the project's range stays";
    }
    settings.pitchBendRange = previous;
}

TEST (EditorWindow, ARestoreTheWindowHasNotTakenYetWinsOverTheClosingWindow)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor project;
    project.loopStartBar = 5.0;
    project.loopCount = 3.0;
    project.rollView.exprPanelHeight = 300;
    juce::MemoryBlock state;
    project.getStateInformation (state);

    VeltrancioAudioProcessor p;
    Window w (p);
    // The starting values differ from the project's 5.0 and 300, so a closing window that wrote
    // its own back would be noticed.
    ASSERT_EQ (w.roll().loopStartBar, 1.0);
    ASSERT_EQ (w.roll().exprPanelHeight, 150);
    // The host loads the project and closes the window before the window's next tick.
    p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    w.close();
    EXPECT_EQ (p.loopStartBar.load(), 5.0);
    EXPECT_EQ (p.loopCount.load(), 3.0);
    EXPECT_EQ (p.rollView.exprPanelHeight, 300);

    w.open();
    EXPECT_EQ (w.roll().loopStartBar, 5.0);
    EXPECT_EQ (w.roll().loopCount, 3.0);
    EXPECT_EQ (w.roll().exprPanelHeight, 300);

    // Without a restore pending, the closing window keeps what the musician changed in it.
    w.e().tick(); // the reopened window takes the restore
    w.roll().loopStartBar = 7.0;
    w.roll().exprPanelHeight = 220;
    w.close();
    EXPECT_EQ (p.loopStartBar.load(), 7.0);
    EXPECT_EQ (p.rollView.exprPanelHeight, 220);
}

TEST (EditorWindow, AStateRestoredWhileADialogPreviewsClosesItWritingNothingOverTheLoadedSketch)
{
    using vt::roll::CommandId;
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor project;
    project.sketchStore.addNote (48, 0.0, 4.0);
    project.sketchStore.addNote (55, 2.0, 2.0);
    juce::MemoryBlock state;
    project.getStateInformation (state);

    // Posts a message and pumps until it has run. Messages run in the order they were posted, so
    // work deferred before the call is finished when it returns true. The flag is shared so that
    // the posted lambda stays valid even if the wait gives up first.
    const auto flush = [] {
        auto ran = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([ran] { *ran = true; });
        return vt::test::PumpUntil { 20000 }([ran] { return *ran; });
    };
    // Synchronous notification runs the slider's handlers inside the call, without waiting for the
    // message loop.
    const auto slide = [] (auto& slider, double value) { slider.setValue (value, juce::sendNotificationSync); };
    // What differs between the generators: the command that opens the dialog, how to find it (null
    // once closed), and a slider to move. turn does not check for null, so it may run only while
    // the dialog is open.
    struct Kind
    {
        const char* name;
        CommandId launch;
        std::function<GeneratorDialog*(PianoRollEditor&)> dialog;
        std::function<void (PianoRollEditor&)> turn;
    };
    const Kind kinds[] = {
        { "Strum", CommandId::strumDialog, [] (PianoRollEditor& r) -> GeneratorDialog* { return r.strumDialog.get(); },
          [slide] (PianoRollEditor& r) { slide (r.strumDialog->amountSlider, 1.0); } },
        { "Unison", CommandId::unison, [] (PianoRollEditor& r) -> GeneratorDialog* { return r.unisonDialog.get(); },
          [slide] (PianoRollEditor& r) { slide (r.unisonDialog->detuneSlider, 5.0); } },
        { "Ramp", CommandId::rampDialog, [] (PianoRollEditor& r) -> GeneratorDialog* { return r.rampDialog.get(); },
          [slide] (PianoRollEditor& r) { slide (r.rampDialog->depthSlider, 12.0); } },
    };
    for (const auto& k : kinds)
    {
        SCOPED_TRACE (k.name);
        VeltrancioAudioProcessor p;
        p.useBuiltInSynth = true; // no quick-start panel
        for (const int pitch : { 60, 64, 67 })
            p.sketchStore.addNote (pitch, 1.0, 2.0);
        Window w (p);
        auto& roll = w.roll();
        roll.helpOverlayOpen = false;
        // The roll must hold the three notes before selectAll, and the selection must exist before
        // the dialog is launched on it.
        roll.syncFromStore();
        roll.commandTable.run (CommandId::selectAll, roll);
        roll.commandTable.run (k.launch, roll);
        ASSERT_TRUE (flush());
        auto* open = k.dialog (roll);
        ASSERT_NE (open, nullptr);
        k.turn (roll);
        ASSERT_TRUE (flush());
        // Copies, because the originals go away with the dialog; calling them later plays the part
        // of an answer that arrives too late.
        const auto apply = open->onApply;
        const auto cancel = open->onCancel;

        // The host restores a project; the window takes it at its next tick.
        p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        // Taken before the tick. The project has two notes and the dialog was launched on three,
        // so a dialog that put its own notes back on closing would show up in the comparison.
        const auto loaded = p.sketchStore.getNotes();
        ASSERT_EQ (loaded.size(), 2u);
        w.e().tick();
        EXPECT_EQ (k.dialog (roll), nullptr) << "the dialog has closed";
        EXPECT_EQ (p.sketchStore.getNotes(), loaded);

        // Nothing of the closed dialog writes its launch-time notes over the loaded ones.
        cancel();
        apply();
        roll.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        // Runs whatever the late calls may have posted, so that a delayed write would be caught as
        // well.
        ASSERT_TRUE (flush());
        EXPECT_EQ (p.sketchStore.getNotes(), loaded);
    }
}
