/*
 * Drives the trigger dialog and its curve editor as a user would, on a roll attached to a real
 * processor. Presses go to rectangles taken from the last paint, menus and prompts are answered
 * through stored callbacks, and results are read from the dialog, the roll and the processor.
 * Reports from the audio thread are imitated by storing into the processor's atomics and then
 * calling the dialog's timer by hand, so no test waits for a timer. Dialogs are deleted by posted
 * messages, which is why teardown and window changes run the message loop. Two tests at the end
 * use a curve editor on its own, without a roll or dialog.
 */
#include "pianoroll/ToolPressSupport.h"
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/panels/trigger/MidiTriggerDialog.h"
#include "pianoroll/panels/trigger/ModCurveEditor.h"
#include "pianoroll/panels/trigger/TriggerDialogLogic.h"
#include "pianoroll/tools/ChromePressTestSupport.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

using vt::test::findItem;
using vt::test::menuItems;
namespace td = vt::trigger::dialog;

namespace
{
/** A roll in trigger mode on a processor, with the dialog opened from the toolbar. */
struct TriggerFixture : vt::test::ChromeFixture
{
    // Mode 1 is trigger mode. It is set before the paint, so that playbackSettingsButtonBounds is
    // there for open() to press.
    TriggerFixture()
    {
        roll.attachProcessor (processor);
        roll.setPreviewSink (&sink);
        roll.setPlaybackModeFromControl (1);
        paint();
    }
    ~TriggerFixture()
    {
        // The dialog works on the processor, and the processor is a member of this struct, so it
        // goes before the base that holds the roll. Closing here, while both still exist, lets the
        // dialog hand over its cues to a living processor.
        roll.closeMidiTriggerDialog();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10); // posted deletions
    }

    // Presses the toolbar button, which toggles: with the dialog already open this would close it,
    // and paintDialog() would then have nothing to paint. The paint gives the dialog's rectangles
    // their places for the first press.
    void open()
    {
        pressAt (roll.playbackSettingsButtonBounds);
        paintDialog();
    }
    // Requires an open dialog, because the pointer is null after a close. Tests keep no use of the
    // returned reference past that point.
    MidiTriggerDialog& dialog() { return *roll.triggerDialog; }
    void paintDialog() { vt::test::paintToImage (dialog(), dialog().getWidth(), dialog().getHeight()); }
    // Presses the middle of a rectangle and paints again, so that the next press finds current
    // places. The dialog must survive the press: presses that close it go straight to
    // dialog().pressAt() instead. The rectangle is taken by value because the paint may overwrite
    // the member it came from.
    void pressDialog (juce::Rectangle<float> r, juce::ModifierKeys m = {})
    {
        dialog().pressAt (r.getCentre(), m);
        paintDialog();
    }
    juce::Rectangle<float> cueBox (const std::vector<juce::Rectangle<float>>& list, int i) { return list[static_cast<size_t> (i)]; }
    // Answers the menu shown last with an item id, then paints so the rows show the result. A menu
    // has to be open before this is called.
    void answerMenu (int id)
    {
        menuDone (id);
        paintDialog();
    }
    // Answers the text prompt opened last, in the same way.
    void answerPrompt (const juce::String& text)
    {
        promptDone (text);
        paintDialog();
    }

    VeltrancioAudioProcessor processor;
};

constexpr vt::test::PumpUntil pumpUntil { 20000 };
} // namespace

TEST (TriggerDialog, TheToolbarButtonOpensAndClosesItAndEscapeWithoutModifiersCloses)
{
    TriggerFixture f;
    f.open();
    ASSERT_NE (f.roll.triggerDialog, nullptr);
    EXPECT_EQ (f.roll.midiTriggerDialog, f.roll.triggerDialog.get());
    EXPECT_EQ (f.dialog().getParentComponent(), &f.roll);
    // The dialog is 600 by 580 on a roll of 1400 by 800: its right edge stays 52 px from the
    // roll's, which puts x at 748, and it is centred in height at y 110.
    EXPECT_EQ (f.dialog().getBounds(), juce::Rectangle<int> (1400 - 652, (800 - 580) / 2, 600, 580));

    // It starts with one cue, handed over with the first change or at close.
    ASSERT_EQ (f.dialog().cues.size(), 1u);
    EXPECT_TRUE (f.dialog().cues[0].anyKey);
    EXPECT_EQ (f.dialog().cues[0].name, "Trigger 1");
    // The starting cue exists in the dialog alone so far; the processor has none until the
    // handover.
    EXPECT_TRUE (f.processor.triggerCues.empty());

    f.pressAt (f.roll.playbackSettingsButtonBounds);
    EXPECT_EQ (f.roll.triggerDialog, nullptr);
    EXPECT_EQ (f.roll.midiTriggerDialog, nullptr);
    ASSERT_EQ (f.processor.triggerCues.size(), 1u) << "handed over at close";
    // The cue has to reach both the processor's list and the setup it publishes from that list.
    EXPECT_EQ (f.processor.triggerSetup.acquire().cues.size(), 1u);

    f.open();
    // A false return leaves the key for others to handle.
    EXPECT_FALSE (f.dialog().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_NE (f.roll.triggerDialog, nullptr) << "Ctrl+Escape does not close";
    EXPECT_TRUE (f.dialog().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (f.roll.triggerDialog, nullptr);
    EXPECT_EQ (f.roll.midiTriggerDialog, nullptr);

    f.open();
    f.dialog().pressAt (f.dialog().closeBounds.getCentre());
    EXPECT_EQ (f.roll.midiTriggerDialog, nullptr);
    // The condition never becomes true, so the pump runs until its limit instead of stopping
    // early.
    pumpUntil ([] { return false; }, 1000); // the posted deletion runs without touching anything else
}

// The mode chosen on the toolbar while the dialog is open stays when the dialog changes or
// closes: the dialog hands the flag back to the processor each time.
TEST (TriggerDialog, TheModeChosenWhileItIsOpenStaysAfterAChangeAndTheClose)
{
    TriggerFixture f;
    f.open();
    ASSERT_NE (f.roll.triggerDialog, nullptr);
    // The dialog was opened in trigger mode. If it handed back a flag remembered from then, the
    // next line would switch the roll to mode 1 again.
    f.roll.setPlaybackModeFromControl (0);
    f.roll.applyTriggerDialogChanges();
    EXPECT_EQ (f.roll.playbackMode, 0) << "after a change in the dialog";
    f.dialog().pressAt (f.dialog().closeBounds.getCentre());
    ASSERT_EQ (f.roll.midiTriggerDialog, nullptr);
    EXPECT_EQ (f.roll.playbackMode, 0);
    // The mode and the trigger flag are separate atomics and must agree after the close.
    EXPECT_EQ (f.processor.playbackMode.load(), 0);
    EXPECT_FALSE (f.processor.triggerEnabled.load());

    // Back in trigger mode the gear opens the dialog again; it closes in trigger mode.
    f.roll.setPlaybackModeFromControl (1);
    f.open();
    ASSERT_NE (f.roll.triggerDialog, nullptr);
    f.dialog().pressAt (f.dialog().closeBounds.getCentre());
    EXPECT_EQ (f.roll.playbackMode, 1);
    EXPECT_TRUE (f.processor.triggerEnabled.load());
}

TEST (TriggerDialog, AddTriggerTakesTheSelectedNotesAndStopsAtEight)
{
    TriggerFixture f;
    // The notes cover beats 8 to 10 and 12 to 13.5. The cue spans the whole selection, including
    // the gap, so it runs from 8 to 13.5.
    const int a = f.addNote (60, 8.0, 2.0);
    const int b = f.addNote (62, 12.0, 1.5);
    f.roll.selectedNoteIds = { a, b };
    f.open();
    f.pressDialog (f.dialog().addTriggerBounds);
    ASSERT_EQ (f.dialog().cues.size(), 2u);
    // A reference into the cue list, valid only until the next cue is added; the checks on it
    // therefore come before the next press.
    const auto& cue = f.dialog().cues[1];
    EXPECT_EQ (td::barBeatText (cue.beat), "3:1.0");
    EXPECT_EQ (td::barBeatText (cue.endBeat), "4:2.5");
    EXPECT_EQ (f.dialog().selectedCue, 1);
    EXPECT_EQ (f.processor.triggerCues, f.dialog().cues) << "every change is handed over";

    f.roll.selectedNoteIds.clear();
    // Without a selection the new cue starts at 0, and its negative end means it has none of its
    // own.
    f.pressDialog (f.dialog().addTriggerBounds);
    EXPECT_DOUBLE_EQ (f.dialog().cues[2].beat, 0.0);
    EXPECT_LT (f.dialog().cues[2].endBeat, 0.0);
    f.pressDialog (f.dialog().addTriggerBounds);
    EXPECT_EQ (f.dialog().cues[3].note, 51);
    EXPECT_EQ (f.dialog().cues[3].name, "Trigger 4");
    // Bounded: a button that stops adding must fail the test, not hang it.
    for (int press = 0; press < 8 && f.dialog().cues.size() < 8; ++press)
    {
        // A scroll far past the end is brought back to the last position by the paint, which also
        // puts the button's rectangle in view for the press.
        f.dialog().cueScroll = 1.0e6f; // the button sits below the last row
        f.paintDialog();
        f.pressDialog (f.dialog().addTriggerBounds);
    }
    ASSERT_EQ (f.dialog().cues.size(), 8u);
    EXPECT_TRUE (f.dialog().addTriggerBounds.isEmpty()) << "no button at eight cues";
}

TEST (TriggerDialog, RulerDragOfTheSelectedCuesEndReachesTheDialogAndTheProcessor)
{
    TriggerFixture f;
    f.open();
    auto& d = f.dialog();
    // The cue is changed directly in the dialog, so the drag below also shows that the ruler works
    // from the dialog's values and not from an older copy.
    d.cues[0].beat = 1.0;
    d.cues[0].endBeat = 3.0;
    d.cues[0].loopDur = 2.0;
    d.selectedCue = 0;
    vt::test::pickTool (f.roll, RollTool::select);
    f.roll.zoomX = 8.0f;
    // The length is computed again after the zoom is set, before beats are turned into x positions
    // for the drag.
    f.roll.timelineBeats = f.roll.computeTimelineLength();
    // Five pixels above the grid's top is in the ruler.
    const float y = static_cast<float> (f.roll.gridTop) - 5.0f;
    f.press (f.roll.beatToX (3.0), y);
    f.drag (f.roll.beatToX (5.0), y);
    f.release (f.roll.beatToX (5.0), y);
    EXPECT_DOUBLE_EQ (d.cues[0].endBeat, 5.0);
    f.paintDialog();
    // Beat 5 is one full bar plus one beat, so it reads bar 2, beat 2.
    EXPECT_EQ (td::barBeatText (d.cues[0].endBeat), "2:2.0");
    EXPECT_DOUBLE_EQ (f.processor.triggerSetup.acquire().cues[0].endBeat, 5.0);
}

TEST (TriggerDialog, KeyLearnFollowsItsCueAndEndsWithTheLearnedKey)
{
    TriggerFixture f;
    // Set before the dialog opens. It gives the learn a state to return to that differs from the
    // one it needs: trigger handling off.
    f.processor.triggerEnabled.store (false); // the dialog's copy: trigger handling off
    f.open();
    auto& d = f.dialog();
    f.pressDialog (d.addTriggerBounds);
    ASSERT_EQ (d.cues.size(), 2u);
    const int noteBefore = d.cues[1].note;

    // Learn on the second cue, then stop: the note stays and the mode goes back.
    f.pressDialog (f.cueBox (d.cueKeyBounds, 1));
    ASSERT_NE (findItem (menuItems (f.shownMenu), "LEARN (play a key)"), nullptr);
    // The same id starts and stops a learn; which it does depends on whether this cue is learning
    // at the time.
    f.answerMenu (td::keyLearn);
    EXPECT_EQ (f.processor.triggerLearnCue.load(), 1);
    EXPECT_EQ (f.processor.playbackMode.load(), 1) << "learning needs trigger handling";
    f.pressDialog (f.cueBox (d.cueKeyBounds, 1));
    EXPECT_NE (findItem (menuItems (f.shownMenu), "Stop Learning"), nullptr);
    f.answerMenu (td::keyLearn);
    // -1 means that no cue is learning.
    EXPECT_EQ (f.processor.triggerLearnCue.load(), -1);
    EXPECT_EQ (f.processor.playbackMode.load(), 0);
    EXPECT_EQ (d.cues[1].note, noteBefore);

    // Deleting the first cue while the second learns: the learn moves with it.
    f.pressDialog (f.cueBox (d.cueKeyBounds, 1));
    f.answerMenu (td::keyLearn);
    f.pressDialog (f.cueBox (d.cueDeleteBounds, 0));
    ASSERT_EQ (d.cues.size(), 1u);
    EXPECT_EQ (d.learnCueIndex, 0) << "still WAITING, now on the first row";
    // The index has to move in the processor too. If it stayed at 1, the learned key would be
    // reported for a row that no longer exists.
    EXPECT_EQ (f.processor.triggerLearnCue.load(), 0);

    // The audio thread learns key 62 for cue 0; the dialog's timer takes it in.
    f.processor.learnedTriggerKey.store ((0 << 8) | 62);
    f.processor.triggerLearnCue.store (-1);
    d.timerCallback();
    EXPECT_EQ (d.cues[0].note, 62);
    // A learned key replaces "any key"; otherwise the cue would go on answering to every note.
    EXPECT_FALSE (d.cues[0].anyKey);
    EXPECT_EQ (d.lastLearnedCue, 0);
    EXPECT_EQ (d.learnCueIndex, -1);

    // Closing during a learn abandons it and leaves the mode at the trigger switch.
    f.pressDialog (f.cueBox (d.cueKeyBounds, 0));
    f.answerMenu (td::keyLearn);
    // The close ends a learn that has no key yet. The key 62 from the finished learn has to
    // survive it.
    f.roll.closeMidiTriggerDialog();
    EXPECT_EQ (f.processor.triggerLearnCue.load(), -1);
    EXPECT_EQ (f.processor.playbackMode.load(), 0);
    EXPECT_EQ (f.processor.triggerCues[0].note, 62);
}

TEST (TriggerDialog, EndPromptAndMenusChangeOnlyOnValidAnswers)
{
    TriggerFixture f;
    f.open();
    auto& d = f.dialog();
    d.cues[0].beat = 4.0;
    f.paintDialog();
    // Goes the whole way to an end beat: press the end field, choose the custom entry, then answer
    // the prompt it opens. Both callbacks are set anew on each call.
    const auto endPrompt = [&f, &d] (const juce::String& text) {
        f.pressDialog (f.cueBox (d.cueEndBounds, 0));
        f.answerMenu (td::endCustom);
        EXPECT_EQ (f.promptTitle, "Set End Beat");
        f.answerPrompt (text);
    };
    // "2" is a good number but lies before the start at 4; the other two are not finite numbers.
    // The end stays negative, as it was.
    for (const char* bad : { "2", "abc", "inf" })
    {
        endPrompt (bad);
        EXPECT_LT (d.cues[0].endBeat, 0.0) << bad;
    }
    endPrompt ("20");
    EXPECT_EQ (td::barBeatText (d.cues[0].endBeat), "6:1.0");
    // The loop length is set along with the end: 20 - 4 = 16.
    EXPECT_DOUBLE_EQ (d.cues[0].loopDur, 16.0);

    // "abc" as a start beat leaves the start where it was.
    f.pressDialog (f.cueBox (d.cueStartBounds, 0));
    f.answerPrompt ("abc");
    EXPECT_DOUBLE_EQ (d.cues[0].beat, 4.0);

    // A menu answered after its cue was deleted changes nothing.
    f.pressDialog (f.cueBox (d.cueBackBounds, 0));
    // Deletes the cue behind the open menu. Its callback still refers to row 0, so it has to check
    // that the row exists before it writes.
    d.deleteCue (0);
    f.answerMenu (1);
    EXPECT_TRUE (d.cues.empty());
}

TEST (TriggerDialog, MatrixRowsScrollAndNewRoutesShowTheirDefaults)
{
    TriggerFixture f;
    f.open();
    auto& d = f.dialog();
    f.pressDialog (d.matrixHeaderBounds);
    ASSERT_TRUE (d.matrixOpen());
    f.pressDialog (d.addRouteBounds);
    ASSERT_EQ (d.routes().size(), 1u);
    const auto& route = d.routes()[0];
    EXPECT_EQ (td::sourceLabel (route), "Select...");
    EXPECT_EQ (td::targetLabel (route), "None");
    EXPECT_FALSE (route.Ovr) << "Add is lit";
    EXPECT_DOUBLE_EQ (route.Anchor, 0.5);
    EXPECT_EQ (route.Curve.size(), 2u);
    EXPECT_FALSE (d.routeAnchorBounds[0].isEmpty());

    for (int i = 0; i < 3; ++i)
        f.pressDialog (d.addRouteBounds);
    ASSERT_EQ (d.routes().size(), 4u);
    // Four rows of 34 px need 136, but the rows get at most 130; the other 54 px of the panel are
    // not for rows. The scroll can therefore reach 136 - 130 = 6 and no further, however far the
    // wheel turns.
    EXPECT_FLOAT_EQ (d.matrixPanelHeight(), 130.0f + 54.0f);
    d.wheelAt ({ 100.0f, d.matrixHeaderBounds.getBottom() + 30.0f }, -10.0f);
    EXPECT_FLOAT_EQ (d.routeScroll, 6.0f) << "136 px of rows in 130";

    // Shift on the anchor slider snaps.
    const auto slider = d.routeAnchorBounds[0];
    // The three fractions fall nearest to 0, 0.5 and 1. The press alone sets the anchor, with no
    // drag needed.
    for (const auto& [fraction, anchor] : { std::pair { 0.2f, 0.0 }, std::pair { 0.6f, 0.5 }, std::pair { 0.8f, 1.0 } })
    {
        d.pressAt ({ slider.getX() + slider.getWidth() * fraction, slider.getCentreY() }, juce::ModifierKeys::shiftModifier);
        EXPECT_DOUBLE_EQ (d.routes()[0].Anchor, anchor) << fraction;
    }
    // The published setup has the added routes as well as the dialog.
    EXPECT_EQ (f.processor.triggerSetup.acquire().routes.size(), 4u);
}

// Whether the matrix is expanded belongs to the plug-in, not to a window: closing the editor
// window (the roll goes with it) and opening a new one finds the matrix as it was left.
TEST (TriggerDialog, TheMatrixKeepsItsStateWhenTheEditorWindowClosesAndReopens)
{
    // Declared before the windows and kept through the whole test, since the state under test has
    // to outlive them.
    VeltrancioAudioProcessor processor;
    // Makes a new window on the same processor and opens its dialog. The window is held by
    // pointer, so the test can destroy it at a chosen moment.
    const auto openWindowAndDialog = [&processor] {
        auto window = std::make_unique<vt::test::ChromeFixture>();
        window->roll.attachProcessor (processor);
        window->roll.setPlaybackModeFromControl (1);
        window->paint();
        window->pressAt (window->roll.playbackSettingsButtonBounds);
        EXPECT_NE (window->roll.triggerDialog, nullptr);
        return window;
    };
    // Paints on each call, so the rectangles are current when one is read from the result.
    const auto dialogOf = [] (vt::test::ChromeFixture& window) -> MidiTriggerDialog& {
        auto& d = *window.roll.triggerDialog;
        vt::test::paintToImage (d, d.getWidth(), d.getHeight());
        return d;
    };

    auto window = openWindowAndDialog();
    EXPECT_FALSE (dialogOf (*window).matrixOpen()) << "collapsed in a new plug-in";
    dialogOf (*window).pressAt (dialogOf (*window).matrixHeaderBounds.getCentre());
    ASSERT_TRUE (dialogOf (*window).matrixOpen());
    window.reset(); // the window closes with the dialog still open
    // Runs deletions posted by the closing window before the next window is built.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    window = openWindowAndDialog();
    // Refers to the dialog of this window and dies with it; it is not used after the toolbar press
    // below closes the dialog.
    auto& reopened = dialogOf (*window);
    EXPECT_TRUE (reopened.matrixOpen());
    EXPECT_FALSE (reopened.addRouteBounds.isEmpty()) << "the expanded matrix offers \"+ Add Route\"";

    // Collapsed, closed from its button, then the window closed: a new window finds it collapsed.
    reopened.pressAt (reopened.matrixHeaderBounds.getCentre());
    window->pressAt (window->roll.playbackSettingsButtonBounds);
    EXPECT_EQ (window->roll.triggerDialog, nullptr);
    window.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    window = openWindowAndDialog();
    EXPECT_FALSE (dialogOf (*window).matrixOpen());
    EXPECT_TRUE (dialogOf (*window).addRouteBounds.isEmpty());
    window->roll.closeMidiTriggerDialog();
    window.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

TEST (TriggerDialog, SourceLearnFillsTheWaitingRouteOrAddsOne)
{
    TriggerFixture f;
    f.open();
    auto& d = f.dialog();
    f.pressDialog (d.matrixHeaderBounds);
    for (int i = 0; i < 3; ++i)
        f.pressDialog (d.addRouteBounds);
    // Puts the third route in the waiting state. Later routes or the first one must not receive
    // the learned source.
    f.pressDialog (d.routeSourceBounds[2]);
    f.answerMenu (td::srcLearn);
    EXPECT_TRUE (f.processor.triggerInput.learnSourceArmed.load());
    // The audio thread reports controller 11.
    f.processor.triggerInput.learnedSourceCC.store (11);
    f.processor.triggerInput.learnedSourceType.store (5);
    f.processor.triggerInput.learnSourceArmed.store (false);
    d.timerCallback();
    EXPECT_EQ (td::sourceLabel (d.routes()[2]), "CC 11");
    EXPECT_EQ (d.routes().size(), 3u);

    // Reports a source without any learn started from a row.
    f.processor.triggerInput.learnedSourceType.store (2);
    d.timerCallback();
    ASSERT_EQ (d.routes().size(), 4u) << "no route waiting: a new one";
    EXPECT_EQ (d.routes()[3].Src, 2);

    for (int added = 0; added < 16 && d.routes().size() < 16; ++added)
        f.processor.addTriggerModRoute (td::newRoute());
    ASSERT_EQ (d.routes().size(), 16u);
    f.processor.triggerInput.learnedSourceType.store (6);
    // The report comes while the list is full, so it has no route to fill and none can be added.
    d.timerCallback();
    EXPECT_EQ (d.routes().size(), 16u) << "dropped at sixteen";
    f.paintDialog();
    f.pressDialog (d.addRouteBounds);
    EXPECT_EQ (d.routes().size(), 16u);
}

TEST (TriggerDialog, CurveEditorEditsTheRouteByIdAndCancelRestoresIt)
{
    TriggerFixture f;
    f.open();
    auto& d = f.dialog();
    f.pressDialog (d.matrixHeaderBounds);
    f.pressDialog (d.addRouteBounds);
    f.pressDialog (d.addRouteBounds);
    f.pressDialog (d.routeTargetBounds[1]);
    // Pitch sets the range to -12..12, which the editor shows as 24 rows, one for each semitone.
    f.answerMenu (2); // Pitch
    EXPECT_DOUBLE_EQ (d.routes()[1].OutMin, -12.0);
    // The id stays with the route, while its index changes from 1 to 0 when the first route is
    // deleted.
    const int secondId = d.routes()[1].id;

    f.pressDialog (d.routeCurveBounds[1]);
    ASSERT_NE (d.curveEditor, nullptr);
    auto& ed = *d.curveEditor;
    // The editor is a child of the roll and not of the dialog, so its bounds are not limited by
    // the dialog's.
    EXPECT_EQ (ed.getParentComponent(), &f.roll);
    EXPECT_EQ (ed.getWidth(), 370);
    EXPECT_EQ (ed.canvas.getBounds(), juce::Rectangle<int> (42, 42, 314, 200));
    EXPECT_EQ (ed.rangeRowTop, 270);
    EXPECT_EQ (ed.presetBounds[1], juce::Rectangle<float> (100.0f, 302.0f, 82.0f, 26.0f));
    EXPECT_EQ (ed.applyBounds.getY(), 336.0f);
    EXPECT_EQ (ed.canvas.gridRows, 24);

    int reports = 0;
    // Wraps the callback to count its calls. The old one must still be called, because it is what
    // writes the edits into the route.
    const auto forward = ed.onCurveChanged;
    ed.onCurveChanged = [&reports, forward] {
        ++reports;
        forward();
    };
    // 1 is the upper bound and 0 the lower. The range becomes -12..24, 36 semitones, and the grid
    // follows with 36 rows.
    ed.typeBound (1, "24");
    EXPECT_EQ (reports, 1);
    EXPECT_EQ (ed.canvas.gridRows, 36);
    EXPECT_DOUBLE_EQ (d.routes()[1].OutMax, 24.0);
    ed.typeBound (0, "abc");
    EXPECT_DOUBLE_EQ (ed.outMin, -12.0) << "no number keeps the bound";
    // The steps preset again has two points for each row and one more: 2 * 36 + 1 = 73.
    ed.pressAt (ed.presetBounds[3].getCentre());
    EXPECT_EQ (d.routes()[1].Curve.size(), 73u) << "36 steps";

    // Deleting the route before it leaves the edits on this one.
    f.pressDialog (d.routeDeleteBounds[0]);
    ASSERT_EQ (d.routes().size(), 1u);
    ASSERT_NE (d.curveEditor, nullptr);
    // Goes through d.curveEditor again, after the check that deleting the other route has not
    // closed it.
    d.curveEditor->pressAt (d.curveEditor->presetBounds[1].getCentre()); // Invert
    EXPECT_EQ (d.routes()[0].id, secondId);
    EXPECT_DOUBLE_EQ (d.routes()[0].Curve.front().value, 1.0);

    // Cancel puts back the curve and both bounds it had when it opened.
    d.curveEditor->pressAt (d.curveEditor->cancelBounds.getCentre());
    EXPECT_EQ (d.curveEditor, nullptr);
    // These are the values from the opening, not those before the last edit: the bound goes back
    // from 24 to 12 and the curve from the inverted preset to its two points.
    EXPECT_EQ (d.routes()[0].Curve.size(), 2u);
    EXPECT_DOUBLE_EQ (d.routes()[0].Curve.front().value, 0.0);
    EXPECT_DOUBLE_EQ (d.routes()[0].OutMax, 12.0);

    // Apply keeps; deleting the edited route closes the editor.
    f.paintDialog();
    f.pressDialog (d.routeCurveBounds[0]);
    d.curveEditor->typeBound (1, "5");
    d.curveEditor->pressAt (d.curveEditor->applyBounds.getCentre());
    EXPECT_DOUBLE_EQ (d.routes()[0].OutMax, 5.0);
    // Opens the editor on the route that is then deleted. Left open, it would edit a route that no
    // longer exists.
    f.pressDialog (d.routeCurveBounds[0]);
    f.pressDialog (d.routeDeleteBounds[0]);
    EXPECT_EQ (d.curveEditor, nullptr);
}

TEST (TriggerDialog, CurveEditorRangeRowAndTitleStrip)
{
    // No dialog owns this editor and no change callback is set, so it has to work without a
    // listener.
    ModCurveEditor ed;
    ed.setBounds (0, 0, 370, 410);
    TriggerModRoute pressure;
    pressure.Tgt = 2;
    // Sets the target's default range of 0 to 127 first, because setRoute() fills the two text
    // fields from the route's bounds.
    td::resetOutputRange (pressure);
    ed.setRoute (pressure, 2);
    EXPECT_EQ (ed.canvas.gridRows, 8);
    EXPECT_EQ (ed.minEditor.getText(), "0");
    EXPECT_EQ (ed.maxEditor.getText(), "127");
    ed.pressAt (ed.presetBounds[3].getCentre());
    EXPECT_EQ (ed.canvas.points.size(), 17u);
    ed.getLiveInput = [] { return 0.5; };
    ed.anchor = 0.5;
    // Nothing is compared: the test passes if painting with a live input and an anchor completes.
    vt::test::paintToImage (ed, 370, 410); // the marker and readout paint over the canvas
}

TEST (TriggerDialog, CurveEditorsEndPointsDragFromAnyPartOfTheirDots)
{
    // The first and last points stand on the graph's left and right edges, so half of each dot is
    // drawn outside the graph: a press there, as on the inner half, drags the point.
    struct Case
    {
        const char* name;
        bool last;
        float dx; ///< off the point's centre, across the graph's edge
    };
    for (const auto& c : { Case { "start point, outer half", false, -5.0f }, Case { "start point, inner half", false, 4.0f },
                           Case { "end point, outer half", true, 5.0f }, Case { "end point, inner half", true, -4.0f } })
    {
        SCOPED_TRACE (c.name);
        ModCurveEditor ed;
        ed.setBounds (0, 0, 370, 410);
        ed.setVisible (true); // the pointer finds only what shows
        auto route = td::newRoute();
        ed.setRoute (route, route.Tgt);
        ASSERT_GE (ed.canvas.points.size(), 2u);
        // Gives the point's centre in the editor's coordinates. xOf() and yOf() are relative to
        // the canvas, so its position is added. It reads the point afresh on each call and can be
        // used before and after the drag.
        const auto pointAt = [&ed, &c] {
            const auto& p = c.last ? ed.canvas.points.back() : ed.canvas.points.front();
            return ed.canvas.getBounds().toFloat().getPosition() + juce::Point<float> (ed.canvas.xOf (p.t), ed.canvas.yOf (p.value));
        };
        const auto valueBefore = (c.last ? ed.canvas.points.back() : ed.canvas.points.front()).value;
        const auto press = pointAt() + juce::Point<float> (c.dx, 0.0f);
        // Asks the editor which component the pointer would hit, as a real press does. For the
        // outer halves this shows whether the component that handles points still covers the spot
        // beyond the graph's edge.
        auto* target = ed.getComponentAt (press.toInt());
        ASSERT_NE (target, nullptr);
        // Builds the event a real mouse would send to the target. Positions in a MouseEvent are
        // relative to its component, so both points are converted from the editor's coordinates.
        // The last argument marks a drag as soon as the pointer has left the press point.
        const auto event = [&] (juce::Point<float> at, juce::Point<float> down) {
            const auto now = juce::Time::getCurrentTime();
            const auto local = target->getLocalPoint (&ed, at), localDown = target->getLocalPoint (&ed, down);
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local,
                                     juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure, 0.0f,
                                     0.0f, 0.0f, 0.0f, target, target, now, localDown, now, 1, at != down);
        };
        // The start point is at value 0, at the bottom, and y grows downwards, so it moves up; the
        // end point is at the top and moves down. The other way both would be held at their limit
        // and the value would not change.
        const float dy = c.last ? 60.0f : -60.0f; // towards the middle
        target->mouseDown (event (press, press));
        target->mouseDrag (event (press + juce::Point<float> (0.0f, dy / 2.0f), press));
        target->mouseDrag (event (press + juce::Point<float> (0.0f, dy), press));
        target->mouseUp (event (press + juce::Point<float> (0.0f, dy), press));
        const auto valueAfter = (c.last ? ed.canvas.points.back() : ed.canvas.points.front()).value;
        EXPECT_NE (valueAfter, valueBefore) << "the press at " << press.toString() << " did not take the point at " << pointAt().toString();
        // The press was off centre in x alone, so the point's height should match the pointer's to
        // within 2 px.
        EXPECT_NEAR (pointAt().y, press.y + dy, 2.0f) << "the point does not follow the drag";
    }
}
