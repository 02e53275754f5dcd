/*
 * Drives the keyboard shortcut overlay of the roll editor through synthetic presses, key strokes
 * and wheel turns, and checks what it shows and what it changes. The reference table is tested as
 * plain rows put through a filter, while the rebinding view is tested on a painted roll. A fixture
 * opens the overlay, presses at points taken from its layout and repaints, and the checks then
 * read the roll's state, its status text and the key table. Rebinding edits the table shared by
 * the whole process, so it is reset before each such test.
 */
#include "services/GlobalSettings.h"
#include "support/SharedSettingsGuards.h"
#include "services/ShortcutRegistry.h"
#include "pianoroll/RollTestSupport.h"
#include "pianoroll/panels/ShortcutOverlay.h"

#include <gtest/gtest.h>

using namespace vt::roll;

namespace
{
// Member order matters here. Members are built before the constructor body runs, so restoreKeys
// exists before resetToDefaults touches the shared registry. They are destroyed in reverse, so
// settings goes before the file it was given, and restoreKeys goes last.
struct OverlayFixture : vt::test::RollFixture
{
    OverlayFixture()
    {
        registry().resetToDefaults();
        roll.helpOverlayOpen = false;
        roll.shortcutOverlayOpen = true;
        world->settings = &settings;
    }
    // The world belongs to the base and outlives settings, so its pointer is cleared before
    // settings is destroyed.
    ~OverlayFixture() { world->settings = nullptr; }
    const vt::test::ScopedShortcuts restoreKeys; ///< taken before the reset
    static ShortcutRegistry& registry() { return ShortcutRegistry::getInstance(); }
    void paint() { vt::test::paintToImage (roll, 1000, 650); }
    ShortcutOverlayLayout layout() const { return shortcutOverlayLayoutFor (roll); }
    // Sends a full press and release at one point, then repaints, so the button bounds a test
    // reads next match the view the press led to.
    void press (juce::Point<float> p, bool right = false)
    {
        const auto button = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
        roll.onPress ({ p, button, 1 });
        roll.onRelease ({ p, {}, 1 });
        paint();
    }
    // The character serves as both key code and text, with no modifiers held.
    void type (juce::juce_wchar c) { roll.keyPressed (juce::KeyPress (static_cast<int> (c), {}, c)); }
    // Paints before reading the Customize button's bounds from the roll. It has to return void,
    // because ASSERT_TRUE returns from the function it stands in.
    void openRebinding()
    {
        paint();
        press (roll.shortcutCustomizeBounds.getCentre());
        ASSERT_TRUE (roll.shortcutRebindMode);
    }
    /** The centre of action row r's primary (or alternate) key box, with no scroll. */
    juce::Point<float> keyBox (int row, bool alt = false) const
    {
        const auto l = layout();
        // Rows are 38 px tall and 19 px is half a row, so row 2 lies 76 + 19 = 95 px below the
        // list's top. Callers pass ShortcutAction values as rows, so the list has to keep the
        // order of the actions.
        return { l.card.getX() + (alt ? 102.0f : 52.0f), l.keysList.getY() + 38.0f * static_cast<float> (row) + 19.0f };
    }

    juce::TemporaryFile file { ".json" };
    GlobalSettings settings { file.getFile(), registry() };
};

// Keeps the order of the rows, so comparing the result checks their order as well as their
// content.
std::vector<juce::String> descriptions (const std::vector<ShortcutRow>& rows)
{
    std::vector<juce::String> out;
    for (const auto& r : rows)
        out.push_back (r.description);
    return out;
}
} // namespace

TEST (ShortcutReference, SearchAndTabsFilterTheTable)
{
    ShortcutRegistry registry;
    const auto rows = shortcutReferenceRows (registry);
    // The search reads the key text too and ignores case: "ctrl+z" finds Undo by its key, and
    // "TOOL" below finds rows by their description.
    EXPECT_EQ (descriptions (filterShortcutRows (rows, 0, "ctrl+z")), std::vector<juce::String> { "Undo" });
    const auto tools = descriptions (filterShortcutRows (rows, 0, "TOOL"));
    EXPECT_EQ (tools, (std::vector<juce::String> { "Pencil (Draw) tool", "Point tool", "Select (Highlight) tool", "Cut (Slice) tool",
                                                   "Brush (Freehand) tool", "Stamp (Chord) tool", "Perform tool",
                                                   "Add pitch point (Point tool)", "Box-select notes (Select tool)" }));
    EXPECT_EQ (descriptions (filterShortcutRows (rows, 7, {})),
               (std::vector<juce::String> { "Play / Stop", "MIDI Panic (stop all notes)", "Move playhead to position", "Set loop end marker" }));
    EXPECT_TRUE (filterShortcutRows (rows, 0, "zzzz").empty());
    // No row advertises a lane key that does nothing.
    EXPECT_TRUE (filterShortcutRows (rows, 0, "Alt+1").empty());
    for (const auto& r : rows)
    {
        if (r.description == "Merge selected pitch points")
        {
            EXPECT_EQ (r.keys, "J (Point)");
        }
        if (r.description == "Pencil (Draw) tool")
        {
            // The primary and alternate keys share one cell, joined by a slash.
            EXPECT_EQ (r.keys, "V/M");
        }
        if (r.description == "Perform tool")
        {
            EXPECT_EQ (r.keys, "");
        }
        // Looked up from the key's side: a row showing Ctrl+B may only be the duplicate command.
        if (r.keys == "Ctrl+B")
        {
            EXPECT_EQ (r.description, "Duplicate at end");
        }
    }
    // The merge row follows the Join key.
    registry.setKey (ShortcutAction::quickJoin, 'q');
    // The rows are built again because the earlier ones are a snapshot. The lower-case 'q' is
    // shown as a capital, and at(0) throws if the filter finds nothing.
    EXPECT_EQ (filterShortcutRows (shortcutReferenceRows (registry), 0, "Merge selected pitch").at (0).keys, "Q (Point)");
}

TEST (ShortcutReference, TabsSearchAndClosing)
{
    OverlayFixture f;
    f.paint();
    const auto l = f.layout();
    f.press (l.tabs[7].getCentre());
    EXPECT_EQ (f.roll.shortcutTab, 7);
    f.press (l.tabs[0].getCentre());
    EXPECT_EQ (f.roll.shortcutTab, 0);
    for (int i = 0; i < 4; ++i)
        f.type ('z');
    EXPECT_EQ (f.roll.shortcutSearchText, "zzzz");
    // No row matches "zzzz", so there is nothing to scroll.
    EXPECT_FLOAT_EQ (maxShortcutScroll (f.roll), 0.0f);
    // 5 px inside the card's corner the overlay stays open; the next press, outside the card,
    // closes it and drops the search text.
    f.press ({ l.card.getX() + 5.0f, l.card.getY() + 5.0f });
    EXPECT_TRUE (f.roll.shortcutOverlayOpen);
    f.press ({ 5.0f, 5.0f });
    EXPECT_FALSE (f.roll.shortcutOverlayOpen);
    EXPECT_TRUE (f.roll.shortcutSearchText.isEmpty());
}

TEST (ShortcutRebinding, CapturingAKeyStealsItAndSaves)
{
    OverlayFixture f;
    f.openRebinding();
    f.press (f.keyBox (ShortcutAction::toolCut));
    ASSERT_TRUE (f.roll.shortcutListening);
    EXPECT_EQ (f.roll.shortcutRebindAction, ShortcutAction::toolCut);
    // While listening, the key is captured: it does not switch tools.
    const auto tool = f.roll.currentTool;
    // 'v' is the Pencil's default key, so giving it to Cut has to take it from the Pencil.
    f.type ('v');
    EXPECT_EQ (f.roll.currentTool, tool);
    EXPECT_FALSE (f.roll.shortcutListening);
    EXPECT_EQ (f.roll.shortcutStatusText, "Unbound \"Pencil\" (was V)");
    EXPECT_EQ (f.registry().getBinding (ShortcutAction::toolCut).key, 'v');
    // A key of 0 means unbound.
    EXPECT_EQ (f.registry().getBinding (ShortcutAction::toolPencil).key, 0);

    // Read back from the file by a fresh table.
    ShortcutRegistry other;
    // Constructing the settings loads the file into the fresh table, so the new key must have been
    // written at the capture, while the fixture's settings are still alive.
    GlobalSettings reread (f.file.getFile(), other);
    EXPECT_EQ (other.getBinding (ShortcutAction::toolCut).key, 'v');
}

TEST (ShortcutRebinding, ReservedKeysAndOwnAlternate)
{
    OverlayFixture f;
    f.openRebinding();
    f.press (f.keyBox (ShortcutAction::toolPencil));
    // Space, Tab and Return are refused, and the box goes on listening for another key.
    for (juce::juce_wchar c : { ' ', '\t', '\n' })
        f.type (c);
    EXPECT_TRUE (f.roll.shortcutListening);
    EXPECT_EQ (f.registry().getBinding (ShortcutAction::toolPencil).key, 'v');
    // 'm' is already the Pencil's own alternate. An action does not steal from itself, so both
    // slots end up holding it.
    f.type ('m');
    EXPECT_EQ (f.registry().getBinding (ShortcutAction::toolPencil).key, 'm');
    EXPECT_EQ (f.registry().getBinding (ShortcutAction::toolPencil).altKey, 'm');

    // The alternate box listens for the alternate key; Backspace removes it.
    f.press (f.keyBox (ShortcutAction::toolPencil, true));
    EXPECT_TRUE (f.roll.shortcutListeningAlt);
    f.roll.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey));
    EXPECT_FALSE (f.registry().hasAltKey (ShortcutAction::toolPencil));
    EXPECT_EQ (f.roll.shortcutStatusText, "Removed alt key");
    // Escape first stops listening, then leaves the rebinding view.
    f.press (f.keyBox (ShortcutAction::toolPoint));
    f.roll.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (f.roll.shortcutListening);
    EXPECT_TRUE (f.roll.shortcutRebindMode);
    f.roll.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (f.roll.shortcutRebindMode);
    EXPECT_TRUE (f.roll.shortcutOverlayOpen);
}

TEST (ShortcutRebinding, RightPressesClearOrPromoteKeys)
{
    OverlayFixture f;
    f.openRebinding();
    // With an alternate present, clearing the primary moves 'm' up into its place. The second
    // right press finds no alternate left and empties the action.
    f.press (f.keyBox (ShortcutAction::toolPencil), true);
    EXPECT_EQ (f.registry().getBinding (ShortcutAction::toolPencil).key, 'm');
    EXPECT_FALSE (f.registry().hasAltKey (ShortcutAction::toolPencil));
    EXPECT_EQ (f.roll.shortcutStatusText, "Moved alt key to primary for \"Pencil\"");
    f.press (f.keyBox (ShortcutAction::toolPencil), true);
    EXPECT_FALSE (f.registry().hasKey (ShortcutAction::toolPencil));
    EXPECT_EQ (f.roll.shortcutStatusText, "Cleared \"Pencil\"");
    f.press (f.keyBox (ShortcutAction::toolSelect, true), true);
    EXPECT_FALSE (f.registry().hasAltKey (ShortcutAction::toolSelect));
    f.press (f.roll.shortcutResetBounds.getCentre());
    EXPECT_EQ (f.registry().getBinding (ShortcutAction::toolPencil).key, 'v');
    EXPECT_EQ (f.roll.shortcutStatusText, "Reset to defaults");
}

TEST (ShortcutRebinding, ScrolledListEditsTheRowUnderThePointer)
{
    OverlayFixture f;
    f.openRebinding();
    // A wheel unit scrolls 80 px, so -38/80 moves the list down exactly one 38 px row. The same
    // point then lies over row 1 instead of row 0.
    f.roll.applyWheel ({ f.keyBox (0), {}, 1 }, 0.0f, -38.0f / 80.0f);
    EXPECT_NEAR (f.roll.shortcutScroll, 38.0f, 0.01f);
    f.paint();
    f.press (f.keyBox (0));
    EXPECT_EQ (f.roll.shortcutRebindAction, 1);
    // Below the list's clip, above the buttons, nothing is edited.
    f.roll.shortcutListening = false;
    const auto l = f.layout();
    f.press ({ f.keyBox (0).x, l.keysList.getBottom() + 2.0f });
    EXPECT_FALSE (f.roll.shortcutListening);
    EXPECT_TRUE (f.roll.shortcutOverlayOpen);
    // The wheel never scrolls past the last row.
    f.roll.applyWheel ({ f.keyBox (0), {}, 1 }, 0.0f, -100.0f);
    EXPECT_FLOAT_EQ (f.roll.shortcutScroll, maxShortcutScroll (f.roll));
}

TEST (ShortcutRebinding, ModifierConflictsBlockDone)
{
    OverlayFixture f;
    f.openRebinding();
    const auto l = f.layout();
    f.press (l.pageTabs[1].getCentre());
    ASSERT_EQ (f.roll.shortcutRebindTab, 1);
    // A point on the first modifier row; each press there steps binding 0 to its next modifier.
    const juce::Point<float> firstMode (l.card.getX() + 60.0f, l.card.getY() + 162.0f);
    f.press (firstMode);
    EXPECT_EQ (f.registry().getModifierBinding (0).modifier, ModifierKind::alt);
    EXPECT_EQ (f.roll.shortcutStatusText, "Highlight Select conflicts with Add Pitch Points");
    // Back to the keys page first, so that the refused Done can be seen to turn to the modifiers
    // page, where the conflict is.
    f.press (l.pageTabs[0].getCentre());
    f.press (f.roll.shortcutDoneBounds.getCentre());
    EXPECT_TRUE (f.roll.shortcutRebindMode);
    EXPECT_EQ (f.roll.shortcutStatusText, "Fix conflicts first!");
    EXPECT_EQ (f.roll.shortcutRebindTab, 1);
    // A press outside the card is refused as well while the conflict lasts.
    f.press ({ 5.0f, 5.0f });
    EXPECT_TRUE (f.roll.shortcutOverlayOpen);
    f.press (firstMode); // Alt -> Shift
    EXPECT_EQ (f.roll.shortcutStatusText, "Highlight Select set to Shift");
    // With the conflict gone, Done leaves the rebinding view but keeps the overlay open.
    f.press (f.roll.shortcutDoneBounds.getCentre());
    EXPECT_FALSE (f.roll.shortcutRebindMode);
    EXPECT_TRUE (f.roll.shortcutOverlayOpen);
}

TEST (ShortcutRebinding, RawCtrlBecomesCtrlInOneClick)
{
    OverlayFixture f;
    // Set straight in the registry, so the single press below starts from rawctrl and has to land
    // on ctrl.
    f.registry().setModifier (0, ModifierKind::rawctrl);
    f.openRebinding();
    const auto l = f.layout();
    f.press (l.pageTabs[1].getCentre());
    f.press ({ l.card.getX() + 60.0f, l.card.getY() + 162.0f });
    EXPECT_EQ (f.registry().getModifierBinding (0).modifier, ModifierKind::ctrl);
}
