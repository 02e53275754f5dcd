/*
 * Drives a whole editor window through its callbacks and menu results, with ticks called by hand,
 * and checks what reaches the roll, the processor and the settings. Values edited in the window
 * live in the roll, and a tick hands the recording flags, armed lanes and scale values on to the
 * processor. The other way, a new window loads from the processor, and a tick takes the
 * processor's values in again when stateRestored is set. A fake environment records the choosers
 * and prompts so that a test can read or answer them. The processor is declared before its window,
 * so the window is destroyed first.
 */
#include "FakeEditorEnvironment.h"
#include "support/SharedSettingsGuards.h"
#include "OpenEditor.h"
#include "support/TempFolder.h"
#include "editor/EditorMenus.h"
#include "editor/FileChoosers.h"
#include "files/SketchFileCommands.h"
#include "services/GlobalSettings.h"
#include "pianoroll/panels/expression/ExpressionPanel.h"
#include "pianoroll/panels/scales/ScaleHighlightDialog.h"
#include "support/PaintToImage.h"
#include "platform/SpecialFolders.h"

#include <gtest/gtest.h>

using vt::test::OpenEditor;

TEST (FileChoosers, EachPurposeHasItsTitlePatternsAndMode)
{
    using vt::editor::ChooserKind;
    // Only a path carried through to the request. A juce::File needs nothing on disk behind it.
    const juce::File start ("/tmp/start");
    // The flags are sums of JUCE's FileBrowserComponent bits: open mode 1, save mode 2, files
    // selectable 4, warn before overwriting 128. So 5 is 1 + 4 for opening, 6 is 2 + 4 for saving,
    // and 134 is 128 + 4 + 2, which in this table only Save Sketch has.
    struct Case { ChooserKind kind; const char* title; const char* patterns; int flags; };
    const Case cases[] = {
        { ChooserKind::openSketch, "Open Sketch", "*.vt", 5 },
        { ChooserKind::saveSketch, "Save Sketch", "*.vt", 134 },
        { ChooserKind::importMidi, "Import MIDI / MPE File", "*.mid;*.midi;*.mpe", 5 },
        { ChooserKind::mergeMidi, "Merge MIDI / MPE File", "*.mid;*.midi;*.mpe", 5 },
        { ChooserKind::exportMpe, "Export MPE File", "*.mpe", 6 },
        { ChooserKind::exportMidi, "Export MIDI File", "*.mid", 6 },
        { ChooserKind::exportMpeMidi, "Export MPE MIDI File", "*.mid", 6 },
        { ChooserKind::saveAudio, "Save Audio As", "*.wav", 6 },
        { ChooserKind::scanAudio, "SCAN AUDIO (Spectrogram)", "*.wav;*.mp3;*.ogg;*.flac;*.aiff;*.aif", 5 },
        { ChooserKind::importImage, "Import Image for Overlay", "*.png;*.jpg;*.jpeg;*.bmp;*.gif", 5 },
    };
    for (const auto& c : cases)
    {
        const auto r = vt::editor::chooserRequest (c.kind, start);
        EXPECT_EQ (r.title, c.title);
        EXPECT_EQ (r.patterns, c.patterns);
        EXPECT_EQ (r.startFolder, start);
        EXPECT_EQ (vt::editor::chooserFlags (r), c.flags) << c.title;
    }
    // A pattern list of nothing but spaces would match no file, so it turns into the match-all
    // "*", while a real list such as "*.vt" comes back unchanged.
    EXPECT_EQ (vt::editor::normalisedPatterns ("  "), "*");
    EXPECT_EQ (vt::editor::normalisedPatterns (""), "*");
    EXPECT_EQ (vt::editor::normalisedPatterns ("*.vt"), "*.vt");
    // The same normalisation has to happen on the way to the real chooser: the single space comes
    // out as "*", and with both trailing switches false the flags are 5, an open chooser for
    // files.
    const FileCommandUi::ChooserRequest blank { "Open Sketch", start, " ", false, false };
    EXPECT_EQ (chooserSpec (blank).patterns, "*");
    EXPECT_EQ (chooserSpec (blank).start, start);
    EXPECT_EQ (chooserSpec (blank).flags, 5);
    // The chooser is built but not launched, so no native dialog comes up during the test.
    EXPECT_NE (makeFileChooser (blank), nullptr);
}

// Export MIDI, Export MPE MIDI and Save Audio As propose the sketch's name with their own
// extension, in the folder browsed last: the instance's name until the sketch is saved, then
// the name of its file.
TEST (EditorCallbacks, ExportChoosersProposeTheSketchsName)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    p.instanceName = "Night Bells";
    OpenEditor w (p);
    const auto folder = temp.get().getChildFile ("songs");
    ASSERT_TRUE (folder.createDirectory());
    w.env->lastBrowse = folder;
    // Opens the three choosers in turn and reads the newest recorded request after each.
    // startFolder holds the full path of the proposed file here, not just its folder, so one
    // comparison covers folder, name and extension.
    const auto proposals = [&w, &folder] {
        juce::StringArray names;
        w.e().showExportMidiChooser();
        names.add (w.env->choosers.back().startFolder.getFullPathName());
        w.e().showExportMpeMidiChooser();
        names.add (w.env->choosers.back().startFolder.getFullPathName());
        // The rendered file's own name is passed in, yet the proposal expected below is the
        // sketch's name with .wav, not render.wav.
        w.e().showSaveAudioAsChooser (folder.getChildFile ("render.wav").getFullPathName());
        names.add (w.env->choosers.back().startFolder.getFullPathName());
        return names.joinIntoString ("|");
    };
    const auto in = [&folder] (const char* a, const char* b, const char* c) {
        return juce::StringArray { folder.getChildFile (a).getFullPathName(), folder.getChildFile (b).getFullPathName(),
                                   folder.getChildFile (c).getFullPathName() }
            .joinIntoString ("|");
    };
    EXPECT_EQ (proposals(), in ("Night Bells.mid", "Night Bells.mid", "Night Bells.wav"));
    w.e().getSketchFileCommands().saveSketchFile (folder.getChildFile ("dawn.vt"));
    // Stops here when the save itself failed, so that this does not show up as wrong proposals
    // below.
    ASSERT_TRUE (folder.getChildFile ("dawn.vt").existsAsFile());
    EXPECT_EQ (proposals(), in ("dawn.mid", "dawn.mid", "dawn.wav"));
}

TEST (EditorCallbacks, FollowClicksCycleOffAndPlayheadOnly)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    // Mode 2 with a followed note is set directly, since the clicks below give only 0 and 1. The
    // first click goes from 2 to 0 and must also drop the note, back to -1; the second goes from 0
    // to 1.
    w.roll().followMode = 2;
    w.roll().followNoteId = 5;
    w.e().followButton.onClick();
    EXPECT_EQ (w.roll().followMode, 0);
    EXPECT_EQ (w.roll().followNoteId, -1);
    // The button keeps its own copy of the mode beside the roll's, so both are checked after each
    // click.
    EXPECT_EQ (w.e().followButton.followMode, 0);
    w.e().followButton.onClick();
    EXPECT_EQ (w.roll().followMode, 1);
    EXPECT_EQ (w.e().followButton.followMode, 1);
}

TEST (EditorCallbacks, RecordingFreezesThePlaybackEndUntilPlaybackStops)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();
    roll.playStartBeat = 2.0;

    w.e().recordButton.onClick();
    EXPECT_TRUE (p.recordingState.armed.load());
    // Armed, the Play button counts in first; the start it then asks for is this one.
    roll.onTransportRequest (roll.playStartBeat);
    EXPECT_TRUE (p.localPlayActive.load());
    EXPECT_EQ (p.internalPlayhead.load(), 2.0);
    // A recordingEndBeat above zero means the end is frozen, and zero means it is not. It is set
    // here because recording was armed when the transport started.
    EXPECT_GT (roll.recordingEndBeat, 0.0);

    // Playback is running, so this click stops it: the processor is asked to stop and the frozen
    // end is released.
    w.e().playButton.onClick();
    EXPECT_FALSE (p.localPlayActive.load());
    EXPECT_TRUE (p.stopRequested.load());
    EXPECT_EQ (roll.recordingEndBeat, 0.0);

    // Recording is still armed after the stop, so the next Record click disarms. The free-run
    // values are planted first to show that disarming also ends the free run and puts its beat
    // back from 8.0 to 0.
    p.recordingState.freeRunActive = true;
    p.recordingState.freeRunBeat = 8.0;
    w.e().recordButton.onClick();
    EXPECT_FALSE (p.recordingState.armed.load());
    EXPECT_FALSE (p.recordingState.freeRunActive.load());
    EXPECT_EQ (p.recordingState.freeRunBeat.load(), 0.0);
    EXPECT_FALSE (w.e().recordButton.armed);

    w.e().playButton.onClick();
    EXPECT_EQ (roll.recordingEndBeat, 0.0) << "not armed: nothing frozen";
    // Stops the playback that the click before started, so the test does not end with the
    // transport running.
    w.e().playButton.onClick();
}

TEST (EditorCallbacks, ScanFoldersAreAddedOnceAndTheScanRunsEachTime)
{
    const vt::test::TempFolder temp;
    // GlobalSettings is a single shared instance, so the guard has to stand before the first
    // folder is added.
    const vt::test::ScopedGlobalSettings keepSettings;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& settings = GlobalSettings::getInstance();
    const auto before = settings.getCustomScanPaths();
    int scans = 0;
    w.e().onScanFoldersChanged = [&] { ++scans; };

    const auto folder = temp.get().getChildFile ("plugins");
    folder.createDirectory();
    // Four calls give one new path and two scans. The first adds the folder and scans, the second
    // finds it already listed but scans again, and the missing folder and the empty file do
    // neither.
    w.e().addScanFolder (folder);
    w.e().addScanFolder (folder);
    w.e().addScanFolder (temp.get().getChildFile ("missing"));
    w.e().addScanFolder ({});
    const auto after = settings.getCustomScanPaths();
    EXPECT_EQ (after.size(), before.size() + 1);
    EXPECT_TRUE (after.contains (folder.getFullPathName()));
    EXPECT_EQ (scans, 2);
}

TEST (EditorCallbacks, ResetSizeIsUnscaled)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    w.e().setSize (1200, 800);
    w.e().resetEditorSize();
    EXPECT_EQ (w.e().getWidth(), 900);
    EXPECT_EQ (w.e().getHeight(), 700);
    // The size is changed again before the second route is tried; otherwise the window would still
    // be 900 x 700 and the check would pass even if the callback did nothing.
    w.e().setSize (1300, 900);
    w.e().hostedPluginEditor.onResetSize(); // the synth view's "Reset Size"
    EXPECT_EQ (w.e().getBounds().getWidth(), 900);
    EXPECT_EQ (w.e().getHeight(), 700);
}

TEST (EditorTimer, ArmedLanesReachTheAudioListOnlyWhenSomethingChanged)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    CCLane a, b;
    a.id = 1;
    a.cc = 74;
    a.ch = 2;
    b.id = 2;
    b.cc = -2;
    p.sketchStore.setLanes ({ a, b });
    OpenEditor w (p);
    w.e().tick();
    EXPECT_TRUE (p.armedLaneTargets.empty());

    // The record flags are keyed by lane id. Lane 2 is armed before lane 1 so that a list built in
    // arming order would fail the check below.
    w.roll().laneRecordMap[2] = true;
    w.roll().laneRecordMap[1] = true;
    w.e().tick();
    ASSERT_EQ (p.armedLaneTargets.size(), 2u);
    EXPECT_EQ (p.armedLaneTargets[0].controllerKey, 74);
    EXPECT_EQ (p.armedLaneTargets[0].channel, 2);
    EXPECT_EQ (p.armedLaneTargets[1].laneId, 2) << "in lane order";

    p.armedLaneTargets.clear(); // a marker: an idle tick rebuilds nothing
    w.e().tick();
    EXPECT_TRUE (p.armedLaneTargets.empty());

    // Lane 1 goes away while the test leaves its record flag set: a target needs a lane that still
    // exists. The list was emptied above, so finding lane 2 in it shows that the lane change
    // caused a full rebuild.
    p.sketchStore.setLanes ({ b });
    w.e().tick();
    ASSERT_EQ (p.armedLaneTargets.size(), 1u);
    EXPECT_EQ (p.armedLaneTargets[0].controllerKey, -2);

    w.roll().laneRecordMap[2] = false;
    w.e().tick();
    EXPECT_TRUE (p.armedLaneTargets.empty()) << "disarming the last lane clears the list";
}

TEST (EditorTimer, CcLearnCompletesIntoItsLaneOrEndsWhenTheLaneIsGone)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    CCLane lane;
    lane.id = 5;
    lane.cc = 11;
    p.sketchStore.setLanes ({ lane });
    OpenEditor w (p);
    auto& roll = w.roll();

    p.controllerLearn.offer (20, 2); // before the learn: does not count
    vt::roll::expr::startCcLearn (roll, 5);
    w.e().tick();
    EXPECT_EQ (roll.ccLearnLaneId, 5) << "still waiting";

    // Two messages between ticks: the first one after the start wins.
    p.controllerLearn.offer (1, 3);
    p.controllerLearn.offer (7, 9);
    // Read after the offers and before the tick, so a difference later can only come from the tick
    // writing the learned controller into the lane.
    const auto counter = p.sketchStore.getLaneChangeCounter();
    w.e().tick();
    EXPECT_EQ (roll.ccLearnLaneId, -1);
    const auto learned = p.sketchStore.findLane (5);
    ASSERT_TRUE (learned.has_value());
    EXPECT_EQ (learned->cc, 1);
    EXPECT_EQ (learned->ch, 3);
    EXPECT_EQ (learned->name, getCcName (1));
    EXPECT_NE (p.sketchStore.getLaneChangeCounter(), counter);

    // No lane has id 99. The tick must still end the learn, with the id back at -1, and must not
    // create a lane for the message.
    vt::roll::expr::startCcLearn (roll, 99); // a lane deleted meanwhile
    p.controllerLearn.offer (2, 1);
    w.e().tick();
    EXPECT_EQ (roll.ccLearnLaneId, -1);
    EXPECT_EQ (p.sketchStore.getLanes().size(), 1u);
}

TEST (EditorTimer, TheVelocityLanesRecButtonReachesTheRecorderByTheNextTick)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();
    roll.exprPanelExpanded = true;
    // The panel was expanded by setting its flag, so the metrics are worked out again before the
    // Rec button's position is read from the layout. The press would otherwise aim at stale
    // coordinates.
    roll.updateLayoutMetrics();
    const auto rec = vt::roll::expr::layoutOf (roll).rec.getCentre();
    const PointerEvent press { rec, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1 };
    roll.onPress (press);
    roll.onRelease (press);
    ASSERT_TRUE (roll.recordPitch);
    EXPECT_FALSE (p.recordingState.recordPitch.load());
    w.e().tick();
    EXPECT_TRUE (p.recordingState.recordPitch.load());
    EXPECT_FALSE (p.recordingState.recordPressure.load());
}

TEST (EditorTimer, ChannelPressureLearnsAftertouchOnItsChannel)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    CCLane lane;
    lane.id = 2;
    p.sketchStore.setLanes ({ lane });
    OpenEditor w (p);
    auto& roll = w.roll();
    vt::roll::expr::startCcLearn (roll, 2);
    // Channel pressure has no controller number, so -2 takes its place and goes through the same
    // learn path as a real one. The lane stores -2 as its cc, and its display name is derived from
    // that.
    p.controllerLearn.offer (-2, 3);
    w.e().tick();
    const auto learned = p.sketchStore.findLane (2);
    ASSERT_TRUE (learned.has_value());
    EXPECT_EQ (learned->cc, -2);
    EXPECT_EQ (learned->ch, 3);
    EXPECT_EQ (learned->getDisplayName(), "Aftertouch");
}

TEST (EditorTimer, StateDumpMarkerIsConsumedAndTheDebugLogPolled)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    int polls = 0;
    // Replaces the window's poll callback with a counter, so one tick can be seen to poll exactly
    // once.
    w.e().pollDebugLog = [&] { ++polls; };
    const auto desktop = vt::platform::desktopFolder();
    desktop.createDirectory();
    const auto marker = desktop.getChildFile ("DUMP_STATE");
    marker.replaceWithText ("");
    w.e().tick();
    EXPECT_EQ (polls, 1);
    EXPECT_FALSE (marker.exists());
    EXPECT_FALSE (desktop.getChildFile ("veltrancio_plugin_state.bin").exists()) << "no hosted instrument: nothing written";

    // A folder of that name is not a marker.
    marker.createDirectory();
    // A new window makes its first tick here, just as the first one did when it consumed the file.
    // The marker's survival is therefore due to its being a folder, not to how many ticks have
    // passed.
    OpenEditor other (p);
    other.e().tick();
    EXPECT_TRUE (marker.isDirectory());
}

TEST (EditorWindow, CustomNoteSettingsSurviveReopeningAndRestores)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    {
        OpenEditor w (p);
        w.roll().customNoteSettings[61] = { "Snare", true, 0xffff0000 };
    }
    // The test runs no tick between the edit and this check, so closing the window has to be
    // enough to bring the map to the processor.
    EXPECT_EQ (p.customNoteSettings.at (61).name, "Snare");
    {
        OpenEditor w (p);
        ASSERT_EQ (w.roll().customNoteSettings.count (61), 1u);
        EXPECT_TRUE (w.roll().customNoteSettings.at (61).autoCol);
        EXPECT_EQ (w.roll().customNoteSettings.at (61).col, 0xffff0000u);

        p.customNoteSettings = { { 40, { "Kick", false, 0xff00ff00 } } };
        // The flag tells the next tick to load from the processor. The restored map has only key
        // 40, so key 61 still being there would mean the maps were merged.
        p.stateRestored = true;
        w.e().tick();
        EXPECT_EQ (w.roll().customNoteSettings.count (61), 0u) << "a restore replaces the map";
        EXPECT_EQ (w.roll().customNoteSettings.at (40).name, "Kick");
    }
}

TEST (EditorWindow, ScaleValuesReachTheProcessorOnEveryTickAndComeBackWithTheWindowAndRestores)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    {
        OpenEditor w (p);
        w.roll().showScaleHighlightDialog();
        auto& d = *w.roll().scaleDialog;
        // The presses below aim at rectangles the dialog stores, so it is painted once first to
        // have them set.
        vt::test::paintToImage (d, d.getWidth(), d.getHeight());
        d.pressAt ({ 150.0f, d.enableRowBounds.getCentreY() });
        d.pressAt (d.rootButton (2).getCentre());
        d.pressAt (d.scaleButton (2).getCentre());
        d.pressAt ({ 150.0f, d.predictorRowBounds.getCentreY() });
        d.pressAt ({ 150.0f, d.lockRowBounds.getCentreY() });
        w.e().tick();
        // Saved with the card still open.
        EXPECT_TRUE (p.rollDisplay.scaleHighlightOn);
        EXPECT_EQ (p.rollDisplay.scaleRoot, 2);
        EXPECT_EQ (p.rollDisplay.scaleIndex, 2);
        EXPECT_TRUE (p.rollDisplay.scalePredictor);
        EXPECT_TRUE (p.rollDisplay.scaleLock);
    }
    {
        OpenEditor w (p);
        EXPECT_TRUE (w.roll().scaleHighlightOn);
        EXPECT_EQ (w.roll().scaleRoot, 2);
        EXPECT_EQ (w.roll().scaleIndex, 2);
        EXPECT_TRUE (w.roll().scalePredictor);
        EXPECT_TRUE (w.roll().scaleLock);

        // These values all differ from what the roll holds. A tick also copies the roll's values
        // to the processor, so the restore has to be taken in before that copy; otherwise 7 and 10
        // would be overwritten with the roll's 2 and 2.
        p.rollDisplay.scaleHighlightOn = false;
        p.rollDisplay.scaleRoot = 7;
        p.rollDisplay.scaleIndex = 10;
        p.stateRestored = true;
        w.e().tick();
        EXPECT_FALSE (w.roll().scaleHighlightOn);
        EXPECT_EQ (w.roll().scaleRoot, 7);
        EXPECT_EQ (w.roll().scaleIndex, 10);
    }
}

TEST (EditorCallbacks, TheTempoPromptGoesThroughTheWindowsPresenter)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& bpm = w.e().bpmDisplay;
    bpm.linkedToHost = false;
    bpm.manualBpm = 120.0;

    // Each text is paired with the tempo expected after it. Text that is no number and values out
    // of range are refused, not clamped: 1000 leaves 120 standing. An accepted value keeps its
    // decimals.
    const std::pair<const char*, double> typed[] = { { "abc", 120.0 }, { "19.99", 120.0 }, { "1000", 120.0 }, { "125.8026", 125.8026 } };
    for (const auto& [text, expected] : typed)
    {
        bpm.showTempoPrompt();
        ASSERT_FALSE (w.env->prompts.empty());
        EXPECT_EQ (w.env->prompts.back().title, "Set BPM");
        EXPECT_EQ (w.env->prompts.back().fieldName, "bpm");
        w.env->answerPrompt (1, text);
        EXPECT_DOUBLE_EQ (bpm.manualBpm, expected) << text;
    }
    bpm.showTempoPrompt();
    // 90 lies between the refused 19.99 and 1000, so it is the button result 0, not the number,
    // that must leave the tempo alone.
    w.env->answerPrompt (0, "90");
    EXPECT_DOUBLE_EQ (bpm.manualBpm, 125.8026) << "Cancel";
}

// The record-options menu changes only the roll's flags; the next tick hands them to the
// recorder, which reads them when a recorded note ends.
TEST (EditorTimer, RecordOptionsReachTheRecorderOnTheNextTick)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    w.e().tick();
    auto& rec = p.recordingState;
    EXPECT_FALSE (rec.recordPressure.load() || rec.recordSlide.load() || rec.recordPan.load());

    using namespace vt::editor::RecordMenuId;
    w.e().handleRecordOptionsResult (pressure, {});
    w.e().handleRecordOptionsResult (pan, {});
    EXPECT_FALSE (rec.recordPressure.load()) << "the menu itself leaves the recorder alone";
    w.e().tick();
    EXPECT_TRUE (rec.recordPressure.load());
    EXPECT_FALSE (rec.recordSlide.load());
    EXPECT_TRUE (rec.recordPan.load());

    // Each choice toggles its own flag: pressure, on since the first round, goes off, slide goes
    // on, and pan, not chosen again, stays on.
    w.e().handleRecordOptionsResult (pressure, {});
    w.e().handleRecordOptionsResult (slide, {});
    w.e().tick();
    EXPECT_FALSE (rec.recordPressure.load()) << "switched off again";
    EXPECT_TRUE (rec.recordSlide.load());
    EXPECT_TRUE (rec.recordPan.load());
}
