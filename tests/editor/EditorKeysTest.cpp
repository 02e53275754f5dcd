#include "OpenEditor.h"
#include "support/SharedSettingsGuards.h"
#include "support/TempFolder.h"
#include "core/MappableParameter.h"
#include "services/GlobalSettings.h"
#include "services/ShortcutRegistry.h"

#include <gtest/gtest.h>

using vt::test::OpenEditor;

namespace
{
/** A typed character as the framework delivers it: letters carry their upper-case code. */
juce::KeyPress typed (char c)
{
    const int code = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    return juce::KeyPress (code, {}, static_cast<juce::juce_wchar> (c));
}

std::vector<PreviewMessage> drainPreviews (VeltrancioAudioProcessor& p)
{
    std::vector<PreviewMessage> out;
    p.previewRing.drain ([&out] (const PreviewMessage& m) { out.push_back (m); });
    return out;
}
} // namespace

// "O" in the roll opens the visualizer on the lowest selected note and closes it again.
TEST (EditorKeys, TheVisualizerKeyOpensOnTheSelectionAndCloses)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedShortcuts keepKeys;
    ShortcutRegistry::getInstance().resetToDefaults();
    VeltrancioAudioProcessor p;
    const int high = p.sketchStore.addNote (81, 0.0, 1.0);
    const int low = p.sketchStore.addNote (57, 2.0, 1.0);
    OpenEditor w (p);
    auto& roll = w.roll();
    roll.setSize (800, 500);
    roll.syncFromStore();
    roll.selectedNoteIds = { high, low };

    EXPECT_TRUE (roll.keyPressed (typed ('o')));
    ASSERT_TRUE (roll.isVisualizerShown());
    EXPECT_TRUE (p.captureEnabled.load());
    EXPECT_EQ (roll.visualizer->focusNoteId, std::min (high, low));
    EXPECT_NEAR (roll.visualizer->noteFrequency, high < low ? 880.0 : 220.0, 1e-9);

    EXPECT_TRUE (roll.keyPressed (typed ('o')));
    EXPECT_FALSE (roll.isVisualizerShown());
    EXPECT_FALSE (p.captureEnabled.load());

    // Rebound, the new key opens it and "o" is free again.
    ShortcutRegistry::getInstance().setKey (ShortcutAction::toggleOscilloscope, 'y');
    EXPECT_FALSE (roll.keyPressed (typed ('o')));
    EXPECT_TRUE (roll.keyPressed (typed ('y')));
    EXPECT_TRUE (roll.isVisualizerShown());
}

// Keys played in the roll reach the processor's preview queue; armed, a held key is recorded.
TEST (EditorKeys, KeyboardNotesPlayThroughThePreviewQueueAndRecordWhenArmed)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    GlobalSettings::getInstance().keyboardLayout.store (0);
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();
    roll.keyboardMidiEnabled = true;
    roll.keyboardOctave = 3;
    drainPreviews (p);

    EXPECT_TRUE (roll.keyPressed (typed ('z')));
    auto sent = drainPreviews (p);
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_TRUE (sent[0].isPitchWheel());
    EXPECT_TRUE (sent[1].isNoteOn());
    EXPECT_EQ (sent[1].bytes[1], 36);
    EXPECT_EQ (sent[1].getChannel(), 2);

    p.recordingState.armed = true;
    roll.playheadBeat = 4.0;
    EXPECT_TRUE (roll.keyPressed (typed ('x')));
    roll.playheadBeat = 4.01;
    // Neither key is down on this display: both end, only the armed one is recorded.
    EXPECT_TRUE (roll.keyStateChanged (false));
    sent = drainPreviews (p);
    int noteOffs = 0;
    for (const auto& m : sent)
        noteOffs += m.isNoteOff() ? 1 : 0;
    EXPECT_EQ (noteOffs, 2);
    NoteData recorded;
    ASSERT_TRUE (p.popRecordedNote (recorded));
    EXPECT_EQ (recorded.nn, 38);
    EXPECT_DOUBLE_EQ (recorded.start, 4.0);
    EXPECT_DOUBLE_EQ (recorded.len, 1.0 / 32.0) << "a tap is at least a 32nd";
    EXPECT_EQ (recorded.vel, 100);
    EXPECT_FALSE (p.popRecordedNote (recorded));

    // A key held past 64 beats records nothing.
    roll.playheadBeat = 0.0;
    EXPECT_TRUE (roll.keyPressed (typed ('c')));
    roll.playheadBeat = 70.0;
    EXPECT_TRUE (roll.keyStateChanged (false));
    EXPECT_FALSE (p.popRecordedNote (recorded));
    p.recordingState.armed = false;
}

// The Play button goes through the roll: plays from the marker, counts in while armed, cancels.
TEST (EditorCallbacks, PlayButtonTogglesThePreviewPlayback)
{
    const vt::test::TempFolder temp;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();
    roll.playStartBeat = 2.5;
    w.e().playButton.onClick();
    EXPECT_TRUE (p.localPlayActive.load());
    EXPECT_EQ (p.internalPlayhead.load(), 2.5);
    w.e().playButton.onClick();
    EXPECT_FALSE (p.localPlayActive.load());

    w.e().recordButton.onClick();
    ASSERT_TRUE (p.recordingState.armed.load());
    w.e().playButton.onClick();
    EXPECT_TRUE (roll.countInActive) << "a take starts after a count-in";
    EXPECT_FALSE (p.localPlayActive.load());
    w.e().playButton.onClick();
    EXPECT_FALSE (roll.countInActive);
    EXPECT_FALSE (p.localPlayActive.load());

    p.outputEnabled = false;
    w.e().playButton.onClick();
    EXPECT_EQ (roll.hintTitle, "Output is disabled");
    EXPECT_FALSE (roll.countInActive);
}

// The synth browser's help opens the quick start; its built-in and sampler entries load the
// built-in synth with its mappings and show its panel.
TEST (EditorCallbacks, SynthBrowserEntries)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    GlobalSettings::getInstance().showSynthQuickStart = false;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& e = w.e();
    e.setSize (1200, 800);
    e.setActiveTab (VeltrancioAudioProcessorEditor::Tab::Synth);
    auto& view = e.hostedPluginEditor;
    ASSERT_TRUE (view.onHelpClicked && view.onChooseBuiltInSynth && view.onChooseSampler);

    EXPECT_FALSE (e.quickStartVisible);
    view.onHelpClicked();
    EXPECT_TRUE (e.quickStartVisible);
    EXPECT_FLOAT_EQ (e.quickStartFade, 0.3f);
    e.handleQuickStartClick (1.0f, 1.0f); // outside the panel: closes it
    EXPECT_FALSE (e.quickStartVisible);

    const auto useEntry = [&] (const std::function<void()>& entry) {
        p.useBuiltInSynth = false;
        p.useSamplerMode = true;
        p.clearParameterMapping (0);
        entry();
        EXPECT_TRUE (p.useBuiltInSynth.load());
        EXPECT_FALSE (p.useSamplerMode.load());
        EXPECT_TRUE (e.builtInSynthPanel.isVisible());
        EXPECT_FALSE (e.builtInSamplerPanel.isVisible());
        EXPECT_TRUE (e.mappingStrip.isVisible());
        EXPECT_FALSE (view.isVisible());
        ASSERT_NE (p.getMappableParameter (0), nullptr);
        EXPECT_TRUE (p.getMappableParameter (0)->isMapped());
        EXPECT_EQ (e.synthTabButton.label, "Piano Roll");
    };
    useEntry (view.onChooseBuiltInSynth);
    useEntry (view.onChooseSampler);

    // With the built-in entry unset the sampler entry does nothing.
    view.onChooseBuiltInSynth = nullptr;
    p.useBuiltInSynth = false;
    view.onChooseSampler();
    EXPECT_FALSE (p.useBuiltInSynth.load());
}

// Escape closes the open panel first; with none open it is the panic, and the roll forgets
// what it had sounding (the audio side ends it).
TEST (EditorKeys, EscapeClosesThePanelThenPanics)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    GlobalSettings::getInstance().keyboardLayout.store (0);
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& roll = w.roll();
    roll.keyboardMidiEnabled = true;
    EXPECT_TRUE (roll.keyPressed (typed ('z')));
    ASSERT_EQ (roll.keyboardHeldNotes.size(), 1u);

    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    roll.exportPanelOpen = true;
    EXPECT_TRUE (roll.keyPressed (escape));
    EXPECT_FALSE (roll.exportPanelOpen);
    EXPECT_FALSE (p.panicRequested.load());
    EXPECT_EQ (roll.keyboardHeldNotes.size(), 1u);

    EXPECT_TRUE (roll.keyPressed (escape));
    EXPECT_TRUE (p.panicRequested.load());
    EXPECT_TRUE (roll.keyboardHeldNotes.empty());
    EXPECT_TRUE (roll.keyboardMidiHeldNotes.empty());
}
