/*
 * Drives the note context menu of the piano roll in two ways: through a simulated right click that
 * opens the real menu, and by handing an item id and a click context straight to the roll's result
 * handler. Results are read back from the store, and from the roll for selection, clipboard and
 * follow state. Undo depth is compared before and after an item to show that an edit costs one
 * step and a no-op none. Where a test changes the store behind the roll's back, it calls
 * syncFromStore before the roll acts on those notes.
 */
#include "../tools/CurveTestSupport.h"

#include "model/SketchStore.h"
#include "pianoroll/commands/NoteMenu.h"

using namespace vt::test;
namespace item = vt::roll::noteMenuItem;

namespace
{
PointerEvent right (float x, float y) { return { { x, y }, rightButton, 1 }; }

struct NoteMenuFixture : CurveFixture
{
    /** A right click on a note at a beat: the menu opens at the release. */
    void rightClick (double beat, int pitch, double value = 0.0)
    {
        // The value is a pitch offset in semitones: y grows downwards, so an offset of 2.5 puts
        // the click 2.5 rows above the note's own row, where a bent note is drawn.
        const float x = xAt (beat), y = yAt (pitch) - roll.getRowHeight() * static_cast<float> (value);
        world->mouse = { x, y };
        roll.onPress (right (x, y));
        roll.onRelease (right (x, y));
    }

    bool hasItem (const juce::String& text) const
    {
        // The whole text must match, so the count in labels such as "Delete 1 note" is checked as
        // well.
        const auto items = lastMenuItems();
        return std::find (items.begin(), items.end(), text) != items.end();
    }

    // Builds the context a click at this beat would give, so an item can be run without opening
    // the menu. The beat decides which curve or LFO segment the item works on.
    vt::roll::NoteMenuContext contextOf (int id, double beat) const { return roll.noteMenuContextAt (id, xAt (beat)); }
};
} // namespace

TEST (NoteContextMenu, ARightClickOnOneNoteShowsItsMenuAndDeleteIsOneUndoStep)
{
    NoteMenuFixture f;
    const int id = f.addNote (60, 1.0, 1.0);
    f.addNote (64, 3.0, 1.0);
    f.rightClick (1.5, 60);
    ASSERT_EQ (f.menus->menus.size(), 1u) << "the single-note menu was shown";
    EXPECT_TRUE (f.hasItem ("Delete 1 note"));
    EXPECT_TRUE (f.hasItem ("Follow Note"));
    EXPECT_TRUE (f.hasItem ("Save as Pattern..."));

    // Taken after the notes are added, so the differences below count only what the menu does.
    const auto depth = f.store.getUndoDepth();
    // JUCE reports 0 when a popup menu is dismissed without a choice.
    f.menus->answer (0);
    EXPECT_EQ (f.store.getNumNotes(), 2u) << "dismissing changes nothing";
    EXPECT_EQ (f.store.getUndoDepth(), depth);
    f.menus->answer (item::deleteNotes);
    EXPECT_FALSE (f.store.findNote (id).has_value());
    EXPECT_EQ (f.store.getNumNotes(), 1u) << "only the clicked note";
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    f.store.undo();
    EXPECT_TRUE (f.store.findNote (id).has_value());
}

// Only b starts out ghosted while the clicked note a is not, yet the item reads "Unghost" and
// clears all three: one ghosted note in the selection is enough.
TEST (NoteContextMenu, GhostItemsActOnTheWholeSelection)
{
    NoteMenuFixture f;
    const int a = f.addNote (60, 0.0, 1.0), b = f.addNote (62, 1.0, 1.0), c = f.addNote (64, 2.0, 1.0);
    f.store.setGhosted (b, true);
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = { a, b, c };
    f.roll.contextMenuNoteId = a;
    f.roll.noteMenuX = f.xAt (0.5);
    f.roll.showNoteContextMenu();
    EXPECT_TRUE (f.hasItem ("Unghost 3 notes"));
    EXPECT_TRUE (f.hasItem ("Tune 3 notes (JI)"));
    f.menus->answer (item::ghost);
    for (const int id : { a, b, c })
        EXPECT_FALSE (f.stored (id).ghosted);

    // The opacity items have consecutive ids, and the third one stands for 50%. The context names
    // only a, but the whole selection changes.
    f.roll.onNoteContextMenuResult (item::opacityFirst + 2, f.contextOf (a, 0.5));
    for (const int id : { a, b, c })
        EXPECT_FLOAT_EQ (f.stored (id).opac, 0.5f);
    f.roll.showNoteContextMenu();
    bool halfTicked = false;
    // The true argument makes the iterator descend into submenus; without it the opacity entries
    // would not be visited.
    for (juce::PopupMenu::MenuItemIterator it (f.menus->menus.back(), true); it.next();)
        halfTicked = halfTicked || (it.getItem().text == "50%" && it.getItem().isTicked);
    EXPECT_TRUE (halfTicked) << "the Opacity submenu ticks the note's opacity";
}

TEST (NoteContextMenu, CopyAndPastePitchBetweenNotes)
{
    NoteMenuFixture f;
    // The pitch at the start of this note is 60 + 2.5 = 62.5, and its curve then rises to 63.
    const int bent = f.curvedNote (60, 0.0, 2.0, { { 0.0, 2.5 }, { 1.0, 3.0 } });
    const int plain = f.addNote (64, 4.0, 1.0);
    const int curved = f.curvedNote (67, 6.0, 1.0, { { 0.0, 0.0 }, { 0.3, 1.0 }, { 1.0, 0.0 } });
    // With no selection and no active note, the note in the context is the only target each item
    // has.
    f.roll.selectedNoteIds.clear();
    f.roll.activeNoteId = -1;

    const auto depth = f.store.getUndoDepth();
    f.roll.onNoteContextMenuResult (item::pastePitch, f.contextOf (plain, 4.5));
    EXPECT_EQ (f.store.getUndoDepth(), depth) << "nothing copied: no undo step";

    f.roll.onNoteContextMenuResult (item::copyPitch, f.contextOf (bent, 0.5));
    // The click lies a quarter of the way into the note, where the curve is already above 2.5;
    // 62.5 shows that the first point is copied, not the pitch under the click.
    EXPECT_DOUBLE_EQ (f.roll.copiedPitch.value_or (-1.0), 62.5);
    EXPECT_EQ (f.store.getUndoDepth(), depth);

    f.roll.onNoteContextMenuResult (item::pastePitch, f.contextOf (plain, 4.5));
    EXPECT_EQ (f.stored (plain).nn, 63) << "62.5 rounds away from zero";
    EXPECT_DOUBLE_EQ (f.stored (plain).start, 4.0);
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);

    f.roll.onNoteContextMenuResult (item::pastePitch, f.contextOf (curved, 6.5));
    const auto c = f.stored (curved);
    EXPECT_EQ (c.nn, 67) << "a curved note keeps its pitch";
    // The copied pitch is stored relative to the note: 62.5 - 67 = -4.5. Every point gets that
    // value, so the bend is flattened.
    for (const auto& p : c.PP)
        EXPECT_DOUBLE_EQ (p.value, -4.5);
    EXPECT_DOUBLE_EQ (c.PP[1].t, 0.3) << "times kept";
}

TEST (NoteContextMenu, LfoItemsActOnTheSegmentUnderTheClick)
{
    NoteMenuFixture f;
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    // The segment covers the second half of the note. Its ai0 and ai1 are the indices of the curve
    // points at t 0.5 and 1.0, and must agree with t0 and t1.
    LfoSegment s;
    s.t0 = 0.5;
    s.t1 = 1.0;
    s.ai0 = 1;
    s.ai1 = 2;
    s.GP = { { 0.5, 0.0 }, { 0.75, 1.0 }, { 1.0, 0.0 } };
    f.store.addPitchLfo (id, s);
    f.roll.syncFromStore();

    f.roll.selectedNoteIds = { id };
    f.roll.contextMenuNoteId = id;
    // Beat 3 of this four-beat note is t 0.75, inside the LFO, so its items head the menu. Beat 1,
    // used further down, is t 0.25 and lies outside.
    f.roll.noteMenuX = f.xAt (3.0);
    f.roll.showNoteContextMenu();
    const auto items = f.lastMenuItems();
    ASSERT_GE (items.size(), 4u);
    EXPECT_EQ (std::vector<juce::String> (items.begin(), items.begin() + 4),
               (std::vector<juce::String> { "Edit LFO...", "Bake LFO to Points", "Delete LFO", "LFO...  (Ctrl+L)" }));

    const auto inLfo = f.contextOf (id, 3.0);
    f.roll.onNoteContextMenuResult (item::copyPitch, inLfo);
    EXPECT_EQ (f.stored (id).LFO.size(), 1u) << "Copy Pitch leaves the LFO";
    const auto depth = f.store.getUndoDepth();
    f.roll.onNoteContextMenuResult (item::deleteLfo, f.contextOf (id, 1.0));
    EXPECT_EQ (f.stored (id).LFO.size(), 1u) << "no LFO under that click";
    EXPECT_EQ (f.store.getUndoDepth(), depth);
    f.roll.onNoteContextMenuResult (item::deleteLfo, inLfo);
    EXPECT_TRUE (f.stored (id).LFO.empty());
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
}

TEST (NoteContextMenu, ConvertAlignAndClipboardItems)
{
    NoteMenuFixture f;
    // The curve runs from 60 to 62, touching three semitones, and the conversion replaces the note
    // with three plain ones.
    const int bent = f.curvedNote (60, 0.0, 1.0, { { 0.0, 0.0 }, { 1.0, 2.0 } });
    f.roll.selectedNoteIds = { bent };
    const auto depth = f.store.getUndoDepth();
    f.roll.onNoteContextMenuResult (item::convertToMidi, f.contextOf (bent, 0.5));
    EXPECT_FALSE (f.store.findNote (bent).has_value());
    EXPECT_EQ (f.store.getNumNotes(), 3u);
    EXPECT_EQ (f.roll.selectedNoteIds.size(), 3u) << "the plain notes are selected";
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);
    f.store.undo();
    EXPECT_TRUE (f.store.findNote (bent).has_value());
    EXPECT_EQ (f.store.getNumNotes(), 1u);

    // The undo went straight to the store, so the roll has to catch up before the next edits.
    f.roll.syncFromStore();
    const int high = f.curvedNote (60, 2.0, 1.0, { { 0.0, 2.4 }, { 1.0, 3.0 } });
    f.roll.selectedNoteIds = { high };
    f.roll.onNoteContextMenuResult (item::alignNoteOn, f.contextOf (high, 2.5));
    // The start sounds at 60 + 2.4 = 62.4, so the note moves to 62 and its first point keeps the
    // remaining 0.4. The sounding pitch is unchanged.
    EXPECT_EQ (f.stored (high).nn, 62);
    EXPECT_NEAR (f.stored (high).PP[0].value, 0.4, 1e-9);

    f.roll.onNoteContextMenuResult (item::copy, f.contextOf (high, 2.5));
    ASSERT_EQ (f.roll.noteClipboard.size(), 1u);
    EXPECT_DOUBLE_EQ (f.roll.noteClipboard[0].start, 0.0) << "relative to the earliest copied note";
    // Paste lands at the play start, not at the clicked beat 2.5.
    f.roll.playStartBeat = 8.0;
    f.roll.onNoteContextMenuResult (item::paste, f.contextOf (high, 2.5));
    EXPECT_EQ (f.store.getNumNotes(), 3u);
    ASSERT_EQ (f.roll.selectedNoteIds.size(), 1u);
    EXPECT_DOUBLE_EQ (f.stored (*f.roll.selectedNoteIds.begin()).start, 8.0);

    f.roll.selectedNoteIds = { high };
    f.roll.activeNoteId = high;
    f.roll.onNoteContextMenuResult (item::cut, f.contextOf (high, 2.5));
    EXPECT_FALSE (f.store.findNote (high).has_value());
    EXPECT_EQ (f.roll.activeNoteId, -1);
    // Cut replaces the clipboard contents instead of adding to them, so the size stays 1.
    EXPECT_EQ (f.roll.noteClipboard.size(), 1u);
}

TEST (NoteContextMenu, LaunchersGetTheClickedRangeAndFollowToggles)
{
    NoteMenuFixture f;
    const int id = f.curvedNote (60, 0.0, 4.0, { { 0.0, 0.0 }, { 0.25, 1.0 }, { 1.0, 0.0 } });
    const int other = f.addNote (65, 0.0, 1.0);
    f.roll.selectedNoteIds = { other };
    f.roll.activeNoteId = other;
    std::vector<juce::String> launched;
    // Records the name of the requested dialog in place of opening one.
    f.roll.transformLauncher = [&launched] (const juce::String& name, int, int, int) { launched.push_back (name); };
    f.roll.onNoteContextMenuResult (item::chop, f.contextOf (id, 2.0));
    EXPECT_EQ (launched, (std::vector<juce::String> { "showRhythmDialog" }));
    // Beat 2 is t 0.5, between the points at 0.25 and 1.0. The range is in fractions of the note;
    // in beats it would be 1 to 4.
    EXPECT_DOUBLE_EQ (f.roll.chopRangeStart, 0.25);
    EXPECT_DOUBLE_EQ (f.roll.chopRangeEnd, 1.0);
    EXPECT_EQ (f.roll.selectedNoteIds, std::set<int> { id }) << "the clicked note is selected first";

    // Choosing the item again for the note already followed switches following off.
    f.roll.onNoteContextMenuResult (item::follow, f.contextOf (id, 2.0));
    EXPECT_EQ (f.roll.followMode, 3);
    EXPECT_EQ (f.roll.followNoteId, id);
    f.roll.onNoteContextMenuResult (item::follow, f.contextOf (id, 2.0));
    EXPECT_EQ (f.roll.followMode, 0);

    f.roll.onNoteContextMenuResult (item::setPitch, f.contextOf (id, 2.0));
    EXPECT_TRUE (f.roll.setPitchEditorOpen);
    EXPECT_EQ (f.roll.setPitchTargetNotes, std::set<int> { id });
    f.roll.closeSetPitchEditor();
}

// The menu's Delete on a note outside an empty selection deletes that note; a copied pitch
// below 0 still counts as copied; "Follow Note" is offered only with Right-Click Follow.
TEST (NoteContextMenu, DeleteCopyPitchAndFollowOffer)
{
    NoteMenuFixture f;
    const int id = f.addNote (60, 1.0, 1.0);
    const int other = f.addNote (64, 3.0, 1.0);
    f.roll.selectedNoteIds.clear();
    const auto depth = f.store.getUndoDepth();
    f.roll.onNoteContextMenuResult (item::deleteNotes, f.contextOf (id, 1.5));
    EXPECT_FALSE (f.store.findNote (id).has_value()) << "the clicked note";
    EXPECT_TRUE (f.store.findNote (other).has_value());
    EXPECT_EQ (f.store.getUndoDepth(), depth + 1);

    // Pitch 0 with a first point of -1 gives a copied pitch of -1, a value that could be mistaken
    // for "nothing copied" if has_value were not what decides.
    const int low = f.curvedNote (0, 5.0, 1.0, { { 0.0, -1.0 }, { 1.0, 0.0 } });
    f.roll.onNoteContextMenuResult (item::copyPitch, f.contextOf (low, 5.5));
    ASSERT_TRUE (f.roll.copiedPitch.has_value());
    EXPECT_DOUBLE_EQ (*f.roll.copiedPitch, -1.0);
    f.rightClick (3.5, 64);
    // The pointer refers to an item owned by the recorded menu, so it outlives the iterator but
    // not that menu; it is used before the next right click.
    const auto* paste = [&f]() -> const juce::PopupMenu::Item* {
        for (juce::PopupMenu::MenuItemIterator it (f.menus->menus.back(), true); it.next();)
            if (it.getItem().itemID == item::pastePitch)
                return &it.getItem();
        return nullptr;
    }();
    ASSERT_NE (paste, nullptr);
    EXPECT_TRUE (paste->isEnabled) << "a copied pitch of -1 enables Paste Pitch";
    EXPECT_TRUE (f.hasItem ("Follow Note"));

    // The option is read when a menu is built, so a second right click is needed to see the
    // change.
    f.world->options.rightClickFollow = false;
    f.rightClick (3.5, 64);
    EXPECT_FALSE (f.hasItem ("Follow Note"));
}
