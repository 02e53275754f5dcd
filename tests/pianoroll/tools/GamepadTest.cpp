#include "pianoroll/ToolPressSupport.h"
#include "pianoroll/RollTestSupport.h"

#include "pianoroll/tools/GamepadSelection.h"
#include "platform/GamepadState.h"

#include <gtest/gtest.h>

using vt::test::RollFixture;

namespace
{
struct PadRig : RollFixture
{
    PadRig()
    {
        state.connected = true;
        // 120 pixels per beat: a step of 1/8 beat.
        roll.zoomX = roll.zoomX * 120.0f / roll.getPixelsPerBeat();
    }

    void poll()
    {
        const auto edges = vt::gamepad::computeEdges (previous, state);
        roll.handleGamepad (state, edges);
        previous = state;
    }

    void tap (bool GamepadState::*button)
    {
        state.*button = true;
        poll();
        state.*button = false;
        poll();
    }

    GamepadState state, previous;
};
} // namespace

// D-pad right at 120 px per beat moves by 1/8 beat, once per press.
TEST (Gamepad, DpadStepsOncePerPress)
{
    PadRig pad;
    ASSERT_NEAR (pad.roll.getPixelsPerBeat(), 120.0f, 0.01f);
    pad.state.dpadRight = true;
    pad.poll();
    pad.poll();
    pad.poll();
    EXPECT_DOUBLE_EQ (pad.roll.gamepadCursor.beat, 0.125) << "holding acts once";
    EXPECT_TRUE (pad.roll.gamepadCursor.active);
    EXPECT_TRUE (pad.roll.gamepadActive);
}

// The stick wakes the cursor at the view's centre; 5000 ms without input put it to sleep.
TEST (Gamepad, CursorSleepsAfterFiveSeconds)
{
    PadRig pad;
    pad.state.leftX = 0.5f;
    pad.poll();
    EXPECT_TRUE (pad.roll.gamepadCursor.active);
    pad.state.leftX = 0.0f;
    pad.world->nowMs += 5000;
    pad.poll();
    EXPECT_TRUE (pad.roll.gamepadCursor.active);
    pad.world->nowMs += 1;
    pad.poll();
    EXPECT_FALSE (pad.roll.gamepadCursor.active);
}

// Tapping A on an empty cell places a note; on it again selects it; holding it 12 polls grabs it
// in one undo step, and moves stop at pitch 0 and beat 0.
TEST (Gamepad, PlaceSelectAndGrab)
{
    PadRig pad;
    auto& c = pad.roll.gamepadCursor;
    pad.tap (&GamepadState::dpadRight); // wake the cursor at beat 1/8
    pad.tap (&GamepadState::dpadLeft);  // and back to beat 0
    c.pitch = 0.0;
    c.pitchIndex = 0;
    pad.roll.scrollY = 120.0f;
    pad.tap (&GamepadState::a);
    ASSERT_EQ (pad.store.getNotes().size(), 1u);
    const int id = pad.store.getNotes()[0].id;
    EXPECT_EQ (pad.store.getNotes()[0].nn, 0);
    EXPECT_EQ (pad.roll.selectedNoteIds, std::set<int> { id });

    pad.state.a = true;
    for (int i = 0; i < 12; ++i)
        pad.poll();
    EXPECT_EQ (pad.roll.gamepadGrabMode, 2);
    EXPECT_EQ (pad.store.getNotes().size(), 1u) << "the second tap selected, it did not add";
    pad.tap (&GamepadState::dpadDown);
    pad.state.a = true;
    pad.tap (&GamepadState::dpadLeft);
    pad.state.a = true;
    pad.tap (&GamepadState::dpadRight);
    pad.state.a = true;
    pad.poll();
    EXPECT_EQ (pad.store.getNotes()[0].nn, 0);
    EXPECT_DOUBLE_EQ (pad.store.getNotes()[0].start, 0.125);
    pad.state.a = false;
    pad.poll();
    EXPECT_EQ (pad.roll.gamepadGrabMode, 0);
    pad.store.undo();
    EXPECT_DOUBLE_EQ (pad.store.getNotes()[0].start, 0.0) << "the whole move is one undo step";
}

// The marquee needs the trigger above 0.3; it selects by the box from its anchor to the cursor.
TEST (Gamepad, MarqueeStartsAboveThreshold)
{
    PadRig pad;
    pad.store.addNote (60, 0.0, 1.0);
    pad.roll.syncFromStore();
    auto& c = pad.roll.gamepadCursor;
    c.pitch = 60.0;
    c.pitchIndex = 60;
    pad.state.leftTrigger = 0.3f;
    pad.poll();
    EXPECT_FALSE (pad.roll.gamepadMarqueeActive);
    pad.state.leftTrigger = 0.31f;
    pad.poll();
    EXPECT_TRUE (pad.roll.gamepadMarqueeActive);
    EXPECT_EQ (pad.roll.selectedNoteIds.size(), 1u);
}

// Box from beat 4 back to 2: a note starting at 4 is in, one ending exactly at 2 is out.
TEST (Gamepad, BoxSelectionEdges)
{
    std::vector<NoteData> notes (4);
    notes[0].id = 1, notes[0].nn = 60, notes[0].start = 4.0, notes[0].len = 1.0;
    notes[1].id = 2, notes[1].nn = 60, notes[1].start = 1.0, notes[1].len = 1.0;
    notes[2].id = 3, notes[2].nn = 60, notes[2].start = 3.0, notes[2].len = 1.0, notes[2].ghosted = true;
    notes[3].id = 4, notes[3].nn = 65, notes[3].start = 3.0, notes[3].len = 1.0;
    EXPECT_EQ (vt::gamepad::notesInBox (notes, 4.0, 2.0, 62, 58), std::vector<int> { 1 });
}

// The menu texts count notes; deleting is one undo step for any number of notes.
TEST (Gamepad, SelectionMenuAndDelete)
{
    EXPECT_EQ (vt::gamepad::selectionMenuItems (1)[0].text, "Delete 1 note");
    EXPECT_EQ (vt::gamepad::selectionMenuItems (3)[1].text, "Copy 3 notes");
    EXPECT_EQ (vt::gamepad::selectionMenuItems (2)[3].text, "Ghost 2 notes");
    EXPECT_EQ (vt::gamepad::selectionMenuItems (2)[2].id, 0);

    RollFixture f;
    for (int i = 0; i < 5; ++i)
        f.store.addNote (60 + i, i, 1.0);
    f.roll.syncFromStore();
    for (const auto& n : f.store.getNotes())
        f.roll.selectedNoteIds.insert (n.id);
    f.roll.onSelectionMenuResult (1);
    EXPECT_TRUE (f.store.getNotes().empty());
    EXPECT_TRUE (f.roll.selectedNoteIds.empty());
    f.store.undo();
    EXPECT_EQ (f.store.getNotes().size(), 5u);
}

// Stamp forward gives Pencil, Pencil backward gives Stamp, Perform forward gives Point.
TEST (Gamepad, ToolCycle)
{
    EXPECT_EQ (vt::gamepad::cycleTool (RollTool::stamp, 1), RollTool::pencil);
    EXPECT_EQ (vt::gamepad::cycleTool (RollTool::pencil, -1), RollTool::stamp);
    EXPECT_EQ (vt::gamepad::cycleTool (RollTool::perform, 1), RollTool::point);
    PadRig pad;
    vt::test::pickTool (pad.roll, RollTool::perform);
    pad.tap (&GamepadState::leftShoulder);
    EXPECT_EQ (pad.roll.currentTool, RollTool::stamp);
    juce::String hint;
    const juce::Image* icon = nullptr;
    pad.roll.getToolHintText (hint, icon);
    EXPECT_TRUE (hint.contains ("Stamp  |  Click: Place")) << hint << ": the status bar names the new tool";
}

// A poll without a controller clears what the controller was doing.
TEST (Gamepad, DisconnectClearsTheOverlays)
{
    PadRig pad;
    pad.state.leftTrigger = 0.9f;
    pad.poll();
    ASSERT_TRUE (pad.roll.gamepadActive);
    pad.roll.handleGamepad (GamepadState {}, ButtonEdges {});
    EXPECT_FALSE (pad.roll.gamepadActive);
    EXPECT_FALSE (pad.roll.gamepadMarqueeActive);
}
