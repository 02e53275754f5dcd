/*
 * Moves the pointer over the toolbar and compares the roll's hover text with the exact string
 * expected there. The fixture supplies shortcut labels from its own map, sends a move to the roll
 * and reads the text that the move left behind. Button places come from the same layout function
 * for the tool strip, and from the roll's own bounds for the header controls. Texts depend on live
 * state such as the chosen chord, the playback mode and the snap flags, so the tests change that
 * state between moves and hover again.
 */
#include "services/ShortcutRegistry.h"
#include "pianoroll/tools/ChromePressTestSupport.h"
#include "pianoroll/tools/HoverTexts.h"
#include "pianoroll/view/ChromeLayout.h"

#include <gtest/gtest.h>

#include <map>

using vt::test::ChromeFixture;

namespace
{
struct HoverFixture : ChromeFixture
{
    HoverFixture()
    {
        // The label is looked up when the roll asks for it, so a test can edit the map and see the
        // change in the next hover. An action with no entry gives an empty string, and the text
        // then starts with the tool's name, without brackets.
        roll.helpKeyLabel = [this] (int action) { return keys.count (action) != 0 ? keys.at (action) : juce::String(); };
    }

    // Returns the text as it stands after the move, so an empty result also shows that the move
    // cleared what an earlier hover had set.
    juce::String hoverAt (juce::Point<float> p)
    {
        roll.onMove (hover (p.x, p.y));
        return roll.hoverStatusText;
    }
    juce::String hoverOver (juce::Rectangle<float> r) { return hoverAt (r.getCentre()); }

    std::array<juce::Rectangle<float>, vt::roll::numToolButtons> toolRects() const
    {
        return vt::roll::toolButtonRects (static_cast<float> (roll.getWidth()), static_cast<float> (roll.toolbarHeight), 1.0f);
    }

    // Perform has no entry here, so its first expected text carries no key; the first test adds
    // "R" later to see the bracket appear.
    std::map<int, juce::String> keys { { ShortcutAction::toolPencil, "V" }, { ShortcutAction::toolPoint, "P" },
                                       { ShortcutAction::toolSelect, "E" }, { ShortcutAction::toolCut, "C" },
                                       { ShortcutAction::toolBrush, "B" },  { ShortcutAction::toolStamp, "S" } };
};
} // namespace

TEST (ToolbarHover, EachToolButtonNamesItsToolAndKey)
{
    HoverFixture f;
    // The Stamp text includes the chord in force, so the family is set before the strings are
    // compared: family 2 at index 0 reads "Triads > Major".
    f.roll.chordFamily = 2;
    const auto rects = f.toolRects();
    const std::array<const char*, 7> expected {
        "(V) Pencil  |  LClick: Draw  |  DblClick: Pitch pt  |  RDrag: Delete  |  RClick: Menu  |  Esc: Stop all notes",
        "(P) Point  |  DblClick: Add pt  |  Shift: XY snap  |  Drag: Highlight  |  RClick: Menu",
        "(E) Select  |  Drag: Select  |  Shift: Add  |  Ctrl+A: All  |  Del: Delete",
        "(C) Cut  |  Drag: Slice  |  Shift: Snap  |  Alt: Free",
        "(B) Brush  |  Click+Drag: Paint  |  +RClick: Note lock  |  Ctrl+Q: Reduce pts",
        "(S) Stamp [Triads > Major]  |  Shift+Space/Hold Space: Preview active chord  |  Scroll: Chord  |  Ctrl+Scroll: Family  |  Shift+Scroll: Inversion",
        "Perform  |  Play then click+drag to record sliding pitch",
    };
    // The index k pairs a rectangle with its text, so the strings must stand in the order of the
    // buttons in the strip.
    for (size_t k = 0; k < rects.size(); ++k)
    {
        EXPECT_EQ (f.hoverOver (rects[k]), juce::String (expected[k])) << k;
        // The right and bottom edges still belong to the button, as for a press.
        EXPECT_EQ (f.hoverAt (rects[k].getBottomRight()), juce::String (expected[k])) << k;
    }
    EXPECT_EQ (f.roll.currentTool, PianoRollEditor::Tool::pencil) << "hovering chooses nothing";

    f.keys[ShortcutAction::toolPerform] = "R";
    EXPECT_EQ (f.hoverOver (rects[6]), "(R) Perform  |  Play then click+drag to record sliding pitch");
    // With mode 1 the Pencil text swaps its right-button parts: "RDrag: Delete" and "RClick: Menu"
    // give way to "RClick: Erase" and "Hold RClick: Menu".
    f.world->options.rightClickMode = 1;
    EXPECT_EQ (f.hoverOver (rects[0]), "(V) Pencil  |  LClick: Draw  |  DblClick: Pitch pt  |  RClick: Erase  |  Hold RClick: Menu  |  Esc: Stop all notes");

    // A gap between two buttons names nothing, and clears the last text.
    EXPECT_EQ (f.hoverAt ({ rects[2].getRight() + 2.5f, rects[2].getCentreY() }), "");
}

TEST (ToolbarHover, StampButtonNamesTheChosenChordInEveryFamily)
{
    HoverFixture f;
    const auto stamp = f.toolRects()[5];
    struct Case
    {
        int family, index, inversion;
        const char* shown;
    };
    // The comparison runs up to the closing bracket and the separator after it, so anything added
    // behind the chord's name would fail. Minor at inversion 2 must still read "Triads > Minor",
    // as the inversion is not part of the text.
    for (const auto c : { Case { 2, 0, 0, "Triads > Major" }, Case { 2, 5, 0, "Triads > Sus4" }, Case { 2, 1, 2, "Triads > Minor" },
                          Case { 3, 4, 0, "7ths > Dim7" }, Case { 1, 9, 0, "Intervals > Octave" }, Case { 0, 0, 0, "Single > Single" } })
    {
        f.roll.chordFamily = c.family;
        f.roll.chordIndex = c.index;
        f.roll.chordInversion = c.inversion;
        const auto text = f.hoverOver (stamp);
        EXPECT_TRUE (text.startsWith ("(S) Stamp [" + juce::String (c.shown) + "]  |  ")) << text;
    }
}

TEST (ToolbarHover, HeaderControlsNameWhatAPressDoes)
{
    HoverFixture f;
    auto& r = f.roll;
    // The centre of an empty rectangle lies on no control, so the test stops here if these toggles
    // have not been laid out.
    ASSERT_FALSE (r.midiOutputToggleBounds.isEmpty());
    ASSERT_FALSE (r.spaceModeToggleBounds.isEmpty());
    const juce::String plugin ("PLUGIN: Space plays in-plugin preview"), daw ("DAW: Space is sent to the DAW's window *MAY NOT WORK FOR ALL DAWS");

    struct Case
    {
        std::function<void()> set;
        juce::Rectangle<float> bounds;
        juce::String text;
    };
    // The rows share one roll and build on each other, so their order matters: a flag set by one
    // row stays set for the next. "Scale Lock  (On)" needs the highlight switched on two rows
    // earlier, and the last row turns only the highlight off, which shows that the lock is not
    // named without it. The bounds are copied while the list is built, before any row has run its
    // change.
    const std::vector<Case> cases {
        { [] {}, r.midiOutputToggleBounds, "Toggle MIDI output ON/OFF  |  Mutes all note playback when OFF" },
        { [] {}, r.spaceModeToggleBounds, plugin + "  |  " + daw },
        { [&r] { r.spaceBarDAW = true; }, r.spaceModeToggleBounds, daw + "  |  " + plugin },
        { [] {}, r.autoModeBounds, "Auto Mode  |  Playback follows DAW transport automatically" },
        { [] {}, r.triggerModeBounds, "Trigger Mode  |  Play MIDI notes on your keyboard to start/stop playback from cue points" },
        { [] {}, r.playbackSettingsButtonBounds, "Playback Settings  |  Configure start bar and loop count" },
        { [&r] { r.playbackMode = 1; }, r.playbackSettingsButtonBounds, "Configure Triggers  |  Set up MIDI note cues for trigger mode" },
        { [] {}, r.gridButtonBounds, "Grid settings  |  Current: Quad (1/4)" },
        { [&r] { r.tripletGrid = true; }, r.gridButtonBounds, "Grid settings  |  Current: Triplet (1/3)" },
        { [&r] { r.timeSnapOn = r.pitchSnapOn = r.tuningSnapOn = false; }, r.snapButtonBounds, "Snapping  (Off)  |  Click to configure" },
        { [&r] { r.tuningSnapOn = true; }, r.snapButtonBounds, "Snapping  (On)  |  Click to configure" },
        { [&r] { r.scaleHighlightOn = false; }, r.scaleButtonBounds, "Scale Highlight  (Off)  |  Click to configure" },
        { [&r] { r.scaleHighlightOn = true, r.scaleLock = false; }, r.scaleButtonBounds, "Scale Highlight  (On)  |  Click to configure" },
        { [&r] { r.scaleLock = true; }, r.scaleButtonBounds, "Scale Lock  (On)  |  Click to configure" },
        { [&r] { r.scaleHighlightOn = false; }, r.scaleButtonBounds, "Scale Highlight  (Off)  |  Click to configure" },
    };
    for (const auto& c : cases)
    {
        c.set();
        EXPECT_EQ (f.hoverOver (c.bounds), c.text);
    }

    // The band between controls names nothing; a move onto the grid clears the last text.
    EXPECT_FALSE (f.hoverOver (r.autoModeBounds).isEmpty());
    // The hover just before has filled the text, so the empty string here proves that this move
    // cleared it.
    EXPECT_EQ (f.hoverAt ({ r.spaceModeToggleBounds.getRight() + 10.0f, 3.0f }), "");
    EXPECT_FALSE (f.hoverOver (r.autoModeBounds).isEmpty());
    EXPECT_EQ (f.hoverAt (r.getGridBounds().getCentre()), "");

    // Leaving the roll clears it too.
    EXPECT_FALSE (f.hoverOver (r.autoModeBounds).isEmpty());
    // Leaving is reported through the component's own mouseExit and not through onMove, so the
    // test has to build a whole mouse event for it.
    r.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, juce::ModifierKeys(), 1.0f, 0.0f, 0.0f,
                                   0.0f, 0.0f, &r, &r, juce::Time(), { 5.0f, 5.0f }, juce::Time(), 1, false));
    EXPECT_EQ (r.hoverStatusText, "");
}
