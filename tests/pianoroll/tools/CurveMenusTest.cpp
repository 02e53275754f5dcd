/*
 * Opens the roll's right-click menus, by a press on a note or by calling the menu methods
 * directly, and checks what each choice does to the notes. The recording environment keeps the
 * menu instead of showing it, so a test reads the item texts with lastMenuItems and then picks an
 * item by passing its result number to answer. The outcome is read back from the store, often
 * together with the undo depth. A note inserted straight into the store reaches the roll through
 * syncFromStore, which has to run before a press can find it.
 */
#include "CurveTestSupport.h"

using namespace vt::test;

namespace
{
PointerEvent right (float x, float y) { return { { x, y }, rightButton, 1 }; }
} // namespace

TEST (CurveMenus, ThreeSelectedNotesOpenTheMultiNoteMenu)
{
    CurveFixture f;
    const int a = f.addNote (60, 0.0, 1.0), b = f.addNote (62, 1.0, 1.0), c = f.addNote (64, 2.0, 1.0);
    f.roll.selectedNoteIds = { a, b, c };
    // The three notes lie end to end, so beat 1.5 in row 62 falls inside the second one, which is
    // part of the selection.
    f.roll.onPress (right (f.xAt (1.5), f.yAt (62)));
    const auto items = f.lastMenuItems();
    ASSERT_FALSE (items.empty());
    for (const char* label : { "Delete 3 notes", "Strum 3 notes  (Ctrl+G)", "Join 3 notes  (J)", "Tune 3 notes  (T / Ctrl+T)" })
        EXPECT_NE (std::find (items.begin(), items.end(), juce::String (label)), items.end()) << label;

    std::vector<juce::String> launched;
    // The launcher is replaced so that the strum choice leaves a name to check and no dialog has
    // to open.
    f.roll.transformLauncher = [&launched] (const juce::String& name, int, int, int) { launched.push_back (name); };
    f.menus->answer (13);
    EXPECT_EQ (launched, (std::vector<juce::String> { "showStrumDialog" }));
    // The recorder keeps its callback after a call, so the same menu can be answered a second
    // time. The depth of 1 below belongs to the delete: adding notes through the fixture leaves no
    // undo step.
    f.menus->answer (1);
    EXPECT_EQ (f.store.getNumNotes(), 0u);
    EXPECT_EQ (f.store.getUndoDepth(), 1u);
}

TEST (CurveMenus, QuickDeleteClickDeletesAndHoldOpensTheMenu)
{
    CurveFixture f;
    // In this mode the press alone decides nothing: a release after 100 ms deletes the note, while
    // holding for 250 ms opens the menu.
    f.world->options.rightClickMode = 1;
    const int id = f.addNote (60, 0.0, 1.0);
    f.roll.onPress (right (f.xAt (0.5), f.yAt (60)));
    f.world->nowMs += 100;
    f.roll.onRelease (right (f.xAt (0.5), f.yAt (60)));
    EXPECT_FALSE (f.store.findNote (id).has_value());
    EXPECT_EQ (f.store.getUndoDepth(), 1u);

    const int kept = f.addNote (62, 0.0, 1.0);
    f.roll.onPress (right (f.xAt (0.5), f.yAt (62)));
    // 249 ms is the last moment before the limit and the next millisecond reaches it, so the pair
    // pins the comparison as 250 or more. Moving the clock opens nothing by itself;
    // checkLongPressMenus has to run to notice it.
    f.world->nowMs += 249;
    f.roll.checkLongPressMenus();
    EXPECT_TRUE (f.roll.noteQuickPressArmed);
    f.world->nowMs += 1;
    f.roll.checkLongPressMenus();
    EXPECT_FALSE (f.roll.noteQuickPressArmed);
    EXPECT_EQ (f.roll.contextMenuNoteId, kept) << "the note menu opened at 250 ms";
    // The release comes 400 ms after the press. Opening the menu has disarmed the quick delete, so
    // the note must survive.
    f.world->nowMs += 150;
    f.roll.onRelease (right (f.xAt (0.5), f.yAt (62)));
    EXPECT_TRUE (f.store.findNote (kept).has_value());
}

TEST (CurveMenus, PointMenuDeleteCopyAndPaste)
{
    CurveFixture f;
    const int a = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 2.5 }, { 1.0, 1.0 } });
    const int b = f.curvedNote (64, 4.0, 4.0, { { 0.0, 0.0 }, { 0.25, 0.0 }, { 1.0, 0.0 } });
    f.roll.selectedPoints = { { a, 1 } };
    f.roll.showPitchPointMenu (a, 1, 10.0f, 10.0f);
    EXPECT_EQ (f.lastMenuItems().front(), "Delete Point");
    f.menus->answer (3);
    // The copy holds an absolute pitch, the note's 60 plus the point's 2.5, and not the offset.
    EXPECT_DOUBLE_EQ (f.roll.copiedPitch.value_or (-1.0), 62.5);
    // Result 4 pastes. The copied 62.5 becomes an offset from the target note: 62.5 - 64 = -1.5.
    f.roll.onPitchPointMenuResult (4, { { b, 1 } });
    EXPECT_DOUBLE_EQ (f.stored (b).PP[1].value, -1.5);
    EXPECT_DOUBLE_EQ (f.stored (b).PP[1].t, 0.25) << "time kept";

    // One point of the second note in the selection is enough to take the LFO entry away, while
    // the delete entry counts points across both notes.
    f.roll.selectedPoints = { { a, 0 }, { a, 1 }, { b, 2 } };
    f.roll.showPitchPointMenu (a, 0, 10.0f, 10.0f);
    EXPECT_EQ (f.lastMenuItems().front(), "Delete 3 Points");
    const auto items = f.lastMenuItems();
    EXPECT_EQ (std::find (items.begin(), items.end(), juce::String ("Add LFO...")), items.end()) << "points of two notes";

    // Deleting the last point of t 0, 0.5, 1 on a 4-beat note ends the note at 2 beats.
    f.roll.onPitchPointMenuResult (1, { { a, 2 } });
    // With the end point gone, the point at 0.5 is the last one, and 0.5 of 4 beats is 2.
    EXPECT_DOUBLE_EQ (f.stored (a).len, 2.0);
}

TEST (CurveMenus, GhostNoteMenuUnghosts)
{
    CurveFixture f;
    // Pitch, start and length stay at their defaults, which must cover beat 0.5 in row 60 because
    // the press below aims there.
    NoteData g;
    g.ghosted = true;
    const int id = f.store.insertNote (g);
    f.roll.syncFromStore();
    f.roll.onPress (right (f.xAt (0.5), f.yAt (60)));
    EXPECT_EQ (f.lastMenuItems(), (std::vector<juce::String> { "Unghost Note", "Delete Note" }));
    f.menus->answer (1);
    EXPECT_FALSE (f.stored (id).ghosted);
    EXPECT_EQ (f.roll.activeNoteId, id);
}

TEST (CurveMenus, ExpressionLfoMenuActsOnTheExpressionList)
{
    CurveFixture f;
    NoteData n;
    n.PressP = { { 0.0, 0.2 }, { 0.5, 0.2 }, { 1.0, 0.2 } };
    LfoSegment pitchLfo;
    // A pitch LFO also sits at index 0, so an action that used the index on the wrong list would
    // show up in the checks below.
    n.LFO = { pitchLfo };
    ExprLfoSegment e;
    e.type = ExprLfoTarget::pressure;
    e.t0 = 0.25;
    e.t1 = 0.75;
    e.EAP = { { 0.25, 0.9 }, { 0.5, 0.1 }, { 0.75, 0.9 } };
    n.ExprLFO = { e };
    const int id = f.store.insertNote (n);
    f.roll.syncFromStore();
    f.roll.showExprLfoMenu (id, 0, { 5.0f, 5.0f });
    EXPECT_EQ (f.lastMenuItems(), (std::vector<juce::String> { "Edit LFO", "Bake LFO to Points", "Delete LFO" }));
    f.menus->answer (2);
    const auto baked = f.stored (id);
    EXPECT_TRUE (baked.ExprLFO.empty());
    EXPECT_EQ (baked.LFO.size(), 1u) << "the pitch LFO is not touched";
    // The pressure points at 0 and 1 lie outside the LFO and stay, and its three points take the
    // place of the one at 0.5, which makes 2 + 3 = 5. Index 2 is then the LFO's middle point with
    // 0.1.
    ASSERT_EQ (baked.PressP.size(), 5u);
    EXPECT_DOUBLE_EQ (baked.PressP[2].value, 0.1);
    EXPECT_TRUE (baked.prEd);
    EXPECT_EQ (f.store.getUndoDepth(), 1u);
}

TEST (CurveMenus, PastedPitchStaysInTheBendRangeAndSaysSo)
{
    CurveFixture f;
    const int low = f.curvedNote (10, 0.0, 1.0, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    // Pitch 100 on a note at 10 would need a bend of 90 semitones, so the value stops at 48 and
    // the hint tells the user why.
    f.roll.copiedPitch = 100.0;
    f.roll.onPitchPointMenuResult (4, { { low, 1 } });
    EXPECT_DOUBLE_EQ (f.stored (low).PP[1].value, 48.0);
    EXPECT_EQ (f.roll.hoverHintText, "Max pitch bend range reached (+/-48st)");
}

// The selection menu counts and deletes the selected notes only, whatever note is active
// besides them: Select All makes a leading ghost active, the menu's Paste leaves its first
// pasted note active while the musician goes on to select others.
TEST (CurveMenus, SelectionMenuDeletesExactlyTheSelectedNotes)
{
    struct Case
    {
        const char* name;
        std::function<int (CurveFixture&, int a, int b)> makeActive; ///< the active, unselected note
    };
    const std::vector<Case> cases {
        { "ghost made active by Select All",
          [] (CurveFixture& f, int, int) {
              f.roll.keyPressed (juce::KeyPress ('A', juce::ModifierKeys::ctrlModifier, 0));
              const auto ghost = std::find_if (f.roll.notes.begin(), f.roll.notes.end(), [] (const NoteData& n) { return n.ghosted; });
              // Without a ghost the result is -1, which the ASSERT_GE in the loop turns into a
              // failure before anything else is checked.
              return ghost != f.roll.notes.end() ? ghost->id : -1;
          } },
        { "first note of a menu paste",
          [] (CurveFixture& f, int a, int b) {
              f.roll.noteClipboard = { f.stored (a) };
              f.roll.playStartBeat = 8.0;
              f.roll.selectedNoteIds = { a, b };
              f.roll.showMultiNoteMenu (a);
              f.menus->answer (16);
              const int pasted = f.roll.activeNoteId;
              // Assigning the selection directly leaves activeNoteId alone, so the pasted note
              // stays active without being selected.
              f.roll.selectedNoteIds = { a, b };
              return pasted;
          } },
    };
    for (const auto& c : cases)
    {
        CurveFixture f;
        const int ghost = f.addNote (48, 0.0, 1.0);
        f.store.setGhosted (ghost, true);
        const int a = f.addNote (60, 1.0, 1.0), b = f.addNote (62, 2.0, 1.0);
        const int active = c.makeActive (f, a, b);
        ASSERT_GE (active, 0) << c.name;
        ASSERT_EQ (f.roll.activeNoteId, active) << c.name;
        ASSERT_EQ (f.roll.selectedNoteIds, (std::set<int> { a, b })) << c.name;
        // Read after makeActive, since the setup may add undo steps of its own, as a paste can.
        const auto undoBefore = f.store.getUndoDepth();

        f.roll.onPress (right (f.xAt (1.5), f.yAt (60)));
        const auto items = f.lastMenuItems();
        ASSERT_FALSE (items.empty()) << c.name;
        // The active note must not be counted: two selected notes plus an active one still read as
        // 2.
        EXPECT_EQ (items.front(), "Delete 2 notes") << c.name;
        f.menus->answer (1);
        EXPECT_FALSE (f.store.findNote (a).has_value()) << c.name;
        EXPECT_FALSE (f.store.findNote (b).has_value()) << c.name;
        EXPECT_TRUE (f.store.findNote (active).has_value()) << c.name << ": the active note is not selected";
        EXPECT_TRUE (f.store.findNote (ghost).has_value()) << c.name;
        EXPECT_EQ (f.store.getUndoDepth(), undoBefore + 1) << c.name;
        EXPECT_TRUE (f.roll.selectedNoteIds.empty()) << c.name;
        // The active note is cleared even though that note itself survives the delete.
        EXPECT_EQ (f.roll.activeNoteId, -1) << c.name;
    }
}
