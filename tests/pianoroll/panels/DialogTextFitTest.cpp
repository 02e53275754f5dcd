#include "core/VeltrancioAudioProcessor.h"
#include "pianoroll/panels/KeyboardMidiDialog.h"
#include "pianoroll/panels/scales/CustomNoteSettingsDialog.h"
#include "pianoroll/panels/scales/ScaleHighlightDialog.h"
#include "pianoroll/panels/trigger/MidiTriggerDialog.h"
#include "pianoroll/panels/trigger/ModCurveEditor.h"
#include "pianoroll/panels/trigger/TriggerDialogLogic.h"
#include "pianoroll/transforms/TransformTestSupport.h"
#include "pianoroll/WindowSizes.h"
#include "analysis/Oscilloscope.h"
#include "services/GlobalSettings.h"
#include "support/SharedSettingsGuards.h"
#include "support/TextFitChecks.h"

#include <gtest/gtest.h>

#include <map>

#include <functional>
#include <optional>

// The roll's own dialogs (not the generators') draw every text whole or ending in an ellipsis,
// none over another or over a control, inside its box and its dialog, at 100, 125 and 150 %,
// opened at the default window size in each of the states that show other texts.

// Named, not anonymous: a unity batch puts other test files' helpers beside these.
namespace dialog_text_fit_test
{
/** A roll on a processor as the editor sizes it in the default window at a UI scale, with the
    interface fonts at that scale too, and a chord of curved notes selected. */
struct TextRig : vt::test::TransformFixture
{
    explicit TextRig (int percent)
    {
        GlobalSettings::getInstance().setUiScale (percent);
        const auto w = vt::test::windowSize ("default", 1400, 850, percent);
        world->options.uiScalePercent = percent;
        roll.updateLayoutMetrics();
        roll.timerCallback();
        roll.setSize (w.rollWidth, w.rollHeight);
        roll.setVisible (true);
        roll.attachProcessor (processor);
        roll.setPreviewSink (&sink);
        ids = curvedChord();
    }
    ~TextRig()
    {
        if (roll.isVisualizerShown())
            roll.toggleVisualizer();
        roll.closeMidiTriggerDialog();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10); // posted deletions
    }

    const vt::test::ScopedGlobalSettings keepSettings; // made before the scale is set
    VeltrancioAudioProcessor processor;
    std::vector<int> ids;
};

struct TextCase
{
    const char* name;
    /** Opens the dialog and sets the state shown. */
    std::function<void (TextRig&)> open;
    std::function<juce::Component* (TextRig&)> dialog;
};

template <auto Member>
juce::Component* slot (TextRig& r)
{
    return (r.roll.*Member).get();
}

ScaleHighlightDialog& scales (TextRig& r) { return *r.roll.scaleDialog; }
MidiTriggerDialog& trigger (TextRig& r) { return *r.roll.triggerDialog; }
Oscilloscope& visualizer (TextRig& r) { return *r.roll.visualizer; }

/** Two routes in the matrix, one overriding and one adding with its anchor shown, the matrix open. */
void addRoutes (TextRig& r)
{
    auto bend = vt::trigger::dialog::newRoute();
    bend.Src = 1;
    bend.Tgt = 1;
    bend.Bind = 2;
    bend.Ovr = true;
    auto pressure = vt::trigger::dialog::newRoute();
    pressure.Src = 3;
    pressure.Tgt = 4;
    pressure.TgtCC = 74;
    r.processor.addTriggerModRoute (bend);
    r.processor.addTriggerModRoute (pressure);
    r.processor.triggerModMatrixOpen = true;
}

/** The trigger dialog with a second cue on a key in every octave, with its end and loop-back
    set, waiting for a learned key, the first cue just learned, in poly mode. */
void cuesSet (TextRig& r)
{
    r.roll.toggleMidiTriggerDialog();
    auto& d = trigger (r);
    ASSERT_EQ (d.cues.size(), 1u);
    auto cue = d.cues.front();
    cue.anyKey = false;
    cue.note = 61;
    cue.allOctaves = true;
    cue.beat = 4.0;
    cue.endBeat = 12.5;
    cue.loopBack = 6.0;
    cue.name = "Chorus";
    cue.colorIndex = 2;
    d.cues.push_back (cue);
    d.learnCueIndex = 1;
    d.lastLearnedCue = 0;
    d.selectedCue = 1;
    r.processor.triggerPolyMode = 1;
}

std::vector<TextCase> textCases()
{
    using Roll = PianoRollEditor;
    return {
        { "Scale Highlight, off", [] (TextRig& r) { r.roll.showScaleHighlightDialog(); }, slot<&Roll::scaleDialog> },
        { "Scale Highlight, a scale chosen",
          [] (TextRig& r) {
              r.roll.showScaleHighlightDialog();
              auto& d = scales (r);
              d.enabled = d.predictor = d.lockToScale = true;
              d.root = 6;
              d.scaleIndex = 7;
              d.hoveredScale = 8;
          },
          slot<&Roll::scaleDialog> },
        { "Custom Note Settings", [] (TextRig& r) { r.roll.showCustomNoteSettingsDialog (61, 10.0f, 300.0f); }, slot<&Roll::noteSettingsDialog> },
        { "Custom Note Settings, auto colour",
          [] (TextRig& r) {
              r.roll.customNoteSettings[61] = { "Snare rim", true, 0xff3b82f6 };
              r.roll.showCustomNoteSettingsDialog (61, 10.0f, 300.0f);
          },
          slot<&Roll::noteSettingsDialog> },
        { "MIDI trigger", [] (TextRig& r) { r.roll.toggleMidiTriggerDialog(); }, slot<&Roll::triggerDialog> },
        { "MIDI trigger, cues set and the matrix open",
          [] (TextRig& r) {
              addRoutes (r);
              cuesSet (r);
          },
          slot<&Roll::triggerDialog> },
        { "Trigger curve editor, pitch",
          [] (TextRig& r) {
              addRoutes (r);
              r.roll.toggleMidiTriggerDialog();
              trigger (r).openCurveEditor (0);
          },
          [] (TextRig& r) -> juce::Component* { return r.roll.triggerDialog != nullptr ? r.roll.triggerDialog->curveEditor.get() : nullptr; } },
        { "Trigger curve editor, controller",
          [] (TextRig& r) {
              addRoutes (r);
              r.roll.toggleMidiTriggerDialog();
              trigger (r).openCurveEditor (1);
          },
          [] (TextRig& r) -> juce::Component* { return r.roll.triggerDialog != nullptr ? r.roll.triggerDialog->curveEditor.get() : nullptr; } },
        { "Computer Keyboard, off", [] (TextRig& r) { r.roll.showKeyboardMidiDialog(); }, slot<&Roll::keyboardMidiDialog> },
        { "Computer Keyboard, on, AZERTY, keys held",
          [] (TextRig& r) {
              GlobalSettings::getInstance().keyboardLayout.store (1);
              r.roll.keyboardMidiEnabled = true;
              r.roll.keyboardOctave = 8;
              r.roll.keyboardHeldNotes = { { '2', 97 }, { 'A', 96 } };
              r.roll.showKeyboardMidiDialog();
          },
          slot<&Roll::keyboardMidiDialog> },
        { "Computer Keyboard, QWERTZ", [] (TextRig& r) {
              GlobalSettings::getInstance().keyboardLayout.store (2);
              r.roll.showKeyboardMidiDialog();
          },
          slot<&Roll::keyboardMidiDialog> },
        { "Visualizer, wave", [] (TextRig& r) { r.roll.toggleVisualizer(); }, slot<&Roll::visualizer> },
        { "Visualizer, wave, MIDI sync on a note",
          [] (TextRig& r) {
              r.roll.toggleVisualizer();
              visualizer (r).syncMode = 1;
              visualizer (r).focusNotePitch = 61;
          },
          slot<&Roll::visualizer> },
        { "Visualizer, wave, snapped",
          [] (TextRig& r) {
              r.roll.toggleVisualizer();
              visualizer (r).syncMode = 2;
          },
          slot<&Roll::visualizer> },
        { "Visualizer, XY",
          [] (TextRig& r) {
              r.roll.toggleVisualizer();
              visualizer (r).viewMode = 1;
          },
          slot<&Roll::visualizer> },
        { "Visualizer, XYZ with the colour picker",
          [] (TextRig& r) {
              r.roll.toggleVisualizer();
              visualizer (r).viewMode = 2;
              visualizer (r).pickerOpen = true;
          },
          slot<&Roll::visualizer> },
    };
}

/** The generator dialogs the roll opens, each as it opens on the selected chord. */
std::vector<TextCase> generatorCases()
{
    using Roll = PianoRollEditor;
    return {
        { "Arpeggiate", [] (TextRig& r) { r.roll.showArpDialog(); }, slot<&Roll::arpDialog> },
        { "Detuned Unison", [] (TextRig& r) { r.roll.showUnisonDialog(); }, slot<&Roll::unisonDialog> },
        { "Ramp", [] (TextRig& r) { r.roll.showRampDialog(); }, slot<&Roll::rampDialog> },
        { "Strum", [] (TextRig& r) { r.roll.showStrumDialog(); }, slot<&Roll::strumDialog> },
        { "Chop", [] (TextRig& r) { r.roll.showRhythmDialog (-1.0, -1.0); }, slot<&Roll::chopDialog> },
        { "Join Settings", [] (TextRig& r) { r.roll.showJoinSettingsDialog(); }, slot<&Roll::joinSettingsDialog> },
        { "Simplify, pitch points of the notes", [] (TextRig& r) { r.roll.showSimplifyNotesDialog(); }, slot<&Roll::simplifyDialog> },
        { "Simplify, a run of pitch points",
          [] (TextRig& r) {
              r.roll.selectedPoints = { { r.ids.front(), 0 }, { r.ids.front(), 1 }, { r.ids.front(), 2 } };
              r.roll.showSimplifyPointsDialog (r.ids.front());
          },
          slot<&Roll::simplifyDialog> },
        { "Pitch LFO", [] (TextRig& r) { r.roll.showPitchLfoDialog (r.ids.front(), 0, 2); }, slot<&Roll::lfoDialog> },
        { "Tune", [] (TextRig& r) { r.roll.showTuneDialog(); }, slot<&Roll::tuneDialog> },
    };
}

/** What the dialog draws in one state at one scale; empty when it did not open. */
std::optional<vt::test::RecordedDialog> recordAt (const TextCase& c, int percent)
{
    TextRig r (percent);
    c.open (r);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the first previews are posted
    auto* d = c.dialog (r);
    if (d == nullptr)
        return std::nullopt;
    vt::test::paintToImage (*d, d->getWidth(), d->getHeight()); // rectangles set in paint
    std::vector<juce::Rectangle<float>> overlays;
    if (auto* scope = dynamic_cast<Oscilloscope*> (d); scope != nullptr && scope->pickerOpen)
        overlays.push_back (scope->pickerBounds().toFloat());
    return vt::test::RecordedDialog { vt::test::recordPaint (*d), d->getLocalBounds().toFloat(), vt::test::visibleChildren (*d), overlays };
}

TEST (DialogTextFit, EveryTextOfTheRollsDialogsIsWholeOrEllipsisedAndClearOfTheOthersAtEveryScale)
{
    for (const auto& c : textCases())
        vt::test::expectTextsFitAtEveryScale (c.name, [&c] (int percent) { return recordAt (c, percent); });
}
/** The text of Trigger Setup, its curve editor, Scale Highlight, Custom Note Settings and every
    generator dialog grows with the interface scale as the rest of the window does: each text drawn
    at 100 % is drawn taller by the scale (a pixel of rounding aside) at 125 and 150 %. */
TEST (DialogTextFit, TheCardsTextGrowsWithTheInterfaceScale)
{
    const auto inkHeights = [] (const vt::test::PaintRecord& record) {
        std::map<juce::String, float> out;
        for (const auto& run : record.runs)
        {
            auto& h = out[run.text.removeCharacters (" ")];
            h = std::max (h, run.ink.getHeight());
        }
        return out;
    };
    auto cases = generatorCases();
    for (const auto& c : textCases())
    {
        const juce::String name (c.name);
        if (name.startsWith ("MIDI trigger") || name.startsWith ("Trigger curve editor") || name.startsWith ("Scale Highlight")
            || name.startsWith ("Custom Note Settings"))
            cases.push_back (c);
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto whole = recordAt (c, 100);
        ASSERT_TRUE (whole.has_value()) << "it did not open";
        const auto atFull = inkHeights (whole->record);
        for (const int percent : { 125, 150 })
        {
            SCOPED_TRACE (std::to_string (percent) + " %");
            const auto shown = recordAt (c, percent);
            ASSERT_TRUE (shown.has_value());
            const auto grown = inkHeights (shown->record);
            const float scale = static_cast<float> (percent) / 100.0f;
            int compared = 0;
            for (const auto& [text, height] : atFull)
            {
                const auto it = grown.find (text);
                if (it == grown.end() || height < 4.0f)
                    continue; // shown only at one scale, or too small to tell
                ++compared;
                EXPECT_GE (it->second, height * scale - 1.0f)
                    << "\"" << text << "\" is " << it->second << " px tall, " << height << " px at 100 %";
            }
            EXPECT_GT (compared, 0) << "no text drawn at both scales";
        }
    }
}
} // namespace dialog_text_fit_test
