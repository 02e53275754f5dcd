/*
 * Checks that keys, menu labels and menu items of the roll all lead to the same rows of its
 * command table. CommandFixture gives a roll with two selected curved notes and captures popup
 * menus, so a test can read a label, press the key it shows or answer the menu as a click would.
 * recordRows swaps the row actions for recorders, and the ids collected in ran then show which row
 * a key or item reached. Shortcuts live in one shared registry, so tests that rely on the default
 * keys hold a DefaultShortcuts while they run.
 */
#include "pianoroll/ToolPressSupport.h"
#include "support/SharedSettingsGuards.h"
#include "../tools/CurveTestSupport.h"

#include "model/SketchStore.h"
#include "services/ShortcutRegistry.h"
#include "pianoroll/commands/NoteMenu.h"
#include "pianoroll/commands/RollCommands.h"
#include "pianoroll/panels/ShortcutOverlay.h"
#include "support/KeyText.h"

#include <map>

#include <gtest/gtest.h>

using namespace vt::test;
using vt::roll::CommandId;

namespace
{
// Members are constructed before the constructor body runs, which is what lets restore capture the
// user's keys before resetToDefaults overwrites them. Moving the reset into a member declared
// above restore would save the defaults instead.
struct DefaultShortcuts
{
    DefaultShortcuts() { ShortcutRegistry::getInstance().resetToDefaults(); }
    const vt::test::ScopedShortcuts restore; ///< taken before the reset
};

using vt::test::keyFromText;

/** The keys an item's label shows: "Tune 2 notes  (T / Ctrl+T)" gives T and Ctrl+T. */
juce::StringArray keysInLabel (const juce::String& label)
{
    // Two spaces before the bracket mark a key, so a label such as "Join Points (J)", with one
    // space, yields none.
    if (! label.contains ("  (") || ! label.endsWithChar (')'))
        return {};
    // Takes the last bracket group, so an earlier one in the item's name does no harm: "Tune 2
    // notes  (T / Ctrl+T)" leaves "T / Ctrl+T", which splits at the slash and is then trimmed.
    const auto inside = label.fromLastOccurrenceOf ("  (", false, false).dropLastCharacters (1);
    juce::StringArray keys;
    keys.addTokens (inside, "/", "");
    keys.trim();
    return keys;
}

// Searches submenus too. The pointer refers into the menu itself, so the menu must outlive its
// use; an absent id gives null.
const juce::PopupMenu::Item* itemWithId (const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();
    return nullptr;
}

// Starts with note a at pitch 60 from beat 0 and note b at pitch 64 from beat 2, both selected.
// The tests count on these numbers when they check flips, copies and deletes. The menu helpers
// open a menu on the roll and return the one captured last.
struct CommandFixture : CurveFixture
{
    CommandFixture()
    {
        a = curvedNote (60, 0.0, 2.0, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
        b = curvedNote (64, 2.0, 2.0, { { 0.0, 0.0 }, { 0.5, -1.0 }, { 1.0, 0.0 } });
        roll.selectedNoteIds = { a, b };
    }

    /** Every row records its id instead of acting. */
    void recordRows()
    {
        for (const auto& r : roll.commandTable.getRows())
            roll.commandTable.setAction (r.id, [this, id = r.id] (PianoRollEditor&, const vt::roll::CommandTarget&) {
                ran.push_back (id);
                return true;
            });
    }

    const juce::PopupMenu& noteMenu()
    {
        // showNoteContextMenu takes no arguments, so the note and the position it opens on are set
        // on the roll beforehand.
        roll.contextMenuNoteId = a;
        roll.noteMenuX = xAt (0.5);
        roll.showNoteContextMenu();
        return menus->menus.back();
    }

    const juce::PopupMenu& multiNoteMenu()
    {
        roll.showMultiNoteMenu (a);
        return menus->menus.back();
    }

    const juce::PopupMenu& pointMenu()
    {
        roll.showPitchPointMenu (a, 1, 100.0f, 100.0f);
        return menus->menus.back();
    }

    int a = -1, b = -1;
    std::vector<CommandId> ran;
};
} // namespace

// Every key a menu item shows runs that item's row, and no item shows a key the table
// does not run.
TEST (RollCommands, EveryAdvertisedKeyRunsItsItemsRow)
{
    // Declared before the fixture, so the default keys hold while the roll is built and the
    // earlier ones come back after it is destroyed.
    const DefaultShortcuts defaults;
    CommandFixture f;
    f.recordRows();
    f.roll.noteClipboard = { f.stored (f.a) };
    namespace item = vt::roll::noteMenuItem;
    struct Case
    {
        int itemId;
        std::vector<CommandId> rows; ///< one per key the label shows, in its order
    };
    // Chop here leads to chopDialog, while item 20 of the multi-note menu leads to the direct chop
    // row, so the two menus show different keys for it.
    const std::vector<Case> noteItems {
        { item::lfo, { CommandId::lfoDialog } },     { item::chop, { CommandId::chopDialog } },
        { item::copy, { CommandId::copy } },         { item::cut, { CommandId::cut } },
        { item::paste, { CommandId::paste } },       { item::simplify, { CommandId::simplify } },
        { item::unison, { CommandId::unison } },     { item::alignNoteOn, { CommandId::alignNoteOn } },
    };
    // The rows must stand in the order of the keys in the label: item 4 shows T before Ctrl+T, so
    // tune comes before tuneDialog.
    const std::vector<Case> multiItems {
        { 13, { CommandId::strumDialog } }, { 3, { CommandId::join } },  { 4, { CommandId::tune, CommandId::tuneDialog } },
        { 20, { CommandId::chop } },        { 10, { CommandId::unison } }, { 14, { CommandId::copy } },
        { 15, { CommandId::cut } },         { 16, { CommandId::paste } }, { 6, { CommandId::simplify } },
    };
    const std::vector<Case> pointItems {}; // "Tune Points..." shows no key: Ctrl+T tunes through the notes dialog

    // everyKeyed: the menu shows no key outside the cases (the toolbar menu also shows states
    // such as "(On)" the same way, so only its Tune Points item is checked).
    const auto check = [&f] (const char* name, const juce::PopupMenu& menu, const std::vector<Case>& cases, auto prepare,
                             bool everyKeyed = true) {
        // Counting the items that show a key catches one that was added to the menu but not to the
        // cases, which the loop over the cases below would miss.
        int keyed = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            keyed += keysInLabel (it.getItem().text).isEmpty() ? 0 : 1;
        if (everyKeyed)
        {
            EXPECT_EQ (keyed, static_cast<int> (cases.size())) << name << ": every item showing a key is in the table";
        }
        for (const auto& c : cases)
        {
            const auto* entry = itemWithId (menu, c.itemId);
            // A failed ASSERT inside the lambda leaves the lambda, not the test, so the menus
            // after this one are still checked.
            ASSERT_NE (entry, nullptr) << name << " item " << c.itemId;
            const auto keys = keysInLabel (entry->text);
            ASSERT_EQ (keys.size(), static_cast<int> (c.rows.size())) << entry->text;
            for (int k = 0; k < keys.size(); ++k)
            {
                // Tool, selection and record are set afresh before the key press, since an earlier
                // key may have changed them. Comparing ran with a vector of one id also catches a
                // key that runs two rows.
                prepare();
                f.ran.clear();
                EXPECT_TRUE (f.roll.keyPressed (keyFromText (keys[k]))) << entry->text << " " << keys[k];
                EXPECT_EQ (f.ran, std::vector<CommandId> { c.rows[static_cast<size_t> (k)] }) << entry->text << " " << keys[k];
            }
        }
    };
    const auto notesSelected = [&f] {
        vt::test::pickTool (f.roll, RollTool::pencil);
        f.roll.selectedNoteIds = { f.a, f.b };
        f.roll.selectedPoints.clear();
    };
    check ("note menu", f.noteMenu(), noteItems, notesSelected);
    check ("multi-note menu", f.multiNoteMenu(), multiItems, notesSelected);
    const auto pointsSelected = [&f] {
        vt::test::pickTool (f.roll, RollTool::point);
        f.roll.selectedNoteIds.clear();
        f.roll.selectedPoints = { { f.a, 0 }, { f.a, 1 } };
    };
    // With no cases, check comes down to the count: no item of this menu may show a key.
    check ("point menu", f.pointMenu(), pointItems, pointsSelected);

    // The toolbar menu's "Tune Points  (T / Ctrl+T)": both keys, and the item runs the dialog's row.
    juce::PopupMenu toolbar;
    std::function<void (int)> toolbarDone;
    // Keeps a copy of the menu, as the reference is lent for the call, and holds on to the
    // callback so the item can be picked further down.
    f.roll.menuPresenter = [&] (const juce::PopupMenu& m, juce::Point<int>, int, std::function<void (int)> done) {
        toolbar = m;
        toolbarDone = std::move (done);
    };
    notesSelected();
    f.roll.showGridMenu (f.roll.gridButtonBounds);
    ASSERT_NE (itemWithId (toolbar, 24), nullptr);
    EXPECT_EQ (itemWithId (toolbar, 24)->text, "Tune Points  (T / Ctrl+T)");
    check ("toolbar menu", toolbar, { { 24, { CommandId::tune, CommandId::tuneDialog } } }, notesSelected, false);
    f.ran.clear();
    ASSERT_TRUE (toolbarDone != nullptr);
    // The label names two keys but the item is one choice: it runs tuneDialog, the row of the
    // second key, not tune.
    toolbarDone (24);
    EXPECT_EQ (f.ran, std::vector<CommandId> { CommandId::tuneDialog }) << "the item runs the row its key runs";
}

// A rebound key moves the label and the key together; the old key runs nothing.
TEST (RollCommands, RebindingMovesLabelAndKeyTogether)
{
    const DefaultShortcuts defaults;
    CommandFixture f;
    f.recordRows();
    ShortcutRegistry::getInstance().setKey (ShortcutAction::chop, 'i');
    const auto& menu = f.noteMenu();
    EXPECT_EQ (itemWithId (menu, vt::roll::noteMenuItem::chop)->text, "Chop...  (Ctrl+I)");
    EXPECT_TRUE (f.roll.keyPressed (keyFromText ("Ctrl+I")));
    EXPECT_EQ (f.ran, std::vector<CommandId> { CommandId::chopDialog });
    f.ran.clear();
    // False means that no row took the key, so it is left for the host.
    EXPECT_FALSE (f.roll.keyPressed (keyFromText ("Ctrl+K"))) << "the old key is free";
    EXPECT_TRUE (f.ran.empty());
    EXPECT_EQ (f.roll.commandTable.labelWithKey (CommandId::chop), "Chop  (I)");
    EXPECT_EQ (f.roll.commandTable.labelWithKey (CommandId::flipVertical), "Flip Vertical") << "a row without a key shows none";
}

// Undo by key, by row and through the launcher hook all reach the same store history.
TEST (RollCommands, UndoRedoByKeyAndByRowAgree)
{
    CommandFixture f;
    const auto before = f.store.getNumNotes();
    // Deletes the two selected notes. From here the count swings between before and before - 2, so
    // a step that did nothing, or ran twice, shows up as the wrong one of the two.
    f.roll.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    ASSERT_EQ (f.store.getNumNotes(), before - 2);
    EXPECT_TRUE (f.roll.keyPressed (keyFromText ("Ctrl+Z")));
    EXPECT_EQ (f.store.getNumNotes(), before);
    EXPECT_EQ (f.roll.activeNoteId, -1);
    EXPECT_TRUE (f.roll.commandTable.run (CommandId::redo, f.roll));
    EXPECT_EQ (f.store.getNumNotes(), before - 2);
    EXPECT_TRUE (f.roll.commandTable.run (CommandId::undo, f.roll));
    EXPECT_EQ (f.store.getNumNotes(), before);
    EXPECT_TRUE (f.roll.keyPressed (keyFromText ("Ctrl+Shift+Z")));
    EXPECT_EQ (f.store.getNumNotes(), before - 2);
    // Undo then redo, so the count ends where it began; the two EXPECT_TRUE checks show that both
    // keys were taken.
    EXPECT_TRUE (f.roll.keyPressed (keyFromText ("Ctrl+Z")));
    EXPECT_TRUE (f.roll.keyPressed (keyFromText ("Ctrl+Y")));
    EXPECT_EQ (f.store.getNumNotes(), before - 2);
    // Being available and owning the key are separate: with nothing to redo the row is
    // unavailable, yet its key is still consumed and does not reach the host.
    EXPECT_FALSE (f.roll.commandTable.isAvailable (CommandId::redo, f.roll)) << "nothing left to redo";
    EXPECT_TRUE (f.roll.keyPressed (keyFromText ("Ctrl+Y"))) << "the key is still the roll's";
    EXPECT_EQ (f.store.getNumNotes(), before - 2);
}

// The launcher hook is the table: the flips and Simplify act, a row without its command
// shows disabled and its key does nothing.
TEST (RollCommands, LaunchersRunTheirRowsAndMissingCommandsShowDisabled)
{
    CommandFixture f;
    f.menus->menus.clear();
    const auto& menu = f.multiNoteMenu();
    EXPECT_TRUE (itemWithId (menu, 12)->isEnabled) << "Flip Horizontal";
    EXPECT_TRUE (itemWithId (menu, 7)->isEnabled) << "Change Design opens Note Design";
    EXPECT_TRUE (itemWithId (menu, 25)->isEnabled) << "Save as Pattern";

    // The selection spans beats 0 to 4, so a, which ended at beat 2, now starts there, and b,
    // which ended at beat 4, starts at 0.
    f.menus->answer (12);
    EXPECT_DOUBLE_EQ (f.stored (f.a).start, 2.0) << "the two notes swap places in time";
    EXPECT_DOUBLE_EQ (f.stored (f.b).start, 0.0);

    f.multiNoteMenu();
    f.menus->answer (11);
    // Mirrored within the range 60 to 64, a pitch becomes 60 + 64 - nn, so the two notes trade
    // pitches.
    EXPECT_EQ (f.stored (f.a).nn, 64) << "Flip Vertical mirrors the pitches";
    EXPECT_EQ (f.stored (f.b).nn, 60);

    f.roll.selectedNoteIds = { f.a };
    f.noteMenu();
    f.menus->answer (vt::roll::noteMenuItem::simplify);
    EXPECT_NE (f.roll.simplifyDialog, nullptr) << "Simplify opens its dialog";

    // A keyed row without its command: its key is still the roll's and changes nothing.
    const DefaultShortcuts defaults;
    // A null action stands for a row whose command is missing; the row and its key stay in the
    // table.
    f.roll.commandTable.setAction (CommandId::chop, nullptr);
    // Read after the flips above, which have already added to the history, so the comparison
    // covers the key press alone.
    const auto depth = f.store.getUndoDepth();
    const auto notes = f.store.getNotes();
    EXPECT_TRUE (f.roll.keyPressed (keyFromText ("K"))) << "a key whose command does not exist yet is the roll's";
    EXPECT_EQ (f.store.getUndoDepth(), depth);
    EXPECT_EQ (f.store.getNotes().size(), notes.size());
}

// The order of the table: the shortcut search takes letters, keyboard MIDI takes letters
// but not Ctrl chords, and an unmatched key goes to the host.
TEST (RollCommands, DispatchOrder)
{
    const DefaultShortcuts defaults;
    CommandFixture f;
    vt::test::pickTool (f.roll, RollTool::pencil);
    // Opened directly, so that the C below meets the search before it can reach the tool keys.
    f.roll.shortcutOverlayOpen = true;
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress ('C', {}, 'c')));
    EXPECT_EQ (f.roll.currentTool, RollTool::pencil) << "typed into the search, not the Cut tool";
    EXPECT_EQ (f.roll.shortcutSearchText, "c");
    // The slash is not added to the search text; it closes the overlay, which must happen before
    // the keyboard MIDI checks, or the search would take their letters.
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress ('/', {}, '/')));
    EXPECT_FALSE (f.roll.shortcutOverlayOpen) << "\"/\" closes the reference";

    f.roll.keyboardMidiEnabled = true;
    for (const char c : { 'e', 'a' })
    {
        // A key press carries an upper-case key code and the typed character: for 'e' the code is
        // 101 - 97 + 65 = 69, which is 'E'.
        EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (c - 'a' + 'A', {}, static_cast<juce::juce_wchar> (c)))) << c;
        EXPECT_EQ (f.roll.currentTool, RollTool::pencil) << "keyboard MIDI swallows the tool letter " << c;
    }
    // Ends the notes the two letters started, so none is held over into the copy check. The
    // clipboard is emptied next, so the two notes found there can come from Ctrl+C alone.
    f.roll.releaseKeyboardMidiNotes();
    f.roll.noteClipboard.clear();
    f.roll.keyPressed (keyFromText ("Ctrl+C"));
    EXPECT_EQ (f.roll.noteClipboard.size(), 2u) << "Ctrl+C copies while the keyboard plays notes";
    f.roll.keyboardMidiEnabled = false;
    EXPECT_FALSE (f.roll.keyPressed (juce::KeyPress (juce::KeyPress::F5Key))) << "F5 is the host's";
}

// The Point tool's Join Points menu: only with several points selected, its label follows a
// rebound join key, and it stays disabled while the join itself does not exist.
TEST (RollCommands, JoinPointsMenu)
{
    const DefaultShortcuts defaults;
    CommandFixture f;
    vt::test::pickTool (f.roll, RollTool::point);
    f.roll.selectedNoteIds.clear();
    // Beat 5.5 lies past the end of both notes, so the click hits empty grid. Press and release
    // share one position, so it is no drag. The captured menus are cleared first, which makes an
    // empty list mean that this click opened nothing.
    const auto rightClickEmptyGrid = [&f] {
        f.menus->menus.clear();
        const juce::Point<float> p { f.xAt (5.5), f.yAt (57) };
        f.roll.onPress ({ p, rightButton, 1 });
        f.roll.onRelease ({ p, rightButton, 1 });
    };
    f.roll.selectedPoints = { { f.a, 1 } };
    rightClickEmptyGrid();
    EXPECT_TRUE (f.lastMenuItems().empty()) << "one point: no Join Points menu";

    f.roll.selectedPoints = { { f.a, 1 }, { f.b, 1 } };
    rightClickEmptyGrid();
    // This label has one space before the bracket, so keysInLabel would find no key in it; the
    // test compares the whole text instead.
    ASSERT_EQ (f.lastMenuItems(), std::vector<juce::String> { "Join Points (J)" });
    EXPECT_TRUE (itemWithId (f.menus->menus.back(), 1)->isEnabled);
    f.roll.commandTable.setAction (CommandId::joinPoints, nullptr);
    rightClickEmptyGrid();
    EXPECT_FALSE (itemWithId (f.menus->menus.back(), 1)->isEnabled) << "greyed while the join has no command";

    ShortcutRegistry::getInstance().setKey (ShortcutAction::quickJoin, 'y');
    rightClickEmptyGrid();
    ASSERT_EQ (f.lastMenuItems(), std::vector<juce::String> { "Join Points (Y)" });

    int joined = 0;
    // The menu opened above was built while the row had no action, yet answering it runs this one:
    // the action is looked up when the item is picked, not when the menu is made.
    f.roll.commandTable.setAction (CommandId::joinPoints, [&joined] (PianoRollEditor&, const vt::roll::CommandTarget&) {
        ++joined;
        return true;
    });
    f.menus->answer (1);
    EXPECT_EQ (joined, 1);
    EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress ('Y', {}, 'y')));
    EXPECT_EQ (joined, 2) << "the key the label shows";
}

// The shortcut reference's Alt+digit rows show the expression lanes they name; the reference
// names no other Alt+digit key.
TEST (RollCommands, AltKeysOfTheReferenceShowTheirExpressionLanes)
{
    const DefaultShortcuts defaults;
    CommandFixture f;
    // The digits and lane numbers run in opposite directions, so Alt+2 shows lane 3 and Alt+4 lane
    // 1.
    const std::map<juce::String, int> laneOf { { "Alt+2", 3 }, { "Alt+3", 2 }, { "Alt+4", 1 } };
    int seen = 0;
    for (const auto& row : vt::roll::shortcutReferenceRows (ShortcutRegistry::getInstance()))
    {
        if (! row.keys.startsWith ("Alt+") || ! juce::CharacterFunctions::isDigit (row.keys.getLastCharacter()))
            continue;
        // Stops the test at a digit key missing from the map, before at() below would throw for
        // it.
        ASSERT_EQ (laneOf.count (row.keys), 1u) << row.keys << " " << row.description;
        // No expected lane is 0, so after this reset a key that does nothing cannot pass on the
        // lane left by the row before.
        f.roll.exprLaneMode = 0;
        const auto digit = row.keys.getLastCharacter();
        EXPECT_TRUE (f.roll.keyPressed (juce::KeyPress (static_cast<int> (digit), juce::ModifierKeys (juce::ModifierKeys::altModifier), digit)))
            << row.keys;
        EXPECT_EQ (f.roll.exprLaneMode, laneOf.at (row.keys)) << row.keys << " " << row.description;
        ++seen;
    }
    // Without this count, a reference that listed no Alt+digit row would pass the loop unchecked.
    EXPECT_EQ (seen, 3);
    const auto& rows = f.roll.commandTable.getRows();
    const auto pan = std::find_if (rows.begin(), rows.end(), [] (const auto& r) { return r.label == "Pan (X) - CC10"; });
    // Must be an ASSERT, as the next line dereferences the iterator.
    ASSERT_NE (pan, rows.end());
    EXPECT_EQ (vt::roll::keyText (pan->keys.front()), "Alt+2");
    f.roll.exprLaneMode = 0;
    EXPECT_FALSE (f.roll.keyPressed (juce::KeyPress ('1', juce::ModifierKeys (juce::ModifierKeys::altModifier), '1'))) << "no Alt+1 row";
    EXPECT_EQ (f.roll.exprLaneMode, 0);
}
