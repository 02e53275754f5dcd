/*
 * Tests the right button: context menus, quick delete and erase sweeps. The outcome depends on the
 * right-click mode, the current tool, the selection and what lies under the press. Time comes from
 * a clock the tests advance by hand, and a hold is noticed when checkLongPressMenus() is called,
 * so no test waits. Menus are counted through the roll's request fields, and deletions are checked
 * in the store together with the undo depth.
 */
#include "PointerTestSupport.h"

using namespace vt::test;

namespace
{
// Built separately because the base fixture's event() always sets the left button.
PointerEvent rightEvent (float x, float y)
{
    return { { x, y }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1 };
}

struct RightFixture : PointerFixture
{
    // Mode 0 opens context menus; mode 1 deletes on a quick click and opens the menu on a hold.
    explicit RightFixture (int mode = 0) { world->options.rightClickMode = mode; }
    void rightPress (float x, float y) { roll.onPress (rightEvent (x, y)); }
    void rightDrag (float x, float y) { roll.onDrag (rightEvent (x, y)); }
    void rightRelease (float x, float y) { roll.onRelease (rightEvent (x, y)); }
};
} // namespace

TEST (RightPress, ContextMenuModeOpensTheNoteMenuAtTheReleaseUnlessDragged)
{
    RightFixture f (0);
    const int id = f.addNote (60, 1.0, 1.0);
    f.rightPress (f.xAt (1.5), f.yAt (60));
    EXPECT_EQ (f.roll.menuRequestCount, 0) << "the menu waits for the release";
    EXPECT_EQ (f.roll.activeNoteId, id);
    f.rightRelease (f.xAt (1.5), f.yAt (60));
    EXPECT_EQ (f.roll.menuRequestCount, 1);
    EXPECT_EQ (f.roll.lastMenuRequest, RollMenuKind::singleNote);
    EXPECT_EQ (f.roll.contextMenuNoteId, id);
    EXPECT_FALSE (f.roll.noteMenuPending);

    f.rightPress (f.xAt (1.5), f.yAt (60));
    f.rightDrag (f.xAt (1.5) + 10.0f, f.yAt (60));
    f.rightRelease (f.xAt (1.5) + 10.0f, f.yAt (60));
    EXPECT_EQ (f.roll.menuRequestCount, 1) << "a right drag from a note opens no menu";
    EXPECT_EQ (f.store.getNumNotes(), 1u);
}

TEST (RightPress, QuickDeleteClickDeletesAndAHoldOpensTheMenuOnce)
{
    RightFixture f (1);
    const int id = f.addNote (60, 1.0, 1.0);
    const auto depth = f.store.getUndoDepth();
    f.rightPress (f.xAt (1.5), f.yAt (60));
    // 100 ms is short of the 250 ms hold, so the check opens nothing and the release still counts
    // as a quick click.
    f.world->nowMs += 100;
    f.roll.checkLongPressMenus();
    f.rightRelease (f.xAt (1.5), f.yAt (60));
    EXPECT_FALSE (f.store.findNote (id).has_value()) << "a quick right click deletes";
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    EXPECT_EQ (f.roll.menuRequestCount, 0);

    const int kept = f.addNote (64, 1.0, 1.0);
    f.rightPress (f.xAt (1.5), f.yAt (64));
    f.world->nowMs += 249;
    f.roll.checkLongPressMenus();
    EXPECT_EQ (f.roll.menuRequestCount, 0) << "249 ms is not a hold";
    f.world->nowMs += 1;
    f.roll.checkLongPressMenus();
    // A second check while the button is still down must not ask for the menu again.
    f.roll.checkLongPressMenus();
    EXPECT_EQ (f.roll.menuRequestCount, 1) << "250 ms opens the menu, once";
    EXPECT_EQ (f.roll.contextMenuNoteId, kept);
    // Released 400 ms after the press. The hold has already been used for the menu, so the release
    // must not delete the note either.
    f.world->nowMs += 150;
    f.rightRelease (f.xAt (1.5), f.yAt (64));
    EXPECT_EQ (f.roll.menuRequestCount, 1) << "the release after the hold opens nothing more";
    EXPECT_TRUE (f.store.findNote (kept).has_value());
}

TEST (RightPress, QuickDeleteOfTheLastPointEndsTheNoteAtTheNewLastPoint)
{
    RightFixture f (1);
    const int id = f.addNote (60, 1.0, 2.0);
    f.store.setPitchCurve (id, { { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 2.0 } });
    f.roll.syncFromStore();
    f.roll.activeNoteId = id;
    // The last point is at the note's end, beat 3, and its value of 2 puts it two rows above the
    // note's own row.
    const float x = f.xAt (3.0), y = f.yAt (60) - 2.0f * f.roll.getRowHeight();
    ASSERT_EQ (f.roll.pitchPointAt (x, y), std::make_pair (id, 2));
    f.rightPress (x, y);
    f.rightRelease (x, y);
    const auto n = f.stored (id);
    EXPECT_EQ (n.PP.size(), 2u);
    // The remaining last point was at t 0.5 of 2 beats, so the length becomes 1 and that point's t
    // is rescaled to 1.
    EXPECT_NEAR (n.len, 1.0, 1e-9) << "the note now ends at beat 2, its new last point";
    EXPECT_NEAR (n.PP.back().t, 1.0, 1e-9);
}

TEST (RightPress, SeveralSelectedNotesOpenTheMultiMenuInsideTheirBoxAndEraseOutside)
{
    RightFixture f (0);
    const int a = f.addNote (60, 1.0, 1.0);
    const int b = f.addNote (62, 2.0, 1.0);
    const int c = f.addNote (64, 3.0, 1.0);
    const int far1 = f.addNote (66, 6.0, 0.5);
    const int far2 = f.addNote (66, 6.5, 0.5);
    // The selection's box spans beats 1 to 4 and pitches 60 to 64. The two notes at pitch 66 lie
    // outside it.
    f.roll.selectedNoteIds = { a, b, c };

    f.rightPress (f.xAt (2.5), f.yAt (62));
    // The menu for several notes is asked for on the press, unlike the single-note menu, which
    // waits for the release.
    EXPECT_EQ (f.roll.lastMenuRequest, RollMenuKind::multiNote) << "on a selected note";
    f.rightRelease (f.xAt (2.5), f.yAt (62));
    f.rightPress (f.xAt (1.5), f.yAt (63));
    EXPECT_EQ (f.roll.menuRequestCount, 2) << "on empty grid inside the selection's box";
    f.rightRelease (f.xAt (1.5), f.yAt (63));
    EXPECT_EQ (f.roll.menuRequestCount, 2);

    const auto depth = f.store.getUndoDepth();
    f.rightPress (f.xAt (5.5), f.yAt (66));
    EXPECT_TRUE (f.roll.selectedNoteIds.empty()) << "outside: the selection goes";
    EXPECT_TRUE (f.roll.eraseMode);
    // The sweep starts on empty grid and then passes over the middle of each far note, one per
    // drag event.
    f.rightDrag (f.xAt (6.25), f.yAt (66));
    f.rightDrag (f.xAt (6.75), f.yAt (66));
    f.rightRelease (f.xAt (7.25), f.yAt (66));
    EXPECT_FALSE (f.store.findNote (far1).has_value());
    EXPECT_FALSE (f.store.findNote (far2).has_value());
    EXPECT_FALSE (f.roll.eraseMode);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1) << "one sweep, one undo step";
    f.store.undo();
    EXPECT_EQ (f.store.getNumNotes(), 5u);
}

TEST (RightPress, AnEraseSweepWhoseReleaseWasLostDoesNotEraseWithTheLeftButton)
{
    RightFixture f (0);
    f.rightPress (f.xAt (0.5), f.yAt (66)); // release never arrives
    const int id = f.addNote (55, 2.0, 1.0);
    // This drag carries the left button, while the erase mode was started by the right one. It has
    // to end the mode and spare the note it passes over.
    f.drag (f.xAt (2.5), f.yAt (55));
    EXPECT_TRUE (f.store.findNote (id).has_value());
    EXPECT_FALSE (f.roll.eraseMode);
}

TEST (RightPress, GhostNotesAndTheCutTool)
{
    RightFixture f (0);
    const int ghost = f.addNote (60, 1.0, 1.0);
    f.store.setGhosted (ghost, true);
    f.roll.syncFromStore();
    f.rightPress (f.xAt (1.5), f.yAt (60));
    EXPECT_EQ (f.roll.lastMenuRequest, RollMenuKind::ghostNote);
    f.rightRelease (f.xAt (1.5), f.yAt (60));

    const int plain = f.addNote (64, 1.0, 1.0);
    f.roll.selectedNoteIds = { plain };
    f.roll.activeNoteId = plain;
    f.roll.selectTool (RollTool::cut);
    // With the Cut tool a right press on a selected note clears the selection and the active note.
    // Both the ghost and the plain note remain, hence the count of 2.
    f.rightPress (f.xAt (1.5), f.yAt (64));
    f.rightRelease (f.xAt (1.5), f.yAt (64));
    EXPECT_TRUE (f.roll.selectedNoteIds.empty());
    EXPECT_EQ (f.roll.activeNoteId, -1);
    EXPECT_EQ (f.store.getNumNotes(), 2u) << "the Cut tool's right press deletes nothing";
}

TEST (RightPress, StampToolErasesTheNoteUnderThePressAndSweepsOnInOneUndo)
{
    RightFixture f (0);
    f.addNote (60, 1.0, 1.0);
    f.addNote (60, 2.0, 1.0);
    f.roll.selectTool (RollTool::stamp);
    const auto depth = f.store.getUndoDepth();
    // The press itself deletes the first note and the drag the second, yet both must share one
    // undo step.
    f.rightPress (f.xAt (1.5), f.yAt (60));
    EXPECT_EQ (f.store.getNumNotes(), 1u);
    f.rightDrag (f.xAt (2.5), f.yAt (60));
    f.rightRelease (f.xAt (2.5), f.yAt (60));
    EXPECT_EQ (f.store.getNumNotes(), 0u);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
}
