/*
 * Drives the ruler strip above the note grid with pointer events and checks what a press, drag or
 * release there changes: loop end marker, play start, time range or a trigger cue's handles. Most
 * tests turn beats into x positions through the fixture, send the events and read the roll's state
 * back, while the last test calls the underlying functions directly. Cue edits travel from the
 * roll into the fake dialog's list and on to the processor. Steps within a test share one roll, so
 * later expectations rest on what earlier steps left behind.
 */
#include "pianoroll/ToolPressSupport.h"
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/tools/ChromePressTestSupport.h"
#include "pianoroll/tools/RulerGestures.h"
#include "pianoroll/tools/TriggerCueEditing.h"

#include <cmath>

using namespace vt::test;

namespace
{
const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

/** The trigger dialog's cue list as the ruler edits it. */
struct FakeCueDialog final : TriggerCueEditing
{
    // Returns a reference, so an edit made through the ruler lands directly in the list the tests
    // read back.
    std::vector<TriggerCue>& editedCues() override { return cues; }
    int selectedCueIndex() const override { return selected; }
    void selectCue (int i) override { selected = i; }
    void cuesEdited() override { ++edits; }

    std::vector<TriggerCue> cues;
    // -1 means that no cue is selected; a press can then pick a cue instead of dragging a handle.
    int selected = -1;
    int edits = 0;
};

/** A roll at 120 px per beat with a note ending at beat 3, so the loop end marker stands at 4. */
struct RulerFixture : PointerFixture
{
    // The timeline length is computed again because the note arrives after the base fixture has
    // built the roll.
    RulerFixture()
    {
        lastNote = addNote (60, 2.0, 1.0);
        roll.timelineBeats = roll.computeTimelineLength();
    }
    // Five pixels above the grid's top edge, so the events land on the ruler and not on a note
    // row.
    float rulerY() const { return static_cast<float> (roll.gridTop) - 5.0f; }
    // Worked out at call time from the current marker beat, so it stays right after the marker has
    // moved.
    float markerX() const { return roll.beatToX (roll.getLoopMarkerBeat()); }
    // Press and release at one point with no drag between, the right-button counterpart of a plain
    // click.
    void rightClick (float x)
    {
        roll.onPress ({ { x, rulerY() }, rightButton, 1 });
        roll.onRelease ({ { x, rulerY() }, rightButton, 1 });
    }
    int lastNote = -1;
};
} // namespace

TEST (RulerPresses, RightPressNearTheLoopMarkerTogglesItWhateverTheTool)
{
    RulerFixture f;
    ASSERT_DOUBLE_EQ (f.roll.getLoopMarkerBeat(), 4.0);
    for (const auto tool : { RollTool::pencil, RollTool::select, RollTool::cut })
    {
        vt::test::pickTool (f.roll, tool);
        // Read again for each tool, because the flag left by the previous click is the starting
        // point of the next one.
        const bool before = f.roll.loopMarkerDisabled;
        f.rightClick (f.markerX() + 11.0f);
        EXPECT_NE (f.roll.loopMarkerDisabled, before) << static_cast<int> (tool);
        // A right press elsewhere on the ruler opens a time range, so this shows that the toggle
        // was handled first and nothing followed it.
        EXPECT_FALSE (f.roll.timeRangeOn) << "the toggle ends the press";
    }
    const bool before = f.roll.loopMarkerDisabled;
    f.rightClick (f.markerX() + 12.5f);
    EXPECT_EQ (f.roll.loopMarkerDisabled, before) << "12 px is out of reach";
}

TEST (RulerPresses, SelectStartsATimeRangeWhereThePencilDragsTheMarker)
{
    RulerFixture f;
    vt::test::pickTool (f.roll, RollTool::select);
    f.press (f.markerX(), f.rulerY());
    EXPECT_TRUE (f.roll.timeRangeDragging);
    EXPECT_FALSE (f.roll.loopMarkerDragging);
    // The press anchored the range at the marker's beat 4; dragging left to 2 makes the anchor the
    // range's end, giving 2 to 4.
    f.drag (f.xAt (2.0), f.rulerY());
    f.release (f.xAt (2.0), f.rulerY());
    EXPECT_TRUE (f.roll.timeRangeOn);
    EXPECT_DOUBLE_EQ (f.roll.timeRangeStart, 2.0);
    EXPECT_DOUBLE_EQ (f.roll.timeRangeEnd, 4.0);
    EXPECT_DOUBLE_EQ (f.roll.getLoopMarkerBeat(), 4.0) << "the drag made a range and left the marker where it was";
    EXPECT_FALSE (f.roll.loopEndManual);

    vt::test::pickTool (f.roll, RollTool::pencil);
    // The next press can show that it enables the marker only if the marker is disabled at this
    // point.
    ASSERT_TRUE (f.roll.loopMarkerDisabled);
    f.press (f.markerX() - 6.0f, f.rulerY());
    EXPECT_FALSE (f.roll.loopMarkerDisabled) << "a press on a disabled marker enables it";
    EXPECT_TRUE (f.roll.loopMarkerDragging);

    struct Case
    {
        float x;
        bool alt;
        double expected;
    };
    const float right = static_cast<float> (f.roll.getWidth());
    const double edgeBeat = f.roll.xToBeat (right);
    // Snapping example: 2.37 * 8 = 18.96 rounds to 19, and 19 / 8 = 2.375. The last row rounds
    // down instead, because the nearest grid step could lie beyond the right edge.
    const Case cases[] = {
        { f.xAt (0.2), false, 1.0 },            // never before beat 1
        { f.xAt (2.37), false, 2.375 },         // on the 1/8 grid
        { f.xAt (2.37), true, 2.375 },          // Alt does not free it
        { right + 300.0f, false, std::floor (edgeBeat * 8.0) / 8.0 }, // not past the view's right edge
    };
    // These drags all belong to the one press made above; no release comes between them, so each
    // position must be worked out afresh from the pointer.
    for (const auto& c : cases)
    {
        f.drag (c.x, f.rulerY(), c.alt ? alt : juce::ModifierKeys());
        EXPECT_NEAR (f.roll.loopEndBeat, c.expected, 1e-9) << c.x;
        EXPECT_TRUE (f.roll.loopEndManual);
        EXPECT_LE (f.roll.loopEndBeat, edgeBeat);
    }
    // Switched off while the drag is still under way: the next drag step has to use the current
    // setting, not the one at the press.
    f.roll.timeSnapOn = false;
    f.drag (f.xAt (2.37), f.rulerY());
    // At 120 px per beat one pixel is about 0.0083 beat, so the tolerance is just over a pixel.
    EXPECT_NEAR (f.roll.loopEndBeat, 2.37, 0.01) << "unrounded with snapping off";
    f.release (f.xAt (2.37), f.rulerY());
    EXPECT_FALSE (f.roll.loopMarkerDragging);
}

TEST (RulerPresses, PlayStartFollowsThePressSnappedUnlessAlt)
{
    RulerFixture f;
    f.press (f.xAt (1.3), f.rulerY());
    EXPECT_TRUE (f.roll.playStartDragging);
    // 1.3 is 10.4 eighths of a beat, and the nearest eighth is 10 / 8 = 1.25.
    EXPECT_DOUBLE_EQ (f.roll.playStartBeat, 1.25);
    // Alt frees the play start from the grid, unlike the loop end marker, which stays on it.
    f.drag (f.xAt (0.61), f.rulerY(), alt);
    EXPECT_NEAR (f.roll.playStartBeat, 0.61, 0.01);
    // One pixel right of the keyboard is under a hundredth of a beat. Without Alt the same drag
    // snaps again, to 0.
    f.drag (f.roll.keyboardWidth + 1.0f, f.rulerY());
    EXPECT_DOUBLE_EQ (f.roll.playStartBeat, 0.0) << "the grid's left edge, snapped";
    f.release (f.xAt (0.61), f.rulerY());
    EXPECT_FALSE (f.roll.playStartDragging);
    EXPECT_TRUE (f.roll.playheadHitTest (f.xAt (f.roll.playStartBeat), f.rulerY())) << "hit tests and painters agree on the marker";
}

TEST (RulerPresses, TimeRangeSelectsExactlyTheOverlappingNotes)
{
    RulerFixture f;
    // Ends exactly where the range will begin, at beat 1; touching the edge does not count as
    // overlapping.
    const int endsAtStart = f.addNote (62, 0.0, 1.0);
    const int inside = f.addNote (64, 1.5, 0.25);
    const int straddles = f.addNote (65, 0.5, 1.0);
    const int after = f.addNote (67, 5.0, 1.0);
    // Starts with a note that the range will not reach, so both a click that keeps the selection
    // and a drag that replaces it can be told apart.
    f.roll.selectedNoteIds = { after };

    // A click without movement changes neither the selection nor the play start.
    f.roll.onPress ({ { f.xAt (1.0), f.rulerY() }, rightButton, 1 });
    f.roll.onRelease ({ { f.xAt (1.0), f.rulerY() }, rightButton, 1 });
    EXPECT_EQ (f.roll.selectedNoteIds, std::set<int> { after });
    EXPECT_DOUBLE_EQ (f.roll.playStartBeat, 0.0);
    EXPECT_TRUE (f.roll.timeRangeOn);

    f.roll.onPress ({ { f.xAt (1.0), f.rulerY() }, rightButton, 1 });
    f.roll.onDrag ({ { f.xAt (2.5), f.rulerY() }, rightButton, 1 });
    f.roll.onRelease ({ { f.xAt (2.5), f.rulerY() }, rightButton, 1 });
    EXPECT_DOUBLE_EQ (f.roll.timeRangeStart, 1.0);
    EXPECT_DOUBLE_EQ (f.roll.timeRangeEnd, 2.5);
    // The extra parentheses are needed because the commas inside the braces would otherwise split
    // the macro's arguments.
    EXPECT_EQ (f.roll.selectedNoteIds, (std::set<int> { f.lastNote, inside, straddles }));
    EXPECT_EQ (f.roll.selectedNoteIds.count (endsAtStart), 0u);
    EXPECT_DOUBLE_EQ (f.roll.playStartBeat, 1.0);
    // This note starts at beat 2, later than the other two selected notes, so the active note is
    // not picked by time.
    EXPECT_EQ (f.roll.activeNoteId, f.lastNote) << "the first selected note in the roll's order";

    // Dragged backwards, the anchor stays one end.
    f.roll.onPress ({ { f.xAt (2.0), f.rulerY() }, rightButton, 1 });
    f.roll.onDrag ({ { f.xAt (0.5), f.rulerY() }, rightButton, 1 });
    // Checked before the release: start and end are already in ascending order while the drag
    // runs.
    EXPECT_DOUBLE_EQ (f.roll.timeRangeStart, 0.5);
    EXPECT_DOUBLE_EQ (f.roll.timeRangeEnd, 2.0);
    f.roll.onRelease ({ { f.xAt (0.5), f.rulerY() }, rightButton, 1 });
}

TEST (RulerPresses, CueHandlesMoveWithinTheirLimitsAndArePublished)
{
    // Declared before the fixture so that it is destroyed after it, and the attached roll does not
    // outlive its processor.
    VeltrancioAudioProcessor processor;
    RulerFixture f;
    f.roll.attachProcessor (processor);
    f.roll.setPreviewSink (&f.sink);
    FakeCueDialog dialog;
    TriggerCue a, b;
    a.beat = 1.0;
    a.endBeat = 3.0;
    a.loopDur = 2.0;
    // The loop-back point is a beat on the timeline, not a distance from the cue's start.
    a.loopBack = 2.0;
    b.beat = 5.0;
    dialog.cues = { a, b };
    dialog.selected = 0;
    f.roll.midiTriggerDialog = &dialog;
    f.roll.playbackMode = 1;
    vt::test::pickTool (f.roll, RollTool::select); // cue editing comes before the time range

    struct Case
    {
        const char* what;
        double pressBeat, dragBeat;
        double beat, endBeat, loopBack;
    };
    // Rows build on one another. The cue begins as 1 to 3 with loop-back 2. The start stops at 0,
    // then the end stops one beat after it at 1, leaving loop-back at 2. That point is next held
    // at 0.25 after the start, and finally at the end, 1.
    const Case cases[] = {
        { "start dragged before 0", 1.1, -3.0, 0.0, 3.0, 2.0 },
        { "end pulled onto the start", 3.1, 0.25, 0.0, 1.0, 2.0 },
        { "loop-back before start + 0.25", 2.0, 0.0, 0.0, 1.0, 0.25 },
        { "loop-back past the end", 0.3, 4.0, 0.0, 1.0, 1.0 },
    };
    for (const auto& c : cases)
    {
        f.press (f.xAt (c.pressBeat), f.rulerY());
        EXPECT_TRUE (f.roll.cueMarkerDragging) << c.what;
        f.drag (f.xAt (c.dragBeat), f.rulerY());
        f.release (f.xAt (c.dragBeat), f.rulerY());
        const auto& cue = dialog.cues[0];
        EXPECT_NEAR (cue.beat, c.beat, 1e-9) << c.what;
        EXPECT_NEAR (cue.endBeat, c.endBeat, 1e-9) << c.what;
        // The duration has to follow whichever edge moved, since it is stored beside the two
        // beats.
        EXPECT_NEAR (cue.loopDur, cue.endBeat - cue.beat, 1e-9) << c.what;
        EXPECT_NEAR (cue.loopBack, c.loopBack, 1e-9) << c.what;
        EXPECT_EQ (processor.triggerCues, dialog.cues) << c.what << ": the processor has what the dialog shows";
        // No block runs here, so the test may take the audio thread's side of the hand-over.
        EXPECT_EQ (processor.triggerSetup.acquire().cues, dialog.cues) << c.what << ": and it is handed to the audio thread";
    }
    EXPECT_FALSE (f.roll.timeRangeOn);

    // No cue selected: a press near a cue's start selects it; elsewhere it places the play start.
    vt::test::pickTool (f.roll, RollTool::pencil);
    dialog.selected = -1;
    // Eight pixels past beat 5 is still within reach of the second cue's start, hence index 1.
    f.click (f.xAt (5.0) + 8.0f, f.rulerY());
    EXPECT_EQ (dialog.selected, 1);
    dialog.selected = -1;
    f.click (f.xAt (7.0), f.rulerY());
    EXPECT_EQ (dialog.selected, -1);
    EXPECT_DOUBLE_EQ (f.roll.playStartBeat, 7.0);

    // A selected cue that vanished: the press changes nothing.
    dialog.selected = 5;
    // Index 5 lies beyond the two cues, so the press must neither touch the list nor fall back to
    // placing the play start.
    f.click (f.xAt (6.0), f.rulerY());
    EXPECT_DOUBLE_EQ (f.roll.playStartBeat, 7.0);
}

TEST (RulerPresses, AnEndlessCuesLoopBackStopsAtTheCueLoopEndNotThePlaybackEnd)
{
    RulerFixture f;
    FakeCueDialog dialog;
    TriggerCue cue;
    // No end beat is set, which makes this cue endless.
    cue.beat = 1.0;
    cue.loopBack = 2.0;
    dialog.cues = { cue };
    dialog.selected = 0;
    f.roll.midiTriggerDialog = &dialog;
    f.roll.playbackMode = 1;
    vt::test::pickTool (f.roll, RollTool::select);
    f.roll.loopMarkerDisabled = true; // playback runs on; the cue loops at the bar after the note
    ASSERT_DOUBLE_EQ (f.roll.getLoopEndBeat(), 4.0);
    f.press (f.xAt (2.0), f.rulerY());
    f.drag (f.xAt (25.0), f.rulerY());
    f.release (f.xAt (25.0), f.rulerY());
    EXPECT_DOUBLE_EQ (dialog.cues[0].loopBack, 4.0);

    // A press at the loop end picks the endless cue's end there, not its loop-back point.
    dialog.cues[0].loopBack = 2.0;
    // The reset above separates the handles: after the first drag the loop-back point also stood
    // at beat 4, on top of the end.
    f.press (f.xAt (4.0), f.rulerY());
    EXPECT_EQ (f.roll.draggedCueHandle, vt::roll::ruler::cueEnd);
    f.drag (f.xAt (3.0), f.rulerY());
    f.release (f.xAt (3.0), f.rulerY());
    // Dragging the end gives the endless cue an end beat of its own.
    EXPECT_DOUBLE_EQ (dialog.cues[0].endBeat, 3.0);
    EXPECT_DOUBLE_EQ (dialog.cues[0].loopBack, 2.0);
}

TEST (RulerGestures, NearestHandleAndLoopEndLimits)
{
    using namespace vt::roll::ruler;
    // Stands for a loop-back handle that is not there; a less-than comparison with NaN is false.
    const float none = std::nanf ("");
    EXPECT_EQ (nearestCueHandle (50.0f, 0.0f, 100.0f, none), cueStart) << "a tie goes to the earlier handle";
    EXPECT_EQ (nearestCueHandle (70.0f, 0.0f, 100.0f, none), cueEnd);
    // The loop-back handle at 60 is 10 px away, against 30 px for the end at 100.
    EXPECT_EQ (nearestCueHandle (70.0f, 0.0f, 100.0f, 60.0f), cueLoopBack);
    // A grid coarser than the span between beat 1 and the right edge keeps the clamped beat.
    EXPECT_DOUBLE_EQ (loopEndDragBeat (2.5, 3.0, 4.0), 2.5);
    // The smallest multiple of 4 that is not before beat 1 is 4, and it fits before the edge at
    // 10, so the grid still applies.
    EXPECT_DOUBLE_EQ (loopEndDragBeat (0.9, 10.0, 4.0), 4.0);
    // A beat that is not a number ends up at the lower limit.
    EXPECT_DOUBLE_EQ (loopEndDragBeat (std::nan (""), 10.0, 1.0), 1.0);
}
