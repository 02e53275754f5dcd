#include "OpenEditor.h"
#include "editor/ModeOnboardingDialog.h"
#include "editor/MpeGuideDialog.h"
#include "editor/QuickStartPanel.h"
#include "editor/RoutingDialog.h"
#include "services/GlobalSettings.h"
#include "support/SharedSettingsGuards.h"
#include "support/PaintToImage.h"
#include "support/TempFolder.h"
#include "support/TextFitChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// The window's own dialogs draw every text whole, none over another or over a control, inside
// its box and its dialog, at 100, 125 and 150 %, in the default window, in each of the states
// that show other texts.

// Named, not anonymous: a unity batch puts other test files' helpers beside these.
namespace editor_dialog_text_fit_test
{
using vt::test::OpenEditor;

/** The interface scale for one window, and nothing that opens by itself. */
struct ScaleFixture
{
    explicit ScaleFixture (int percent)
    {
        auto& settings = GlobalSettings::getInstance();
        settings.setUiScale (percent);
        settings.showModeOnboarding = false;
        settings.showSynthQuickStart = false;
    }
    const vt::test::TempFolder temp;
    const vt::test::ScopedGlobalSettings keepSettings;
};

/** The synth quick start as the window paints it over itself, on a component of the window's size. */
struct QuickStartPainting : juce::Component
{
    vt::editor::QuickStartLook look;
    void paint (juce::Graphics& g) override
    {
        vt::editor::paintQuickStartPanel (g, getWidth(), getHeight(), GlobalSettings::getInstance().getUiScaleFactor(), look);
    }
};

struct TextCase
{
    const char* name;
    /** Opens the dialog in the window and returns it (null when it did not open). */
    std::function<juce::Component* (OpenEditor&, std::unique_ptr<juce::Component>& owned)> open;
};

RoutingDialog* routing (OpenEditor& w)
{
    w.e().showRoutingDialog();
    return w.e().getRoutingDialog();
}

const char* const longGuide = "Open the menu,Choose MPE,Set the bend range to 48,Save it as the default,Reload the patch,Play a chord,"
                              "Slide a finger up and down the key while holding it to bend the note";

std::vector<TextCase> textCases()
{
    return {
        { "MIDI Settings, MPE", [] (OpenEditor& w, auto&) -> juce::Component* { return routing (w); } },
        { "MIDI Settings, pitch wheel with a custom range and both outputs off",
          [] (OpenEditor& w, auto&) -> juce::Component* {
              auto* d = routing (w);
              d->midiOutputMode = 1;
              d->monoBendRange = 96;
              d->midiOutputEnabled = d->internalAudioEnabled = false;
              return d;
          } },
        { "MIDI Settings, MPE with a custom range",
          [] (OpenEditor& w, auto&) -> juce::Component* {
              auto* d = routing (w);
              d->mpePitchBendRange = 96;
              return d;
          } },
        { "output-mode chooser",
          [] (OpenEditor& w, auto&) -> juce::Component* {
              w.e().showModeOnboarding();
              return w.e().getModeOnboarding();
          } },
        { "output-mode chooser, MPE hovered",
          [] (OpenEditor& w, auto&) -> juce::Component* {
              w.e().showModeOnboarding();
              auto* d = w.e().getModeOnboarding();
              d->hover = { true, false };
              return d;
          } },
        { "parameter learn guide",
          [] (OpenEditor& w, auto&) -> juce::Component* {
              w.e().showParameterLearnHelp();
              return w.e().getMpeGuide();
          } },
        { "synth browser guide",
          [] (OpenEditor& w, auto&) -> juce::Component* {
              w.processor.useBuiltInSynth = false; // no sound source yet: the synth view shows the browser
              w.e().setActiveTab (VeltrancioAudioProcessorEditor::Tab::Synth);
              w.e().hostedPluginEditor.showGuide ("Surge XT", longGuide);
              return w.e().hostedPluginEditor.getGuideDialog();
          } },
        { "synth browser guide, pitch wheel",
          [] (OpenEditor& w, auto&) -> juce::Component* {
              w.processor.useBuiltInSynth = false;
              w.e().setActiveTab (VeltrancioAudioProcessorEditor::Tab::Synth);
              w.e().hostedPluginEditor.showGuide ("A Basic Synth", "No MPE (basic MIDI only)");
              return w.e().hostedPluginEditor.getGuideDialog();
          } },
        { "synth quick start",
          [] (OpenEditor& w, std::unique_ptr<juce::Component>& owned) -> juce::Component* {
              auto q = std::make_unique<QuickStartPainting>();
              q->look.dontShowAgain = true;
              q->look.bendRange = w.processor.mpePitchBendRange.load();
              q->setBounds (w.e().getLocalBounds());
              owned = std::move (q);
              return owned.get();
          } },
    };
}

/** What the dialog draws in one state at one scale, in the default window; empty when it did
    not open. */
std::optional<vt::test::RecordedDialog> recordAt (const TextCase& c, int percent)
{
    const ScaleFixture fixture (percent);
    VeltrancioAudioProcessor p;
    OpenEditor w (p);
    w.e().setVisible (true);
    w.e().setSize (1400, 850);
    std::unique_ptr<juce::Component> owned;
    auto* d = c.open (w, owned);
    if (d == nullptr)
        return std::nullopt;
    vt::test::paintToImage (*d, d->getWidth(), d->getHeight()); // rectangles set in paint
    return vt::test::RecordedDialog { vt::test::recordPaint (*d), d->getLocalBounds().toFloat(), vt::test::visibleChildren (*d), {} };
}

TEST (EditorDialogTextFit, EveryTextOfTheWindowsDialogsIsWholeAndClearOfTheOthersAtEveryScale)
{
    // The default window leaves these dialogs the room to grow with the scale: nothing whole at
    // 100 % is shortened either.
    for (const auto& c : textCases())
        vt::test::expectTextsFitAtEveryScale (c.name, [&c] (int percent) { return recordAt (c, percent); }, true);
}
} // namespace editor_dialog_text_fit_test
