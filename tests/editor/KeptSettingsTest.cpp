// What the window's settings are in the saved state while the window stays open: a host (or the
// standalone as it quits) saves before the window closes.
#include "OpenEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using vt::test::OpenEditor;

namespace
{
/** A fresh instance loaded from what `p` saves now. */
std::unique_ptr<VeltrancioAudioProcessor> reloaded (VeltrancioAudioProcessor& p)
{
    // The state passes through the same byte block a host would store, so a check on the result
    // covers both writing and reading, while `p` and its open window stay as they are.
    juce::MemoryBlock state;
    p.getStateInformation (state);
    auto q = std::make_unique<VeltrancioAudioProcessor>();
    q->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    return q;
}

// Press, drag and release share this event shape; only the position differs between them.
PointerEvent leftButton (float x, float y)
{
    return { { x, y }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1 };
}
} // namespace

TEST (KeptSettings, ALoopEndDraggedIsSavedWhileTheWindowStaysOpen)
{
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();
    roll.selectTool (RollTool::pencil);
    // Five pixels above the grid's top edge, so the press lands in the strip over the grid and not
    // on the notes.
    const float y = static_cast<float> (roll.gridTop) - 5.0f;
    // The x comes from the marker's present beat, so the test depends on neither the starting loop
    // length nor the zoom.
    roll.onPress (leftButton (roll.beatToX (roll.getLoopMarkerBeat()), y));
    // Stops here if the press missed the marker; otherwise the miss would look like a setting that
    // was not saved.
    ASSERT_TRUE (roll.loopMarkerDragging);
    roll.onDrag (leftButton (roll.beatToX (8.0), y));
    roll.onRelease (leftButton (roll.beatToX (8.0), y));
    // Checks the roll's own value first, which tells a failed drag from a failed save.
    ASSERT_DOUBLE_EQ (roll.loopEndBeat, 8.0);

    // No tick is called between the release and this save, so the drag itself has to bring the
    // loop end to the processor.
    const auto saved = reloaded (p);
    EXPECT_DOUBLE_EQ (saved->loopEndBeat, 8.0);
    EXPECT_TRUE (saved->loopEndManual);
}

// Each setting the state keeps reaches the processor on the window's next tick at the latest,
// and each change is told once through the processor's notice; a tick with nothing changed
// tells nothing.
TEST (KeptSettings, ViewSettingsAreSavedWhileTheWindowStaysOpenAndEachChangeIsToldOnce)
{
    // `change` acts on the open roll and `saved` looks at a reloaded processor, so `saved` must be
    // false before the change and true after it.
    struct Case
    {
        const char* name;
        std::function<void (PianoRollEditor&)> change;
        std::function<bool (const VeltrancioAudioProcessor&)> saved;
    };
    // The fractions used here (3.5, 0.25, 0.5) are exact in binary, so the predicates can compare
    // with ==.
    const Case cases[] = {
        { "horizontal zoom", [] (PianoRollEditor& r) { r.zoomX = 3.5f; },
          [] (const VeltrancioAudioProcessor& q) { return q.rollView.zoomX == 3.5f; } },
        { "scroll", [] (PianoRollEditor& r) { r.scrollY = 40.0f; },
          [] (const VeltrancioAudioProcessor& q) { return q.rollView.scrollY == 40.0f; } },
        { "tool", [] (PianoRollEditor& r) { r.selectTool (RollTool::select); },
          [] (const VeltrancioAudioProcessor& q) { return q.rollView.currentTool == RollTool::select; } },
        { "follow mode", [] (PianoRollEditor& r) { r.followMode = 1; },
          [] (const VeltrancioAudioProcessor& q) { return q.rollView.followMode == 1; } },
        { "scale highlight", [] (PianoRollEditor& r) { r.scaleHighlightOn = true; r.scaleRoot = 4; },
          [] (const VeltrancioAudioProcessor& q) { return q.rollDisplay.scaleHighlightOn && q.rollDisplay.scaleRoot == 4; } },
        { "grid opacity", [] (PianoRollEditor& r) { r.gridOpacity = 0.25f; },
          [] (const VeltrancioAudioProcessor& q) { return q.rollDisplay.gridOpacity == 0.25f; } },
        { "tuning snap", [] (PianoRollEditor& r) { r.tuningSnapOn = true; },
          [] (const VeltrancioAudioProcessor& q) { return q.rollDisplay.tuningSnapOn; } },
        { "loop count", [] (PianoRollEditor& r) { r.loopCount = 3.0; },
          [] (const VeltrancioAudioProcessor& q) { return q.loopCount.load() == 3.0; } },
        { "loop start", [] (PianoRollEditor& r) { r.loopStartBar = 2.0; },
          [] (const VeltrancioAudioProcessor& q) { return q.loopStartBar.load() == 2.0; } },
        { "strum memory", [] (PianoRollEditor& r) { r.lastStrum.amount = 0.5; },
          [] (const VeltrancioAudioProcessor& q) { return q.uiStrumAmt == 0.5; } },
        { "row name", [] (PianoRollEditor& r) { r.applyCustomNoteSettings (61, { "Sa", false, 0xff22c55e, false }); },
          [] (const VeltrancioAudioProcessor& q) { return q.customNoteSettings.count (61) == 1; } },
    };
    for (const auto& c : cases)
    {
        // A new processor and window for each case keep one case's setting out of the next. The
        // window is declared second, so it is destroyed before its processor.
        VeltrancioAudioProcessor p;
        OpenEditor w (p);
        // Lets the window pass on whatever it settles on opening, so that the two baselines below
        // are taken at rest.
        w.e().tick();
        const auto atRest = p.keptSettingsRevision.load();
        const auto savedAtRest = p.savedStateRevision();
        w.e().tick();
        EXPECT_EQ (p.keptSettingsRevision.load(), atRest) << c.name << ": told a change at rest";
        // Proves the value differs from the starting one; without this, a setting that is never
        // saved could pass.
        ASSERT_FALSE (c.saved (*reloaded (p))) << c.name;

        c.change (w.roll());
        w.e().tick();
        EXPECT_TRUE (c.saved (*reloaded (p))) << c.name << ": not in the saved state with the window open";
        // One step per tick, not per field: the scale highlight case sets two fields, and the
        // revision still goes from `atRest` to `atRest + 1`.
        EXPECT_EQ (p.keptSettingsRevision.load(), atRest + 1) << c.name;
        EXPECT_NE (p.savedStateRevision(), savedAtRest) << c.name << ": the host is not told";
        // If the window did not remember what it had already told, this tick would bring the
        // revision to `atRest + 2`.
        w.e().tick();
        EXPECT_EQ (p.keptSettingsRevision.load(), atRest + 1) << c.name << ": told again at rest";
    }
}
