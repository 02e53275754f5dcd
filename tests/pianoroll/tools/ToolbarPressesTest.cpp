/*
 * Presses the toolbar, the playback panel and their popups, and checks the state that results in
 * the editor, the processor, its output engine and the note store. Presses go through the fixture
 * to the roll; popups and prompts are captured instead of shown, so a test reads the items and
 * then answers with a result number or a text. Tests that need the audio side attach a processor
 * first and render blocks by hand to see what a press asked of the engine. Button bounds are taken
 * from the roll or from the layout functions, and are fetched again once the panel has changed
 * size.
 */
#include "pianoroll/ToolPressSupport.h"
#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/tools/ChromePressTestSupport.h"
#include "pianoroll/view/ChromeLayout.h"

using namespace vt::test;

namespace
{
// Lasts 8 beats, longer than the three beats that are rendered, so a note-off in those blocks
// cannot come from the note reaching its end.
NoteData heldNote()
{
    NoteData n;
    n.id = 1;
    n.nn = 60;
    n.start = 0.0;
    n.len = 8.0;
    return n;
}

/** Renders one playing block of the processor's output engine and counts its note-offs. */
int noteOffsInBlock (VeltrancioAudioProcessor& p, const std::vector<NoteData>& notes, double from, double to)
{
    // The blocks must follow one another, each starting at the beat where the last one ended,
    // because the engine carries its sounding notes from call to call.
    juce::MidiBuffer out;
    p.outputEngine.renderBlock (out, notes, from, to, 512, true);
    int offs = 0;
    for (const auto m : out)
        offs += m.getMessage().isNoteOff() ? 1 : 0;
    return offs;
}
} // namespace

TEST (ToolbarPresses, ToolButtonEdgesSelectAndGapsDoNothing)
{
    ChromeFixture f;
    // The rectangles are computed for a roll 1400 wide at scale 1, and have to agree with the
    // fixture's roll for the edge cases to land on real edges.
    const auto rects = vt::roll::toolButtonRects (1400.0f, static_cast<float> (f.roll.toolbarHeight), 1.0f);
    struct Case
    {
        const char* what;
        float x, y;
        RollTool expected;
    };
    // Right and bottom edges count as inside, while one unit below the bottom is outside. The last
    // two rows expect Brush, the tool picked before each press, which means that the press
    // selected nothing.
    const Case cases[] = {
        { "right edge of Select", rects[2].getRight(), rects[2].getCentreY(), RollTool::select },
        { "bottom edge of Cut", rects[3].getCentreX(), rects[3].getBottom(), RollTool::cut },
        { "left edge of Perform", rects[6].getX(), rects[6].getY(), RollTool::perform },
        { "gap between Point and Select", rects[1].getRight() + 2.5f, rects[1].getCentreY(), RollTool::brush },
        { "below the strip", rects[4].getCentreX(), rects[4].getBottom() + 1.0f, RollTool::brush },
    };
    for (const auto& c : cases)
    {
        vt::test::pickTool (f.roll, RollTool::brush);
        // The play start is noted because a press that fell through the toolbar to a later section
        // could move it.
        const double marker = f.roll.playStartBeat;
        f.click (c.x, c.y);
        EXPECT_EQ (f.roll.currentTool, c.expected) << c.what;
        EXPECT_EQ (f.roll.getMouseCursor(), f.roll.toolCursors[static_cast<size_t> (c.expected)]) << c.what << ": the pointer shows the tool";
        EXPECT_EQ (f.roll.playStartBeat, marker) << c.what << ": the press reached no later section";
    }
}

TEST (ToolbarPresses, OutputButtonActsOnlyOnceLinkedAndRightPressesActLikeLeft)
{
    ChromeFixture f;
    ASSERT_FALSE (f.roll.midiOutputToggleBounds.isEmpty());
    // Without a processor there is nothing to switch, so the test watches the neighbouring toggle
    // instead to see that the press was not taken for that one.
    const bool space = f.roll.spaceBarDAW;
    f.pressAt (f.roll.midiOutputToggleBounds);
    EXPECT_EQ (f.roll.spaceBarDAW, space) << "no other button answers an unlinked output press";

    VeltrancioAudioProcessor processor;
    f.roll.attachProcessor (processor);
    f.roll.setPreviewSink (&f.sink);
    f.pressAt (f.roll.midiOutputToggleBounds);
    EXPECT_FALSE (processor.outputEnabled.load());
    // Sent straight to onPress with the right button. The left press has just turned the output
    // off, so finding it on again shows that the right press toggled it too.
    f.roll.onPress ({ f.roll.midiOutputToggleBounds.getCentre(), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 1 });
    EXPECT_TRUE (processor.outputEnabled.load());

    f.pressAt (f.roll.spaceModeToggleBounds);
    EXPECT_NE (f.roll.spaceBarDAW, space);
}

TEST (ToolbarPresses, ModeButtonsWriteEditorAndProcessorAndResetTheEngine)
{
    VeltrancioAudioProcessor processor;
    ChromeFixture f;
    f.roll.attachProcessor (processor);
    f.roll.setPreviewSink (&f.sink);
    f.paint();
    const std::vector<NoteData> notes { heldNote() };
    processor.outputEngine.prepare();
    // Starts the held note, so the engine has something sounding when the mode changes.
    noteOffsInBlock (processor, notes, 0.0, 1.0);

    f.pressAt (f.roll.triggerModeBounds);
    EXPECT_EQ (f.roll.playbackMode, 1);
    EXPECT_EQ (processor.playbackMode.load(), 1);
    EXPECT_TRUE (processor.triggerEnabled.load());
    // The audio thread ends what the old mode was playing at its next block.
    EXPECT_EQ (noteOffsInBlock (processor, notes, 1.0, 2.0), 1);
    // The block before used up the request. A request that stayed pending would end notes again
    // here.
    EXPECT_EQ (noteOffsInBlock (processor, notes, 2.0, 3.0), 0) << "one request, one reset";

    f.pressAt (f.roll.autoModeBounds);
    EXPECT_EQ (f.roll.playbackMode, 0);
    EXPECT_EQ (processor.playbackMode.load(), 0);
    EXPECT_FALSE (processor.triggerEnabled.load());

    // The bottom panel's buttons write the same flags as the toolbar's.
    f.roll.playbackPanelExpanded = true;
    // Painted again after expanding, so that the panel's bounds and the buttons derived from them
    // belong to the open state.
    f.paint();
    const auto panel = f.roll.getPlaybackPanelBounds();
    const auto buttons = vt::roll::playbackPanelModeButtons (panel);
    f.pressAt (buttons[1]);
    EXPECT_EQ (f.roll.playbackMode, 1);
    EXPECT_EQ (processor.playbackMode.load(), 1);
    EXPECT_TRUE (processor.triggerEnabled.load());
    f.pressAt (buttons[0]);
    EXPECT_EQ (processor.playbackMode.load(), 0);
    EXPECT_FALSE (processor.triggerEnabled.load());
}

TEST (ToolbarPresses, PlaybackPanelHeaderTogglesAndItsBodyIsNotClaimed)
{
    ChromeFixture f;
    // The header takes presses at 5 and at 23 below the panel's top, while a press 2 above the
    // bottom is in the body and leaves both the panel and the mode as they were. The bounds are
    // read again after the first click because opening changes them.
    auto panel = f.roll.getPlaybackPanelBounds();
    ASSERT_TRUE (f.roll.playbackPanelDrawn);
    f.click (static_cast<float> (panel.getCentreX()), static_cast<float> (panel.getY()) + 5.0f);
    EXPECT_TRUE (f.roll.playbackPanelExpanded);
    panel = f.roll.getPlaybackPanelBounds();
    f.click (static_cast<float> (panel.getCentreX()), static_cast<float> (panel.getBottom()) - 2.0f);
    EXPECT_TRUE (f.roll.playbackPanelExpanded) << "the body is not the header";
    EXPECT_EQ (f.roll.playbackMode, 0);
    f.click (static_cast<float> (panel.getCentreX()), static_cast<float> (panel.getY()) + 23.0f);
    EXPECT_FALSE (f.roll.playbackPanelExpanded);
}

TEST (ToolbarPresses, SettingsButtonOpensTheModesOwnSettings)
{
    ChromeFixture f;
    f.pressAt (f.roll.playbackSettingsButtonBounds);
    EXPECT_TRUE (f.roll.playbackSettingsPanelOpen);
    EXPECT_NE (f.roll.loopStartBarField.get(), nullptr);
    // Closed before the mode changes, so that the final check tells whether the second press
    // opened this panel as well as the dialog.
    f.roll.closePlaybackSettings (false);
    f.roll.playbackMode = 1;
    f.pressAt (f.roll.playbackSettingsButtonBounds);
    EXPECT_NE (f.roll.midiTriggerDialog, nullptr) << "trigger mode opens the trigger dialog";
    EXPECT_FALSE (f.roll.playbackSettingsPanelOpen);
}

TEST (ToolbarMenus, SnapPopupTextsAndResults)
{
    ChromeFixture f;
    f.pressAt (f.roll.snapButtonBounds);
    ASSERT_EQ (f.menusShown, 1);
    EXPECT_EQ (f.shownMinWidth, 180);
    auto items = menuItems (f.shownMenu);
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].text, "Time Snapping  (On)");
    EXPECT_EQ (items[1].text, "Pitch Snapping  (On)");
    EXPECT_EQ (items[2].text, "Tuning Snap...");

    // Result 0 stands for a popup closed without a choice. The captured callback is then called
    // again with 1, the time snapping item, so one opened popup serves both answers.
    f.menuDone (0);
    EXPECT_TRUE (f.roll.timeSnapOn) << "a dismissed popup changes nothing";
    f.menuDone (1);
    EXPECT_FALSE (f.roll.timeSnapOn);

    f.roll.tuningSnapOn = true;
    // Item texts are made when the popup opens, so the button is pressed again to see the new
    // flags. "Tuning Snap..." becomes "Tuning Snap  (On)" once it is active, and choosing it opens
    // its panel and does not switch it off.
    f.pressAt (f.roll.snapButtonBounds);
    items = menuItems (f.shownMenu);
    EXPECT_EQ (items[0].text, "Time Snapping  (Off)");
    EXPECT_EQ (items[2].text, "Tuning Snap  (On)");
    f.menuDone (3);
    EXPECT_TRUE (f.roll.tuningSnapPanelOpen);
}

TEST (ToolbarMenus, GridPopupEnablesTicksAndTitles)
{
    ChromeFixture f;
    f.pressAt (f.roll.gridButtonBounds);
    ASSERT_EQ (f.menusShown, 1);
    EXPECT_EQ (f.shownMinWidth, 150);
    auto items = menuItems (f.shownMenu);
    ASSERT_NE (findItem (items, "Tune Points"), nullptr);
    EXPECT_EQ (findItem (items, "Tune Points")->text, "Tune Points  (T / Ctrl+T)");
    // An empty roll has nothing to tune and nothing ghosted, so both items are shown but disabled.
    EXPECT_FALSE (findItem (items, "Tune Points")->enabled);
    EXPECT_FALSE (findItem (items, "Unghost All Notes")->enabled);
    EXPECT_EQ (findItem (items, "MPE Defaults")->text, "MPE Defaults  (Auto)");
    EXPECT_EQ (findItem (items, "Computer Keyboard")->text, "Computer Keyboard");
    const auto* division = findItem (items, "Grid Division");
    ASSERT_NE (division, nullptr);
    const auto quad = menuItems (*division->subMenu);
    EXPECT_TRUE (quad[0].ticked);
    EXPECT_FALSE (quad[1].ticked);
    const auto* pitch = findItem (items, "Pitch Division");
    EXPECT_EQ (pitch->text, "Pitch Division  (12-TET)");
    // The check mark is part of the item's text here, unlike the grid divisions above, which use
    // the menu's own tick.
    EXPECT_EQ (menuItems (*pitch->subMenu)[0].text, juce::String (juce::CharPointer_UTF8 ("12-TET (Standard)  \xe2\x9c\x93")));

    const int id = f.addNote (60, 0.0, 1.0);
    f.store.setGhosted (id, true);
    // The ghost flag was written to the store, so the roll has to take it over before the popup is
    // built from it.
    f.roll.syncFromStore();
    f.roll.selectedNoteIds = { id };
    struct Case
    {
        int division;
        const char* title;
        const char* checked; ///< the item with the check mark, or null
    };
    // 19 has an item of its own, which gets the mark. 17 has none, so the title alone names it and
    // no item may be marked.
    const Case cases[] = { { 19, "Pitch Division  (19-EDO)", "19-EDO" }, { 17, "Pitch Division  (17-EDO)", nullptr } };
    for (const auto& c : cases)
    {
        f.roll.pitchDivision = c.division;
        f.pressAt (f.roll.gridButtonBounds);
        items = menuItems (f.shownMenu);
        EXPECT_TRUE (findItem (items, "Tune Points")->enabled);
        EXPECT_TRUE (findItem (items, "Unghost All Notes")->enabled);
        // Looked up again because the item list has just been replaced.
        pitch = findItem (items, "Pitch Division");
        ASSERT_NE (pitch, nullptr);
        EXPECT_EQ (pitch->text, c.title);
        // Both sides are compared for each item, so a missing mark and a stray one both fail. The
        // null test comes first and keeps startsWith from being called without a text.
        for (const auto& item : menuItems (*pitch->subMenu))
            EXPECT_EQ (item.text.endsWith (juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93"))), c.checked != nullptr && item.text.startsWith (c.checked))
                << item.text;
    }
}

TEST (ToolbarMenus, GridResultsUnghostInOneStepAndTakeOnlyValidDivisions)
{
    ChromeFixture f;
    const int a = f.addNote (60, 0.0, 1.0), b = f.addNote (62, 1.0, 1.0);
    f.store.setGhosted (a, true);
    f.store.setGhosted (b, true);
    f.roll.syncFromStore();

    f.roll.handleGridMenuResult (19);
    EXPECT_FALSE (f.stored (a).ghosted);
    EXPECT_FALSE (f.stored (b).ghosted);
    f.store.undo();
    EXPECT_TRUE (f.stored (a).ghosted && f.stored (b).ghosted) << "one undo restores every ghost";

    // Leaves the division at 24, the value that the rejected texts below must not change.
    f.roll.handleGridMenuResult (42);
    EXPECT_EQ (f.roll.pitchDivision, 24);
    f.roll.handleGridMenuResult (2);
    EXPECT_TRUE (f.roll.tripletGrid);
    f.roll.handleGridMenuResult (23);
    EXPECT_TRUE (f.roll.hidePoints);

    f.roll.handleGridMenuResult (49);
    EXPECT_EQ (f.promptTitle, "Custom Pitch Division");
    // 1 and 129 lie just outside the accepted range of 2 to 128. The last text is refused for its
    // long run of zeros, although its digits amount to 19.
    for (const char* bad : { "1", "129", "abc", "", "-19", "00000000000000000019" })
    {
        f.promptDone (bad);
        EXPECT_EQ (f.roll.pitchDivision, 24) << bad;
    }
    struct Case
    {
        const char* text;
        int division;
    };
    // Reading skips a leading space and stops at the first character that is not a digit, so "
    // 19x" gives 19 and "12.5" gives 12. Each value differs from the one before it, so a text that
    // was wrongly refused would show.
    for (const auto& c : { Case { "17", 17 }, Case { " 19x", 19 }, Case { "12.5", 12 }, Case { "2", 2 }, Case { "128", 128 } })
    {
        f.promptDone (c.text);
        EXPECT_EQ (f.roll.pitchDivision, c.division) << c.text;
    }
}
