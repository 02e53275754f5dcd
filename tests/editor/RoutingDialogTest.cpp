/*
 * Checks the routing rules first as plain functions, then through the dialog in an open editor.
 * Presses go to the centre of rectangles the dialog exposes, and the results are read back from
 * the processor's atomics, the global settings and the reset and host-configuration records kept
 * by the OpenEditor fixture. The dialog has to be painted before its rectangles are used, and
 * again after a mode change. Dialog tests build the settings guards, then the processor, then the
 * editor, so that teardown runs in the opposite order.
 */
#include "NetworkTestSupport.h"
#include "support/SharedSettingsGuards.h"
#include "OpenEditor.h"
#include "support/TempFolder.h"
#include "services/GlobalSettings.h"
#include "editor/RoutingDialog.h"
#include "editor/RoutingSettings.h"
#include "support/PaintToImage.h"

#include <gtest/gtest.h>

using namespace vt::editor;
using vt::test::OpenEditor;

namespace
{
void press (RoutingDialog& d, juce::Rectangle<float> r)
{
    d.pressAt (r.getCentre().toInt());
}

// Expects showRoutingDialog to have created the dialog by the time it returns, since the pointer
// is dereferenced at once. The reference is good only until the dialog closes.
RoutingDialog& openDialog (OpenEditor& w)
{
    w.e().showRoutingDialog();
    auto& d = *w.e().getRoutingDialog();
    vt::test::paintToImage (d, w.e().getWidth(), w.e().getHeight());
    return d;
}
} // namespace

TEST (RoutingSettings, SavedDefaultRangeAndTypedRangeRules)
{
    // A saved default goes up to the next of 12, 24, 48 or 96, never down: 13 gives 24 and 60
    // gives 96, while 48 stays 48.
    const std::pair<int, int> saved[] = { { 2, 12 }, { 6, 12 }, { 12, 12 }, { 13, 24 }, { 24, 24 }, { 48, 48 }, { 60, 96 }, { 96, 96 } };
    for (const auto& [range, expected] : saved)
        EXPECT_EQ (settingsBendRangeFor (range), expected) << range;

    // Leading digits count and the rest is dropped, then the result is held to 1..96. Text with no
    // number ends at 1, and a number too big for a 32-bit int must still end at 96 rather than
    // wrap.
    const std::pair<const char*, int> typed[] = { { "24abc", 24 }, { "-5", 1 }, { "200", 96 }, { "", 1 }, { "abc", 1 },
                                                  { "0", 1 },      { "  7", 7 }, { "+12", 12 }, { "99999999999999", 96 } };
    for (const auto& [text, expected] : typed)
        EXPECT_EQ (parseBendRangeText (text), expected) << text;
}

TEST (RoutingSettings, AModeChangeConfiguresTheHostAndResetsARangeChangeOnlyResets)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    VeltrancioAudioProcessor p;
    std::vector<int> configured;
    int resets = 0;
    // Both lambdas capture by reference, so the vector and the counter must outlive the effects.
    const RoutingEffects effects { [&] (int c) { configured.push_back (c); }, [&] { ++resets; } };

    auto v = readRouting (p);
    EXPECT_EQ (applyRouting (p, v, effects), RoutingChange::none);
    v.midiOutputMode = 1;
    EXPECT_EQ (applyRouting (p, v, effects), RoutingChange::mode);
    v.midiOutputMode = 0;
    EXPECT_EQ (applyRouting (p, v, effects), RoutingChange::mode);
    // Going to mode 1 hands the host 0 and going back to mode 0 hands it 15; each change also
    // resets once.
    EXPECT_EQ (configured, (std::vector<int> { 0, 15 }));
    EXPECT_EQ (resets, 2);
    v.mpePitchBendRange = 24;
    EXPECT_EQ (applyRouting (p, v, effects), RoutingChange::rangeOnly);
    EXPECT_EQ (configured.size(), 2u);
    EXPECT_EQ (resets, 3);
    EXPECT_EQ (p.mpePitchBendRange.load(), 24);
}

TEST (RoutingDialog, PressesApplyAtOnceAndSaveTheRoundedDefault)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& d = openDialog (w);
    auto& settings = GlobalSettings::getInstance();

    // The live range takes the exact 2, while the saved default is rounded up to 12.
    press (d, d.mpePresetRects[0]); // ±2
    EXPECT_EQ (p.mpePitchBendRange.load(), 2);
    EXPECT_EQ (settings.pitchBendRange.load(), 12);
    EXPECT_EQ (w.engineResets, 1);
    EXPECT_TRUE (w.hostConfigurations.empty());

    press (d, d.toggleRects[0]);
    EXPECT_FALSE (p.midiOutputEnabled.load());
    press (d, d.modeRects[0]); // the mode it has: applied, nothing reset
    EXPECT_EQ (w.engineResets, 1);

    press (d, d.modeRects[1]);
    EXPECT_EQ (p.midiOutputMode.load(), 1);
    EXPECT_EQ (w.hostConfigurations, std::vector<int> { 0 });
    EXPECT_EQ (w.engineResets, 2);

    // In pitch-wheel mode only the pitch-wheel row answers.
    vt::test::paintToImage (d, w.e().getWidth(), w.e().getHeight());
    // The repaint must empty the rectangles of the row that no longer applies.
    EXPECT_TRUE (d.mpePresetRects[3].isEmpty());
    press (d, d.monoPresetRects[2]);
    EXPECT_EQ (p.monoBendRange.load(), 24);
    EXPECT_EQ (p.mpePitchBendRange.load(), 2);
}

TEST (RoutingDialog, CustomRangePromptClampsAndIsDroppedWhenTheDialogIsGone)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    auto& d = openDialog (w);
    auto& env = *w.env;

    press (d, d.mpeCustomRect);
    ASSERT_EQ (env.prompts.size(), 1u);
    EXPECT_EQ (env.prompts.back().title, "Custom MPE Bend Range");
    EXPECT_EQ (env.prompts.back().fieldName, "range");
    EXPECT_EQ (env.prompts.back().initialText, juce::String (p.mpePitchBendRange.load()));
    EXPECT_EQ (w.engineResets, 0) << "nothing is applied before the answer";
    // A result of 1 accepts the text and 0 cancels, whatever was typed.
    env.answerPrompt (1, "7");
    EXPECT_EQ (p.mpePitchBendRange.load(), 7);
    EXPECT_EQ (GlobalSettings::getInstance().pitchBendRange.load(), 12);

    press (d, d.mpeCustomRect);
    env.answerPrompt (0, "30");
    EXPECT_EQ (p.mpePitchBendRange.load(), 7) << "Cancel changes nothing";

    press (d, d.mpeCustomRect);
    // Takes the callback out of the environment so it can be fired after the dialog has closed, as
    // a slow answer would be.
    auto late = std::exchange (env.promptDone, nullptr);
    press (d, d.closeRect);
    EXPECT_EQ (w.e().getRoutingDialog(), nullptr);
    // Runs what the close left in the message queue before the late answer arrives.
    EXPECT_TRUE (vt::test::flushMessages());
    late (1, "30");
    EXPECT_EQ (p.mpePitchBendRange.load(), 7);
}

TEST (RoutingDialog, ClosesOnEscapeDoneAndOutsideButNotShiftEscape)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    VeltrancioAudioProcessor p;
    OpenEditor w (p);

    // A pointer, because each close ends that dialog and the next opening assigns a new one.
    auto* d = &openDialog (w);
    EXPECT_FALSE (d->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NE (w.e().getRoutingDialog(), nullptr);
    EXPECT_TRUE (d->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (w.e().getRoutingDialog(), nullptr);

    d = &openDialog (w);
    press (*d, d->doneRect);
    EXPECT_EQ (w.e().getRoutingDialog(), nullptr);

    d = &openDialog (w);
    const int before = p.mpePitchBendRange.load();
    // A point near the corner lies outside the panel: it closes the dialog and applies nothing.
    d->pressAt ({ 2, 2 });
    EXPECT_EQ (w.e().getRoutingDialog(), nullptr);
    EXPECT_EQ (p.mpePitchBendRange.load(), before);
    EXPECT_EQ (w.engineResets, 0);
}

TEST (RoutingDialog, PanelFollowsTheInterfaceScaleAndCustomShowsAnOddRange)
{
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
    VeltrancioAudioProcessor p;
    // Set before the editor opens, so the dialog must pick up 7 instead of a preset value.
    p.mpePitchBendRange = 7;
    p.bendRangeSettled = true; // as a restored project
    OpenEditor w (p);
    auto& d = openDialog (w);
    EXPECT_FLOAT_EQ (d.panelRect.getWidth(), 500.0f);
    EXPECT_FLOAT_EQ (d.panelRect.getHeight(), 470.0f);
    EXPECT_EQ (d.mpePitchBendRange, 7);
    EXPECT_FLOAT_EQ (d.mpeCustomRect.getX(), d.mpePresetRects[0].getX() + 200.0f);
}
