/*
 * Covers the file, settings and record menus on two levels. Builder functions are called with a
 * plain state, and the resulting items are compared as text or looked up by id. The other tests
 * open an editor on a processor through a test environment that records the menus, alerts and file
 * choosers it is asked to show and then answers them on the user's behalf. A menu, alert or
 * chooser has to be requested before it can be answered, and the effects are read from the sketch
 * store, the roll or the processor.
 */
#include "OpenEditor.h"
#include "support/TempFolder.h"
#include "analysis/AnalysisTestSupport.h"
#include "editor/EditorMenus.h"

#include <gtest/gtest.h>

using namespace vt::editor;
using vt::test::findItem;
using vt::test::OpenEditor;

namespace
{
// Goes in front of an item's text to mark it as on. The bytes are UTF-8, so the string has to be
// made with fromUTF8, as a plain juce::String literal must be ASCII.
const juce::String tick = juce::String::fromUTF8 ("\xe2\x9c\x93 ");

// Flattens a menu into one string per entry, with "---" for a separator and brackets around a
// section header, so that a single comparison covers wording, order and grouping.
std::vector<juce::String> texts (const juce::PopupMenu& m)
{
    std::vector<juce::String> out;
    for (const auto& i : vt::test::menuItems (m))
        out.push_back (i.separator ? juce::String ("---") : i.header ? "[" + i.text + "]" : i.text);
    return out;
}
} // namespace

TEST (FileMenu, ListsItsItemsInOrderWithTheirEnableConditions)
{
    const auto items = texts (buildFileMenu ({}));
    const std::vector<juce::String> expected { "New Workspace", "Open Sketch (.vt)...", "Save Sketch (.vt)...", "Export...", "---",
                                               "Undo        Ctrl+Z", "Redo        Ctrl+Y", "---", "Import MIDI / MPE...",
                                               "Merge MIDI / MPE...", "SCAN AUDIO (Spectrogram)...", "Clear Scan", "Import Image...",
                                               "Clear Image", "---", "Visualizer  (O)", "MIDI Settings...", "---", "Help..." };
    EXPECT_EQ (items, expected);

    struct Case { FileMenuState state; int id; bool enabled; };
    // Each row pairs an item's state without its flag, where it is disabled, with a state in which
    // only that flag is set. A builder that mixed up two flags would fail.
    const Case cases[] = {
        { {}, FileMenuId::undo, false },          { { true, false, false, false, false }, FileMenuId::undo, true },
        { {}, FileMenuId::redo, false },          { { false, true, false, false, false }, FileMenuId::redo, true },
        { {}, FileMenuId::clearScan, false },     { { false, false, true, false, false }, FileMenuId::clearScan, true },
        { {}, FileMenuId::clearImage, false },    { { false, false, false, true, false }, FileMenuId::clearImage, true },
    };
    for (const auto& c : cases)
    {
        const auto shown = vt::test::menuItems (buildFileMenu (c.state));
        // The lookup may yield null, and the next line dereferences it, so a missing item has to
        // end the test here.
        ASSERT_NE (findItem (shown, c.id), nullptr);
        EXPECT_EQ (findItem (shown, c.id)->enabled, c.enabled) << "item " << c.id;
    }
    const auto visible = vt::test::menuItems (buildFileMenu ({ false, false, false, false, true }));
    EXPECT_EQ (findItem (visible, FileMenuId::visualizer)->text, tick + "Visualizer  (O)");
    EXPECT_FALSE (findItem (visible, FileMenuId::visualizer)->ticked) << "the tick is in the text";
}

TEST (FileMenu, UndoAndRedoFollowTheStoreWhenTheMenuOpens)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    w.e().showFileMenu();
    EXPECT_EQ (w.env->menuTargets.back(), &w.e().fileButton);
    EXPECT_FALSE (findItem (w.env->shownItems(), FileMenuId::undo)->enabled);

    // The snapshot comes before the change, because undo goes back to the state it holds: a store
    // without notes.
    p.sketchStore.pushUndoSnapshot();
    p.sketchStore.addNote (60, 0.0, 1.0);
    w.e().showFileMenu();
    EXPECT_TRUE (findItem (w.env->shownItems(), FileMenuId::undo)->enabled);
    EXPECT_FALSE (findItem (w.env->shownItems(), FileMenuId::redo)->enabled);

    w.env->pickMenu (FileMenuId::undo);
    EXPECT_EQ (p.sketchStore.getNumNotes(), 0u);
    w.e().showFileMenu();
    EXPECT_TRUE (findItem (w.env->shownItems(), FileMenuId::redo)->enabled);
    // A result of 0 is what a popup menu reports when nothing was chosen. Redo is enabled at this
    // point, so running it by mistake would bring the note back.
    w.env->pickMenu (0); // dismissed
    EXPECT_EQ (p.sketchStore.getNumNotes(), 0u);
}

TEST (FileMenu, NewWorkspaceClearsNotesKeepsLanesAndUndoesInOneStep)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    p.sketchStore.addNote (60, 0.0, 1.0);
    p.sketchStore.addNote (64, 1.0, 1.0);
    p.sketchStore.setLanes ({ CCLane { 1, 74 } });
    OpenEditor w (p);

    w.e().handleFileMenuResult (FileMenuId::newWorkspace);
    ASSERT_EQ (w.env->alerts.size(), 1u);
    EXPECT_EQ (w.env->alerts.back().title, "New Workspace");
    EXPECT_EQ (w.env->alerts.back().button1, "New Workspace");
    // Answer 0 is Cancel and 1 is the first button, here "New Workspace".
    w.env->answerAlert (0);
    EXPECT_EQ (p.sketchStore.getNumNotes(), 2u) << "Cancel keeps everything";

    w.e().handleFileMenuResult (FileMenuId::newWorkspace);
    w.env->answerAlert (1);
    EXPECT_EQ (p.sketchStore.getNumNotes(), 0u);
    EXPECT_EQ (p.sketchStore.getLanes().size(), 1u);
    // A single undo has to restore both notes, so the command may not record one step for each
    // note it removes.
    p.sketchStore.undo();
    EXPECT_EQ (p.sketchStore.getNumNotes(), 2u);
}

// Save and the exports propose the open sketch's name; a new workspace is a new sketch, which
// they propose under no file's name.
TEST (FileMenu, NewWorkspaceProposesNoNameOfTheSketchBefore)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    p.sketchStore.addNote (60, 0.0, 1.0);
    OpenEditor w (p);
    auto& env = *w.env;
    env.lastBrowse = temp.get();
    // Opens the four choosers in turn and collects the file name each proposes. Every chooser is
    // cancelled with an empty file, so collecting the names saves nothing and the helper can run
    // again after the new workspace.
    const auto proposals = [&] {
        std::vector<juce::String> names;
        // The unary plus turns each lambda into a plain function pointer. Every lambda has a type
        // of its own, and the braced list needs one common type.
        for (const auto show : { +[] (VeltrancioAudioProcessorEditor& e) { e.handleFileMenuResult (FileMenuId::saveSketch); },
                                 +[] (VeltrancioAudioProcessorEditor& e) { e.showExportMidiChooser(); },
                                 +[] (VeltrancioAudioProcessorEditor& e) { e.showExportMpeMidiChooser(); },
                                 +[] (VeltrancioAudioProcessorEditor& e) { e.showSaveAudioAsChooser ({}); } })
        {
            show (w.e());
            names.push_back (env.choosers.back().startFolder.getFileName());
            env.choose ({}); // cancelled
        }
        return names;
    };

    w.e().handleFileMenuResult (FileMenuId::saveSketch);
    // Saving gives the sketch its name. The exports then keep "song" and change only the
    // extension, with the plain and the MPE export both proposing "song.mid".
    env.choose (temp.get().getChildFile ("song.vt"));
    ASSERT_TRUE (env.alerts.empty());
    EXPECT_EQ (proposals(), (std::vector<juce::String> { "song.vt", "song.mid", "song.mid", "song.wav" }));

    w.e().handleFileMenuResult (FileMenuId::newWorkspace);
    env.answerAlert (1);
    ASSERT_EQ (p.sketchStore.getNumNotes(), 0u);
    EXPECT_EQ (proposals(), (std::vector<juce::String> { "Untitled.vt", "Untitled.mid", "Untitled.mid", "Untitled.wav" }));
}

TEST (FileMenu, LateResultsAreDroppedOnceTheWindowIsGone)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    p.sketchStore.addNote (60, 0.0, 1.0);
    OpenEditor w (p);
    auto& env = *w.env;

    w.e().handleFileMenuResult (FileMenuId::newWorkspace);
    // The pending callbacks are moved out of the environment so that they can still be called
    // after the window has closed.
    auto alertDone = std::exchange (env.alertDone, nullptr);
    w.e().showFileMenu();
    auto menuDone = std::exchange (env.menuDone, nullptr);
    w.close();
    // Answer 1 would clear the workspace if the editor were still open. The note must survive both
    // late calls, and neither may touch the deleted editor.
    alertDone (1);
    menuDone (FileMenuId::newWorkspace);
    EXPECT_EQ (p.sketchStore.getNumNotes(), 1u);
}

TEST (FileMenu, ItemsReachTheirCommandsAndPanels)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();

    // Starts from a value other than -1, so the check below shows that the command itself resets
    // the format.
    roll.exportMidiFormat = 1;
    w.e().handleFileMenuResult (FileMenuId::exportSketch);
    EXPECT_TRUE (roll.exportPanelOpen);
    EXPECT_EQ (roll.exportMidiFormat, -1) << "the export follows the output mode";
    roll.helpOverlayOpen = false;
    w.e().handleFileMenuResult (FileMenuId::help);
    EXPECT_TRUE (roll.helpOverlayOpen);

    struct Case { int id; const char* title; bool save; };
    // The image import has to stay the last row, because the check after the loop looks at the
    // most recent chooser only.
    const Case cases[] = { { FileMenuId::importMidi, "Import MIDI / MPE File", false },
                           { FileMenuId::mergeMidi, "Merge MIDI / MPE File", false },
                           { FileMenuId::openSketch, "Open Sketch", false },
                           { FileMenuId::saveSketch, "Save Sketch", true },
                           { FileMenuId::scanAudio, "SCAN AUDIO (Spectrogram)", false },
                           { FileMenuId::importImage, "Import Image for Overlay", false } };
    for (const auto& c : cases)
    {
        w.e().handleFileMenuResult (c.id);
        ASSERT_FALSE (w.env->choosers.empty());
        EXPECT_EQ (w.env->choosers.back().title, c.title);
        EXPECT_EQ (w.env->choosers.back().save, c.save);
        // The pending chooser is answered before the next row opens its own.
        w.env->choose ({}); // cancelled: nothing happens
    }
    EXPECT_FALSE (w.env->chooserSlotted.back()) << "the image chooser lives with its callback";

    w.e().handleFileMenuResult (FileMenuId::midiSettings);
    EXPECT_NE (w.e().getRoutingDialog(), nullptr);
}

TEST (FileMenu, ScanConfirmationNamesTheBareFileAndStartsAtTheTempo)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    const auto audio = temp.get().getChildFile ("take one.wav");
    // A tenth of a second of sound, 4410 samples at 44100 Hz, is enough for a real scan.
    vt::test::analysis::writeWav (audio, { vt::test::analysis::sine (440.0, 44100.0, 4410) }, 44100.0);

    w.e().confirmAudioScan (temp.get());
    w.e().confirmAudioScan (temp.get().getChildFile ("missing.wav"));
    EXPECT_TRUE (w.env->alerts.empty()) << "a folder or a missing file shows no dialog";

    // A host tempo of 0 gives the scan nothing to work with, and it is expected to run at 120
    // instead.
    p.hostBpm = 0.0;
    w.e().confirmAudioScan (audio);
    ASSERT_EQ (w.env->alerts.size(), 1u);
    EXPECT_EQ (w.env->alerts.back().title, "Scan Audio");
    // The message shows the file's name without its folder, which the next line checks from the
    // other side.
    EXPECT_TRUE (w.env->alerts.back().message.endsWith ("\n\nFile: take one.wav"));
    EXPECT_FALSE (w.env->alerts.back().message.contains (temp.get().getFullPathName()));
    w.env->answerAlert (1);
    p.audioScan.waitForScan(); // the scanned file and its tempo show once the scan is complete
    EXPECT_EQ (p.audioScan.getScanBpm(), 120.0);
    EXPECT_EQ (p.audioScan.getFilePath(), audio.getFullPathName());
}

TEST (FileMenu, ImportedImageIsPlacedAtTheFirstVisibleBeatHalfTransparent)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();
    // A scroll position other than 0 shows that the image is placed at the first visible beat and
    // not at the start of the sketch.
    roll.scrollX = 12.0f;

    const auto bad = temp.get().getChildFile ("broken.png");
    bad.replaceWithText ("no image here");
    w.e().importOverlayImage (bad);
    EXPECT_FALSE (roll.imageOverlayShown) << "undecodable: unchanged";

    juce::Image image (juce::Image::ARGB, 40, 20, true);
    const auto file = temp.get().getChildFile ("ref.png");
    {
        // The inner block closes the stream, so the PNG is completely written before the import
        // reads it.
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
    // Cleared first, so that the cancelled chooser can be told apart from the successful one by
    // the folder remembered.
    w.env->lastBrowse = juce::File();
    w.e().handleFileMenuResult (FileMenuId::importImage);
    w.env->choose ({});
    EXPECT_EQ (w.env->lastBrowse, juce::File()) << "a cancelled chooser remembers no folder";
    w.e().handleFileMenuResult (FileMenuId::importImage);
    w.env->choose (file);
    EXPECT_EQ (w.env->lastBrowse, temp.get()) << "the next chooser opens where this file was";
    EXPECT_TRUE (roll.imageOverlayShown);
    // The width of 40 identifies this image, and the failed import further down is checked against
    // it.
    EXPECT_EQ (roll.imageOverlay.getWidth(), 40);
    EXPECT_FLOAT_EQ (roll.imageOverlayBeat, 12.0f);
    EXPECT_FLOAT_EQ (roll.imageOverlayPitch, 60.0f);
    EXPECT_FLOAT_EQ (roll.imageOverlayOpacity, 0.5f);

    w.e().importOverlayImage (bad);
    EXPECT_EQ (roll.imageOverlay.getWidth(), 40) << "a failed import keeps the image shown before";

    w.e().showFileMenu();
    EXPECT_TRUE (findItem (w.env->shownItems(), FileMenuId::clearImage)->enabled);
    w.env->pickMenu (FileMenuId::clearImage);
    // Clearing both hides the overlay and releases the image, so the two are checked separately.
    EXPECT_FALSE (roll.imageOverlayShown);
    EXPECT_FALSE (roll.imageOverlay.isValid());
}

TEST (FileMenu, AnOversizedImageIsRefusedBeforeItIsDecoded)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    // A PNG header that claims 9000 x 100 pixels; the decoder never sees it.
    const unsigned char header[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                     0, 0, 0x23, 0x28, 0, 0, 0, 100, 8, 6, 0, 0, 0 };
    const auto file = temp.get().getChildFile ("huge.png");
    // Only the header is written, without any pixel data, so the size can be found only by reading
    // the header and not by decoding the image.
    file.replaceWithData (header, sizeof (header));
    EXPECT_EQ (probeImageSize (file), juce::Rectangle<int> (0, 0, 9000, 100));
    w.e().importOverlayImage (file);
    EXPECT_FALSE (w.roll().imageOverlayShown);
    ASSERT_EQ (w.env->plainAlerts.size(), 1u);
    EXPECT_TRUE (w.env->plainAlerts.back().second.contains ("9000 x 100"));

    // An image that is already decoded is scaled down instead of refused. The longer side becomes
    // 8192 and the other follows in proportion: 30 * 8192 / 9000 is 27.3, cut to 27.
    juce::Image wide (juce::Image::RGB, 9000, 30, true);
    const auto limited = limitOverlayImageSize (wide);
    EXPECT_EQ (limited.getWidth(), 8192);
    EXPECT_EQ (limited.getHeight(), 27);
}

TEST (SettingsMenu, ItemsAndPanels)
{
    EXPECT_EQ (texts (buildSettingsMenu (false)),
               (std::vector<juce::String> { "Customize Shortcuts", "Change Design", "---", "User Preferences...",
                                            "MPE Recording Settings...", "Camera Settings..." }));
    // With the flag on, the entry gains the tick and loses its trailing dots, so the whole text is
    // compared.
    EXPECT_EQ (findItem (vt::test::menuItems (buildSettingsMenu (true)), SettingsMenuId::mpeRecording)->text,
               tick + "MPE Recording Settings");

    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();
    // Each row names the panel's flag as a pointer to member, which lets one loop check five
    // different fields of the roll.
    struct Case { int id; bool PianoRollEditor::*flag; };
    const Case cases[] = { { SettingsMenuId::shortcuts, &PianoRollEditor::shortcutOverlayOpen },
                           { SettingsMenuId::design, &PianoRollEditor::designPanelOpen },
                           { SettingsMenuId::preferences, &PianoRollEditor::preferencesPanelOpen },
                           { SettingsMenuId::mpeRecording, &PianoRollEditor::mpeRecordingPanelOpen },
                           { SettingsMenuId::camera, &PianoRollEditor::cameraPanelOpen } };
    for (const auto& c : cases)
    {
        w.e().showSettingsMenu();
        w.env->pickMenu (c.id);
        EXPECT_TRUE (roll.*c.flag) << "item " << c.id;
    }
    // The design panel was opened by the second row, and three more panels have been opened since.
    EXPECT_TRUE (roll.designPanelOpen) << "opening a panel closes no other";
}

TEST (SettingsMenu, CustomizeShortcutsOpensTheRebindingViewKeepingSearchAndTabs)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();
    // Every field starts away from its default value. Otherwise the checks could not tell a field
    // that was reset from one that was left alone.
    roll.shortcutSearchText = "zoom";
    roll.shortcutTab = 3;
    roll.shortcutRebindTab = 1;
    roll.shortcutRebindAction = 5;
    roll.shortcutListening = true;
    roll.shortcutStatusText = "Key already used";
    roll.shortcutScroll = 120.0f;

    w.e().showSettingsMenu();
    w.env->pickMenu (SettingsMenuId::shortcuts);
    EXPECT_TRUE (roll.shortcutOverlayOpen);
    EXPECT_TRUE (roll.shortcutRebindMode);
    // Listening, the status text and the scroll position belong to the previous visit and are
    // reset, while the search, both tabs and the selected action are kept.
    EXPECT_FALSE (roll.shortcutListening);
    EXPECT_TRUE (roll.shortcutStatusText.isEmpty());
    EXPECT_EQ (roll.shortcutScroll, 0.0f);
    EXPECT_EQ (roll.shortcutSearchText, "zoom");
    EXPECT_EQ (roll.shortcutTab, 3);
    EXPECT_EQ (roll.shortcutRebindTab, 1);
    EXPECT_EQ (roll.shortcutRebindAction, 5);
}

TEST (RecordMenu, ShowsMpeItemsOnlyInMpeModeAndListsLanesByName)
{
    RecordTargets t;
    EXPECT_EQ (texts (buildRecordOptionsMenu (false, false, t, {})),
               (std::vector<juce::String> { "Notes", "---", "MPE Settings..." }));

    // The first lane has no name and is listed by its controller, where -2 reads "Aftertouch". The
    // second has a name, and that is shown.
    CCLane at;
    at.id = 7;
    at.cc = -2;
    CCLane named;
    named.id = 8;
    named.name = "Filter";
    t.recordSlide = true;
    // Lanes are armed by id and not by position. Lane 7 gets a tick, and lane 8, which has no
    // entry in the map, gets none.
    t.laneRecordMap[7] = true;
    EXPECT_EQ (texts (buildRecordOptionsMenu (true, true, t, { at, named })),
               (std::vector<juce::String> { tick + "Notes", "---", tick + "MPE Settings...", "---", "[MPE Expression]",
                                            "MPE Z (Pressure / AT)", tick + "MPE Y (Slide / CC74)", "MPE X (Pan / CC10)", "---",
                                            "[CC Automation]", tick + "Aftertouch", "Filter" }));
}

TEST (RecordMenu, ResultsToggleTargetsAndSkipALaneRemovedMeanwhile)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    CCLane a, b;
    a.id = 3;
    a.cc = -2;
    b.id = 4;
    b.cc = 1;
    p.sketchStore.setLanes ({ a, b });
    OpenEditor w (p);
    auto& env = *w.env;

    w.e().showRecordOptionsMenu();
    EXPECT_EQ (env.menuTargets.back(), &w.e().recordButton);
    // Lane items are numbered from firstLane in list order, so the first item stands for lane 3.
    env.pickMenu (RecordMenuId::firstLane);
    EXPECT_TRUE (w.roll().isLaneArmed (3));
    w.e().showRecordOptionsMenu();
    EXPECT_EQ (findItem (env.shownItems(), RecordMenuId::firstLane)->text, tick + "Aftertouch");

    // The list changes while the menu is open: the second item still means lane 4, which is gone.
    w.e().showRecordOptionsMenu();
    p.sketchStore.setLanes ({ a });
    env.pickMenu (RecordMenuId::firstLane + 1);
    // The map must hold no entry at all for lane 4, not even one set to false.
    EXPECT_TRUE (w.roll().laneRecordMap.count (4) == 0);
    // Position 5 lies outside a list of one lane. The result has to be ignored, which leaves lane
    // 3 as the only entry.
    w.e().handleRecordOptionsResult (RecordMenuId::firstLane + 5, { a });
    EXPECT_EQ (w.roll().laneRecordMap.size(), 1u);

    w.e().showRecordOptionsMenu();
    env.pickMenu (RecordMenuId::mpeSettings);
    EXPECT_TRUE (w.roll().mpeRecordingPanelOpen) << "\"MPE Settings...\" opens the MPE Recording panel";

    w.e().handleRecordOptionsResult (RecordMenuId::pan, {});
    EXPECT_TRUE (w.roll().recordPan);
    EXPECT_FALSE (p.recordingState.recordPan) << "the menu marks the roll's targets only";

    // A free run is set going by hand, so that the second toggle has something to stop.
    p.recordingState.freeRunActive = true;
    p.recordingState.freeRunBeat = 3.0;
    w.e().handleRecordOptionsResult (RecordMenuId::notes, {});
    EXPECT_TRUE (p.recordingState.armed.load());
    EXPECT_TRUE (w.e().recordButton.armed);
    // Choosing Notes again disarms recording, and it also ends the free run and sets its beat back
    // from 3 to 0.
    w.e().handleRecordOptionsResult (RecordMenuId::notes, {});
    EXPECT_FALSE (p.recordingState.armed.load());
    EXPECT_FALSE (p.recordingState.freeRunActive.load());
    EXPECT_EQ (p.recordingState.freeRunBeat.load(), 0.0);
}
