#include "OpenEditor.h"
#include "support/TempFolder.h"
#include "editor/EditorMenus.h"
#include "editor/MpeGuideDialog.h"
#include "editor/RoutingDialog.h"
#include "support/PaintToImage.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

using vt::test::OpenEditor;
using namespace vt::editor;

namespace
{
// Prefix a menu item carries while its option is on. The literal holds non-ASCII bytes, so it has
// to go through fromUTF8 to compare equal with the menu's text.
const juce::String tick = juce::String::fromUTF8 ("\xe2\x9c\x93 ");

/** Gives the window's synth view a hosted plug-in window (a plain component stands in). */
juce::Component& hostSomething (VeltrancioAudioProcessorEditor& e)
{
    e.hostedPluginEditor.setSize (600, 400);
    // The component is empty because the tests look only at whether it is there and whether it is
    // visible.
    e.hostedPluginEditor.setHostedEditor (new juce::Component());
    return *e.hostedPluginEditor.getHostedEditor();
}
constexpr vt::test::PumpUntil pumpUntil { 20000 };
} // namespace

// One callback both starts and stops: a request while nothing plays starts at its beat, and a
// request during playback stops, although it carries a beat as well.
TEST (RollCallbacks, TransportRequestStartsAtTheGivenBeatAndStops)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();
    ASSERT_TRUE (roll.onTransportRequest);

    // Arms recording before the start, because the frozen end beat checked below depends on it.
    w.e().recordButton.onClick();
    roll.onTransportRequest (6.5);
    EXPECT_TRUE (p.localPlayActive.load());
    EXPECT_EQ (p.internalPlayhead.load(), 6.5);
    EXPECT_GT (roll.recordingEndBeat, 0.0) << "armed: the playback end is frozen";

    roll.onTransportRequest (1.0);
    EXPECT_FALSE (p.localPlayActive.load());
    EXPECT_TRUE (p.stopRequested.load());
    EXPECT_EQ (roll.recordingEndBeat, 0.0);
}

// Runs one export per case in the same window, then a cancelled one, then one answered after the
// window is gone.
TEST (RollCallbacks, MidiExportWritesTheChosenFileWithAMidExtension)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    p.sketchStore.addNote (60, 0.0, 1.0);
    OpenEditor w (p);
    auto& env = *w.env;
    // A random sibling name in the system's temporary folder keeps parallel or repeated runs from
    // finding each other's files.
    const auto folder = juce::File::createTempFile ("").getSiblingFile ("vt-export-" + juce::String (juce::Random().nextInt64()));
    ASSERT_TRUE (folder.createDirectory());

    struct Case { int kind; const char* title; const char* chosen; const char* written; };
    // A foreign extension is replaced (plain.txt becomes plain.mid), a missing one is added (mpe
    // becomes mpe.mid), and one that already matches apart from case is kept as typed (Upper.MID).
    // Kind 7 shows that a kind other than 1 can still get the plain MIDI title.
    const Case cases[] = { { 0, "Export MIDI File", "plain.txt", "plain.mid" },
                           { 1, "Export MPE MIDI File", "mpe", "mpe.mid" },
                           { 7, "Export MIDI File", "Upper.MID", "Upper.MID" } };
    for (const auto& c : cases)
    {
        w.roll().onExportMidi (c.kind);
        // Stops the test here if no chooser was asked for, since back() on an empty list is
        // undefined.
        ASSERT_FALSE (env.choosers.empty());
        EXPECT_EQ (env.choosers.back().title, c.title);
        EXPECT_TRUE (env.choosers.back().save);
        EXPECT_FALSE (env.choosers.back().warnAboutOverwriting);
        env.choose (folder.getChildFile (c.chosen));
        const auto out = folder.getChildFile (c.written);
        ASSERT_TRUE (out.existsAsFile()) << c.written;
        juce::MemoryBlock bytes;
        out.loadFileAsData (bytes);
        // A Standard MIDI File begins with the chunk name MThd, so this tells a real export from
        // an empty or foreign file.
        EXPECT_EQ (bytes.toString().substring (0, 4), "MThd");
        EXPECT_EQ (env.lastBrowse, folder);
    }
    // The replaced name must not be left behind as a second file.
    EXPECT_FALSE (folder.getChildFile ("plain.txt").exists());

    // Cancelled: nothing is written and the remembered folder stays.
    env.lastBrowse = juce::File();
    w.roll().onExportMidi (0);
    env.choose ({});
    EXPECT_EQ (env.lastBrowse, juce::File());

    // A late answer after the window closed is dropped.
    w.roll().onExportMidi (0);
    // Takes the pending answer out of the environment before the window closes, so that it can
    // still be called afterwards.
    auto late = std::exchange (env.chooserDone, nullptr);
    w.close();
    late (folder.getChildFile ("late.mid"));
    EXPECT_FALSE (folder.getChildFile ("late.mid").exists());
    folder.deleteRecursively();
}

TEST (RollCallbacks, AnEmptySketchExportsNothing)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    const auto target = juce::File::createTempFile (".mid");
    // Makes sure the target is absent beforehand, so that only the export could have created it.
    target.deleteFile();
    w.roll().onExportMidi (0);
    w.env->choose (target);
    EXPECT_FALSE (target.exists());
}

TEST (RollCallbacks, SaveAudioAndHostedWindowReachTheirCommands)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& env = *w.env;

    w.roll().onSaveSketch();
    ASSERT_FALSE (env.choosers.empty());
    EXPECT_EQ (env.choosers.back().title, "Save Sketch");

    // Audio export needs a sound source. With the built-in synth on it gets as far as the menu;
    // with it off and nothing hosted it ends in an alert.
    p.useBuiltInSynth = true;
    w.roll().onExportAudio();
    EXPECT_TRUE (env.menuDone != nullptr) << "the tail and Render menu";
    EXPECT_TRUE (env.plainAlerts.empty());
    // Drops the menu unanswered, so no render starts.
    env.menuDone = nullptr;
    p.useBuiltInSynth = false;
    w.roll().onExportAudio();
    ASSERT_FALSE (env.plainAlerts.empty());
    EXPECT_EQ (env.plainAlerts.back().first, "Export Audio") << "no sound source: said so";

    hostSomething (w.e());
    w.roll().onCloseHostedEditor();
    EXPECT_EQ (w.e().hostedPluginEditor.getHostedEditor(), nullptr);
}

TEST (FileMenu, VisualizerItemTicksAndToggles)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& env = *w.env;
    auto& roll = w.roll();
    roll.setSize (300, 400);
    roll.keyboardWidth = 40;

    w.e().showFileMenu();
    EXPECT_EQ (vt::test::findItem (env.shownItems(), FileMenuId::visualizer)->text, "Visualizer  (O)");
    // Picking the item creates the panel as a child of the roll and switches the processor's
    // capture on; picking it again destroys the panel and switches capture off.
    env.pickMenu (FileMenuId::visualizer);
    ASSERT_NE (roll.visualizer, nullptr);
    EXPECT_TRUE (roll.visualizer->isVisible());
    EXPECT_EQ (roll.visualizer->getParentComponent(), &roll);
    EXPECT_TRUE (p.captureEnabled.load());
    // 260 px of grid: 220 wide, centred over it, 30 px under the grid's top.
    EXPECT_EQ (roll.visualizer->getBounds(), juce::Rectangle<int> (40 + 130 - 110, roll.gridTop + 30, 220, 220));

    w.e().showFileMenu();
    EXPECT_EQ (vt::test::findItem (env.shownItems(), FileMenuId::visualizer)->text, tick + "Visualizer  (O)");
    env.pickMenu (FileMenuId::visualizer);
    EXPECT_EQ (roll.visualizer, nullptr);
    EXPECT_FALSE (p.captureEnabled.load());
    w.e().showFileMenu();
    EXPECT_EQ (vt::test::findItem (env.shownItems(), FileMenuId::visualizer)->text, "Visualizer  (O)");

    // The panel's own close control closes it once its handler has returned.
    roll.toggleVisualizer();
    ASSERT_NE (roll.visualizer, nullptr);
    // The panel has to survive this call: destroying it here would destroy the handler while it is
    // still running. The removal therefore happens later on the message loop, which pumpUntil
    // runs.
    roll.visualizer->onClose();
    EXPECT_NE (roll.visualizer, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return roll.visualizer == nullptr; }));
    EXPECT_FALSE (p.captureEnabled.load());
}

TEST (FileMenu, TheVisualizerFollowsTheActiveNote)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    const int id = p.sketchStore.addNote (69, 0.0, 1.0);
    OpenEditor w (p);
    auto& roll = w.roll();
    roll.setSize (800, 500);
    // The roll works on its own copy of the notes, so the stored note is brought in before it is
    // made active.
    roll.syncFromStore();
    roll.activeNoteId = id;
    roll.toggleVisualizer();
    ASSERT_NE (roll.visualizer, nullptr);
    EXPECT_EQ (roll.visualizer->focusNoteId, id);
    // Note 69 is A4, 440 Hz in standard tuning. An id with no note gives 0.0 instead of a
    // frequency.
    EXPECT_NEAR (roll.visualizer->noteFrequency, 440.0, 1e-9);
    EXPECT_NEAR (roll.visualizer->getNoteFrequency (id), 440.0, 1e-6);
    EXPECT_EQ (roll.visualizer->getNoteFrequency (id + 100), 0.0);
    EXPECT_EQ (roll.visualizer->getFocusNote(), (std::pair<int, int> (id, 69)));
    // The panel is not reopened here, so getFocusNote must read the roll's active note at the time
    // of the call; with none active both values are -1.
    roll.activeNoteId = -1;
    EXPECT_EQ (roll.visualizer->getFocusNote(), (std::pair<int, int> (-1, -1)));
}

TEST (RoutingDialog, HidesTheHostedWindowAndTellsTheSynthPanel)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& e = w.e();
    auto& hosted = hostSomething (e);
    std::vector<bool> panelFlags;
    EXPECT_TRUE (e.builtInSynthPanel.midiOutputEnabled) << "the panel starts with the processor's value";
    auto setPanelFlag = e.setSynthPanelMidiOutput;
    ASSERT_TRUE (setPanelFlag);
    // Wraps the editor's own callback: it records the flag, then passes it on, so the panel still
    // changes as it would without the test. The original is captured by value because the member
    // is overwritten here.
    e.setSynthPanelMidiOutput = [&, setPanelFlag] (bool on) {
        panelFlags.push_back (on);
        setPanelFlag (on);
    };

    // On the piano-roll tab the hosted window stays hidden after the dialog.
    e.showRoutingDialog();
    EXPECT_TRUE (e.hostedPluginEditor.isHiddenForDialog());
    EXPECT_FALSE (hosted.isVisible());
    e.closeRoutingDialog();
    EXPECT_TRUE (e.hostedPluginEditor.isHiddenForDialog());

    e.setActiveTab (VeltrancioAudioProcessorEditor::Tab::Synth);
    e.showRoutingDialog();
    auto& d = *e.getRoutingDialog();
    // The dialog is painted before toggleRects is read, so the press aims at the rectangle as
    // drawn.
    vt::test::paintToImage (d, e.getWidth(), e.getHeight());
    d.pressAt (d.toggleRects[0].getCentre().toInt()); // MIDI output off
    // The true comes from closing the first dialog and the false from the press, so opening the
    // dialog and changing tabs told the panel nothing.
    EXPECT_EQ (panelFlags, (std::vector<bool> { true, false }));
    EXPECT_FALSE (p.midiOutputEnabled.load());
    EXPECT_FALSE (e.builtInSynthPanel.midiOutputEnabled);
    EXPECT_FALSE (e.mappingStrip.midiOutputEnabled);
    e.closeRoutingDialog();
    EXPECT_EQ (panelFlags.back(), false) << "closing gives the panel the processor's value";
    EXPECT_FALSE (e.hostedPluginEditor.isHiddenForDialog());
    EXPECT_TRUE (hosted.isVisible());

    // The synth panel and the mapping strip open the same dialog.
    for (const auto& open : { e.builtInSynthPanel.onMidiSettings, e.mappingStrip.onOpenRouting })
    {
        ASSERT_TRUE (open);
        open();
        EXPECT_NE (e.getRoutingDialog(), nullptr);
        e.closeRoutingDialog();
    }
}

TEST (MpeGuide, StepsFromTheGuideNote)
{
    struct Case { const char* note; bool pitchWheel; std::vector<juce::String> steps; };
    const juce::String sw = "Switch to Pitchwheel mode in MIDI Settings";
    const juce::String range = "Set the plugin's pitch bend range to match Veltrancio's Pitch Wheel range";
    // A note starting with "No MPE support" is swapped for two fixed steps, whatever follows.
    // Others are split at commas and trimmed, so the third case gives two steps. When only blanks
    // remain, as with " , ,", the untouched note is the single step, and an empty note gives one
    // empty step. Numbering inside a note does not split it.
    const Case cases[] = {
        { "No MPE support -- basic MIDI only", true, { sw, range } },
        { "No MPE support -- basic MIDI only (original)", true, { sw, range } },
        { "No MPE -- use Pitch Wheel mode, Edit > Pro Edit > Common: set Bend Range", true,
          { "No MPE -- use Pitch Wheel mode", "Edit > Pro Edit > Common: set Bend Range" } },
        { "No native MPE  --  requires routing, library must support per-channel bend", false,
          { "No native MPE  --  requires routing", "library must support per-channel bend" } },
        { "Menu > MPE Enabled, Menu > MPE Pitch Bend: 48", false, { "Menu > MPE Enabled", "Menu > MPE Pitch Bend: 48" } },
        { "1. Toggle MPE  2. Activate MPE", false, { "1. Toggle MPE  2. Activate MPE" } },
        { " , ,", false, { " , ," } },
        { "", false, { "" } },
    };
    for (const auto& c : cases)
    {
        const MpeGuideDialog d ("Synth", c.note);
        EXPECT_EQ (d.isPitchWheelGuide, c.pitchWheel) << c.note;
        EXPECT_EQ (std::vector<juce::String> (d.steps.begin(), d.steps.end()), c.steps) << c.note;
    }
}

TEST (MpeGuide, ReplacesAnEarlierGuideAndClosesOnlyOnItsControls)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& e = w.e();
    auto& hosted = hostSomething (e);

    e.showMpeGuide ("First", "a, b");
    ASSERT_TRUE (e.mappingStrip.onShowGuide);
    e.mappingStrip.onShowGuide ("Vital", "Menu > MPE Enabled, Menu > MPE Pitch Bend: 48"); // the strip's guide card
    EXPECT_FALSE (hosted.isVisible());
    auto* d = e.getMpeGuide();
    ASSERT_NE (d, nullptr);
    EXPECT_EQ (d->name, "Vital");
    EXPECT_EQ (d->getBounds(), e.getLocalBounds());
    int guides = 0;
    // Counts the children because getMpeGuide returns one pointer and could not reveal an earlier
    // guide still lying in the window.
    for (auto* c : e.getChildren())
        guides += dynamic_cast<MpeGuideDialog*> (c) != nullptr ? 1 : 0;
    EXPECT_EQ (guides, 1) << "the first guide was replaced";

    vt::test::paintToImage (*d, e.getWidth(), e.getHeight());
    // Two one-line steps of 44 px under 142 px of title and buttons, centred in the window.
    ASSERT_EQ (e.getBounds().getWidth(), 1400);
    ASSERT_EQ (e.getBounds().getHeight(), 850);
    // The height is 142 + 2 * 44 = 230, which puts the card at x = (1400 - 540) / 2 = 430 and y =
    // (850 - 230) / 2 = 310.
    EXPECT_EQ (d->cardArea, juce::Rectangle<float> (430.0f, 310.0f, 540.0f, 230.0f));
    // Escape with Shift held is not taken, so the guide stays open for the steps below.
    EXPECT_FALSE (d->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    const auto inCard = d->cardArea.getTopLeft().translated (20.0f, 60.0f).toInt();
    d->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), inCard.toFloat(), juce::ModifierKeys(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, d, d,
                                    juce::Time(), inCard.toFloat(), juce::Time(), 1, false));
    EXPECT_EQ (e.getMpeGuide(), d) << "a press on the card's empty space keeps it";

    EXPECT_TRUE (d->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (e.getMpeGuide(), nullptr);
    // No tab was chosen in this test, yet the component is visible again; the routing dialog
    // leaves it hidden on the piano-roll tab.
    EXPECT_TRUE (hosted.isVisible()) << "the hosted window comes back";
    e.closeMpeGuide(); // without a guide: still shows the hosted window, no fault
    EXPECT_TRUE (hosted.isVisible());
}
